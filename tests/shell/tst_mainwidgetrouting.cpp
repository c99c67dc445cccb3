// The main window's routing, over recording stand-ins of the lesson window, the learning page and
// the clear-cache dialog: which page each tab shows and what the lesson tab hands the lesson
// window for each state of its list, refresh by page, the cache page and its back button, course
// lists and lesson choices, search, full screen, the user card's hover and the pop-ups' wiring.

#include "core/bus/globalobserver.h"
#include "shell/eyecaresetupwidget.h"
#include "shell/framekit/mytitlebar.h"
#include "shell/framekit/searchrecodwidget.h"
#include "shell/framekit/searchwidget.h"
#include "shell/framekit/tabbuttonitem.h"
#include "shell/framekit/tabbuttonwidget.h"
#include "shell/lockwidget.h"
#include "shell/mainwidget.h"
#include "shell/privacywidget.h"
#include "shell/userwidget.h"
#include "tests/support/temphome.h"
#include "tests/shell/recording/home/homelayoutwidget.h"
#include "tests/shell/recording/learning/learnsection.h"
#include "tests/shell/recording/lesson/playerwidget.h"
#include "tests/shell/recording/routinglog.h"
#include "tests/shell/support/shellcontext.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Which of the three pages shows.
QString shownPage(const MainWidget& main)
{
    // Visible pages are joined with '+', so two pages showing at once give "home+learning" and
    // fail a comparison with one name, and no page gives an empty string. isVisibleTo() asks about
    // visibility relative to the window, so the answer does not depend on the window itself being
    // shown.
    QStringList shown;
    if (main.homePage()->isVisibleTo(&main))
        shown << QStringLiteral("home");
    if (main.learningPage()->isVisibleTo(&main))
        shown << QStringLiteral("learning");
    if (main.playerPage()->isVisibleTo(&main))
        shown << QStringLiteral("player");
    return shown.join(QLatin1Char('+'));
}

// The tab shown selected, -1 for none.
int selectedTab(const MainWidget& main)
{
    // The search through the tab row's descendants stops at the first selected item, so a second
    // tab selected at the same time would go unnoticed here.
    for (TabButtonItem* tab : main.mainTitleBar()->tabRow()->findChildren<TabButtonItem*>()) {
        if (tab->isSelected())
            return tab->index();
    }
    return -1;
}

}  // namespace

class TestMainWidgetRouting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Qt Test pairs a slot ending in _data with the test of the same name: it fills the table
    // once, and the test then runs per row, with init() and cleanup() around each row.
    void tabs_data();
    void tabs();
    void lessonTab_data();
    void lessonTab();
    void refresh_data();
    void refresh();
    void cachePage();
    void cachePageTwiceThenBack();
    void lessonChoices_data();
    void lessonChoices();
    void courseListsByProfile_data();
    void courseListsByProfile();
    void search();
    void fullScreen();
    void userCardHover();
    void popUpsGiveTheVideoBack();
    void closeAndLogoutReachThePages();
    void homeTabByTab();
    void homeTabRefreshAndCatalogue();
    void homeTabCourseLists_data();
    void homeTabCourseLists();
    void homeTabCourseDetails();

private:
    // Rebuilt by init() and emptied by cleanup(), so it is already null when the members below,
    // which are destroyed before it, go away.
    std::unique_ptr<MainWidget> m_main;
    TempHome m_home;
    QTemporaryDir m_appDir;
};

// Runs once before the tests. A check that fails here makes Qt Test skip all of them, so no window
// is built without a valid home and a started context.
void TestMainWidgetRouting::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(ShellContext::start(m_appDir.path()));
}

void TestMainWidgetRouting::init()
{
    // The course list tests switch to legacy profiles and do not switch back, so the default is
    // set again for each row.
    ShellContext::setOsProfile(QStringLiteral("modern"));
    PlayerWidget::state = PlayerWidget::State();
    LearnSection::lists = LearnSection::Lists();
    HomeLayoutWidget::state = HomeLayoutWidget::State();
    m_main = std::make_unique<MainWidget>();
    m_main->show();
    RoutingLog::clear();
}

