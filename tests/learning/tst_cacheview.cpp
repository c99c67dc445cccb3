// The offline cache view of the learning page against the stand-in: tiles built from the cache
// records, start all, deleting one lesson (while it copies, while its copy still counts its input,
// while its address is asked for, or at the lesson window's request), clearing everything while
// lessons copy and wait, the questions asked and the lesson window stopped, and playing a
// finished lesson. What counts is what is left: records, CacheInfo rows, the files of the cache
// folder and the address requests in the stand-in's log.
#include "tests/learning/common/cachelook.h"
#include "tests/learning/common/copyrecorder.h"
#include "tests/learning/common/learningsession.h"
#include "tests/learning/common/recordinglessonwindow.h"
#include "tests/shell/support/boxanswerer.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include "core/context/contexttask.h"
#include "core/store/cacherecord.h"
#include "learning/download/downloadmanager.h"
#include "learning/downloadlistwidget.h"
#include "learning/learndownwidget.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The account each test signs in with.
const QString kUser = QStringLiteral("6402");
const QString kUrlPath = QStringLiteral("/app/found/get_url");
const QString kVideo = QStringLiteral("/static/lesson60.mp4");
// The three questions are compared with the box's main text character by character, so a change of
// wording in the view has to be made here too.
const QString kDeleteOne = QStringLiteral("您确认要删除该缓存课程吗？");
const QString kClearAll = QStringLiteral("您确认要清除所有缓存课程吗？");
const QString kWhilePlaying = QStringLiteral("缓存课程正在播放，您确认要清除所有缓存课程吗？");

// Follows the rows of the list, so the result is in display order; the order checks rely on that.
QList<DownLoadListWidget*> tilesOf(LearnDownWidget& page)
{
    QList<DownLoadListWidget*> tiles;
    auto* list = page.findChild<QListWidget*>(QStringLiteral("listWidget_downLoad"));
    for (int i = 0; i < list->count(); ++i)
        tiles << qobject_cast<DownLoadListWidget*>(list->itemWidget(list->item(i)));
    return tiles;
}

// Gives null when no tile has the id; the deletion tests use this to tell that a tile is gone. The
// tile still belongs to the page.
DownLoadListWidget* tileOf(LearnDownWidget& page, const QString& id)
{
    for (DownLoadListWidget* tile : tilesOf(page))
        if (tile->getId() == id)
            return tile;
    return nullptr;
}

QString captionOf(DownLoadListWidget* tile)
{
    return tile->findChild<QLabel*>(QStringLiteral("label_state"))->text();
}

QPushButton* buttonOf(QWidget* parent, const char* name)
{
    return parent->findChild<QPushButton*>(QLatin1String(name));
}

// A cache record of a listed lesson in the given state, with packets written of a total.
void makeRecord(const QString& id, int state, qint64 written = 0, qint64 total = 0)
{
    ContextTask::addCacheRecord(id, QString(), QString());
    ContextTask::setCacheState(id, state);
    // Both numbers default to 0, which leaves no share to work out. Tests that look at the
    // percentage pass both: 80 written of 200 shows as 40%.
    ContextTask::setCacheTotalFrame(id, total);
    ContextTask::setCacheFrame(id, written);
}

QStringList recordIds()
{
    QStringList ids;
    // The lesson id is the first column of a row. value(0) gives an empty text for an empty row,
    // where at(0) would assert.
    for (const QStringList& row : ContextTask::getCacheList())
        ids << row.value(0);
    return ids;
}

} // namespace

class TestCacheView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tilesFromTheStore_data();
    void tilesFromTheStore();
    void emptyCacheAndTileOrder();
    void refreshOnlyRaisesThePercentage();
    void startAllBeginsWithPartlyDownloaded();
    void deleteWhileDownloading_data();
    void deleteWhileDownloading();
    void clearAllWhileCopyingAndWaiting_data();
    void clearAllWhileCopyingAndWaiting();
    void deleteQuestions_data();
    void deleteQuestions();
    void playFinishedLesson();
    void titleButtons();

