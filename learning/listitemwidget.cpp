/*
 * Builds one lesson row and keeps it in step with what its owner sets. The constructor lays out
 * the form, puts the row into NotStarted and wires both buttons to their slots; after that the
 * setters push texts, state and share into the child widgets. The stored state does double duty:
 * setState derives the button's look and the choice between ring and badge from it, and
 * slotPushButtonClicked later picks the signal by it. Clicks leave the row as signals carrying the
 * stored index or course id, and the delete button follows the enter and leave events.
 */
#include "learning/listitemwidget.h"

#include "learning/learningresources.h"
#include "learning/ringsprogressbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kLabelStyle = QStringLiteral("QLabel{\ncolor:white;background-color:transparent;\n}\n");

// The state button's look: background and text colours normally, under the pointer and pressed.
struct ButtonLook
{
    // UTF-8 caption, decoded in setState; the colours that follow are plain ASCII and go into the
    // style sheet through styleOf.
    const char* text;
    const char* normal;
    const char* normalText;
    const char* hover;
    const char* hoverText;
    const char* pressed;
    const char* pressedText;
};

const ButtonLook kGoLearn { "去学习", "rgb(251, 127, 45)", "white", "rgb(251, 105, 9)", "white", "rgb(219, 90, 4)", "white" };
const ButtonLook kContinue { "继续学习", "rgb(61, 189, 255)", "white", "rgb(44, 137, 255)", "white", "rgb(14, 135, 228)",
                             "white" };
const ButtonLook kLearned { "已学完",          "rgb(239, 239, 239)", "rgb(61, 189, 255)", "rgb(213, 213, 213)",
                            "rgb(44, 137, 255)", "rgb(190, 190, 190)", "rgb(14, 135, 228)" };
const ButtonLook kMember { "开通会员", "rgb(251, 127, 45)", "white", "rgb(251, 105, 9)", "white", "rgb(219, 90, 4)", "white" };

// Fills %1 to %6 in one multi-argument arg call, so the arguments must keep the order of the
// placeholders: normal, hover, pressed, each as background then text. The padding in the pressed
// rule nudges the caption, so the button seems to sink.
QString styleOf(const ButtonLook& look)
{
    return QStringLiteral("QPushButton{background-color:%1;color:%2;border-radius:20px;}"
                          "QPushButton:hover{background-color:%3;color:%4;}"
                          "QPushButton:pressed{background-color:%5;color:%6;padding-left:3px;padding-top:3px;}")
        .arg(QLatin1String(look.normal), QLatin1String(look.normalText), QLatin1String(look.hover),
             QLatin1String(look.hoverText), QLatin1String(look.pressed), QLatin1String(look.pressedText));
}

// A negative weight or a size below 1 leaves the font's own default. Weight 75 is bold on the
// scale used here.
QFont formFont(int pointSize = -1, int weight = -1)
{
    QFont font(QStringLiteral("微软雅黑"));
    if (pointSize > 0)
        font.setPointSize(pointSize);
    if (weight >= 0)
        font.setWeight(weight);
    return font;
}

} // namespace

ListItemWidget::ListItemWidget(QWidget* parent)
    : QWidget(parent)
{
    LearningResources::ensureLoaded();
    // Must come before the lines below, which use the widgets it creates; setState alone needs the
    // button, the ring and the badge.
    buildForm();
    m_pushButtonDelete->hide();
    m_pushButtonDelete->setToolTip(QStringLiteral("删除课程"));
    m_progressTimer = new QTimer(this);
    connect(m_progressTimer, &QTimer::timeout, this, &ListItemWidget::slotUpdateProgressbar);
    setState(NotStarted);
    connect(m_pushButton, &QPushButton::clicked, this, &ListItemWidget::slotPushButtonClicked);
    connect(m_pushButtonDelete, &QPushButton::clicked, this, &ListItemWidget::slotDeletePushButtonClicked);
}

