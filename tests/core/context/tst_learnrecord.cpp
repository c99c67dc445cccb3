// The context's learning record: its operations travel to the stand-in, today's list comes back
// as lesson records, the seven-day chart as rows, and the upload of past days removes exactly the
// signed-in user's uploaded days from the table and the learning-time map.
#include "api/httpfunc.h"
#include "api/task.h"
#include "api/taskpool.h"
#include "core/context/contexttask.h"
#include "core/store/connectionpool.h"
#include "core/store/courserecord.h"
#include "core/store/guardedmap.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "core/util/storagepaths.h"
#include "tests/core/context/common/contextfixture.h"
#include "tests/support/api/rawstore.h"
#include "tests/support/api/standinsession.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Sets what the sign-in reply sets, and reaches today's list.
class ContextTaskTestAccess
{
public:
    // The instance is looked up on each call, so nothing here keeps a pointer to the context.
    static ContextTask* self() { return ContextTask::instance(); }
    static void setSignedInUser(const QString& id) { self()->userId = id; }
    // This is the live map and not a copy: init() clears the context's own records through it.
    // learnRecordIds() hands out a list by value, so a result read earlier does not follow later
    // replies.
    static GuardedMap<CourseRecord>* learnRecordMap() { return self()->learnRecordMap; }
    static QStringList learnRecordIds() { return self()->learnRecordIds; }
};

