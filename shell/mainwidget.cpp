/*
 * Builds and runs the main window: a title bar over three stacked pages (home, learning, lesson
 * player), of which one shows at a time, plus the dialogs around them. A tab click comes in
 * through the title bar's signal, slotTabButtonClicked shows the page, and m_mainPage records
 * where the user is, which the refresh and back actions read later. Replies about login, privacy
 * and updates arrive from ContextTask or the updater and are often only stored, then acted on when
 * slotShowWidget shows the window. Eye-care rests and the parent lock both change the window's
 * form, so code that resizes or restores it asks isLocked first. The constructor's order matters:
 * layouts, then title bar, then children, then the outside connections.
 */
#include "shell/mainwidget.h"

#include "core/bus/globalobserver.h"
#include "core/context/contexttask.h"
#include "core/update/applifetime.h"
#include "learning/clearcachewidget.h"
#include "learning/learnsection.h"
#include "lesson/playerwidget.h"
#include "shell/downloadappwidget.h"
#include "shell/eyecarecdwidget.h"
#include "shell/eyecaresetupwidget.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/lockwidget.h"
#include "shell/marketshowrule.h"
#include "shell/marketwidget.h"
#include "shell/playerwidgetlink.h"
#include "shell/privacywidget.h"
#include "shell/shellquestion.h"
#include "shell/updaterlauncher.h"
#include "shell/updateswitch.h"
#include "shell/userwidget.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The bus topic of the rest prompt. Attaching in buildChildren, notifying in slotShowEyeCareTip
// and detaching in the destructor all have to use this same name.
const QString kEyeCareTip = QStringLiteral("EyeCareTip");

// The one main window; set and cleared on the GUI thread, read there only.
MainWidget* mainWindow = nullptr;

// Makes one page with a horizontal row around a vertical layout. The page is the return value; the
// vertical layout comes back through inner, and the caller fills it later.
QWidget* pageWidget(QWidget* parent, const char* name, QVBoxLayout** inner, const char* innerName,
                    const char* rowName)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    // Without tracking, a widget gets mouse moves only while a button is held down.
    page->setMouseTracking(true);
    auto* row = new QHBoxLayout(page);
    row->setObjectName(QLatin1String(rowName));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    *inner = new QVBoxLayout;
    (*inner)->setObjectName(QLatin1String(innerName));
    (*inner)->setSpacing(0);
    // addLayout makes the inner layout a child of the row, so the page owns both and nobody has to
    // delete them.
    row->addLayout(*inner);
    return page;
}

}  // namespace

// Both arguments are captured by value, because the posted function runs after this call has
// returned.
void updaterDialogCallback(const QStringList& texts, const UpdateCell& answer)
{
    // On the monitor's thread: the question is asked on the GUI thread, by the main window that
    // exists then; without one (main destroys the windows before the application) it is dropped.
    AppLifetime::post([texts, answer] {
        if (MainWidget* window = MainWidget::instance())
            emit window->sigMessageDialogExec(texts, answer);
    });
}

// buildForm comes first because buildChildren puts widgets into its layouts, and m_versionFlag
// must be set before buildChildren hands it to the lesson window. connectContext comes last, since
// it connects the photo loader and the user card that buildChildren makes.
MainWidget::MainWidget(QWidget* parent)
    : BaseWindow(parent)
{
    // Registered by name so that Qt can copy an UpdateCell when a signal carrying it is queued.
    qRegisterMetaType<UpdateCell>("UpdateCell");
    buildForm();
    // Set before the children are built, so instance() already answers while they are being
    // constructed.
    mainWindow = this;
    m_updatePending = false;
    // The legacy OS profiles stand for the old systems with the own playback engine, where course
    // lists go straight to the lesson window.
    const QString profile = ContextTask::osProfile();
    // The value is 0 for "legacy" and "legacy-xp" and 1 for any other profile name.
    m_versionFlag = (profile == QLatin1String("legacy") || profile == QLatin1String("legacy-xp")) ? 0 : 1;
    m_verticalLayoutMain->setContentsMargins(4, 4, 4, 4);
    setTopResizable(false);
    setShadow(false);
    initMainGeometry(150, 100);
    setMouseTracking(true);
    initTitleBar();
    buildChildren();
    // The photo button's events then reach eventFilter, which recognises the button through
    // titleBar->userButton().
    titleBar->installUserButtonFilter(this);
    connectContext();
}

MainWidget::~MainWidget()
{
    // Takes the same six pop-ups off the bus that buildChildren attached. This must happen in the
    // destructor body: child widgets are deleted later, by the QWidget base destructor, so their
    // pointers are still valid here.
    globalObserver* bus = globalObserver::instance();
    for (QObject* popUp : {static_cast<QObject*>(m_lockWidget), static_cast<QObject*>(m_privacyWidget),
                           static_cast<QObject*>(m_downloadAppWidget), static_cast<QObject*>(scanPayWindow()),
                           static_cast<QObject*>(m_eyeCareSetUpWidget), static_cast<QObject*>(m_clearCacheWidget)})
        bus->detach(kEyeCareTip, popUp);
    // The check keeps this window from clearing the pointer if another main window has registered
    // itself since.
    if (mainWindow == this)
        mainWindow = nullptr;
}

// Null before the constructor registers the window and again after it is destroyed, so callers
// must test the result.
MainWidget* MainWidget::instance()
{
    return mainWindow;
}

