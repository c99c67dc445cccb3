// Build step: paints the pictures of the home area (the catalogue bars' stage arrows and the
// progress bar's close cross) into the resource folder the home library compiles in.

#include "shell/framekit/imagegen/paintkit.h"
#include "shell/framekit/imagegen/picturegenerator.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kAccent(47, 179, 255);

// A chevron in the accent colour, pointing down or up, for the stage box of the catalogue bars.
QImage arrow(bool down)
{
    QImage image = PaintKit::canvas(14, 10);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(PaintKit::roundPen(kAccent, 2.2));
    QPainterPath path;
    const qreal top = down ? 2.5 : 7.5;
    const qreal bottom = down ? 7.5 : 2.5;
    path.moveTo(2, top);
    path.lineTo(7, bottom);
    path.lineTo(12, top);
    p.drawPath(path);
    return image;
}

// The progress bar's close cross: a white cross on a grey disc.
QImage downClose()
{
    QImage image = PaintKit::canvas(12, 12);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 98, 106));
    p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(8, 8));
    p.drawLine(QPointF(8, 4), QPointF(4, 8));
    return image;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::vector<PictureGenerator::Picture> pictures{
        {QStringLiteral("new/icon/image/title/image/arrow_down.png"), [] { return arrow(true); }},
        {QStringLiteral("new/icon/image/title/image/arrow_up.png"), [] { return arrow(false); }},
        {QStringLiteral("myprogressbar/myprogressbar/downclose.png"), &downClose},
    };
    return PictureGenerator::run(argc, argv, pictures);
}
