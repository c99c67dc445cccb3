/*
 * Paints the pictures in memory on transparent images and returns them by value. The helpers in
 * the unnamed namespace hold what several pictures share: they make the canvas, paint the
 * background and then call the function they were given for the glyph or drawing, with the painter
 * already set up. The strips for the return and close buttons go through ShellArtwork::strip
 * instead, which takes the state colours and a drawing function. The painters keep no state
 * between calls, so their order is free. Those that draw text need a running QGuiApplication, as
 * text drawn with QPainter does.
 */
#include "learning/imagegen/learningartwork.h"

#include "shell/framekit/imagegen/shellartwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace {

// The halo in emptyState and the arrow in cacheEmpty spell out the same red, green and blue with
// their own alpha, so a new blue has to be entered there too.
const QColor kBlue(45, 183, 255);
const QColor kWhite(255, 255, 255);

// Round caps reach half the pen width past the end points: a 3.6 wide line that starts at y = 13
// shows from y = 11.2. Allow for this when placing a stroke near an edge.
QPen roundPen(const QColor& color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without the fill the parts left unpainted would show
    // garbage.
    image.fill(Qt::transparent);
    return image;
}

// A 50 x 50 state button: a ring in the colour, a faint disc behind it, and a glyph inside.
QImage stateButton(const QColor& color, const std::function<void(QPainter&)>& glyph)
{
    QImage image = canvas(50, 50);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(QRectF(2, 2, 46, 46));
    p.setPen(roundPen(color, 3.0));
    p.setBrush(Qt::NoBrush);
    // The 3 wide pen straddles the outline, so the ring covers 2 to 48, exactly the extent of the
    // disc behind it.
    p.drawEllipse(QRectF(3.5, 3.5, 43, 43));
    // This is the state a glyph can rely on: no pen and a brush in the button's colour. Filled
    // glyphs draw at once; stroked ones read the colour back from the brush.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    glyph(p);
    // Ended by hand because the painter is still alive when the return value is made, and an image
    // should not leave while it is being painted on.
    p.end();
    return image;
}

// The bars cover x = 17 to 22.5 and 27.5 to 33, which keeps them symmetric about the button's
// centre at 25.
void pauseBars(QPainter& p)
{
    p.drawRoundedRect(QRectF(17, 15, 5.5, 20), 1.5, 1.5);
    p.drawRoundedRect(QRectF(27.5, 15, 5.5, 20), 1.5, 1.5);
}

void downArrow(QPainter& p)
{
    // The colour must be read before the brush is cleared below, as it reaches the glyph in no
    // other way.
    const QColor color = p.brush().color();
    p.setPen(roundPen(color, 3.6));
    // QPainter fills even an open path as if it were closed, so with a brush the arrow head would
    // become a solid triangle.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(25, 13), QPointF(25, 31));
    QPainterPath head;
    head.moveTo(17.5, 24.5);
    head.lineTo(25, 32);
    head.lineTo(32.5, 24.5);
    p.drawPath(head);
    p.drawLine(QPointF(16, 37), QPointF(34, 37));
}

// Both strokes of the cross run from 10 to 20 and meet at (15, 15), the centre of the disc.
QImage closeButton(const QColor& disc, const QColor& cross)
{
    QImage image = canvas(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(1, 1, 28, 28));
    p.setPen(roundPen(cross, 3.2));
    p.drawLine(QPointF(10, 10), QPointF(20, 20));
    p.drawLine(QPointF(20, 10), QPointF(10, 20));
    p.end();
    return image;
}