void MainWidget::buildForm()
{
    setObjectName(QStringLiteral("MainWidget"));
    setWindowTitle(QStringLiteral("Velmora"));
    resize(747, 383);
    setMinimumSize(0, 0);
    setMouseTracking(true);

    m_verticalLayoutMain = new QVBoxLayout(this);
    m_verticalLayoutMain->setObjectName(QStringLiteral("verticalLayout_main"));
    m_verticalLayoutMain->setSpacing(0);
    m_verticalLayoutMain->setContentsMargins(10, 10, 10, 10);
    m_widgetBottom = new QWidget(this);
    m_widgetBottom->setObjectName(QStringLiteral("widget_bottom"));
    m_widgetBottom->setMouseTracking(true);
    // The id selector limits the style to this one widget; a plain rule would also be applied to
    // the pages inside it.
    m_widgetBottom->setStyleSheet(QStringLiteral("QWidget#widget_bottom{background-color:transparent;}"));
    m_verticalLayoutMain->addWidget(m_widgetBottom);
    auto* bottom = new QVBoxLayout(m_widgetBottom);
    bottom->setObjectName(QStringLiteral("verticalLayout_bottom"));
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 0, 0);
    // The three pages share one vertical layout. A hidden widget takes no room there, so the page
    // that showPage leaves visible fills the whole area.
    m_widgetHome = pageWidget(m_widgetBottom, "widget_home", &m_verticalLayoutHome, "verticalLayout_home",
                              "horizontalLayout_2");
    m_widgetLearndown = pageWidget(m_widgetBottom, "widget_learndown", &m_verticalLayoutLearndown,
                                   "verticalLayout_learndown", "horizontalLayout_3");
    m_widgetPlayer = pageWidget(m_widgetBottom, "widget_player", &m_verticalLayoutPlayer, "verticalLayout_player",
                                "horizontalLayout");
    // The lesson window keeps clear of the title bar, which lies over the top of the body.
    m_verticalLayoutPlayer->setContentsMargins(0, 60, 0, 0);
    bottom->addWidget(m_widgetHome);
    bottom->addWidget(m_widgetLearndown);
    bottom->addWidget(m_widgetPlayer);
}

void MainWidget::initTitleBar()
{
    titleBar->move(2, 0);
    // Together with the 2 pixel offset this leaves 2 pixels free on each side: a window 1000 wide
    // gets a bar 996 wide, from 2 to 998.
    titleBar->setFixedWidth(width() - 4);
    titleBar->setWidthMargin(4);
    titleBar->setFixedHeight(60);
    titleBar->raise();
    titleBar->setBackgroundColor(38, 43, 48, 255);
    titleBar->setTitleBarType(MyTitleBar::TitleMain);
    titleBar->setDefaultLogo();
    titleBar->setBottomLine(true);
    titleBar->setNextButtonEnabled(false);
    titleBar->setPreButtonEnabled(false);

    // Qt calls the slots of one signal in the order they were connected. This connection must stay
    // ahead of the one to onButtonCloseClicked below, so that records are saved before the window
    // goes.
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &MainWidget::slotButtonCloseClicked);
    connect(titleBar, &MyTitleBar::signalButtonMinClicked, this, &BaseWindow::onButtonMinClicked);
    connect(titleBar, &MyTitleBar::signalButtonRestoreClicked, this, &BaseWindow::onButtonRestoreClicked);
    connect(titleBar, &MyTitleBar::signalButtonMaxClicked, this, &BaseWindow::onButtonMaxClicked);
    // After the close steps above: the window closes.
    connect(titleBar, &MyTitleBar::signalButtonCloseClicked, this, &BaseWindow::onButtonCloseClicked);
    connect(titleBar, &MyTitleBar::signalButtonDownClicked, this, &MainWidget::slotButtonDownLoadClicked);
    connect(titleBar, &MyTitleBar::signalButtonUpdateClicked, this, &MainWidget::slotButtonUpdateClicked);
    connect(titleBar, &MyTitleBar::signalButtonPreClicked, this, &MainWidget::slotButtonPreClicked);
    connect(titleBar, &MyTitleBar::signalButtonNextClicked, this, &MainWidget::slotButtonNextClicked);
    connect(titleBar, &MyTitleBar::signalButtonLockClicked, this, &MainWidget::slotButtonLockClicked);
    connect(titleBar, &MyTitleBar::signalButtonUnlockClicked, this, &MainWidget::slotButtonUnlockClicked);
    connect(titleBar, &MyTitleBar::signalButtonEyeCareClicked, this, &MainWidget::slotButtonEyeCareClicked);
    connect(titleBar, &MyTitleBar::signalButtonClearCacheClicked, this, &MainWidget::slotButtonClearCacheClicked);
    connect(titleBar, &MyTitleBar::signalTabButtonClicked, this, &MainWidget::slotTabButtonClicked);
    connect(titleBar, &MyTitleBar::signalSearchStart, this, &MainWidget::slotSearchStart);
    connect(titleBar, &MyTitleBar::signalRetrievalStart, this, &MainWidget::slotRetrievalStart);
}

