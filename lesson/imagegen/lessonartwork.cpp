/*
 * Paints each small picture in code and returns it as a QImage. Most functions take a transparent
 * canvas, draw on it with an antialiased painter in pixel coordinates and end the painter before
 * returning. The button strips instead hand a size, three colours and a drawing lambda to
 * ShellArtwork::strip. The ring of dots serves both the busy picture and the waiting frames, which
 * then get a second pass over their pixels to remove partial transparency.
 */
#include "lesson/imagegen/lessonartwork.h"

#include "shell/framekit/imagegen/shellartwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace {

const QColor kBlue(45, 183, 255);
const QColor kRowText(216, 216, 216);

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has uninitialised pixels, so the canvas must be cleared before
    // anything is painted on it.
    image.fill(Qt::transparent);
    return image;
}

QPen roundPen(const QColor& color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QColor mix(const QColor& from, const QColor& to, qreal t)
{
    // Linear for each channel: t = 0 gives the first colour and t = 1 the second. Alpha is not
    // mixed; the result is opaque.
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t);
}

// A ring of `dots` dots around `centre`; the dot at `head` is the leading one, the others fade
// towards `tail` and shrink behind it.
void dotRing(QPainter& p, QPointF centre, qreal radius, qreal dotRadius, int dots, int head, const QColor& lead,
             const QColor& tail)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < dots; ++i) {
        // The number of steps a dot lies behind the head. Adding dots before the remainder keeps
        // it from going negative: with 10 dots and head 0, dot 9 has age 1 and dot 1 has age 9.
        const int age = (head - i + dots) % dots;
        // The two oldest dots both get the full fade: with 12 dots, ages 10 and 11 give 1.0. The
        // division needs more than two dots.
        const qreal t = qMin(1.0, age / qreal(dots - 2));
        // Taking off 90 degrees puts dot 0 at the top; as y grows downwards, higher numbers follow
        // clockwise.
        const qreal angle = (i * 360.0 / dots - 90.0) * M_PI / 180.0;
        const QPointF at(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        p.setBrush(mix(lead, tail, t));
        // The oldest dots shrink to 65 percent, for example from 3.4 to 2.21.
        const qreal r = dotRadius * (1.0 - 0.35 * t);
        p.drawEllipse(at, r, r);
    }
}

QList<QColor> threeStates()
{
    // The order gives the strip its frames: normal, hover, pressed.
    return {kRowText, ShellArtwork::hoverColor(), ShellArtwork::pressedColor()};
}

// A sheet of paper with a folded corner in an 18 x 18 frame.
void paper(QPainter& p, const QColor& c)
{
    p.setPen(roundPen(c, 1.3));
    p.setBrush(Qt::NoBrush);
    QPainterPath sheet;
    sheet.moveTo(4.0, 2.5);
    sheet.lineTo(10.5, 2.5);
    sheet.lineTo(14.0, 6.0);
    sheet.lineTo(14.0, 15.5);
    sheet.lineTo(4.0, 15.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    // With the slanted edge of the outline, these two lines close the triangle of the folded
    // corner.
    p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 6.0));
    p.drawLine(QPointF(10.5, 6.0), QPointF(14.0, 6.0));
}