// Without this reset, the assignment in init() would build the next window while the previous one
// is still alive, with both of them writing to the same log.
void TestMainWidgetRouting::cleanup()
{
    m_main.reset();
}

// Purchases and home show the same page widget, so the page column cannot tell them apart;
// mainPage and the sigLoadMyBuyWeb count do. The web pause is expected on every tab but the home
// tab.
void TestMainWidgetRouting::tabs_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("mainPage");
    QTest::addColumn<QStringList>("learning");   // the learning page's calls
    QTest::addColumn<bool>("webPause");

    QTest::newRow("首页") << 0 << "home" << int(MainWidget::PageHome) << QStringList{} << false;
    QTest::newRow("已购") << 1 << "home" << int(MainWidget::PagePurchased) << QStringList{} << true;
    QTest::newRow("学习") << 2 << "learning" << int(MainWidget::PageLearning) << QStringList{"restorePage()"} << true;
    QTest::newRow("播放") << 3 << "player" << int(MainWidget::PagePlaying) << QStringList{} << true;
}

void TestMainWidgetRouting::tabs()
{
    QFETCH(int, tab);
    QFETCH(QString, page);
    QFETCH(int, mainPage);
    QFETCH(QStringList, learning);
    QFETCH(bool, webPause);

    // The spies are attached after init() has shown the window, so they count only what this one
    // tab choice emits.
    QSignalSpy pause(m_main.get(), &MainWidget::sigWebPlayerPause);
    QSignalSpy myBuy(m_main.get(), &MainWidget::sigLoadMyBuyWeb);
    m_main->mainTitleBar()->selectTab(tab);
    QCOMPARE(shownPage(*m_main), page);
    QCOMPARE(int(m_main->mainPage()), mainPage);
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("LearnSection")), learning);
    // Only the first call is compared, because the lesson tab adds list calls that lessonTab()
    // checks in full. value(0) yields an empty string for an empty log, so a lost call fails the
    // comparison instead of indexing out of range.
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")).value(0), QStringLiteral("slotTabButtonClicked(%1)").arg(tab));
    QCOMPARE(pause.count(), webPause ? 1 : 0);
    QCOMPARE(myBuy.count(), tab == 1 ? 1 : 0);
    // The switch leaves the title bar as it is.
    QCOMPARE(m_main->mainTitleBar()->titleBarType(), int(MyTitleBar::TitleMain));
    // A tab index of none changes nothing.
    RoutingLog::clear();
    // The index is still passed on to the lesson window, so that call does not depend on the index
    // naming a page. The exact one-entry log also shows that no list is loaded for it.
    m_main->slotTabButtonClicked(7);
    QCOMPARE(shownPage(*m_main), page);
    QCOMPARE(int(m_main->mainPage()), mainPage);
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")), QStringList{"slotTabButtonClicked(7)"});
}