void ListItemWidget::buildForm()
{
    setObjectName(QStringLiteral("Form"));
    setWindowTitle(QStringLiteral("Form"));
    resize(934, 117);

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setFrameShadow(QFrame::Plain);
    outer->addWidget(m_frame);

    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout"));
    frameLayout->setContentsMargins(10, 10, 10, 10);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setSpacing(30);
    row->setContentsMargins(0, 0, 10, 0);
    frameLayout->addLayout(row);

    m_widgetProgressBar = new RingsProgressbar(m_frame);
    m_widgetProgressBar->setObjectName(QStringLiteral("widget_ProgressBar"));
    m_widgetProgressBar->setFixedSize(50, 50);
    row->addWidget(m_widgetProgressBar);

    // Has the same fixed size as the ring. setState shows one and hides the other, so the text
    // lines beside them do not move when they swap.
    m_labelVip = new QLabel(m_frame);
    m_labelVip->setObjectName(QStringLiteral("label_vip"));
    m_labelVip->setFixedSize(50, 50);
    m_labelVip->setStyleSheet(QStringLiteral("image: url(:/image/work_vip.png);"));
    row->addWidget(m_labelVip);

    auto* lines = new QVBoxLayout;
    lines->setObjectName(QStringLiteral("verticalLayout_3"));
    lines->setSpacing(0);
    m_labelContent = new QLabel(m_frame);
    m_labelContent->setObjectName(QStringLiteral("label_content"));
    m_labelContent->setMinimumSize(60, 40);
    m_labelContent->setFont(formFont());
    lines->addWidget(m_labelContent);
    auto* lower = new QHBoxLayout;
    lower->setObjectName(QStringLiteral("horizontalLayout"));
    lower->setSpacing(30);
    lower->setContentsMargins(0, 0, 0, 0);
    m_labelTitle = new QLabel(m_frame);
    m_labelTitle->setObjectName(QStringLiteral("label_title"));
    m_labelTitle->setMinimumSize(60, 40);
    m_labelTitle->setFont(formFont(10, 75));
    m_labelTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lower->addWidget(m_labelTitle);
    m_labeTime = new QLabel(m_frame);
    m_labeTime->setObjectName(QStringLiteral("labe_time"));
    m_labeTime->setMinimumSize(60, 30);
    m_labeTime->setFont(formFont());
    m_labeTime->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lower->addWidget(m_labeTime);
    lines->addLayout(lower);
    row->addLayout(lines);

    // Takes up the spare width, which keeps the buttons at the right edge however short the texts
    // are.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(20);
    m_pushButton = new QPushButton(m_frame);
    m_pushButton->setObjectName(QStringLiteral("pushButton"));
    m_pushButton->setFixedSize(120, 45);
    m_pushButton->setFont(formFont(10, 75));
    m_pushButton->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_pushButton);
    // A holder of fixed size for the delete button. The layout manages the holder, not the button,
    // so hiding and showing the button on hover does not shift the rest of the row.
    m_widget = new QWidget(m_frame);
    m_widget->setObjectName(QStringLiteral("widget"));
    m_widget->setFixedSize(15, 20);
    m_pushButtonDelete = new QPushButton(m_widget);
    m_pushButtonDelete->setObjectName(QStringLiteral("pushButton_delete"));
    m_pushButtonDelete->setFixedSize(15, 20);
    m_pushButtonDelete->setCursor(Qt::PointingHandCursor);
    // One picture serves three looks. The right and left cuts add up to 36 in each rule, so the
    // part between them keeps its width and moves by 18 pixels from one look to the next.
    m_pushButtonDelete->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/new/image/delete.png) 0 36 0 0;}"
                       "QPushButton:hover{border-image:url(:/new/image/delete.png) 0 18 0 18;}"
                       "QPushButton:pressed{border-image:url(:/new/image/delete.png) 0 0 0 36;}"));
    buttons->addWidget(m_widget);
    row->addLayout(buttons);

    for (QLabel* label : { m_labelContent, m_labelTitle, m_labeTime })
        label->setStyleSheet(kLabelStyle);
}

// Fills the lower line, next to the time; setContent fills the line above it.
void ListItemWidget::setTitle(const QString& title)
{
    m_labelTitle->setText(title);
}