private:
    void showView(LearnDownWidget& page);

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
};

void TestCacheView::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("cacheview"));
    QVERIFY(LearningSession::start(m_appDir.path(), m_scope));
}

void TestCacheView::init()
{
    // Comes first, because later checks compare the exact number of address requests in this
    // scope. Signing in comes before loading the lessons, and the cache is emptied last, with the
    // session in place.
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(LearningSession::signIn(m_scope, kUser));
    QVERIFY(LearningSession::loadLessons());
    CacheLook::removeAll();
}

void TestCacheView::cleanup()
{
    // Runs after a failed test too, when copies may still be under way. One that ran on would hold
    // a place and write into the cache folder during the next test.
    QTRY_COMPARE_WITH_TIMEOUT(DownLoadManager::instance()->runningCount(), 0, 30000);
    QVERIFY(LearningSession::settle());
}

void TestCacheView::showView(LearnDownWidget& page)
{
    page.resize(1000, 700);
    page.show();
    page.showCachePage();
    // A failed check returns from this helper only; the calling test goes on, though it is already
    // marked as failed.
    QVERIFY(page.isCachePageShown());
}

void TestCacheView::tilesFromTheStore_data()
{
    // The cache and the tile number their states differently, so each row gives both: cache state
    // 3, for one, has to become the tile's Finished.
    QTest::addColumn<int>("cacheState");
    QTest::addColumn<int>("tileState");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("info");
    QTest::newRow("0 not cached") << 0 << int(DownLoadListWidget::Paused) << "暂停" << "40%";
    QTest::newRow("1 downloading") << 1 << int(DownLoadListWidget::Caching) << "缓存中" << "40%";
    QTest::newRow("2 paused") << 2 << int(DownLoadListWidget::Paused) << "暂停" << "40%";
    QTest::newRow("3 finished: no percentage") << 3 << int(DownLoadListWidget::Finished) << "完成" << "";
    QTest::newRow("4 waiting") << 4 << int(DownLoadListWidget::Waiting) << "等待中" << "40%";
    // A value outside the known states falls back to the look of a paused lesson and keeps its
    // percentage.
    QTest::newRow("-1 unknown") << -1 << int(DownLoadListWidget::Paused) << "暂停" << "40%";
}

void TestCacheView::tilesFromTheStore()
{
    QFETCH(int, cacheState);
    QFETCH(int, tileState);
    QFETCH(QString, caption);
    QFETCH(QString, info);
    // 80 of 200 gives the 40% of the rows. The finished row has the same numbers, so its empty
    // text comes from the state and not from a missing share.
    makeRecord("900202", cacheState, 80, 200);
    LearnDownWidget page;
    showView(page);
    const QList<DownLoadListWidget*> tiles = tilesOf(page);
    QCOMPARE(tiles.size(), 1);
    QCOMPARE(tiles.first()->getId(), QStringLiteral("900202"));
    // The record was added with empty texts, so the title has to come from the lesson's data. The
    // check after this one rules out that two empty texts were compared.
    QCOMPARE(tiles.first()->getTitle(), ContextTask::getCacheCourseName("900202"));
    QVERIFY(!tiles.first()->getTitle().isEmpty());
    QCOMPARE(tiles.first()->getState(), tileState);
    QCOMPARE(captionOf(tiles.first()), caption);
    QCOMPARE(tiles.first()->getInfo(), info);
}

