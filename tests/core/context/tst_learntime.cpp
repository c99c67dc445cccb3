// Learning time of the context: the per-day map, its flush into TodayLearn, today's answer, the
// day roll-over at midnight, and which user each day is written under.
#include "core/context/contexttask.h"
#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "core/util/storagepaths.h"
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/api/rawstore.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/temphome.h"

#include <QFile>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

// Sets what the sign-in reply sets in the context.
class ContextTaskTestAccess
{
public:
    static void setSignedInUser(const QString& id) { ContextTask::instance()->userId = id; }
};

namespace {

using Rows = QList<QStringList>;

// Every TodayLearn row in the order it was first written: date, seconds, user id.
Rows storedRows()
{
    Rows rows;
    const QString name = QStringLiteral("learntime-inspect");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(ConnectionPool::databasePath());
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("select date, learnedseconds, userId from TodayLearn order by rowid"));
            while (query.next())
                rows.append({ query.value(0).toString(), query.value(1).toString(), query.value(2).toString() });
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

void deleteAllRows()
{
    execOnStoreFile(QStringLiteral("delete from TodayLearn"));
}

void setClock(const QDate& date, const QTime& time)
{
    StoreClock::setNowForTesting(QDateTime(date, time));
}

QString text(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// What the sign-in reply does for the learning time: bind the database, then load today.
void signIn(const QString& user)
{
    ContextTaskTestAccess::setSignedInUser(user);
    SqliteDb::setUserId(user);
    ContextTask::instance()->loadTodayLearnSeconds();
}

// Today's answer of the learning page.
QVariantList todayAnswer()
{
    SignalRecorder recorder(ContextTask::instance());
    ContextTask::loadTodayTime();
    // Delivered before loadTodayTime returns, without the event loop.
    if (recorder.count("sigTodayTime") != 1 || recorder.total() != 1)
        return {};
    return recorder.args("sigTodayTime");
}

} // namespace

class TestLearnTime : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void twoAddsMakeOneRow();
    void storedTotalIsLoadedAtSignIn();
    void emptyMapAnswersAnEmptyText();
    void receiverOfTheAnswerMayAddSeconds();
    void clockPassingMidnightStartsANewDay();
    void flushWritesDaysInDateOrder();
    void anotherUserDoesNotTakeEarlierDays();
    void uploadedDaysAreNotWrittenAgain();
    void secondsTheTableMissedAreWrittenLater();
    void flushThreadAndAddsTogetherLoseNothing();

private:
    TempHome m_home;
    QTemporaryDir m_appDir;
    QDate m_day;  // "today" of the running test; every test gets days of its own
};

void TestLearnTime::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(startContextIn(m_appDir.path(), QStringLiteral("http://127.0.0.1:1")));
    m_day = QDate(2024, 3, 1);
}

void TestLearnTime::init()
{
    // The map lives as long as the process: the days of earlier tests are taken away here just
    // as an upload at the next sign-in takes them.
    m_day = m_day.addDays(10);
    setClock(m_day, QTime(12, 0));
    ContextTask::flushLearnTime();
    ContextTask::removeUploadedLearnDays(SqliteDb().selectOldTodayLearn());
    deleteAllRows();
    ContextTask::flushLearnTime();
    QCOMPARE(storedRows(), Rows());
}

void TestLearnTime::cleanupTestCase()
{
    StoreClock::setNowForTesting(QDateTime());
}

void TestLearnTime::twoAddsMakeOneRow()
{
    SqliteDb::setUserId("501");
    ContextTask::addLearnSeconds(1);
    ContextTask::addLearnSeconds(1);
    QCOMPARE(todayAnswer(), (QVariantList { true, "2" }));
    // Flushed from a thread of its own, as the lesson window's flush thread does.
    std::unique_ptr<QThread> flusher(QThread::create([] { ContextTask::flushLearnTime(); }));
    flusher->start();
    QVERIFY(flusher->wait(10000));
    QCOMPARE(storedRows(), (Rows { { text(m_day), "2", "501" } }));
}