namespace {

using Access = ContextTaskTestAccess;
using Rows = QList<QStringList>;
// The alias hides the comma between the template arguments, which would otherwise split the
// argument list of QFETCH. It is still the same type as QMap, so a list taken from a signal
// argument can be read as QList<Row>.
typedef QMap<QString, QString> Row;

// Every TodayLearn row, ordered by date and user: date, seconds, user id.
Rows storedRows()
{
    // A database that cannot be opened gives an empty list, the same result as an empty table.
    Rows rows;
    // The connection has a name of its own because addDatabase() replaces an existing connection
    // of the same name.
    const QString name = QStringLiteral("learnrecord-inspect");
    {
        // The inner block ends the life of the connection object and of the query before
        // removeDatabase() runs. Qt requires this: removing a connection that is still referenced
        // leaves the remaining objects unusable and prints a warning.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(ConnectionPool::databasePath());
        if (db.open()) {
            QSqlQuery query(db);
            // The fixed order lets tests compare the whole table with a literal list. All columns
            // are read as text, so 700 seconds are expected as "700".
            query.exec(QStringLiteral("select date, learnedseconds, userId from TodayLearn order by date, userId"));
            while (query.next())
                rows.append({ query.value(0).toString(), query.value(1).toString(), query.value(2).toString() });
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// This is the form of the date column. The upload writes the same day without dashes, so
// 2024-05-09 in the table is 20240509 on the wire.
QString text(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The set time outlives the test that sets it; init() sets a new one before the next test or data
// row.
void setClock(const QDate& date, const QTime& time)
{
    StoreClock::setNowForTesting(QDateTime(date, time));
}

// Waits until every posted task has run, then delivers what they queued.
bool settle()
{
    // A task that is still running after 30 seconds gives false, which the callers turn into a
    // test failure through QVERIFY.
    if (!ContextTask::taskPoolForTesting()->threadPool()->waitForDone(30000))
        return false;
    // Signals emitted by worker threads wait in the main thread's event queue, so finished tasks
    // alone do not mean that the context has seen the replies. The midnight test does these two
    // halves separately to change the clock in between.
    QCoreApplication::processEvents();
    return true;
}

// The value of a recorded parameter, decoded by the stand-in.
QString paramOf(const QJsonObject& request, const QString& name)
{
    // Parameters are recorded as a list of [name, value] pairs. The first pair with the name wins,
    // and a name that is not there gives a null string.
    for (const QJsonValue& pair : request.value("params").toArray()) {
        if (pair.toArray().at(0).toString() == name)
            return pair.toArray().at(1).toString();
    }
    return QString();
}

// A record's fields as one text, for whole-record comparisons.
QString describe(const CourseRecord* r)
{
    if (!r)
        return QStringLiteral("(none)");
    // The six texts are filled in by one arg() call, so a percent sign in one of them is not taken
    // for a marker of the next. Each later call fills the lowest marker left, which makes the
    // order of the calls matter: seconds go to %7, and the learned flag, written as 1 or 0, goes
    // to %11.
    return QStringLiteral("id=%1 name=%2 chapter=%3 grade=%4 plate=%5 cover=%6 seconds=%7 ware=%8 type=%9 "
                          "learned=%10/%11")
        .arg(r->getId(), r->getName(), r->getChapterName(), r->getGradeId(), r->getCoursePlateId(), r->getCover())
        .arg(r->getCourseSeconds())
        .arg(r->getCoursewareType())
        .arg(r->getCurriculumType())
        .arg(r->getLearnedSeconds())
        .arg(r->getLearned() ? 1 : 0);
}

// The text is built inside the callback, so no pointer to the record is used after withValue() has
// returned.
QString recordOf(const QString& id)
{
    return Access::learnRecordMap()->withValue(id, [](CourseRecord* r) { return describe(r); });
}

} // namespace

// The tests share one process, one context and one clock. What a test leaves behind is cleared by
// init(), which QtTest also runs before each data row, so no test relies on an earlier one.
class TestLearnRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void operationsSendTheirRequests_data();
    void operationsSendTheirRequests();
    void todayListArrivesAsRecords();
    void rowBecomesARecord_data();
    void rowBecomesARecord();
    void recordsAlreadyHeldAreKept();
    void failedListEmptiesTodaysList();
    void sevenDayChartArrivesAsRows();
    void sevenDayFailureIsPassedOnEmpty();
    void uploadRemovesOnlyTheSignedInUsersUploadedDays();
    void dayPassingMidnightDuringTheUploadIsKept();
    void failedUploadKeepsTheDays_data();
    void failedUploadKeepsTheDays();
    void deleteAndHeartbeatReplies();

private:
    // The sign-in reply's part for these tests: credentials the stand-in knows, the context's
    // user, the bound database user and, unless told otherwise, today's total in the map.
    void signIn(const QString& user, bool loadToday = true);
    // The list holds what was recorded in this scope since the last reset in init(). Signing in
    // adds nothing to it, so tests can compare its size directly with the number of operations
    // they started.
    QJsonArray requests() { return StandIn::shared().requests(m_scope); }

    TempHome m_home;
    QTemporaryDir m_appDir;
    QString m_scope;
    QDate m_day;  // "today" of the running test; every test gets days of its own
};

void TestLearnRecord::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    // Faults and recorded requests belong to a scope, so a scope of its own keeps this program's
    // requests apart from those of others.
    m_scope = StandIn::uniqueScope(QStringLiteral("learnrecord"));
    QVERIFY(startContextIn(m_appDir.path(), StandIn::shared().apiBase(m_scope)));
    // init() adds ten days before the first test, so that one runs on 2024-03-11, the next test or
    // data row on 2024-03-21, and so on.
    m_day = QDate(2024, 3, 1);
}

void TestLearnRecord::init()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    // This undoes the short timeout of the "no answer" row. It is needed here as well because a
    // failed check leaves that test before its own reset.
    HttpFunc::setTimeoutForTesting(0);
    // The map lives as long as the process: the days of earlier tests are taken away as an
    // upload takes them.
    m_day = m_day.addDays(10);
    // The clock moves first, so that the days of the previous test are in the past. Tests on these
    // dates reach at most one day beyond m_day, which a step of ten days covers.
    setClock(m_day, QTime(12, 0));
    // Days that are so far only in the map must reach the table first, because the next line takes
    // its list of old days from there.
    ContextTask::flushLearnTime();
    ContextTask::removeUploadedLearnDays(SqliteDb().selectOldTodayLearn());
    // Whatever is not an old day, such as a row dated today or later, is removed directly from the
    // file.
    execOnStoreFile(QStringLiteral("delete from TodayLearn"));
    execOnStoreFile(QStringLiteral("delete from CourseInfo"));
    // A day still held by the map would be written back as a row by this second flush, and the
    // comparison below would then fail.
    ContextTask::flushLearnTime();
    QCOMPARE(storedRows(), Rows());
    // A reply keeps records that are already held, so a record with id 1 from an earlier test
    // would otherwise hide the one a later test expects.
    Access::learnRecordMap()->clear();
    // A failed reply empties today's list of ids, which clearing the map does not do.
    ContextTask::instance()->slotLoadTodayLearnListReply(false, QString(), {});
}

void TestLearnRecord::cleanupTestCase()
{
    StoreClock::setNowForTesting(QDateTime());
    HttpFunc::setTimeoutForTesting(0);
}

// A failing QVERIFY leaves just this helper, not the calling test, which then goes on with the
// previous user.
void TestLearnRecord::signIn(const QString& user, bool loadToday)
{
    const QString ak = "AK-learnrecord-" + user;
    const QString sk = "sk-learn/record+" + user;
    QVERIFY(signInOnStandIn(m_scope, user, ak, sk));
    // The context and the database layer each keep the user id. Both have to change before today's
    // total is loaded, or the total could be read for the wrong user.
    Access::setSignedInUser(user);
    SqliteDb::setUserId(user);
    if (loadToday)
        ContextTask::instance()->loadTodayLearnSeconds();
}

// --- the operations on the wire ---

void TestLearnRecord::operationsSendTheirRequests_data()
{
    // The two lists run in parallel, with one entry for each request expected, in order. Empty
    // lists mean that nothing may be sent, which is what the rows with post set to false check.
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("post");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("wire");  // query of a GET, body of a POST

    // The test function cannot see these names and uses their numbers: 0 to 3 as case labels, and
    // 4 for the upload. A new operation has to be added in both places.
    enum { List, Seven, Delete, Heartbeat, Upload };
    QTest::newRow("today's list") << int(List) << true << QStringList { "/app/today_learn/learn_record" }
                                  << QStringList { "uid=5301" };
    QTest::newRow("today's list, not posted") << int(List) << false << QStringList() << QStringList();
    QTest::newRow("seven days") << int(Seven) << true << QStringList { "/app/today_learn/get_learnTime" }
                                << QStringList { "user_id=5301" };
    QTest::newRow("seven days, not posted") << int(Seven) << false << QStringList() << QStringList();
    // One call with three ids becomes three requests, each with a single id, in the order of the
    // ids given.
    QTest::newRow("three lessons removed by one task")
        << int(Delete) << true << QStringList { "/app/today_learn/delete_course", "/app/today_learn/delete_course", "/app/today_learn/delete_course" }
        << QStringList { "id=800101", "id=800102", "id=800103" };
    // The parameters are sent in the order of their names, not in the order of the call: the first
    // argument "7" arrives as kId and the second, "3", as cpId.
    QTest::newRow("heartbeat") << int(Heartbeat) << true << QStringList { "/app/statistics/learn/heartbeat" }
                               << QStringList { "cpId=3&duration=120&kId=7&totalDuration=600" };
    QTest::newRow("upload") << int(Upload) << true << QStringList { "/app/today_learn/updat_learnTime" }
                            << QStringList { "learn_dates=" };  // followed by yesterday's day
    QTest::newRow("upload, not posted") << int(Upload) << false << QStringList() << QStringList();
}

void TestLearnRecord::operationsSendTheirRequests()
{
    QFETCH(int, operation);
    QFETCH(bool, post);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, wire);
    signIn("5301");
    // The upload sends finished days, so it needs a row from before today. For the other
    // operations this row makes no difference to what is sent.
    SqliteDb().saveTodayLearn(30, text(m_day.addDays(-1)), "5301");
    switch (operation) {
    case 0:
        ContextTask::loadTodayLearnList(post);
        break;
    case 1:
        ContextTask::loadSevenDayLearn(post);
        break;
    case 2:
        ContextTask::deleteTodayLearnCourse({ "800101", "800102", "800103" });
        break;
    case 3:
        ContextTask::learnHeartbeat("7", "3", 120, 600);
        break;
    default:
        ContextTask::uploadTodayLearn(post);
        break;
    }
    QVERIFY(settle());
    const QJsonArray recorded = requests();
    // The sizes are compared first, so that the loop below cannot read past the end of the
    // recorded list.
    QCOMPARE(recorded.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        const QJsonObject r = recorded.at(i).toObject();
        QCOMPARE(r.value("path").toString(), paths.at(i));
        // The table does not state the method. A GET is recognised from the recording, and this
        // decides whether the parameters are looked for in the query or in the body.
        const bool get = r.value("method").toString() == QLatin1String("GET");
        QString expected = wire.at(i);
        // The day depends on m_day, so it is added here and not in the table. The list is
        // percent-encoded as a whole, the opening bracket becoming %5B. The date and the user id
        // are JSON numbers although the table query gives them as text.
        if (operation == 4) {
            expected += QString::fromLatin1(QUrl::toPercentEncoding(
                QStringLiteral(R"([{"learnDate":%1,"timeLength":30,"userId":5301}])")
                    .arg(m_day.addDays(-1).toString("yyyyMMdd"))));
        }
        QCOMPARE(r.value(get ? "query" : "body").toString(), expected);
        QCOMPARE(r.value("headers").toObject().value("x-zeb-uid").toString(), QStringLiteral("5301"));
        QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    }
}