void TestCacheView::emptyCacheAndTileOrder()
{
    LearnDownWidget page;
    showView(page);
    auto* list = page.findChild<QListWidget*>(QStringLiteral("listWidget_downLoad"));
    // isHidden asks about the widget's own hidden flag, so the result does not depend on whether
    // its parents are on screen.
    QVERIFY(!page.findChild<QWidget*>(QStringLiteral("widget_noCahceInfo"))->isHidden());
    QVERIFY(list->isHidden());
    for (const char* name : { "pushButton_allStart", "pushButton_allPause", "pushButton_allClear" })
        QVERIFY(!buttonOf(&page, name)->isEnabled());

    // Rebuilt when shown again: in the order of the lesson ids as texts.
    for (const char* id : { "900203", "800102", "900201" })
        makeRecord(QLatin1String(id), CacheFinished);
    // The records were added behind the page's back. Hiding and showing it makes it read the store
    // again.
    page.hide();
    page.show();
    QStringList shown;
    for (DownLoadListWidget* tile : tilesOf(page))
        shown << tile->getId();
    // Compared as texts, 800102 comes before 900201 and 900203, although it was added second.
    QCOMPARE(shown, (QStringList { "800102", "900201", "900203" }));
    // The play list has to match the tiles' order, since a lesson to play is reported by its
    // position in this list.
    QCOMPARE(page.cachePlayList(), shown);
    QVERIFY(page.findChild<QWidget*>(QStringLiteral("widget_noCahceInfo"))->isHidden());
    QVERIFY(!list->isHidden());
    for (const char* name : { "pushButton_allStart", "pushButton_allPause", "pushButton_allClear" })
        QVERIFY(buttonOf(&page, name)->isEnabled());
    QCOMPARE(list->item(0)->sizeHint(), QSize(200, 180));
}

void TestCacheView::refreshOnlyRaisesThePercentage()
{
    makeRecord("900201", CacheDownloading, 40, 100);
    // Downloading, but with a total of 0: there is nothing to divide by, so the tile starts at 0%.
    makeRecord("900202", CacheDownloading, 10, 0);
    LearnDownWidget page;
    showView(page);
    DownLoadListWidget* tile = tileOf(page, "900201");
    QCOMPARE(tile->getInfo(), QStringLiteral("40%"));
    // 30 of 100 is less than the 40% on show, so the refresh must leave the text alone; 70 of 100
    // further down replaces it.
    ContextTask::setCacheFrame("900201", 30);
    page.slotUpdateUi();
    QCOMPARE(tile->getInfo(), QStringLiteral("40%"));
    ContextTask::setCacheFrame("900201", 70);
    page.slotUpdateUi();
    QCOMPARE(tile->getInfo(), QStringLiteral("70%"));
    // The whole copy is written, not yet wrapped: the last share stays.
    ContextTask::setCacheFrame("900201", 100);
    // 100 of 100 would be a higher share, yet the tile keeps 70% while the record is still in the
    // downloading state.
    page.slotUpdateUi();
    QCOMPARE(tile->getInfo(), QStringLiteral("70%"));
    // Without a total yet, the text stays too.
    QCOMPARE(tileOf(page, "900202")->getInfo(), QStringLiteral("0%"));
    ContextTask::setCacheFrame("900202", 50);
    page.slotUpdateUi();
    QCOMPARE(tileOf(page, "900202")->getInfo(), QStringLiteral("0%"));
}

