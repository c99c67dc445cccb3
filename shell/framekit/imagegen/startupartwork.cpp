/*
 * Draws three still pictures in code for the start-up windows, two error symbols and a wave-shaped
 * band, and returns them as images. The two error pictures share a canvas of 228 by 228, a pale
 * halo around (104, 104) and the warning badge, which drawBadge() lays on top as the last step.
 * The sign inside the badge comes from a lambda that draws with the pen drawBadge() has set. The
 * methods share constants but no changing state, so their order does not matter.
 */
#include "shell/framekit/imagegen/startupartwork.h"

#include "shell/framekit/imagegen/paintkit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor kAccent(47, 179, 255);
const QColor kAccentDark(14, 135, 228);
const QColor kSoft(226, 242, 253);
const QColor kWarning(255, 94, 77);

// The round badge in the lower right corner of both error pictures; `glyph` draws inside it.
template <typename Glyph>
void drawBadge(QPainter& p, Glyph glyph)
{
    // The badge reaches 168 + 42 = 210, inside the 228 canvas. The white disc stays visible as a
    // ring 7 wide that parts the badge from the drawing under it.
    const QPointF centre(168, 168);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 42, 42);
    p.setBrush(kWarning);
    p.drawEllipse(centre, 35, 35);
    // The glyph inherits this pen; the round cap turns a drawPoint() into a dot 9 wide.
    p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap));
    glyph(p, centre);
}

}  // namespace

QImage StartupArtwork::timeError()
{
    QImage image = PaintKit::canvas(228, 228);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(104, 104);
    // Soft halo, then the dial with its rim.
    p.setPen(Qt::NoPen);
    p.setBrush(kSoft);
    p.drawEllipse(centre, 100, 100);
    p.setBrush(Qt::white);
    p.setPen(QPen(kAccent, 10));
    p.drawEllipse(centre, 76, 76);
    // Hour marks.
    for (int i = 0; i < 12; ++i) {
        // Angles run clockwise from twelve, hence sine for x and minus cosine for y. Mark 3 is at
        // 90 degrees and runs from (158, 104) to (170, 104).
        const qreal angle = qDegreesToRadians(i * 30.0);
        const qreal inner = (i % 3 == 0) ? 54 : 60;
        p.setPen(QPen(i % 3 == 0 ? kAccentDark : kAccent, i % 3 == 0 ? 6 : 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(centre.x() + inner * qSin(angle), centre.y() - inner * qCos(angle)),
                   QPointF(centre.x() + 66 * qSin(angle), centre.y() - 66 * qCos(angle)));
    }
    // Hands at ten past ten, a little out of true.
    p.setPen(QPen(kAccentDark, 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, QPointF(centre.x() - 30, centre.y() - 22));
    p.setPen(QPen(kAccentDark, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, QPointF(centre.x() + 34, centre.y() - 38));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccentDark);
    p.drawEllipse(centre, 8, 8);
    drawBadge(p, [](QPainter& painter, const QPointF& c) {
        painter.drawLine(QPointF(c.x(), c.y() - 18), QPointF(c.x(), c.y() + 4));
        painter.drawPoint(QPointF(c.x(), c.y() + 18));
    });
    return image;
}

QImage StartupArtwork::lookupError()
{
    QImage image = PaintKit::canvas(228, 228);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(104, 104);
    p.setPen(Qt::NoPen);
    p.setBrush(kSoft);
    p.drawEllipse(centre, 100, 100);
    // A globe: rim, meridians and parallels.
    p.setBrush(Qt::white);
    p.setPen(QPen(kAccent, 9));
    p.drawEllipse(centre, 72, 72);
    // The fill must be off from here: drawPath() would close and fill the open curves below and
    // paint over the meridian.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kAccent, 6));
    p.drawEllipse(centre, 30, 72);
    p.drawLine(QPointF(centre.x(), centre.y() - 72), QPointF(centre.x(), centre.y() + 72));
    p.drawLine(QPointF(centre.x() - 72, centre.y()), QPointF(centre.x() + 72, centre.y()));
    QPainterPath upper;
    upper.moveTo(centre.x() - 62, centre.y() - 36);
    // A quadratic curve goes half way to its control point, so this one sags from 36 to 31 above
    // the centre. Its ends, 62 across and 36 up, lie about 72 from the centre, which is on the
    // rim.
    upper.quadTo(centre.x(), centre.y() - 26, centre.x() + 62, centre.y() - 36);
    QPainterPath lower;
    lower.moveTo(centre.x() - 62, centre.y() + 36);
    lower.quadTo(centre.x(), centre.y() + 26, centre.x() + 62, centre.y() + 36);
    p.drawPath(upper);
    p.drawPath(lower);
    drawBadge(p, [](QPainter& painter, const QPointF& c) {
        painter.drawLine(QPointF(c.x() - 13, c.y() - 13), QPointF(c.x() + 13, c.y() + 13));
        painter.drawLine(QPointF(c.x() + 13, c.y() - 13), QPointF(c.x() - 13, c.y() + 13));
    });
    return image;
}

QImage StartupArtwork::loginBackground()
{
    QImage image = PaintKit::canvas(700, 71);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Two soft hills of the accent colour rising towards the bottom edge.
    auto hill = [&p](qreal top, qreal crest, const QColor& from, const QColor& to) {
        QPainterPath path;
        path.moveTo(0, 71);
        path.lineTo(0, top);
        // With top 38 and crest 18 the edge starts at y 38, passes (520, 29) and ends at (700,
        // 32); the control points hold it between 20 and 56.
        path.cubicTo(180, top - crest, 360, top + crest, 520, top - crest / 2);
        path.cubicTo(610, top - crest, 660, top, 700, top - crest / 3);
        path.lineTo(700, 71);
        path.closeSubpath();
        QLinearGradient fill(0, top - crest, 0, 71);
        fill.setColorAt(0, from);
        fill.setColorAt(1, to);
        p.fillPath(path, fill);
    };
    hill(38, 18, QColor(206, 234, 252), QColor(176, 220, 250));
    hill(54, 12, QColor(120, 198, 250), kAccent);
    return image;
}
