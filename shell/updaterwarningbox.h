#pragma once

#include <QString>

// Shows the updater link's warnings as the client's warning boxes. The link reports on pool
// threads; the box is made on the GUI thread and does not hold it up (its answer is not used).
class UpdaterWarningBox
{
public:
    // Routes the link's warnings to boxes from now on.
    static void install();
    // Shows one box on the GUI thread, queued; nothing once the application is ending.
    static void show(const QString& title, const QString& text, bool question);
};
