/*
 * Paints up to two horizontal lines from flags and a colour that the setters store. Each setter
 * ends in update(), which only schedules a repaint, so several calls in a row normally cost one
 * paint.
 */
#include "shell/framekit/painterwidget.h"

#include <QPainter>
#include <QStyleOption>

PainterWidget::PainterWidget(QWidget* parent)
    : QWidget(parent)
{
}

void PainterWidget::setDrawTop(bool drawTop)
{
    m_drawTop = drawTop;
    update();
}

void PainterWidget::setDrawBottom(bool drawBottom)
{
    m_drawBottom = drawBottom;
    update();
}

void PainterWidget::setFullWidth(bool fullWidth)
{
    m_fullWidth = fullWidth;
    update();
}

void PainterWidget::setColor(int red, int green, int blue, int alpha)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_alpha = alpha;
    update();
}

void PainterWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(m_red, m_green, m_blue, m_alpha), 1, Qt::SolidLine));
    if (m_drawTop) {
        // The full-width flag is read for the top line only.
        if (m_fullWidth)
            painter.drawLine(0, 1, width(), 1);
        else
            painter.drawLine(x(), 1, width() - 10, 1);
    }
    // Rows count from 0, so a widget 30 pixels high gets this line at y = 29, its last visible
    // row.
    if (m_drawBottom)
        painter.drawLine(x(), height() - 1, width(), height() - 1);
    painter.end();
    QWidget::paintEvent(event);
}