// In the expected calls, the first argument of loadTodayList is 1 for today's list, 2 for the
// cache list and 4 when neither gives anything. The last argument of slotShowWidget names the
// list's kind: 0 today, 1 cache, 3 homework. Its first argument is -1 here, where no particular
// lesson was chosen.
void TestMainWidgetRouting::lessonTab_data()
{
    QTest::addColumn<QString>("list");            // what the lesson window shows: none, cache, homework, catalogue, today
    QTest::addColumn<QStringList>("today");
    QTest::addColumn<QStringList>("cache");
    QTest::addColumn<QStringList>("homework");
    QTest::addColumn<QStringList>("calls");       // the lesson window's calls after the tab's own

    const QStringList today{"t1", "t2"};
    const QStringList cache{"c1"};
    const QStringList homework{"h1", "h2", "h3"};
    const QStringList none;
    // Both lists have entries here, and today's list wins over the cache list.
    QTest::newRow("no list, today's list") << "none" << today << cache << none
        << QStringList{"loadTodayList(1,[t1|t2],0)", "setDownloadButtonVisible(1)"};
    // With today's list empty the cached lessons step in, and the download button is hidden for
    // them.
    QTest::newRow("no list, only the cache list") << "none" << none << cache << none
        << QStringList{"loadTodayList(2,[c1],0)", "setDownloadButtonVisible(0)"};
    // The three homework entries are there to show that homework is not a fallback: the lesson
    // window gets an empty list of kind 4.
    QTest::newRow("no list, nothing") << "none" << none << none << homework
        << QStringList{"loadTodayList(4,[],0)", "setDownloadButtonVisible(1)"};
    // A cache list that is already showing is handed over again without any call about the
    // download button, unlike the homework and today rows.
    QTest::newRow("cache list, cache not empty") << "cache" << today << cache << none
        << QStringList{"slotShowWidget(-1,[c1],1)"};
    QTest::newRow("cache list, cache empty") << "cache" << today << none << none
        << QStringList{"loadTodayList(1,[t1|t2],0)", "setDownloadButtonVisible(1)"};
    QTest::newRow("homework list, homework not empty") << "homework" << today << cache << homework
        << QStringList{"slotShowWidget(-1,[h1|h2|h3],3)", "setDownloadButtonVisible(1)"};
    // An emptied homework list falls back to today's list, not to the cache list, although that
    // has an entry too.
    QTest::newRow("homework list, homework empty") << "homework" << today << cache << none
        << QStringList{"loadTodayList(1,[t1|t2],0)", "setDownloadButtonVisible(1)"};
    QTest::newRow("today's list, not empty") << "today" << today << cache << homework
        << QStringList{"slotShowWidget(-1,[t1|t2],0)", "setDownloadButtonVisible(1)"};
    // The cache list holds c1 but is not used: once today's list is what the lesson window shows,
    // an empty one ends in kind 4. With no list showing, the same lists would load c1 as kind 2.
    QTest::newRow("today's list, empty") << "today" << none << cache << homework
        << QStringList{"loadTodayList(4,[],0)", "setDownloadButtonVisible(1)"};
}

void TestMainWidgetRouting::lessonTab()
{
    QFETCH(QString, list);
    QFETCH(QStringList, today);
    QFETCH(QStringList, cache);
    QFETCH(QStringList, homework);
    QFETCH(QStringList, calls);

    // One word sets three flags. "today" has no flag of its own: it means a list is showing that
    // is neither cache nor homework, with the catalogue flag left as init() reset it.
    PlayerWidget::state.hasPlayList = list != QLatin1String("none");
    PlayerWidget::state.cacheList = list == QLatin1String("cache");
    PlayerWidget::state.homeworkList = list == QLatin1String("homework");
    // The braces fill the lists by position: today, cache, homework. Swapping two of them would
    // still compile, as all three are string lists.
    LearnSection::lists = {today, cache, homework};
    m_main->mainTitleBar()->selectTab(MainWidget::PagePlaying);
    // The tab's own call must come first, and the whole log is compared, so an additional or
    // reordered call fails the row.
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")), QStringList{"slotTabButtonClicked(3)"} + calls);
    QCOMPARE(shownPage(*m_main), QStringLiteral("player"));
}

void TestMainWidgetRouting::refresh_data()
{
    QTest::addColumn<int>("tab");            // how the page was reached; -1: a search
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("purchases: nothing") << 1 << "none" << QStringList{};
    QTest::newRow("search result: nothing") << -1 << "none" << QStringList{};
    QTest::newRow("learning page") << 2 << "none" << QStringList{"LearnSection::slotButtonUpdateClicked()"};
    QTest::newRow("lesson page, cache list: nothing") << 3 << "cache" << QStringList{};
    QTest::newRow("lesson page, today's list") << 3 << "today" << QStringList{"LearnSection::slotButtonUpdateClicked()"};
    QTest::newRow("lesson page, homework") << 3 << "homework" << QStringList{"LearnSection::slotButtonUpdateClicked()"};
}