// The pictures shown instead of an empty list (280 x 210): a soft halo, the drawing over it and
// the caption below.
QImage emptyState(const QString& caption, const std::function<void(QPainter&)>& drawing)
{
    QImage image = canvas(280, 210);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QRadialGradient halo(QPointF(140, 82), 80);
    halo.setColorAt(0.0, QColor(45, 183, 255, 60));
    // The outer stop is the same blue with alpha 0, at the radius of the circle drawn below, so
    // the halo fades out without a visible rim.
    halo.setColorAt(1.0, QColor(45, 183, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(140, 82), 80, 80);
    // A drawing may change the pen, the brush and the transform; the restore keeps that from
    // shifting the caption.
    p.save();
    drawing(p);
    p.restore();
    // Qt substitutes another font when this one is not installed, so the caption's look depends on
    // the machine that runs the build. The size in pixels keeps it independent of the screen's
    // resolution.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(17);
    p.setFont(font);
    p.setPen(QColor(170, 176, 182));
    // The caption is centred in the band from y = 150 to 180, so drawings should end above 150.
    p.drawText(QRectF(0, 150, 280, 30), Qt::AlignCenter, caption);
    p.end();
    return image;
}

// A small yellow five-pointed star.
void star(QPainter& p, const QPointF& centre)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? 11.0 : 4.5;
        // Starts straight up, as y grows downwards, and turns 36 degrees per point, outer and
        // inner radius by turns. For a centre of (204, 38) point 0 is (204, 27) and point 5 is
        // (204, 42.5).
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    // The pen and brush stay changed afterwards, which is why the drawings here call star last.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 196, 61));
    p.drawPath(path);
}

} // namespace

QImage LearningArtwork::cacheBack()
{
    const QList<QColor> states { ShellArtwork::normalColor(), ShellArtwork::hoverColor(), ShellArtwork::pressedColor() };
    return ShellArtwork::strip(QSize(40, 32), states, [](QPainter& p, const QColor& c) {
        p.setPen(roundPen(c, 2.2));
        QPainterPath chevron;
        // Coordinates are those of a single 40 x 32 frame; the chevron's tip lies at half its
        // height, y = 16.
        chevron.moveTo(23.0, 8.5);
        chevron.lineTo(15.5, 16.0);
        chevron.lineTo(23.0, 23.5);
        p.drawPath(chevron);
    });
}

QImage LearningArtwork::cacheClose()
{
    const QList<QColor> states { ShellArtwork::normalColor(), ShellArtwork::hoverColor(), ShellArtwork::pressedColor() };
    return ShellArtwork::strip(QSize(40, 32), states, [](QPainter& p, const QColor& c) {
        p.setPen(roundPen(c, 2.2));
        // The cross spans 11 by 11 around (20, 16), the middle of the frame.
        p.drawLine(QPointF(14.5, 10.5), QPointF(25.5, 21.5));
        p.drawLine(QPointF(25.5, 10.5), QPointF(14.5, 21.5));
    });
}

QImage LearningArtwork::todayLearnEmpty()
{
    return emptyState(QStringLiteral("今天还没有要学的课程"), [](QPainter& p) {
        const QColor page(226, 238, 247);
        const QColor edge(120, 170, 205);
        // The side mirrors one page into two: both start at the spine, x = 140, and their outer
        // edges land at 68 and 212.
        for (int side : { -1, 1 }) {
            QPainterPath leaf;
            leaf.moveTo(140, 58);
            leaf.cubicTo(140 + side * 25, 44, 140 + side * 55, 44, 140 + side * 72, 52);
            leaf.lineTo(140 + side * 72, 118);
            leaf.cubicTo(140 + side * 55, 110, 140 + side * 25, 110, 140, 124);
            leaf.closeSubpath();
            p.setPen(roundPen(edge, 2.0));
            p.setBrush(page);
            p.drawPath(leaf);
            p.setPen(roundPen(QColor(170, 200, 222), 2.0));
            for (int line = 0; line < 4; ++line) {
                const qreal y = 68 + line * 12;
                // The lines rise by 4 towards the outer edge, to follow the slope of the page.
                p.drawLine(QPointF(140 + side * 14, y + 2), QPointF(140 + side * 58, y - 2));
            }
        }
        // A small star over the book: nothing to do today.
        star(p, QPointF(204, 38));
    });
}

