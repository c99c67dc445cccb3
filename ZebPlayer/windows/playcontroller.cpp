/*
 * Turns player updates into what the bar shows and user actions into signals for the owner.
 * slotPlayCurrentTime(), resetProgress() and moveProgressToEnd() block the slider's signals, so
 * that a position set by the program does not come back through sigVideoChange() as a request.
 * slotVideoAllTime() has to supply m_totalTime before slotPlayCache() and moveProgressToEnd() can
 * place anything on the slider. An event filter on the buttons shows one shared tip label.
 */
#include "ZebPlayer/windows/playcontroller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "ZebPlayer/windows/playercontrolstyle.h"
#include "ZebPlayer/windows/playerresources.h"
#include "ZebPlayer/windows/playerslider.h"
#include "ZebPlayer/windows/playertimetext.h"
#include "ZebPlayer/windows/playstatusbar.h"

PlayController::PlayController(QWidget* parent)
    : QWidget(parent)
{
    // Comes before buildForm(), whose buttons get style sheets that name pictures under
    // :/source/image/.
    PlayerResources::ensureLoaded();
    setWindowOpacity(1);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    buildForm();

    // Belongs to no layout, as eventFilter() places it by hand. Being created after the form, it
    // stacks above m_widget, over which it appears.
    m_tipLabel = new QLabel(this);
    makeTipLabel(m_tipLabel);

    // Without tracking, Qt delivers moves only while a mouse button is held, and mouseMoveEvent()
    // would miss plain hovering.
    setMouseTracking(true);
    m_widgetBottom->setMouseTracking(true);
    installEventFilter(this);
    m_widgetBottom->installEventFilter(this);
    for (QPushButton* button : {m_pushButtonPlay, m_pushButtonPause, m_pushButtonStop, m_pushButtonNext,
                                m_pushButtonDown, m_pushButtonVolume, m_pushButtonExitFull})
        button->installEventFilter(this);

    connect(m_horizontalSliderVlc, &PlayerSlider::sigValueChanged, this, &PlayController::slotSliderChanged);
    connect(m_horizontalSliderVlc, &QSlider::sliderMoved, this, &PlayController::slotSliderMoved);
    for (QPushButton* button : {m_pushButtonStop, m_pushButtonPlay, m_pushButtonPause, m_pushButtonNext,
                                m_pushButtonChoose, m_pushButtonDown, m_pushButtonVolume, m_pushButtonExitFull})
        connect(button, &QPushButton::clicked, this, &PlayController::slotButtonClicked);

    m_pushButtonPause->hide();
    m_pushButtonExitFull->show();
}