// --- today's list ---

void TestLearnRecord::todayListArrivesAsRecords()
{
    signIn("5302");
    SqliteDb db;
    // 800104 has 720 stored seconds for a length of 720 and so counts as learned, while 800102 has
    // 100 of 540 and does not. The other two lessons of the list have no stored row.
    db.insertCourseInfo({ "800104", "720" });
    db.insertCourseInfo({ "800102", "100" });
    // The recorder has to exist before the operation starts, or it could miss the signal.
    SignalRecorder context(ContextTask::instance());
    ContextTask::loadTodayLearnList(true);
    QVERIFY(settle());
    QTRY_COMPARE(context.count("sigTodayLearnInfo"), 1);
    const QStringList ids { "800101", "800102", "800103", "800104" };
    QCOMPARE(context.args("sigTodayLearnInfo"), (QVariantList { true, ids }));
    QCOMPARE(Access::learnRecordIds(), ids);

    // This arg() call fills in the port and leaves %2 as the lowest marker, so cover.arg(id) below
    // completes the text for each lesson.
    const QString cover = QStringLiteral("http://127.0.0.1:%1/static/covers/%2.png").arg(StandIn::shared().port());
    QCOMPARE(recordOf("800101"), QStringLiteral("id=800101 name=有理数的加法 chapter=第一章 有理数 grade=7 plate=2 "
                                                "cover=%1 seconds=600 ware=3 type=1 learned=0/0")
                                     .arg(cover.arg("800101")));
    QCOMPARE(recordOf("800102"), QStringLiteral("id=800102 name=有理数的减法 chapter=第一章 有理数 grade=7 plate=2 "
                                                "cover=%1 seconds=540 ware=2 type=2 learned=100/0")
                                     .arg(cover.arg("800102")));
    // A lesson without a curriculum type gets -1. Its length and its learned seconds are both 0,
    // yet it is not learned, because it had no stored row when the reply arrived.
    QCOMPARE(recordOf("800103"), QStringLiteral("id=800103 name=整式复习 chapter=第一章 有理数 grade=7 plate=2 "
                                                "cover=%1 seconds=0 ware=0 type=-1 learned=0/0")
                                     .arg(cover.arg("800103")));
    QCOMPARE(recordOf("800104"), QStringLiteral("id=800104 name=整式的加减 chapter=第一章 有理数 grade=8 plate=1 "
                                                "cover=%1 seconds=720 ware=3 type=1 learned=720/1")
                                     .arg(cover.arg("800104")));
    // Lessons without a stored row got one with 0 seconds.
    QCOMPARE(db.selectCourseLearnedSeconds("800101"), qint64(0));
    QCOMPARE(db.selectCourseLearnedSeconds("800103"), qint64(0));
    QCOMPARE(db.selectCourseLearnedSeconds("800102"), qint64(100));
}

