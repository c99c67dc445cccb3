/*
 * Covers its parent with a grey surface that counts down a rest and offers a button to end it.
 * startCountDown sets the count and starts a one-second timer, and slotOneSecondOver moves the
 * count and the clock text until zero, when the button changes its look. The button hides the
 * overlay, resets the clock and emits sigEyeCareCDOver; running out of time emits nothing. The
 * timer, m_secondsLeft and the label text are separate pieces of state, so a change to one has to
 * keep the others in step.
 */
#include "shell/eyecarecdwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// While the count runs the button has the grey of the surface, so just its blue caption stands
// out. The selector needs the object name pushButton that buildForm sets.
const QString kRunningStyle = QStringLiteral(
    "QPushButton#pushButton{border-radius:9px;color: rgb(45, 183, 255);background-color: rgb(115, 116, 117);}"
    "QPushButton#pushButton:hover{border-radius:9px;color: rgb(45, 160, 255);background-color: rgb(115, 116, 117);}");
const QString kFinishedStyle = QStringLiteral(
    "QPushButton#pushButton{border-radius:9px;color: rgb(45, 183, 255);background-color: rgb(255, 255, 255);}"
    "QPushButton#pushButton:hover{border-radius:9px;color: rgb(45, 160, 255);background-color: rgb(255, 255, 255);}");
// Has to match clockText(kRestSeconds): 600 seconds are 10:00.
const QString kFullTime = QStringLiteral("10:00");

QFont yaHei(int pointSize, bool bold = false)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// MM:SS with two digits each.
QString clockText(int seconds)
{
    // The arguments are width 2, base 10 and a zero as filler, so 65 seconds give 01:05.
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

EyeCareCDWidget::EyeCareCDWidget(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // The flag carries no window type, so with a parent this remains a child widget.
    setWindowFlags(Qt::FramelessWindowHint);
    // The widget itself stays see-through; the grey comes from m_widget, which fills it without
    // margins.
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    m_countdownTimer.setInterval(1000);
    m_countdownTimer.setSingleShot(false);
    connect(&m_countdownTimer, &QTimer::timeout, this, &EyeCareCDWidget::slotOneSecondOver);
    connect(m_pushButton, &QPushButton::clicked, this, &EyeCareCDWidget::on_pushButton_clicked);
    // The casts give the list a single element type. These widgets also have mouse tracking on, so
    // moves arrive without a pressed button.
    for (QObject* watched : {static_cast<QObject*>(this), static_cast<QObject*>(m_label),
                             static_cast<QObject*>(m_widget), static_cast<QObject*>(m_widget2)})
        watched->installEventFilter(this);
}

void EyeCareCDWidget::buildForm()
{
    setObjectName(QStringLiteral("EyeCareCDWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1014, 649);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    m_widget->setMouseTracking(true);
    m_widget->setAttribute(Qt::WA_StyledBackground);
    // A style without a selector also applies to child widgets, which is why the clock box, the
    // label and the button below set their own colours.
    m_widget->setStyleSheet(QStringLiteral("background-color: rgb(115, 116, 117);"));
    outer->addWidget(m_widget);

    auto* column = new QVBoxLayout(m_widget);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 200, 0, 0);
    auto* clockRow = new QHBoxLayout;
    clockRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    clockRow->setSpacing(0);
    auto* clockBox = new QWidget(m_widget);
    clockBox->setObjectName(QStringLiteral("widget_3"));
    // The margins of 8 leave the label 264 by 114, so the white of the box shows as a frame around
    // the grey clock face.
    clockBox->setFixedSize(280, 130);
    clockBox->setStyleSheet(QStringLiteral("border-radius:16px;background-color: rgb(255, 255, 255);"));
    auto* clockLayout = new QHBoxLayout(clockBox);
    clockLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    clockLayout->setSpacing(0);
    clockLayout->setContentsMargins(8, 8, 8, 8);
    m_label = new QLabel(kFullTime, clockBox);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFont(yaHei(48, true));
    m_label->setMouseTracking(true);
    m_label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);background-color: rgb(115, 116, 117);border-radius:9px;"));
    m_label->setAlignment(Qt::AlignCenter);
    clockLayout->addWidget(m_label);
    clockRow->addWidget(clockBox);
    column->addLayout(clockRow);
    // Takes up spare height, which keeps the clock 200 below the top and the button 80 above the
    // bottom. At the initial height of 649 the parts want 200 + 130 + 184 + 130 = 644, so 5 pixels
    // go here.
    column->addSpacerItem(new QSpacerItem(20, 184, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_widget2 = new QWidget(m_widget);
    m_widget2->setObjectName(QStringLiteral("widget_2"));
    m_widget2->setMouseTracking(true);
    m_widget2->setStyleSheet(QStringLiteral("background-color: rgb(115, 116, 117);"));
    auto* buttonRow = new QHBoxLayout(m_widget2);
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonRow->setSpacing(0);
    buttonRow->setContentsMargins(0, 0, 0, 80);
    m_pushButton = new QPushButton(QStringLiteral("继续学习  →"), m_widget2);
    m_pushButton->setObjectName(QStringLiteral("pushButton"));
    m_pushButton->setFixedSize(304, 50);
    m_pushButton->setFont(yaHei(11));
    m_pushButton->setCursor(Qt::PointingHandCursor);
    m_pushButton->setStyleSheet(QStringLiteral(
        "QPushButton#pushButton{border-radius:9px;color: rgb(45, 183, 255);background-color: rgb(255, 255, 255);}"));
    buttonRow->addWidget(m_pushButton);
    column->addWidget(m_widget2);
}

// Starting a running timer restarts it, so a second call begins a full rest again. The label is
// not touched: it holds the full time from construction or from the last button press, and changes
// with the first tick.
void EyeCareCDWidget::startCountDown()
{
    m_secondsLeft = kRestSeconds;
    m_pushButton->setStyleSheet(kRunningStyle);
    m_countdownTimer.start();
}

void EyeCareCDWidget::slotOneSecondOver()
{
    // The tick that brings the count to 0 shows 00:00; the following one finds 0, stops the timer
    // and restyles the button. The check also keeps the count from going negative.
    if (m_secondsLeft != 0) {
        --m_secondsLeft;
        m_label->setText(clockText(m_secondsLeft));
        return;
    }
    m_countdownTimer.stop();
    m_pushButton->setStyleSheet(kFinishedStyle);
}

// Works the same during the countdown and after it. m_secondsLeft keeps its value until the next
// start sets it.
void EyeCareCDWidget::on_pushButton_clicked()
{
    hide();
    m_countdownTimer.stop();
    m_label->setText(kFullTime);
    emit sigEyeCareCDOver();
}

bool EyeCareCDWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove
        && (watched == this || watched == m_label || watched == m_widget || watched == m_widget2)) {
        // Handed on unconsumed, so that the main window's edge handling sees them too.
        mouseMoveEvent(static_cast<QMouseEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}
