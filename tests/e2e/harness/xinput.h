#pragma once

#include <QPoint>
#include <QString>

// Input through the X server with xdotool: the client gets the same events a pupil's mouse and
// keyboard would give it. Each call waits for xdotool to finish; false when it failed.
class XInput
{
public:
    static bool click(const QPoint& at);
    static bool moveTo(const QPoint& at);
    // Types text into whatever has the keyboard focus.
    static bool type(const QString& text);
    // One key by its X name ("Return", "ctrl+a").
    static bool key(const QString& name);

private:
    static bool run(const QStringList& arguments);
};