void TestMainWidgetRouting::refresh()
{
    QFETCH(int, tab);
    QFETCH(QString, list);
    QFETCH(QStringList, calls);

    PlayerWidget::state.hasPlayList = list != QLatin1String("none");
    PlayerWidget::state.cacheList = list == QLatin1String("cache");
    PlayerWidget::state.homeworkList = list == QLatin1String("homework");
    // A cache list with an entry keeps the cache row on the cache branch. If it were empty, the
    // lesson tab would fall back to today's list while the page is being reached.
    LearnSection::lists.cache = QStringList{QStringLiteral("c1")};
    if (tab < 0)
        m_main->slotSearchStart(QStringLiteral("分数"));
    else
        m_main->mainTitleBar()->selectTab(tab);
    // Reaching the page logs calls of its own, such as restorePage() for the learning tab; they
    // are dropped so that only the refresh is compared.
    RoutingLog::clear();
    m_main->mainTitleBar()->refreshButton()->click();
    QCOMPARE(RoutingLog::calls(), calls);
}

void TestMainWidgetRouting::cachePage()
{
    // From the lesson page: the learning tab shows selected without a page switch of its own.
    m_main->mainTitleBar()->selectTab(MainWidget::PagePlaying);
    // Created after the lesson tab was chosen, so its count starts at zero for the cache button.
    QSignalSpy tabs(m_main.get(), &MainWidget::sigTabButtonClicked);
    RoutingLog::clear();
    m_main->mainTitleBar()->cacheButton()->click();
    QCOMPARE(tabs.count(), 0);
    QCOMPARE(selectedTab(*m_main), 2);
    QCOMPARE(shownPage(*m_main), QStringLiteral("learning"));
    QCOMPARE(m_main->mainPage(), MainWidget::PageLearning);
    QCOMPARE(m_main->previousPage(), MainWidget::PagePlaying);
    // An ordinary switch to the learning tab would log restorePage() and a call to the lesson
    // window. Their absence shows that the tab was only marked as selected, so the cache page is
    // not replaced at once.
    QCOMPARE(RoutingLog::calls(), QStringList{"LearnSection::showCachePage()"});

    // Back: the page switch to the lesson page runs, with the lesson tab's list choice.
    RoutingLog::clear();
    // Back follows previousPage(), which is the lesson page here, and goes through a real tab
    // change: the signal count rises to 1. No list is set in this test, so the lesson tab ends in
    // loadTodayList(4,[],0).
    emit m_main->learnSection()->sigCacheBackClicked();
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(selectedTab(*m_main), 3);
    QCOMPARE(shownPage(*m_main), QStringLiteral("player"));
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")),
             (QStringList{"slotTabButtonClicked(3)", "loadTodayList(4,[],0)", "setDownloadButtonVisible(1)"}));

    // The lesson window asks for the cache page the same way; its close button restores the page.
    emit m_main->playerWidget()->sigShowDownCacheInfo();
    QCOMPARE(shownPage(*m_main), QStringLiteral("learning"));
    RoutingLog::clear();
    // Unlike back, closing ignores the page the user came from: the learning page stays and only
    // restores its own content.
    emit m_main->learnSection()->sigCacheCloseClicked();
    QCOMPARE(RoutingLog::calls(), QStringList{"LearnSection::restorePage()"});
    QCOMPARE(m_main->mainPage(), MainWidget::PageLearning);
}

// The second click stores the page that is current at that moment, already the learning page, over
// the lesson page. Back therefore leads to the learning tab, and its ordinary switch restores the
// page.
void TestMainWidgetRouting::cachePageTwiceThenBack()
{
    m_main->mainTitleBar()->selectTab(MainWidget::PagePlaying);
    m_main->mainTitleBar()->cacheButton()->click();
    m_main->mainTitleBar()->cacheButton()->click();
    QCOMPARE(m_main->previousPage(), MainWidget::PageLearning);
    RoutingLog::clear();
    emit m_main->learnSection()->sigCacheBackClicked();
    QCOMPARE(shownPage(*m_main), QStringLiteral("learning"));
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("LearnSection")), QStringList{"restorePage()"});
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")), QStringList{"slotTabButtonClicked(2)"});
}

