// The lesson window against the stand-in, with the pupil signed in: starting today's list, the
// catalogue list and tree and the homework; intros and saved seconds; learning time and positions
// reaching the database; heartbeats; the end of a lesson and its replay; the access gates (also
// while the window is hidden); course-ware of every kind and its reload; two quick clicks; a
// cached file gone missing; pauses asked for from outside; logout and close.
//
// One program per engine: PLAYERWIDGET_ENGINE 0 runs the own engine on the offscreen platform,
// 1 runs libvlc on the X server.
#include "tests/learning/common/learningsession.h"
#include "tests/lesson/common/lessonwindowsession.h"
#include "tests/shell/support/boxanswerer.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"
#include "tests/support/widgets/mousedriver.h"
#include "tests/ZebPlayer/windows/vlctestarguments.h"

#include "ZebPlayer/vlcplayer.h"
#include "ZebPlayer/windows/playerwindow.h"
#include "ZebPlayer/windows/zebopenglplayer.h"
#include "ZebPlayer/windows/zebplayer.h"
#include "core/context/contexttask.h"
#include "core/store/storeclock.h"
#include "learning/downfileitemwidget.h"
#include "learning/downfilelistwidget.h"
#include "learning/store/zebfile.h"
#include "lesson/documentwidget.h"
#include "lesson/loadwidget.h"
#include "lesson/playanologyitemwidget.h"
#include "lesson/playanthologywidget.h"
#include "lesson/playerwidget.h"
#include "lesson/playtutoritemwidget.h"
#include "lesson/playtutortitlewidget.h"
#include "shell/framekit/loadfailedwidget.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#ifndef PLAYERWIDGET_ENGINE
#error "PLAYERWIDGET_ENGINE names the engine under test"
#endif

