/*
 * Draws a PDF whose page contents follow from the page index, so that runs of one build measure
 * the same material. write() keeps one painter open on the PDF writer, asks kindOf() about each
 * page and draws it with photo(), textPage() or vectorPage(). Pen, brush and font carry over from
 * page to page, so the page functions set what they draw with.
 */
#include "bench/lesson/benchpdf.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRadialGradient>

#include <cmath>

namespace {

// A4 in points; it matches the painter's units only because write() sets 72 dots per inch.
const QSizeF kPage(595, 842);

// A photograph-like picture: soft light, a horizon, blurred shapes and fine grain, different for
// every seed, at 150 dpi over the whole page.
QImage photo(int seed)
{
    QRandomGenerator random(quint32(seed * 7919 + 17));
    const QSize size(1240, 1754);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor::fromHsv(200 + random.bounded(30), 120, 240));
    // This stop and the next lie 1% of the height apart, about 18 rows, which gives the horizon a
    // sharp edge.
    sky.setColorAt(0.55, QColor::fromHsv(30 + random.bounded(20), 80, 250));
    sky.setColorAt(0.56, QColor::fromHsv(100 + random.bounded(40), 140, 150));
    sky.setColorAt(1.0, QColor::fromHsv(90 + random.bounded(40), 160, 70));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 40; ++i) {
        const QPointF centre(random.bounded(size.width()), random.bounded(size.height()));
        const qreal radius = 40 + random.bounded(260);
        QRadialGradient blob(centre, radius);
        QColor colour = QColor::fromHsv(random.bounded(360), 60 + random.bounded(150), 80 + random.bounded(170));
        blob.setColorAt(0.0, colour);
        colour.setAlpha(0);
        blob.setColorAt(1.0, colour);
        p.setPen(Qt::NoPen);
        p.setBrush(blob);
        p.drawEllipse(centre, radius, radius);
    }
    p.end();
    // Grain, as a camera's sensor leaves it.
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // From -12 to 12, and the same for the three channels, so brightness changes more than
            // hue. Without the clamp below, 250 + 12 = 262 would wrap to 6, since qRgb keeps eight
            // bits.
            const int grain = int(random.bounded(25)) - 12;
            const QRgb px = line[x];
            line[x] = qRgb(qBound(0, qRed(px) + grain, 255), qBound(0, qGreen(px) + grain, 255),
                           qBound(0, qBlue(px) + grain, 255));
        }
    }
    return image;
}

void textPage(QPainter& p, int page)
{
    QFont heading(QStringLiteral("Noto Sans CJK SC"));
    heading.setPixelSize(20);
    heading.setBold(true);
    QFont body(QStringLiteral("Noto Sans CJK SC"));
    body.setPixelSize(11);
    p.setPen(QColor(30, 34, 40));
    p.setFont(heading);
    p.drawText(QRectF(48, 48, 500, 30), Qt::AlignLeft, QStringLiteral("第 %1 课 阅读与练习 Reading %1").arg(page + 1));
    p.setFont(body);
    const QString sentence = QStringLiteral(
        "有理数包括整数和分数，数轴上的每一个点都表示一个实数。Rational numbers include integers and "
        "fractions; every point of the number line stands for a real number. ");
    qreal y = 92;
    int line = 0;
    while (y < 790) {
        QRectF used;
        ++line;
        p.drawText(QRectF(48, y, 500, 60), Qt::TextWordWrap,
                   QStringLiteral("%1. ").arg(line) + sentence.mid((page + line) % 17), &used);
        // The height the wrapped text really took places the next paragraph; the extra 6 units
        // keep y growing, so the loop ends.
        y += used.height() + 6;
    }
}

void vectorPage(QPainter& p, int page)
{
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(quint32(page * 104729 + 3));
    for (int i = 0; i < 300; ++i) {
        QPainterPath path;
        const QPointF start(random.bounded(595), random.bounded(842));
        path.moveTo(start);
        for (int k = 0; k < 3; ++k) {
            // Control and end points are offsets from start, not from the previous curve's end, so
            // a shape stays within 80 units of it each way.
            path.cubicTo(start + QPointF(random.bounded(120) - 60, random.bounded(120) - 60),
                         start + QPointF(random.bounded(120) - 60, random.bounded(120) - 60),
                         start + QPointF(random.bounded(160) - 80, random.bounded(160) - 80));
        }
        path.closeSubpath();
        QColor fill = QColor::fromHsv(random.bounded(360), 120 + random.bounded(120), 150 + random.bounded(100));
        fill.setAlpha(255);
        p.setBrush(fill);
        p.setPen(QPen(fill.darker(150), 0.6 + random.bounded(20) / 10.0));
        p.drawPath(path);
    }
    QLinearGradient axis(0, 0, 595, 0);
    axis.setColorAt(0, QColor(20, 90, 200));
    axis.setColorAt(1, QColor(220, 60, 40));
    p.setPen(QPen(QBrush(axis), 3));
    for (int i = 0; i < 20; ++i)
        p.drawLine(QPointF(20, 40 + i * 40), QPointF(575, 60 + i * 38));
}

}  // namespace

// Pages count from 0: page 10 leaves 3 and is a drawing, page 14 leaves 0 and is a photo. write()
// draws by this same answer, so the two cannot disagree.
BenchPdf::Kind BenchPdf::kindOf(int page)
{
    if (page % 7 == 0)
        return Photo;
    if (page % 7 == 3)
        return Vector;
    return Text;
}

const char* BenchPdf::kindName(Kind kind)
{
    switch (kind) {
    case Photo:
        return "photo";
    case Vector:
        return "vector";
    default:
        return "text";
    }
}

bool BenchPdf::write(const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    // Set before the painter begins, because the first page starts there; zero margins put the
    // origin at the paper's corner.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    for (int page = 0; page < kPages; ++page) {
        // begin() has already opened the first page, so a newPage() for page 0 would leave a blank
        // one in front.
        if (page > 0 && !writer.newPage())
            return false;
        switch (kindOf(page)) {
        case Photo:
            p.drawImage(QRectF(QPointF(0, 0), kPage), photo(page));
            break;
        case Vector:
            vectorPage(p, page);
            break;
        case Text:
            textPage(p, page);
            break;
        }
    }
    return p.end();
}