// Loading begins before the list is handed over in both cases. A cached lesson goes through
// slotDownPlayIndex with the download button hidden; another lesson goes through slotShowWidget
// with the button shown.
void TestMainWidgetRouting::lessonChoices_data()
{
    QTest::addColumn<QString>("from");            // "cache" (a cached lesson) or "list" (today's or homework)
    QTest::addColumn<QStringList>("lessons");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("a cached lesson") << "cache" << QStringList{"c1", "c2"}
        << QStringList{"beginListLoading()", "setDownloadButtonVisible(0)", "slotDownPlayIndex(1,[c1|c2])"};
    // An empty list is dropped before anything is touched, so the learning page and its tab remain
    // as they were.
    QTest::newRow("an empty cache list: nothing") << "cache" << QStringList{} << QStringList{};
    QTest::newRow("a homework lesson") << "list" << QStringList{"h1", "h2"}
        << QStringList{"beginListLoading()", "slotShowWidget(1,[h1|h2],3)", "setDownloadButtonVisible(1)"};
    QTest::newRow("an empty list: nothing") << "list" << QStringList{} << QStringList{};
}

void TestMainWidgetRouting::lessonChoices()
{
    QFETCH(QString, from);
    QFETCH(QStringList, lessons);
    QFETCH(QStringList, calls);

    m_main->mainTitleBar()->selectTab(MainWidget::PageLearning);
    QSignalSpy tabs(m_main.get(), &MainWidget::sigTabButtonClicked);
    RoutingLog::clear();
    if (from == QLatin1String("cache"))
        emit m_main->learnSection()->sigDownPlayClicked(1, lessons);
    else
        emit m_main->learnSection()->sigListItemClicked(1, lessons, 3);
    // The chosen index 1 and the kind 3 from the signal arrive unchanged, as in
    // slotShowWidget(1,[h1|h2],3). For an empty list the expected log is empty too.
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")), calls);
    // The lesson tab shows selected without a page switch of its own.
    QCOMPARE(tabs.count(), 0);
    QCOMPARE(selectedTab(*m_main), lessons.isEmpty() ? 2 : 3);
    QCOMPARE(shownPage(*m_main), lessons.isEmpty() ? QStringLiteral("learning") : QStringLiteral("player"));
    QCOMPARE(m_main->mainPage(), lessons.isEmpty() ? MainWidget::PageLearning : MainWidget::PagePlaying);
}

void TestMainWidgetRouting::courseListsByProfile_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("versionFlag");
    QTest::newRow("modern") << "modern" << 1;
    QTest::newRow("legacy") << "legacy" << 0;
    QTest::newRow("legacy-xp") << "legacy-xp" << 0;
}

void TestMainWidgetRouting::courseListsByProfile()
{
    QFETCH(QString, profile);
    QFETCH(int, versionFlag);

    // The profile has to be set before the window is built. The one from init() was made under
    // "modern", so the test builds its own.
    ShellContext::setOsProfile(profile);
    MainWidget main;
    main.show();
    QCOMPARE(main.versionFlag(), versionFlag);
    QCOMPARE(main.playerWidget()->versionFlag(), versionFlag);
    // A list reply that reaches the main window opens the lesson page first, also a failed one.
    RoutingLog::clear();
    // The failed reply is passed on with success logged as 0 and an empty list, so the lesson
    // window itself gets to handle the failure.
    main.slotCourseListByChapterID(false, QStringLiteral("9"), {});
    QCOMPARE(shownPage(main), QStringLiteral("player"));
    QCOMPARE(main.mainPage(), MainWidget::PagePlaying);
    QCOMPARE(selectedTab(main), 3);
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")),
             (QStringList{"beginListLoading()", "setDownloadButtonVisible(1)", "slotCourseListByChapterID(0,9,[])"}));
    // Leaves the lesson page, so that the second kind of reply also arrives while another page is
    // showing.
    main.mainTitleBar()->selectTab(MainWidget::PageHome);
    RoutingLog::clear();
    main.slotSynchronousTutorCourseList(true, QStringLiteral("12"), {QMultiHash<QString, QString>{{"guidanceId", "11"}}});
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")),
             (QStringList{"beginListLoading()", "setDownloadButtonVisible(1)", "slotSynchronousTutorCourseList(1,12,1)"}));
}