namespace {

// The engine is fixed when the program is built, so one run tests a single engine. Tests read this
// flag where the two differ in what can be checked, such as the first reported start of a picture
// intro.
const bool kLibvlc = PLAYERWIDGET_ENGINE == 1;
// Upper limit in milliseconds for a lesson to get going: the address request, the intro and the
// seek to the saved second all fall within it. The waits end as soon as their condition holds, so
// the full time passes only on failure.
const int kStartMs = 30000;
const QString kHeartbeat = QStringLiteral("/app/statistics/learn/heartbeat");
const QString kAddress = QStringLiteral("/app/found/get_url");
const QString kOrder = QStringLiteral("/app/order/v2/get_order/v3");

// Chooses what loadList() puts into the window. The data tables carry it as an int, and gates()
// casts it back.
enum Lists { Today, CatalogueList, CatalogueTree, Homework };

// Gives global coordinates, worked out from the widget's present place, so scroll first and ask
// afterwards. A widget of 100 by 40 pixels yields its local point (49, 19), mapped to the screen.
QPoint centreOf(QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

class TestPlayerWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs before each data row too, not just once per test function, so no row inherits a window
    // from the one before.
    void init();
    void cleanup();

    // Construction and the lists.
    void playerWindowByProfile();
    // QTest pairs this with the slot of the same name without "_data" and runs that slot once per
    // row. Renaming one of the two means renaming the other.
    void catalogueRowsCarryTheirBadges_data();
    void catalogueRowsCarryTheirBadges();
    // Expects an exact number of address requests, so it has to stay ahead of any test that starts
    // the second of today's lessons.
    void sameListKeepsTheSelection();
    void startPagesOfTheLists_data();
    void startPagesOfTheLists();

    // Starting lessons.
    void startsFromTheSavedSecond_data();
    void startsFromTheSavedSecond();
    void learningTimeAndPositionReachTheDatabase();
    void pauseSendsOneHeartbeat();
    void endMarksLearnedAndReplayStartsAtZero();
    void noAddressTellsTheServerIsBusy();
    void nextWrapsAround();

    // Learning time.
    void pausedTimeIsNotCounted();
    void introIsNotCounted();
    void clockJumpAddsNothing();
    void homeworkSeeksStopAtTheSavedSecond();
    // Must stay after homeworkSeeksStopAtTheSavedSecond(): both use homework lesson 700101, and
    // this one leaves it learned, while the other first checks that it is not.
    void homeworkLessonLearnedAtItsEnd();

    // Gates.
    void gates_data();
    void gates();
    void cacheButtonGates_data();
    void cacheButtonGates();

    // Course-ware.
    void coursewareKinds_data();
    void coursewareKinds();
    void failedCoursewareReloads();

    // Answers that come late or go wrong.
    void twoQuickClicksPlayTheSecond();
    void missingCachedCopyIsPurged();
    void missingOnlineFileDeletesNothing();
    void stopForTheCacheRemovesThePlainCopy();

    // Pauses, cache dialog, logout and close.
    void pauseRequests_data();
    void pauseRequests();
    void cacheDialogHandsOverPickedIds();
    void logoutEmptiesTheList();
    void closeStopsEngineAndFlushThread();

private:
    // An empty startId loads the list without starting a lesson. The tree is the exception: it
    // begins with lesson 910412 when no id is given.
    void loadList(Lists list, const QString& startId = QString());
    // Null when there is no such row, which includes position -1 as returned by positionOf().
    PlayAnologyItemWidget* row(int position) const;
    int positionOf(const QString& id) const;
    void clickRow(const QString& id);
    void clickTreeLesson(const QString& id);
    QTreeWidgetItem* treeItemOf(const QString& id) const;
    // Waits until the lesson file plays (not its intro) at or beyond a second.
    bool waitForLesson(qint64 atLeast = 0, int ms = kStartMs);
    QString lessonAddress() const;
    // Lesson id finished in the cache, its plain file at plain (wrapped, the plain file removed).
    bool cacheLesson(const QString& id, const QString& plain);
    PlayerWindow* player() const { return m_window->playerWindow(); }
    // Counts the requests recorded in this program's scope, earlier tests included. Take a count
    // before the action and compare with it afterwards.
    int heartbeats(const QString& id) const;
    int addressRequests(const QString& id) const;

    // The window is declared after both directories, and members are destroyed in reverse order,
    // so a window still alive at the end goes before the directories do.
    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
    std::unique_ptr<PlayerWidget> m_window;
    // Filled by LessonWindowSession::loadCatalogueList(). Row positions and the ids expected in
    // the cache dialog come from it, so it is empty until a catalogue list has been loaded.
    QStringList m_catalogueIds;
    QList<QMultiHash<QString, QString>> m_chapters;
    // When set, the plain copy of a cached lesson is removed as soon as the context made it.
    bool m_removePlainCopy = false;
};

void TestPlayerWidget::initTestCase()
{
    // A failure in this function makes QTest skip all test functions, so the conditions that every
    // test needs are checked here, once.
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    // Set before init() builds the first window and with it the first player.
    if (kLibvlc)
        VLCPlayer::setExtraArguments(vlcTestArguments());
    m_scope = StandIn::uniqueScope(QStringLiteral("lessonwindow"));
    QVERIFY(LessonWindowSession::start(m_appDir.path(), m_scope));
    // Before any lesson window connects: the copy is gone by the time the window plays it.
    connect(ContextTask::getInstance(), &ContextTask::sigGetCourseUrl, this,
            [this](bool ok, QStringList list) {
                // Two entries mean an intro followed by the lesson file, so the second is the one
                // to remove. A lesson that comes without an intro has a single entry and is left
                // alone.
                if (m_removePlainCopy && ok && list.size() == 2)
                    QFile::remove(list.at(1));
            },
            Qt::DirectConnection);
}

void TestPlayerWidget::init()
{
    // Repeated here although clockJumpAddsNothing() resets the clock itself: a failed check there
    // returns early, and the shifted time would reach the tests that follow.
    StoreClock::setNowForTesting(QDateTime());
    // Profile 1 is the modern one. playerWindowByProfile() builds the legacy window with 0.
    m_window.reset(new PlayerWidget(nullptr, 1));
    m_window->resize(1100, 640);
    m_window->show();
    // The mouse clicks go to global positions, so the window has to be on the screen before a test
    // starts.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// QTest calls this after a failed test as well, so what a test may leave behind when it stops
// half-way is undone here.
void TestPlayerWidget::cleanup()
{
    m_removePlainCopy = false;
    // Takes back the record made by cacheLesson(), whose two callers both use this lesson. A
    // record left behind would let a later start of 800102 use the cache instead of the online
    // address.
    ContextTask::removeCacheRecord(QStringLiteral("800102"));
    m_window.reset();
    // Sets the address delay back to zero, in case twoQuickClicksPlayTheSecond() stopped before
    // its three seconds were used up.
    StandIn::shared().setFault(m_scope, kAddress, QStringLiteral("delay"), 0, 1);
}

// --- helpers ---

void TestPlayerWidget::loadList(Lists list, const QString& startId)
{
    switch (list) {
    case Today:
        // The window takes a row position, with -1 for "start nothing". indexOf() also gives -1
        // for an id that is not in the list, so a mistyped id loads the list and starts no lesson.
        m_window->slotShowWidget(startId.isEmpty() ? -1 : LessonWindowSession::todayIds().indexOf(startId),
                                 LessonWindowSession::todayIds(), PlayerWidget::TodayList);
        break;
    case CatalogueList:
        // A check that fails inside a helper returns from the helper only. The calling test goes
        // on and then fails at its own next check.
        QVERIFY(LessonWindowSession::loadCatalogueList(&m_catalogueIds));
        m_window->slotShowWidget(startId.isEmpty() ? -1 : m_catalogueIds.indexOf(startId), m_catalogueIds,
                                 PlayerWidget::CatalogueList);
        break;
    case CatalogueTree:
        QVERIFY(LessonWindowSession::loadCatalogueTree(&m_chapters));
        // The tree is built around the lesson it starts with (a free one unless another is named).
        m_window->slotSynchronousTutorCourseList(true, startId.isEmpty() ? QStringLiteral("910412") : startId,
                                                 m_chapters);
        break;
    case Homework:
        m_window->slotShowWidget(startId.isEmpty() ? -1 : LessonWindowSession::homeworkIds().indexOf(startId),
                                 LessonWindowSession::homeworkIds(), PlayerWidget::HomeworkList);
        break;
    }
}

// An item position outside the list gives a null item, whose widget is null too, and the cast
// passes null on. Callers can therefore write row(positionOf(id)) and test the result once.
PlayAnologyItemWidget* TestPlayerWidget::row(int position) const
{
    QListWidget* list = m_window->sidePanel()->listWidget();
    return qobject_cast<PlayAnologyItemWidget*>(list->itemWidget(list->item(position)));
}

int TestPlayerWidget::positionOf(const QString& id) const
{
    // Rows are compared by the course id their widget carries, not by the text shown. The null
    // check skips a row whose widget is of another type.
    for (int p = 0; p < m_window->sidePanel()->listWidget()->count(); ++p) {
        if (row(p) && row(p)->courseId() == id)
            return p;
    }
    return -1;
}

void TestPlayerWidget::clickRow(const QString& id)
{
    PlayAnologyItemWidget* target = row(positionOf(id));
    QVERIFY2(target, qPrintable(id));
    // A row scrolled out of view has its centre outside the visible part of the list, where the
    // click would miss it. Scrolling comes first, because centreOf() reads the position as it is
    // now.
    m_window->sidePanel()->listWidget()->scrollToItem(m_window->sidePanel()->listWidget()->item(positionOf(id)));
    MouseDriver(target->window()).click(centreOf(target));
}

QTreeWidgetItem* TestPlayerWidget::treeItemOf(const QString& id) const
{
    QTreeWidget* tree = m_window->sidePanel()->treeWidget();
    // The iterator visits chapters and lessons alike. An item without a PlayTutorItemWidget fails
    // the cast and is passed over.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        auto* lesson = qobject_cast<PlayTutorItemWidget*>(tree->itemWidget(*it, 0));
        if (lesson && lesson->courseId() == id)
            return *it;
    }
    return nullptr;
}

void TestPlayerWidget::clickTreeLesson(const QString& id)
{
    QTreeWidget* tree = m_window->sidePanel()->treeWidget();
    QTreeWidgetItem* item = treeItemOf(id);
    QVERIFY2(item, qPrintable(id));
    item->parent()->setExpanded(true);
    tree->scrollToItem(item);
    QWidget* target = tree->itemWidget(item, 0);
    MouseDriver(target->window()).click(centreOf(target));
}

// The lesson is the last address whether or not an intro precedes it: [intro, lesson] and [lesson]
// both give the lesson. Empty while no addresses have arrived.
QString TestPlayerWidget::lessonAddress() const
{
    const QStringList urls = m_window->courseUrls();
    return urls.isEmpty() ? QString() : urls.last();
}

// Returns a bool instead of checking by itself, so that the caller's QVERIFY ends the test at the
// right line.
bool TestPlayerWidget::waitForLesson(qint64 atLeast, int ms)
{
    const bool reached = QTest::qWaitFor(
        [this, atLeast] {
            // All four conditions are needed. The path rules out the intro, which also plays and
            // has a position of its own; the state rules out a lesson that is loaded or paused;
            // the position, in seconds, shows that the seek was made. With atLeast 20, a lesson
            // playing at second 3 is still waited for.
            return !lessonAddress().isEmpty() && player()->currentPath() == lessonAddress()
                && player()->state() == PlayerThread::Playing && player()->currentPosition() >= atLeast;
        },
        ms);
    // Prints the four values that the condition looked at, so the log shows which of them was not
    // met.
    if (!reached)
        qWarning() << "lesson not reached:" << m_window->courseUrls() << player()->currentPath() << player()->state()
                   << player()->currentPosition();
    return reached;
}

// The lesson's id is matched against "kId", so heartbeats of other lessons do not count.
int TestPlayerWidget::heartbeats(const QString& id) const
{
    return LessonWindowSession::requests(m_scope, kHeartbeat, QStringLiteral("kId"), id).size();
}

// A request made shows that a lesson was started, even if its address is still under way or never
// plays.
int TestPlayerWidget::addressRequests(const QString& id) const
{
    return LessonWindowSession::requests(m_scope, kAddress, QStringLiteral("data_id"), id).size();
}

// --- construction and the lists ---

void TestPlayerWidget::playerWindowByProfile()
{
    // The modern profile plays on libvlc where there are native windows, else on the own engine.
    auto* zeb = qobject_cast<ZebPlayer*>(player());
    // Both engines of the modern profile sit behind ZebPlayer. Only playerType() tells them apart:
    // 1 for libvlc, 0 for the own engine.
    QVERIFY(zeb);
    QCOMPARE(zeb->playerType(), kLibvlc ? 1 : 0);
    QVERIFY(!m_window->usesGlPlayer());
    // The legacy profile: OpenGL frames where OpenGL rendering is on (never without native
    // windows), else the own engine with images.
    PlayerWidget legacy(nullptr, 0);
    // Both parts must hold. On the offscreen platform the first is false, so the own engine is
    // expected there whatever the rendering setting says.
    const bool openGl = kLibvlc && ContextTask::isOpenGlRender();
    QCOMPARE(legacy.usesGlPlayer(), openGl);
    if (openGl) {
        QVERIFY(qobject_cast<zebOpenGlPlayer*>(legacy.playerWindow()));
    } else {
        auto* legacyPlayer = qobject_cast<ZebPlayer*>(legacy.playerWindow());
        QVERIFY(legacyPlayer);
        QCOMPARE(legacyPlayer->playerType(), 0);
    }
    // A window without a list runs no flush thread. sameListKeepsTheSelection() finds it running
    // once a list has been loaded.
    QVERIFY(!legacy.isFlushThreadRunning());
    QVERIFY(!legacy.hasPlayList());
}

// The two columns differ in one row only, plate 17. Lessons 910402 and 910412 both belong to plate
// 2 and show that a free lesson is open even where its plate is locked.
void TestPlayerWidget::catalogueRowsCarryTheirBadges_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("lockedInTree");
    QTest::newRow("plate 1") << "910401" << true << true;
    QTest::newRow("plate 2") << "910402" << true << true;
    QTest::newRow("plate 3") << "910403" << true << true;
    QTest::newRow("plate 13") << "910404" << true << true;
    QTest::newRow("plate 17: locked in the list only") << "910407" << true << false;
    QTest::newRow("plate 4") << "910408" << false << false;
    QTest::newRow("plate 10") << "910410" << false << false;
    QTest::newRow("another plate") << "910411" << false << false;
    QTest::newRow("free lesson of plate 2") << "910412" << false << false;
}