void TestCacheView::startAllBeginsWithPartlyDownloaded()
{
    // Paused at 0, 35 and 10 percent, in that tile order.
    makeRecord("900201", CachePaused, 0, 100);
    makeRecord("900202", CachePaused, 35, 100);
    makeRecord("900203", CachePaused, 10, 100);
    makeRecord("900204", CacheFinished);
    // The slowed video keeps the first two copies running, so that no place comes free for the
    // third lesson while the states are compared.
    QVERIFY(StandIn::shared().setFault(m_scope, kVideo, "throttle", 100000, -1));
    LearnDownWidget page;
    showView(page);
    // The slot runs inside click(), so the tiles must show waiting as soon as it returns, before
    // any download has begun. The finished lesson is left out.
    buttonOf(&page, "pushButton_allStart")->click();
    for (const char* id : { "900201", "900202", "900203" })
        QCOMPARE(tileOf(page, QLatin1String(id))->getState(), int(DownLoadListWidget::Waiting));
    QCOMPARE(tileOf(page, "900204")->getState(), int(DownLoadListWidget::Finished));

    // The two started first take the places; the lesson at 0 % waits for one.
    QTRY_VERIFY_WITH_TIMEOUT(ContextTask::getCacheState("900202") == CacheDownloading
                                 && ContextTask::getCacheState("900203") == CacheDownloading,
                             15000);
    // Only which two lessons were asked for matters, not which came first, so the list is sorted
    // before comparing.
    QStringList asked = CacheLook::addressedLessons(m_scope);
    asked.sort();
    QCOMPARE(asked, (QStringList { "900202", "900203" }));
    // Two lessons hold the places, so the one at 0 % waits in the record as well as on its tile,
    // although its tile comes first.
    QCOMPARE(ContextTask::getCacheState("900201"), int(CacheWaiting));
    QCOMPARE(tileOf(page, "900202")->getState(), int(DownLoadListWidget::Caching));
    QCOMPARE(tileOf(page, "900201")->getState(), int(DownLoadListWidget::Waiting));
    // Stops the slowed copies, so that cleanup() does not have to wait for them to run to their
    // end.
    page.on_pushButton_allPause_clicked();
}

void TestCacheView::deleteWhileDownloading_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("byLessonWindow");
    QTest::newRow("while it copies") << "copying" << false;
    QTest::newRow("while its copy counts its input") << "counting" << false;
    QTest::newRow("while its address is asked for") << "address" << false;
    QTest::newRow("the lesson window's deletion while it copies") << "copying" << true;
}

