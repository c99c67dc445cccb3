/*
 * Exercises the learning side of the store: learned seconds of courses and homework courses,
 * cached lessons, seconds per day, and the flush that saves days, courses and homework together. A
 * test function starts with a new test database, the store clock on 2024-05-20 and "u1" as the
 * bound user. The write calls checked here return true when a row was written and false when the
 * row is missing, already there, or the arguments do not fit. The threaded tests give each thread
 * its own SqliteDb, and one of them holds the write lock through the fixture's connection to make
 * a flush wait.
 */
#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "tests/core/store/storetestdb.h"

#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
// The date part decides what the tests expect: days before 2024-05-20 are old, and new course rows
// carry this date in addData.
const QDateTime kNow(QDate(2024, 5, 20), QTime(10, 30, 0));

// Gives the 13 fields insertCacheInfo takes. selectCacheInfo returns 16: the first nine keep their
// places, then come state, frame and total frame, which the insert sets to "1", "0" and "0", and
// the last four follow at 12 to 15. An index into the input therefore fits the output up to 8
// only.
QStringList cacheRow(const QString& id, const QString& cover = "videoNoCoverImage")
{
    return { id, "3", "1", "chapter", "lesson " + id, cover, "3", "/c/" + id + ".mp4", "/c/" + id + "t.mp4",
             "600", "2", "k7", "1735689600000" };
}
}

class TestSqliteDbLearning : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Empties the pointer before the next init, where reset would otherwise create the new fixture
    // while the old one still exists.
    void cleanup() { m_db.reset(); }

    void courseLearnedSeconds();
    void workCourseLearnedSecondsPerHomework();
    void cacheRowIsWrittenAndReadBack();
    void secondCacheInsertKeepsTheFirstRow();
    void cacheUpdatesTouchOnlyTheirColumns();
    void cachePathUpdatesNeedTheirArguments_data();
    void cachePathUpdatesNeedTheirArguments();
    void cacheRowsBelongToTheirUser();
    void todayLearnKeepsOneRowPerDay();
    void todayLearnOfANamedUserLeavesTheBoundUserAlone();
    void oldDaysOfAllUsersAreListedAndDeleted();
    void oldDaysOfOneUserAreListedAndDeletedExactly();
    void writersOnSeveralThreadsLoseNothing();
    void learnFlushWritesEveryTableTogether();
    void learnFlushSaysWhenADayMissedTheTable();
    void learnFlushWaitsForAnotherWriter();

private:
    std::unique_ptr<StoreTestDb> m_db;
};

void TestSqliteDbLearning::init()
{
    m_db.reset(new StoreTestDb(kNow));
    QVERIFY(SqliteDb().createTables());
    // Tests that switch to "u2" leave that user bound if a check fails halfway, so the bound user
    // is set before each test.
    SqliteDb::setUserId("u1");
}

void TestSqliteDbLearning::courseLearnedSeconds()
{
    SqliteDb db;
    // -1 means that there is no row, unlike 0, which a row without learned time gives.
    QCOMPARE(db.selectCourseLearnedSeconds("c1"), qint64(-1));
    QVERIFY(!db.updateCourseLearnedSeconds("c1", 7));   // no row yet: nothing written
    QVERIFY(db.insertCourseInfo({ "c1", "0" }));
    QCOMPARE(db.selectCourseLearnedSeconds("c1"), qint64(0));
    QVERIFY(db.updateCourseLearnedSeconds("c1", 125));
    QVERIFY(!db.insertCourseInfo({ "c1", "5" }));   // exists already: no change
    // The list needs an id and its seconds; with the id alone nothing is inserted.
    QVERIFY(!db.insertCourseInfo({ "c2" }));
    QCOMPARE(db.selectCourseLearnedSeconds("c1"), qint64(125));
    QCOMPARE(m_db->rows("select addData from CourseInfo").value(0).value(0).toString(), QStringLiteral("2024-05-20"));

    // The same db object now works for "u2". Both the read and the update miss the row of "u1",
    // which must still hold 125 afterwards.
    SqliteDb::setUserId("u2");
    QCOMPARE(db.selectCourseLearnedSeconds("c1"), qint64(-1));
    QVERIFY(!db.updateCourseLearnedSeconds("c1", 9));   // no row of u2: nothing changes
    SqliteDb::setUserId("u1");
    QCOMPARE(db.selectCourseLearnedSeconds("c1"), qint64(125));
}

