/*
 * Lets the user pick a length of use in minutes and reports a confirmed change in milliseconds.
 * Two values carry the state: m_selectedMinutes follows the highlighted button, m_savedMinutes the
 * confirmed or loaded choice. buttonTimeSelect does the highlighting for clicks, for a loaded
 * value and for each opening through slotEyeCareShow. OK compares the two values and emits the
 * signal if they differ, while closing leaves the saved one alone, so the next opening shows it
 * again.
 */
#include "shell/eyecaresetupwidget.h"

#include "shell/dialogtitlebar.h"
#include "shell/framekit/mytitlebar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kUnselectedStyle = QStringLiteral(
    "QPushButton{color:white;background-color:#464B50;border-radius:1px;}"
    "QPushButton:hover{color:#2db7ff;background-color:#464B50;border-radius:1px;}");
const QString kSelectedStyle = QStringLiteral(
    "QPushButton{color:white;background-color:#2db7ff;border-radius:1px;}"
    "QPushButton:hover{color:white;background-color:#2db7ff;border-radius:1px;}");
constexpr int kDefaultMinutes = 20;

QFont yaHei(int pointSize, bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace

EyeCareSetUpWidget::EyeCareSetUpWidget(QWidget* parent)
    : BaseWindow(parent)
{
    // Has to run first: it creates the button group and the OK button used below and fixes the
    // width of 468, from which the title bar gets 446.
    buildForm();
    makeModalPopup();
    placeDialogTitleBar(titleBar, width(), 11, QColor(255, 255, 255, 0), MyTitleBar::TitleCloseOnly);
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &EyeCareSetUpWidget::slotPushButtonCloseClicked);
    for (QAbstractButton* button : m_timeGroup->buttons())
        button->setStyleSheet(kUnselectedStyle);
    connect(m_timeGroup, &QButtonGroup::idClicked, this, &EyeCareSetUpWidget::buttonTimeSelect);
    connect(m_pushButtonOk, &QPushButton::clicked, this, &EyeCareSetUpWidget::on_pushButton_ok_clicked);
    centerOnScreen();
    setResizable(false);
}

void EyeCareSetUpWidget::buildForm()
{
    setObjectName(QStringLiteral("EyeCareSetUpWidget"));
    setFixedSize(468, 410);
    setWindowTitle(QStringLiteral("Form"));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 10, 0, 0);
    auto* titleColumn = new QVBoxLayout;
    titleColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    titleColumn->setSpacing(0);
    // Below the dialog's title bar.
    titleColumn->setContentsMargins(0, 40, 0, 0);
    auto* title = new QLabel(QStringLiteral("单次使用时长设置"), this);
    title->setObjectName(QStringLiteral("label_2"));
    title->setFont(yaHei(18, true));
    title->setStyleSheet(QStringLiteral("color: rgb(208, 208, 208);"));
    title->setAlignment(Qt::AlignCenter);
    titleColumn->addWidget(title);
    outer->addLayout(titleColumn);

    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(19);
    column->setContentsMargins(41, 19, 41, 10);
    m_timeGroup = new QButtonGroup(this);
    // The minutes double as the button's id in the group, so a click delivers them directly and a
    // lookup by minutes needs no table. A new length is added here, and its button is then
    // accepted by buttonTimeSelect.
    for (int minutes : {20, 30, 40}) {
        auto* button = new QPushButton(QStringLiteral("%1分钟").arg(minutes), this);
        button->setObjectName(QStringLiteral("pushButton_%1").arg(minutes));
        button->setFixedHeight(47);
        button->setFont(yaHei(12));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        m_timeGroup->addButton(button, minutes);
        column->addWidget(button);
    }
    auto* okRow = new QHBoxLayout;
    okRow->setObjectName(QStringLiteral("horizontalLayout"));
    okRow->setSpacing(0);
    okRow->setContentsMargins(0, 0, 0, 0);
    m_pushButtonOk = new QPushButton(QStringLiteral("确定"), this);
    m_pushButtonOk->setObjectName(QStringLiteral("pushButton_ok"));
    m_pushButtonOk->setFixedSize(172, 47);
    m_pushButtonOk->setFont(yaHei(12));
    m_pushButtonOk->setCursor(Qt::PointingHandCursor);
    m_pushButtonOk->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:20px;}"
        "QPushButton:hover{background-color:rgb(47, 172, 237);}"
        "QPushButton:pressed{background-color:rgb(14, 135, 228);}"));
    okRow->addWidget(m_pushButtonOk);
    column->addLayout(okRow);
    outer->addLayout(column);
    outer->addStretch();
}

