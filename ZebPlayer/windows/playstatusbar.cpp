/*
 * Paints a widget in one stored colour: the setter keeps the four channels and asks for a repaint,
 * and the paint handler reads them back through backgroundColor().
 */
#include "ZebPlayer/windows/playstatusbar.h"

#include <QPainter>
#include <QPainterPath>

PlayStatusBar::PlayStatusBar(QWidget* parent)
    : QWidget(parent)
{
}

void PlayStatusBar::setBackgroundColor(int r, int g, int b, int a)
{
    m_red = r;
    m_green = g;
    m_blue = b;
    m_alpha = a;
    // Only queues a paint event, so several changes in a row cost one repaint.
    update();
}

QColor PlayStatusBar::backgroundColor() const
{
    return QColor(m_red, m_green, m_blue, m_alpha);
}

void PlayStatusBar::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(0, 0, width(), height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillPath(path, QBrush(backgroundColor()));
    painter.end();
    QWidget::paintEvent(event);
}