void TestPlayerWidget::catalogueRowsCarryTheirBadges()
{
    QFETCH(QString, id);
    QFETCH(bool, locked);
    QFETCH(bool, lockedInTree);
    // No start id, so the list is only shown and no access box can come up in between.
    loadList(CatalogueList);
    QVERIFY(row(positionOf(id)));
    QCOMPARE(row(positionOf(id))->isMemberLocked(), locked);
    // Asked before the tree is loaded, since the tree replaces the list in the same window.
    QVERIFY(m_window->isCatalogueList());
    loadList(CatalogueTree);
    QVERIFY(treeItemOf(id));
    // Rows of the list and of the tree are different widget classes, each with its own mark for a
    // locked lesson: isMemberLocked() in the list, hasNoTrialText() in the tree.
    auto* lesson = qobject_cast<PlayTutorItemWidget*>(m_window->sidePanel()->treeWidget()->itemWidget(treeItemOf(id), 0));
    QCOMPARE(lesson->hasNoTrialText(), lockedInTree);
}

void TestPlayerWidget::sameListKeepsTheSelection()
{
    const QStringList today = LessonWindowSession::todayIds();
    loadList(Today);
    QCOMPARE(m_window->sidePanel()->listWidget()->count(), today.size());
    QVERIFY(m_window->isFlushThreadRunning());
    // Choosing a lesson: the same list again without a row to start keeps it chosen and starts
    // nothing.
    clickRow(today.at(1));
    // An exact count, not a difference: no earlier test function starts this lesson. The wait also
    // makes sure that the lesson is really chosen before the list is given again.
    QTRY_COMPARE(addressRequests(today.at(1)), 1);
    PlayAnologyItemWidget* chosen = row(1);
    m_window->slotShowWidget(-1, today, PlayerWidget::TodayList);
    // Compares the widget pointers. The same pointer means that the row was kept, not rebuilt with
    // equal contents.
    QCOMPARE(row(1), chosen);
    QVERIFY(row(1)->isSelected());
    // Fewer lessons with the chosen one among them: rebuilt, still chosen, still not started.
    m_window->slotShowWidget(-1, today.mid(1), PlayerWidget::TodayList);
    // Leaving out the first lesson moves the chosen one from row 1 to row 0. The selection has to
    // follow the lesson's id, not its row number.
    QVERIFY(row(0)->isSelected());
    QCOMPARE(row(0)->courseId(), today.at(1));
    QCOMPARE(m_window->currentItemId(), today.at(1));
    QTest::qWait(200);
    QCOMPARE(addressRequests(today.at(1)), 1);
}

// An empty button text marks the row without a start page; there the first lesson is expected to
// start by itself.
void TestPlayerWidget::startPagesOfTheLists_data()
{
    QTest::addColumn<int>("notice");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("starts");
    QTest::newRow("today's list") << 1 << "开始播放" << "已加载今日必学列表，请点击开始播放" << false;
    QTest::newRow("cache list") << 2 << "开始播放" << "已加载本地缓存列表，请点击开始播放" << false;
    QTest::newRow("course list") << 3 << "开始播放" << "已加载课程列表，请点击开始播放" << false;
    QTest::newRow("nothing to load") << 4 << "去添加今日必学" << "无可加载课程列表，请添加今日必学" << false;
    QTest::newRow("any other notice starts the first lesson") << 7 << QString() << QString() << true;
}

void TestPlayerWidget::startPagesOfTheLists()
{
    QFETCH(int, notice);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(bool, starts);
    const QStringList today = LessonWindowSession::todayIds();
    // Data rows share the recorded requests, so each takes its own starting count.
    const int before = addressRequests(today.first());
    m_window->loadTodayList(notice, today, false);
    if (!button.isEmpty()) {
        // The same widget serves as start page and as replay page. True asks for the start page
        // here; the tests for a lesson's end ask with false.
        QVERIFY(player()->isReplayWidgetShown(true));
        QCOMPARE(player()->form().pushButton->text(), button);
        QCOMPARE(player()->form().label->text(), message);
    }
    QCOMPARE(m_window->isCacheList(), false);
    // Only the row that starts a lesson adds a request: a count of 2 before must become 3 there
    // and stay 2 in the other rows.
    QTRY_COMPARE(addressRequests(today.first()), before + (starts ? 1 : 0));
    // With nothing to load, the button leads to the home page instead of starting a lesson. The
    // signal is sent within click(), so no waiting is needed.
    if (notice == 4) {
        QSignalSpy home(m_window.get(), &PlayerWidget::sigShowHomeWidget);
        player()->form().pushButton->click();
        QCOMPARE(home.count(), 1);
    }
}

// --- starting lessons ---

void TestPlayerWidget::startsFromTheSavedSecond_data()
{
    // Holds a value of Lists. Only Today and CatalogueList occur, and each is started in its own
    // way below.
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("id");
    QTest::addColumn<qint64>("saved");
    QTest::addColumn<QString>("intro");   // the intro's suffix, empty: none
    QTest::newRow("today's first lesson: intro clip") << int(Today) << "800101" << qint64(20) << ".mp4";
    // The stand-in's sound is three seconds long: it is played from its beginning.
    QTest::newRow("audio lesson: intro picture") << int(Today) << "800102" << qint64(0) << ".png";
    // Has no intro, so courseUrls() holds one address and the checks on the intro are left out.
    QTest::newRow("video without title address: alone") << int(CatalogueList) << "910413" << qint64(15) << "";
}

