/*
 * Runs one player window on either of two engines, chosen at construction: most overrides ask
 * isVlc() and then either hand over to PlayerWindow or drive a VLCPlayer. On the libvlc path the
 * picture is drawn into a label's native window, so the floating bar, volume pop-up, list buttons
 * and tip are separate windows without a parent, placed in screen coordinates and deleted by hand.
 * The engine's signals update times, sliders and buttons here and are relayed outward, and they
 * feed the floating bar as well. play() and playList() reset the window first, then turn to the
 * label's page and start the engine on it.
 */
#include "ZebPlayer/windows/zebplayer.h"

#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include "ZebPlayer/videoplayerwidget.h"
#include "ZebPlayer/windows/globalbutton.h"
#include "ZebPlayer/windows/globallabel.h"
#include "ZebPlayer/windows/playcontroller.h"
#include "ZebPlayer/windows/playercontrolstyle.h"
#include "ZebPlayer/windows/playerslider.h"
#include "ZebPlayer/windows/playertimetext.h"
#include "ZebPlayer/windows/playstatusbar.h"
#include "ZebPlayer/windows/volumewidget.h"

namespace {
const int kEnableLabelDelayMs = 500;
// In full screen the floating bar comes back when the pointer is this close above its place.
const int kControllerReach = 300;

// A free function, because the base class's constructor needs the traits before this object's own
// members exist.
PlayerWindow::Traits imageTraits()
{
    PlayerWindow::Traits traits;
    traits.kind = PlayerWindowForm::Kind::Images;
    traits.progressIntervalMs = 500;
    traits.yuvOutput = false;
    traits.pathFromPlay = true;
    traits.stopClearsPath = true;
    traits.stopButtonsAlways = true;
    return traits;
}
} // namespace

// A playerType other than 1 counts as 0. m_playerType is initialised after the base class, so
// set-up that depends on it has to run from this body. The libvlc player and its bar come last,
// once the form they are connected to has been built.
ZebPlayer::ZebPlayer(QWidget* parent, int playerType)
    : PlayerWindow(parent, imageTraits())
    , m_playerType(playerType == 1 ? 1 : 0)
{
    // Queued connections can carry the state enum only when it is registered as a meta type.
    if (isVlc())
        qRegisterMetaType<VLCPlayer::PLAYERSTATE>("VLCPlayer::PLAYERSTATE");
    setUpWindow();
    if (isVlc())
        wireVlcPlayer();
}

ZebPlayer::~ZebPlayer()
{
    // libvlc stops drawing into the label's window before that window goes.
    delete m_vlcPlayer;
    m_vlcPlayer = nullptr;
    // These windows were created without a parent, so no object tree would delete them.
    if (isVlc()) {
        delete m_controller;
        delete m_volumePopup;
        delete m_showListButton;
        delete m_hideListButton;
        delete m_tip;
        m_volumePopup = nullptr;
        m_showListButton = m_hideListButton = nullptr;
        m_tip = nullptr;
    }
}