void ListItemWidget::setContent(const QString& content)
{
    m_labelContent->setText(content);
}

// Parses as double so that a fraction is accepted and cut off: "3725.9" becomes 3725, which gives
// 1 hour, 62 % 60 = 2 minutes and 3725 - 60 * 62 = 5 seconds, shown as "01:02:05". Empty or
// non-numeric text gives "00:00:00".
QString ListItemWidget::timeText(const QString& seconds)
{
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    // Infinity, NaN and values beyond the qint64 range must not reach the cast, whose result would
    // be undefined; the bound 9.0e18 lies just under the largest qint64. They count as 0.
    const qint64 s = ok && std::isfinite(value) && std::fabs(value) < 9.0e18 ? qint64(value) : 0;
    const auto part = [](qint64 n) { return QStringLiteral("00%1").arg(n).right(2); };
    return QStringLiteral("%1:%2:%3").arg(part(s / 3600), part((s / 60) % 60), part(s - 60 * (s / 60)));
}

void ListItemWidget::setTime(const QString& seconds)
{
    m_labeTime->setText(timeText(seconds));
}

void ListItemWidget::setCourseId(const QString& id)
{
    m_courseId = id;
}

// The number sigItemClicked reports. It stays 0 until set, so the owner has to number its rows to
// tell them apart.
void ListItemWidget::setIndex(int index)
{
    m_index = index;
}

// Stores the state even when it is unknown, because slotPushButtonClicked reads it later.
void ListItemWidget::setState(int state)
{
    m_state = state;
    const ButtonLook* look = nullptr;
    switch (state) {
    case NotStarted:
        look = &kGoLearn;
        break;
    case InProgress:
        look = &kContinue;
        break;
    case Learned:
        look = &kLearned;
        break;
    case MembershipNeeded:
        look = &kMember;
        break;
    // An unknown state only strips the button's style; caption, ring and badge stay as the
    // previous state left them, and a click is reported as an ordinary item click.
    default:
        m_pushButton->setStyleSheet(QString());
        return;
    }
    m_pushButton->setText(QString::fromUtf8(look->text));
    m_pushButton->setStyleSheet(styleOf(*look));
    // A row that needs membership shows the badge in place of the ring.
    m_widgetProgressBar->setVisible(state != MembershipNeeded);
    m_labelVip->setVisible(state == MembershipNeeded);
    m_pushButton->update();
}

// Only the upper end is limited: 130 is stored as 100, while a negative share passes through to
// the ring.
void ListItemWidget::setProgress(int percent)
{
    m_progress = qMin(percent, 100);
    m_widgetProgressBar->setValue(m_progress);
}

// Only stores the flag, which enterEvent and leaveEvent consult when the pointer next crosses the
// row's edge.
void ListItemWidget::setDeleteDisabled(bool disabled)
{
    m_deleteDisabled = disabled;
}

void ListItemWidget::slotUpdateProgressbar()
{
    m_progress = m_progress <= 100 ? m_progress + 5 : 0;
    m_widgetProgressBar->setValue(m_progress);
}

// The membership signal carries no index, since it concerns the pupil's account and not this
// lesson; the other states report the row.
void ListItemWidget::slotPushButtonClicked()
{
    if (m_state == MembershipNeeded)
        emit sigOpenMemberClick();
    else
        emit sigItemClicked(m_index);
}

// Reports the course id and not the index, so the receiver does not depend on the row's position
// in the list.
void ListItemWidget::slotDeletePushButtonClicked()
{
    emit sigDeletePushButtonClicked(m_courseId);
}

void ListItemWidget::enterEvent(QEvent* event)
{
    if (!m_deleteDisabled)
        m_pushButtonDelete->show();
    QWidget::enterEvent(event);
}

void ListItemWidget::leaveEvent(QEvent* event)
{
    if (!m_deleteDisabled)
        m_pushButtonDelete->hide();
    QWidget::leaveEvent(event);
}

// Draws a grey separator along the row's last pixel line, which is height() - 1 because
// coordinates start at 0.
void ListItemWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(QColor(120, 120, 120));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    QWidget::paintEvent(event);
}