void TestPlayerWidget::startsFromTheSavedSecond()
{
    QFETCH(int, list);
    QFETCH(QString, id);
    QFETCH(qint64, saved);
    QFETCH(QString, intro);
    // The ids have to be there before the start below hands them to the window.
    if (list == CatalogueList)
        QVERIFY(LessonWindowSession::loadCatalogueList(&m_catalogueIds));
    // Written before the start, because the window takes the second to begin at from this record.
    ContextTask::setLearnedSeconds(id, saved);
    // Both spies are set up before anything starts. Made later, they would miss the intro's start,
    // which is the first signal to come.
    QSignalSpy starts(player(), &PlayerWindow::sigPlayStart);
    QSignalSpy playing(m_window.get(), &PlayerWidget::sigPlaying);
    if (list == Today) {
        m_window->loadTodayList(1, LessonWindowSession::todayIds(), false);
        // Covers two ways into today's list: the first lesson through the start page's button, the
        // others through a click on their row.
        if (id == LessonWindowSession::todayIds().first()) {
            // The start page's button.
            player()->form().pushButton->click();
        } else {
            clickRow(id);
        }
    } else {
        m_window->slotCourseListByChapterID(true, id, m_catalogueIds);
    }
    QVERIFY(waitForLesson(saved));
    QCOMPARE(m_window->currentCourseId(), id);
    // Sent once per lesson, not once per file: with an intro two files play, and the count is
    // still 1.
    QCOMPARE(playing.count(), 1);
    QCOMPARE(m_window->courseUrls().size(), intro.isEmpty() ? 1 : 2);
    if (!intro.isEmpty()) {
        // The intro came first, from its own file in the video folder named after the lesson.
        const QString introPath = m_window->courseUrls().first();
        QVERIFY2(introPath.startsWith(ContextTask::getVideoCachePath() + "intro-" + id + "-"), qPrintable(introPath));
        QVERIFY(introPath.endsWith(intro));
        QVERIFY(QFileInfo(introPath).isFile());
        QVERIFY(starts.count() >= 1);
        // The second argument of the signal is the path being started. For a picture intro the
        // first start is compared on the own engine only.
        if (!kLibvlc || intro == ".mp4")
            QCOMPARE(starts.first().at(1).toString(), introPath);
    }
    // Whatever came before, the last start reported is the lesson itself.
    QCOMPARE(starts.last().at(1).toString(), lessonAddress());
    // Not from the beginning: the lesson's saved second.
    QVERIFY2(player()->currentPosition() >= saved, qPrintable(QString::number(player()->currentPosition())));
}

void TestPlayerWidget::learningTimeAndPositionReachTheDatabase()
{
    const QString id = QStringLiteral("800101");
    ContextTask::setLearnedSeconds(id, 10);
    loadList(Today, id);
    QVERIFY(waitForLesson(10));
    const qint64 startPosition = player()->currentPosition();
    // Read after the lesson has reached its saved second, so that only seconds played from here on
    // are compared.
    const qint64 todayAtStart = LessonWindowSession::todaySeconds();
    QVERIFY(waitForLesson(startPosition + 6));
    const qint64 played = player()->currentPosition() - startPosition;
    // The seconds played went to today's learning time, and within two of them to the table.
    const qint64 counted = LessonWindowSession::todaySeconds() - todayAtStart;
    // Two seconds either way allow for the counting tick and the coarse position. With 6 seconds
    // played, 4 to 8 counted seconds pass.
    QVERIFY2(qAbs(counted - played) <= 2, qPrintable(QString("%1 counted, %2 played").arg(counted).arg(played)));
    // The database is written by the flush thread a little later than the value in memory, hence
    // the waiting. The lesson plays on meanwhile, so both sides are read anew on every try.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(LessonWindowSession::storedTodaySeconds() - LessonWindowSession::todaySeconds()) <= 2,
                             5000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(LessonWindowSession::storedPosition(id) - player()->currentPosition()) <= 2, 5000);
    // The position is kept on every tick, a second behind at the most.
    QVERIFY2(ContextTask::getLearnedSeconds(id) >= startPosition + 5,
             qPrintable(QString("%1 kept, started at %2").arg(ContextTask::getLearnedSeconds(id)).arg(startPosition)));
}

void TestPlayerWidget::pauseSendsOneHeartbeat()
{
    const QString id = QStringLiteral("800101");
    ContextTask::setLearnedSeconds(id, 5);
    loadList(Today, id);
    QVERIFY(waitForLesson(7));
    // Taken once the lesson plays, so that a heartbeat sent earlier is not mistaken for the one
    // caused by the pause.
    const int before = heartbeats(id);
    player()->pause();
    QTRY_COMPARE(player()->state(), int(PlayerThread::Paused));
    QTRY_COMPARE(heartbeats(id), before + 1);
    const QJsonObject beat = LessonWindowSession::requests(m_scope, kHeartbeat, "kId", id).last();
    QCOMPARE(LearningSession::paramOf(beat, "totalDuration"), QStringLiteral("600"));
    // Playing went on from second 5 to at least 7 before the pause, so the heartbeat must report
    // where the lesson stands and not where it started.
    QVERIFY(LearningSession::paramOf(beat, "duration").toInt() >= 7);
    QCOMPARE(LearningSession::paramOf(beat, "cpId"), QStringLiteral("2"));
    // Gives a repeated heartbeat time to arrive. The pause must cause exactly one.
    QTest::qWait(1500);
    QCOMPARE(heartbeats(id), before + 1);
}

void TestPlayerWidget::endMarksLearnedAndReplayStartsAtZero()
{
    const QString id = QStringLiteral("800104");
    // Ten seconds before the end of the one-minute lesson file.
    ContextTask::setLearnedSeconds(id, 50);
    loadList(Today, id);
    QVERIFY(waitForLesson(50));
    // Counted before the end is reached, so that the final heartbeat shows as an increase.
    const int before = heartbeats(id);
    // About ten seconds are left to play, and the limit is twice that. False asks for the replay
    // page, not the start page.
    QTRY_VERIFY_WITH_TIMEOUT(player()->isReplayWidgetShown(false), 20000);
    QVERIFY(ContextTask::isRecordCourseLearned(id));
    // At its end a lesson is credited with its recorded length of 720 seconds, although the file
    // that played lasts one minute. The heartbeat and the database must carry the same number.
    QCOMPARE(ContextTask::getLearnedSeconds(id), qint64(720));
    QTRY_VERIFY(heartbeats(id) > before);
    QCOMPARE(LearningSession::paramOf(LessonWindowSession::requests(m_scope, kHeartbeat, "kId", id).last(), "duration"),
             QStringLiteral("720"));
    QTRY_COMPARE_WITH_TIMEOUT(LessonWindowSession::storedPosition(id), qint64(720), 5000);

    // The replay page's button starts the lesson from its beginning.
    QCOMPARE(player()->form().pushButton->text(), QStringLiteral("重新播放"));
    // The saved second is now 720. A replay that started from the saved second, as an ordinary
    // start does, would not begin at zero.
    player()->form().pushButton->click();
    QVERIFY(waitForLesson(0));
    // Tells a start at zero from one at second 50, where this test began the lesson. The margin
    // covers the time until the position is read.
    QVERIFY2(player()->currentPosition() < 10, qPrintable(QString::number(player()->currentPosition())));
}

void TestPlayerWidget::noAddressTellsTheServerIsBusy()
{
    // A lesson of a curriculum type the client does not know gets no play address.
    BoxAnswerer boxes;
    // The answer is queued before the lesson is asked for, so that it is ready when the box opens.
    boxes.queue(BoxAnswerer::Yes);
    loadList(CatalogueList, QStringLiteral("910414"));
    // This box follows an answer from the server, so it is waited for. The access boxes in gates()
    // open during the click itself.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 15000);
    QCOMPARE(boxes.seen().first().mainText, QStringLiteral("服务器忙，请刷新后重试。"));
    // The loading page must not stay over the player once the attempt has been given up.
    QVERIFY(!m_window->loadWidget()->isVisible());
    QVERIFY(player()->currentPath().isEmpty());
}

