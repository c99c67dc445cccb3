#pragma once

#include <QPoint>

// Clicks sent through the X server itself (XTest), the way a pupil's mouse does: they reach the
// window under the pointer on screen, also a window that libvlc made over the picture. The
// libraries are looked up when the program runs; isAvailable() is false without them or without
// an X display.
class XServerClicks
{
public:
    XServerClicks();
    ~XServerClicks();
    XServerClicks(const XServerClicks&) = delete;
    XServerClicks& operator=(const XServerClicks&) = delete;

    bool isAvailable() const { return m_display != nullptr; }
    // A left click at a point in global (screen) coordinates.
    void click(const QPoint& global);

private:
    void* m_x11 = nullptr;
    void* m_xtest = nullptr;
    void* m_display = nullptr;
    int (*m_motion)(void*, int, int, int, unsigned long) = nullptr;
    int (*m_button)(void*, unsigned, int, unsigned long) = nullptr;
    int (*m_flush)(void*) = nullptr;
    int (*m_close)(void*) = nullptr;
};
