#include "learning/imagegen/cachedialogartwork.h"

#include "shell/framekit/imagegen/paintkit.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

const QColor kBlue(45, 183, 255);

} // namespace

QImage CacheDialogArtwork::tick()
{
    QImage image = PaintKit::canvas(10, 10);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(136, 136, 136));
    p.drawRoundedRect(QRectF(0, 0, 10, 10), 2, 2);
    PaintKit::drawTick(p, QRectF(0, 0, 10, 10), PaintKit::roundPen(Qt::white, 1.6));
    p.end();
    return image;
}

QImage CacheDialogArtwork::checkBox()
{
    QImage image = PaintKit::canvas(32, 17);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF unticked(1.5, 2, 13, 13);
    p.setPen(PaintKit::roundPen(QColor(200, 204, 208), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(unticked, 2, 2);
    const QRectF ticked = unticked.translated(16, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(ticked.adjusted(-0.6, -0.6, 0.6, 0.6), 2, 2);
    PaintKit::drawTick(p, ticked, PaintKit::roundPen(Qt::white, 1.8));
    p.end();
    return image;
}

QImage CacheDialogArtwork::finished()
{
    QImage image = PaintKit::canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(32, 32), 32);
    glow.setColorAt(0.0, QColor(45, 183, 255, 90));
    glow.setColorAt(1.0, QColor(45, 183, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(0, 0, 64, 64));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(10, 10, 44, 44));
    PaintKit::drawTick(p, QRectF(18, 18, 28, 28), PaintKit::roundPen(Qt::white, 4.0));
    p.end();
    return image;
}