// Makes the pages' contents first, then each dialog with its connections, hidden, and last the
// links between pages. The final loops need every pop-up to exist, so a new dialog has to be
// created above them.
void MainWidget::buildChildren()
{
    // The window is only the first parent: adding the widget to a page's layout moves it into that
    // page.
    m_learnSection = new LearnSection(this);
    m_verticalLayoutLearndown->addWidget(m_learnSection);
    m_playerWidget = new PlayerWidget(this, m_versionFlag);
    m_verticalLayoutPlayer->addWidget(m_playerWidget);
    buildHomeTab();
    m_learnSection->setPlayerWidget(m_playerWidget);
    // The cache view asks the lesson window whether it plays the cache, and stops it.
    m_learnSection->setLessonWindowLink(new PlayerWidgetLink(m_playerWidget));
    m_avatarLoader = new QNetworkAccessManager(this);

    // The user card, shown while the pointer is over the photo or the card.
    m_userWidget = new UserWidget(this);
    // The card is the timer's parent, so both go together. The timer repeats until an Enter event
    // stops it, which does no harm because hiding a hidden card changes nothing.
    m_userCardTimer = new QTimer(m_userWidget);
    m_userWidget->installEventFilter(this);
    m_userWidget->hide();
    connect(m_userCardTimer, &QTimer::timeout, m_userWidget, &QWidget::hide);
    connect(m_userWidget, &UserWidget::signalLogoutClicked, this, &MainWidget::slotButtonLogoutClicked);
    connect(m_playerWidget, &PlayerWidget::sigOpenMemberClicked, m_userWidget, &UserWidget::slotOpenMemberClicked);
    // slotTabButtonClicked emits this before it switches the page, so the lesson window hears of
    // the new tab while the old page is still up.
    connect(this, &MainWidget::sigTabButtonClicked, m_playerWidget, &PlayerWidget::slotTabButtonClicked);

    // Locking takes a round trip: the window asks the dialog to open, the dialog checks the
    // password, and only its sigLockMainWidget or sigUnlockMainWidget makes the window change its
    // form.
    m_lockWidget = new LockWidget(this);
    connect(this, &MainWidget::sigShowLockWidget, m_lockWidget, &LockWidget::slotLockWidget);
    connect(this, &MainWidget::sigShowUnlockWidget, m_lockWidget, &LockWidget::slotUnlockWidget);
    connect(m_lockWidget, &LockWidget::sigLockMainWidget, this, &MainWidget::slotShowLockWidget);
    connect(m_lockWidget, &LockWidget::sigUnlockMainWidget, this, &MainWidget::slotShowUnlockWidget);
    connect(this, &MainWidget::sigCloseLockWidget, m_lockWidget, &LockWidget::slotCloseLockWidget);
    m_lockWidget->hide();

    m_privacyWidget = new PrivacyWidget(this);
    connect(this, &MainWidget::sigPrivacyWidget, m_privacyWidget, &PrivacyWidget::slotPrivacyShow);
    // Refusing the privacy terms logs the user out; agreeing stores the accepted version.
    connect(m_privacyWidget, &PrivacyWidget::sigDisagreeClicked, this, &MainWidget::slotButtonLogoutClicked);
    connect(m_privacyWidget, &PrivacyWidget::sigAgreeClicked, this, &MainWidget::slotPrivacyVersionChangeReply);
    m_privacyWidget->hide();

    m_clearCacheWidget = new ClearCacheWidget(this);
    connect(this, &MainWidget::sigShowClearCacheWidget, m_clearCacheWidget, &ClearCacheWidget::slotClearCacheShow);
    m_clearCacheWidget->hide();

    m_eyeCareTimer = new QTimer(this);
    connect(m_eyeCareTimer, &QTimer::timeout, this, &MainWidget::slotShowEyeCareTip);

    m_eyeCareSetUpWidget = new EyeCareSetUpWidget(this);
    // The dialog gets the current interval through sigLoadUserEyeCareTime and returns a changed
    // one through sigEyeCareTimeChanged, so it needs no access to the timer.
    connect(this, &MainWidget::sigShowEyeCareSetUpWidget, m_eyeCareSetUpWidget, &EyeCareSetUpWidget::slotEyeCareShow);
    connect(this, &MainWidget::sigLoadUserEyeCareTime, m_eyeCareSetUpWidget,
            &EyeCareSetUpWidget::slotLoadUserEyeCareTime);
    connect(m_eyeCareSetUpWidget, &EyeCareSetUpWidget::sigEyeCareTimeChanged, this, &MainWidget::slotEyeCareTimeChanged);
    m_eyeCareSetUpWidget->hide();

    m_eyeCareCDWidget = new EyeCareCDWidget(this);
    // The end of the countdown is what starts the eye-care timer again after a rest.
    connect(m_eyeCareCDWidget, &EyeCareCDWidget::sigEyeCareCDOver, this, &MainWidget::slotStartEyeCareTipTimer);
    m_eyeCareCDWidget->hide();

    buildScanPay();

    m_downloadAppWidget = new DownloadAppWidget(this);
    // The path is appended without a separator, so the base address has to end with a slash.
    m_downloadAppWidget->loadUrl(QUrl(ContextTask::desktopBaseUrl() + QStringLiteral("view/desktop/openVip.html")));
    m_downloadAppWidget->hide();
    connect(m_userWidget, &UserWidget::signalVipClicked, m_downloadAppWidget,
            &DownloadAppWidget::slotPushButtonShowClicked);

    // The learning page and the lesson window.
    connect(m_learnSection, &LearnSection::sigDownPlayClicked, this, &MainWidget::slotDownPlayClicked);
    connect(m_learnSection, &LearnSection::sigListItemClicked, this, &MainWidget::slotLearnItemClicked);
    connect(m_learnSection, &LearnSection::sigCacheCloseClicked, this, &MainWidget::slotCacheCloseClicked);
    connect(m_learnSection, &LearnSection::sigCacheBackClicked, this, &MainWidget::slotCacheBackClicked);
    connect(m_learnSection, &LearnSection::sigOpenMemberClick, m_userWidget, &UserWidget::slotOpenMemberClicked);
    connect(m_playerWidget, &PlayerWidget::sigFullScreen, this, &MainWidget::slotFullScreen);
    connect(m_playerWidget, &PlayerWidget::sigNormalScreen, this, &MainWidget::slotNormalScreen);
    connect(m_playerWidget, &PlayerWidget::sigDeleteCacheById, m_learnSection, &LearnSection::slotDeleteCacheById);
    connect(m_playerWidget, &PlayerWidget::sigCacheDownStartClicked, m_learnSection,
            &LearnSection::slotCacheDownButtonClicked);
    connect(m_playerWidget, &PlayerWidget::sigPlaying, m_learnSection, &LearnSection::slotStartPlaying);
    connect(m_playerWidget, &PlayerWidget::sigShowHomeWidget, this, &MainWidget::slotHomeWidgetTabClicked);
    connect(m_playerWidget, &PlayerWidget::sigShowDownCacheInfo, this, &MainWidget::slotButtonDownLoadClicked);
    connect(this, &MainWidget::sigLogOutWidget, m_playerWidget, &PlayerWidget::slotLogOutWidget);
    connect(this, &MainWidget::sigClosePlayWidget, m_playerWidget, &PlayerWidget::slotCloseWidget);
    // A signal connected to a signal: each emission here is passed on as the lesson window's own
    // sigGlobalWidgetRect.
    connect(this, &MainWidget::sigGlobalWidgetRect, m_playerWidget, &PlayerWidget::sigGlobalWidgetRect);
    connect(m_playerWidget, &PlayerWidget::sigOpenCourseDetails, this, &MainWidget::slotOpenCourseDetails);
    connect(this, &MainWidget::sigCloseLearnDownWidget, m_learnSection, &LearnSection::slotButtonCloseClicked);
    connect(this, &MainWidget::sigLogOutWidget, m_learnSection, &LearnSection::slotLogOutWidget);
    // The home tab's search, course lists, pause requests and account notices.
    connectHomeTab();

    // The home tab first.
    showPage(m_widgetHome);
    homeLoadHomePage();
    m_mainPage = PageHome;

    // A rest prompt hides every pop-up.
    globalObserver* bus = globalObserver::instance();
    // The bus takes the slot as a SLOT() string, which is looked up at run time, so a misspelt
    // name would not be caught by the compiler.
    for (QWidget* popUp : {static_cast<QWidget*>(m_lockWidget), static_cast<QWidget*>(m_privacyWidget),
                           static_cast<QWidget*>(m_downloadAppWidget), static_cast<QWidget*>(scanPayWindow()),
                           static_cast<QWidget*>(m_eyeCareSetUpWidget), static_cast<QWidget*>(m_clearCacheWidget)})
        bus->attach(kEyeCareTip, popUp, SLOT(hide()));
    // A pop-up that hides gives the lesson window its video area back.
    for (BaseWindow* popUp : {static_cast<BaseWindow*>(m_lockWidget), static_cast<BaseWindow*>(m_downloadAppWidget),
                              scanPayWindow(), static_cast<BaseWindow*>(m_eyeCareSetUpWidget),
                              static_cast<BaseWindow*>(m_clearCacheWidget)})
        connect(popUp, &BaseWindow::sigHide, m_playerWidget, &PlayerWidget::slotEnablePlayerLabelVlc);

    // The window also filters its own events. eventFilter leaves it out of the mouse-move
    // forwarding, because its own moves reach mouseMoveEvent anyway.
    installEventFilter(this);
    homeTabWidget()->installEventFilter(this);
    m_eyeCareCDWidget->installEventFilter(this);
}

