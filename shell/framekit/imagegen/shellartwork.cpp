/*
 * Paints button strips, a logo and photo pictures from vector shapes. For a strip, a method passes
 * a frame size, a colour list and a drawing function to strip(), which calls that function once
 * per colour with the origin moved to the frame. The drawing functions therefore work in the
 * coordinates of a single frame and know their state only by the colour they receive. The logo and
 * photo pictures are single images and are painted directly.
 */
#include "shell/framekit/imagegen/shellartwork.h"

#include "shell/framekit/imagegen/paintkit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <cmath>

namespace {

// A padlock in a 20 x 25 frame; an open one lifts its shackle off the right post.
void padlock(QPainter& p, const QColor& c, bool open)
{
    p.setPen(PaintKit::roundPen(c, 1.7));
    QPainterPath shackle;
    // Closed: both posts end in the body. Open: the shackle is lifted and its right post is free.
    const qreal lift = open ? 2.5 : 0.0;
    shackle.moveTo(5.5, 11.5);
    shackle.lineTo(5.5, 8.0 - lift);
    // A negative sweep runs clockwise from the left end over the top to the right. The circle's
    // centre is at y = 8 - lift, where the left post ends, so line and arc join without a kink.
    shackle.arcTo(QRectF(5.5, 3.5 - lift, 9.0, 9.0), 180.0, -180.0);
    // The body starts at y = 11: a closed post ends inside it at 11.5, an open one hangs free at
    // 7, four units above.
    shackle.lineTo(14.5, open ? 7.0 : 11.5);
    p.drawPath(shackle);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    // Drawn after the shackle so that it covers the ends of the posts.
    p.drawRoundedRect(QRectF(2.5, 11.0, 15.0, 11.5), 2.2, 2.2);
    // Keyhole cut out of the body.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // Clear mode erases to transparent, so whatever lies behind the button shows through the
    // keyhole. The circle and the slot overlap to form one hole.
    p.drawEllipse(QPointF(10.0, 15.6), 1.7, 1.7);
    p.drawRect(QRectF(9.3, 15.6, 1.4, 3.6));
    // Back to normal drawing, so that later strokes with this painter do not erase.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace

QColor ShellArtwork::normalColor()
{
    return QColor(206, 210, 214);
}

QColor ShellArtwork::hoverColor()
{
    return QColor(47, 179, 255);
}

QColor ShellArtwork::pressedColor()
{
    return QColor(0, 120, 215);
}

QColor ShellArtwork::disabledColor()
{
    return QColor(96, 101, 106);
}

QList<QColor> ShellArtwork::fourStates()
{
    // The order is the frame order in the strip; swapping entries would show a button in the wrong
    // state.
    return {normalColor(), hoverColor(), pressedColor(), disabledColor()};
}

QList<QColor> ShellArtwork::threeStates()
{
    return {normalColor(), hoverColor(), pressedColor()};
}

QImage ShellArtwork::strip(QSize frame, const QList<QColor>& colors, const Glyph& glyph)
{
    // Four colours at 16 x 16 give a 64 x 16 image, with the third frame starting at x = 32.
    QImage image = PaintKit::canvas(frame.width() * colors.size(), frame.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < colors.size(); ++i) {
        // Keeps one frame's offset, clip, pen and brush out of the next. Without it the offsets
        // would add up and the third frame would start at 48 instead of 32.
        p.save();
        p.translate(i * frame.width(), 0);
        // Set after the translation, so it is in frame coordinates; it stops a glyph from bleeding
        // into its neighbour.
        p.setClipRect(QRect(QPoint(0, 0), frame));
        glyph(p, colors.at(i));
        p.restore();
    }
    p.end();
    return image;
}

QImage ShellArtwork::minimize()
{
    return strip(QSize(16, 16), fourStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.0, Qt::FlatCap));
        // A 1-pixel line centred on y = 8.5 fills row 8 exactly; at 8.0 antialiasing would smear
        // it over two rows. The flat caps end it at 3 and 13 without overhang.
        p.drawLine(QPointF(3.0, 8.5), QPointF(13.0, 8.5));
    });
}

QImage ShellArtwork::maximize()
{
    return strip(QSize(16, 16), fourStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.0, Qt::SquareCap));
        // With the half-pixel offset the outline covers whole pixels, from 3 to 13 on both axes.
        p.drawRect(QRectF(3.5, 3.5, 9.0, 9.0));
    });
}

QImage ShellArtwork::restore()
{
    return strip(QSize(16, 16), fourStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.0, Qt::SquareCap));
        p.drawRect(QRectF(3.5, 5.5, 7.0, 7.0));
        QPainterPath back;
        // Only the visible part of the rear window: a square of the same size, shifted two pixels
        // right and up, whose path starts and ends on the front square's outline at (5.5, 5.5) and
        // (10.5, 10.5).
        back.moveTo(5.5, 5.5);
        back.lineTo(5.5, 3.5);
        back.lineTo(12.5, 3.5);
        back.lineTo(12.5, 10.5);
        back.lineTo(10.5, 10.5);
        p.drawPath(back);
    });
}