void TestLearnRecord::rowBecomesARecord_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<qint64>("stored");  // -1: no CourseInfo row
    QTest::addColumn<QString>("record");
    QTest::addColumn<qint64>("storedAfter");

    // A text missing from the row becomes empty, and a missing curriculum type becomes -1.
    const QString base = "id=1 name= chapter= grade= plate= cover= ";
    // The ware value is a sum: a course-ware type of 1 or 2 adds 1 and an answer type of 1 adds 2,
    // so this row gives 3.
    QTest::newRow("course-ware and answer sheet") << Row { { "id", "1" }, { "coursewareType", "2" }, { "coursewareAnswerType", "1" } }
                                                  << qint64(-1) << base + "seconds=0 ware=3 type=-1 learned=0/0" << qint64(0);
    QTest::newRow("answer sheet only") << Row { { "id", "1" }, { "coursewareType", "0" }, { "coursewareAnswerType", "1" } }
                                       << qint64(-1) << base + "seconds=0 ware=2 type=-1 learned=0/0" << qint64(0);
    QTest::newRow("course-ware only") << Row { { "id", "1" }, { "coursewareType", "1" } } << qint64(-1)
                                      << base + "seconds=0 ware=1 type=-1 learned=0/0" << qint64(0);
    // The answer type counts only when the row has a course-ware type at all. A type of "0" is
    // enough, as the row "answer sheet only" shows with a ware value of 2.
    QTest::newRow("answer type alone counts nothing") << Row { { "id", "1" }, { "coursewareAnswerType", "1" } }
                                                      << qint64(-1) << base + "seconds=0 ware=0 type=-1 learned=0/0"
                                                      << qint64(0);
    // "yes" reads as 0 and adds nothing, but the key is present, so the answer sheet still adds
    // its 2.
    QTest::newRow("types that are no numbers") << Row { { "id", "1" }, { "coursewareType", "yes" }, { "coursewareAnswerType", "1" } }
                                               << qint64(-1) << base + "seconds=0 ware=2 type=-1 learned=0/0" << qint64(0);
    // Reaching the length exactly is enough: 600 of 600 is learned, 599 of 600 in the next row is
    // not.
    QTest::newRow("stored seconds reach the length")
        << Row { { "id", "1" }, { "courseSeconds", "600" }, { "curriculumType", "2" } } << qint64(600)
        << base + "seconds=600 ware=0 type=2 learned=600/1" << qint64(600);
    QTest::newRow("stored seconds short of the length") << Row { { "id", "1" }, { "courseSeconds", "600" } } << qint64(599)
                                                        << base + "seconds=600 ware=0 type=-1 learned=599/0" << qint64(599);
    // 0 stored seconds reach a length of 0. Without a stored row the same lesson is not learned,
    // as the rows with -1 show.
    QTest::newRow("length 0 with a stored row is learned") << Row { { "id", "1" } } << qint64(0)
                                                           << base + "seconds=0 ware=0 type=-1 learned=0/1" << qint64(0);
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold, so the length becomes 0.
    QTest::newRow("length that is no 32-bit number")
        << Row { { "id", "1" }, { "courseSeconds", "4294967296" } } << qint64(-1)
        << base + "seconds=0 ware=0 type=-1 learned=0/0" << qint64(0);
    QTest::newRow("texts as they are")
        << Row { { "id", "1" }, { "name", "名" }, { "chapterName", "章" }, { "gradeId", "g" }, { "coursePlateId", "p" },
                 { "cover", "c.png" }, { "courseSeconds", "30" }, { "curriculumType", "1" } }
        << qint64(-1) << "id=1 name=名 chapter=章 grade=g plate=p cover=c.png seconds=30 ware=0 type=1 learned=0/0"
        << qint64(0);
}