void MainWidget::connectContext()
{
    ContextTask* context = ContextTask::getInstance();
    connect(context, &ContextTask::sigHttpTimeout, this, &MainWidget::slotHttpReqTimeout);
    connect(context, &ContextTask::sigLoginReplay, this, &MainWidget::slotLoginReply);
    connect(context, &ContextTask::sigLogoutReplay, this, &MainWidget::slotLogoutReply);
    connect(context, &ContextTask::sigFalseCode, this, &MainWidget::slotFalseCode);
    connect(context, &ContextTask::sigOpenWebUrl, this, &MainWidget::slotOpenWebUrl);
    connect(context, &ContextTask::sigUserInfo, this, &MainWidget::slotUserInfo);
    // Every reply of this loader is treated as a user photo, so other requests must not go through
    // it.
    connect(m_avatarLoader, &QNetworkAccessManager::finished, this, &MainWidget::slotReplyPixmapLoad);
    connect(context, &ContextTask::sigUserInfo, m_userWidget, &UserWidget::slotUserInfo);
    // The window listens to its own signal. This lets the free function updaterDialogCallback
    // start the question by emitting on the window.
    connect(this, &MainWidget::sigMessageDialogExec, this, &MainWidget::slotMessageDialogExec);
    connect(context, &ContextTask::sigPrivacyVersion, this, &MainWidget::slotPrivacyVersionReply);
    connect(context, &ContextTask::sigLoadMarketInfo, this, &MainWidget::slotLoadMarketInfo);

    m_updaterLauncher = new UpdaterLauncher(this);
    connect(m_updaterLauncher, &UpdaterLauncher::finished, this, &MainWidget::updaterFinished);
}

// --- pages ---

void MainWidget::showPage(QWidget* page)
{
    // The other pages are hidden before the new one is shown, so that two pages never have to
    // share the layout's space, even briefly.
    for (QWidget* other : {m_widgetHome, m_widgetLearndown, m_widgetPlayer}) {
        if (other != page)
            other->hide();
    }
    page->show();
    page->setFocus(Qt::OtherFocusReason);
}

// Moves the tab mark without running slotTabButtonClicked. Callers have already chosen the page
// and its content, and the normal tab handling would load something else over it. The earlier
// blocking state is put back, so a caller that had blocked the signals itself keeps them blocked.
void MainWidget::selectTabSilently(int index)
{
    const bool blocked = titleBar->blockSignals(true);
    titleBar->selectTab(index);
    titleBar->blockSignals(blocked);
}

// Handles a tab change made by the user or by a plain selectTab call. An index outside the four
// pages changes no page, which slotSearchStart relies on.
void MainWidget::slotTabButtonClicked(int index)
{
    emit sigTabButtonClicked(index);
    switch (index) {
    case PageHome:
        // After a title-bar search, the first return to the home tab sends one search start with a
        // null text; clearing the flag keeps later visits from repeating it.
        if (m_searchPending) {
            homeSearchStart(QString());
            m_searchPending = false;
        }
        showPage(m_widgetHome);
        homeLoadHomePage();
        m_mainPage = PageHome;
        break;
    case PagePurchased:
        showPurchasedPage();
        emit sigWebPlayerPause();
        break;
    case PageLearning:
        // The learning tab restores the section's last page, unlike the download button, which
        // opens the cache page.
        slotCacheCloseClicked();
        emit sigWebPlayerPause();
        break;
    case PagePlaying:
        showPlayerPage();
        loadPlayerList();
        emit sigWebPlayerPause();
        break;
    default:
        break;
    }
}

// Purchased courses use the same page widget as home; only m_mainPage and the signal tell them
// apart.
void MainWidget::showPurchasedPage()
{
    showPage(m_widgetHome);
    m_mainPage = PagePurchased;
    emit sigLoadMyBuyWeb();
}

void MainWidget::showPlayerPage()
{
    showPage(m_widgetPlayer);
    m_mainPage = PagePlaying;
}

