/*
 * Draws each picture in code onto a QImage. The strips go through buttonStrip(), which passes a
 * frame size, the colours in frame order and a glyph painter to ShellArtwork::strip(). The volume
 * pictures share speaker() and waves() with the volume strip, and the title icons are cut from
 * ShellArtwork's strips. Frame widths and colour orders must agree with stripOf() in
 * playercontrolstyle.cpp, which describes how the strips are cut up again.
 */
#include "ZebPlayer/windows/imagegen/playerartwork.h"

#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include "shell/framekit/imagegen/paintkit.h"
#include "shell/framekit/imagegen/shellartwork.h"

namespace {
const int kFrameHeight = 20;

// Puts normal at frame 4, hover at 3 and pressed at 2, the numbers stripOf() gives for every strip
// except play and stop.
QList<QColor> normalLast()
{
    return {ShellArtwork::disabledColor(), ShellArtwork::pressedColor(), ShellArtwork::hoverColor(),
            ShellArtwork::normalColor()};
}

QImage buttonStrip(int frameWidth, const QList<QColor>& colors, const ShellArtwork::Glyph& glyph)
{
    return ShellArtwork::strip(QSize(frameWidth, kFrameHeight), colors, glyph);
}

// Corner brackets of the full-screen pictures: pointing out of the frame, or into it.
void corners(QPainter& p, const QColor& c, qreal w, bool outward)
{
    p.setPen(PaintKit::roundPen(c, 1.8));
    const qreal m = 2.5;
    const qreal arm = 4.5;
    const qreal h = kFrameHeight;
    const QPointF tips[4] = {{m, m + 1}, {w - m, m + 1}, {m, h - m - 1}, {w - m, h - m - 1}};
    for (const QPointF& corner : tips) {
        const qreal dx = corner.x() < w / 2 ? 1 : -1;
        const qreal dy = corner.y() < h / 2 ? 1 : -1;
        // Outward: the bracket's vertex sits in the frame's corner; inward: it is pulled in.
        const QPointF vertex = outward ? corner : QPointF(corner.x() + dx * arm, corner.y() + dy * arm);
        // The arms run towards the middle when outward and back towards the edges when inward. Top
        // left with w = 17: outward has its vertex at (2.5, 3.5) and arms to (7, 3.5) and (2.5,
        // 8); inward has its vertex at (7, 8) and arms to the same two points.
        const qreal sx = outward ? dx : -dx;
        const qreal sy = outward ? dy : -dy;
        QPainterPath bracket;
        bracket.moveTo(vertex.x() + sx * arm, vertex.y());
        bracket.lineTo(vertex);
        bracket.lineTo(vertex.x(), vertex.y() + sy * arm);
        p.drawPath(bracket);
    }
}

// At scale 1 the cone's wide edge stands at x = 9.5 and the shape is centred on y = 10, the point
// waves() draws its arcs around. Another scale would part the two.
void speaker(QPainter& p, const QColor& c, qreal scale)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath body;
    body.moveTo(2.0 * scale, 7.5 * scale);
    body.lineTo(5.5 * scale, 7.5 * scale);
    body.lineTo(9.5 * scale, 3.5 * scale);
    body.lineTo(9.5 * scale, 16.5 * scale);
    body.lineTo(5.5 * scale, 12.5 * scale);
    body.lineTo(2.0 * scale, 12.5 * scale);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
}

