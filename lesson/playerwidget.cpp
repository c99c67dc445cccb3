// The lesson window: construction and wiring, what the main window asks of it, and its behaviour
// as a page of the main window (close, logout, full screen, the side list, the loading overlay,
// pauses asked for from outside). Play lists, lesson choice, learning time and course-ware are in
// the other playerwidget_*.cpp files.
#include "lesson/playerwidget.h"

#include "ZebPlayer/windows/zebopenglplayer.h"
#include "ZebPlayer/windows/zebplayer.h"
#include "core/bus/globalobserver.h"
#include "core/context/contexttask.h"
#include "learning/downfilelistwidget.h"
#include "lesson/documentwidget.h"
#include "lesson/lessonresources.h"
#include "lesson/loadwidget.h"
#include "lesson/playanthologywidget.h"
#include "lesson/slidingwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kEnableVlcPlayer = QStringLiteral("EnableVlcPlayer");
const int kPlaySecondsMs = 1000;
const int kFlushMs = 2000;
// slotTabButtonClicked compares with this index: 3 sets m_lessonTabCurrent, any other value clears
// it.
const int kLessonTab = 3;

// The player's engine: libvlc draws into a native window, which a platform without native
// windows (Qt's offscreen platform) does not have; there the own engine plays instead, and the
// OpenGL frames are never drawn.
bool hasNativeWindows()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

} // namespace

// Builds the window in a fixed order: the form gives the containers, and the choice of player
// comes before buildChildren because that creates it. The flush thread and m_playSecondsTimer are
// only set up here, not started.
PlayerWidget::PlayerWidget(QWidget* parent, int versionFlag)
    : BaseWindow(parent)
    , m_versionFlag(versionFlag)
{
    LessonResources::ensureLoaded();
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    // Only version flag 0 lets the OpenGL setting decide: with the setting on and native windows
    // present, buildChildren creates zebOpenGlPlayer. With any other flag m_useGlPlayer keeps its
    // initial value.
    if (m_versionFlag == 0)
        m_useGlPlayer = ContextTask::isOpenGlRender() && hasNativeWindows();
    setWindowFlags(windowFlags());
    setShadow(false);
    setResizable(false);
    setMovable(false);
    hideTitleBar();

    buildChildren();
    createFlushThread();
    m_courseIds.clear();
    connectContext();

    m_playSecondsTimer = new QTimer(this);
    m_playSecondsTimer->setInterval(kPlaySecondsMs);
    connect(m_playSecondsTimer, &QTimer::timeout, this, &PlayerWidget::slotPlaySecondsTimerTimeOut);

    // The slot is passed by name as text, so renaming it or giving it parameters is not noticed by
    // the compiler and fails only at run time. The destructor has to detach under the same name.
    globalObserver::instance()->attach(kEnableVlcPlayer, this, SLOT(slotEnablePlayerLabelVlc()));
}

// Takes the window apart by hand instead of leaving it to the QObject child list, because the
// order matters: first the outside source of calls, then playback, the timer and the flush thread,
// then the player, and after it the side panel and the cache dialog. Pointers are cleared after
// each delete, so checks such as the one in playerWindow see what is gone.
PlayerWidget::~PlayerWidget()
{
    globalObserver::instance()->detach(kEnableVlcPlayer, this);
    if (PlayerWindow* window = playerWindow())
        window->stopAll();
    m_playSecondsTimer->stop();
    delete m_playSecondsTimer;
    m_playSecondsTimer = nullptr;
    // The thread must have ended before it and its timer are deleted: Qt aborts when a running
    // QThread is destroyed, and slotUpdateSqltimeout runs in that thread on this object.
    stopFlushThread();
    delete m_sqlThread;
    m_sqlThread = nullptr;
    delete m_sqlTimer;
    m_sqlTimer = nullptr;
    // The overlay lives on the player's video widget and goes with it.
    m_loadWidget = nullptr;
    delete m_player;
    m_player = nullptr;
    delete m_glPlayer;
    m_glPlayer = nullptr;
    // The side panel, its rows and the course-ware viewer go now, while the slots they reach
    // still belong to a whole lesson window.
    delete m_slidingWindow;
    m_slidingWindow = nullptr;
    m_sidePanel = nullptr;
    m_documentWidget = nullptr;
    delete m_cacheDialog;
    m_cacheDialog = nullptr;
}