// Decides what the lesson window shows when its tab is opened. Without a play list it tries
// today's list, then the cache. With one it reloads the same kind of list from its source, so
// changes made on other pages show up. The download button is hidden for the cache list, whose
// lessons are already stored. For example, with no play list, an empty today list and three cached
// lessons, it calls loadTodayList(2, cache, false) and hides the button.
void MainWidget::loadPlayerList()
{
    // The two enums number different things: Notice is the first argument of loadTodayList,
    // ListType the third of slotShowWidget. CacheList is 2 but CacheType is 1, so they must not be
    // swapped.
    enum Notice { TodayList = 1, CacheList = 2, NothingToLoad = 4 };
    enum ListType { TodayType = 0, CacheType = 1, CatalogueType = 2, HomeworkType = 3 };
    PlayerWidget* player = m_playerWidget;
    if (!player->hasPlayList()) {
        const QStringList today = m_learnSection->getTodayLearnList();
        if (!today.isEmpty()) {
            player->loadTodayList(TodayList, today, false);
            player->setDownloadButtonVisible(true);
            return;
        }
        const QStringList cache = m_learnSection->getCacheList();
        if (!cache.isEmpty()) {
            player->loadTodayList(CacheList, cache, false);
            player->setDownloadButtonVisible(false);
        } else {
            // The cache list is known to be empty here, so it serves as the empty list to pass.
            player->loadTodayList(NothingToLoad, cache, false);
            player->setDownloadButtonVisible(true);
        }
        return;
    }
    if (player->isCacheList()) {
        const QStringList cache = m_learnSection->getCacheList();
        if (!cache.isEmpty()) {
            // The index -1 names no lesson: the list is refreshed without picking an entry. The
            // same holds for the other slotShowWidget calls in this method.
            player->slotShowWidget(-1, cache, CacheType);
        } else {
            // The cache has been emptied since the list was loaded, so today's list takes its
            // place and the download button comes back.
            player->loadTodayList(TodayList, m_learnSection->getTodayLearnList(), false);
            player->setDownloadButtonVisible(true);
        }
        return;
    }
    if (player->isHomeworkList()) {
        const QStringList homework = m_learnSection->getClassWorkList();
        if (!homework.isEmpty())
            player->slotShowWidget(-1, homework, HomeworkType);
        else
            player->loadTodayList(TodayList, m_learnSection->getTodayLearnList(), false);
        player->setDownloadButtonVisible(true);
        return;
    }
    if (player->isCatalogueList()) {
        // A catalogue list comes from the home tab, not from the learning section.
        player->slotShowWidget(-1, homeCourseList(), CatalogueType);
        return;
    }
    // What remains is today's list, the only kind not tested for above.
    const QStringList today = m_learnSection->getTodayLearnList();
    if (!today.isEmpty())
        player->slotShowWidget(-1, today, TodayType);
    else
        player->loadTodayList(NothingToLoad, today, false);
    player->setDownloadButtonVisible(true);
}

// --- navigation ---

void MainWidget::slotCourseListByChapterID(bool ret, QString id, QStringList list)
{
    // The page is switched even when ret is false; the lesson window receives the flag and deals
    // with the result.
    slotHomeCourseItemClicked();
    m_playerWidget->slotCourseListByChapterID(ret, id, list);
}

void MainWidget::slotSynchronousTutorCourseList(bool ret, QString id, QList<QMultiHash<QString, QString>> list)
{
    slotHomeCourseItemClicked();
    m_playerWidget->slotSynchronousTutorCourseList(ret, id, list);
}

// Prepares the lesson page for a list that the caller delivers next. The tab is selected silently,
// since a normal selection would run loadPlayerList and load another list first.
void MainWidget::slotHomeCourseItemClicked()
{
    showPlayerPage();
    m_playerWidget->beginListLoading();
    selectTabSilently(PagePlaying);
    m_playerWidget->setDownloadButtonVisible(true);
}

void MainWidget::slotDownPlayClicked(int index, QStringList list)
{
    // An empty list leaves the user on the current page.
    if (list.isEmpty())
        return;
    showPlayerPage();
    m_playerWidget->beginListLoading();
    selectTabSilently(PagePlaying);
    // The offline cache list.
    m_playerWidget->setDownloadButtonVisible(false);
    m_playerWidget->slotDownPlayIndex(index, list);
}

void MainWidget::slotLearnItemClicked(int index, QStringList list, int type)
{
    if (list.isEmpty())
        return;
    showPlayerPage();
    m_playerWidget->beginListLoading();
    selectTabSilently(PagePlaying);
    // The type uses the same numbers as ListType in loadPlayerList.
    m_playerWidget->slotShowWidget(index, list, type);
    m_playerWidget->setDownloadButtonVisible(true);
}

void MainWidget::slotButtonDownLoadClicked()
{
    selectTabSilently(PageLearning);
    showPage(m_widgetLearndown);
    m_learnSection->showCachePage();
    // Saved before m_mainPage is overwritten, because slotCacheBackClicked returns to this page.
    // Opened from the lesson page, for example, it holds PagePlaying, and Back selects that tab.
    m_previousPage = m_mainPage;
    m_mainPage = PageLearning;
}

void MainWidget::slotCacheCloseClicked()
{
    showPage(m_widgetLearndown);
    m_learnSection->restorePage();
    m_mainPage = PageLearning;
}

void MainWidget::slotCacheBackClicked()
{
    // Not silent on purpose: the tab signal does the page switch and loads the content.
    titleBar->selectTab(m_previousPage);
}

void MainWidget::slotHomeWidgetTabClicked()
{
    titleBar->selectTab(PageHome);
}

void MainWidget::slotOpenCourseDetails(int plateId, int courseId)
{
    // Selecting the tab loads the home page, so the course details are opened after it and not
    // before, or the home page would replace them.
    titleBar->selectTab(PageHome);
    showPage(m_widgetHome);
    homeOpenCourseDetails(plateId, courseId);
    m_mainPage = PageHome;
}

void MainWidget::slotPlayerPause()
{
    m_playerWidget->pausePlayer();
}

void MainWidget::slotSearchStart(QString text)
{
    if (text.isEmpty())
        return;
    m_searchPending = true;
    // An index of no tab: none shows selected, no page switch runs.
    titleBar->selectTab(5);
    showPage(m_widgetHome);
    // Search results appear on the home widget but count as PagePurchased, so the refresh button
    // does nothing while they are shown.
    m_mainPage = PagePurchased;
    emit sigSearchStart(text);
}