void TestLearnRecord::rowBecomesARecord()
{
    QFETCH(Row, row);
    QFETCH(qint64, stored);
    QFETCH(QString, record);
    QFETCH(qint64, storedAfter);
    signIn("5303");
    // A value of -1 inserts nothing, so the reply itself has to create the row that is read back
    // at the end.
    if (stored >= 0)
        SqliteDb().insertCourseInfo({ "1", QString::number(stored) });
    SignalRecorder context(ContextTask::instance());
    // Emitting the pool's signal directly checks its connection to the context without a request.
    // The result is read straight afterwards, with no event processing in between, so the slot
    // must have run within this statement.
    emit ContextTask::taskPoolForTesting()->sigLoadTodayLearnListReply(true, "ok", { row });
    QCOMPARE(context.args("sigTodayLearnInfo"), (QVariantList { true, QStringList { "1" } }));
    QCOMPARE(recordOf("1"), record);
    QCOMPARE(SqliteDb().selectCourseLearnedSeconds("1"), storedAfter);
}

void TestLearnRecord::recordsAlreadyHeldAreKept()
{
    signIn("5304");
    ContextTask* context = ContextTask::instance();
    // Lessons 1, 2, 1: the id is listed twice, the second row changes nothing.
    context->slotLoadTodayLearnListReply(true, QString(),
                                         { Row { { "id", "1" }, { "name", "a" } }, Row { { "id", "2" } },
                                           Row { { "id", "1" }, { "name", "b" }, { "courseSeconds", "90" } } });
    // The list of ids follows the reply, duplicates included, while the map keeps one record for
    // each id.
    QCOMPARE(Access::learnRecordIds(), (QStringList { "1", "2", "1" }));
    // The name "b" and the 90 seconds of the second row are dropped: the first row with an id
    // decides the record.
    QCOMPARE(recordOf("1"), QStringLiteral("id=1 name=a chapter= grade= plate= cover= seconds=0 ware=0 type=-1 learned=0/0"));
    // A later reply keeps the record of a lesson it lists again, and the record of one it drops.
    SqliteDb().updateCourseLearnedSeconds("1", 50);
    context->slotLoadTodayLearnListReply(true, QString(), { Row { { "id", "1" }, { "name", "c" } }, Row { { "id", "3" } } });
    // The new reply replaces the list and does not add to it: 2 is gone from the ids, although its
    // record can still be read below.
    QCOMPARE(Access::learnRecordIds(), (QStringList { "1", "3" }));
    // Just the start of the text is compared, so this test does not fix what the 50 stored seconds
    // do to the held record.
    QVERIFY(recordOf("1").startsWith("id=1 name=a "));
    QVERIFY(recordOf("2").startsWith("id=2 "));
    // A row without an id is a lesson with an empty id.
    context->slotLoadTodayLearnListReply(true, QString(), { Row { { "name", "x" } } });
    // The expected list has one entry, the empty id. That is different from the empty list after a
    // failed reply.
    QCOMPARE(Access::learnRecordIds(), QStringList { "" });
    QVERIFY(recordOf("").startsWith("id= name=x "));
}