// Connects the player's reports twice, first to this window and then to the floating bar; slots
// run in the order of connection, so the window is up to date before the bar hears of a change.
// The bar's buttons lead back to this window's slots, which keeps the engine calls in one place.
void ZebPlayer::wireVlcPlayer()
{
    m_vlcPlayer = new VLCPlayer(this);
    // Still pictures take this way too: setCoverImage() and showBlackFrame() emit the player's
    // signal themselves.
    connect(m_vlcPlayer, &VLCPlayer::sigOneFrameArrived, this, &ZebPlayer::slotGetOneImage);
    connect(m_vlcPlayer, &VLCPlayer::sigVideoAllTime, this, &ZebPlayer::slotTotalTimeChanged);
    connect(m_vlcPlayer, &VLCPlayer::sigVideoPlayCache, this, &ZebPlayer::slotSetPlayCache);
    connect(m_vlcPlayer, &VLCPlayer::sigVideoPlayCurrentTime, this, &ZebPlayer::slotSetPlayCurrentTime);
    connect(m_vlcPlayer, &VLCPlayer::sigVideoPlayStateChange, this,
            qOverload<VLCPlayer::PLAYERSTATE>(&ZebPlayer::slotStateChanged));
    connect(m_vlcPlayer, &VLCPlayer::sigStartPlay, this, &ZebPlayer::slotStartPlay);
    connect(m_vlcPlayer, &VLCPlayer::sigPlayError, this, &ZebPlayer::sigPlayErrorInfo);
    connect(m_vlcPlayer, &VLCPlayer::sigPlayerEndReached, this, &ZebPlayer::sigPlayFinished);
    connect(m_vlcPlayer, &VLCPlayer::sigPlayWaitLoad, this, &ZebPlayer::sigPlayWaitLoad);

    m_controller = new PlayController(nullptr);
    // The length travels as a 64-bit number of seconds; the bar counts in int.
    connect(m_vlcPlayer, &VLCPlayer::sigVideoAllTime, m_controller,
            [this](qlonglong seconds) { m_controller->slotVideoAllTime(int(seconds)); });
    connect(m_vlcPlayer, &VLCPlayer::sigVideoPlayCache, m_controller, &PlayController::slotPlayCache);
    connect(m_vlcPlayer, &VLCPlayer::sigVideoPlayCurrentTime, m_controller, &PlayController::slotPlayCurrentTime);
    connect(m_vlcPlayer, &VLCPlayer::sigVideoPlayStateChange, m_controller,
            [this](VLCPlayer::PLAYERSTATE state) { m_controller->slotStateChanged(int(state)); });
    connect(m_controller, &PlayController::sigPlay, this, &ZebPlayer::slotPlay);
    connect(m_controller, &PlayController::sigPause, this, &ZebPlayer::slotPause);
    connect(m_controller, &PlayController::sigStop, this, &ZebPlayer::slotStop);
    connect(m_controller, &PlayController::sigNextPlay, this, &ZebPlayer::on_pushButton_trans_next_clicked);
    connect(m_controller, &PlayController::sigChooseChapter, this, &ZebPlayer::on_pushButton_choose_clicked);
    connect(m_controller, &PlayController::sigDownMedia, this, &ZebPlayer::on_pushButton_trans_down_clicked);
    connect(m_controller, &PlayController::sigVoiceChange, this, &ZebPlayer::slotControllerVolumeClick);
    connect(m_controller, &PlayController::sigHideVolume, this, &ZebPlayer::slotHideVolume);
    connect(m_controller, &PlayController::sigExitFull, this, &ZebPlayer::on_pushButton_trans_fullScreen_clicked);
    connect(m_controller, &PlayController::sigVideoChange, this, &ZebPlayer::slotSliderChanged);
    m_controller->hide();
}

void ZebPlayer::connectPictures(PlayerThread* engine)
{
    connect(engine, &PlayerThread::sigOneFrameArrived, m_ui.imagePlay,
            qOverload<QImage, bool>(&videoplayerwidget::slotGetOneFrame));
}

void ZebPlayer::relayState(int state)
{
    emit sigPlayStateChange(state);
}

// ---------------------------------------------------------------------------------------------
// Construction of the libvlc controls

void ZebPlayer::setUpControls()
{
    if (!isVlc())
        return;
    m_ui.horizontalSliderVlc->setValue(0);
    // The form's own full-screen bar lies inside the window, where libvlc's picture would cover
    // it; m_controller takes its place.
    m_ui.widgetTransControllBottom->setVisible(false);
    m_ui.widgetSlider->show();
    // The list buttons become windows of their own, which libvlc's picture cannot cover.
    delete m_ui.pushButtonShowList;
    delete m_ui.pushButtonHideList;
    QFont font(QStringLiteral("SimHei"));
    font.setPointSize(16);
    font.setBold(true);
    auto makeButton = [&font](const QString& text) {
        auto* button = new GlobalButton(nullptr, 0.6);
        button->setText(text);
        button->setFont(font);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        return button;
    };
    GlobalButton* showList = makeButton(QStringLiteral("<"));
    GlobalButton* hideList = makeButton(QStringLiteral(">"));
    // Both buttons report to the same slot, which hides the pair.
    connect(showList, &GlobalButton::sigHideGlobalBtn, this, &ZebPlayer::slotHideGlobalWdgt);
    connect(hideList, &GlobalButton::sigHideGlobalBtn, this, &ZebPlayer::slotHideGlobalWdgt);
    // The form's pointers have to follow, since the buttons they held were deleted above.
    m_ui.pushButtonShowList = m_showListButton = showList;
    m_ui.pushButtonHideList = m_hideListButton = hideList;
}