void TestMainWidgetRouting::search()
{
    QSignalSpy searched(m_main.get(), &MainWidget::sigSearchStart);
    m_main->mainTitleBar()->selectTab(MainWidget::PageLearning);
    // An empty search text is ignored: no signal goes out and the page does not change.
    m_main->slotSearchStart(QString());
    QCOMPARE(searched.count(), 0);
    QCOMPARE(shownPage(*m_main), QStringLiteral("learning"));

    m_main->slotSearchStart(QStringLiteral("三角形"));
    QCOMPARE(searched.count(), 1);
    QCOMPARE(searched.first().first().toString(), QStringLiteral("三角形"));
    QVERIFY(m_main->isSearchPending());
    QCOMPARE(selectedTab(*m_main), -1);
    QCOMPARE(shownPage(*m_main), QStringLiteral("home"));
    // A search shows the home page widget but counts as the purchases page, with no tab selected.
    // isSearchPending() is what tells the two apart, and refresh does nothing for either.
    QCOMPARE(m_main->mainPage(), MainWidget::PagePurchased);
    // The first tab ends the search.
    m_main->mainTitleBar()->selectTab(MainWidget::PageHome);
    QVERIFY(!m_main->isSearchPending());
    QCOMPARE(m_main->mainPage(), MainWidget::PageHome);

    // Suggestions while typing: the text with each digit.
    m_main->slotRetrievalStart(QStringLiteral("ab"));
    QStringList expected;
    for (int digit = 0; digit <= 9; ++digit)
        expected << QStringLiteral("ab%1").arg(digit);
    // For "ab" the popup must hold ten entries in digit order, "ab0" to "ab9".
    QCOMPARE(m_main->mainTitleBar()->searchBox()->popup()->retrievalList(), expected);
}

void TestMainWidgetRouting::fullScreen()
{
    QVBoxLayout* player = m_main->playerLayout();
    // The top margin of 60 keeps the player clear of the title bar. Both have to change together:
    // a margin left behind would show as an empty strip in full screen, and a missing one would
    // put the player under the bar afterwards.
    emit m_main->playerWidget()->sigFullScreen();
    QVERIFY(!m_main->mainTitleBar()->isVisible());
    QCOMPARE(player->contentsMargins(), QMargins(0, 0, 0, 0));
    QVERIFY(m_main->windowState() & Qt::WindowFullScreen);
    emit m_main->playerWidget()->sigNormalScreen();
    QVERIFY(m_main->mainTitleBar()->isVisible());
    QCOMPARE(player->contentsMargins(), QMargins(0, 60, 0, 0));
    QVERIFY(!(m_main->windowState() & Qt::WindowFullScreen));
}

void TestMainWidgetRouting::userCardHover()
{
    UserWidget* card = m_main->userWidget();
    QLabel* photo = m_main->mainTitleBar()->userButton();
    QTimer* timer = m_main->userCardTimer();
    QVERIFY(!card->isVisible());
    // Enter and leave events are sent straight to the widgets, so the test does not depend on
    // where the real pointer is, and each one is handled before sendEvent() returns.
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(photo, &enter);
    QVERIFY(card->isVisible());
    // The card sits 10 from the right edge: in a window 1000 wide, a card 300 wide would start at
    // x = 690.
    QCOMPARE(card->geometry().topLeft(), QPoint(m_main->width() - card->width() - 10, 62));
    // Leaving the photo for the card within 200 ms keeps the card.
    QCoreApplication::sendEvent(photo, &leave);
    // Leaving only starts the timer. Hiding at once would take the card away before the pointer
    // could cross from the photo to it.
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 200);
    QCoreApplication::sendEvent(card, &enter);
    QVERIFY(!timer->isActive());
    QVERIFY(card->isVisible());
    // Leaving both hides it 200 ms later; the timer keeps running until the next entering.
    QCoreApplication::sendEvent(card, &leave);
    // QTRY_VERIFY keeps the event loop running while it waits, which the timer needs in order to
    // fire.
    QTRY_VERIFY(!card->isVisible());
    QVERIFY(timer->isActive());
    QCoreApplication::sendEvent(photo, &enter);
    QVERIFY(!timer->isActive());
    QVERIFY(card->isVisible());
}