QImage LearningArtwork::cacheEmpty()
{
    return emptyState(QStringLiteral("还没有缓存的课程"), [](QPainter& p) {
        // An open box with a lesson card dropping into it.
        p.setPen(roundPen(QColor(120, 170, 205), 2.0));
        p.setBrush(QColor(226, 238, 247));
        p.drawRoundedRect(QRectF(112, 34, 56, 40), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        QPainterPath play;
        play.moveTo(134, 45);
        play.lineTo(148, 54);
        play.lineTo(134, 63);
        play.closeSubpath();
        p.drawPath(play);
        p.setPen(roundPen(QColor(45, 183, 255, 160), 2.4));
        p.drawLine(QPointF(140, 80), QPointF(140, 92));
        p.drawLine(QPointF(134, 87), QPointF(140, 93));
        p.drawLine(QPointF(146, 87), QPointF(140, 93));
        QPainterPath box;
        // The box narrows from 96 at the top to 80 at the bottom; the two lines after it are the
        // open flaps, going out and up from its upper corners.
        box.moveTo(92, 98);
        box.lineTo(188, 98);
        box.lineTo(180, 132);
        box.lineTo(100, 132);
        box.closeSubpath();
        p.setPen(roundPen(QColor(120, 170, 205), 2.0));
        p.setBrush(QColor(190, 214, 232));
        p.drawPath(box);
        p.drawLine(QPointF(92, 98), QPointF(80, 88));
        p.drawLine(QPointF(188, 98), QPointF(200, 88));
    });
}

QImage LearningArtwork::classEmpty()
{
    return emptyState(QStringLiteral("还没有加入班级"), [](QPainter& p) {
        // A blackboard on its stand.
        p.setPen(roundPen(QColor(150, 120, 90), 3.0));
        // The legs come first, so that the board, which reaches down to y = 114, covers their
        // upper ends at 112.
        p.drawLine(QPointF(112, 112), QPointF(100, 134));
        p.drawLine(QPointF(168, 112), QPointF(180, 134));
        p.setPen(roundPen(QColor(120, 170, 205), 3.0));
        p.setBrush(QColor(46, 96, 78));
        p.drawRoundedRect(QRectF(84, 40, 112, 74), 4, 4);
        p.setPen(roundPen(QColor(230, 236, 240), 2.0));
        p.drawLine(QPointF(100, 60), QPointF(150, 60));
        p.drawLine(QPointF(100, 74), QPointF(170, 74));
        p.drawLine(QPointF(100, 88), QPointF(136, 88));
        star(p, QPointF(204, 38));
    });
}

QImage LearningArtwork::workEmpty()
{
    return emptyState(QStringLiteral("暂时没有作业"), [](QPainter& p) {
        // A sheet with ticked lines and a pencil beside it.
        p.setPen(roundPen(QColor(120, 170, 205), 2.0));
        p.setBrush(QColor(226, 238, 247));
        p.drawRoundedRect(QRectF(104, 34, 70, 94), 4, 4);
        p.setPen(roundPen(kBlue, 2.4));
        for (int line = 0; line < 3; ++line) {
            const qreal y = 58 + line * 22;
            p.drawLine(QPointF(114, y), QPointF(119, y + 5));
            p.drawLine(QPointF(119, y + 5), QPointF(127, y - 4));
            // The pen changes to grey for the text line and back to blue below, ready for the next
            // tick. The rows lie at y = 58, 80 and 102.
            p.setPen(roundPen(QColor(170, 200, 222), 2.0));
            p.drawLine(QPointF(134, y + 1), QPointF(164, y + 1));
            p.setPen(roundPen(kBlue, 2.4));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 196, 61));
        p.save();
        p.translate(190, 92);
        // A positive angle turns clockwise, so the pencil leans right and its tip, (0, 28) here,
        // lands near (176, 116), just beside the sheet.
        p.rotate(30);
        p.drawRect(QRectF(-4, -34, 8, 52));
        p.setBrush(QColor(240, 200, 160));
        QPainterPath tip;
        tip.moveTo(-4, 18);
        tip.lineTo(4, 18);
        tip.lineTo(0, 28);
        tip.closeSubpath();
        p.drawPath(tip);
        p.restore();
    });
}