VolumeWidget* ZebPlayer::makeVolumePopup()
{
    if (!isVlc())
        return PlayerWindow::makeVolumePopup();
    // Without a parent the pop-up is a window above the picture, and the destructor has to delete
    // it.
    auto* popup = new VolumeWidget(nullptr);
    popup->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
    return popup;
}

QLabel* ZebPlayer::createTip()
{
    if (!isVlc())
        return PlayerWindow::createTip();
    auto* tip = new GlobalLabel(nullptr, 0.7);
    makeTipLabel(tip);
    return tip;
}

// ---------------------------------------------------------------------------------------------
// Operations

int ZebPlayer::play(const QString& path, qint64 startSec)
{
    if (!isVlc())
        return PlayerWindow::play(path, startSec);
    // Kept for the completion report, which names the path that was played.
    m_currentPath = path;
    resetForStart();
    // A web address is not found on disk and so counts as not local.
    m_isLocalFile = QFileInfo::exists(path);
    return startPlay(path, startSec);
}

int ZebPlayer::playList(const QStringList& list)
{
    if (!isVlc())
        return PlayerWindow::playList(list);
    // Refused before anything is touched, so a list of the wrong length leaves the running
    // playback as it is.
    if (list.size() != 3)
        return -1;
    resetForStart();
    // With an empty second entry the flag stays as resetForStart() left it.
    if (!list.at(1).isEmpty())
        m_isLocalFile = QFileInfo(list.at(1)).isFile();
    return startPlayList(list);
}

// Not a plain getter: it turns the stack to the label's page, and winId() creates the native
// window if the label has none yet. Both must have happened before libvlc is told where to draw.
WId ZebPlayer::labelWindow()
{
    m_ui.stackedWidgetVideo->setCurrentIndex(1);
    return m_ui.videoPlayLabel->winId();
}

int ZebPlayer::startPlay(const QString& path, qint64 startSec)
{
    const int result = m_vlcPlayer->play(path, startSec, labelWindow());
    afterLibvlcStart();
    return result;
}

int ZebPlayer::startPlayList(const QStringList& list)
{
    const int result = m_vlcPlayer->playList(list, labelWindow());
    afterLibvlcStart();
    // Negative results are folded into -1 and the rest into 0, whereas startPlay() hands the
    // engine's result on unchanged.
    return result < 0 ? -1 : 0;
}

void ZebPlayer::afterLibvlcStart()
{
    m_ui.videoPlayLabel->setCursor(Qt::ArrowCursor);
    // With this window as context, the pending call is dropped if the window is destroyed within
    // the half second.
    QTimer::singleShot(kEnableLabelDelayMs, this, &ZebPlayer::enablePlayerLabel);
}

// keepQueue matters to the own engine alone; the libvlc branch does not look at it.
bool ZebPlayer::stop(bool keepQueue)
{
    bool result = true;
    if (isVlc()) {
        result = m_vlcPlayer->stop();
        showBlackFrame();
    } else {
        result = PlayerWindow::stop(keepQueue);
    }
    // Both paths forget the file here, so a caller that wants the path or the position has to read
    // them before it stops.
    m_currentPath.clear();
    m_position = 0;
    return result;
}