void waves(QPainter& p, const QColor& c, int count)
{
    p.setPen(PaintKit::roundPen(c, 1.5));
    for (int i = 0; i < count; ++i) {
        const qreal r = 3.5 + 3.0 * i;
        // Angles count in sixteenths of a degree from three o'clock, so each arc runs from -50 to
        // +50 degrees and opens to the right. A count of 2 gives radii 3.5 and 6.5; a count of 0
        // draws nothing.
        p.drawArc(QRectF(9.5 - r, 10.0 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
}

QImage volumePicture(int waveCount, bool crossed)
{
    QImage image = PaintKit::canvas(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = ShellArtwork::normalColor();
    speaker(p, c, 1.0);
    waves(p, c, waveCount);
    // The cross takes the place of the waves to the right of the cone, so mute() asks for it with
    // a wave count of 0.
    if (crossed) {
        p.setPen(PaintKit::roundPen(c, 1.6));
        p.drawLine(QPointF(12.5, 7.0), QPointF(18.0, 13.0));
        p.drawLine(QPointF(18.0, 7.0), QPointF(12.5, 13.0));
    }
    return image;
}

// The first frame of a title-bar strip of the frame kit, on a 30 x 30 canvas.
QImage titleIcon(const QImage& strip)
{
    // Frames are taken to be square, so the strip's height is also the frame width. A strip 20
    // high would be placed at (5, 5); one higher than 30 would get a negative offset and lose its
    // edges.
    const int frame = strip.height();
    QImage image = PaintKit::canvas(30, 30);
    QPainter p(&image);
    p.drawImage(QPoint((30 - frame) / 2, (30 - frame) / 2), strip.copy(0, 0, frame, frame));
    return image;
}
} // namespace

QImage PlayerArtwork::play()
{
    return buttonStrip(19, ShellArtwork::fourStates(), [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPainterPath triangle;
        triangle.moveTo(5.0, 3.5);
        triangle.lineTo(16.5, 10.0);
        triangle.lineTo(5.0, 16.5);
        triangle.closeSubpath();
        p.drawPath(triangle);
    });
}

QImage PlayerArtwork::stop()
{
    return buttonStrip(20, ShellArtwork::fourStates(), [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(4.0, 4.0, 12.0, 12.0), 1.5, 1.5);
    });
}

QImage PlayerArtwork::pause()
{
    return buttonStrip(17, normalLast(), [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(3.5, 3.5, 3.5, 13.0), 1.0, 1.0);
        p.drawRoundedRect(QRectF(10.0, 3.5, 3.5, 13.0), 1.0, 1.0);
    });
}

QImage PlayerArtwork::next()
{
    return buttonStrip(14, normalLast(), [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPainterPath triangle;
        triangle.moveTo(1.5, 4.0);
        triangle.lineTo(9.5, 10.0);
        triangle.lineTo(1.5, 16.0);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.drawRect(QRectF(10.0, 4.0, 2.5, 12.0));
    });
}

QImage PlayerArtwork::download()
{
    return buttonStrip(17, normalLast(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.8));
        p.drawLine(QPointF(8.5, 2.5), QPointF(8.5, 12.0));
        QPainterPath head;
        head.moveTo(4.5, 8.5);
        head.lineTo(8.5, 12.5);
        head.lineTo(12.5, 8.5);
        p.drawPath(head);
        QPainterPath tray;
        tray.moveTo(2.0, 13.0);
        tray.lineTo(2.0, 17.0);
        tray.lineTo(15.0, 17.0);
        tray.lineTo(15.0, 13.0);
        p.drawPath(tray);
    });
}

QImage PlayerArtwork::volume()
{
    return buttonStrip(18, normalLast(), [](QPainter& p, const QColor& c) {
        // The shift fits the speaker into a frame 18 wide instead of 20; restoring keeps it from
        // adding up if the same painter goes on to the next frame.
        p.save();
        p.translate(-1.0, 0.0);
        speaker(p, c, 1.0);
        waves(p, c, 2);
        p.restore();
    });
}

QImage PlayerArtwork::fullScreen()
{
    // The 17 given to corners() has to equal the frame width, as the right-hand brackets are
    // placed from it.
    return buttonStrip(17, normalLast(), [](QPainter& p, const QColor& c) { corners(p, c, 17, true); });
}

QImage PlayerArtwork::exitFullScreen()
{
    return buttonStrip(17, normalLast(), [](QPainter& p, const QColor& c) { corners(p, c, 17, false); });
}

QImage PlayerArtwork::handle()
{
    QImage image = PaintKit::canvas(10, 10);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(45, 183, 255));
    p.drawEllipse(QRectF(0.5, 0.5, 9.0, 9.0));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3.0, 3.0, 4.0, 4.0));
    return image;
}

QImage PlayerArtwork::volumeHandle()
{
    // A small knob in the middle of a canvas that the slider's negative margins spread over.
    QImage image = PaintKit::canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The glow fades out completely at radius 8, so it has no hard rim. The white disc of radius 5
    // then covers its inner part, leaving a soft ring, and the blue dot must come last to stay
    // visible.
    QRadialGradient glow(QPointF(16, 16), 8.0);
    glow.setColorAt(0.0, QColor(45, 183, 255, 120));
    glow.setColorAt(1.0, QColor(45, 183, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(16, 16), 8.0, 8.0);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 5.0, 5.0);
    p.setBrush(QColor(45, 183, 255));
    p.drawEllipse(QPointF(16, 16), 2.2, 2.2);
    return image;
}

QImage PlayerArtwork::mute()
{
    return volumePicture(0, true);
}

QImage PlayerArtwork::halfVolume()
{
    return volumePicture(1, false);
}

QImage PlayerArtwork::loudVolume()
{
    return volumePicture(2, false);
}

QImage PlayerArtwork::logo()
{
    // The size is forced whatever the source's proportions, so a shell logo of another shape would
    // come out stretched.
    return ShellArtwork::logo().scaled(138, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage PlayerArtwork::titleMinimize()
{
    return titleIcon(ShellArtwork::minimize());
}

QImage PlayerArtwork::titleRestore()
{
    return titleIcon(ShellArtwork::restore());
}

QImage PlayerArtwork::titleClose()
{
    return titleIcon(ShellArtwork::close());
}
