/*
 * Supplies the blank canvas, pen and tick that picture code builds on.
 */
#include "shell/framekit/imagegen/paintkit.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

QImage PaintKit::canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; unpainted areas would show garbage without this.
    image.fill(Qt::transparent);
    return image;
}

QPen PaintKit::roundPen(const QColor& color, qreal width, Qt::PenCapStyle cap)
{
    return QPen(color, width, Qt::SolidLine, cap, Qt::RoundJoin);
}

void PaintKit::drawTick(QPainter& p, const QRectF& box, const QPen& pen)
{
    QPainterPath tick;
    // Fractions of the box let the tick scale: a 100 x 100 box at the origin gives (18, 52), (42,
    // 76) and (84, 26).
    tick.moveTo(box.left() + box.width() * 0.18, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.76);
    tick.lineTo(box.left() + box.width() * 0.84, box.top() + box.height() * 0.26);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}
