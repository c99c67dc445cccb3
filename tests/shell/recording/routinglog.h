#pragma once

#include <QStringList>

// What the main window asked of the recording lesson window, learning page and home tab, one text
// per call, "Class::call(arguments)", in order.
class RoutingLog
{
public:
    static void note(const QString& call);
    static QStringList calls();
    // The calls of one class (its name without the "Class::").
    static QStringList callsOf(const QString& className);
    static void clear();
    // A list as "[a|b]".
    static QString list(const QStringList& items);
};