bool ZebPlayer::stopAll()
{
    // Unlike stop(), the libvlc branch halts the engine without blackening the picture or clearing
    // path and position.
    return isVlc() ? m_vlcPlayer->stop() : PlayerWindow::stopAll();
}

bool ZebPlayer::pause()
{
    return isVlc() ? m_vlcPlayer->pause() : PlayerWindow::pause();
}

bool ZebPlayer::resumePlayback()
{
    return isVlc() ? m_vlcPlayer->resume() : PlayerWindow::resumePlayback();
}

void ZebPlayer::seek(qint64 seconds)
{
    if (isVlc())
        m_vlcPlayer->slotSliderChanged(int(seconds));
    else
        PlayerWindow::seek(seconds);
}

// On the libvlc path the number is a VLCPlayer::PLAYERSTATE value, so compare it with that enum
// there.
int ZebPlayer::state() const
{
    return isVlc() ? m_vlcPlayer->state() : PlayerWindow::state();
}

QWidget* ZebPlayer::videoWidget() const
{
    // The widget the picture is shown on with the engine in use.
    return isVlc() ? static_cast<QWidget*>(m_ui.videoPlayLabel) : m_ui.widgetPlay;
}

void ZebPlayer::showDownloadButton()
{
    PlayerWindow::showDownloadButton();
    // Null with the own engine, and also until wireVlcPlayer() has run.
    if (m_controller)
        m_controller->setDownloadVisible(true);
}

void ZebPlayer::hideDownloadButton()
{
    PlayerWindow::hideDownloadButton();
    if (m_controller)
        m_controller->setDownloadVisible(false);
}

void ZebPlayer::showReplayPage()
{
    // The replay panel lies over the picture on page 0, so it would stay out of sight while the
    // label's page is in front.
    m_ui.stackedWidgetVideo->setCurrentIndex(0);
    PlayerWindow::showReplayPage();
}

void ZebPlayer::setCoverImage(const QString& imagePath)
{
    if (!isVlc()) {
        PlayerWindow::setCoverImage(imagePath);
        return;
    }
    // Reaches outside listeners as this window's own sigPlayWaitLoad, because the two signals are
    // connected.
    emit m_vlcPlayer->sigPlayWaitLoad(false);
    // The picture goes through the player's signal and ends in slotGetOneImage(). A file that
    // cannot be read gives a null image, which empties the label.
    if (imagePath.isEmpty())
        emit m_vlcPlayer->sigOneFrameArrived(blackFrame(), false);
    else
        emit m_vlcPlayer->sigOneFrameArrived(QImage(imagePath), true);
}

void ZebPlayer::showBlackFrame()
{
    if (isVlc())
        emit m_vlcPlayer->sigOneFrameArrived(blackFrame(), false);
    else
        PlayerWindow::showBlackFrame();
}

qint64 ZebPlayer::secondsOfLength(qlonglong length) const
{
    // libvlc's length arrives in seconds already; a length from the own engine is left to the base
    // class.
    return isVlc() ? length : PlayerWindow::secondsOfLength(length);
}

PlayerSlider* ZebPlayer::sliderInUse() const
{
    return isVlc() ? m_ui.horizontalSliderVlc : m_ui.horizontalSlider;
}

// ---------------------------------------------------------------------------------------------
// libvlc reports

void ZebPlayer::slotStateChanged(VLCPlayer::PLAYERSTATE state)
{
    // The controls are settled before outside listeners hear of the state. At the end of a file
    // this also means that sigPlayComplet comes before the relayed Ended.
    reactToState(int(state));
    relayState(int(state));
}