void TestPlayerWidget::nextWrapsAround()
{
    const QStringList today = LessonWindowSession::todayIds();
    loadList(Today, today.last());
    // Pressing "next" makes sense only once the last lesson is the current one; its address
    // request shows that.
    QTRY_COMPARE(addressRequests(today.last()) > 0, true);
    const int before = addressRequests(today.first());
    player()->form().pushButtonNext->click();
    // From the last row the next lesson is the first one, so the request to expect is for
    // today.first().
    QTRY_COMPARE(addressRequests(today.first()), before + 1);
    QCOMPARE(m_window->currentItemId(), today.first());
    QVERIFY(row(0)->isSelected());
    QVERIFY(!row(today.size() - 1)->isSelected());
}

// --- learning time ---

void TestPlayerWidget::pausedTimeIsNotCounted()
{
    const QString id = QStringLiteral("800101");
    ContextTask::setLearnedSeconds(id, 0);
    loadList(Today, id);
    QVERIFY(waitForLesson(2));
    // Time and position are read together while the lesson still plays. Together they show how
    // much could rightly be counted until the pause takes effect.
    const qint64 today = LessonWindowSession::todaySeconds();
    const qint64 position = player()->currentPosition();
    player()->pause();
    QTRY_COMPARE(player()->state(), int(PlayerThread::Paused));
    // Paused a while: nothing counted.
    QTest::qWait(3000);
    const qint64 pausedAt = player()->currentPosition();
    // Playing goes on for a moment until the engine has paused, and those seconds do count. Read
    // at second 2 and paused at second 3, at most 2 seconds may be added, although more than three
    // have gone by on the clock.
    QVERIFY2(LessonWindowSession::todaySeconds() - today <= pausedAt - position + 1, "time counted while paused");
    const qint64 beforeResume = LessonWindowSession::todaySeconds();
    player()->form().pushButtonPlay->click();
    // Long enough that libvlc's coarse position (it can jump a second on resuming) and the first
    // tick after the resume, which only starts the count, stay within the allowance below.
    QVERIFY(waitForLesson(pausedAt + 6));
    const qint64 counted = LessonWindowSession::todaySeconds() - beforeResume;
    const qint64 played = player()->currentPosition() - pausedAt;
    // With 6 seconds played after the pause, 4 to 7 counted seconds pass. The three seconds spent
    // paused would push the count beyond that.
    QVERIFY2(counted <= played + 1 && counted >= played - 2,
             qPrintable(QString("%1 counted, %2 played after the pause").arg(counted).arg(played)));
}

void TestPlayerWidget::introIsNotCounted()
{
    const QString id = QStringLiteral("800101");
    ContextTask::setLearnedSeconds(id, 30);
    const qint64 before = LessonWindowSession::todaySeconds();
    QSignalSpy starts(player(), &PlayerWindow::sigPlayStart);
    // Starts at -1, a value that learning time does not take, so the comparison at the end also
    // proves that the lesson's start was seen.
    qint64 atLessonStart = -1;
    // The value has to be taken at the moment the lesson follows the intro. Read any later, it
    // would include seconds of the lesson itself.
    connect(player(), &PlayerWindow::sigPlayStart, this, [this, &atLessonStart](QString, QString current) {
        if (current == lessonAddress())
            atLessonStart = LessonWindowSession::todaySeconds();
    });
    loadList(Today, id);
    QVERIFY(waitForLesson(31));
    // One start for the intro and one for the lesson. Without an intro the test would prove
    // nothing.
    QVERIFY(starts.count() >= 2);
    QCOMPARE(atLessonStart, before);
}

void TestPlayerWidget::clockJumpAddsNothing()
{
    const QString id = QStringLiteral("800101");
    ContextTask::setLearnedSeconds(id, 0);
    loadList(Today, id);
    QVERIFY(waitForLesson(2));
    const qint64 today = LessonWindowSession::todaySeconds();
    const qint64 position = player()->currentPosition();
    // The time of day jumps by three hours (within today), then the lesson plays on.
    const QDateTime now = QDateTime::currentDateTime();
    // The direction is chosen so that the date stays the same: 10:00 becomes 13:00 and 15:00
    // becomes 12:00. Crossing midnight would change the day whose learning time is being read.
    StoreClock::setNowForTesting(now.time().hour() < 12 ? now.addSecs(3 * 3600) : now.addSecs(-3 * 3600));
    QVERIFY(waitForLesson(position + 3));
    const qint64 counted = LessonWindowSession::todaySeconds() - today;
    // Counting by the time of day would add 10800 seconds or take them away. About 3 seconds are
    // played, so at most about 4 may be counted.
    QVERIFY2(counted <= player()->currentPosition() - position + 1, qPrintable(QString::number(counted)));
    StoreClock::setNowForTesting(QDateTime());
}

void TestPlayerWidget::homeworkSeeksStopAtTheSavedSecond()
{
    // 700101 is not learned; the homework keeps 120 seconds watched.
    const QString id = QStringLiteral("700101");
    // Free seeking is limited only while the homework lesson is not learned, so both starting
    // conditions are checked before the player is touched.
    QVERIFY(ContextTask::isWorkCourseUnlearned(id));
    QCOMPARE(ContextTask::getCurrentWorkSavedSeconds(id), qint64(120));
    // Two values are at work: the lesson starts at this one, second 20, while the limit for
    // seeking forward is the 120 seconds saved with the homework.
    ContextTask::setWorkLearnedSeconds(id, 20);
    loadList(Homework, id);
    QVERIFY(waitForLesson(20));
    QVERIFY(!player()->isBehindSeek());
    // Forward past the saved second: refused.
    player()->slotSliderChanged(150);
    // A refused seek reports nothing that could be waited for, so the test lets some time pass.
    // The lesson is then a little beyond second 20.
    QTest::qWait(1500);
    QVERIFY2(player()->currentPosition() < 120, qPrintable(QString::number(player()->currentPosition())));
    // Backward: taken.
    player()->slotSliderChanged(3);
    // The target is second 3; the range up to 10 leaves room for the lesson playing on before the
    // check.
    QTRY_VERIFY_WITH_TIMEOUT(player()->currentPosition() < 10, 10000);
    // Up to the saved second: taken as well.
    player()->slotSliderChanged(40);
    // From below second 10, ten seconds of playing would not reach 40, so the check can pass only
    // through the seek.
    QTRY_VERIFY_WITH_TIMEOUT(player()->currentPosition() >= 40, 10000);
}

void TestPlayerWidget::homeworkLessonLearnedAtItsEnd()
{
    const QString id = QStringLiteral("700101");
    // Begins at second 50, so that only the last part of the lesson has to be played.
    ContextTask::setWorkLearnedSeconds(id, 50);
    loadList(Homework, id);
    QVERIFY(waitForLesson(50));
    QTRY_VERIFY_WITH_TIMEOUT(ContextTask::isWorkCourseLearned(id), 20000);
    // As with today's lessons, the full recorded length of 600 seconds is credited at the end.
    QCOMPARE(ContextTask::getWorkLearnedSeconds(id), qint64(600));
    QVERIFY(player()->isReplayWidgetShown(false));
    // The flush thread writes the homework's position too.
    QTRY_COMPARE_WITH_TIMEOUT(ContextTask::getCurrentWorkSavedSeconds(id), qint64(600), 5000);
}

// --- gates ---