// A row is identified by course and homework together, so "c1" can have one row for "w1" and
// another for "w2". The list holds course id, seconds, homework id and details id, in that order.
void TestSqliteDbLearning::workCourseLearnedSecondsPerHomework()
{
    SqliteDb db;
    QCOMPARE(db.selectWorkCourseLearnedSeconds("c1", "w1"), qint64(-1));
    QVERIFY(db.insertWorkCourseInfo({ "c1", "30", "w1", "d1" }));
    QVERIFY(db.insertWorkCourseInfo({ "c1", "40", "w2", "d2" }));
    // Another details id does not make it a new row: the pair "c1" and "w1" decides, and 30
    // seconds and "d1" stay.
    QVERIFY(!db.insertWorkCourseInfo({ "c1", "99", "w1", "d9" }));   // exists already
    QVERIFY(!db.insertWorkCourseInfo({ "c1", "99", "w3" }));
    QVERIFY(db.updateWorkCourseLearnedSeconds("c1", "w2", 45));
    QVERIFY(!db.updateWorkCourseLearnedSeconds("c1", "w3", 45));
    QCOMPARE(db.selectWorkCourseLearnedSeconds("c1", "w1"), qint64(30));
    QCOMPARE(db.selectWorkCourseLearnedSeconds("c1", "w2"), qint64(45));
    QCOMPARE(m_db->rows("select detailsID, addData from WorkCourseInfo where workID = 'w1'"),
             (QList<QVariantList> { { "d1", "2024-05-20" } }));
}

void TestSqliteDbLearning::cacheRowIsWrittenAndReadBack()
{
    SqliteDb db;
    QCOMPARE(db.selectCacheState("c1"), 0);
    QVERIFY(db.isCacheInfoEmpty());
    // Twelve fields are one short. The list is refused as a whole, not stored with a gap.
    QVERIFY(!db.insertCacheInfo(cacheRow("c1").mid(0, 12)));
    QVERIFY(db.insertCacheInfo(cacheRow("c1", "http://img/c1.png")));
    // The input has no state field; the insert itself sets state 1. An absent row reads as 0, as
    // checked at the start.
    QCOMPARE(db.selectCacheState("c1"), 1);
    QVERIFY(!db.isCacheInfoEmpty());
    QCOMPARE(db.selectCacheInfo(),
             (QList<QStringList> { { "c1", "3", "1", "chapter", "lesson c1", "http://img/c1.png", "3", "/c/c1.mp4",
                                     "/c/c1t.mp4", "1", "0", "0", "600", "2", "k7", "1735689600000" } }));
    QVERIFY(db.deleteCacheInfo("c1"));
    QCOMPARE(db.selectCacheInfo(), QList<QStringList>());
}

void TestSqliteDbLearning::secondCacheInsertKeepsTheFirstRow()
{
    SqliteDb db;
    db.insertCacheInfo(cacheRow("c1"));
    QStringList other = cacheRow("c1");
    // Index 4 is the lesson name. The second list differs there alone, so reading it back shows
    // which insert won.
    other[4] = "renamed";
    QVERIFY(!db.insertCacheInfo(other));
    QCOMPARE(db.selectCacheInfo().size(), 1);
    QCOMPARE(db.selectCacheInfo().at(0).at(4), QStringLiteral("lesson c1"));
}

