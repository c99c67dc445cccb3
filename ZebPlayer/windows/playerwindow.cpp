/*
 * Runs a frameless player window around a playback thread that is created when first needed.
 * Buttons call the operations or emit requests for the owner, and slider input is passed on as
 * sigPlayProgressChange. The engine answers through signals that update buttons, labels and
 * sliders, while a progress timer polls its clock and detects the end of a clip. setUpWindow() has
 * to run after the constructor and before the window is used, because it creates the timers, the
 * tip and the volume popup that the handlers rely on. A second timer and the last-activity clock
 * hide the full-screen bars.
 */
#include "ZebPlayer/windows/playerwindow.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include "ZebPlayer/windows/playercontrolstyle.h"
#include "ZebPlayer/windows/playerresources.h"
#include "ZebPlayer/windows/playerslider.h"
#include "ZebPlayer/windows/playertimetext.h"
#include "ZebPlayer/windows/playstatusbar.h"
#include "ZebPlayer/windows/volumewidget.h"

namespace {
const int kHideCheckMs = 2000;
// Measured with m_lastActivity; the hide timer merely looks at that clock every kHideCheckMs.
const qint64 kIdleBeforeHideMs = 4000;
const int kFullScreenBarHeight = 60;
const int kSliderStripHeight = 10;
// Doubles as a marker: isReplayWidgetShown() compares the button's text with it to tell the
// standard replay prompt from other messages.
const QString kReplayText = QStringLiteral("重新播放");
const QString kReplayMessage = QStringLiteral("视频已播完，请点击重新播放");
const QString kZeroTime = QStringLiteral("00:00:00");
} // namespace