QImage ShellArtwork::close()
{
    return strip(QSize(16, 16), fourStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.3, Qt::FlatCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    });
}

QImage ShellArtwork::back()
{
    return strip(QSize(16, 16), fourStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.6));
        QPainterPath chevron;
        chevron.moveTo(10.0, 3.0);
        chevron.lineTo(5.0, 8.0);
        chevron.lineTo(10.0, 13.0);
        p.drawPath(chevron);
    });
}

QImage ShellArtwork::download()
{
    return strip(QSize(22, 22), fourStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.7));
        // The shaft stops just above the arrow's tip at y = 14, where the round caps merge the
        // two.
        p.drawLine(QPointF(11.0, 3.0), QPointF(11.0, 13.5));
        QPainterPath head;
        head.moveTo(6.5, 9.5);
        head.lineTo(11.0, 14.0);
        head.lineTo(15.5, 9.5);
        p.drawPath(head);
        QPainterPath tray;
        tray.moveTo(3.5, 14.0);
        tray.lineTo(3.5, 18.5);
        tray.lineTo(18.5, 18.5);
        tray.lineTo(18.5, 14.0);
        p.drawPath(tray);
    });
}

QImage ShellArtwork::refresh()
{
    return strip(QSize(20, 20), fourStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.7));
        const QRectF circle(3.5, 3.5, 13.0, 13.0);
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
        // from 75 to 365 degrees and leaves a gap of 70 degrees for the arrow head.
        p.drawArc(circle, 75 * 16, 290 * 16);
        // Arrow head at the arc's start (top, pointing clockwise).
        const qreal a = 75.0 * M_PI / 180.0;
        // The sine is subtracted because y grows downwards; with centre 10 and radius 6.5 the
        // point is about (11.7, 3.7). The head's front corner reaches 3.8 to the right of it, into
        // the gap.
        const QPointF tip(10.0 + 6.5 * std::cos(a), 10.0 - 6.5 * std::sin(a));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPainterPath head;
        head.moveTo(tip + QPointF(3.8, 0.2));
        head.lineTo(tip + QPointF(-1.2, -3.6));
        head.lineTo(tip + QPointF(-1.0, 3.6));
        head.closeSubpath();
        p.drawPath(head);
    });
}

QImage ShellArtwork::lock()
{
    return strip(QSize(20, 25), fourStates(), [](QPainter& p, const QColor& c) { padlock(p, c, false); });
}

QImage ShellArtwork::unlock()
{
    return strip(QSize(20, 25), fourStates(), [](QPainter& p, const QColor& c) { padlock(p, c, true); });
}

QImage ShellArtwork::eyeCare()
{
    // Shown at 27 x 20: drawn three times larger.
    return strip(QSize(82, 60), threeStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 5.0));
        QPainterPath eye;
        eye.moveTo(8.0, 30.0);
        // The lids mirror each other about y = 30 (control points at 8 and 52). The curves reach y
        // = 13.5 and 46.5, so the 5-wide pen stays inside the 60-pixel frame.
        eye.cubicTo(QPointF(24.0, 8.0), QPointF(58.0, 8.0), QPointF(74.0, 30.0));
        eye.cubicTo(QPointF(58.0, 52.0), QPointF(24.0, 52.0), QPointF(8.0, 30.0));
        p.drawPath(eye);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(41.0, 30.0), 9.5, 9.5);
        // Punches a transparent highlight into the pupil, up and to the right of its centre.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawEllipse(QPointF(45.0, 26.0), 3.0, 3.0);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    });
}

QImage ShellArtwork::clearCache()
{
    // Shown at 21 x 23: drawn about twice as large.
    return strip(QSize(44, 48), threeStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 3.4));
        p.drawLine(QPointF(6.0, 12.0), QPointF(38.0, 12.0));
        QPainterPath handle;
        // The handle starts at y = 11, inside the stroke of the lid line at 12, so no gap shows
        // between them.
        handle.moveTo(16.0, 11.0);
        handle.lineTo(16.0, 5.5);
        handle.lineTo(28.0, 5.5);
        handle.lineTo(28.0, 11.0);
        p.drawPath(handle);
        QPainterPath body;
        // The sides taper from 24 wide at the top to 20 at the bottom, and the two inner lines
        // lean inwards with them.
        body.moveTo(10.0, 17.0);
        body.lineTo(12.0, 43.0);
        body.lineTo(32.0, 43.0);
        body.lineTo(34.0, 17.0);
        p.drawPath(body);
        p.drawLine(QPointF(18.0, 20.0), QPointF(18.5, 37.0));
        p.drawLine(QPointF(26.0, 20.0), QPointF(25.5, 37.0));
    });
}

QImage ShellArtwork::previousPage()
{
    // Not fourStates(): here the disabled frame comes first and the normal colour appears twice,
    // giving a 40 x 14 strip. nextPage must keep the same order.
    const QList<QColor> colors{disabledColor(), hoverColor(), normalColor(), pressedColor(), normalColor()};
    return strip(QSize(8, 14), colors, [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.5));
        QPainterPath chevron;
        chevron.moveTo(6.0, 2.0);
        chevron.lineTo(2.0, 7.0);
        chevron.lineTo(6.0, 12.0);
        p.drawPath(chevron);
    });
}