QPushButton* EyeCareSetUpWidget::timeButton(int minutes) const
{
    // Gives null for a length that has no button, such as 25.
    return qobject_cast<QPushButton*>(m_timeGroup->button(minutes));
}

void EyeCareSetUpWidget::slotPushButtonCloseClicked()
{
    hide();
}

void EyeCareSetUpWidget::on_pushButton_ok_clicked()
{
    // With 20 saved and 40 highlighted, 40 becomes the saved value and 2400000 is emitted. If both
    // are equal the dialog just hides and nobody is notified.
    if (m_selectedMinutes != m_savedMinutes) {
        // Stored before the signal, so a slot that reads savedMinutes() already gets the new
        // value.
        m_savedMinutes = m_selectedMinutes;
        m_selectedMinutes = 0;
        emit sigEyeCareTimeChanged(m_savedMinutes * 60000);
    }
    hide();
}

void EyeCareSetUpWidget::buttonTimeSelect(int buttonTimeId)
{
    // The button is highlighted already. Callers that need it restyled in any case set
    // m_selectedMinutes to 0 first.
    if (buttonTimeId == m_selectedMinutes)
        return;
    QAbstractButton* chosen = m_timeGroup->button(buttonTimeId);
    if (!chosen) {
        // A stored interval the dialog does not offer: 20 minutes are shown as chosen.
        m_savedMinutes = kDefaultMinutes;
        // Calls itself once at most, because a button for 20 exists. A loaded 25 thus ends with 20
        // both saved and highlighted, and OK then reports no change.
        buttonTimeSelect(kDefaultMinutes);
        return;
    }
    m_selectedMinutes = buttonTimeId;
    // The group's buttons do not hold a checked state, so the highlight is purely a style: all are
    // reset before the chosen one is coloured.
    for (QAbstractButton* button : m_timeGroup->buttons())
        button->setStyleSheet(kUnselectedStyle);
    chosen->setStyleSheet(kSelectedStyle);
}

void EyeCareSetUpWidget::slotEyeCareShow()
{
    // Drops a click that was not confirmed before the dialog was closed. Setting 0 also gets past
    // the early return, so the saved length is highlighted anew.
    m_selectedMinutes = 0;
    buttonTimeSelect(m_savedMinutes);
    show();
}

void EyeCareSetUpWidget::slotLoadUserEyeCareTime(int userTime)
{
    // The division drops the rest: 1800000 gives 30, but 1790000 gives 29, which has no button and
    // falls back to 20. Loading does not emit sigEyeCareTimeChanged, so a stored value is not
    // reported back as a new choice.
    m_savedMinutes = userTime / 60000;
    buttonTimeSelect(m_savedMinutes);
}

void EyeCareSetUpWidget::paintEvent(QPaintEvent* event)
{
    BaseWindow::paintEvent(event);
    // Drawn after the base class has painted, so the outline lies on top.
    paintBodyOutline();
}

void EyeCareSetUpWidget::showEvent(QShowEvent* event)
{
    // Done here and not in slotEyeCareShow, so that the position is renewed whichever way the
    // dialog is shown.
    centerOnParent();
    BaseWindow::showEvent(event);
}

void EyeCareSetUpWidget::hideEvent(QHideEvent* event)
{
    // OK and the close button both just hide the dialog, so this one place reports the end of
    // either.
    emit sigHide();
    BaseWindow::hideEvent(event);
}