void TestPlayerWidget::gates_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("box");      // "window title|title|main|sub|yes", empty: it plays
    QTest::addColumn<QString>("onYes");    // member, details:<plate>:<chapter>, order, nothing

    // The box texts are written as one string with "|" between the parts, in the order in which
    // gates() joins what it saw. A part that is empty still keeps its place, as in the homework
    // text.
    const QString member = "提示信息|提示信息|亲爱的用户，该视频需要开通会员方可观看。|"
                           "开通相应学段的学科会员，免费观看该学科同步辅导和Talvern专区课程。|开通会员";
    const QString purchase = "提示信息|提示信息|亲爱的用户，该视频需购买课程后方可观看。|"
                             "购买课程后即可永久解锁观看此课程的全部视频。|购买课程";
    const QString homework = "会员课程|会员课程|此课程为会员课程，开通会员即可解锁观看相应学段—科目下“同步辅导”模块的全部内容，"
                             "并享精品课购课9折优惠。||开通会员";
    // Plates 1 and 2 lead to membership and the other locked plates to a purchase. In the list a
    // purchase means the details page for plates 3, 14 and 17 and an order for 13 and 16.
    QTest::newRow("list, plate 1") << int(CatalogueList) << "910401" << false << member << "member";
    QTest::newRow("list, plate 2, hidden") << int(CatalogueList) << "910402" << true << member << "member";
    QTest::newRow("list, plate 3") << int(CatalogueList) << "910403" << false << purchase << "details:3:3104";
    QTest::newRow("list, plate 13") << int(CatalogueList) << "910404" << false << purchase << "order";
    QTest::newRow("list, plate 14, hidden") << int(CatalogueList) << "910405" << true << purchase << "details:14:3104";
    QTest::newRow("list, plate 16") << int(CatalogueList) << "910406" << false << purchase << "order";
    QTest::newRow("list, plate 17") << int(CatalogueList) << "910407" << false << purchase << "details:17:3104";
    QTest::newRow("list, plate 4 plays") << int(CatalogueList) << "910408" << false << "" << "";
    QTest::newRow("list, plate 5 plays, hidden") << int(CatalogueList) << "910409" << true << "" << "";
    QTest::newRow("list, plate 10 plays") << int(CatalogueList) << "910410" << false << "" << "";
    QTest::newRow("list, free lesson plays") << int(CatalogueList) << "910412" << false << "" << "";
    QTest::newRow("tree, plate 1") << int(CatalogueTree) << "910401" << false << member << "member";
    QTest::newRow("tree, plate 2, hidden") << int(CatalogueTree) << "910402" << true << member << "member";
    // Plate 3 opens the details page from the list but places an order from the tree. The same
    // holds for plate 14.
    QTest::newRow("tree, plate 3: an order") << int(CatalogueTree) << "910403" << false << purchase << "order";
    QTest::newRow("tree, plate 14, hidden") << int(CatalogueTree) << "910405" << true << purchase << "order";
    // Open in the tree and locked in the list, in step with the badges checked in
    // catalogueRowsCarryTheirBadges().
    QTest::newRow("tree, plate 17 plays") << int(CatalogueTree) << "910407" << false << "" << "";
    QTest::newRow("tree, plate 10 plays") << int(CatalogueTree) << "910410" << false << "" << "";
    QTest::newRow("homework, member lesson") << int(Homework) << "700103" << false << homework << "member";
    QTest::newRow("homework, member lesson, hidden") << int(Homework) << "700103" << true << homework << "member";
    QTest::newRow("homework, open lesson plays") << int(Homework) << "700102" << false << "" << "";
}

void TestPlayerWidget::gates()
{
    QFETCH(int, list);
    QFETCH(QString, id);
    QFETCH(bool, hidden);
    QFETCH(QString, box);
    QFETCH(QString, onYes);
    loadList(Lists(list));
    // Hidden only after the list is loaded and before the lesson is chosen, so that the gate
    // itself runs without a visible window.
    if (hidden)
        m_window->hide();
    QSignalSpy member(m_window.get(), &PlayerWidget::sigOpenMemberClicked);
    QSignalSpy details(m_window.get(), &PlayerWidget::sigOpenCourseDetails);
    // Counted after loading, because the tree starts lesson 910412 on its own. No tree row tests
    // that lesson, so its request does not disturb the count.
    const int addresses = addressRequests(id);
    const int orders = LessonWindowSession::requests(m_scope, kOrder).size();
    BoxAnswerer boxes;
    // Queued in every row, also where the lesson plays. An unexpected box is then answered and
    // shows up in the count instead of holding up the test.
    boxes.queue(BoxAnswerer::Yes);
    if (list == CatalogueTree) {
        QTreeWidget* tree = m_window->sidePanel()->treeWidget();
        // The signal is sent directly instead of clicking with the mouse, because some rows run
        // with the window hidden. Selecting the list row below does the same for the list.
        emit tree->itemClicked(treeItemOf(id), 0);
    } else {
        row(positionOf(id))->setSelected(true);
    }
    if (box.isEmpty()) {
        QTRY_COMPARE(addressRequests(id), addresses + 1);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(m_window->currentItemId(), id);
        return;
    }
    // No waiting: the box opens and is answered within the selection above, before that call
    // returns.
    QCOMPARE(boxes.count(), 1);
    const BoxAnswerer::Box seen = boxes.seen().first();
    QCOMPARE(QStringList({ seen.windowTitle, seen.title, seen.mainText, seen.subText, seen.yesText }).join('|'), box);
    // The box offers no second choice, so its cancel text has to be empty.
    QCOMPARE(seen.cancelText, QString());
    if (onYes == "member") {
        QCOMPARE(member.count(), 1);
    } else if (onYes.startsWith("details")) {
        QCOMPARE(details.count(), 1);
        // The signal carries the plate first and the chapter second. Put together as
        // "details:3:3104", they can be compared with the table directly.
        QCOMPARE(QString("details:%1:%2").arg(details.first().at(0).toInt()).arg(details.first().at(1).toInt()), onYes);
    } else if (onYes == "order") {
        // An order is a request to the server, so it is waited for, unlike the two signals above.
        QTRY_COMPARE(LessonWindowSession::requests(m_scope, kOrder).size(), orders + 1);
        QVERIFY(LessonWindowSession::requests(m_scope, kOrder).last().value("body").toString().contains("3104"));
    }
    // Nothing was asked for, nothing chosen, the row not marked.
    QTest::qWait(200);
    QCOMPARE(addressRequests(id), addresses);
    // In the tree lesson 910412 may be current by now, so the check is that the refused lesson did
    // not become current, not that there is none.
    QVERIFY(m_window->currentItemId() != id);
    if (list == CatalogueTree)
        QVERIFY(!qobject_cast<PlayTutorItemWidget*>(m_window->sidePanel()->treeWidget()->itemWidget(treeItemOf(id), 0))
                     ->isPlaying());
    else
        QVERIFY(!row(positionOf(id))->isSelected());
}

void TestPlayerWidget::cacheButtonGates_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("box");   // "title|main|yes", empty: the cache dialog opens
    QTest::addColumn<bool>("member");
    QTest::newRow("plate 2") << "910402" << "提示信息|亲爱的用户，该视频需要开通会员方可缓存。|开通会员" << true;
    QTest::newRow("plate 3") << "910403" << "提示信息|亲爱的用户，该视频需购买课程后方可缓存。|购买课程" << false;
    // The main text is empty here, which leaves two separators side by side in the expected
    // string.
    QTest::newRow("plate 17: a box without texts") << "910407" << "提示信息||确定" << false;
    QTest::newRow("plate 9: the dialog") << "910411" << "" << false;
}

