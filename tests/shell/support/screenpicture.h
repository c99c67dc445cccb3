#pragma once

#include <QImage>
#include <QString>

// A picture of the screen as a compositing window manager shows it: every visible top-level
// window over a plain desktop backdrop, windows without a parent first, dialogs over them.
class ScreenPicture
{
public:
    static QImage take();
    // Saves the picture as "<folder>/<name>.png", making the folder when missing.
    static bool save(const QString& folder, const QString& name);
};
