/*
 * Loads libX11 and libXtst at run time and sends a move, a press and a release through them. The
 * display is opened only after both libraries and all five functions were found, so a set
 * m_display means that the stored pointers can be called.
 */
#include "tests/ZebPlayer/windows/xserverclicks.h"

#include <dlfcn.h>

XServerClicks::XServerClicks()
{
    m_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    m_xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!m_x11 || !m_xtest)
        return;
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(m_x11, "XOpenDisplay"));
    m_flush = reinterpret_cast<int (*)(void*)>(dlsym(m_x11, "XFlush"));
    m_close = reinterpret_cast<int (*)(void*)>(dlsym(m_x11, "XCloseDisplay"));
    m_motion = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(m_xtest, "XTestFakeMotionEvent"));
    m_button = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(m_xtest, "XTestFakeButtonEvent"));
    if (open && m_flush && m_close && m_motion && m_button)
        m_display = open(nullptr);
}

XServerClicks::~XServerClicks()
{
    if (m_display)
        m_close(m_display);
    if (m_xtest)
        dlclose(m_xtest);
    if (m_x11)
        dlclose(m_x11);
}

void XServerClicks::click(const QPoint& global)
{
    if (!m_display)
        return;
    // Screen -1 is the one the pointer is on; the last 0 of each call means no delay.
    m_motion(m_display, -1, global.x(), global.y(), 0);
    m_button(m_display, 1, 1, 0);
    m_button(m_display, 1, 0, 0);
    m_flush(m_display);
}