void TestLearnTime::storedTotalIsLoadedAtSignIn()
{
    SqliteDb::setUserId("502");
    SqliteDb().saveTodayLearn(300, text(m_day));
    signIn("502");
    QCOMPARE(todayAnswer(), (QVariantList { true, "300" }));
    ContextTask::addLearnSeconds(5);
    QCOMPARE(todayAnswer(), (QVariantList { true, "305" }));
    ContextTask::flushLearnTime();
    QCOMPARE(storedRows(), (Rows { { text(m_day), "305", "502" } }));
}

void TestLearnTime::emptyMapAnswersAnEmptyText()
{
    QCOMPARE(todayAnswer(), (QVariantList { true, "" }));
}

void TestLearnTime::receiverOfTheAnswerMayAddSeconds()
{
    SqliteDb::setUserId("503");
    ContextTask::addLearnSeconds(4);
    QStringList answers;
    QMetaObject::Connection c = connect(ContextTask::instance(), &ContextTask::sigTodayTime, this,
                                        [&](bool, QString seconds) {
                                            answers << seconds;
                                            ContextTask::addLearnSeconds(1);
                                            ContextTask::flushLearnTime();
                                        });
    ContextTask::loadTodayTime();
    disconnect(c);
    QCOMPARE(answers, QStringList { "4" });
    QCOMPARE(todayAnswer(), (QVariantList { true, "5" }));
    QCOMPARE(storedRows(), (Rows { { text(m_day), "5", "503" } }));
}

void TestLearnTime::clockPassingMidnightStartsANewDay()
{
    SqliteDb::setUserId("504");
    const QDate next = m_day.addDays(1);
    setClock(m_day, QTime(23, 59, 59));
    ContextTask::addLearnSeconds(3);
    QCOMPARE(todayAnswer(), (QVariantList { true, "3" }));
    setClock(next, QTime(0, 0, 1));
    QCOMPARE(todayAnswer(), (QVariantList { true, "" }));
    ContextTask::addLearnSeconds(2);
    QCOMPARE(todayAnswer(), (QVariantList { true, "2" }));
    ContextTask::flushLearnTime();
    const Rows both { { text(m_day), "3", "504" }, { text(next), "2", "504" } };
    QCOMPARE(storedRows(), both);
    // Every flush writes every day again, the finished one unchanged.
    ContextTask::addLearnSeconds(6);
    ContextTask::flushLearnTime();
    QCOMPARE(storedRows(), (Rows { { text(m_day), "3", "504" }, { text(next), "8", "504" } }));
}

void TestLearnTime::flushWritesDaysInDateOrder()
{
    // Today's entry is made first, yesterday's after it (a clock set back); the flush still
    // writes yesterday first.
    SqliteDb::setUserId("505");
    const QDate yesterday = m_day.addDays(-1);
    ContextTask::addLearnSeconds(20);
    setClock(yesterday, QTime(18, 0));
    ContextTask::addLearnSeconds(10);
    setClock(m_day, QTime(12, 0, 5));
    ContextTask::flushLearnTime();
    QCOMPARE(storedRows(), (Rows { { text(yesterday), "10", "505" }, { text(m_day), "20", "505" } }));
}

void TestLearnTime::anotherUserDoesNotTakeEarlierDays()
{
    const QDate next = m_day.addDays(1);
    signIn("601");
    ContextTask::addLearnSeconds(50);
    ContextTask::flushLearnTime();
    // The process runs on past midnight; the first user goes on learning, then signs out.
    setClock(next, QTime(8, 0));
    ContextTask::addLearnSeconds(7);
    ContextTask::flushLearnTime();
    // Another user signs in on the same day and learns.
    signIn("602");
    QCOMPARE(todayAnswer(), (QVariantList { true, "0" }));
    ContextTask::addLearnSeconds(4);
    ContextTask::flushLearnTime();
    ContextTask::flushLearnTime();

    QCOMPARE(storedRows(), (Rows { { text(m_day), "50", "601" }, { text(next), "7", "601" }, { text(next), "4", "602" } }));
    QCOMPARE(todayAnswer(), (QVariantList { true, "4" }));
    // The upload at the next sign-in finds the earlier day once, under the user who learned it.
    QCOMPARE(SqliteDb().selectOldTodayLearn(), (Rows { { text(m_day), "50", "601" } }));
}