void TestSqliteDbLearning::cacheUpdatesTouchOnlyTheirColumns()
{
    SqliteDb db;
    db.insertCacheInfo(cacheRow("c1"));
    // "c2" is the control: the updates name "c1", so this row must come back exactly as inserted.
    db.insertCacheInfo(cacheRow("c2"));
    QVERIFY(db.updateCacheState("c1", 3));
    QVERIFY(db.updateCacheFrame("c1", 250));
    QVERIFY(db.updateCacheTotalFrame("c1", 500));
    QVERIFY(db.updateCacheIsFree("c1", 1));
    // This value does not fit in 32 bits, so it also checks that the column and its binding keep
    // 64.
    QVERIFY(db.updateCacheOverTime("c1", 4102444800000));
    QVERIFY(db.updateCachePlayPath("c1", "/c/c1.mp4.zeb"));
    QVERIFY(!db.updateCacheState("none", 3));   // no row: nothing happens
    QVERIFY(!db.updateCacheFrame("none", 1));

    const QList<QStringList> rows = db.selectCacheInfo();
    QCOMPARE(rows.size(), 2);
    // The changed fields are 7 (play path), 9 (state), 10 (frame), 11 (total frame), 13 (free
    // flag, from "2" to "1") and 15 (over time). The rest must equal the inserted row.
    QCOMPARE(rows.at(0), (QStringList { "c1", "3", "1", "chapter", "lesson c1", "videoNoCoverImage", "3",
                                        "/c/c1.mp4.zeb", "/c/c1t.mp4", "3", "250", "500", "600", "1", "k7",
                                        "4102444800000" }));
    QCOMPARE(rows.at(1), (QStringList { "c2", "3", "1", "chapter", "lesson c2", "videoNoCoverImage", "3",
                                        "/c/c2.mp4", "/c/c2t.mp4", "1", "0", "0", "600", "2", "k7", "1735689600000" }));
    // The argument order is the reverse of the row order: the first path lands at index 8 and the
    // second at index 7, so "/n/p.mp4" is read back first. Swapping the arguments would store the
    // paths in each other's columns without an error.
    QVERIFY(db.updateCachePaths("c2", { "/n/t.mp4", "/n/p.mp4" }));
    QCOMPARE(db.selectCacheInfo().at(1).mid(7, 2), (QStringList { "/n/p.mp4", "/n/t.mp4" }));
}

// updateCachePaths takes exactly two paths, so one and three are refused. The row with a single
// empty text is meant for the other method, updateCachePlayPath.
void TestSqliteDbLearning::cachePathUpdatesNeedTheirArguments_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("one path") << QStringList { "/n/t.mp4" };
    QTest::newRow("three paths") << QStringList { "/n/t.mp4", "/n/p.mp4", "/n/x.mp4" };
    QTest::newRow("empty play path") << QStringList { "" };
}

void TestSqliteDbLearning::cachePathUpdatesNeedTheirArguments()
{
    QFETCH(QStringList, paths);
    SqliteDb db;
    db.insertCacheInfo(cacheRow("c1"));
    // Chooses the method by the shape of the row. Either way the call must return false and leave
    // both stored paths as they were.
    if (paths.size() == 1 && paths.at(0).isEmpty())
        QVERIFY(!db.updateCachePlayPath("c1", QString()));
    else
        QVERIFY(!db.updateCachePaths("c1", paths));
    QCOMPARE(db.selectCacheInfo().at(0).mid(7, 2), (QStringList { "/c/c1.mp4", "/c/c1t.mp4" }));
}

void TestSqliteDbLearning::cacheRowsBelongToTheirUser()
{
    SqliteDb db;
    db.insertCacheInfo(cacheRow("c1"));
    SqliteDb::setUserId("u2");
    QCOMPARE(db.selectCacheInfo(), QList<QStringList>());
    QCOMPARE(db.selectCacheState("c1"), 0);
    QVERIFY(!db.isCacheInfoEmpty());   // counts every user's rows
    // Deletes for "u2", who has no such row. The same lesson of "u1" must still be there.
    db.deleteCacheInfo("c1");
    SqliteDb::setUserId("u1");
    QCOMPARE(db.selectCacheInfo().size(), 1);
}

