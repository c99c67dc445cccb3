/*
 * Paints the shared black body first and QLabel's text over it; in the opposite order the body
 * would cover the text.
 */
#include "ZebPlayer/windows/globallabel.h"

#include "ZebPlayer/windows/floatingpaint.h"

GlobalLabel::GlobalLabel(QWidget* parent, double opacity)
    : QLabel(parent)
    , m_opacity(float(opacity))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(m_opacity);
}

void GlobalLabel::paintEvent(QPaintEvent* event)
{
    paintFloatingBackground(this);
    QLabel::paintEvent(event);
}