void TestLearnTime::uploadedDaysAreNotWrittenAgain()
{
    const QDate next = m_day.addDays(1);
    signIn("701");
    ContextTask::addLearnSeconds(40);
    setClock(next, QTime(9, 0));
    ContextTask::addLearnSeconds(5);
    ContextTask::flushLearnTime();
    const Rows uploaded = SqliteDb().selectOldTodayLearn();
    QCOMPARE(uploaded, (Rows { { text(m_day), "40", "701" } }));

    // Rows of another user, of today, or too short to name a user take nothing away.
    ContextTask::removeUploadedLearnDays({ { text(m_day), "40", "999" }, { text(next), "5", "701" }, { text(m_day) } });
    SqliteDb().deleteOldTodayLearn();
    ContextTask::flushLearnTime();
    QCOMPARE(storedRows(), (Rows { { text(next), "5", "701" }, { text(m_day), "40", "701" } }));

    // The day the service took: removed from the map first, then from the table.
    ContextTask::removeUploadedLearnDays(SqliteDb().selectOldTodayLearn());
    SqliteDb().deleteOldTodayLearn();
    ContextTask::flushLearnTime();
    ContextTask::flushLearnTime();
    QCOMPARE(storedRows(), (Rows { { text(next), "5", "701" } }));
    QCOMPARE(SqliteDb().selectOldTodayLearn(), Rows());
    QCOMPARE(todayAnswer(), (QVariantList { true, "5" }));
}

// Writes that do not reach the table (here a trigger refuses them) lose nothing: the map keeps
// every second, the next flush writes the whole total, and a day uploaded with less than the map
// counted stays for the next upload.
void TestLearnTime::secondsTheTableMissedAreWrittenLater()
{
    const QStringList refuse { QStringLiteral("create trigger refuse_insert before insert on TodayLearn "
                                              "begin select raise(abort, 'refused'); end"),
                               QStringLiteral("create trigger refuse_update before update on TodayLearn "
                                              "begin select raise(abort, 'refused'); end") };
    auto refuseWrites = [&refuse](bool on) {
        for (const QString& sql : refuse)
            execOnStoreFile(on ? sql : QStringLiteral("drop trigger if exists ") + sql.section(' ', 2, 2));
    };
    const QDate next = m_day.addDays(1);
    SqliteDb::setUserId("901");
    ContextTask::addLearnSeconds(100);
    QVERIFY(ContextTask::flushLearnTime());
    refuseWrites(true);
    ContextTask::addLearnSeconds(50);
    QVERIFY(!ContextTask::flushLearnTime());
    QCOMPARE(storedRows(), (Rows { { text(m_day), "100", "901" } }));
    QCOMPARE(todayAnswer(), (QVariantList { true, "150" }));

    // The day is over and uploaded as the table holds it: the 50 seconds it missed stay.
    setClock(next, QTime(9, 0));
    const Rows uploaded = SqliteDb().selectOldTodayLearn();
    QCOMPARE(uploaded, (Rows { { text(m_day), "100", "901" } }));
    ContextTask::removeUploadedLearnDays(uploaded);
    SqliteDb().deleteOldTodayLearn(uploaded);
    refuseWrites(false);
    QVERIFY(ContextTask::flushLearnTime());
    QCOMPARE(storedRows(), (Rows { { text(m_day), "150", "901" } }));

    // Uploaded in full, it leaves for good.
    ContextTask::removeUploadedLearnDays(SqliteDb().selectOldTodayLearn());
    SqliteDb().deleteOldTodayLearn();
    QVERIFY(ContextTask::flushLearnTime());
    QCOMPARE(storedRows(), Rows());
}

void TestLearnTime::flushThreadAndAddsTogetherLoseNothing()
{
    SqliteDb::setUserId("801");
    QAtomicInt stop(0);
    std::unique_ptr<QThread> flusher(QThread::create([&stop] {
        while (!stop.loadAcquire())
            ContextTask::flushLearnTime();
    }));
    flusher->start();
    for (int i = 0; i < 500; ++i)
        ContextTask::addLearnSeconds(1);
    stop.storeRelease(1);
    QVERIFY(flusher->wait(30000));
    ContextTask::flushLearnTime();
    QCOMPARE(storedRows(), (Rows { { text(m_day), "500", "801" } }));
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestLearnTime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_learntime.moc"