// Lays the window out as one row: the splitter area, which buildChildren fills with the sliding
// window, and the right-hand part, which buildChildren hides.
void PlayerWidget::buildForm()
{
    setObjectName(QStringLiteral("PlayerWidget"));
    setWindowTitle(QStringLiteral("Velmora播放器"));
    resize(883, 579);
    setMouseTracking(true);

    auto* row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);

    m_widgetSplitter = new QWidget(this);
    m_widgetSplitter->setObjectName(QStringLiteral("widget_Splitter"));
    m_widgetSplitter->setMouseTracking(true);
    auto* splitterColumn = new QVBoxLayout(m_widgetSplitter);
    splitterColumn->setObjectName(QStringLiteral("verticalLayout_5"));
    splitterColumn->setSpacing(0);
    splitterColumn->setContentsMargins(0, 0, 0, 0);
    m_verticalLayoutSplitter = new QVBoxLayout;
    m_verticalLayoutSplitter->setObjectName(QStringLiteral("verticalLayout_Splitter"));
    m_verticalLayoutSplitter->setSpacing(0);
    splitterColumn->addLayout(m_verticalLayoutSplitter);
    row->addWidget(m_widgetSplitter);

    // The right-hand part of the form: a title row, a video area and a list that never show; the
    // lesson's name is still written into its title label.
    m_widgetBottom = new QWidget(this);
    m_widgetBottom->setObjectName(QStringLiteral("widget_bottom"));
    auto* bottomColumn = new QVBoxLayout(m_widgetBottom);
    bottomColumn->setSpacing(0);
    bottomColumn->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QWidget(m_widgetBottom);
    titleRow->setObjectName(QStringLiteral("widget_title"));
    titleRow->setFixedHeight(50);
    auto* titleLayout = new QHBoxLayout(titleRow);
    m_labTitle = new QLabel(titleRow);
    m_labTitle->setObjectName(QStringLiteral("lab_Title"));
    m_labTitle->setFixedHeight(30);
    titleLayout->addWidget(m_labTitle);
    auto* labPlay = new QLabel(QStringLiteral("  播放列表"), titleRow);
    labPlay->setObjectName(QStringLiteral("lab_Play"));
    labPlay->setFixedSize(210, 50);
    titleLayout->addWidget(labPlay);
    const auto titleButton = [titleRow, titleLayout](const char* name) {
        auto* button = new QPushButton(titleRow);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(16, 16);
        button->setCursor(Qt::PointingHandCursor);
        titleLayout->addWidget(button);
        return button;
    };
    m_btnMenuMin = titleButton("btnMenu_Min");
    m_btnMenuMax = titleButton("btnMenu_Max");
    m_btnMenuRestore = titleButton("btnMenu_Restore");
    m_btnMenuClose = titleButton("btnMenu_Close");
    bottomColumn->addWidget(titleRow);
    auto* video = new QWidget(m_widgetBottom);
    video->setObjectName(QStringLiteral("widget_video"));
    bottomColumn->addWidget(video);
    auto* list = new QListWidget(m_widgetBottom);
    list->setObjectName(QStringLiteral("listWidget"));
    bottomColumn->addWidget(list);
    row->addWidget(m_widgetBottom);
}