// A new QImage has undefined pixels, so the fill is what makes it black.
QImage PlayerWindow::blackFrame()
{
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The pictures are registered before setupUi() builds the widgets that may draw them. Timers,
// connections and the engine are left to setUpWindow().
PlayerWindow::PlayerWindow(QWidget* parent, const Traits& traits)
    : QWidget(parent)
    , m_traits(traits)
{
    PlayerResources::ensureLoaded();
    m_ui.setupUi(this, traits.kind);
    setAttribute(Qt::WA_TranslucentBackground);
    m_showListButton = m_ui.pushButtonShowList;
    m_hideListButton = m_ui.pushButtonHideList;
}

// The engine has no QObject parent, so it is stopped and deleted here. m_hideTimer is still null
// if setUpWindow() never ran.
PlayerWindow::~PlayerWindow()
{
    PlayerWindow::shutdownEngine();
    if (m_hideTimer)
        m_hideTimer->stop();
}

// Completes the window once: timers first, then the layout, the popup, the connections and the
// event filters, with the engine last. Calling it again would double the connections.
void PlayerWindow::setUpWindow()
{
    // Queued signals from the playback thread can carry only argument types known to the meta-type
    // system.
    qRegisterMetaType<PlayerThread::PlayerState>("PlayerThread::PlayerState");
    qRegisterMetaType<qlonglong>("qlonglong");
    // Without an engine of its own the window gets no progress timer, and the pointer stays null.
    if (usesOwnEngine()) {
        m_progressTimer = new QTimer(this);
        m_progressTimer->setInterval(m_traits.progressIntervalMs);
        connect(m_progressTimer, &QTimer::timeout, this, &PlayerWindow::slotTimerTimeOut);
    }
    m_hideTimer = new QTimer(this);
    m_hideTimer->setInterval(kHideCheckMs);
    connect(m_hideTimer, &QTimer::timeout, this, &PlayerWindow::slotHideBewTimerTimeout);
    m_lastActivity.start();
    setMouseTracking(true);

    // Initial layout.
    setMinimumSize(600, 450);
    m_ui.pushButtonPause->hide();
    m_ui.pushButtonTransPause->hide();
    m_listShown = true;
    setListButtonsFor(true);
    layOutWindowedControls();
    m_ui.widgetTop->setAttribute(Qt::WA_TranslucentBackground);
    m_ui.widgetTransControll->hide();
    m_ui.widgetTransControllBottom->setBackgroundColor(0, 0, 0, 0);
    m_ui.widgetTransControllBottom->setFixedHeight(kSliderStripHeight);
    m_controlsShown = false;
    // The new flags are added to the present ones. Changing flags hides a widget that is already
    // visible, so show() has to come after this.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    // Mouse moves reach the window from wherever the pointer is: a widget without tracking
    // would swallow them on their way up.
    for (QWidget* widget : findChildren<QWidget*>())
        widget->setMouseTracking(true);
    for (QWidget* widget : {m_ui.widgetReplay, m_ui.widgetLogo, static_cast<QWidget*>(m_ui.pushButtonOpen),
                            static_cast<QWidget*>(m_ui.btnMenuClose), static_cast<QWidget*>(m_ui.btnMenuMax),
                            static_cast<QWidget*>(m_ui.btnMenuMin), static_cast<QWidget*>(m_ui.widgetTopStatusBar)})
        widget->hide();
    // Not all forms have this widget, hence the null test; videoPlayLabel and horizontalSliderVlc
    // are tested in the same way.
    if (m_ui.widgetSlider) {
        m_ui.widgetSlider->hide();
        m_ui.widgetSlider->setAttribute(Qt::WA_TranslucentBackground);
    }
    setUpControls();

    // Has to come before wireEngine(), which takes the first volume from the popup.
    createVolumePopup();

    // Controls.
    PlayerSlider* slider = sliderInUse();
    // A press arrives through sigValueChanged and a drag through sliderMoved. The built-in
    // valueChanged is left unconnected, because it also fires when the progress timer moves the
    // handle.
    connect(slider, &PlayerSlider::sigValueChanged, this, &PlayerWindow::slotSliderChanged);
    connect(slider, &QSlider::sliderMoved, this, &PlayerWindow::slotSliderMoved);
    for (QPushButton* button : {m_ui.pushButtonPlay, m_ui.pushButtonPause, m_ui.pushButtonStop,
                                m_ui.pushButtonTransPlay, m_ui.pushButtonTransPause, m_ui.pushButtonTransStop})
        connect(button, &QPushButton::clicked, this, &PlayerWindow::slotButtonClicked);
    connect(m_ui.pushButtonDown, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_down_clicked);
    connect(m_ui.pushButtonTransDown, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_trans_down_clicked);
    connect(m_ui.pushButtonNext, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_next_clicked);
    connect(m_ui.pushButtonTransNext, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_trans_next_clicked);
    connect(m_ui.pushButtonChoose, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_choose_clicked);
    connect(m_ui.pushButtonTransChoose, &QPushButton::clicked, this,
            &PlayerWindow::on_pushButton_trans_choose_clicked);
    connect(m_ui.pushButtonFullScreen, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_fullScreen_clicked);
    connect(m_ui.pushButtonTransFullScreen, &QPushButton::clicked, this,
            &PlayerWindow::on_pushButton_trans_fullScreen_clicked);
    connect(m_ui.pushButtonVolume, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_volume_clicked);
    connect(m_ui.pushButtonTransVolum, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_trans_volum_clicked);
    connect(m_ui.pushButton, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_clicked);
    connect(m_ui.btnMenuMax, &QPushButton::clicked, this, &PlayerWindow::on_btnMenu_Max_clicked);
    connect(m_ui.btnMenuMin, &QPushButton::clicked, this, &PlayerWindow::on_btnMenu_Min_clicked);
    connect(m_ui.btnMenuClose, &QPushButton::clicked, this, &PlayerWindow::on_btnMenu_Close_clicked);
    connect(m_ui.pushButtonOpen, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_Open_clicked);
    connect(m_showListButton, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_show_list_clicked);
    connect(m_hideListButton, &QPushButton::clicked, this, &PlayerWindow::on_pushButton_hide_list_clicked);

    // Hover tips and clicks on the picture.
    installEventFilter(this);
    // These are the buttons for which tipTextFor() has a text; a new button with a tip has to be
    // entered in both places.
    for (QPushButton* button :
         {m_ui.pushButtonDown, m_ui.pushButtonPause, m_ui.pushButtonNext, m_ui.pushButtonPlay, m_ui.pushButtonStop,
          m_ui.pushButtonFullScreen, m_ui.pushButtonVolume, m_ui.pushButtonTransDown, m_ui.pushButtonTransPause,
          m_ui.pushButtonTransNext, m_ui.pushButtonTransPlay, m_ui.pushButtonTransStop, m_ui.pushButtonTransVolum,
          m_ui.pushButtonTransFullScreen})
        button->installEventFilter(this);
    for (QWidget* area : {m_ui.widgetPlayTop, m_ui.widgetPlayMid, m_ui.widgetPlayBottom})
        area->installEventFilter(this);
    if (m_ui.videoPlayLabel)
        m_ui.videoPlayLabel->installEventFilter(this);
    m_tip = createTip();

    // Last, so that the popup, the tip and the controls exist before the first engine report can
    // arrive.
    if (usesOwnEngine())
        wireEngine();
}

VolumeWidget* PlayerWindow::makeVolumePopup()
{
    return new VolumeWidget(this);
}

// A volume click reaches the popup as a signal, its slider value comes back to
// slotVolumValueChanged(), and its leave signal closes it through slotVolumWidgetHide().
void PlayerWindow::createVolumePopup()
{
    m_volumePopup = makeVolumePopup();
    m_volumePopup->hide();
    connect(this, &PlayerWindow::sigPushButtonVolumeClicked, m_volumePopup, &VolumeWidget::slotShowWidget);
    connect(m_volumePopup, &VolumeWidget::sigSliderValueChanged, this, &PlayerWindow::slotVolumValueChanged);
    connect(m_volumePopup, &VolumeWidget::sigLeaveWidget, this, &PlayerWindow::slotVolumWidgetHide);
}

// One label serves the buttons of both bars; eventFilter() gives it the text and placeTip() the
// position.
QLabel* PlayerWindow::createTip()
{
    auto* tip = new QLabel(this);
    makeTipLabel(tip);
    return tip;
}

// Creates the thread object and connects it without starting it; play() and playList() call
// startEngine() afterwards. Errors, the finish, waiting and the video start are passed straight on
// as signals of this window.
void PlayerWindow::wireEngine()
{
    m_engine = new PlayerThread(m_traits.yuvOutput);
    connectPictures(m_engine);
    connect(m_engine, &PlayerThread::sigTotalTimeChanged, this, &PlayerWindow::slotTotalTimeChanged);
    connect(m_engine, &PlayerThread::sigStateChanged, this, &PlayerWindow::slotStateChanged);
    connect(m_engine, &PlayerThread::sigStartPlay, this, &PlayerWindow::slotStartPlay);
    connect(m_engine, &PlayerThread::sigSeekFinished, this, &PlayerWindow::slotSeekPlayFinished);
    connect(m_engine, &PlayerThread::sigPlayError, this, &PlayerWindow::sigPlayErrorInfo);
    connect(m_engine, &PlayerThread::sigPlayFinished, this, &PlayerWindow::sigPlayFinished);
    connect(m_engine, &PlayerThread::sigPlayWaitLoad, this, &PlayerWindow::sigPlayWaitLoad);
    connect(m_engine, &PlayerThread::sigStartVideoPlay, this, &PlayerWindow::sigStartVideoPlay);
    // The popup counts in percent and the engine takes a fraction: 80 becomes 0.8. A rebuilt
    // engine thus picks up the volume the user last chose.
    if (m_volumePopup)
        m_engine->setVolume(float(m_volumePopup->value() / 100.0));
}

// Also builds a fresh engine after shutdownEngine() has deleted the old one.
void PlayerWindow::ensureEngine()
{
    if (!m_engine)
        wireEngine();
}

// ---------------------------------------------------------------------------------------------
// Operations

void PlayerWindow::resetForStart()
{
    // Clears what belonged to the previous clip before a new one is queued. The progress timer
    // stays off until reactToState() sees Playing or a seek finishes.
    m_position = 0;
    m_totalSeconds = 0;
    m_endWatch.reset();
    hideReplayWidget();
    if (m_progressTimer)
        m_progressTimer->stop();
}

// Starts a single clip at startSec and returns 0, or -1 if the engine refuses it. The running clip
// is stopped before the new one is queued, and the play-list paths are cleared so that
// slotStartPlay() can't take this clip for an intro.
int PlayerWindow::play(const QString& path, qint64 startSec)
{
    // Windows without this trait learn the path when the engine reports the start in
    // slotStartPlay().
    if (m_traits.pathFromPlay)
        m_currentPath = path;
    resetForStart();
    // For a path that exists on disk the progress timer leaves out the buffer display.
    m_isLocalFile = QFileInfo::exists(path);
    m_listIntro.clear();
    m_listLesson.clear();
    m_introPlaying = false;
    if (m_engine)
        m_engine->stop(false, false);
    ensureEngine();
    m_engine->startEngine();
    if (!m_engine->play(path, startSec))
        return -1;
    setCacheOnSliders(0, true);
    return 0;
}

// The list needs exactly three entries, with the intro at 0 and the lesson at 1. Any other size
// returns -1 before the running playback is touched. The whole list, third entry included, goes to
// the engine.
int PlayerWindow::playList(const QStringList& list)
{
    if (list.size() != 3)
        return -1;
    resetForStart();
    if (!list.at(1).isEmpty())
        m_isLocalFile = QFileInfo(list.at(1)).isFile();
    m_listIntro = list.at(0);
    m_listLesson = list.at(1);
    m_introPlaying = false;
    if (m_engine)
        m_engine->stop(false, false);
    ensureEngine();
    m_engine->startEngine();
    return m_engine->playList(list) ? 0 : -1;
}

// Without an engine there is nothing to stop, which counts as success. Windows with stopClearsPath
// also forget the path and the position, so currentPath() is empty afterwards.
bool PlayerWindow::stop(bool keepQueue)
{
    if (m_progressTimer)
        m_progressTimer->stop();
    const bool result = m_engine ? m_engine->stop(keepQueue, false) : true;
    if (m_traits.stopClearsPath) {
        m_currentPath.clear();
        m_position = 0;
    }
    return result;
}

bool PlayerWindow::stopAll()
{
    if (m_progressTimer)
        m_progressTimer->stop();
    if (m_engine)
        m_engine->stopAll();
    return true;
}

// False means that there is no engine or that the engine declined; resumePlayback() answers the
// same way.
bool PlayerWindow::pause()
{
    return m_engine && m_engine->pause();
}

bool PlayerWindow::resumePlayback()
{
    return m_engine && m_engine->resume();
}

// The engine counts in microseconds: 90 seconds are sent as 90000000.
void PlayerWindow::seek(qint64 seconds)
{
    if (m_engine)
        m_engine->seek(seconds * 1000000);
}

// A missing engine reads as Stopped, so callers can compare states without asking whether one
// exists.
int PlayerWindow::state() const
{
    return m_engine ? int(m_engine->state()) : int(PlayerThread::Stopped);
}

QString PlayerWindow::currentPath() const
{
    return m_currentPath;
}

qint64 PlayerWindow::currentPosition() const
{
    return m_position;
}

QString PlayerWindow::title() const
{
    return m_ui.labTitle->text();
}

// Both title labels are kept equal, whichever layout is showing.
void PlayerWindow::setTitle(const QString& title)
{
    m_ui.labTitle->setText(title);
    m_ui.labelTransTitleName->setText(title);
}

QWidget* PlayerWindow::videoWidget() const
{
    return m_ui.widgetPlay;
}

void PlayerWindow::setDownloadEnabled(bool enabled)
{
    m_ui.pushButtonDown->setEnabled(enabled);
    m_ui.pushButtonTransDown->setEnabled(enabled);
}

void PlayerWindow::showDownloadButton()
{
    m_ui.pushButtonDown->show();
    m_ui.pushButtonTransDown->show();
}

void PlayerWindow::hideDownloadButton()
{
    m_ui.pushButtonDown->hide();
    m_ui.pushButtonTransDown->hide();
}

// Records that the list is open and switches the buttons to match; the list itself is not touched
// here.
void PlayerWindow::showListWidget()
{
    m_listShown = true;
    if (usesOwnEngine())
        setListButtonsFor(true);
}

void PlayerWindow::hideListWidget()
{
    m_listShown = false;
    if (usesOwnEngine())
        setListButtonsFor(false);
}

void PlayerWindow::showReplayWidget(const QString& buttonText, const QString& message)
{
    m_ui.widgetReplay->show();
    m_ui.pushButton->setText(buttonText);
    m_ui.label->setText(message);
}

// Puts the standard texts back, because showReplayPage() opens the panel without setting any and
// would otherwise show the last message.
void PlayerWindow::hideReplayWidget()
{
    m_ui.widgetReplay->hide();
    m_ui.pushButton->setText(kReplayText);
    m_ui.label->setText(kReplayMessage);
}

// With anyText false, the panel counts only while it carries the standard replay prompt.
// isHidden() looks at the panel's own flag, so the answer also holds while the window itself is
// not on screen.
bool PlayerWindow::isReplayWidgetShown(bool anyText) const
{
    if (m_ui.widgetReplay->isHidden())
        return false;
    return anyText || m_ui.pushButton->text() == kReplayText;
}

// The empty path makes setCoverImage() send a black frame, which replaces the last picture of the
// clip.
void PlayerWindow::showReplayPage()
{
    m_ui.widgetReplay->show();
    setCoverImage(QString());
    if (usesOwnEngine())
        listButtonFor(m_listShown)->show();
}

// Emits the engine's own signals, so the frame reaches whoever is connected to the engine just as
// a decoded one would. That is why an engine is created here if there is none.
void PlayerWindow::setCoverImage(const QString& imagePath)
{
    ensureEngine();
    emit m_engine->sigPlayWaitLoad(false);
    if (imagePath.isEmpty())
        emit m_engine->sigOneFrameArrived(blackFrame(), false);
    else
        m_engine->setCoverImage(QImage(imagePath));
}

// Unlike setCoverImage(), this does not create an engine just to show black.
void PlayerWindow::showBlackFrame()
{
    if (m_engine)
        emit m_engine->sigOneFrameArrived(blackFrame(), false);
}

// The order matters: the quit request and the stop let the thread finish its work, exit() ends an
// event loop if one runs, and wait() blocks until the thread is done. Deleting a QThread that
// still runs aborts the program. The null pointer afterwards lets ensureEngine() build a new one.
bool PlayerWindow::shutdownEngine()
{
    if (m_progressTimer)
        m_progressTimer->stop();
    if (!m_engine)
        return true;
    m_engine->requestQuit();
    const bool result = m_engine->stop(true, false);
    m_engine->exit(0);
    m_engine->wait();
    delete m_engine;
    m_engine = nullptr;
    return result;
}

bool PlayerWindow::isBehindSeek() const
{
    return m_isBehindSeek;
}

void PlayerWindow::setBehindSeek(bool behindSeek)
{
    m_isBehindSeek = behindSeek;
}

bool PlayerWindow::isFullScreenLayout() const
{
    return m_isFullScreen;
}

// ---------------------------------------------------------------------------------------------
// Engine reports

void PlayerWindow::slotTotalTimeChanged(qlonglong length)
{
    // The sliders run in whole seconds from 0 to this length, so a slider value is itself a play
    // position.
    m_totalSeconds = secondsOfLength(length);
    for (PlayerSlider* slider : {m_ui.horizontalSlider, m_ui.horizontalSliderVlc}) {
        if (!slider)
            continue;
        slider->setRange(0, int(m_totalSeconds));
        slider->setValue(0);
    }
    m_ui.labelTotalTime->setText(playerTimeText(m_totalSeconds));
    m_ui.labelTransTotalTime->setText(playerTimeText(m_totalSeconds));
    setCurrentTimeText(kZeroTime);
}

// Drags and presses are reported alike, with the behind-seek flag; the window does not seek by
// itself here.
void PlayerWindow::slotSliderMoved(int value)
{
    emit sigPlayProgressChange(value, m_isBehindSeek);
}

void PlayerWindow::slotSliderChanged(int value)
{
    emit sigPlayProgressChange(value, m_isBehindSeek);
}

void PlayerWindow::slotSliderRelease()
{
}

// One progress step: read the engine, show the position and, at the end of the clip, stop and
// report it.
void PlayerWindow::slotTimerTimeOut()
{
    // sender() is the timer only while its signal is being delivered, so a direct call does
    // nothing.
    if (sender() != m_progressTimer || !m_engine)
        return;
    // The watch turns the engine's clock, state, end-of-file flag and duration, together with the
    // announced total, into a position to show and a verdict on whether the clip has ended.
    const ClipEndWatch::Tick tick =
        m_endWatch.next(m_engine->clock(), m_engine->state() == PlayerThread::Playing, m_engine->isEof(),
                        m_engine->duration(), m_totalSeconds);
    m_position = tick.position;
    // Set before the cache, because setCacheValue() measures the buffered share from the handle's
    // current value.
    sliderInUse()->setValue(int(m_position));
    if (!m_isLocalFile)
        setCacheOnSliders(int(m_engine->bufferedTime()), false);
    setCurrentTimeText(playerTimeText(m_position));
    if (!tick.ended)
        return;
    // The queue stays: the lesson of a play list follows its intro.
    m_engine->stop(true, false);
    m_progressTimer->stop();
    // The intro of a play list is not the lesson: its end completes nothing.
    if (!m_introPlaying)
        emit sigPlayComplet(m_currentPath, int(m_position));
    // Path and position are cleared after the signal above, which still needs them.
    m_currentPath.clear();
    m_position = 0;
    m_endWatch.reset();
    setCacheOnSliders(0, true);
}

// The window's own controls are brought up to date before the state is passed on.
void PlayerWindow::slotStateChanged(PlayerThread::PlayerState state)
{
    reactToState(int(state));
    relayState(int(state));
}

// Brings buttons, replay panel, timer and sliders in line with the engine's state. Paused is the
// one state that stops the progress timer here; stop(), stopAll() and stopForButton() stop it
// themselves.
void PlayerWindow::reactToState(int state)
{
    switch (state) {
    case PlayerThread::Playing:
        showPauseButtons(true);
        hideReplayWidget();
        // start() on a running timer would begin its interval anew, so it is called only when the
        // timer is idle.
        if (m_progressTimer && !m_progressTimer->isActive())
            m_progressTimer->start();
        break;
    case PlayerThread::Stopped:
        showPauseButtons(false);
        setSliderValuesBlocked(0);
        break;
    default:
        showPauseButtons(false);
        if (state == PlayerThread::Paused && m_progressTimer)
            m_progressTimer->stop();
        break;
    }
}

// The engine names the clip that now plays. For a list with intro "a" and lesson "b", the start of
// "a" sets m_introPlaying; the start of "b" clears it and drops the intro path, so a later start
// of "a" no longer counts as an intro. If both paths are equal, the clip counts as the lesson.
void PlayerWindow::slotStartPlay(QString previousPath, QString currentPath)
{
    m_currentPath = currentPath;
    m_introPlaying = !m_listIntro.isEmpty() && currentPath == m_listIntro && currentPath != m_listLesson;
    if (!m_listLesson.isEmpty() && currentPath == m_listLesson)
        m_listIntro.clear();
    m_endWatch.reset();
    emit sigPlayStart(previousPath, currentPath);
}

// A seek while paused finds the timer stopped; starting it again brings the new position to the
// slider and the labels.
void PlayerWindow::slotSeekPlayFinished()
{
    if (m_progressTimer && !m_progressTimer->isActive())
        m_progressTimer->start();
}

void PlayerWindow::slotShowWidget(int)
{
    show();
}

// ---------------------------------------------------------------------------------------------
// Controls

void PlayerWindow::slotButtonClicked()
{
    // Both bars share this slot, so the sender tells which button it was.
    QObject* button = sender();
    if (button == m_ui.pushButtonPlay || button == m_ui.pushButtonTransPlay) {
        m_tip->hide();
        if (usesOwnEngine() && !m_engine)
            return;
        resumePlayback();
        // With the engine stopped and the replay panel showing, resuming has no effect on the
        // state, and the click is passed on as a request to play.
        if (state() == PlayerThread::Stopped && m_ui.widgetReplay->isVisible())
            emit sigPushButtonPlayClicked();
    } else if (button == m_ui.pushButtonPause || button == m_ui.pushButtonTransPause) {
        m_tip->hide();
        pause();
    } else if (button == m_ui.pushButtonStop || button == m_ui.pushButtonTransStop) {
        const bool wasPlaying = stopForButton();
        // Normally the close request follows only if something was playing or paused; with
        // stopButtonsAlways it follows every stop click.
        if (wasPlaying || m_traits.stopButtonsAlways) {
            m_currentPath.clear();
            m_position = 0;
            resetTimeTexts();
            emit sigPushButtonCloseClicked();
        }
    }
    // The button takes the mouse press itself, so mousePressEvent() may not see it; the click has
    // to be counted as activity here.
    if (isFullScreenBarButton(button))
        m_lastActivity.restart();
}

// Acts only on a clip that plays or is paused and returns whether it did, which
// slotButtonClicked() uses to decide on the close request.
bool PlayerWindow::stopForButton()
{
    const int current = state();
    if (!m_engine || (current != PlayerThread::Playing && current != PlayerThread::Paused))
        return false;
    m_engine->stopAll();
    m_progressTimer->stop();
    const bool blocked = m_ui.horizontalSlider->blockSignals(true);
    m_ui.horizontalSlider->setCacheValue(0, true);
    m_ui.horizontalSlider->blockSignals(blocked);
    return true;
}

// Swaps the two buttons and reports the request. m_listShown is not changed here; showListWidget()
// and hideListWidget() set it.
void PlayerWindow::on_pushButton_show_list_clicked()
{
    m_hideListButton->show();
    m_showListButton->hide();
    emit sigPushButtonShowListClicked();
}

void PlayerWindow::on_pushButton_hide_list_clicked()
{
    m_hideListButton->hide();
    m_showListButton->show();
    emit sigPushButtonHideListClicked();
}

void PlayerWindow::on_pushButton_down_clicked()
{
    m_tip->hide();
    emit sigPushButtonDownClicked();
}

// The trans buttons belong to the full-screen bar, so their handlers also restart the idle clock;
// otherwise the bar could vanish right after a click.
void PlayerWindow::on_pushButton_trans_down_clicked()
{
    m_tip->hide();
    m_lastActivity.restart();
    emit sigPushButtonDownClicked();
}

void PlayerWindow::on_pushButton_next_clicked()
{
    m_tip->hide();
    emit sigPushButtonNextClicked();
}

void PlayerWindow::on_pushButton_trans_next_clicked()
{
    m_tip->hide();
    m_lastActivity.restart();
    emit sigPushButtonNextClicked();
}

void PlayerWindow::on_pushButton_choose_clicked()
{
    m_tip->hide();
    m_listShown = true;
    if (usesOwnEngine())
        setListButtonsFor(true);
    emit sigPushButtonChooseClicked();
}

void PlayerWindow::on_pushButton_trans_choose_clicked()
{
    m_tip->hide();
    m_lastActivity.restart();
    emit sigPushButtonChooseClicked();
}

void PlayerWindow::on_pushButton_fullScreen_clicked()
{
    m_tip->hide();
    emit sigPushButtonfullScreenClicked();
}

void PlayerWindow::on_pushButton_trans_fullScreen_clicked()
{
    m_tip->hide();
    m_lastActivity.restart();
    emit sigPushButtonnormalScreenClicked();
}

// A direct connection runs the popup's slot before emit returns, so the popup is placed and raised
// after that slot. The flag comes last; mouseMoveEvent() and slotVolumWidgetHide() use it to close
// the popup.
void PlayerWindow::on_pushButton_volume_clicked()
{
    m_tip->hide();
    emit sigPushButtonVolumeClicked();
    placeVolumePopup(m_ui.pushButtonVolume);
    m_volumePopupShown = true;
}

void PlayerWindow::on_pushButton_trans_volum_clicked()
{
    m_tip->hide();
    emit sigPushButtonVolumeClicked();
    placeVolumePopup(m_ui.pushButtonTransVolum);
    m_volumePopupShown = true;
    m_lastActivity.restart();
}

// Centres the popup on the button in window coordinates: a button at x = 400 that is 30 wide and a
// popup 40 wide give 400 + 15 - 20 = 395. raise() keeps sibling widgets from covering it.
void PlayerWindow::placeVolumePopup(QPushButton* button)
{
    const QPoint corner = button->mapTo(this, QPoint(0, 0));
    m_volumePopup->moveToPoint(corner.x() + button->width() / 2 - m_volumePopup->width() / 2, corner.y());
    m_volumePopup->raise();
}

// With no engine yet nothing is lost, since wireEngine() reads the popup's value later.
void PlayerWindow::slotVolumValueChanged(int value)
{
    if (m_engine)
        m_engine->setVolume(float(value / 100.0));
}

void PlayerWindow::slotVolumWidgetHide()
{
    if (!m_volumePopupShown)
        return;
    m_volumePopup->hide();
    m_volumePopupShown = false;
}

// The text is sent along because the panel can carry other prompts than replay. It has to be read
// before hideReplayWidget() puts the standard text back.
void PlayerWindow::on_pushButton_clicked()
{
    emit sigPushButtonRePlayClicked(m_ui.pushButton->text());
    hideReplayWidget();
}

void PlayerWindow::on_btnMenu_Max_clicked()
{
    enterFullScreen();
}

void PlayerWindow::on_btnMenu_Min_clicked()
{
}

void PlayerWindow::on_btnMenu_Close_clicked()
{
    stopAll();
}

void PlayerWindow::on_pushButton_Open_clicked()
{
    openDialogAndPlay();
}

// Blocks until the dialog closes. Cancelling leaves the current playback alone; otherwise the
// first chosen file plays from the beginning.
void PlayerWindow::openDialogAndPlay()
{
    QFileDialog dialog(this);
    dialog.setViewMode(m_traits.kind == PlayerWindowForm::Kind::Images ? QFileDialog::List : QFileDialog::Detail);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        play(dialog.selectedFiles().first(), 0);
}

// ---------------------------------------------------------------------------------------------
// Layouts, activity and the auto-hide of the full-screen bars

void PlayerWindow::noteActivity()
{
    m_lastActivity.restart();
    restartHideTimer();
}

void PlayerWindow::restartHideTimer()
{
    m_hideTimer->stop();
    m_hideTimer->start();
}

// The bottom overlay stays visible but shrinks to a 10-pixel strip for the slider, while its
// button row is hidden and the normal bar takes over the buttons.
void PlayerWindow::layOutWindowedControls()
{
    m_lastActivity.restart();
    m_controlsShown = false;
    m_ui.widgetTransControllBottom->setVisible(true);
    m_ui.widgetTransControllBottom->setFixedHeight(kSliderStripHeight);
    m_ui.widgetTransControll->hide();
    m_ui.widgetTransSlider->show();
    m_ui.horizontalSlider->show();
    m_ui.widgetController->show();
}

// The same overlay grows to 60 pixels and shows its own button row instead of the normal bar.
// m_controlsShown tells the hide timer that there is something to hide.
void PlayerWindow::layOutFullScreenControls()
{
    m_lastActivity.restart();
    m_controlsShown = true;
    m_ui.widgetController->hide();
    m_ui.widgetTransControllBottom->setVisible(true);
    m_ui.widgetTransControllBottom->setFixedHeight(kFullScreenBarHeight);
    m_ui.widgetTransControll->show();
    m_ui.horizontalSlider->show();
}

// Changes the layout and the flags but not the window's size; that is left to whoever handles the
// full-screen signals. noteActivity() at the end starts the idle countdown.
void PlayerWindow::enterFullScreen()
{
    m_isFullScreen = true;
    layOutFullScreenControls();
    m_ui.widgetTitle->hide();
    m_ui.labelTransTitleName->setText(m_ui.labTitle->text());
    m_ui.widgetTopStatusBar->show();
    m_listShown = false;
    if (usesOwnEngine())
        setListButtonsFor(false);
    noteActivity();
}

// Mirrors enterFullScreen(): the title is copied back from the overlay's label, and the list
// counts as open again.
void PlayerWindow::exitFullScreen()
{
    m_isFullScreen = false;
    noteActivity();
    layOutWindowedControls();
    m_ui.widgetTitle->show();
    m_ui.labTitle->setText(m_ui.labelTransTitleName->text());
    m_ui.widgetTopStatusBar->hide();
    m_listShown = true;
    if (usesOwnEngine())
        setListButtonsFor(true);
}

// Runs every 2 seconds after the last noteActivity(). At about 2 seconds the idle time is too
// short; at about 4 seconds, or on the next tick if the clock reads slightly less, the bars are
// hidden. The timer then stops itself, and noteActivity() has to start it again.
void PlayerWindow::slotHideBewTimerTimeout()
{
    if (m_lastActivity.elapsed() < kIdleBeforeHideMs)
        return;
    if (m_isFullScreen && m_controlsShown)
        hideFullScreenBars();
    // The list button stays only over the replay panel.
    if (usesOwnEngine())
        listButtonFor(m_listShown)->setVisible(m_ui.widgetReplay->isVisible());
    m_hideTimer->stop();
}

void PlayerWindow::hideFullScreenBars()
{
    m_lastActivity.restart();
    m_controlsShown = false;
    m_ui.widgetTopStatusBar->hide();
    m_ui.widgetTransControllBottom->hide();
}

// Movement closes the volume popup, brings back hidden full-screen bars and the list button, and
// restarts the idle countdown. Moves over child widgets arrive here if the child passes them on,
// which is why setUpWindow() turns tracking on for the children.
void PlayerWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_volumePopupShown) {
        m_volumePopup->hide();
        m_volumePopupShown = false;
    }
    if (m_isFullScreen && !m_controlsShown) {
        m_ui.widgetTopStatusBar->show();
        m_ui.widgetTransControllBottom->show();
        m_ui.widgetTransControllBottom->setFixedHeight(kFullScreenBarHeight);
        m_controlsShown = true;
    }
    QPushButton* listButton = listButtonFor(m_listShown);
    if (listButton->isHidden())
        listButton->show();
    noteActivity();
    QWidget::mouseMoveEvent(event);
}