// Offers the typed text followed by each digit: "unit" gives "unit0" to "unit9".
void MainWidget::slotRetrievalStart(QString text)
{
    QStringList suggestions;
    for (int digit = 0; digit <= 9; ++digit)
        suggestions << text + QString::number(digit);
    titleBar->setRetrievalList(suggestions);
}

// Refreshes what m_mainPage says is in view. On the lesson page a catalogue list is reloaded
// through the home tab, other online lists through the learning section, and the cache list not at
// all.
void MainWidget::slotButtonUpdateClicked()
{
    switch (m_mainPage) {
    case PageHome:
        homeRefresh();
        break;
    case PagePurchased:
        break;
    case PageLearning:
        m_learnSection->slotButtonUpdateClicked();
        break;
    case PagePlaying:
        if (m_playerWidget->isCatalogueList())
            homeUpdateCourseList(m_playerWidget->currentItemId());
        else if (!m_playerWidget->isCacheList())
            m_learnSection->slotButtonUpdateClicked();
        break;
    }
}

// The 60 pixel top margin keeps room for the title bar, so it goes when the bar is hidden and
// returns in slotNormalScreen. A locked window is already full screen, and both slots leave its
// form alone.
void MainWidget::slotFullScreen()
{
    titleBar->hide();
    m_verticalLayoutPlayer->setContentsMargins(0, 0, 0, 0);
    if (!isLocked())
        showFullScreenMode();
}

void MainWidget::slotNormalScreen()
{
    m_verticalLayoutPlayer->setContentsMargins(0, 60, 0, 0);
    titleBar->show();
    if (!isLocked())
        showNormalMode();
}

void MainWidget::slotUserInfo(bool ok, QMap<QString, QString> map)
{
    // The flag is not needed: a map without a photo address leads to a failed request, and
    // slotReplyPixmapLoad then sets a null picture.
    Q_UNUSED(ok)
    m_avatarLoader->get(QNetworkRequest(QUrl(map.value(QStringLiteral("viewAvatar")))));
}

void MainWidget::slotReplyPixmapLoad(QNetworkReply* reply)
{
    QPixmap photo;
    photo.loadFromData(reply->readAll());
    // deleteLater, because this runs inside the loader's finished signal, where the reply must not
    // be deleted directly.
    reply->deleteLater();
    // A null picture shows the default photo.
    titleBar->setUserPhoto(photo);
}

void MainWidget::slotOpenWebUrl(bool ok, QString url)
{
    // A link that could not be made opens the user centre's start page instead.
    QDesktopServices::openUrl(QUrl(ok ? url : ContextTask::userCenterBaseUrl()));
    emit sigOpenWebFinish();
}

// --- login, logout, close ---

void MainWidget::slotShowWidget()
{
    // The privacy and update answers may have come while the window was hidden; they were only
    // stored, and are acted on at the end, once the window is visible. The update step is last
    // because it may close the window.
    show();
    titleBar->selectTab(PageHome);
    titleBar->setNextButtonEnabled(false);
    titleBar->setPreButtonEnabled(false);
    m_learnSection->showCachePage();
    m_learnSection->slotShowWidget();
    const QString userId = ContextTask::loadUserInfo(true);
    homeSetUserId(userId);
    startEyeCareTimer();
    if (m_privacyDue)
        emit sigPrivacyWidget();
    if (UpdateSwitch::isOn() && m_updatePending)
        showUpdatePrompt();
}

void MainWidget::slotLoginReply(bool ret, QString msg, bool isAuto)
{
    Q_UNUSED(msg)
    Q_UNUSED(isAuto)
    if (!ret)
        return;
    // A new login allows the notice in slotFalseCode to appear once more.
    m_falseCodeShown = false;
    titleBar->setSearchHistory(ContextTask::getSearchRecords());
    m_clientVersion = ContextTask::getClientVersion();
    homeSetVersion(m_clientVersion);
}

void MainWidget::slotButtonLogoutClicked()
{
    // Keeps the rest prompt from coming up while nobody is signed in; slotShowWidget starts the
    // timer again.
    m_eyeCareTimer->stop();
    titleBar->clearSearchText();
    ContextTask::logout(true);
    // The saves write for the signed-in user's database, which the logout leaves bound.
    ContextTask::saveSearchRecords(titleBar->searchHistory());
    ContextTask::saveUserBrowseRecord(homeBrowseRecord());
    ContextTask::cleanPlayCopies();
    emit sigLogOutWidget();
}

// The window gives way to the login window only after a successful logout; a failed one leaves it
// on screen.
void MainWidget::slotLogoutReply(bool ret, QString msg)
{
    Q_UNUSED(msg)
    if (!ret)
        return;
    hide();
    emit sigShowLoginWidget();
}

// Shared by the title bar's close button and closeEvent. The lesson window is told to close before
// cleanPlayCopies runs, so that it has left the play copies by then.
void MainWidget::closeSteps()
{
    hide();
    emit sigClosePlayWidget();
    emit sigCloseLockWidget();
    emit sigCloseLearnDownWidget();
    ContextTask::saveSearchRecords(titleBar->searchHistory());
    ContextTask::saveUserBrowseRecord(homeBrowseRecord());
    ContextTask::cleanPlayCopies();
}

void MainWidget::slotButtonCloseClicked()
{
    closeSteps();
}

void MainWidget::closeEvent(QCloseEvent* event)
{
    // Under the parent lock the window system cannot close the window (Alt+F4, its close
    // button); the program itself still can.
    if (isLocked() && event->spontaneous()) {
        // Returning here also skips closeSteps, so the lesson goes on and nothing is hidden.
        event->ignore();
        return;
    }
    closeSteps();
    BaseWindow::closeEvent(event);
}