void TestLearnRecord::failedListEmptiesTodaysList()
{
    signIn("5305");
    SignalRecorder context(ContextTask::instance());
    ContextTask::loadTodayLearnList(true);
    QVERIFY(settle());
    QCOMPARE(Access::learnRecordIds().size(), 4);

    // A failed transfer now answers too: today's list is empty, the records stay.
    QVERIFY(StandIn::shared().setFault(m_scope, "/app/today_learn/learn_record", "status", 500, 1));
    // The last argument of setFault() limits the fault to one request, so each failure here has to
    // be set up anew.
    ContextTask::loadTodayLearnList(true);
    QVERIFY(settle());
    // The recorder counts from its creation, so the good reply above is index 0 and this failed
    // one is index 1.
    QTRY_COMPARE(context.count("sigTodayLearnInfo"), 2);
    QCOMPARE(context.args("sigTodayLearnInfo", 1), (QVariantList { false, QStringList() }));
    QCOMPARE(Access::learnRecordIds(), QStringList());
    QVERIFY(recordOf("800101").startsWith("id=800101 "));

    // A rejected one likewise, with the code passed on.
    QVERIFY(StandIn::shared().setFault(m_scope, "/app/today_learn/learn_record", "code", 43001, 1));
    ContextTask::loadTodayLearnList(true);
    QVERIFY(settle());
    QTRY_COMPARE(context.count("sigTodayLearnInfo"), 3);
    QCOMPARE(context.args("sigTodayLearnInfo", 2), (QVariantList { false, QStringList() }));
    // Without an index the first signal is read. The status 500 above therefore emitted no
    // sigFalseCode, or its code would stand here.
    QCOMPARE(context.args("sigFalseCode"), QVariantList { 43001 });

    // The next good reply lists only its own lessons.
    ContextTask::instance()->slotLoadTodayLearnListReply(true, QString(), { Row { { "id", "800103" } } });
    QCOMPARE(context.args("sigTodayLearnInfo", 3), (QVariantList { true, QStringList { "800103" } }));
}

// --- the seven-day chart ---

void TestLearnRecord::sevenDayChartArrivesAsRows()
{
    // The stand-in charts the seven days up to its own today: this test runs on the real clock.
    const QDate today = QDate::currentDate();
    setClock(today, QTime::currentTime());
    // Today's total stays out of the map here. A day on the real clock lies after the days that
    // init() hands out, so its removal of old days would not reach it.
    signIn("5306", false);
    SqliteDb db;
    db.saveTodayLearn(300, text(today.addDays(-1)), "5306");
    db.saveTodayLearn(95, text(today.addDays(-3)), "5306");
    db.saveTodayLearn(40, text(today), "5306");
    db.saveTodayLearn(700, text(today.addDays(-1)), "5399");  // another user's day
    SignalRecorder context(ContextTask::instance());

    ContextTask::uploadTodayLearn(true);
    QVERIFY(settle());
    // Both finished days of the signed-in user are gone. Today's 40 seconds stay because the day
    // is not over, and the 700 seconds of the other user stay although they belong to a past day.
    QCOMPARE(storedRows(), (Rows { { text(today.addDays(-1)), "700", "5399" }, { text(today), "40", "5306" } }));

    ContextTask::loadSevenDayLearn(true);
    QVERIFY(settle());
    QTRY_COMPARE(context.count("sigSevenDayLearnTime"), 1);
    const QVariantList got = context.args("sigSevenDayLearnTime");
    QCOMPARE(got.at(0).toBool(), true);
    const QList<Row> rows = got.at(1).value<QList<Row>>();
    QCOMPARE(rows.size(), 7);
    // Days that were not uploaded are missing here, and the lookup below then expects "0". The 700
    // seconds of the other user must not appear.
    const QMap<QString, QString> uploaded { { text(today.addDays(-1)), "300" }, { text(today.addDays(-3)), "95" } };
    // The loop stops before the last row, which is today. Today was not part of the upload, so its
    // 40 seconds can come only from the local table.
    for (int i = 0; i < 6; ++i) {
        const QString date = rows.at(i).value("learnDate");
        QVERIFY2(QDate::fromString(date, "yyyy-MM-dd").isValid(), qPrintable(date));
        QCOMPARE(rows.at(i).value("timeLength"), uploaded.value(date, "0"));
    }
    // Today is shown as stored on this machine.
    QCOMPARE(rows.at(6).value("timeLength"), QStringLiteral("40"));
}

void TestLearnRecord::sevenDayFailureIsPassedOnEmpty()
{
    signIn("5307");
    SignalRecorder context(ContextTask::instance());
    // A code fault is an answer that rejects the request, so unlike a failed transfer it also
    // emits sigFalseCode.
    QVERIFY(StandIn::shared().setFault(m_scope, "/app/today_learn/get_learnTime", "code", 43002, 1));
    ContextTask::loadSevenDayLearn(true);
    QVERIFY(settle());
    QTRY_COMPARE(context.count("sigSevenDayLearnTime"), 1);
    QCOMPARE(context.args("sigSevenDayLearnTime").at(0).toBool(), false);
    QVERIFY(context.args("sigSevenDayLearnTime").at(1).value<QList<Row>>().isEmpty());
    QCOMPARE(context.args("sigFalseCode"), QVariantList { 43002 });
    // Rows that come with a failure are not passed on.
    ContextTask::instance()->slotLoadSevenDayLearnReply(false, "x", { Row { { "timeLength", "5" } } });
    // Index 1 is the signal of the direct call above, whose single row must not reach the
    // receiver.
    QVERIFY(context.args("sigSevenDayLearnTime", 1).at(1).value<QList<Row>>().isEmpty());
}

