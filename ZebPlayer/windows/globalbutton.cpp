/*
 * Builds a frameless button window of fixed size and paints it in two layers: the shared black
 * body first, then QPushButton's own look over it. When the pointer leaves, it only emits a
 * signal; hiding the button is up to the receiver.
 */
#include "ZebPlayer/windows/globalbutton.h"

#include "ZebPlayer/windows/floatingpaint.h"

GlobalButton::GlobalButton(QWidget* parent, double opacity)
    : QPushButton(parent)
    , m_opacity(float(opacity))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(m_opacity);
    setFixedSize(30, 137);
    setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgba(0, 0, 0, 163);border-top-left-radius:8px;"
        "border-bottom-left-radius:8px;}QPushButton:hover{color:rgb(45, 183, 255);}"
        "QPushButton:pressed{color:rgb(61 , 189 , 255);}"));
}

void GlobalButton::paintEvent(QPaintEvent* event)
{
    paintFloatingBackground(this);
    QPushButton::paintEvent(event);
}

void GlobalButton::leaveEvent(QEvent* event)
{
    emit sigHideGlobalBtn();
    QPushButton::leaveEvent(event);
}
