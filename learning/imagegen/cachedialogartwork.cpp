/*
 * Paints three small dialog images in code, each on a fresh transparent canvas and independent of
 * the others. They share one tick shape, scaled to the box it is given, and each painter is ended
 * before its image is returned.
 */
#include "learning/imagegen/cachedialogartwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

namespace {

const QColor kBlue(45, 183, 255);

QImage canvas(int width, int height)
{
    // A new QImage has undefined pixels, so without the fill the unpainted parts would show
    // garbage.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPen roundPen(const QColor& color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A tick inside the rectangle, as three points along its width and height.
void drawTick(QPainter& p, const QRectF& box, const QPen& pen)
{
    // In a 10 x 10 box at the origin the points are (1.8, 5.2), (4.2, 7.6) and (8.4, 2.6).
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.18, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.76);
    tick.lineTo(box.left() + box.width() * 0.84, box.top() + box.height() * 0.26);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

} // namespace

QImage CacheDialogArtwork::tick()
{
    QImage image = canvas(10, 10);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(136, 136, 136));
    p.drawRoundedRect(QRectF(0, 0, 10, 10), 2, 2);
    drawTick(p, QRectF(0, 0, 10, 10), roundPen(Qt::white, 1.6));
    p.end();
    return image;
}

QImage CacheDialogArtwork::checkBox()
{
    // Two boxes side by side, 16 pixels apart: unticked from x 1.5 to 14.5, ticked from 17.5 to
    // 30.5. Code that cuts the image up depends on that offset.
    QImage image = canvas(32, 17);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF unticked(1.5, 2, 13, 13);
    p.setPen(roundPen(QColor(200, 204, 208), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(unticked, 2, 2);
    const QRectF ticked = unticked.translated(16, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // Grown by half the 1.2 outline width, so the filled box matches the outer size of the
    // outlined one, 14.2 pixels.
    p.drawRoundedRect(ticked.adjusted(-0.6, -0.6, 0.6, 0.6), 2, 2);
    drawTick(p, ticked, roundPen(Qt::white, 1.8));
    p.end();
    return image;
}

QImage CacheDialogArtwork::finished()
{
    QImage image = canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Fades from alpha 90 at the centre to 0 at radius 32. The disc painted over it has radius 22,
    // so only the outer 10 pixels of glow remain visible, starting at an alpha of about 28.
    QRadialGradient glow(QPointF(32, 32), 32);
    glow.setColorAt(0.0, QColor(45, 183, 255, 90));
    glow.setColorAt(1.0, QColor(45, 183, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(0, 0, 64, 64));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(10, 10, 44, 44));
    drawTick(p, QRectF(18, 18, 28, 28), roundPen(Qt::white, 4.0));
    p.end();
    return image;
}
