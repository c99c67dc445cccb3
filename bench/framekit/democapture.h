#pragma once

#include <QImage>
#include <QList>

class QWidget;

// Pictures of the demo's screen. compose() lays every window's own rendering (with its
// see-through shadow band) over the backdrop in the given stacking order, as a compositing
// window manager shows them; screen() is what the X server itself holds, where a bare server
// without a compositor shows see-through pixels as black.
class DemoCapture
{
public:
    static QImage compose(QWidget* backdrop, const QList<QWidget*>& windows);
    static QImage screen();
};