// Creates the working parts and wires them. The player comes first, since the loading overlay is a
// child of its video widget, the sliding window takes it as main widget, and connectPlayer needs
// it to exist.
void PlayerWidget::buildChildren()
{
    m_isFullScreen = false;
    for (QPushButton* button : { m_btnMenuClose, m_btnMenuMax, m_btnMenuMin, m_btnMenuRestore })
        button->hide();

    // Exactly one player is created, and playerWindow returns whichever it is. The second argument
    // of ZebPlayer is 1 only for version flag 1 on a platform with native windows: flag 1 on the
    // offscreen platform gives 0, and so does flag 2.
    if (m_useGlPlayer)
        m_glPlayer = new zebOpenGlPlayer(this);
    else
        m_player = new ZebPlayer(this, m_versionFlag == 1 && hasNativeWindows() ? 1 : 0);
    playerWindow()->setDownloadEnabled(false);
    connectPlayer();

    m_cacheDialog = new DownFileListWidget(this, nullptr);
    m_cacheDialog->setOwnerWidget(this);
    m_cacheDialog->hide();
    connect(m_cacheDialog, &DownFileListWidget::sigCacheDownStartClcked, this, &PlayerWidget::slotCacheDownStartClicked);
    connect(m_cacheDialog, &DownFileListWidget::sigShowCacheDown, this, &PlayerWidget::slotShowDownCacheInfo);
    connect(m_cacheDialog, &DownFileListWidget::sigOpenMemberClicked, this, &PlayerWidget::sigOpenMemberClicked);
    connect(m_cacheDialog, &BaseWindow::sigHide, this, &PlayerWidget::slotEnablePlayerLabelVlc);
    connect(this, &PlayerWidget::sigDownClicked, m_cacheDialog, &DownFileListWidget::slotShowDownFileListWidget);
    // Each path that emits sigCloseWidget thereby closes the cache dialog too.
    connect(this, &PlayerWidget::sigCloseWidget, m_cacheDialog, &DownFileListWidget::on_pushButton_close_clicked);
    connect(this, &PlayerWidget::sigDealCacheDownFinished, m_cacheDialog,
            &DownFileListWidget::slotDealCacheDownFinished);

    m_btnMenuRestore->hide();
    connect(m_btnMenuClose, &QPushButton::clicked, this, &PlayerWidget::onButtonMenuCloseClicked);
    connect(m_btnMenuMax, &QPushButton::clicked, this, &PlayerWidget::onButtonMenuMaxClicked);
    connect(m_btnMenuMin, &QPushButton::clicked, this, &BaseWindow::onButtonMinClicked);
    connect(m_btnMenuRestore, &QPushButton::clicked, this, &PlayerWidget::onButtonMenuRestoreClicked);

    // The parent is the video widget, so the overlay lies over the picture and is deleted with the
    // player; m_loadWidget must not be used after that.
    m_loadWidget = new LoadWidget(playerWindow()->videoWidget());
    connect(this, &PlayerWidget::sigShowLoadWidget, m_loadWidget, &LoadWidget::slotShowLoadWidget);
    connect(this, &PlayerWidget::sigHideLoadWidget, m_loadWidget, &LoadWidget::slotHideLoadWidget);
    m_loadWidget->hide();

    m_widgetBottom->hide();

    m_slidingWindow = new SlidingWindow(this);
    m_verticalLayoutSplitter->addWidget(m_slidingWindow);
    m_slidingWindow->setListWidth(400, 400);

    // Created without a parent because the sliding window takes it in below; the destructor relies
    // on that when it deletes only m_slidingWindow.
    m_sidePanel = new PlayAnthologyWidget(nullptr);
    connect(m_sidePanel, &PlayAnthologyWidget::signalsRetractClicked, this,
            &PlayerWidget::slotPlayAntholoyRetractClicked);
    connect(m_sidePanel, &PlayAnthologyWidget::signalsDownWareClicked, this, &PlayerWidget::slotDownDocItemClicked);
    connect(m_sidePanel->treeWidget(), &QTreeWidget::itemClicked, this, &PlayerWidget::slotPlayTreeItemClicked);

    m_slidingWindow->addListWidget(m_sidePanel);
    m_slidingWindow->addMainWidget(playerWindow());
    connect(m_slidingWindow, &SlidingWindow::sigListIsHided, playerWindow(), &PlayerWindow::showListWidget);
    connect(m_slidingWindow, &SlidingWindow::sigListIsShowed, playerWindow(), &PlayerWindow::hideListWidget);

    m_documentWidget = new DocumentWidget(nullptr);
    connect(m_documentWidget, &DocumentWidget::signalReloadClicked, this, &PlayerWidget::slotRetractReloadClicked);
    m_sidePanel->addDocumentWidget(m_documentWidget);
}