void TestMainWidgetRouting::popUpsGiveTheVideoBack()
{
    // Every pop-up that hides gives the lesson window its video area back; a rest prompt's
    // notification hides them all.
    m_main->lockWidget()->slotLockWidget();
    // The pop-ups are opened first so that the visibility checks after the notification prove that
    // it hid them.
    m_main->eyeCareSetUpWidget()->slotEyeCareShow();
    m_main->privacyWidget()->slotPrivacyShow();
    RoutingLog::clear();
    // The checks follow without running the event loop, so the notification has to reach the
    // pop-ups before notify() returns.
    globalObserver::instance()->notify(QStringLiteral("EyeCareTip"));
    QVERIFY(!m_main->lockWidget()->isVisible());
    QVERIFY(!m_main->eyeCareSetUpWidget()->isVisible());
    QVERIFY(!m_main->privacyWidget()->isVisible());
    QCOMPARE(RoutingLog::calls(), (QStringList{"PlayerWidget::slotEnablePlayerLabelVlc()",
                                               "PlayerWidget::slotEnablePlayerLabelVlc()"}));
    // The title bar's buttons open them.
    m_main->mainTitleBar()->clearCacheButton()->click();
    // Only the newest entry is compared, because the log still holds the calls from the
    // notification above.
    QCOMPARE(RoutingLog::calls().last(), QStringLiteral("ClearCacheWidget::slotClearCacheShow()"));
    m_main->mainTitleBar()->eyeCareButton()->click();
    QVERIFY(m_main->eyeCareSetUpWidget()->isVisible());
    m_main->mainTitleBar()->lockButton()->click();
    QVERIFY(m_main->lockWidget()->isVisible());
}

void TestMainWidgetRouting::closeAndLogoutReachThePages()
{
    // The lesson window is told before the learning page, on closing as well as on logging out.
    // Closing hides the main window but leaves the object usable, which the logout below relies
    // on.
    m_main->slotButtonCloseClicked();
    QCOMPARE(RoutingLog::calls(), (QStringList{"PlayerWidget::slotCloseWidget()", "LearnSection::slotButtonCloseClicked()"}));
    QVERIFY(!m_main->isVisible());
    RoutingLog::clear();
    m_main->slotButtonLogoutClicked();
    QCOMPARE(RoutingLog::calls(), (QStringList{"PlayerWidget::slotLogOutWidget()", "LearnSection::slotLogOutWidget()"}));
}

// The home tab's place in the main window.
void TestMainWidgetRouting::homeTabByTab()
{
    m_main->slotSearchStart(QStringLiteral("三角形"));
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("HomeLayoutWidget")), QStringList{"slotSearchStart(三角形)"});
    RoutingLog::clear();
    // The first tab ends the search, then loads the home page; choosing it again loads it again.
    m_main->mainTitleBar()->selectTab(MainWidget::PageHome);
    m_main->slotTabButtonClicked(MainWidget::PageHome);
    // The search is ended by a search with empty text, and this has to come before the load. The
    // second loadHomePage() comes from the direct slot call, with no further end of search because
    // none is pending.
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("HomeLayoutWidget")),
             (QStringList{"slotSearchStart()", "loadHomePage()", "loadHomePage()"}));
    RoutingLog::clear();
    for (int tab : {1, 2, 3})
        m_main->mainTitleBar()->selectTab(tab);
    // Tab 1 gives two entries, the purchases request and then the pause, and tabs 2 and 3 give one
    // pause each, four in all.
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("HomeLayoutWidget")),
             (QStringList{"sigLoadMyBuyWeb()", "sigWebPlayerPause()", "sigWebPlayerPause()", "sigWebPlayerPause()"}));
}

