/*
 * Makes the demo's sample material: a PDF handout and a PNG figure painted with QPainter, an
 * exercise text with its HTML answers, and the rows of a PlayAnthologyWidget's list or tree. The
 * functions keep no state between calls, and the file writers report failure through their return
 * value. The two fill functions clear their view first and end the panel's waiting state, so they
 * can follow a waiting stage.
 */
#include "tests/lesson/demo/lessondemocontent.h"

#include "lesson/playanologyitemwidget.h"
#include "lesson/playanthologywidget.h"
#include "lesson/playtutoritemwidget.h"
#include "lesson/playtutortitlewidget.h"

#include <QFont>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTreeWidget>

#include <cmath>

namespace {

const QColor kInk(40, 44, 52);
const QColor kAccent(45, 140, 220);

// Draws an axis with ticks labelled −5 to 5 and a red dot on one of them. Ten units stay free on
// the left and twenty on the right for the arrow, so a 475-wide area gives steps of 44.5. The dot
// runs from −4 to 4 and repeats after nine pages: page 0 gives −4, at 10 + 1 * 44.5 = 54.5 from
// the left edge. The painter's font and pen stay changed on return.
void numberLine(QPainter& p, const QRectF& area, int page)
{
    p.setPen(QPen(kInk, 2));
    const qreal y = area.center().y();
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    p.drawLine(QPointF(area.right(), y), QPointF(area.right() - 10, y - 6));
    p.drawLine(QPointF(area.right(), y), QPointF(area.right() - 10, y + 6));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    p.setFont(font);
    const qreal step = (area.width() - 30) / 10.0;
    for (int i = 0; i <= 10; ++i) {
        const qreal x = area.left() + 10 + i * step;
        p.drawLine(QPointF(x, y - 5), QPointF(x, y + 5));
        p.drawText(QRectF(x - 15, y + 8, 30, 16), Qt::AlignCenter, QString::number(i - 5));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 80, 60));
    const int mark = (page % 9) - 4;
    p.drawEllipse(QPointF(area.left() + 10 + (mark + 5) * step, y), 5, 5);
    p.setBrush(Qt::NoBrush);
}

}  // namespace

bool LessonDemoContent::writeHandout(const QString& path, int pages)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one unit is one point, so the A4 page is about 595 x 842 units and the
    // numbers below are points. Zero margins put the origin in the paper's corner, so the banner
    // runs from edge to edge.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(QStringLiteral("有理数 讲义"));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    QFont heading(QStringLiteral("Noto Sans CJK SC"));
    heading.setPixelSize(22);
    heading.setBold(true);
    QFont body(QStringLiteral("Noto Sans CJK SC"));
    body.setPixelSize(13);
    QFont small(QStringLiteral("Noto Sans CJK SC"));
    small.setPixelSize(10);
    const QStringList paragraphs{
        QStringLiteral("在实际生活中，我们常用正数和负数表示具有相反意义的量。例如，零上 5 ℃ 记作 +5 ℃，零下 3 ℃ 记作 −3 ℃。"),
        QStringLiteral("整数和分数统称为有理数。规定了原点、正方向和单位长度的直线叫做数轴，任何一个有理数都可以用数轴上的一个点来表示。"),
        QStringLiteral("只有符号不同的两个数叫做互为相反数。数轴上表示数 a 的点与原点的距离叫做数 a 的绝对值，记作 |a|。"),
        QStringLiteral("有理数加法法则：同号两数相加，取相同的符号，并把绝对值相加；异号两数相加，取绝对值较大的加数的符号。"),
    };
    for (int i = 0; i < pages; ++i) {
        // The painter starts on a first page already, so a new page is asked for only between
        // pages: 29 times for 30.
        if (i > 0 && !writer.newPage())
            return false;
        p.fillRect(QRectF(0, 0, 595, 56), kAccent);
        p.setPen(Qt::white);
        p.setFont(small);
        p.drawText(QRectF(40, 0, 515, 56), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("七年级数学 · 第一章 有理数"));
        p.drawText(QRectF(40, 0, 515, 56), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("第 %1 页").arg(i + 1));
        p.setPen(kInk);
        p.setFont(heading);
        p.drawText(QRectF(40, 80, 515, 34), Qt::AlignLeft, QStringLiteral("1.%1 知识要点").arg(i + 1));
        p.setFont(body);
        qreal y = 130;
        for (int k = 0; k < paragraphs.size(); ++k) {
            // Each page starts one paragraph later and wraps round: page index 5 shows paragraphs
            // 1, 2, 3 and 0.
            const QString& text = paragraphs.at((i + k) % paragraphs.size());
            const QRectF box(40, y, 515, 80);
            QRectF used;
            p.drawText(box, Qt::TextWordWrap, text, &used);
            // Moves on by the height the wrapped text really took, plus a gap, so the drawings
            // below follow the text and not the 80-unit box.
            y += used.height() + 14;
        }
        numberLine(p, QRectF(60, y + 10, 475, 60), i);
        y += 100;
        p.setPen(QPen(kAccent, 1.5));
        p.setBrush(QColor(235, 245, 253));
        p.drawRoundedRect(QRectF(40, y, 515, 120), 8, 8);
        p.setPen(kInk);
        // This text uses the 12-pixel font that numberLine left in the painter. The first number
        // is 2 to 8 and the second 9 to 13, so the result is at least 1 and the plus sign in the
        // solution holds: index 0 gives (−2) + (+9) = 7, index 20 gives (−8) + (+9) = 1. Each arg
        // call fills the lowest marker left, so their order counts.
        p.drawText(QRectF(56, y + 14, 483, 100), Qt::TextWordWrap,
                   QStringLiteral("例 %1　计算：(−%2) + (+%3)。\n解：原式 = +(%3 − %2) = %4。")
                       .arg(i + 1).arg(i % 7 + 2).arg(i % 5 + 9).arg(i % 5 + 9 - (i % 7 + 2)));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 204, 210), 1));
        p.drawLine(QPointF(40, 800), QPointF(555, 800));
        p.setPen(QColor(130, 136, 144));
        p.setFont(small);
        p.drawText(QRectF(40, 806, 515, 20), Qt::AlignCenter, QString::number(i + 1));
    }
    return p.end();
}