// Three lessons are queued for two places: the doomed one and 900202 take them, and the third can
// start only when the deletion frees one. Its address request is therefore the sign that the place
// was given back.
void TestCacheView::deleteWhileDownloading()
{
    QFETCH(QString, moment);
    QFETCH(bool, byLessonWindow);
    const QString doomed = QStringLiteral("900201");
    const QString next = QStringLiteral("900203");
    // The recorder files its reports under the manager's task id, not under the lesson id.
    const int doomedTask = DownLoadManager::taskIdOf(doomed);
    // Counting a throttled input takes seconds; so does copying it.
    QVERIFY(StandIn::shared().setFault(m_scope, kVideo, "throttle", moment == "counting" ? 50000 : 200000, -1));
    // With the answer held back, the lesson has a place but no address yet, so there is no copy to
    // stop.
    if (moment == "address")
        QVERIFY(StandIn::shared().setFault(m_scope, kUrlPath, "delay", 3000, 2));
    CopyRecorder recorder;
    // Watching begins before anything is queued, so that no early report is missed.
    recorder.watch(DownLoadManager::instance());
    LearnDownWidget page;
    page.slotCacheDownButtonClicked({ doomed, "900202", next });
    showView(page);
    QCOMPARE(tilesOf(page).size(), 3);

    if (moment == "copying") {
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Waits for progress above zero: from then on the copy is really writing, and its
                // file must exist.
                for (const CopyRecorder::Report& r : recorder.reportsOf(doomedTask))
                    if (r.kind == QLatin1String("progress") && r.first > 0)
                        return true;
                return false;
            }(),
            30000);
        QCOMPARE(CacheLook::filesOf(doomed).size(), 1);
    } else if (moment == "counting") {
        // The record turns to downloading before the copy reports anything. That state together
        // with an empty report list marks the counting stage.
        QTRY_COMPARE_WITH_TIMEOUT(ContextTask::getCacheState(doomed), int(CacheDownloading), 15000);
        QVERIFY(recorder.reportsOf(doomedTask).isEmpty());  // no start yet: still counting
        QVERIFY(CacheLook::filesOf(doomed).isEmpty());
    } else {
        // Two requests mean that both places are taken and the third lesson is waiting.
        QTRY_COMPARE_WITH_TIMEOUT(CacheLook::addressedLessons(m_scope).size(), 2, 10000);
    }

    if (byLessonWindow) {
        // This way of deleting takes the record and the play list entry but leaves the tile
        // standing, unlike the tile's own button.
        page.slotDeleteCacheById(doomed);
        QVERIFY(tileOf(page, doomed));  // until the view is built again
    } else {
        BoxAnswerer boxes;
        // The answer has to be queued before the click, because the question is asked and answered
        // inside click().
        boxes.queue(BoxAnswerer::Yes);
        tileOf(page, doomed)->findChild<QPushButton*>("pushButton_delete")->click();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.seen().first().title, QStringLiteral("删除任务"));
        QCOMPARE(boxes.seen().first().mainText, kDeleteOne);
        // The tile goes at once.
        QVERIFY(!tileOf(page, doomed));
        QCOMPARE(tilesOf(page).size(), 2);
    }
    // 0 is what the store gives for a lesson that is not cached, so it also stands for a record
    // that is gone.
    QCOMPARE(ContextTask::getCacheState(doomed), 0);
    QVERIFY(!recordIds().contains(doomed));
    QVERIFY(!page.cachePlayList().contains(doomed));

    if (moment == "address") {
        // Nothing copies for the lesson: its place is free at once, long before its late answer.
        QTRY_COMPARE_WITH_TIMEOUT(CacheLook::addressedLessons(m_scope).size(), 3, 1000);
    } else {
        // The copy keeps its place until it has stopped; the waiting lesson starts on that report.
        QCOMPARE(CacheLook::addressedLessons(m_scope).size(), 2);
        // The stopped copy ends with a "paused" report, even though its lesson was deleted and not
        // paused.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.end(doomedTask).kind, QStringLiteral("paused"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(CacheLook::addressedLessons(m_scope).size(), 3, 10000);
    }
    // The newest request must be for the waiting lesson; a second request for the deleted one
    // would also have raised the count to three.
    QCOMPARE(CacheLook::addressedLessons(m_scope).last(), next);
    QTRY_COMPARE_WITH_TIMEOUT(ContextTask::getCacheState(next), int(CacheDownloading), 15000);

    // The other two are still copying. They are paused first so that the files and rows are
    // compared when nothing changes them any more.
    page.on_pushButton_allPause_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(DownLoadManager::instance()->runningCount(), 0, 20000);
    QVERIFY(LearningSession::settle());
    // Nothing of the deleted lesson is left, neither file nor row; the others are still cached.
    QCOMPARE(CacheLook::filesOf(doomed), QStringList());
    QVERIFY(CacheLook::rowOf(doomed).isEmpty());
    QCOMPARE(ContextTask::getCacheState(doomed), 0);
    // Also shows that the late reports of the stopped copy did not bring the deleted record back.
    QCOMPARE(recordIds(), (QStringList { "900202", next }));
}

void TestCacheView::clearAllWhileCopyingAndWaiting_data()
{
    QTest::addColumn<bool>("playingCache");
    QTest::newRow("lesson window elsewhere") << false;
    QTest::newRow("lesson window plays the cache") << true;
}