// --- the upload of past days ---

void TestLearnRecord::uploadRemovesOnlyTheSignedInUsersUploadedDays()
{
    const QDate next = m_day.addDays(1);
    // The first user learns on one day and on past midnight, the process keeps running.
    signIn("5311");
    // The seconds are counted for the signed-in user and the day on the clock. The flush then
    // writes them to the table, giving 50 for this day and, after the clock moves on, 7 for the
    // next.
    ContextTask::addLearnSeconds(50);
    ContextTask::flushLearnTime();
    setClock(next, QTime(8, 0));
    ContextTask::addLearnSeconds(7);
    ContextTask::flushLearnTime();
    // Another user signs in on the machine and learns as well; a third has a day left from before.
    signIn("5312");
    ContextTask::addLearnSeconds(4);
    ContextTask::flushLearnTime();
    // This row is written straight to the table and so never passes through the map.
    SqliteDb().saveTodayLearn(80, text(m_day), "5313");
    // The first user signs in again: the upload sends that user's finished day, and only that.
    signIn("5311");
    ContextTask::uploadTodayLearn(true);
    QVERIFY(settle());
    QCOMPARE(requests().size(), 1);
    // The 7 seconds of the same user are missing because that day is still running, and the 80
    // seconds of 5313 are missing because they belong to someone else.
    QCOMPARE(paramOf(requests().at(0).toObject(), "learn_dates"),
             QStringLiteral(R"([{"learnDate":%1,"timeLength":50,"userId":5311}])").arg(m_day.toString("yyyyMMdd")));
    QVERIFY(requests().at(0).toObject().value("verified").toBool());

    // The rows are in the order of storedRows(), first by date and then by user: the 80 seconds on
    // the first day, then the 7 and the 4 on the next.
    const Rows left { { text(m_day), "80", "5313" }, { text(next), "7", "5311" }, { text(next), "4", "5312" } };
    QCOMPARE(storedRows(), left);
    // The day taken left the map as well: no flush writes it back, and the next upload sends nothing.
    ContextTask::flushLearnTime();
    ContextTask::flushLearnTime();
    QCOMPARE(storedRows(), left);
    ContextTask::uploadTodayLearn(true);
    QVERIFY(settle());
    // With no finished day left, no request is sent, not even one with an empty list.
    QCOMPARE(requests().size(), 1);

    // A success reply that names no days removes nothing.
    emit ContextTask::taskPoolForTesting()->sigUpdateTodayLearnReply(true, "ok", QString());
    // A text that cannot be read as a list of days is treated like an empty one.
    emit ContextTask::taskPoolForTesting()->sigUpdateTodayLearnReply(true, "ok", "not a list");
    QCOMPARE(storedRows(), left);
}

void TestLearnRecord::dayPassingMidnightDuringTheUploadIsKept()
{
    const QDate yesterday = m_day.addDays(-1);
    const QDate next = m_day.addDays(1);
    signIn("5321");
    // At the time of the upload there are 30 seconds for a finished day and 20 for the day still
    // running.
    SqliteDb().saveTodayLearn(30, text(yesterday), "5321");
    ContextTask::addLearnSeconds(20);
    ContextTask::flushLearnTime();

    ContextTask::uploadTodayLearn(true);
    // The request has been answered, but the reply reaches the context only after midnight.
    QVERIFY(ContextTask::taskPoolForTesting()->threadPool()->waitForDone(30000));
    // From here on m_day counts as a past day too. If the reply removed whatever is old at that
    // moment, it would also take the 20 seconds, which were not in the request.
    setClock(next, QTime(0, 0, 5));
    QCoreApplication::processEvents();

    // Only yesterday was taken: the day that has just ended stays, in the table and in the map.
    QCOMPARE(storedRows(), (Rows { { text(m_day), "20", "5321" } }));
    // The flush would change the table if the map had lost the day or held another number. The
    // next upload then sends the 20 seconds, and after that nothing is left.
    ContextTask::flushLearnTime();
    QCOMPARE(SqliteDb().selectOldTodayLearn("5321"), (Rows { { text(m_day), "20", "5321" } }));
    ContextTask::uploadTodayLearn(true);
    QVERIFY(settle());
    QCOMPARE(requests().size(), 2);
    QCOMPARE(paramOf(requests().at(1).toObject(), "learn_dates"),
             QStringLiteral(R"([{"learnDate":%1,"timeLength":20,"userId":5321}])").arg(m_day.toString("yyyyMMdd")));
    QCOMPARE(storedRows(), Rows());
}