bool LessonDemoContent::writeFigure(const QString& path, int width)
{
    const int height = width * 3 / 4;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(252, 250, 244));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(210, 215, 222), 1));
    for (int x = 0; x < width; x += 20)
        p.drawLine(x, 0, x, height);
    for (int y = 0; y < height; y += 20)
        p.drawLine(0, y, width, y);
    // The corners are fractions of the picture, so the triangle scales with it; at 260 x 195 they
    // are (52, 156), (208, 156) and (91, 39).
    QPainterPath triangle;
    triangle.moveTo(width * 0.2, height * 0.8);
    triangle.lineTo(width * 0.8, height * 0.8);
    triangle.lineTo(width * 0.35, height * 0.2);
    triangle.closeSubpath();
    p.setPen(QPen(kAccent, 3));
    p.setBrush(QColor(45, 140, 220, 40));
    p.drawPath(triangle);
    p.setPen(kInk);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(qMax(12, width / 18));
    p.setFont(font);
    p.drawText(QPointF(width * 0.2 - 18, height * 0.8 + 20), QStringLiteral("A"));
    p.drawText(QPointF(width * 0.8 + 6, height * 0.8 + 20), QStringLiteral("B"));
    p.drawText(QPointF(width * 0.35 - 6, height * 0.2 - 8), QStringLiteral("C"));
    p.end();
    return image.save(path, "PNG");
}

QString LessonDemoContent::text()
{
    return QStringLiteral(
        "第一章 有理数 课后练习\n\n"
        "1. 写出三个负整数和三个正分数。\n"
        "2. 在数轴上表示下列各数：−3，+1.5，0，−½。\n"
        "3. 求下列各数的相反数和绝对值：−7，+2.5，0。\n"
        "4. 计算：(−8) + (+5)；(−3) + (−9)；(+6) + (−6)。\n\n"
        "提示：先确定和的符号，再计算绝对值。");
}

// The numbered answers belong to the exercises in text(), such as (−8) + (+5) giving −3 in the
// fourth, so a change to one needs a matching change to the other.
QString LessonDemoContent::html()
{
    return QStringLiteral(
        "<h3 style='color:#2d8cdc'>答案与解析</h3>"
        "<p><b>1.</b> 负整数：−1，−2，−3；正分数：½，¾，2.5。</p>"
        "<p><b>2.</b> 从左到右依次为 −3，−½，0，+1.5。</p>"
        "<p><b>3.</b> −7 的相反数是 7，绝对值是 7；+2.5 的相反数是 −2.5，绝对值是 2.5；0 的相反数和绝对值都是 0。</p>"
        "<p><b>4.</b> <span style='color:#d0453a'>−3</span>；<span style='color:#d0453a'>−12</span>；0。</p>");
}

