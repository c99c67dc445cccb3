/*
 * Fills the widget's rectangle with an antialiased black rounded shape; call it from paintEvent(),
 * where Qt allows painting on a widget.
 */
#include "ZebPlayer/windows/floatingpaint.h"

#include <QPainter>
#include <QWidget>

void paintFloatingBackground(QWidget* widget)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(0, 0, widget->width() - 1, widget->height() - 1, 5, 5);
}