void MainWidget::slotFalseCode(int code)
{
    if ((code != 43001 && code != 43002) || m_falseCodeShown)
        return;
    // Set before the question opens, so that further codes arriving while it waits for an answer
    // are dropped.
    m_falseCodeShown = true;
    ShellQuestion::ask(this, QStringLiteral("提示信息"), QStringLiteral("提示信息"),
                       QStringLiteral("您的账号已在其它地方登录,请重新登录。"), QString(), QStringLiteral("确定"),
                       QString());
    emit sigFalseCode();
    slotButtonLogoutClicked();
}

void MainWidget::slotButtonUserInfoClicked()
{
    emit sigShowLoginWidget();
}

// --- update ---

void MainWidget::slotVersionUpdateType(bool ret, QMap<QString, QString> map)
{
    // Only stored here; slotShowWidget reads it when the window is shown. A true ret means the
    // client closes without asking.
    m_closeOnUpdate = ret;
    m_updateInfo = map;
    m_updatePending = true;
}

void MainWidget::showUpdatePrompt()
{
    if (m_closeOnUpdate) {
        // The updater has the update: the client ends.
        close();
        return;
    }
    const int answer = ShellQuestion::ask(this, QStringLiteral("更新"), QStringLiteral("更新"),
                                          QStringLiteral("发现新版本，是否立即更新！"), QString(),
                                          QStringLiteral("现在更新"), QStringLiteral("下次再说"));
    // 1 is the first button. Any other result, such as the second button, counts as "later".
    if (answer != 1)
        return;
    // A missing address becomes an empty string, so the updater still gets two arguments.
    const QStringList arguments{QStringLiteral("N"), m_updateInfo.value(QStringLiteral("configureFileUrl"))};
    m_updaterLauncher->start(ContextTask::updaterPath(), arguments, &updaterDialogCallback);
}

// Once the updater has started, its monitor keeps running, because its questions still come
// through updaterDialogCallback. Only a failed start stops it.
void MainWidget::updaterFinished(bool started)
{
    if (started)
        return;
    ShellQuestion::updateFailed(this);
    stopUpdateMonitor();
}

void MainWidget::slotMessageDialogExec(QStringList strList, UpdateCell retFlag)
{
    // value() gives an empty string for an index past the end, so a short list only leaves texts
    // blank.
    const int answer = ShellQuestion::ask(this, strList.value(0), strList.value(0), strList.value(1),
                                          strList.value(2), QStringLiteral("立即重启"), QStringLiteral("稍后"));
    // The answer goes back to another thread through the cell. The release store makes it visible
    // to a reader that loads with acquire.
    if (retFlag)
        retFlag->storeRelease(answer == 1 ? UpdateNow : UpdateLater);
}

// --- privacy and marketing ---

void MainWidget::slotPrivacyVersionReply(bool ret, QString version)
{
    // The privacy window is opened later by slotShowWidget; without a due version the stored one
    // is emptied.
    m_privacyDue = ret;
    m_privacyVersion = ret ? version : QString();
}

void MainWidget::slotPrivacyVersionChangeReply()
{
    m_privacyDue = false;
    ContextTask::savePrivacyVersion(m_privacyVersion);
}

void MainWidget::slotLoadMarketInfo(QVariantMap map)
{
    if (!MarketShowRule::admit(map))
        return;
    auto* offer = new MarketWidget(map, size(), this);
    connect(offer, &MarketWidget::signalVipClicked, m_downloadAppWidget, &DownloadAppWidget::slotPushButtonShowClicked);
    // Modality has to be set before show(), as it has no effect on a window that is already
    // visible.
    offer->setAttribute(Qt::WA_ShowModal);
    offer->show();
}

// --- eye care ---

bool MainWidget::isEyeCareRunning() const
{
    // False while the rest question is open and during the rest countdown, since the timer is
    // stopped for both.
    return m_eyeCareTimer->isActive();
}

void MainWidget::startEyeCareTimer()
{
    const int stored = ContextTask::getEyeCareTime();
    // Zero or a negative value counts as not set. A stored 1800000 gives 30 minutes; a stored 0
    // gives kDefaultEyeCareMs.
    m_eyeCareInterval = stored > 0 ? stored : kDefaultEyeCareMs;
    m_eyeCareTimer->start(m_eyeCareInterval);
    emit sigLoadUserEyeCareTime(m_eyeCareInterval);
}

void MainWidget::slotShowEyeCareTip()
{
    globalObserver::instance()->notify(kEyeCareTip);
    m_playerWidget->pausePlayer();
    // The timer repeats, so it is stopped before the question, which would otherwise be asked
    // again while it is still open.
    m_eyeCareTimer->stop();
    // Made after the notification, which therefore does not close it.
    const int answer = ShellQuestion::ask(
        this, QStringLiteral("护眼提醒"), QStringLiteral("护眼提醒"), QStringLiteral("你已经学习很久了,快离开屏幕休息一下吧。"),
        QStringLiteral("本次学习时长达到预设的\"单次使用时长\",休息一下再回来学习吧。"), QStringLiteral("休息一下"),
        QStringLiteral("继续学习"));
    if (answer == 1) {
        // For a rest the overlay covers everything below the title bar, and the window's size is
        // held. In a 1000 by 700 window it is 996 by 638 at (2, 60), which leaves 2 pixels at the
        // sides and the bottom. The eye-care timer stays stopped until the countdown ends.
        setResizable(false);
        m_eyeCareCDWidget->move(2, 60);
        m_eyeCareCDWidget->setFixedSize(width() - 4, height() - 62);
        // Mouse events pass the title bar by, so its buttons cannot be used during the rest.
        titleBar->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        m_eyeCareCDWidget->startCountDown();
        m_eyeCareCDWidget->show();
        m_eyeCareCDWidget->raise();
        return;
    }
    titleBar->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_eyeCareTimer->start(m_eyeCareInterval);
}

void MainWidget::slotStartEyeCareTipTimer()
{
    // Under the parent lock the window keeps the lock's form (full screen, on top, fixed).
    if (!isLocked()) {
        restoreWindowForm();
        setResizable(true);
    }
    titleBar->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_eyeCareTimer->start(m_eyeCareInterval);
}