// Connects through the shared PlayerWindow type, so either player feeds the same slots. The
// signals that only one kind of player has are treated separately.
void PlayerWidget::connectPlayer()
{
    PlayerWindow* window = playerWindow();
    connect(window, &PlayerWindow::sigPlayComplet, this, &PlayerWidget::slotPlayComplet);
    connect(window, &PlayerWindow::sigPushButtonDownClicked, this, &PlayerWidget::slotdownPushbuttonClicked);
    connect(window, &PlayerWindow::sigPushButtonHideListClicked, this, &PlayerWidget::slotHideListWidgetClicked);
    connect(window, &PlayerWindow::sigPushButtonShowListClicked, this, &PlayerWidget::slotShowListWidgetClicked);
    connect(window, &PlayerWindow::sigPushButtonChooseClicked, this, &PlayerWidget::slotShowListWidgetClicked);
    connect(window, &PlayerWindow::sigPushButtonfullScreenClicked, this,
            &PlayerWidget::slotPushButtonfullScreenClicked);
    connect(window, &PlayerWindow::sigPushButtonnormalScreenClicked, this,
            &PlayerWidget::slotPushButtonnormalScreenClicked);
    connect(window, &PlayerWindow::sigPushButtonNextClicked, this, &PlayerWidget::slotPushButtonNextClicked);
    connect(window, &PlayerWindow::sigPlayStart, this, &PlayerWidget::slotStartPlayFile);
    connect(window, &PlayerWindow::sigPlayErrorInfo, this, &PlayerWidget::slotPlayError);
    connect(window, &PlayerWindow::sigPushButtonPlayClicked, this, &PlayerWidget::slotPushButtonPlayClicked);
    connect(window, &PlayerWindow::sigPlayFinished, this, &PlayerWidget::slotPlayFinished);
    connect(window, &PlayerWindow::sigPushButtonRePlayClicked, this, &PlayerWidget::slotPushButtonRePlayClicked);
    connect(window, &PlayerWindow::sigPlayWaitLoad, this, &PlayerWidget::slotPlayWaitLoad);
    connect(window, &PlayerWindow::sigPlayCurrenttime, this, &PlayerWidget::slotPlayCurrenttime);
    // The state signal comes with a different argument type from each player,
    // PlayerThread::PlayerState or int, so it is connected on the concrete class; qOverload picks
    // the slot that matches.
    if (m_glPlayer)
        connect(m_glPlayer, &zebOpenGlPlayer::sigPlayStateChange, this,
                qOverload<PlayerThread::PlayerState>(&PlayerWidget::slotPlayStateChange));
    else
        connect(m_player, &ZebPlayer::sigPlayStateChange, this, qOverload<int>(&PlayerWidget::slotPlayStateChange));
    connect(window, &PlayerWindow::sigStartVideoPlay, this, &PlayerWidget::slotStartVideoPlay);
    connect(window, &PlayerWindow::sigPushButtonCloseClicked, this, &PlayerWidget::slotPushButtonCloseClicked);
    connect(window, &PlayerWindow::sigMouseDoubleClick, this, &PlayerWidget::slotVideoDoubleClicked);
    connect(window, &PlayerWindow::sigPlayProgressChange, this, &PlayerWidget::slotPlayProgressChange);
    if (m_player && m_player->playerType() == 1)
        connect(this, &PlayerWidget::sigGlobalWidgetRect, m_player, &ZebPlayer::slotGlobalWidgetRect);
}

// Prepares a timer that ticks every 2000 ms in a thread of its own. Nothing runs until the thread
// is started; its start and end then start and stop the timer, so the thread can be started again
// after stopFlushThread.
void PlayerWidget::createFlushThread()
{
    m_sqlThread = new QThread(this);
    m_sqlThread->setObjectName(QStringLiteral("lesson-flush"));
    // No parent, unlike the thread: Qt refuses to move an object that has a parent to another
    // thread. The destructor therefore deletes it explicitly.
    m_sqlTimer = new QTimer;
    m_sqlTimer->setInterval(kFlushMs);
    m_sqlTimer->moveToThread(m_sqlThread);
    // Both run in the flush thread: started() and finished() come from it, the timer lives in it.
    connect(m_sqlThread, &QThread::started, m_sqlTimer, qOverload<>(&QTimer::start), Qt::DirectConnection);
    // A timer may only be stopped from its own thread, and finished is emitted after the event
    // loop has ended, so the call has to be direct rather than queued.
    connect(m_sqlThread, &QThread::finished, m_sqlTimer, &QTimer::stop, Qt::DirectConnection);
    // Because the connection is direct, slotUpdateSqltimeout runs in the flush thread although
    // this window lives in the GUI thread. It must not touch widgets, and data it shares with the
    // GUI thread needs an atomic or a lock.
    connect(m_sqlTimer, &QTimer::timeout, this, &PlayerWidget::slotUpdateSqltimeout, Qt::DirectConnection);
}