void PlayerWindow::mousePressEvent(QMouseEvent* event)
{
    noteActivity();
    QWidget::mousePressEvent(event);
}

// The idle countdown begins when the window appears, even if the pointer never moves.
void PlayerWindow::showEvent(QShowEvent* event)
{
    if (usesOwnEngine()) {
        m_showListButton->hide();
        m_hideListButton->show();
    }
    noteActivity();
    QWidget::showEvent(event);
}

// The translucent background leaves the window unpainted, so its white rounded body is drawn here.
// In full screen the fill is left out and just the blue outline is drawn.
void PlayerWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (!m_isFullScreen) {
        path.addRoundedRect(QRectF(0, 0, width() - 3, height() - 3), 3, 3);
        painter.fillPath(path, QBrush(Qt::white));
    }
    path.addRoundedRect(QRectF(1, 1, width() - 2, height() - 2), 3, 3);
    painter.setPen(QPen(QColor(47, 179, 255), 1, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
    painter.end();
    QWidget::paintEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Hover tips and clicks on the picture

bool PlayerWindow::isPictureArea(QObject* watched) const
{
    return watched == m_ui.widgetPlayTop || watched == m_ui.widgetPlayMid || watched == m_ui.widgetPlayBottom
        || (m_ui.videoPlayLabel && watched == m_ui.videoPlayLabel);
}

// Serves the picture areas, the control buttons and the window itself. Returning true ends the
// event here, as for a shown tip and for each Leave.
bool PlayerWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (isPictureArea(watched)) {
            // A release on the picture toggles between pause and play and does nothing in other
            // states. A double click brings two releases, so this runs twice for it.
            const int current = state();
            if (current == PlayerThread::Playing)
                pause();
            else if (current == PlayerThread::Paused)
                resumePlayback();
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (isPictureArea(watched)) {
            emit sigMouseDoubleClick();
            onPictureDoubleClick();
        }
        break;
    case QEvent::Enter: {
        // A text comes back only for known buttons, which makes the cast to QWidget below valid.
        const QString text = tipTextFor(watched);
        if (!text.isEmpty()) {
            m_tip->setText(text);
            placeTip(static_cast<QWidget*>(watched));
            m_tip->show();
            m_tip->raise();
            return true;
        }
        break;
    }
    case QEvent::Leave:
        m_tip->hide();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Works in window coordinates, as the tip is a child of the window. With the bar's top at 390, a
// slider strip 10 high and a tip 30 high, y is 390 - 10 - 30 = 350; x centres the tip on the
// button.
void PlayerWindow::placeTip(QWidget* button)
{
    const QPoint corner = button->mapTo(this, QPoint(0, 0));
    const int x = corner.x() + button->width() / 2 - m_tip->width() / 2;
    int y;
    if (isFullScreenBarButton(button)) {
        // Above the slider of the full-screen bar.
        y = m_ui.widgetTransControll->mapTo(this, QPoint(0, 0)).y() - m_ui.widgetTransSlider->height()
            - m_tip->height();
    } else {
        // On the slider strip just above the windowed bar.
        y = m_ui.widgetController->mapTo(this, QPoint(0, 0)).y() - m_ui.widgetTransSlider->height()
            - m_tip->height();
    }
    m_tip->move(x, y);
}

QString PlayerWindow::tipTextFor(QObject* button) const
{
    if (button == m_ui.pushButtonPause || button == m_ui.pushButtonTransPause)
        return QStringLiteral("暂停");
    if (button == m_ui.pushButtonPlay || button == m_ui.pushButtonTransPlay)
        return QStringLiteral("播放");
    if (button == m_ui.pushButtonStop || button == m_ui.pushButtonTransStop)
        return QStringLiteral("停止");
    if (button == m_ui.pushButtonDown || button == m_ui.pushButtonTransDown)
        return QStringLiteral("下载");
    if (button == m_ui.pushButtonNext || button == m_ui.pushButtonTransNext)
        return QStringLiteral("下一课");
    if (button == m_ui.pushButtonVolume || button == m_ui.pushButtonTransVolum)
        return QStringLiteral("音量");
    if (button == m_ui.pushButtonFullScreen)
        return QStringLiteral("全屏");
    if (button == m_ui.pushButtonTransFullScreen)
        return QStringLiteral("退出全屏");
    return QString();
}

// Membership is decided by the parent widget, so a button moved out of widgetTransControll no
// longer counts. The cast requires a widget; null gives false.
bool PlayerWindow::isFullScreenBarButton(QObject* button) const
{
    return button && static_cast<QWidget*>(button)->parentWidget() == m_ui.widgetTransControll;
}

// ---------------------------------------------------------------------------------------------
// Small helpers

void PlayerWindow::showPauseButtons(bool playing)
{
    m_ui.pushButtonPause->setVisible(playing);
    m_ui.pushButtonTransPause->setVisible(playing);
    m_ui.pushButtonPlay->setVisible(!playing);
    m_ui.pushButtonTransPlay->setVisible(!playing);
}

// Moves the handles without reporting a change. The earlier blocking state is restored rather than
// simply switched off, so a block set by a caller survives.
void PlayerWindow::setSliderValuesBlocked(qint64 value)
{
    for (PlayerSlider* slider : {m_ui.horizontalSlider, m_ui.horizontalSliderVlc}) {
        if (!slider)
            continue;
        const bool blocked = slider->blockSignals(true);
        slider->setValue(int(value));
        slider->blockSignals(blocked);
    }
}

void PlayerWindow::setCacheOnSliders(int cache, bool reset)
{
    for (PlayerSlider* slider : {m_ui.horizontalSlider, m_ui.horizontalSliderVlc}) {
        if (slider)
            slider->setCacheValue(cache, reset);
    }
}

void PlayerWindow::setCurrentTimeText(const QString& text)
{
    m_ui.labelCurrentTime->setText(text);
    m_ui.labelTransCurrentTime->setText(text);
}

void PlayerWindow::resetTimeTexts()
{
    setCurrentTimeText(kZeroTime);
    m_ui.labelTotalTime->setText(kZeroTime);
    m_ui.labelTransTotalTime->setText(kZeroTime);
}

// Exactly one of the two buttons is left unhidden: an open list offers hiding, a closed one offers
// showing. listButtonFor() follows the same rule.
void PlayerWindow::setListButtonsFor(bool listShown)
{
    m_hideListButton->setVisible(listShown);
    m_showListButton->setVisible(!listShown);
}

QPushButton* PlayerWindow::listButtonFor(bool listShown) const
{
    return listShown ? m_hideListButton : m_showListButton;
}

PlayerSlider* PlayerWindow::sliderInUse() const
{
    return m_ui.horizontalSlider;
}
