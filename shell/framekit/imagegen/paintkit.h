#pragma once

#include <QColor>
#include <QImage>
#include <QPen>

class QPainter;
class QRectF;

// The small drawing steps the picture painters of every area share.
class PaintKit
{
public:
    // A transparent picture of the given size to paint on.
    static QImage canvas(int width, int height);

    // A solid pen with round joins and, unless another cap is asked for, round caps.
    static QPen roundPen(const QColor& color, qreal width, Qt::PenCapStyle cap = Qt::RoundCap);

    // A tick inside the rectangle, as three points along its width and height.
    static void drawTick(QPainter& p, const QRectF& box, const QPen& pen);
};
