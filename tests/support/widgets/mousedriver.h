#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QWidget>

// Delivers mouse input to a window the way the window system does: each event goes to the
// widget under the cursor (the pressed widget while a button is held) and travels up to its
// parents through QApplication's propagation when it is not accepted. Points are global.
class MouseDriver
{
public:
    explicit MouseDriver(QWidget* window);

    void hover(const QPoint& global);
    void press(const QPoint& global, Qt::MouseButton button = Qt::LeftButton);
    void move(const QPoint& global);
    void release(const QPoint& global);
    void click(const QPoint& global);
    // Press, release, double-click, release, as the window system sends a double-click.
    void doubleClick(const QPoint& global);

    // The widget that would receive an event at the point.
    QWidget* receiverAt(const QPoint& global) const;

private:
    void send(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button);

    QWidget* m_window;
    QPointer<QWidget> m_grab;
    Qt::MouseButtons m_buttons = Qt::NoButton;
};