int LessonDemoContent::fillList(PlayAnthologyWidget* panel)
{
    struct Lesson {
        const char* title;
        const char* seconds;
        int badge;  // 0 none, 1 trial, 2 member lock
    };
    // The times are strings of seconds, handed to the rows as they stand; one has a fraction and
    // one passes the hour (3725 is 1 h 2 min 5 s).
    const Lesson lessons[] = {
        {"第1讲 正数和负数", "754", 1},
        {"第2讲 有理数与数轴", "1325.6", 0},
        {"第3讲 相反数与绝对值——比较有理数大小的常用方法与典型例题精讲", "1508", 0},
        {"第4讲 有理数的加法", "1866", 2},
        {"第5讲 有理数的减法", "1730", 2},
        {"第6讲 有理数的乘法", "2011", 2},
        {"第7讲 有理数的除法", "1689", 2},
        {"第8讲 乘方与科学记数法", "3725", 2},
    };
    QListWidget* list = panel->listWidget();
    list->clear();
    panel->setListMode(true);
    panel->setWaiting(false);
    panel->setDocumentVisible(false);
    int position = 0;
    for (const Lesson& lesson : lessons) {
        auto* row = new PlayAnologyItemWidget(list);
        row->setIndex(position);
        row->setId(QString::number(9100 + position));
        const QString title = QString::fromUtf8(lesson.title);
        row->setTitle(title);
        row->setTime(QString::fromLatin1(lesson.seconds));
        row->setFullTitle(title);
        if (lesson.badge == 1)
            row->setTrialBadge(true);
        else if (lesson.badge == 2)
            row->setVipLock(true);
        auto* item = new QListWidgetItem(list);
        // Enabled but not selectable, so a click selects nothing in the list itself; the chosen
        // row is marked through setSelected below.
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 70));
        list->setItemWidget(item, row);
        if (position == 1) {
            row->setDocButtonsVisible(true);
            row->setSelected(true);
        }
        ++position;
    }
    return position;
}

void LessonDemoContent::fillTree(PlayAnthologyWidget* panel)
{
    QTreeWidget* tree = panel->treeWidget();
    tree->clear();
    panel->setListMode(false);
    panel->setWaiting(false);
    panel->setDocumentVisible(false);
    int lesson = -1;
    int position = 0;
    // Adds one chapter with its lessons. `lesson` numbers lessons only, while `position` also
    // counts a chapter that has a guidance id. With the calls below, the first chapter's lessons
    // get positions 0 to 2, the second chapter itself gets 3, and the third chapter's lessons get
    // 4 and 5, though their lesson numbers are 3 and 4.
    auto chapter = [&](int c, const QString& title, const QString& guidanceId, const QStringList& lessons, bool open) {
        auto* item = new QTreeWidgetItem(tree);
        item->setSizeHint(0, QSize(0, 62));
        auto* row = new PlayTutorTitleWidget(c, tree);
        row->setTitle(title);
        if (!guidanceId.isEmpty()) {
            row->setGuidanceId(guidanceId);
            row->setIndex(position++);
            row->toggleExpand(false);
            row->setDocButtonsVisible(true);
        }
        tree->setItemWidget(item, 0, row);
        for (const QString& name : lessons) {
            auto* child = new QTreeWidgetItem(item);
            child->setSizeHint(0, QSize(0, 90));
            auto* lessonRow = new PlayTutorItemWidget(++lesson, tree);
            lessonRow->setId(QString::number(9200 + lesson));
            lessonRow->setIndex(position++);
            lessonRow->setTitle(name);
            lessonRow->setDuration(QString::number(900 + 137 * lesson));
            lessonRow->setFullTitle(name);
            if (lesson == 0)
                lessonRow->setTrialBadge(true);
            if (lesson == 2)
                lessonRow->setVipLock(true);
            if (lesson == 1) {
                lessonRow->setPlaying(true);
                lessonRow->setDocButtonsVisible(true);
            }
            tree->setItemWidget(child, 0, lessonRow);
        }
        if (open) {
            item->setExpanded(true);
            row->toggleExpand(true);
        }
    };
    chapter(0, QStringLiteral("第一章 有理数"), QString(),
            {QStringLiteral("1.1 正数和负数"), QStringLiteral("1.2 有理数"), QStringLiteral("1.3 有理数的加减法")}, true);
    chapter(1, QStringLiteral("第二章 整式的加减（导学）"), QStringLiteral("9300"), {}, false);
    chapter(2, QStringLiteral("第三章 一元一次方程"), QString(),
            {QStringLiteral("3.1 从算式到方程"), QStringLiteral("3.2 解一元一次方程")}, false);
}