void TestCacheView::clearAllWhileCopyingAndWaiting()
{
    QFETCH(bool, playingCache);
    // Five lessons for two places: 900201 and 900202 copy, the other three wait.
    const QStringList lessons { "900201", "900202", "900203", "900204", "800101" };
    QVERIFY(StandIn::shared().setFault(m_scope, kVideo, "throttle", 150000, -1));
    RecordingLessonWindow window;
    window.cacheList = true;
    // In both rows the window holds the cache list; only its state differs. So the state alone
    // decides between the two questions and whether the window is stopped.
    window.state = playingCache ? LessonWindowLink::kPlaying : 4;
    CopyRecorder recorder;
    recorder.watch(DownLoadManager::instance());
    LearnDownWidget page;
    page.setPlayerWidget(&window);
    page.slotCacheDownButtonClicked(lessons);
    showView(page);
    QTRY_VERIFY_WITH_TIMEOUT(ContextTask::getCacheState("900201") == CacheDownloading
                                 && ContextTask::getCacheState("900202") == CacheDownloading,
                             15000);
    // Waits for a file on disk, so that clearing has something to remove.
    QTRY_VERIFY_WITH_TIMEOUT(!CacheLook::filesOf("900201").isEmpty(), 20000);

    BoxAnswerer boxes;
    boxes.queue(BoxAnswerer::Yes);
    buttonOf(&page, "pushButton_allClear")->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.seen().first().mainText, playingCache ? kWhilePlaying : kClearAll);
    // One stop, called with true, when the cache was playing; otherwise the window is left alone.
    QCOMPARE(window.stops, playingCache ? QList<bool> { true } : QList<bool> {});
    // The view, the play list and the records are empty as soon as the click returns, while the
    // two copies may still be stopping.
    QVERIFY(tilesOf(page).isEmpty());
    QVERIFY(page.cachePlayList().isEmpty());
    QVERIFY(recordIds().isEmpty());
    QVERIFY(!page.findChild<QWidget*>(QStringLiteral("widget_noCahceInfo"))->isHidden());
    QVERIFY(!buttonOf(&page, "pushButton_allClear")->isEnabled());

    // The two copies are stopped, not left to run to their end; once they have: nothing in the
    // cache folder or the table, and nothing else was started.
    for (const char* id : { "900201", "900202" })
        QTRY_COMPARE_WITH_TIMEOUT(recorder.end(DownLoadManager::taskIdOf(QLatin1String(id))).kind,
                                  QStringLiteral("paused"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(DownLoadManager::instance()->runningCount(), 0, 20000);
    QVERIFY(LearningSession::settle());
    // Checked only after the copies have ended, since a copy that is still stopping may have its
    // file open.
    QCOMPARE(CacheLook::files(), QStringList());
    QCOMPARE(CacheLook::rowIds(), QStringList());
    QStringList asked = CacheLook::addressedLessons(m_scope);
    asked.sort();
    // Had a freed place gone to one of the three waiting lessons, its request would show up here.
    QCOMPARE(asked, (QStringList { "900201", "900202" }));
    for (const QString& id : lessons)
        QCOMPARE(ContextTask::getCacheState(id), 0);
}

void TestCacheView::deleteQuestions_data()
{
    QTest::addColumn<int>("records");        // finished lessons in the cache
    // 3 is the playing state and 4 the paused one. The stronger question needs both: the cache is
    // playing and the lesson is the last one in the list.
    QTest::addColumn<int>("windowState");    // the lesson window's player, playing the cache list
    QTest::addColumn<bool>("emptiedFirst");  // the lesson window deleted the lesson before
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stops");
    QTest::addColumn<int>("tilesLeft");
    QTest::newRow("the only lesson while the cache plays") << 1 << 3 << false << true << kWhilePlaying << 1 << 0;
    QTest::newRow("the only lesson while the cache plays, declined") << 1 << 3 << false << false << kWhilePlaying << 0
                                                                      << 1;
    QTest::newRow("the only lesson while the cache is paused") << 1 << 4 << false << true << kDeleteOne << 0 << 0;
    QTest::newRow("one of two while the cache plays") << 2 << 3 << false << true << kDeleteOne << 0 << 1;
    // The list is empty but the tile still stands. The window is stopped although the answer is
    // no, and declining keeps the tile.
    QTest::newRow("the list already emptied, declined") << 1 << 3 << true << false << "缓存列表为空" << 1 << 1;
}

void TestCacheView::deleteQuestions()
{
    QFETCH(int, records);
    QFETCH(int, windowState);
    QFETCH(bool, emptiedFirst);
    QFETCH(bool, yes);
    QFETCH(QString, text);
    QFETCH(int, stops);
    QFETCH(int, tilesLeft);
    // Takes the first ids: 1 gives only 900201, 2 gives both.
    const QStringList ids = QStringList { "900201", "900202" }.mid(0, records);
    for (const QString& id : ids)
        makeRecord(id, CacheFinished);
    RecordingLessonWindow window;
    window.cacheList = true;
    window.state = windowState;
    LearnDownWidget page;
    page.setPlayerWidget(&window);
    showView(page);
    if (emptiedFirst) {
        // The window leaves the playing state just for this deletion and gets the row's state back
        // before the tile is clicked.
        window.state = 5;
        page.slotDeleteCacheById(ids.first());
        QVERIFY(page.cachePlayList().isEmpty());
        window.state = windowState;
    }
    BoxAnswerer boxes;
    boxes.queue(yes ? BoxAnswerer::Yes : BoxAnswerer::Cancel);
    tileOf(page, ids.first())->findChild<QPushButton*>("pushButton_delete")->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.seen().first().mainText, text);
    QCOMPARE(window.stops.size(), stops);
    if (stops)
        QCOMPARE(window.stops.first(), true);
    QCOMPARE(tilesOf(page).size(), tilesLeft);
    // The record survives only a declined question, and only if the lesson window had not deleted
    // it before: in the last row the answer is no, yet the record is already gone.
    QCOMPARE(recordIds().contains(ids.first()), !yes && !emptiedFirst);
}