void ZebPlayer::reactToState(int state)
{
    if (!isVlc()) {
        PlayerWindow::reactToState(state);
        return;
    }
    switch (state) {
    case VLCPlayer::Playing:
        showPauseButtons(true);
        hideReplayWidget();
        break;
    case VLCPlayer::Stopped:
        showPauseButtons(false);
        setSliderValuesBlocked(0);
        setCacheOnSliders(0, true);
        break;
    case VLCPlayer::Ended: {
        // The last time report may fall short of the length, so the display is set to the end by
        // hand.
        setCurrentTimeText(m_ui.labelTotalTime->text());
        setSliderValuesBlocked(m_totalSeconds);
        // Stops the engine directly: this window's stop() would clear the path and position that
        // are still to be reported.
        m_vlcPlayer->stop();
        showBlackFrame();
        // The lesson was played to its end: its position is its length.
        if (m_totalSeconds > 0)
            m_position = m_totalSeconds;
        // Copied and cleared before the signal, so a listener may start the next file from its
        // handler without having its new path wiped afterwards. With a length of 1200 and a last
        // report of 1198 the signal carries 1200; with an unknown length of 0 it carries 1198.
        const QString path = m_currentPath;
        const qint64 position = m_position;
        m_position = 0;
        m_currentPath.clear();
        emit sigPlayComplet(path, int(position));
        break;
    }
    // Shows the end time like Ended, but leaves the engine, the path and the position alone and
    // reports no completion.
    case VLCPlayer::IntroEnded:
        setCurrentTimeText(m_ui.labelTotalTime->text());
        setSliderValuesBlocked(m_totalSeconds);
        break;
    // Paused and the remaining states all offer the play button.
    default:
        showPauseButtons(false);
        break;
    }
}

void ZebPlayer::slotSetPlayCurrentTime(int seconds)
{
    setSliderValuesBlocked(seconds);
    // Remembered as the position to report should the length be unknown at the end.
    m_position = seconds;
    setCurrentTimeText(playerTimeText(seconds));
}

void ZebPlayer::slotSetPlayCache(int cache)
{
    // The cache comes as a percentage and the sliders want seconds: 25 of a 1200-second file gives
    // 300. The product is formed in 64 bits so that a large length cannot overflow it.
    setCacheOnSliders(int(m_totalSeconds * qint64(cache) / 100), false);
}