void TestLearnRecord::failedUploadKeepsTheDays_data()
{
    // What the value means depends on the kind: a reply code, a status or a body. The kinds "hang"
    // and "badjson" need none.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariantList>("falseCodes");

    // Only this row carries a reply code, so it is the only one that expects sigFalseCode. The
    // other failures have no code to pass on.
    QTest::newRow("rejected") << "code" << QVariant(43001) << QVariantList { 43001 };
    QTest::newRow("status 500") << "status" << QVariant(500) << QVariantList();
    QTest::newRow("no answer") << "hang" << QVariant() << QVariantList();
    QTest::newRow("empty body") << "body" << QVariant("") << QVariantList();
    QTest::newRow("broken JSON") << "badjson" << QVariant() << QVariantList();
}

void TestLearnRecord::failedUploadKeepsTheDays()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QVariantList, falseCodes);
    const QDate yesterday = m_day.addDays(-1);
    signIn("5331", false);
    // The seconds are added while the clock shows yesterday and flushed after it has moved on. The
    // row still belongs to yesterday, because the day is fixed when the seconds are added.
    setClock(yesterday, QTime(20, 0));
    ContextTask::addLearnSeconds(66);
    setClock(m_day, QTime(12, 0));
    ContextTask::flushLearnTime();
    // A request that is not answered now ends after 300 milliseconds, well within the 30 seconds
    // that settle() waits.
    if (kind == QLatin1String("hang"))
        HttpFunc::setTimeoutForTesting(300);
    QVERIFY(StandIn::shared().setFault(m_scope, "/app/today_learn/updat_learnTime", kind, value, 1));
    SignalRecorder context(ContextTask::instance());
    ContextTask::uploadTodayLearn(true);
    QVERIFY(settle());
    // The count is checked first, because for rows without a code there is no recorded signal
    // whose arguments could be read.
    QCOMPARE(context.count("sigFalseCode"), falseCodes.size());
    if (!falseCodes.isEmpty())
        QCOMPARE(context.args("sigFalseCode"), falseCodes);
    QCOMPARE(storedRows(), (Rows { { text(yesterday), "66", "5331" } }));
    // The day is still in the map and goes out again with the next upload.
    ContextTask::flushLearnTime();
    // The fault applied to one request, so the second upload gets a normal answer and needs the
    // normal timeout again.
    HttpFunc::setTimeoutForTesting(0);
    ContextTask::uploadTodayLearn(true);
    QVERIFY(settle());
    // The failed request was recorded as well, which makes two.
    QCOMPARE(requests().size(), 2);
    QCOMPARE(storedRows(), Rows());
    ContextTask::flushLearnTime();
    // The successful upload took the day out of the map too, so this flush has nothing to write
    // back.
    QCOMPARE(storedRows(), Rows());
}

// --- removing lessons and the heartbeat ---

void TestLearnRecord::deleteAndHeartbeatReplies()
{
    signIn("5341");
    SignalRecorder context(ContextTask::instance());
    ContextTask::deleteTodayLearnCourse({ "800101", "5" });
    ContextTask::learnHeartbeat("800102", "2", 30, 540);
    QVERIFY(settle());
    // Each lesson gets a reply signal of its own, in the order of the ids, although one call
    // removed them both.
    QTRY_COMPARE(context.count("sigDeleteTodayLearnCourseReply"), 2);
    QCOMPARE(context.args("sigDeleteTodayLearnCourseReply", 0), (QVariantList { true, "ok" }));
    QCOMPARE(context.args("sigDeleteTodayLearnCourseReply", 1).at(0).toBool(), false);
    QCOMPARE(context.args("sigFalseCode"), QVariantList { 40004 });
    QCOMPARE(context.count("sigFalseCode"), 1);  // the accepted heartbeat reports nothing
    // Two deletes and one heartbeat make three requests.
    QCOMPARE(requests().size(), 3);

    // The learning page asks for the list again after a delete: the lesson is gone.
    ContextTask::loadTodayLearnList(true);
    QVERIFY(settle());
    QTRY_COMPARE(context.count("sigTodayLearnInfo"), 1);
    QCOMPARE(context.args("sigTodayLearnInfo"), (QVariantList { true, QStringList { "800102", "800103", "800104" } }));
}

int main(int argc, char** argv)
{
    // The application object has to exist before the tests run, because settle() depends on its
    // event processing.
    QGuiApplication app(argc, argv);
    TestLearnRecord test;
    // The result is the number of failed tests, so the process ends with 0 when all have passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_learnrecord.moc"