void TestCacheView::playFinishedLesson()
{
    makeRecord("900201", CacheFinished);
    makeRecord("900202", CacheFinished);
    // Not finished, but still part of the play list that is handed over.
    makeRecord("900203", CachePaused, 5, 10);
    LearnDownWidget page;
    QSignalSpy plays(&page, &LearnDownWidget::sigDownPlayClicked);
    showView(page);

    // A finished tile shows its play button while the pointer is over it.
    DownLoadListWidget* second = tileOf(page, "900202");
    QPushButton* play = buttonOf(second, "pushButton_icon");
    QVERIFY(play->isHidden());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(second, &enter);
    QVERIFY(!play->isHidden());
    play->click();
    QCOMPARE(plays.count(), 1);
    // 900202 is second in the list, so its position is 1. takeFirst also empties the spy, so the
    // next play is again its first entry.
    QCOMPARE(plays.takeFirst(), (QVariantList { 1, QStringList { "900201", "900202", "900203" } }));

    // The lesson window could not open 900201 and had it deleted: its tile stays until the view
    // is built again, and playing it puts it back at the end of the list first.
    page.slotDeleteCacheById("900201");
    QCOMPARE(page.cachePlayList(), (QStringList { "900202", "900203" }));
    DownLoadListWidget* first = tileOf(page, "900201");
    QVERIFY(first);
    QCoreApplication::sendEvent(first, &enter);
    buttonOf(first, "pushButton_icon")->click();
    // 900201 was appended behind the two that were left, so it is now at position 2.
    QCOMPARE(plays.takeFirst(), (QVariantList { 2, QStringList { "900202", "900203", "900201" } }));
}

void TestCacheView::titleButtons()
{
    LearnDownWidget page;
    showView(page);
    // All three signals write into one list, so their order is checked along with their number.
    QStringList heard;
    connect(&page, &LearnDownWidget::sigCacheBackClicked, this, [&] { heard << "back"; });
    connect(&page, &LearnDownWidget::sigCacheCloseClicked, this, [&] { heard << "close"; });
    connect(&page, &LearnDownWidget::sigShowTitle, this, [&] { heard << "title"; });
    buttonOf(&page, "pushButton_return")->click();
    buttonOf(&page, "pushButton_close")->click();
    // Each button sends its own signal first and the one for the title after it.
    QCOMPARE(heard, (QStringList { "back", "title", "close", "title" }));
    // Switching to the learning view leaves the cache view.
    page.slotShowWidget();
    QVERIFY(!page.isCachePageShown());
    QVERIFY(page.findChild<QWidget*>(QStringLiteral("widget_downRecord"))->isHidden());
    QVERIFY(!page.findChild<QWidget*>(QStringLiteral("widget_bottom"))->isHidden());
}

QTEST_MAIN(TestCacheView)
#include "tst_cacheview.moc"