QImage LearningArtwork::memberBadge()
{
    QImage image = canvas(50, 50);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gold(0, 0, 0, 50);
    gold.setColorAt(0.0, QColor(255, 222, 130));
    gold.setColorAt(1.0, QColor(222, 160, 40));
    p.setPen(roundPen(QColor(255, 240, 190), 1.5));
    p.setBrush(gold);
    // With its 1.5 wide pen the disc covers 0.75 to 49.25 and is not cut off by the 50 x 50
    // canvas.
    p.drawEllipse(QRectF(1.5, 1.5, 47, 47));
    // A crown over the letters.
    QPainterPath crown;
    crown.moveTo(14, 21);
    crown.lineTo(15.5, 11);
    crown.lineTo(20.5, 16);
    crown.lineTo(25, 9);
    crown.lineTo(29.5, 16);
    crown.lineTo(34.5, 11);
    crown.lineTo(36, 21);
    crown.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 70, 10));
    p.drawPath(crown);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    // Text is drawn with the pen, which was switched off for the crown, so it has to be set again.
    p.setPen(QColor(120, 70, 10));
    p.drawText(QRectF(0, 22, 50, 18), Qt::AlignCenter, QStringLiteral("VIP"));
    p.end();
    return image;
}

QImage LearningArtwork::tileCard()
{
    QImage image = canvas(180, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 180, 120);
    sky.setColorAt(0.0, QColor(58, 150, 232));
    sky.setColorAt(1.0, QColor(34, 86, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(image.rect());
    // A film strip across the card, faint: a lesson video.
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawRect(QRectF(0, 78, 180, 30));
    p.setBrush(QColor(255, 255, 255, 45));
    // Eleven holes per row, at x = 6, 22 and so on to 166; the last one ends at 174, inside the
    // card.
    for (int x = 6; x < 180; x += 16) {
        p.drawRoundedRect(QRectF(x, 81, 8, 5), 1, 1);
        p.drawRoundedRect(QRectF(x, 100, 8, 5), 1, 1);
    }
    p.setBrush(QColor(255, 255, 255, 22));
    // The circle deliberately runs past the top and right edges and is clipped there; its lower
    // end, y = 70, stays clear of the strip at 78.
    p.drawEllipse(QPointF(150, 24), 46, 46);
    p.end();
    return image;
}

QImage LearningArtwork::play()
{
    return stateButton(kWhite, [](QPainter& p) {
        QPainterPath triangle;
        // The centre of gravity is at x = 25.3, so the triangle looks centred although its box, 20
        // to 36, is not.
        triangle.moveTo(20, 14);
        triangle.lineTo(36, 25);
        triangle.lineTo(20, 36);
        triangle.closeSubpath();
        p.drawPath(triangle);
    });
}

QImage LearningArtwork::pausedNormal()
{
    return stateButton(kWhite, &pauseBars);
}

QImage LearningArtwork::pausedHover()
{
    return stateButton(kBlue, &pauseBars);
}

QImage LearningArtwork::downloadingNormal()
{
    return stateButton(kWhite, &downArrow);
}

QImage LearningArtwork::downloadingHover()
{
    return stateButton(kBlue, &downArrow);
}

QImage LearningArtwork::waitingNormal()
{
    return stateButton(kWhite, [](QPainter& p) {
        // Like downArrow, this takes the colour from the brush before clearing it; with the brush
        // left on, the clock face would be a filled disc that hides the hands.
        const QColor color = p.brush().color();
        p.setPen(roundPen(color, 2.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(13, 13, 24, 24));
        p.drawLine(QPointF(25, 25), QPointF(25, 17));
        p.drawLine(QPointF(25, 25), QPointF(31, 28));
    });
}

QImage LearningArtwork::tileCloseNormal()
{
    // The disc is translucent, so the card shows through it until the button is pressed.
    return closeButton(QColor(0, 0, 0, 120), QColor(235, 238, 241));
}

QImage LearningArtwork::tileClosePressed()
{
    return closeButton(kBlue, kWhite);
}