// The fixed heights have to add up: 90 is 30 for the empty strip on top plus 60 for the controls,
// and those 60 are 10 for the slider plus 50 for the button row. Only the width can grow, and the
// stretch in the row takes up the extra space.
void PlayController::buildForm()
{
    setObjectName(QStringLiteral("playcontroller"));
    resize(840, 90);
    setFixedHeight(90);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_widget = new PlayStatusBar(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    m_widget->setFixedHeight(30);
    m_widget->setBackgroundColor(0, 0, 0, 0);
    layout->addWidget(m_widget);

    m_widgetController = new PlayStatusBar(this);
    m_widgetController->setObjectName(QStringLiteral("widget_controller"));
    m_widgetController->setFixedHeight(60);
    m_widgetController->setMinimumWidth(120);
    m_widgetController->setBackgroundColor(0, 0, 0, 0);
    m_widgetController->setMouseTracking(true);
    layout->addWidget(m_widgetController);

    auto* controllerLayout = new QVBoxLayout(m_widgetController);
    controllerLayout->setContentsMargins(0, 0, 0, 0);
    controllerLayout->setSpacing(0);
    m_widgetSlider = new QWidget(m_widgetController);
    m_widgetSlider->setObjectName(QStringLiteral("widget_slider"));
    m_widgetSlider->setFixedHeight(10);
    m_widgetSlider->setStyleSheet(QStringLiteral("background:transparent;"));
    m_widgetSlider->setAttribute(Qt::WA_TranslucentBackground);
    m_widgetSlider->setMouseTracking(true);
    auto* sliderLayout = new QHBoxLayout(m_widgetSlider);
    sliderLayout->setContentsMargins(0, 0, 0, 0);
    sliderLayout->setSpacing(0);
    m_horizontalSliderVlc = new PlayerSlider(m_widgetSlider);
    m_horizontalSliderVlc->setObjectName(QStringLiteral("horizontalSlider_vlc"));
    m_horizontalSliderVlc->setFixedHeight(10);
    m_horizontalSliderVlc->setCursor(Qt::PointingHandCursor);
    m_horizontalSliderVlc->setCacheValue(0, true);
    sliderLayout->addWidget(m_horizontalSliderVlc);
    controllerLayout->addWidget(m_widgetSlider);

    m_widgetBottom = new QWidget(m_widgetController);
    m_widgetBottom->setObjectName(QStringLiteral("widget_bottom"));
    m_widgetBottom->setFixedHeight(50);
    m_widgetBottom->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the dark fill on this widget; a rule without one would also apply to
    // the buttons and labels inside.
    m_widgetBottom->setStyleSheet(QStringLiteral("#widget_bottom{background-color:rgba(0, 0, 0, 189);}"));
    controllerLayout->addWidget(m_widgetBottom);

    auto* row = new QHBoxLayout(m_widgetBottom);
    row->setContentsMargins(30, 0, 30, 0);
    row->setSpacing(20);
    auto* group = new QHBoxLayout;
    group->setSpacing(20);
    auto imageButton = [this](const char* name, StripRole role) {
        auto* button = new QPushButton(m_widgetBottom);
        button->setObjectName(QLatin1String(name));
        makeStripButton(button, role);
        return button;
    };
    m_pushButtonPlay = imageButton("pushButton_play", StripRole::Play);
    m_pushButtonPause = imageButton("pushButton_pause", StripRole::Pause);
    m_pushButtonStop = imageButton("pushButton_stop", StripRole::Stop);
    m_pushButtonNext = imageButton("pushButton_next", StripRole::Next);
    for (QPushButton* button : {m_pushButtonPlay, m_pushButtonPause, m_pushButtonStop, m_pushButtonNext})
        group->addWidget(button);
    auto* times = new QHBoxLayout;
    times->setSpacing(0);
    m_labelCurrentTime = new QLabel(m_widgetBottom);
    m_labelCurrentTime->setObjectName(QStringLiteral("label_currenttime"));
    makeTimeLabel(m_labelCurrentTime);
    m_label2 = new QLabel(m_widgetBottom);
    m_label2->setObjectName(QStringLiteral("label_2"));
    makeTimeSlash(m_label2);
    m_labelTotalTime = new QLabel(m_widgetBottom);
    m_labelTotalTime->setObjectName(QStringLiteral("label_totaltime"));
    makeTimeLabel(m_labelTotalTime);
    times->addWidget(m_labelCurrentTime);
    times->addWidget(m_label2);
    times->addWidget(m_labelTotalTime);
    group->addLayout(times);
    row->addLayout(group);
    row->addStretch(1);
    m_pushButtonChoose = new QPushButton(m_widgetBottom);
    m_pushButtonChoose->setObjectName(QStringLiteral("pushButton_choose"));
    makeChooseButton(m_pushButtonChoose);
    row->addWidget(m_pushButtonChoose);
    m_pushButtonDown = imageButton("pushButton_down", StripRole::Down);
    m_pushButtonVolume = imageButton("pushButton_volume", StripRole::Volume);
    m_pushButtonExitFull = imageButton("pushButton_exitFull", StripRole::ExitScreen);
    for (QPushButton* button : {m_pushButtonDown, m_pushButtonVolume, m_pushButtonExitFull})
        row->addWidget(button);
}

// Searches all descendants for the object names set in buildForm(), such as "pushButton_play", and
// returns null when none matches.
QPushButton* PlayController::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

QString PlayController::currentTimeText() const
{
    return m_labelCurrentTime->text();
}

QString PlayController::totalTimeText() const
{
    return m_labelTotalTime->text();
}

void PlayController::setDownloadVisible(bool visible)
{
    m_pushButtonDown->setVisible(visible);
}

// Keeps exactly one of the two visible. They are neighbours in the row and a hidden widget takes
// no room there, so they appear to share one place.
void PlayController::showPlayButton(bool play)
{
    m_pushButtonPlay->setVisible(play);
    m_pushButtonPause->setVisible(!play);
}

void PlayController::slotVideoAllTime(int time)
{
    // The slider's range is the clip length itself, so slider values are times in the same unit
    // and need no conversion on their way out.
    m_totalTime = time;
    m_horizontalSliderVlc->setRange(0, time);
    m_labelTotalTime->setText(playerTimeText(time));
    m_horizontalSliderVlc->setValue(0);
    m_horizontalSliderVlc->setCacheValue(0, true);
}

void PlayController::slotPlayCache(int cache)
{
    // The cache level is a percentage: 40 of a total of 3600 gives 1440, and a total of 0 gives 0.
    // The 64-bit product avoids overflow for long totals; the division drops any fraction.
    m_horizontalSliderVlc->setCacheValue(int(qint64(cache) * m_totalTime / 100), false);
}

void PlayController::slotPlayCurrentTime(int currentTime)
{
    // Restoring the earlier state instead of passing false keeps a block that a caller had already
    // set. The slider limits the value to its range, while the label below shows the time as
    // given.
    const bool blocked = m_horizontalSliderVlc->blockSignals(true);
    m_horizontalSliderVlc->setValue(currentTime);
    m_horizontalSliderVlc->blockSignals(blocked);
    m_labelCurrentTime->setText(playerTimeText(currentTime));
}

void PlayController::slotStateChanged(int state)
{
    // 3 brings up the pause button. 9 moves the progress to the end but leaves the play and pause
    // buttons as they are, and a state not listed shows play.
    switch (state) {
    case 3:
        showPlayButton(false);
        break;
    case 5:
    case 6:
        resetProgress();
        break;
    case 9:
        moveProgressToEnd();
        break;
    default:
        showPlayButton(true);
        break;
    }
}

// Clears only what is shown: m_totalTime and the slider's range keep the last length until
// slotVideoAllTime() sets a new one.
void PlayController::resetProgress()
{
    showPlayButton(true);
    m_labelCurrentTime->setText(QStringLiteral("00:00:00"));
    m_labelTotalTime->setText(QStringLiteral("00:00:00"));
    const bool blocked = m_horizontalSliderVlc->blockSignals(true);
    m_horizontalSliderVlc->setValue(0);
    m_horizontalSliderVlc->blockSignals(blocked);
    m_horizontalSliderVlc->setCacheValue(0, true);
}

void PlayController::moveProgressToEnd()
{
    m_labelCurrentTime->setText(m_labelTotalTime->text());
    const bool blocked = m_horizontalSliderVlc->blockSignals(true);
    m_horizontalSliderVlc->setValue(m_totalTime);
    m_horizontalSliderVlc->blockSignals(blocked);
    m_horizontalSliderVlc->setCacheValue(0, true);
}

void PlayController::slotSliderChanged(int value)
{
    emit sigVideoChange(value);
}

// QSlider emits sliderMoved while the handle is being dragged, so requests go out during the drag
// and not just at its end.
void PlayController::slotSliderMoved(int value)
{
    emit sigVideoChange(value);
}

void PlayController::slotButtonClicked()
{
    // sender() is null when the slot is called directly instead of through a signal; no branch
    // matches then and nothing happens.
    QObject* button = sender();
    if (button == m_pushButtonPlay) {
        // The button switches at once, before the player has answered; a later slotStateChanged()
        // can switch it back.
        showPlayButton(false);
        emit sigPlay();
    } else if (button == m_pushButtonPause) {
        showPlayButton(true);
        emit sigPause();
    } else if (button == m_pushButtonStop) {
        emit sigStop(true);
        m_horizontalSliderVlc->setCacheValue(0, true);
    } else if (button == m_pushButtonNext) {
        emit sigNextPlay();
    } else if (button == m_pushButtonChoose) {
        emit sigChooseChapter();
    } else if (button == m_pushButtonDown) {
        emit sigDownMedia();
    } else if (button == m_pushButtonVolume) {
        m_tipLabel->hide();
        // Sends the middle of the button's top edge in screen coordinates: a button 20 wide at
        // (1000, 700) gives (1010, 700).
        const QPoint corner = m_pushButtonVolume->mapToGlobal(QPoint(0, 0));
        emit sigVoiceChange(corner.x() + m_pushButtonVolume->width() / 2, corner.y());
    } else if (button == m_pushButtonExitFull) {
        hide();
        emit sigExitFull();
    }
}

// An empty result means no tip, which holds for the list button and for the plain widgets that are
// also filtered.
QString PlayController::tipFor(QObject* button) const
{
    if (button == m_pushButtonPlay)
        return QStringLiteral("播放");
    if (button == m_pushButtonPause)
        return QStringLiteral("暂停");
    if (button == m_pushButtonStop)
        return QStringLiteral("停止");
    if (button == m_pushButtonNext)
        return QStringLiteral("下一课");
    if (button == m_pushButtonDown)
        return QStringLiteral("下载");
    if (button == m_pushButtonVolume)
        return QStringLiteral("音量");
    if (button == m_pushButtonExitFull)
        return QStringLiteral("退出全屏");
    return QString();
}

bool PlayController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const QString tip = tipFor(watched);
        if (!tip.isEmpty()) {
            // The cast holds because tipFor() returns text for buttons alone.
            auto* button = static_cast<QWidget*>(watched);
            const QPoint corner = button->mapTo(this, QPoint(0, 0));
            m_tipLabel->setText(tip);
            // Centres the tip over the button and sets it just above the controls. The leftmost
            // button, at x = 30 and 20 wide, gets a tip 60 wide at x = 30 + 10 - 30 = 10; y is 30
            // - 30 = 0, so the tip exactly fills the empty top strip.
            m_tipLabel->move(corner.x() + button->width() / 2 - m_tipLabel->width() / 2,
                             m_widgetController->y() - m_tipLabel->height());
            m_tipLabel->show();
            return true;
        }
    } else if (event->type() == QEvent::Leave) {
        m_tipLabel->hide();
        // Returning true consumes the event, so the widget left does not receive it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PlayController::mouseMoveEvent(QMouseEvent* event)
{
    // Both sides are in screen coordinates, so it does not matter which child the move came
    // through. The signal repeats with each move outside the button, so receivers must accept it
    // when nothing is showing.
    const QRect volumeArea(m_pushButtonVolume->mapToGlobal(QPoint(0, 0)), m_pushButtonVolume->size());
    if (!volumeArea.contains(event->globalPos()))
        emit sigHideVolume();
    QWidget::mouseMoveEvent(event);
}