void TestSqliteDbLearning::todayLearnKeepsOneRowPerDay()
{
    SqliteDb db;
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-20", "u1"), 0);
    QVERIFY(db.saveTodayLearn(60, "2024-05-20"));
    // The seconds are the new total of the day, not an addition: 60 and then 180 give 180, not
    // 240.
    QVERIFY(db.saveTodayLearn(180, "2024-05-20"));
    QCOMPARE(db.countTodayLearn("2024-05-20", "u1"), qint64(1));
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-20", "u1"), 180);
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-20", "u2"), 0);
}

// An explicit user id replaces the bound one for that call alone. It must not be bound along the
// way, or later calls without an id would write to the wrong user, which the last check guards.
void TestSqliteDbLearning::todayLearnOfANamedUserLeavesTheBoundUserAlone()
{
    SqliteDb db;
    db.saveTodayLearn(40, "2024-05-19");               // bound user u1
    db.saveTodayLearn(70, "2024-05-19", "u2");         // inserted for u2
    db.saveTodayLearn(90, "2024-05-19", "u2");         // updated, still one row
    QCOMPARE(db.countTodayLearn("2024-05-19", "u2"), qint64(1));
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-19", "u2"), 90);
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-19", "u1"), 40);
    QCOMPARE(ConnectionPool::userId(), QStringLiteral("u1"));
}

void TestSqliteDbLearning::oldDaysOfAllUsersAreListedAndDeleted()
{
    SqliteDb db;
    db.saveTodayLearn(100, "2024-05-19");
    db.saveTodayLearn(300, "2024-05-20");
    SqliteDb::setUserId("u2");
    db.saveTodayLearn(200, "2024-05-19");

    QList<QStringList> old = db.selectOldTodayLearn();
    // Sorting makes the comparison independent of the order of the query. The dates are equal, so
    // "100" comes before "200".
    std::sort(old.begin(), old.end());
    QCOMPARE(old, (QList<QStringList> { { "2024-05-19", "100", "u1" }, { "2024-05-19", "200", "u2" } }));
    // Without arguments the old days of all users go, although "u2" is bound. Today's row of "u1"
    // stays.
    db.deleteOldTodayLearn();
    QCOMPARE(db.selectOldTodayLearn(), QList<QStringList>());
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-20", "u1"), 300);
}

void TestSqliteDbLearning::oldDaysOfOneUserAreListedAndDeletedExactly()
{
    SqliteDb db;
    db.saveTodayLearn(100, "2024-05-19", "u1");
    db.saveTodayLearn(50, "2024-05-17", "u1");
    db.saveTodayLearn(300, "2024-05-20", "u1");
    db.saveTodayLearn(200, "2024-05-19", "u2");
    // The quote in this user id would end a text literal if the id were pasted into the SQL, and
    // the rest would run as a statement. The row must be stored and found under the whole text.
    db.saveTodayLearn(10, "2024-05-18", "u1'; delete from TodayLearn; --");

    // Only the named user's days before today, oldest first.
    const QList<QStringList> mine = db.selectOldTodayLearn("u1");
    // 2024-05-19 was saved before 2024-05-17, so this order comes from the query and not from the
    // inserts.
    QCOMPARE(mine, (QList<QStringList> { { "2024-05-17", "50", "u1" }, { "2024-05-19", "100", "u1" } }));
    QCOMPARE(db.selectOldTodayLearn("nobody"), QList<QStringList>());

    // A day that became old after the list was read (the clock passed midnight) is not in the
    // list and stays; so do other users' days, today's row and rows too short to name a user.
    db.saveTodayLearn(30, "2024-05-18", "u1");
    db.deleteOldTodayLearn(QList<QStringList> { mine.at(0), mine.at(1), { "2024-05-19" }, { "2024-05-20", "300", "u1" } });
    // The delete goes by the exact day and user of each entry. A delete of everything older than
    // today would have taken 2024-05-18 too, and those seconds would be lost without having been
    // read.
    QCOMPARE(db.selectOldTodayLearn("u1"), (QList<QStringList> { { "2024-05-18", "30", "u1" } }));
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-20", "u1"), 300);
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-19", "u2"), 200);
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-18", "u1'; delete from TodayLearn; --"), 10);
}