QImage ShellArtwork::nextPage()
{
    const QList<QColor> colors{disabledColor(), hoverColor(), normalColor(), pressedColor(), normalColor()};
    return strip(QSize(8, 14), colors, [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.5));
        QPainterPath chevron;
        // The chevron of previousPage mirrored about the frame's middle, x = 4.
        chevron.moveTo(2.0, 2.0);
        chevron.lineTo(6.0, 7.0);
        chevron.lineTo(2.0, 12.0);
        p.drawPath(chevron);
    });
}

QImage ShellArtwork::tabClose()
{
    return strip(QSize(16, 16), fourStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.6));
        // A smaller cross than in close(), spanning 4.5 to 11.5 instead of 3.5 to 12.5, with a
        // heavier pen.
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
    });
}

QImage ShellArtwork::search()
{
    return strip(QSize(20, 20), threeStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.8));
        p.drawEllipse(QPointF(8.5, 8.5), 5.5, 5.5);
        // The ring passes through about (12.4, 12.4) on the diagonal, so the handle starts within
        // its stroke and looks attached.
        p.drawLine(QPointF(12.6, 12.6), QPointF(17.0, 17.0));
    });
}

QImage ShellArtwork::clearText()
{
    const QList<QColor> circles{QColor(150, 155, 160), hoverColor(), pressedColor()};
    return strip(QSize(24, 24), circles, [](QPainter& p, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(12.0, 12.0), 9.5, 9.5);
        // The glyph gets no state, so it recognises the normal frame by its grey. This value must
        // equal the first entry of circles, or that frame would get a white cross too.
        const QColor cross = c == QColor(150, 155, 160) ? QColor(70, 75, 80) : QColor(Qt::white);
        p.setPen(PaintKit::roundPen(cross, 2.0));
        p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
        p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
    });
}

QImage ShellArtwork::deleteRow()
{
    return strip(QSize(18, 24), threeStates(), [](QPainter& p, const QColor& c) {
        p.setPen(PaintKit::roundPen(c, 1.9));
        // Centred on (9, 12), the middle of the 18 x 24 frame.
        p.drawLine(QPointF(4.5, 7.5), QPointF(13.5, 16.5));
        p.drawLine(QPointF(13.5, 7.5), QPointF(4.5, 16.5));
    });
}

QImage ShellArtwork::logo()
{
    // Shown at exactly 140 x 37 (scaled without smoothing), so drawn at that size.
    QImage image = PaintKit::canvas(140, 37);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The mark: a rounded tile with an open book whose pages rise into a "V".
    const QRectF tile(2.0, 3.5, 30.0, 30.0);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0.0, QColor(86, 201, 255));
    fill.setColorAt(1.0, QColor(0, 120, 215));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, 7.0, 7.0);
    p.setPen(PaintKit::roundPen(Qt::white, 2.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath pages;
    // Two curves mirrored about x = 17, the tile's centre line, meet at the low point (17, 26).
    pages.moveTo(8.0, 11.5);
    pages.quadTo(12.5, 11.0, 17.0, 26.0);
    pages.quadTo(21.5, 11.0, 26.0, 11.5);
    p.drawPath(pages);
    p.setPen(PaintKit::roundPen(QColor(255, 255, 255, 170), 1.6));
    p.drawLine(QPointF(9.0, 25.5), QPointF(13.0, 27.5));
    p.drawLine(QPointF(25.0, 25.5), QPointF(21.0, 27.5));

    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, unlike one in points, does not vary with the resolution of the machine
    // that paints the picture.
    font.setPixelSize(19);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text box runs from x = 38 to the right edge at 140; if the font is missing, Qt
    // substitutes another and the text width may change.
    p.drawText(QRectF(38.0, 0.0, 102.0, 37.0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmora"));
    p.end();
    return image;
}

QImage ShellArtwork::defaultPhoto()
{
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(92, 100, 110));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(40.0, 20.0), 60.0);
    glow.setColorAt(0.0, QColor(120, 130, 142));
    // The far corners lie beyond the radius of 60 and take this end colour.
    glow.setColorAt(1.0, QColor(80, 88, 98));
    p.fillRect(image.rect(), glow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 219, 224));
    p.drawEllipse(QPointF(40.0, 31.0), 14.0, 14.0);
    // Shoulders: the circle's centre is below the picture, so only its top, from y = 54 down to
    // the lower edge, is visible.
    p.drawEllipse(QPointF(40.0, 82.0), 28.0, 28.0);
    p.end();
    return image;
}

QImage ShellArtwork::photoFrame()
{
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    // The same colour as the body BaseWindow paints, so the corners around the photo blend into
    // the window.
    image.fill(QColor(38, 43, 48));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    // Clear mode ignores the colour, but without a brush the ellipse would have no fill and cut no
    // hole.
    p.setBrush(Qt::black);
    // A radius of 39 in an 80-pixel picture leaves one opaque pixel where the circle comes closest
    // to each side.
    p.drawEllipse(QPointF(40.0, 40.0), 39.0, 39.0);
    p.end();
    return image;
}