QImage roundBadge(const QColor& fill, const QColor& ring)
{
    QImage image = canvas(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // An invalid colour, such as a default QColor, leaves out the ring here or the fill below.
    p.setPen(ring.isValid() ? roundPen(ring, 1.4) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    // Radius 8.3 plus half of the 1.4 pen reaches 9.0, which leaves one pixel free on each side of
    // the 20-pixel canvas.
    p.drawEllipse(QPointF(10.0, 10.0), 8.3, 8.3);
    p.end();
    return image;
}

QImage chevron(bool down)
{
    QImage image = canvas(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(kRowText, 1.8));
    if (down) {
        p.drawLine(QPointF(5.0, 7.5), QPointF(10.0, 12.5));
        p.drawLine(QPointF(10.0, 12.5), QPointF(15.0, 7.5));
    } else {
        p.drawLine(QPointF(5.0, 12.5), QPointF(10.0, 7.5));
        p.drawLine(QPointF(10.0, 7.5), QPointF(15.0, 12.5));
    }
    p.end();
    return image;
}

}  // namespace

QImage LessonArtwork::busy()
{
    QImage image = canvas(40, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    dotRing(p, QPointF(20.0, 20.0), 13.0, 3.4, 10, 0, kBlue, QColor(200, 205, 210));
    p.end();
    return image;
}

QImage LessonArtwork::exclusive()
{
    QImage image = canvas(19, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The outline is symmetrical about x = 9.5, the middle of the 19-pixel canvas.
    QPainterPath crown;
    crown.moveTo(2.5, 12.0);
    crown.lineTo(1.5, 4.5);
    crown.lineTo(6.0, 8.0);
    crown.lineTo(9.5, 2.0);
    crown.lineTo(13.0, 8.0);
    crown.lineTo(17.5, 4.5);
    crown.lineTo(16.5, 12.0);
    crown.closeSubpath();
    p.drawPath(crown);
    p.drawRoundedRect(QRectF(2.5, 13.0, 14.0, 2.0), 0.8, 0.8);
    p.setBrush(QColor(47, 179, 255));
    p.drawEllipse(QPointF(9.5, 9.2), 1.3, 1.3);
    p.end();
    return image;
}

QImage LessonArtwork::limitedFree()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(roundPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    // The face sits below the middle of the canvas to make room for the button at the top.
    p.drawEllipse(QPointF(8.0, 9.0), 5.6, 5.6);
    p.drawLine(QPointF(8.0, 9.0), QPointF(8.0, 6.0));
    p.drawLine(QPointF(8.0, 9.0), QPointF(10.2, 10.3));
    p.drawLine(QPointF(6.3, 1.6), QPointF(9.7, 1.6));
    p.drawLine(QPointF(8.0, 1.6), QPointF(8.0, 3.2));
    p.end();
    return image;
}

QImage LessonArtwork::memberLock()
{
    QImage image = canvas(12, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(247, 190, 60);
    p.setPen(roundPen(gold, 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(3.2, 6.5);
    shackle.lineTo(3.2, 4.6);
    // Starts at the left end of the ellipse and sweeps clockwise over the top to the right end.
    // The ellipse's centre is at y = 1.4 + 3.2 = 4.6, where the straight side ends, so the arc
    // joins it without a step.
    shackle.arcTo(QRectF(3.2, 1.4, 5.6, 6.4), 180.0, -180.0);
    shackle.lineTo(8.8, 6.5);
    p.drawPath(shackle);
    QLinearGradient body(0, 6, 0, 14);
    body.setColorAt(0.0, QColor(255, 214, 102));
    body.setColorAt(1.0, QColor(232, 160, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    // Painted after the shackle, so the body covers its ends, which reach down to 6.5.
    p.drawRoundedRect(QRectF(1.0, 6.0, 10.0, 7.5), 1.6, 1.6);
    p.setBrush(QColor(120, 72, 10));
    p.drawEllipse(QPointF(6.0, 9.2), 1.1, 1.1);
    p.drawRect(QRectF(5.5, 9.2, 1.0, 2.3));
    p.end();
    return image;
}

QImage LessonArtwork::documentStrip()
{
    return ShellArtwork::strip(QSize(18, 18), threeStates(), [](QPainter& p, const QColor& c) {
        paper(p, c);
        // Must follow paper(), which sets its own thicker pen.
        p.setPen(roundPen(c, 1.1));
        p.drawLine(QPointF(6.5, 9.0), QPointF(11.5, 9.0));
        p.drawLine(QPointF(6.5, 12.0), QPointF(11.5, 12.0));
    });
}

QImage LessonArtwork::documentDownloadStrip()
{
    return ShellArtwork::strip(QSize(18, 18), threeStates(), [](QPainter& p, const QColor& c) {
        p.setPen(roundPen(c, 1.5));
        p.drawLine(QPointF(9.0, 2.5), QPointF(9.0, 11.0));
        p.drawLine(QPointF(5.5, 7.5), QPointF(9.0, 11.0));
        p.drawLine(QPointF(12.5, 7.5), QPointF(9.0, 11.0));
        p.drawLine(QPointF(3.0, 11.5), QPointF(3.0, 15.0));
        p.drawLine(QPointF(3.0, 15.0), QPointF(15.0, 15.0));
        p.drawLine(QPointF(15.0, 15.0), QPointF(15.0, 11.5));
    });
}

QImage LessonArtwork::treeStop()
{
    QImage image = roundBadge(QColor(), kRowText);
    // The badge's own painter has already ended, so a second one can be opened on the image.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kRowText);
    QPainterPath play;
    // The corners average to (10, 10), so the triangle looks centred in the ring though its box
    // lies to the right.
    play.moveTo(8.2, 6.6);
    play.lineTo(13.6, 10.0);
    play.lineTo(8.2, 13.4);
    play.closeSubpath();
    p.drawPath(play);
    p.end();
    return image;
}

QImage LessonArtwork::treePlay()
{
    QImage image = roundBadge(kBlue, QColor());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Sound bars: the lesson is playing.
    const qreal heights[] = {5.0, 8.5, 6.5};
    for (int i = 0; i < 3; ++i) {
        const qreal h = heights[i];
        // The bars share the baseline y = 14 and grow upwards: the middle one, 8.5 high, starts at
        // 5.5.
        p.drawRoundedRect(QRectF(6.0 + i * 3.2, 14.0 - h, 2.0, h), 0.8, 0.8);
    }
    p.end();
    return image;
}

QImage LessonArtwork::treeExpand()
{
    return chevron(true);
}

QImage LessonArtwork::treeCollapse()
{
    return chevron(false);
}

QColor LessonArtwork::waitingMatte()
{
    return QColor(38, 43, 48);
}

QImage LessonArtwork::waitingFrame(int index, int count)
{
    QImage drawn = canvas(50, 50);
    {
        // The block ends the painter before the pixels are read below.
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        // The ring has as many dots as there are frames and the head moves one dot per frame, so
        // the last frame leads back into the first.
        dotRing(p, QPointF(25.0, 25.0), 15.0, 3.6, count, index % count, kBlue, QColor(88, 104, 120));
    }
    // One bit of transparency: keep what is mostly covered, blended over the matte.
    const QColor matte = waitingMatte();
    QImage frame(drawn.size(), QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb px = drawn.pixel(x, y);  // unpremultiplied
            const int alpha = qAlpha(px);
            // Pixels below about 43 percent coverage stay fully transparent.
            if (alpha < 110)
                continue;
            const qreal a = alpha / 255.0;
            // qRgb makes each kept pixel opaque, and the 0.5 rounds to the nearest value. A pixel
            // of 45, 183, 255 with alpha 128 becomes 42, 113, 152.
            frame.setPixel(x, y, qRgb(int(qRed(px) * a + matte.red() * (1 - a) + 0.5),
                                      int(qGreen(px) * a + matte.green() * (1 - a) + 0.5),
                                      int(qBlue(px) * a + matte.blue() * (1 - a) + 0.5)));
        }
    }
    return frame;
}