void TestSqliteDbLearning::writersOnSeveralThreadsLoseNothing()
{
    // The GUI thread, API workers and flush threads all write; every write must reach the file.
    const int threads = 6, perThread = 40;
    std::vector<std::unique_ptr<QThread>> writers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        // perThread is a constant and needs no capture.
        writers.emplace_back(QThread::create([t] {
            // Made inside the thread because a Qt SQL connection may be used only in the thread
            // that created it.
            SqliteDb db;
            for (int i = 0; i < perThread; ++i) {
                // Thread and step make the id unique, from "t0-0" to "t5-39", so no insert is
                // refused as a duplicate and 240 rows are due.
                const QString id = QStringLiteral("t%1-%2").arg(t).arg(i);
                db.insertCourseInfo({ id, QString::number(i) });
                // The insert stores 0 to 39 and the update at least 1000. Rows with 1000 or more
                // therefore count the updates that arrived, apart from the inserts.
                db.updateCourseLearnedSeconds(id, i + 1000);
            }
        }));
        writers.back()->start();
    }
    SqliteDb db;
    // Writes from the test thread while the others are running, again and again to the same row;
    // the last value, 39, must remain.
    for (int i = 0; i < perThread; ++i)
        db.saveTodayLearn(i, "2024-05-20");
    for (auto& w : writers)
        QVERIFY(w->wait(60000));

    QCOMPARE(m_db->rows("select count(*) from CourseInfo").value(0).value(0).toInt(), threads * perThread);
    QCOMPARE(m_db->rows("select count(*) from CourseInfo where learnedseconds >= 1000").value(0).value(0).toInt(),
             threads * perThread);
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-20", "u1"), perThread - 1);
}


namespace {

// Two days of two users, two of today's lessons (one without a row, one of another user) and
// three homework lessons (lower, higher, without a row), as one flush of u1 gives them.
LearnFlushRows flushOfU1()
{
    LearnFlushRows rows;
    // A day names its own user, so a flush of "u1" can carry a day of "u2". The courses below have
    // no user of their own and go by userId.
    rows.days = { { "2024-05-19", 70, "u2" }, { "2024-05-20", 180, "u1" } };
    rows.userId = "u1";
    rows.courses = { { "c1", 125 }, { "c2", 40 }, { "c3", 9 } };
    // The order matters: storedWorkSeconds answers in it, entry by entry.
    rows.works = { { "h1", "w1", 300 }, { "h2", "w1", 20 }, { "h3", "w1", 50 } };
    return rows;
}

} // namespace

void TestSqliteDbLearning::learnFlushWritesEveryTableTogether()
{
    SqliteDb db;
    // Today's row exists and goes from 60 to 180. The day of "u2" has none and is inserted.
    db.saveTodayLearn(60, "2024-05-20");   // updated; u2's day is made
    db.insertCourseInfo({ "c1", "0" });
    db.insertCourseInfo({ "c2", "40" });
    SqliteDb::setUserId("u2");
    db.insertCourseInfo({ "c3", "1" });   // another user's row of the same lesson
    SqliteDb::setUserId("u1");
    db.insertWorkCourseInfo({ "h1", "100", "w1", "d1" });
    db.insertWorkCourseInfo({ "h2", "90", "w1", "d2" });

    const LearnFlushResult result = db.saveLearnFlush(flushOfU1());
    QVERIFY(result.daysWritten);
    // These are the seconds found before the flush wrote: 100 for "h1", 90 for "h2" and -1 for
    // "h3", which has no row. Afterwards "h1" holds 300, while "h2" keeps 90 because 20 is lower.
    QCOMPARE(result.storedWorkSeconds, (QList<qint64> { 100, 90, -1 }));
    QCOMPARE(m_db->rows("select date, learnedseconds, userId from TodayLearn order by date"),
             (QList<QVariantList> { { "2024-05-19", 70, "u2" }, { "2024-05-20", 180, "u1" } }));
    QCOMPARE(m_db->rows("select id, learnedseconds, userId from CourseInfo order by id, userId"),
             (QList<QVariantList> { { "c1", 125, "u1" }, { "c2", 40, "u1" }, { "c3", 1, "u2" } }));
    // Raised where lower only; no row is made.
    QCOMPARE(m_db->rows("select id, learnedseconds from WorkCourseInfo order by id"),
             (QList<QVariantList> { { "h1", 300 }, { "h2", 90 } }));
}