void TestPlayerWidget::cacheButtonGates()
{
    QFETCH(QString, id);
    QFETCH(QString, box);
    QFETCH(bool, member);
    loadList(CatalogueList);
    // The lesson marked as chosen, as a gated click leaves a playing one.
    row(positionOf(id))->blockSignals(true);
    row(positionOf(id))->setSelected(true);
    row(positionOf(id))->blockSignals(false);
    QSignalSpy opened(m_window.get(), &PlayerWidget::sigOpenMemberClicked);
    BoxAnswerer boxes;
    boxes.queue(BoxAnswerer::Yes);
    // No lesson has been started, and click() does nothing on a disabled button, so the button is
    // enabled by hand.
    player()->form().pushButtonDown->setEnabled(true);
    player()->form().pushButtonDown->click();
    if (box.isEmpty()) {
        QTRY_VERIFY(m_window->cacheDialog()->isVisible());
        // From the catalogue the dialog works on records; from today's list it does not, as
        // cacheDialogHandsOverPickedIds() checks. It lists the whole catalogue, not only the
        // lesson chosen.
        QVERIFY(m_window->cacheDialog()->isRecordSource());
        QCOMPARE(m_window->cacheDialog()->lessonIds(), m_catalogueIds);
        m_window->cacheDialog()->closeButton()->click();
        return;
    }
    // The box is answered within click(), so it can be counted right away.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(QStringList({ boxes.seen().first().title, boxes.seen().first().mainText, boxes.seen().first().yesText })
                 .join('|'),
             box);
    QCOMPARE(opened.count(), member ? 1 : 0);
    QVERIFY(!m_window->cacheDialog()->isVisible());
}

// --- course-ware ---

void TestPlayerWidget::coursewareKinds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("mode");
    QTest::newRow("picture") << "910408" << int(DocumentWidget::Image);
    QTest::newRow("PDF") << "910409" << int(DocumentWidget::Pdf);
    QTest::newRow("text") << "910410" << int(DocumentWidget::PlainText);
    QTest::newRow("HTML") << "910411" << int(DocumentWidget::Html);
}

void TestPlayerWidget::coursewareKinds()
{
    QFETCH(QString, id);
    QFETCH(int, mode);
    loadList(CatalogueList, id);
    // Starting the lesson also fetches its course-ware, and the mode changes once that has
    // arrived.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->documentWidget()->mode(), mode, 15000);
    // The row got its course-ware button; it opens the course-ware page beside the video.
    PlayAnologyItemWidget* chosen = row(positionOf(id));
    QTRY_VERIFY(chosen->hasDocButtons());
    // Expected type by mode: Image gives 5, Pdf 4, PlainText 1 and the remaining one, Html, 2.
    QCOMPARE(chosen->coursewareType(), mode == DocumentWidget::Image ? 5 : mode == DocumentWidget::Pdf ? 4
                                       : mode == DocumentWidget::PlainText ? 1 : 2);
    // Lesson 910401 was not chosen, so no button may appear on its row.
    QVERIFY(!row(positionOf("910401"))->hasDocButtons());
    QPushButton* button = chosen->findChild<QPushButton*>("pushButton_doc");
    QVERIFY(button);
    button->click();
    QVERIFY(m_window->sidePanel()->isDocumentVisible());
    QVERIFY(m_window->documentWidget()->isVisible());
}

void TestPlayerWidget::failedCoursewareReloads()
{
    const QString id = QStringLiteral("910409");
    // The error applies to one request only: the first download fails, and the one made by the
    // reload button succeeds. It has to be set before the lesson is loaded.
    QVERIFY(StandIn::shared().setFault(m_scope, QStringLiteral("/files/lesson-910409.pdf"), "status", 500, 1));
    loadList(CatalogueList, id);
    auto* failed = m_window->documentWidget()->findChild<LoadFailedWidget*>();
    QVERIFY(failed);
    // isVisibleTo() asks whether the notice would show if the course-ware page were shown, so the
    // test does not depend on that page being open.
    QTRY_VERIFY_WITH_TIMEOUT(failed->isVisibleTo(m_window->documentWidget()), 15000);
    QPushButton* reload = failed->findChild<QPushButton*>();
    QVERIFY(reload);
    reload->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->documentWidget()->mode(), int(DocumentWidget::Pdf), 15000);
    // The notice must give way to the document and not stay on top of it.
    QVERIFY(!failed->isVisibleTo(m_window->documentWidget()));
}

// --- answers that come late or go wrong ---

void TestPlayerWidget::twoQuickClicksPlayTheSecond()
{
    const QString first = QStringLiteral("800101");
    const QString second = QStringLiteral("800104");
    // Different saved seconds tell the lessons apart: the second one starts at 12, and the first
    // one's 33 must still be there at the end.
    ContextTask::setLearnedSeconds(first, 33);
    ContextTask::setLearnedSeconds(second, 12);
    loadList(Today);
    // The first lesson's address comes three seconds late.
    QVERIFY(StandIn::shared().setFault(m_scope, kAddress, "delay", 3000, 1));
    clickRow(first);
    // The delay applies to one request. Waiting until the first lesson's request is recorded makes
    // sure that this one gets it, not the request for the second lesson.
    QTRY_COMPARE(addressRequests(first) > 0, true);
    clickRow(second);
    QVERIFY(waitForLesson(12));
    QCOMPARE(m_window->currentCourseId(), second);
    // The first answer has come by now, and changed nothing.
    QTest::qWait(3500);
    // The lesson has to be playing still, two seconds further on: a late answer that was accepted
    // would have replaced the current path.
    QVERIFY(waitForLesson(14));
    QCOMPARE(m_window->currentCourseId(), second);
    QVERIFY(row(positionOf(second))->isSelected());
    QVERIFY(!row(positionOf(first))->isSelected());
    // Learning time goes to the lesson that plays, counted as it plays.
    QTRY_VERIFY_WITH_TIMEOUT(ContextTask::getLearnedSeconds(second) >= 14, 10000);
    // Unchanged from the value set above: no second may be credited to the lesson that never
    // played.
    QCOMPARE(ContextTask::getLearnedSeconds(first), qint64(33));
}

bool TestPlayerWidget::cacheLesson(const QString& id, const QString& plain)
{
    // Finished in the cache, its ".zeb" file made from the stand-in's audio.
    QFile::remove(plain + ".zeb");
    // QFile::copy() does not overwrite, so the plain file must not exist yet; each caller uses its
    // own file name. wrapZebFile() reports success with 0.
    if (!QFile::copy(StandIn::shared().workdir() + "/media/audio.mp3", plain)
        || wrapZebFile(plain.toStdString(), (plain + ".zeb").toStdString()) != 0)
        return false;
    // Only the wrapped file remains. A plain file seen later must therefore have been made anew
    // when the lesson was started.
    QFile::remove(plain);
    ContextTask::addCacheRecord(id, QString(), plain + ".zeb");
    // State 3 marks the lesson as finished in the cache.
    ContextTask::setCacheState(id, 3);
    return true;
}

void TestPlayerWidget::missingCachedCopyIsPurged()
{
    const QString id = QStringLiteral("800102");
    const QString plain = ContextTask::getCacheFilesPath() + "gone-800102.mp3";
    QVERIFY(cacheLesson(id, plain));
    // Switched on after the lesson is cached, so that the handler from initTestCase() deletes the
    // copy as soon as its address is announced. cleanup() switches it off.
    m_removePlainCopy = true;
    QSignalSpy purged(m_window.get(), &PlayerWidget::sigDeleteCacheById);
    // The cached copy needs no address from the server, so the one request expected below comes
    // from falling back to the online file.
    const int before = addressRequests(id);
    loadList(Today, id);
    QTRY_COMPARE_WITH_TIMEOUT(purged.count(), 1, 15000);
    QCOMPARE(purged.first().first().toString(), id);
    // The online address was asked for, and the lesson plays from it.
    QTRY_COMPARE(addressRequests(id), before + 1);
    QVERIFY(waitForLesson(0));
    // A web address shows that the lesson does not come from the cache folder.
    QVERIFY(lessonAddress().startsWith("http://"));
}