void ZebPlayer::slotGetOneImage(QImage img, bool isKeep)
{
    Q_UNUSED(isKeep)
    QLabel* label = m_ui.videoPlayLabel;
    // A picture smaller than the label both ways keeps its size; otherwise it is fitted to this
    // window's size with its proportions kept. In a 1000 by 600 window, 1600 by 900 becomes 1000
    // by 562.
    if (img.width() < label->width() && img.height() < label->height())
        label->setPixmap(QPixmap::fromImage(img));
    else
        label->setPixmap(QPixmap::fromImage(img.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
}

// ---------------------------------------------------------------------------------------------
// Controls of the libvlc path

void ZebPlayer::enablePlayerLabel()
{
    if (m_vlcPlayer)
        m_vlcPlayer->disableVideoInput();
}

void ZebPlayer::slotPlay()
{
    resumePlayback();
    // Looked at after the attempt to resume: if the engine is still stopped and the replay panel
    // is up, the click means playing again, which is left to the signal's listeners.
    if (state() == VLCPlayer::Stopped && m_ui.widgetReplay->isVisible())
        emit sigPushButtonPlayClicked();
}

void ZebPlayer::slotPause()
{
    pause();
}

void ZebPlayer::slotStop()
{
    // Path and position are already cleared when the close signal goes out.
    stop(true);
    emit sigPushButtonCloseClicked();
}

bool ZebPlayer::stopForButton()
{
    if (!isVlc())
        return PlayerWindow::stopForButton();
    const int current = m_vlcPlayer->state();
    // False tells the caller that nothing was playing or paused, and the picture is then left
    // alone. On the true branch path and position are still set on return.
    if (current != VLCPlayer::Playing && current != VLCPlayer::Paused)
        return false;
    m_vlcPlayer->stop();
    showBlackFrame();
    return true;
}

void ZebPlayer::slotVolumValueChanged(int value)
{
    if (isVlc())
        m_vlcPlayer->slotVolumValueChanged(value);
    else
        PlayerWindow::slotVolumValueChanged(value);
}

void ZebPlayer::slotControllerVolumeClick(int x, int y)
{
    m_tip->hide();
    emit sigPushButtonVolumeClicked();
    // x and y are screen coordinates. The pop-up is centred on x and ends just above y: with its
    // width of 58, an x of 500 puts the left edge at 471.
    m_volumePopup->moveToPoint(x - m_volumePopup->width() / 2, y);
    m_volumePopupShown = true;
}

void ZebPlayer::slotHideVolume()
{
    // The pop-up stays while the pointer is in it, so the user can move from the button to its
    // slider.
    if (m_volumePopupShown && !m_volumePopup->isMouseInside()) {
        m_volumePopup->hide();
        m_volumePopupShown = false;
    }
}

void ZebPlayer::slotHideGlobalWdgt()
{
    if (!isVlc())
        return;
    m_showListButton->hide();
    m_hideListButton->hide();
}

void ZebPlayer::placeTip(QWidget* button)
{
    if (!isVlc()) {
        PlayerWindow::placeTip(button);
        return;
    }
    // Screen coordinates: the tip is a window of its own, on top of the windowed bar.
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    const int containerTop = m_ui.containerWidget->mapToGlobal(QPoint(0, 0)).y();
    // Centred on the button, with the bottom edge on the top of the windowed bar: container top
    // 100, height 600, bar 60 and tip 30 give the row 610, so the tip ends at 639 and the bar
    // begins at 640.
    m_tip->move(corner.x() + button->width() / 2 - m_tip->width() / 2,
                containerTop + m_ui.containerWidget->height() - m_ui.widgetController->height() - m_tip->height());
}

void ZebPlayer::placeVolumePopup(QPushButton* button)
{
    if (!isVlc()) {
        PlayerWindow::placeVolumePopup(button);
        return;
    }
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    m_volumePopup->moveToPoint(corner.x() + button->width() / 2 - m_volumePopup->width() / 2, corner.y());
}

void ZebPlayer::on_pushButton_fullScreen_clicked()
{
    PlayerWindow::on_pushButton_fullScreen_clicked();
    // The floating bar is a window of its own and does not follow this one, so it is placed again
    // after the base class has switched the mode. This sets its place without showing it.
    if (isVlc())
        placeController();
}

void ZebPlayer::onPictureDoubleClick()
{
    if (isVlc())
        placeController();
}

void ZebPlayer::on_pushButton_Open_clicked()
{
    if (!isVlc()) {
        PlayerWindow::on_pushButton_Open_clicked();
        return;
    }
    QMessageBox::about(this, QStringLiteral("libvlc version"), m_vlcPlayer->version());
    QFileDialog dialog(this);
    dialog.setViewMode(QFileDialog::List);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        startPlay(dialog.selectedFiles().first(), 0);
}

void ZebPlayer::slotGlobalWidgetRect()
{
    if (!isVlc())
        return;
    const QRect area = listButtonArea();
    m_showListButton->move(area.topLeft());
    m_hideListButton->move(area.topLeft());
}

QRect ZebPlayer::listButtonArea() const
{
    // At the right edge of the picture, vertically centred on it, in screen coordinates.
    const QRect video(m_ui.stackedWidgetVideo->mapToGlobal(QPoint(0, 0)), m_ui.stackedWidgetVideo->size());
    const QSize size = m_showListButton->size();
    // QRect::right() is the last column inside, hence the 1: a picture from 0 with width 800 has
    // right 799, and a button 30 wide then starts at 770 and ends at 799.
    return QRect(QPoint(video.right() + 1 - size.width(), video.top() + (video.height() - size.height()) / 2), size);
}

void ZebPlayer::placeController()
{
    // The window's full width, bottom edge on the window's bottom edge.
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    m_controller->setGeometry(corner.x(), corner.y() + height() - m_controller->height(), width(),
                              m_controller->height());
}

// ---------------------------------------------------------------------------------------------
// Layouts and the auto-hide on the libvlc path

void ZebPlayer::layOutWindowedControls()
{
    if (!isVlc()) {
        PlayerWindow::layOutWindowedControls();
        return;
    }
    // A layout made during setUpWindow() would find no bar, as it is created afterwards.
    if (m_controller)
        m_controller->hide();
    m_ui.widgetTransSlider->hide();
    m_ui.widgetController->show();
    m_lastActivity.restart();
    // mouseMoveEvent() brings the bar up only while this is false, so it must be cleared whenever
    // the bar is hidden.
    m_controlsShown = false;
}

void ZebPlayer::layOutFullScreenControls()
{
    if (!isVlc()) {
        PlayerWindow::layOutFullScreenControls();
        return;
    }
    // The floating bar appears with the next movement near the bottom of the screen.
    m_ui.widgetTransSlider->hide();
    m_ui.widgetController->hide();
    m_lastActivity.restart();
    m_controlsShown = false;
}

void ZebPlayer::enterFullScreen()
{
    PlayerWindow::enterFullScreen();
    // Placed after the base class has entered full screen, since the bar's geometry is taken from
    // the window's.
    if (isVlc())
        placeController();
}

void ZebPlayer::hideFullScreenBars()
{
    if (!isVlc()) {
        PlayerWindow::hideFullScreenBars();
        return;
    }
    m_lastActivity.restart();
    m_controlsShown = false;
    m_ui.widgetTopStatusBar->hide();
    m_controller->hide();
}

void ZebPlayer::mouseMoveEvent(QMouseEvent* event)
{
    if (!isVlc()) {
        PlayerWindow::mouseMoveEvent(event);
        return;
    }
    // Screen coordinates, because the pointer is compared with windows that are not children of
    // this one.
    const QPoint pointer = event->globalPos();
    if (m_volumePopupShown) {
        const QRect button(m_ui.pushButtonVolume->mapToGlobal(QPoint(0, 0)), m_ui.pushButtonVolume->size());
        // geometry() of a window without a parent is in screen coordinates as well. The button
        // counts as inside, so the pop-up does not vanish while the pointer rests where it was
        // opened.
        if (!button.contains(pointer) && !m_volumePopup->geometry().contains(pointer)) {
            m_volumePopup->hide();
            m_volumePopupShown = false;
        }
    }
    if (m_isFullScreen && !m_controlsShown) {
        // Falls back to the window's height when no screen is known.
        const int screenHeight = screen() ? screen()->geometry().height() : height();
        // With a screen 1080 high and a bar of 80 the limit is 700: the bar appears from row 701
        // down, well before the pointer reaches it.
        if (event->pos().y() > screenHeight - m_controller->height() - kControllerReach) {
            m_controlsShown = true;
            m_ui.widgetTopStatusBar->show();
            m_ui.widgetTransSlider->hide();
            m_ui.widgetController->hide();
            placeController();
            m_controller->show();
            m_controller->raise();
        }
    }
    if (listButtonArea().contains(pointer)) {
        // The two buttons share one place: only the one that fits the list is offered.
        slotGlobalWidgetRect();
        listButtonFor(!m_listShown)->hide();
        QPushButton* shown = listButtonFor(m_listShown);
        shown->show();
        shown->raise();
    } else {
        // Away from their place neither button is offered.
        m_showListButton->hide();
        m_hideListButton->hide();
    }
    noteActivity();
    // Goes past PlayerWindow's handler on purpose, as the steps above replace it on this path.
    QWidget::mouseMoveEvent(event);
}

void ZebPlayer::resizeEvent(QResizeEvent* event)
{
    PlayerWindow::resizeEvent(event);
    if (!isVlc())
        return;
    // The buttons are separate windows and must be moved by hand, after the base class has handled
    // the new size, because their place is worked out from the picture's rectangle.
    slotGlobalWidgetRect();
    if (m_isFullScreen)
        placeController();
}

void ZebPlayer::closeEvent(QCloseEvent* event)
{
    if (isVlc()) {
        // Windows without a parent do not close with this one and would stay on the screen.
        m_controller->hide();
        m_volumePopup->hide();
    }
    PlayerWindow::closeEvent(event);
}
