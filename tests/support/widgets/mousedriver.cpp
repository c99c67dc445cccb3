/*
 * Turns calls in global coordinates into synchronous mouse events for the widgets of one window. A
 * press records the receiving widget and the button; later moves and the release follow that
 * widget, and the release clears both.
 */
#include "tests/support/widgets/mousedriver.h"

#include <QApplication>
#include <QMouseEvent>

MouseDriver::MouseDriver(QWidget* window)
    : m_window(window)
{
}

QWidget* MouseDriver::receiverAt(const QPoint& global) const
{
    QWidget* child = m_window->childAt(m_window->mapFromGlobal(global));
    return child ? child : m_window;
}

void MouseDriver::send(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button)
{
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, m_buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void MouseDriver::hover(const QPoint& global)
{
    send(receiverAt(global), QEvent::MouseMove, global, Qt::NoButton);
}

void MouseDriver::press(const QPoint& global, Qt::MouseButton button)
{
    m_grab = receiverAt(global);
    m_buttons |= button;
    send(m_grab, QEvent::MouseButtonPress, global, button);
}

void MouseDriver::move(const QPoint& global)
{
    QWidget* target = m_grab ? m_grab.data() : receiverAt(global);
    send(target, QEvent::MouseMove, global, Qt::NoButton);
}

void MouseDriver::release(const QPoint& global)
{
    QWidget* target = m_grab ? m_grab.data() : receiverAt(global);
    // After a right press the mask holds only RightButton and the cast yields it; if left is also
    // held, left is reported.
    const Qt::MouseButton button = (m_buttons & Qt::LeftButton) ? Qt::LeftButton : Qt::MouseButton(int(m_buttons));
    // A release event's buttons() excludes the released button, so the mask is cleared before
    // sending.
    m_buttons = Qt::NoButton;
    send(target, QEvent::MouseButtonRelease, global, button);
    m_grab.clear();
}

void MouseDriver::click(const QPoint& global)
{
    press(global);
    release(global);
}

void MouseDriver::doubleClick(const QPoint& global)
{
    press(global);
    release(global);
    // The release dropped the grab, so it is taken again for the final release.
    m_grab = receiverAt(global);
    m_buttons = Qt::LeftButton;
    send(m_grab, QEvent::MouseButtonDblClick, global, Qt::LeftButton);
    release(global);
}