// The cache view stops the lesson window when the cached files go: the plain copy it plays goes
// with them, whichever engine plays it.
void TestPlayerWidget::stopForTheCacheRemovesThePlainCopy()
{
    const QString id = QStringLiteral("800102");
    const QString plain = ContextTask::getCacheFilesPath() + "kept-800102.mp3";
    QVERIFY(cacheLesson(id, plain));
    loadList(Today, id);
    QVERIFY(waitForLesson(0));
    // Playing from exactly this path shows that the cached lesson was unwrapped to its plain file,
    // which is what the stop has to clean up.
    QCOMPARE(lessonAddress(), plain);
    QVERIFY(QFileInfo::exists(plain));
    m_window->stopPlaying(true);
    // Checked without waiting: the file has to be gone by the time stopPlaying() returns.
    QVERIFY(!QFileInfo::exists(plain));
    // The stop removes only the unwrapped copy; the wrapped file is not its to delete.
    QVERIFY(QFileInfo::exists(plain + ".zeb"));
}

void TestPlayerWidget::missingOnlineFileDeletesNothing()
{
    const QString id = QStringLiteral("800104");
    ContextTask::setLearnedSeconds(id, 0);
    loadList(Today, id);
    QVERIFY(waitForLesson(0));
    // Watched from here on, since the error is reported only after the lesson plays from its
    // online address.
    QSignalSpy purged(m_window.get(), &PlayerWidget::sigDeleteCacheById);
    const int before = addressRequests(id);
    // The error is sent by hand while the online file plays. The window has to ask for the address
    // again, but with no cached file behind the lesson it must not ask for one to be deleted.
    emit player()->sigPlayErrorInfo(-2, QStringLiteral("No such file or directory"));
    QTRY_COMPARE(addressRequests(id), before + 1);
    QCOMPARE(purged.count(), 0);
}

// --- pauses ---

void TestPlayerWidget::pauseRequests_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("paused");
    QTest::newRow("while the lesson plays") << "playing" << true;
    QTest::newRow("while the chosen lesson loads") << "loading" << true;
    QTest::newRow("while the lesson is paused already") << "paused" << true;
    QTest::newRow("before another lesson is chosen") << "idle" << false;
    QTest::newRow("before the start page's button") << "start page" << false;
}

void TestPlayerWidget::pauseRequests()
{
    QFETCH(QString, when);
    QFETCH(bool, paused);
    const QString id = QStringLiteral("800104");
    ContextTask::setLearnedSeconds(id, 0);
    if (when == "playing") {
        loadList(Today, id);
        QVERIFY(waitForLesson(1));
        m_window->pausePlayer();
    } else if (when == "paused") {
        loadList(Today, id);
        QVERIFY(waitForLesson(1));
        m_window->pausePlayer();
        // The first pause must have taken effect before the second request, otherwise this row
        // would test two requests to a playing lesson.
        QTRY_COMPARE_WITH_TIMEOUT(player()->state(), int(PlayerThread::Paused), kStartMs);
        m_window->pausePlayer();
        // A second request must not resume it: it would within this second.
        QTest::qWait(1000);
    } else if (when == "loading") {
        loadList(Today, id);
        // Nothing plays yet, so the window has to remember the request and carry it out when the
        // engine starts.
        m_window->pausePlayer();
    } else if (when == "idle") {
        loadList(Today);
        // A list is shown but no lesson is chosen. The click that follows must start a lesson that
        // keeps playing.
        m_window->pausePlayer();
        clickRow(id);
    } else {
        // Asked for before there is even a list; the start page's button must still start the
        // lesson as usual.
        m_window->pausePlayer();
        m_window->loadTodayList(1, LessonWindowSession::todayIds(), false);
        player()->form().pushButton->click();
    }
    if (paused) {
        // Paused as soon as it plays: its intro, or the lesson itself; the request is done once
        // the engine's report of the pause has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(player()->state() == PlayerThread::Paused
                                     && m_window->courseUrls().contains(player()->currentPath())
                                     && !m_window->isPauseRequested(),
                                 kStartMs);
    } else {
        // Reaching second 2 shows that the lesson plays on: a pause kept from before would have
        // stopped the intro or the first moment of the lesson.
        QVERIFY(waitForLesson(2));
    }
}

// --- the cache dialog, logout and close ---

void TestPlayerWidget::cacheDialogHandsOverPickedIds()
{
    const QStringList today = LessonWindowSession::todayIds();
    loadList(Today);
    // Choosing the lesson gives the dialog its first picked id.
    clickRow(today.at(1));
    QSignalSpy handed(m_window.get(), &PlayerWidget::sigCacheDownStartClicked);
    player()->form().pushButtonDown->click();
    DownFileListWidget* dialog = m_window->cacheDialog();
    QTRY_VERIFY(dialog->isVisible());
    QVERIFY(!dialog->isRecordSource());
    // The lesson chosen in the window is already picked when the dialog opens. The click below
    // adds a second one to it.
    QCOMPARE(dialog->pickedIds(), QStringList { today.at(1) });
    MouseDriver(dialog).click(centreOf(dialog->cellOf(today.at(2))));
    dialog->startButton()->click();
    QCOMPARE(handed.count(), 1);
    // The ids are expected in the order of the list, with the lesson picked beforehand included.
    QCOMPARE(handed.first().first().toStringList(), (QStringList { today.at(1), today.at(2) }));
    QVERIFY(!dialog->isVisible());
}

void TestPlayerWidget::logoutEmptiesTheList()
{
    const QString id = QStringLiteral("800101");
    ContextTask::setLearnedSeconds(id, 0);
    loadList(Today, id);
    // Logging out while a lesson is really playing also tests that the engine is stopped, not just
    // that the list is cleared.
    QVERIFY(waitForLesson(1));
    m_window->slotLogOutWidget();
    QVERIFY(!m_window->hasPlayList());
    QCOMPARE(m_window->sidePanel()->listWidget()->count(), 0);
    QVERIFY(m_window->currentItemId().isEmpty());
    // Both states are ruled out, since a lesson that was merely paused could be resumed after
    // logging out.
    QTRY_VERIFY(player()->state() != PlayerThread::Playing && player()->state() != PlayerThread::Paused);
    QVERIFY(!m_window->loadWidget()->isVisible());
    // The flush thread keeps running; a new list works as on first use.
    QVERIFY(m_window->isFlushThreadRunning());
    loadList(Today, id);
    QVERIFY(waitForLesson(1));
}

void TestPlayerWidget::closeStopsEngineAndFlushThread()
{
    const QString id = QStringLiteral("800101");
    ContextTask::setLearnedSeconds(id, 0);
    loadList(Today, id);
    QVERIFY(waitForLesson(1));
    // The signal tells the owner of the window about the close; the window does not hide itself,
    // as the check on isVisible() shows.
    QSignalSpy closed(m_window.get(), &PlayerWidget::sigCloseWidget);
    m_window->close();
    // The window stays; its engine and the flush thread are gone.
    QVERIFY(m_window->isVisible());
    QCOMPARE(closed.count(), 1);
    // Differs from logging out, where the flush thread goes on running for the next list.
    QVERIFY(!m_window->isFlushThreadRunning());
    // The engine object is checked for the own engine only. The state below is checked for both.
    if (!kLibvlc)
        QVERIFY(!player()->engine());
    QVERIFY(player()->state() != PlayerThread::Playing);
}

// The class is defined in a .cpp file and carries Q_OBJECT, so the generated moc file has to be
// included after it.
QTEST_MAIN(TestPlayerWidget)
#include "tst_playerwidget.moc"
