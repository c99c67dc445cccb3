/*
 * Paints a week of learning time as a filled curve and places two labels per day around it. The
 * setters only change the stored records; paintEvent does the rest, turning them into seconds,
 * finding the scale, deriving column step and plot height from the current size, then drawing the
 * area and moving the labels. Since the setters do not repaint, a caller has to ask for an update
 * after changing data. Seven records are needed for a picture; with fewer, painting stops early
 * and the labels stay where they were.
 */
#include "learning/mycountchart.h"

#include "learning/learningresources.h"

#include <QDate>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kLearnDate = QStringLiteral("learnDate");
const QString kTimeLength = QStringLiteral("timeLength");

// The day under a column: a date the service sends as "yyyy-MM-dd" in the chart's own "MM.dd"
// (the 40-pixel label holds no more); any other text as it is.
QString dayText(const QString& learnDate)
{
    const QDate date = QDate::fromString(learnDate, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date.toString(QStringLiteral("MM.dd")) : learnDate;
}

// Sets the colour for all three palette groups so that the text looks the same when the window is
// inactive or disabled.
QLabel* chartLabel(QWidget* parent, const QColor& color, const QFont& font, const QSize& size, const QString& text)
{
    auto* label = new QLabel(parent);
    QPalette palette = label->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::WindowText, color);
    label->setPalette(palette);
    label->setFont(font);
    label->resize(size);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

MyCountChart::MyCountChart(QWidget* parent)
    : QWidget(parent)
{
    LearningResources::ensureLoaded();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // This also keeps the geometry in paintEvent positive: at 310 by 120 the column step is (309 -
    // 79) / 6 = 38 and the plot height 119 - 79 = 40.
    setMinimumSize(310, 120);

    QFont dateFont(QStringLiteral("Microsoft YaHei"), 7);
    dateFont.setWeight(75);
    QFont valueFont(QStringLiteral("Microsoft YaHei"), 7);
    valueFont.setWeight(25);
    for (int i = 0; i < kDays; ++i) {
        m_dateLabels << chartLabel(this, QColor(209, 209, 209), dateFont, QSize(40, 15), QStringLiteral("00.00"));
        m_valueLabels << chartLabel(this, QColor(45, 183, 255), valueFont, QSize(46, 15), QStringLiteral("0分"));
    }
    resetData();
}

void MyCountChart::setData(const Records& records)
{
    m_records = records;
}

// Leaves no records, so the next paint draws no curve; resetData instead fills in seven zero days,
// which draw as a flat line.
void MyCountChart::clearData()
{
    m_records.clear();
}

// An index outside the stored records is ignored.
void MyCountChart::setTimeLength(int index, const QString& seconds)
{
    if (index >= 0 && index < m_records.size())
        m_records[index][kTimeLength] = seconds;
}

void MyCountChart::resetData()
{
    m_maxScale = 0;
    m_records.clear();
    for (int i = 0; i < kDays; ++i)
        m_records.append({ { kLearnDate, QStringLiteral("00.00") }, { kTimeLength, QStringLiteral("0") } });
}

// Text that is missing or not a whole number, such as "12.5", gives 0; "90000" is cut to 86400 and
// "-5" raised to 0.
int MyCountChart::daySeconds(const QMap<QString, QString>& record)
{
    bool ok = false;
    const qlonglong value = record.value(kTimeLength).toLongLong(&ok);
    if (!ok)
        return 0;
    return int(qBound<qlonglong>(0, value, kDaySeconds));
}

// 29 gives 1, 89 gives 1, 90 gives 2, and 0 stays 0, so a short visit is never shown as none.
QString MyCountChart::minuteText(int seconds)
{
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    int shown = minutes;
    if (rest >= 30)
        shown = minutes + 1;
    else if (minutes == 0 && rest > 0)
        shown = 1;
    return QStringLiteral("%1分").arg(shown);
}

void MyCountChart::paintEvent(QPaintEvent* event)
{
    m_maxScale = 0;
    if (m_records.size() < kDays)
        return;

    int t[kDays];
    for (int i = 0; i < kDays; ++i) {
        t[i] = daySeconds(m_records.at(i));
        // The largest day reaches about 90 % of the plot height.
        if (m_maxScale < t[i])
            m_maxScale = int(t[i] / 0.9);
        // Without this a week of zeros would leave the scale at 0, and y below would divide by it.
        if (m_maxScale == 0)
            m_maxScale = 1;
    }

    const int w = width();
    const int h = height();
    m_step = ((w - 1) - 79) / 6;
    m_plotHeight = (h - 1) - 79;
    const int base = h - 40;
    const auto x = [this](int i) { return 40 + i * m_step; };
    // With h = 120, 5400 seconds and a scale of 6000, the point rises 5400 * 40 / 6000 = 36 above
    // the base line, so y = 120 - 76 = 44. The product is taken in 64 bits to rule out overflow.
    const auto y = [&](int i) { return h - (int(qint64(t[i]) * m_plotHeight / m_maxScale) + 40); };

    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, h));
    gradient.setColorAt(0.0, QColor(45, 183, 255));
    gradient.setColorAt(0.4, QColor(45, 183, 255));
    gradient.setColorAt(1.0, Qt::white);
    painter.setBrush(gradient);

    QPainterPath path;
    path.moveTo(x(6), base);
    path.lineTo(x(0), base);
    path.lineTo(x(0), y(0));
    for (int i = 1; i < kDays; ++i) {
        // Both control points sit midway between two days, each at the height of its nearer day.
        // The curve is therefore level at every day and does not overshoot between them.
        const int middle = (x(i - 1) + x(i)) / 2;
        path.cubicTo(QPointF(middle, y(i - 1)), QPointF(middle, y(i)), QPointF(x(i), y(i)));
    }
    path.lineTo(x(6), base);
    painter.drawPath(path);

    for (int i = 0; i < kDays; ++i) {
        QLabel* date = m_dateLabels.at(i);
        // The last column is titled as today whatever its learnDate holds, so the record at index
        // 6 must be the current day's.
        date->setText(i == kDays - 1 ? QStringLiteral("今天") : dayText(m_records.at(i).value(kLearnDate)));
        date->move(i * m_step + 20, h - 30);
        QLabel* value = m_valueLabels.at(i);
        value->setText(minuteText(t[i]));
        // The offsets centre both labels on x(i) = 40 + i * m_step: 20 + 40 / 2 for the date, 17 +
        // 46 / 2 for the value.
        value->move(i * m_step + 17, y(i) - 18);
    }
    QWidget::paintEvent(event);
}