void TestMainWidgetRouting::homeTabRefreshAndCatalogue()
{
    // A new window starts on the home page, so the refresh goes to the home tab alone.
    m_main->mainTitleBar()->refreshButton()->click();
    QCOMPARE(RoutingLog::calls(), QStringList{"HomeLayoutWidget::slotButtonUpdateClicked()"});

    // The lesson window shows the catalogue's list: the lesson tab hands it the home tab's last
    // list, the refresh repeats the last course choice for the selected lesson.
    PlayerWidget::state.hasPlayList = true;
    PlayerWidget::state.catalogueList = true;
    PlayerWidget::state.currentItemId = QStringLiteral("77");
    HomeLayoutWidget::state.courseList = QStringList{QStringLiteral("76"), QStringLiteral("77")};
    RoutingLog::clear();
    m_main->mainTitleBar()->selectTab(MainWidget::PagePlaying);
    // The catalogue's list is handed over as kind 2, and as with the cache list there is no call
    // about the download button.
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")),
             (QStringList{"slotTabButtonClicked(3)", "slotShowWidget(-1,[76|77],2)"}));
    RoutingLog::clear();
    m_main->mainTitleBar()->refreshButton()->click();
    // The id 77 is the lesson window's current item, not a position in the list, where it stands
    // second.
    QCOMPARE(RoutingLog::calls(), QStringList{"HomeLayoutWidget::updateCourseList(77)"});
}

void TestMainWidgetRouting::homeTabCourseLists_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QStringList>("atClick");   // the lesson window's calls when a course is chosen
    QTest::addColumn<QStringList>("atReply");   // and when its list arrives
    QTest::addColumn<QString>("pageAtClick");

    // On the modern profile the page switches with the reply; on the legacy ones at the click,
    // and the reply goes straight to the lesson window.
    QTest::newRow("modern") << "modern" << QStringList{}
        << QStringList{"beginListLoading()", "setDownloadButtonVisible(1)", "slotCourseListByChapterID(1,9,[5|6])"}
        << "home";
    // Together the click and the reply make the same three calls as on the modern profile, only
    // split differently. The loading calls must not be repeated at the reply, since they were
    // already made at the click.
    QTest::newRow("legacy") << "legacy" << QStringList{"beginListLoading()", "setDownloadButtonVisible(1)"}
        << QStringList{"slotCourseListByChapterID(1,9,[5|6])"} << "player";
}

void TestMainWidgetRouting::homeTabCourseLists()
{
    QFETCH(QString, profile);
    QFETCH(QStringList, atClick);
    QFETCH(QStringList, atReply);
    QFETCH(QString, pageAtClick);

    ShellContext::setOsProfile(profile);
    MainWidget main;
    main.show();
    RoutingLog::clear();
    // Emitting the home tab's signals stands in for the user's click and for the network reply, so
    // the two moments can be checked separately.
    emit main.homeLayoutWidget()->sigHomeCourseItemClicked();
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")), atClick);
    QCOMPARE(shownPage(main), pageAtClick);
    RoutingLog::clear();
    emit main.homeLayoutWidget()->sigCourseListByChapterID(true, QStringLiteral("9"), {QStringLiteral("5"), QStringLiteral("6")});
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("PlayerWidget")), atReply);
    // Whatever the profile, both ways end on the lesson page with its tab selected.
    QCOMPARE(shownPage(main), QStringLiteral("player"));
    QCOMPARE(selectedTab(main), 3);
}

void TestMainWidgetRouting::homeTabCourseDetails()
{
    m_main->mainTitleBar()->selectTab(MainWidget::PagePlaying);
    RoutingLog::clear();
    emit m_main->playerWidget()->sigOpenCourseDetails(3, 8801);
    // Switching to the home tab loads the home page, and the details are opened after that load.
    // The log fixes this order as well as the unchanged arguments 3 and 8801.
    QCOMPARE(RoutingLog::callsOf(QStringLiteral("HomeLayoutWidget")),
             (QStringList{"loadHomePage()", "openCourseDetails(3,8801)"}));
    QCOMPARE(shownPage(*m_main), QStringLiteral("home"));
    QCOMPARE(selectedTab(*m_main), 0);
    QCOMPARE(m_main->mainPage(), MainWidget::PageHome);
    // The home tab's pause request stops the lesson.
    RoutingLog::clear();
    // The request comes while the home page is showing. The complete log has one entry, so pausing
    // the lesson does not switch pages or reload a list.
    emit m_main->homeLayoutWidget()->sigPlayerPause();
    QCOMPARE(RoutingLog::calls(), QStringList{"PlayerWidget::pausePlayer()"});
}

// Provides the main function with a QApplication, which widgets need, and runs the test slots in
// the order of their declaration.
QTEST_MAIN(TestMainWidgetRouting)

#include "tst_mainwidgetrouting.moc"