void PlayerWidget::connectContext()
{
    ContextTask* context = ContextTask::getInstance();
    connect(context, &ContextTask::sigGetCourseUrl, this, &PlayerWidget::slotGetCourseUrl);
    connect(context, &ContextTask::sigDownPic, this, &PlayerWidget::slotDownPic);
    connect(context, &ContextTask::sigGetCourseWare, this, &PlayerWidget::slotGetCourseWare);
    connect(context, &ContextTask::sigDownCourseWare, this, &PlayerWidget::slotDownCourseWare);
    // One signal feeds another: the cache dialog, connected to the window's own signal in
    // buildChildren, gets the result through here.
    connect(context, &ContextTask::sigDealCacheDownFinished, this, &PlayerWidget::sigDealCacheDownFinished);
    connect(context, &ContextTask::sigTodayLearnInfo, this, &PlayerWidget::slotTodayLearnReply);
    connect(context, &ContextTask::sigDownLoadFile, this, &PlayerWidget::slotDownLoadFile);
}

// Gives the player in use under its base type. It is valid from the creation in buildChildren on,
// and null once the destructor has deleted the player.
PlayerWindow* PlayerWidget::playerWindow() const
{
    if (m_glPlayer)
        return m_glPlayer;
    return m_player;
}

bool PlayerWidget::isFlushThreadRunning() const
{
    return m_sqlThread && m_sqlThread->isRunning();
}

// --- queries of the main window and the learning page ---

void PlayerWidget::setDownloadButtonVisible(bool visible)
{
    if (visible)
        playerWindow()->showDownloadButton();
    else
        playerWindow()->hideDownloadButton();
    // Remembered because isCacheList reads it: a list without download buttons counts as a cache
    // list.
    m_downloadButtonsShown = visible;
}

bool PlayerWidget::isCacheList() const
{
    return !m_downloadButtonsShown;
}

bool PlayerWidget::isHomeworkList() const
{
    return m_homeworkList.load();
}

bool PlayerWidget::hasPlayList() const
{
    return !m_courseIds.isEmpty();
}

bool PlayerWidget::isCatalogueList() const
{
    return m_catalogueList;
}

QString PlayerWidget::currentItemId() const
{
    return m_selectedCourseId;
}

int PlayerWidget::playerState() const
{
    return playerWindow()->state();
}

// --- close, logout and the window-level buttons ---

void PlayerWidget::stopFlushThread()
{
    if (!m_sqlThread)
        return;
    // exit ends the event loop and wait blocks the caller until a running slotUpdateSqltimeout has
    // returned, so that slot must never wait for the GUI thread. On a thread that is not running,
    // both calls return at once.
    m_sqlThread->exit(0);
    m_sqlThread->wait();
}

// Ends playback and the engine, tells the listeners and then stops the flush thread. The window is
// neither hidden nor deleted by this method itself.
void PlayerWidget::slotCloseWidget()
{
    if (PlayerWindow* window = playerWindow()) {
        // libvlc has no engine thread to end: its player is stopped instead.
        window->stopAll();
        window->shutdownEngine();
    }
    emit sigCloseWidget();
    stopFlushThread();
}

void PlayerWidget::closeEvent(QCloseEvent* event)
{
    // An ignored close event keeps the window: Qt neither hides it nor applies WA_DeleteOnClose,
    // so the object still exists after close().
    event->ignore();
    slotCloseWidget();
}

// Differs from slotCloseWidget in that it hides the window and does not call shutdownEngine.
void PlayerWidget::onButtonMenuCloseClicked()
{
    playerWindow()->stopAll();
    hide();
    emit sigCloseWidget();
    stopFlushThread();
}

void PlayerWidget::onButtonMenuMaxClicked()
{
    m_btnMenuMax->hide();
    m_btnMenuRestore->show();
    onButtonMaxClicked();
}

void PlayerWidget::onButtonMenuRestoreClicked()
{
    m_btnMenuRestore->hide();
    m_btnMenuMax->show();
    onButtonRestoreClicked();
}

void PlayerWidget::slotLogOutWidget()
{
    // The timer and the player stop before the list and the ids are cleared, so no tick or
    // playback goes on against an emptied list.
    m_playSecondsTimer->stop();
    playerWindow()->stopAll();
    m_sidePanel->listWidget()->clear();
    m_courseIds.clear();
    m_urlIndex = -1;
    m_rowIndex = -1;
    m_currentCourseId.clear();
    m_selectedCourseId.clear();
    // Answers still on their way belong to the user who has gone.
    m_requestedCourseId.clear();
    m_addressPending = false;
    m_pendingIntroPath.clear();
    m_pauseRequested = false;
    hideOverlay();
}

void PlayerWidget::slotTabButtonClicked(int index)
{
    m_lessonTabCurrent = index == kLessonTab;
}