void TestSqliteDbLearning::learnFlushSaysWhenADayMissedTheTable()
{
    SqliteDb db;
    // Today's row must exist before the trigger does. Its write is then an update, which an insert
    // trigger leaves alone, while the day of "u2" needs an insert and is refused.
    QVERIFY(db.saveTodayLearn(60, "2024-05-20"));
    db.insertCourseInfo({ "c1", "0" });
    // In SQLite, abort undoes the failing statement but keeps the transaction open, so the flush
    // can go on and commit the rest.
    QVERIFY(m_db->exec("create trigger refuse_insert before insert on TodayLearn "
                       "begin select raise(abort, 'refused'); end"));
    const LearnFlushResult result = db.saveLearnFlush(flushOfU1());
    // One missing day is enough for false, although the other day was written.
    QVERIFY(!result.daysWritten);
    // The refused day takes nothing else with it.
    QCOMPARE(m_db->rows("select date, learnedseconds, userId from TodayLearn"),
             (QList<QVariantList> { { "2024-05-20", 180, "u1" } }));
    QCOMPARE(db.selectCourseLearnedSeconds("c1"), qint64(125));
}

// The flush reads before it writes. While another connection holds the write lock, it waits
// for it (the busy time-out) instead of failing its first write, and everything is written.
void TestSqliteDbLearning::learnFlushWaitsForAnotherWriter()
{
    SqliteDb db;
    db.insertCourseInfo({ "c1", "0" });
    db.insertWorkCourseInfo({ "h1", "100", "w1", "d1" });
    // Takes the write lock at once on the fixture's connection and keeps it until the commit
    // below.
    QVERIFY(m_db->exec("begin immediate"));
    QVERIFY(m_db->exec("update CourseInfo set learnedseconds = 5 where id = 'c1'"));

    // Declared before the thread that writes to it, and read only after wait has returned, so the
    // two threads do not touch it together.
    LearnFlushResult result;
    std::unique_ptr<QThread> flusher(QThread::create([&result] { result = SqliteDb().saveLearnFlush(flushOfU1()); }));
    flusher->start();
    // Long enough for the flush to reach the lock, well inside the busy time-out.
    QThread::msleep(300);
    // Releases the lock. The 5 stored under it is lower than 125, so the flush that follows still
    // raises the course.
    QVERIFY(m_db->exec("commit"));
    QVERIFY(flusher->wait(30000));
    QVERIFY(result.daysWritten);
    // Only "h1" was given a row here, so the other two lessons answer -1.
    QCOMPARE(result.storedWorkSeconds, (QList<qint64> { 100, -1, -1 }));
    QCOMPARE(db.selectCourseLearnedSeconds("c1"), qint64(125));
    QCOMPARE(db.selectWorkCourseLearnedSeconds("h1", "w1"), qint64(300));
    QCOMPARE(db.selectTodayLearnSeconds("2024-05-20", "u1"), 180);
}

QTEST_GUILESS_MAIN(TestSqliteDbLearning)
#include "tst_sqlitedb_learning.moc"