void MainWidget::slotEyeCareTimeChanged(int ms)
{
    m_eyeCareInterval = ms;
    ContextTask::saveEyeCareTime(ms, true);
    // Restarting makes the new interval count from now, whatever part of the old one had passed.
    m_eyeCareTimer->stop();
    m_eyeCareTimer->start(m_eyeCareInterval);
}

// --- parent lock ---

bool MainWidget::isLocked() const
{
    // The title bar's type is the only record of the lock; there is no separate flag to keep in
    // step.
    return titleBar->titleBarType() == MyTitleBar::TitleMainLocked;
}

// The type is set first, so isLocked is true for everything that follows. The geometry is saved
// before the full screen replaces it, so that unlocking can bring the old size and place back.
void MainWidget::slotShowLockWidget()
{
    titleBar->setTitleBarType(MyTitleBar::TitleMainLocked);
    titleBar->saveRestoreGeometry(x(), y(), width(), height());
    titleBar->setDragEnabled(false);
    setMovable(false);
    setResizable(false);
    // Changing the flags hides a visible window; showFullScreenMode at the end shows it again.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    // Qt does not set this by default for tool windows, and without it closing the locked window
    // would not count towards ending the application.
    setAttribute(Qt::WA_QuitOnClose);
    showFullScreenMode();
}

// Clearing the lock type first makes isLocked false before the window's form is restored.
void MainWidget::slotShowUnlockWidget()
{
    titleBar->setTitleBarType(MyTitleBar::TitleMain);
    restoreWindowForm();
    setMovable(true);
    setResizable(true);
}

void MainWidget::restoreWindowForm()
{
    // Three separate changes: the type bits of Qt::Tool, the stays-on-top hint, the minimise
    // button hint. The window stays an ordinary top-level window.
    setWindowFlags(windowFlags() & ~Qt::WindowFlags(Qt::WindowType(0x1 | 0x2 | 0x8)));
    setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    // Each setWindowFlags call can hide the window, so showNormalMode must come after the last of
    // them.
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::NonModal);
    showNormalMode();
}

void MainWidget::sltMessageReceived(QString message)
{
    // BaseWindow's handling is bypassed under the lock, and a locked window that is hidden stays
    // hidden.
    if (isLocked()) {
        // Raised as it is: the stays-on-top hint and the full screen stay.
        if (isVisible()) {
            raise();
            activateWindow();
        }
        return;
    }
    BaseWindow::sltMessageReceived(message);
}

// --- title-bar buttons ---

void MainWidget::slotButtonPreClicked() {}

void MainWidget::slotButtonNextClicked()
{
    titleBar->setNextButtonEnabled(false);
    titleBar->setPreButtonEnabled(true);
}

void MainWidget::slotButtonLockClicked()
{
    // Nothing is locked yet: the window changes only when the dialog reports a password that was
    // set.
    emit sigShowLockWidget();
}

void MainWidget::slotButtonUnlockClicked()
{
    emit sigShowUnlockWidget();
}

void MainWidget::slotButtonEyeCareClicked()
{
    emit sigShowEyeCareSetUpWidget();
}

void MainWidget::slotButtonClearCacheClicked()
{
    emit sigShowClearCacheWidget();
}

// Slots nothing reaches.
void MainWidget::slotHttpReqTimeout() {}
void MainWidget::slotMenuMinClicked() {}
void MainWidget::slotMenuMaxClicked() {}
void MainWidget::slotSysBarButtonClicked() {}
void MainWidget::slotShowPlayListWidget() {}
void MainWidget::slotPlayStateChange(PlayerThread::PlayerState state)
{
    Q_UNUSED(state)
}

// --- events ---

bool MainWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Pointer handling for the user card. Leaving the photo or the card starts a short delay
    // instead of hiding at once, which gives the pointer time to cross from one to the other;
    // entering either stops the delay. The null test covers events that come before the card is
    // made.
    if (m_userWidget && (watched == titleBar->userButton() || watched == m_userWidget)) {
        if (event->type() == QEvent::Enter) {
            if (m_userCardTimer->isActive())
                m_userCardTimer->stop();
            m_userWidget->showUserWidget();
            return true;
        }
        if (event->type() == QEvent::Leave) {
            if (m_userCardTimer->isActive())
                m_userCardTimer->stop();
            m_userCardTimer->start(kUserCardHideMs);
            return true;
        }
    }
    // The event is not consumed, so after the edge handling the watched widget still gets it.
    if (event->type() == QEvent::MouseMove && watched != this
        && (watched == homeTabWidget() || watched == m_eyeCareCDWidget)) {
        // The frame's edge handling sees the moves over the home tab and the rest overlay.
        mouseMoveEvent(static_cast<QMouseEvent*>(event));
    }
    return BaseWindow::eventFilter(watched, event);
}

void MainWidget::paintEvent(QPaintEvent* event)
{
    BaseWindow::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fills the whole window, covering whatever the base class painted just before.
    painter.fillRect(QRect(0, 0, width(), height()), QColor(38, 43, 48));
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // The 2 pixel pen is centred on the outline, so an edge at 2 is drawn from 1 to 3 and stays
    // inside the window.
    painter.drawRoundedRect(QRectF(2, 2, width() - 4, height() - 4), 3, 3);
}

void MainWidget::moveEvent(QMoveEvent* event)
{
    // The lesson window passes this on, so parts placed by screen position can follow the move.
    emit sigGlobalWidgetRect();
    BaseWindow::moveEvent(event);
}

void MainWidget::resizeEvent(QResizeEvent* event)
{
    // The overlay is in no layout and has a fixed size, so it must be fitted by hand, with the
    // same numbers as in slotShowEyeCareTip. The pointer is tested because a resize can come
    // before buildChildren has made it.
    if (m_eyeCareCDWidget && m_eyeCareCDWidget->isVisible()) {
        m_eyeCareCDWidget->move(2, 60);
        m_eyeCareCDWidget->setFixedSize(width() - 4, height() - 62);
    }
    BaseWindow::resizeEvent(event);
}

void MainWidget::showEvent(QShowEvent* event)
{
    BaseWindow::showEvent(event);
}