// The signal goes out first, then the flag, the player's layout and the side list follow.
// slotClickedBtn toggles the list, so it is called only while the list is open; without the test a
// closed list would open in full screen.
void PlayerWidget::slotPushButtonfullScreenClicked()
{
    emit sigFullScreen();
    m_isFullScreen = true;
    playerWindow()->enterFullScreen();
    if (m_slidingWindow->isListVisible())
        m_slidingWindow->slotClickedBtn();
}

// The mirror of slotPushButtonfullScreenClicked. The list is opened on the way back whether or not
// it was open before full screen, since its earlier state is not kept.
void PlayerWidget::slotPushButtonnormalScreenClicked()
{
    emit sigNormalScreen();
    m_isFullScreen = false;
    playerWindow()->exitFullScreen();
    if (!m_slidingWindow->isListVisible())
        m_slidingWindow->slotClickedBtn();
}

void PlayerWidget::leaveFullScreen()
{
    // Asks the player for its layout and does nothing in the normal one, so callers need not check
    // first.
    if (playerWindow()->isFullScreenLayout())
        slotPushButtonnormalScreenClicked();
}

void PlayerWidget::slotVideoDoubleClicked()
{
    if (m_isFullScreen)
        slotPushButtonnormalScreenClicked();
    else
        slotPushButtonfullScreenClicked();
}

void PlayerWidget::slotShowListWidgetClicked()
{
    // The toggle is guarded, so a request while the list is open leaves it open.
    if (!m_slidingWindow->isListVisible())
        m_slidingWindow->slotClickedBtn();
    playerWindow()->showListWidget();
}

void PlayerWidget::slotHideListWidgetClicked()
{
    // The toggle is not guarded here: the call expects the list to be open.
    m_slidingWindow->slotClickedBtn();
    playerWindow()->hideListWidget();
}

void PlayerWidget::slotShowDownCacheInfo()
{
    leaveFullScreen();
    emit sigShowDownCacheInfo();
}

void PlayerWidget::slotShowChooseWidget() {}

void PlayerWidget::slotSysBarButtonClicked() {}

void PlayerWidget::pausePlayer()
{
    PlayerWindow* window = playerWindow();
    // A paused lesson stays paused: libvlc's pause would resume it.
    if (window->state() == PlayerThread::Paused)
        return;
    // Set before pause(), and also when the lesson is not playing yet: there is nothing to pause
    // then, and the flag keeps the request. Logging out clears it.
    m_pauseRequested = true;
    if (window->state() == PlayerThread::Playing)
        window->pause();
}

void PlayerWidget::slotEnablePlayerLabelVlc()
{
    // Applies to ZebPlayer only; with the OpenGL player or a hidden window nothing happens.
    if (isVisible() && m_player)
        m_player->enablePlayerLabel();
}

// --- the loading overlay ---

void PlayerWidget::showOverlay()
{
    const QRect area = playerWindow()->videoWidget()->geometry();
    // centreIn takes edges, not a size: QRect::right() is left plus width minus 1, so a video
    // widget 800 wide at left 0 passes 0 and 799.
    m_loadWidget->centreIn(area.left(), area.top(), area.right(), area.bottom());
    m_loadWidget->slotShowLoadWidget();
}

void PlayerWidget::hideOverlay()
{
    m_loadWidget->slotHideLoadWidget();
}

void PlayerWidget::slotPlayWaitLoad(bool waiting)
{
    if (waiting)
        showOverlay();
    else
        hideOverlay();
}

void PlayerWidget::slotStartVideoPlay()
{
    // Playback that starts removes the overlay even if sigPlayWaitLoad has not reported the end of
    // the wait.
    hideOverlay();
}

void PlayerWidget::resizeEvent(QResizeEvent* event)
{
    // The pointers are tested because a resize may come when these widgets do not exist. The side
    // width is worked out again only while course-ware is showing.
    if (m_sidePanel && m_sidePanel->isDocumentVisible())
        applySideWidth();
    if (m_loadWidget && m_loadWidget->isVisible()) {
        // A visible overlay keeps the place worked out when it was shown, so it is centred again
        // for the new size; a hidden one is placed by the next showOverlay.
        const QRect area = playerWindow()->videoWidget()->geometry();
        m_loadWidget->centreIn(area.left(), area.top(), area.right(), area.bottom());
    }
    BaseWindow::resizeEvent(event);
}

void PlayerWidget::takeFocus()
{
    // Keyboard focus takes effect only in an active window, so the window is activated first.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}
