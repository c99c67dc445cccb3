// The learning-record requests against the stand-in: what goes on the wire (the stand-in checks
// each signature with its own canonical rule), the upload of the signed-in user's past days,
// the seven-day and today's-list conversions, and what the pool reports for rejected codes,
// unreadable bodies and failed transfers.
#include "api/httpfunc.h"
#include "api/task.h"
#include "api/taskpool.h"
#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"
#include "tests/support/api/rawstore.h"
#include "tests/support/api/standintest.h"
#include "tests/support/api/taskrows.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The upload writes this id as a bare JSON number, so it has to stay numeric text. The expected
// bodies below spell it out as 4242 and have to change together with it.
const char* const kUid = "4242";
const char* const kAk = "AK-learning";
const char* const kSk = "sk-Learning_Record9";
// The expected values below contain dates worked out from this day: day(-4) is 2024-05-16 and goes
// on the wire as 20240516, day(-1) is 20240519. Moving this date means rewriting them.
const QDate kToday(2024, 5, 20);

const char* const kUpload = "sigUpdateTodayLearnReply";
const char* const kSeven = "sigLoadSevenDayLearnReply";
const char* const kList = "sigLoadTodayLearnListReply";
const char* const kDelete = "sigDeleteTodayLearnCourseReply";
const char* const kTime = "sigLoadTodayTimeReply";
const char* const kFalse = "sigFalseCode";
const char* const kTimeOut = "sigHttpTimeOut";

using Rows = QList<QStringList>;

// The learning-record signals of a pool that the tests follow, in the order they came.
const QStringList kPoolSignals { kFalse, kTimeOut, kUpload, kSeven, kList, kDelete, kTime };

// Dates are stored with dashes, so day(-4) gives "2024-05-16"; the upload sends the same day as
// the number 20240516.
QString day(int offset)
{
    return kToday.addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// The value of a recorded parameter, decoded by the stand-in.
QString paramOf(const QJsonObject& request, const QString& name)
{
    // Parameters are recorded as [name, value] pairs. The first pair with the name wins, and a
    // missing name gives an empty string, so a comparison with an expected value fails instead of
    // crashing.
    for (const QJsonValue& pair : request.value("params").toArray()) {
        if (pair.toArray().at(0).toString() == name)
            return pair.toArray().at(1).toString();
    }
    return QString();
}

// The row paths of the types that send one.
QString pathOf(int type)
{
    switch (type) {
    case TaskType::UpdateTodayLearn:
        return "/app/today_learn/updat_learnTime";
    case TaskType::LoadSevenDayLearn:
        return "/app/today_learn/get_learnTime";
    case TaskType::LoadTodayLearnList:
        return "/app/today_learn/learn_record";
    case TaskType::DeleteTodayLearnCourse:
        return "/app/today_learn/delete_course";
    // Any type without its own case ends up on the heartbeat path, so a new request type needs a
    // case here. Otherwise its faults would be set on the wrong operation.
    default:
        return "/app/statistics/learn/heartbeat";
    }
}

// The days every upload test starts from: two past days of the signed-in user, one of another
// user, and today's growing row.
void storeDays()
{
    // The later past day is saved before the earlier one, while the upload is expected to list
    // 2024-05-16 before 2024-05-19. The expected order is therefore by date and not by insertion.
    SqliteDb db;
    db.saveTodayLearn(300, day(-1), kUid);
    db.saveTodayLearn(95, day(-4), kUid);
    db.saveTodayLearn(500, day(-1), QStringLiteral("77"));
    db.saveTodayLearn(40, day(0), kUid);
}

} // namespace

class TestLearningRequests : public StandInTest
{
    Q_OBJECT
public:
    TestLearningRequests() : StandInTest(QStringLiteral("learning"), QStringLiteral("DEVICE-LEARNING"), { kUid, kAk, kSk })
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void requestsAsRecorded_data();
    void requestsAsRecorded();
    void uploadSendsOnlyTheSignedInUsersPastDays();
    void uploadOfAnOddStoredDay();
    void uploadWithoutPastDaysSendsNothing();
    void sevenDayConversion_data();
    void sevenDayConversion();
    void todayListOfTheDataSet();
    void todayListConversion_data();
    void todayListConversion();
    void deleteAnswersEveryId();
    void todayTimeIsReadLocally();
    void rejectedByTheService_data();
    void rejectedByTheService();
    void failedTransfers_data();
    void failedTransfers();
    void shortArgumentLists_data();
    void shortArgumentLists();

private:
    QStringList argsOf(int type) const;

    // As a member it outlives the single tests, which all work on the tables that initTestCase
    // creates once.
    TempHome m_home;
};

void TestLearningRequests::initTestCase()
{
    // Qt Test calls the slot of this class, so the set-up of the base class runs only because it
    // is called here.
    StandInTest::initTestCase();
    QVERIFY(m_home.isValid());
    // With the clock held at 10:00 on kToday, day(0) counts as today and day(-1) as past, whatever
    // the date on which the tests run.
    StoreClock::setNowForTesting(QDateTime(kToday, QTime(10, 0)));
    // The connections are reset before the first SqliteDb of the tests is created in the next
    // line.
    ConnectionPool::resetForTesting();
    QVERIFY(SqliteDb().createTables());
}

void TestLearningRequests::cleanupTestCase()
{
    // The invalid time replaces the fixed moment set in initTestCase.
    StoreClock::setNowForTesting(QDateTime());
}

// Runs before every test and also before every data row. The tables are created only once, so
// without the delete the days saved by one row would still be there in the next, and uploads and
// today's seconds would no longer match.
void TestLearningRequests::init()
{
    StandInTest::init();
    execOnStoreFile(QStringLiteral("delete from TodayLearn"));
}

// Arguments after the base URL that make each type send one request.
QStringList TestLearningRequests::argsOf(int type) const
{
    switch (type) {
    case TaskType::DeleteTodayLearnCourse:
        return { "800101" };
    case TaskType::LearnHeartbeat:
        return { "7", "3", "120", "600" };
    default:
        return { kUid };
    }
}

// --- the wire ---

void TestLearningRequests::requestsAsRecorded_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("queries");
    // The number of bodies is also the number of requests the row expects, and queries needs an
    // entry for each of them.
    QTest::addColumn<QStringList>("bodies");

    // Percent-decoded, the body is learn_dates= followed by a compact JSON array. Dates, seconds
    // and user are numbers in it, and the stored 2024-05-16 has become 20240516. Today's 40
    // seconds and the 500 of user 77 from storeDays are missing on purpose.
    QTest::newRow("6 learning time") << int(TaskType::UpdateTodayLearn) << QStringList { kUid } << "POST"
                                     << QStringList { "" }
                                     << QStringList { "learn_dates=%5B%7B%22learnDate%22%3A20240516%2C%22timeLength%22%3A95"
                                                      "%2C%22userId%22%3A4242%7D%2C%7B%22learnDate%22%3A20240519%2C%22"
                                                      "timeLength%22%3A300%2C%22userId%22%3A4242%7D%5D" };
    QTest::newRow("7 seven days") << int(TaskType::LoadSevenDayLearn) << QStringList { kUid } << "POST"
                                  << QStringList { "" } << QStringList { "user_id=4242" };
    // The list names its user as uid in the query and has no body, whereas the seven-day request
    // sends user_id in the body.
    QTest::newRow("8 today's list") << int(TaskType::LoadTodayLearnList) << QStringList { kUid } << "GET"
                                    << QStringList { "uid=4242" } << QStringList { "" };
    QTest::newRow("10 one request per id") << int(TaskType::DeleteTodayLearnCourse) << QStringList { "5", "9" } << "POST"
                                           << QStringList { "", "" } << QStringList { "id=5", "id=9" };
    // The arguments come as kId, cpId, duration, totalDuration, but the body has them sorted by
    // name, so the 3 of the second argument is written first.
    QTest::newRow("38 heartbeat") << int(TaskType::LearnHeartbeat) << QStringList { "7", "3", "120", "600" } << "POST"
                                  << QStringList { "" } << QStringList { "cpId=3&duration=120&kId=7&totalDuration=600" };
    // Without encoding, "7&x=1" would add a parameter x of its own. The & becomes %26 and the =
    // becomes %3D, while the space in "3 4" has to be %20 and not a plus sign.
    QTest::newRow("38 values that need encoding")
        << int(TaskType::LearnHeartbeat) << QStringList { "7&x=1", "3 4", "120", "600" } << "POST" << QStringList { "" }
        << QStringList { "cpId=3%204&duration=120&kId=7%26x%3D1&totalDuration=600" };
}

void TestLearningRequests::requestsAsRecorded()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, method);
    QFETCH(QStringList, queries);
    QFETCH(QStringList, bodies);
    // Needed for the upload row, which sends nothing when there are no past days. The other types
    // are unaffected by the stored rows.
    storeDays();
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, args, bodies.size()));
    const QJsonArray requests = StandIn::shared().requests(scope());
    for (int i = 0; i < bodies.size(); ++i) {
        const QJsonObject r = requests.at(i).toObject();
        QCOMPARE(r.value("method").toString(), method);
        QCOMPARE(r.value("path").toString(), pathOf(type));
        // Query and body are compared as raw text, so the order of the parameters and the style of
        // encoding count as well as the values.
        QCOMPARE(r.value("query").toString(), queries.at(i));
        QCOMPARE(r.value("body").toString(), bodies.at(i));
        // The header is expected on every request, including the heartbeat and the deletions,
        // whose parameters do not name the user.
        QCOMPARE(r.value("headers").toObject().value("x-zeb-uid").toString(), QString(kUid));
        // The stand-in's own canonical rule of the operation agrees with the client's signature.
        QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    }
}

// --- the upload ---

void TestLearningRequests::uploadSendsOnlyTheSignedInUsersPastDays()
{
    // Of the four rows, three are past days: two of the signed-in user and one of user 77.
    // selectOldTodayLearn does not filter by user, which is why the last check counts 3 although
    // only two days are sent.
    storeDays();
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::UpdateTodayLearn, { kUid }, 1));
    const QJsonObject request = StandIn::shared().requests(scope()).at(0).toObject();
    // The parameter is compared after decoding, which shows the JSON itself: compact, and with the
    // oldest day first.
    QCOMPARE(paramOf(request, "learn_dates"),
             QStringLiteral(R"([{"learnDate":20240516,"timeLength":95,"userId":4242},)"
                            R"({"learnDate":20240519,"timeLength":300,"userId":4242}])"));
    QCOMPARE(log.order(), QStringList { kUpload });
    const QVariantList got = log.argsAt(0);
    QCOMPARE(got.at(0).toBool(), true);
    QCOMPARE(got.at(1).toString(), QStringLiteral("ok"));
    // The days taken travel with the reply, exactly as stored.
    QCOMPARE(Task::uploadedDaysOf(got.at(2).toString()),
             (Rows { { day(-4), "95", kUid }, { day(-1), "300", kUid } }));
    // The task itself deletes nothing.
    QCOMPARE(SqliteDb().selectOldTodayLearn().size(), 3);
}

void TestLearningRequests::uploadOfAnOddStoredDay()
{
    // Seconds that are no number are sent as 0; the reply still names the row as it is stored,
    // so that exactly that row can be removed.
    execOnStoreFile(QStringLiteral("insert into TodayLearn (date, learnedseconds, userId) values ('2024-05-18', 'lots', '4242')"));
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::UpdateTodayLearn, { kUid }, 1));
    // Only the seconds fall back to 0. The date is still converted, from 2024-05-18 to 20240518,
    // and the day is not skipped.
    QCOMPARE(paramOf(StandIn::shared().requests(scope()).at(0).toObject(), "learn_dates"),
             QStringLiteral(R"([{"learnDate":20240518,"timeLength":0,"userId":4242}])"));
    QCOMPARE(log.order(), QStringList { kUpload });
    QCOMPARE(log.argsAt(0).at(0).toBool(), true);
    QCOMPARE(Task::uploadedDaysOf(log.argsAt(0).at(2).toString()), (Rows { { "2024-05-18", "lots", kUid } }));
}

// The table is not empty here: it holds today's row and a past day of another user, and neither is
// a reason to send. The pool then stays silent, unlike a call without the user id, which gets a
// failed reply.
void TestLearningRequests::uploadWithoutPastDaysSendsNothing()
{
    SqliteDb db;
    db.saveTodayLearn(40, day(0), kUid);
    db.saveTodayLearn(300, day(-1), QStringLiteral("77"));
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::UpdateTodayLearn, { kUid }, 0));
    QCOMPARE(log.order(), QStringList());
}

// --- the seven-day chart ---

void TestLearningRequests::sevenDayConversion_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("msg");
    // Expected rows are written as JSON and read by rowsOf. All values are text because the
    // conversion delivers strings.
    QTest::addColumn<QString>("rows");

    const QStringList seven { kSeven };
    // One case per day: above the limit, negative, exactly the limit, text, a fraction, a number
    // beyond the int range, and the seventh day, which is replaced.
    const QByteArray week = R"({"code":10000,"msg":"ok","data":[
        {"learnDate":"2024-05-14","timeLength":90000},{"learnDate":"2024-05-15","timeLength":-5},
        {"learnDate":"2024-05-16","timeLength":86400},{"learnDate":"2024-05-17","timeLength":"77"},
        {"learnDate":"2024-05-18","timeLength":12.5},{"learnDate":"2024-05-19","timeLength":1e20},
        {"learnDate":"2024-05-20","timeLength":100}]})";
    // The limit is 86400, the seconds of 24 hours. 90000 is cut to it and -5 is raised to 0. The
    // fraction 12.5 and the huge 1e20 are not clamped but become 0, because they are not whole
    // numbers in int range. The seventh value, 100, gives way to the 250 seconds stored locally.
    QTest::newRow("clamped to a day, the seventh from the local table")
        << week << seven << true << "ok"
        << R"([{"learnDate":"2024-05-14","timeLength":"86400"},{"learnDate":"2024-05-15","timeLength":"0"},
              {"learnDate":"2024-05-16","timeLength":"86400"},{"learnDate":"2024-05-17","timeLength":"77"},
              {"learnDate":"2024-05-18","timeLength":"0"},{"learnDate":"2024-05-19","timeLength":"0"},
              {"learnDate":"2024-05-20","timeLength":"250"}])";
    // Clamping applies to numbers under other names too, so count 99999 becomes 86400, but
    // learnDate is exempt, or 20240514 would turn into 86400 as well. The flag is left out, and
    // the text "9" is replaced like a number would be.
    QTest::newRow("numeric dates stay dates, other numbers of the seventh are clamped")
        << QByteArray(R"({"code":10000,"data":[{"learnDate":20240514,"timeLength":5},{},{},{},{},{},
              {"learnDate":20240520,"timeLength":"9","count":99999,"flag":true}]})")
        << seven << true << ""
        << R"([{"learnDate":"20240514","timeLength":"5"},{},{},{},{},{},
              {"learnDate":"20240520","timeLength":"250","count":"86400"}])";
    // A null value is normally left out of the row, yet today's seconds are put in all the same,
    // so the seventh row does not depend on what the service sent for it.
    QTest::newRow("the seventh without timeLength gets today's seconds")
        << QByteArray(R"({"code":10000,"data":[{},{},{},{},{},{},{"learnDate":"2024-05-20","timeLength":null}]})") << seven
        << true << "" << R"([{},{},{},{},{},{},{"learnDate":"2024-05-20","timeLength":"250"}])";
    // The last of three elements keeps its 20: being last does not make an element today's, only
    // being the seventh does.
    QTest::newRow("fewer than seven: nothing replaced")
        << QByteArray(R"({"code":10000,"data":[{"timeLength":10},{"timeLength":90000},{"timeLength":20}]})") << seven
        << true << "" << R"([{"timeLength":"10"},{"timeLength":"86400"},{"timeLength":"20"}])";
    // The seventh position decides, not the end of the array and not a date; these elements have
    // no learnDate at all.
    QTest::newRow("more than seven: the seventh is replaced, the eighth clamped")
        << QByteArray(R"({"code":10000,"data":[{},{},{},{},{},{},{"timeLength":1},{"timeLength":90000}]})") << seven << true
        << "" << R"([{},{},{},{},{},{},{"timeLength":"250"},{"timeLength":"86400"}])";
    // Positions are counted in the array as received. "x" is first and null is third, so the
    // element with 3 is the seventh and becomes 250, although it is only the fifth row of the
    // result. The eighth keeps its 4.
    QTest::newRow("elements that are not objects are skipped but counted")
        << QByteArray(R"({"code":10000,"data":["x",{},null,{},{},{},{"timeLength":3},{"timeLength":4}]})") << seven << true
        << "" << R"([{},{},{},{},{"timeLength":"250"},{"timeLength":"4"}])";
    // An accepted code is enough for success. Data of the wrong shape gives an empty list together
    // with the message of the service.
    QTest::newRow("data that is not an array") << QByteArray(R"({"code":10000,"msg":"m","data":{"timeLength":1}})")
                                               << seven << true << "m" << "[]";
    QTest::newRow("no data") << QByteArray(R"({"code":10000,"msg":"m"})") << seven << true << "m" << "[]";
    QTest::newRow("empty array") << QByteArray(R"({"code":10000,"data":[]})") << seven << true << "" << "[]";
    // The data of a rejected reply is dropped even though it is well formed, while the message is
    // passed on.
    QTest::newRow("rejected: the reply, then the code")
        << QByteArray(R"({"code":43001,"msg":"gone","data":[{"timeLength":1}]})") << QStringList { kSeven, kFalse } << false
        << "gone" << "[]";
    // The code has to be a JSON number. The text "10000" counts as a rejection, and the code then
    // reported is 0.
    QTest::newRow("code as text") << QByteArray(R"({"code":"10000","data":[]})") << QStringList { kSeven, kFalse }
                                  << false << "" << "[]";
    // A body that is not a JSON object has no code to report, so the reply fails without the
    // signal for rejected codes. The array in the next row is valid JSON but is treated in the
    // same way.
    QTest::newRow("empty body") << QByteArray() << seven << false << "" << "[]";
    QTest::newRow("JSON array") << QByteArray(R"([{"code":10000}])") << seven << false << "" << "[]";
}

void TestLearningRequests::sevenDayConversion()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, order);
    QFETCH(bool, ok);
    QFETCH(QString, msg);
    QFETCH(QString, rows);
    SqliteDb db;
    // Only the first row may supply the seventh value. The 999 belongs to another user and the 888
    // to yesterday, so either number in the result would point to a wrong lookup.
    db.saveTodayLearn(250, day(0), kUid);
    db.saveTodayLearn(999, day(0), QStringLiteral("77"));
    db.saveTodayLearn(888, day(-1), kUid);
    // The fault has to be set before run(), because it replaces the body of the answer to the
    // coming request.
    QVERIFY(StandIn::shared().setFault(scope(), pathOf(TaskType::LoadSevenDayLearn), "body", QString::fromUtf8(body), 1));
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::LoadSevenDayLearn, { kUid }, 1));
    QCOMPARE(log.order(), order);
    const QVariantList got = log.args(kSeven);
    QCOMPARE(got.at(0).toBool(), ok);
    QCOMPARE(got.at(1).toString(), msg);
    COMPARE_ROWS(got.at(2).value<taskMapList>(), rowsOf(rows));
    // The expected code is read from the same body. toInt gives 0 for the text "10000", which is
    // what the pool reports as well.
    if (order.contains(kFalse))
        QCOMPARE(log.args(kFalse).at(0).toInt(), QJsonDocument::fromJson(body).object().value("code").toInt());
}

// --- today's list ---

void TestLearningRequests::todayListOfTheDataSet()
{
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::LoadTodayLearnList, { kUid }, 1));
    QCOMPARE(log.order(), QStringList { kList });
    const QVariantList got = log.argsAt(0);
    QCOMPARE(got.at(0).toBool(), true);
    QCOMPARE(got.at(1).toString(), QStringLiteral("ok"));
    const taskMapList rows = got.at(2).value<taskMapList>();
    QStringList ids;
    for (const taskStringMap& row : rows)
        ids << row.value("id");
    QCOMPARE(ids, (QStringList { "800101", "800102", "800103", "800104" }));
    const QString cover = QStringLiteral("http://127.0.0.1:%1/static/covers/%2.png").arg(StandIn::shared().port());
    taskStringMap first = rowsOf(R"([{"id":"800101","name":"有理数的加法","chapterName":"第一章 有理数",
        "courseSeconds":"600","gradeId":"7","coursePlateId":"2","knowledgeId":"1","curriculumType":"1",
        "coursewareType":"1","coursewareAnswerType":"1"}])").first();
    first.insert("cover", cover.arg("800101"));
    // A slice of one row keeps the comparison in list form. The first and last rows are compared
    // in full, the two between them only by id.
    COMPARE_ROWS(rows.mid(0, 1), taskMapList { first });
    // Texts stay texts; true, null, lists and objects are left out; a fraction is 0.
    taskStringMap last = rowsOf(R"([{"id":"800104","name":"整式的加减","chapterName":"第一章 有理数",
        "courseSeconds":"720","gradeId":"8","coursePlateId":"1","knowledgeId":"1","curriculumType":"1",
        "coursewareType":"2","coursewareAnswerType":"1","score":"0"}])").first();
    last.insert("cover", cover.arg("800104"));
    COMPARE_ROWS(rows.mid(3, 1), taskMapList { last });
}

void TestLearningRequests::todayListConversion_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("rows");

    const QStringList list { kList };
    // A whole number such as 12.0 becomes "12", but 12.5 becomes "0". 2147483648 is one above the
    // largest int and becomes "0", while -2147483648 just fits and is kept; unlike in the chart,
    // negative numbers are not raised to 0. The text "12.5" and the empty text stay as they are,
    // and c to g leave no entry.
    QTest::newRow("values") << QByteArray(R"({"code":10000,"data":[{"id":1,"a":12.0,"b":12.5,"c":true,"d":false,
                                  "e":null,"f":[1],"g":{"x":1},"h":"","i":2147483648,"j":-2147483648,"k":"12.5"}]})")
                            << list << true
                            << R"([{"id":"1","a":"12","b":"0","h":"","i":"0","j":"-2147483648","k":"12.5"}])";
    // An empty object still gives an empty row. The object inside the nested array is not
    // unpacked, so id 3 does not appear.
    QTest::newRow("elements that are not objects are skipped")
        << QByteArray(R"({"code":10000,"data":[1,{"id":2},"x",null,[{"id":3}],{}]})") << list << true
        << R"([{"id":"2"},{}])";
    QTest::newRow("duplicate ids are both listed")
        << QByteArray(R"({"code":10000,"data":[{"id":1,"name":"a"},{"id":1,"name":"b"}]})") << list << true
        << R"([{"id":"1","name":"a"},{"id":"1","name":"b"}])";
    QTest::newRow("data that is an object") << QByteArray(R"({"code":10000,"data":{"id":1}})") << list << true << "[]";
    QTest::newRow("data null") << QByteArray(R"({"code":10000,"data":null})") << list << true << "[]";
    QTest::newRow("rejected") << QByteArray(R"({"code":43002,"msg":"elsewhere"})") << QStringList { kList, kFalse }
                              << false << "[]";
    // An object without a code counts as rejected and not as unreadable, so the signal for the
    // code follows the reply. Text that is not JSON, in the row below, gives the failed reply
    // alone.
    QTest::newRow("code missing") << QByteArray(R"({"data":[{"id":1}]})") << QStringList { kList, kFalse } << false
                                  << "[]";
    QTest::newRow("not JSON") << QByteArray("<html>") << list << false << "[]";
}

void TestLearningRequests::todayListConversion()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, order);
    QFETCH(bool, ok);
    QFETCH(QString, rows);
    QVERIFY(StandIn::shared().setFault(scope(), pathOf(TaskType::LoadTodayLearnList), "body", QString::fromUtf8(body), 1));
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::LoadTodayLearnList, { kUid }, 1));
    QCOMPARE(log.order(), order);
    // The reply comes first in every expected order, so index 0 is right for rejected bodies too.
    QCOMPARE(log.argsAt(0).at(0).toBool(), ok);
    COMPARE_ROWS(log.argsAt(0).at(2).value<taskMapList>(), rowsOf(rows));
}

// --- removing lessons ---

void TestLearningRequests::deleteAnswersEveryId()
{
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    // The middle id is not on the list; the last one goes on all the same.
    QVERIFY(run(pool, TaskType::DeleteTodayLearnCourse, { "800101", "5", "800103" }, 3));
    // Each id has its own reply, and the code of a rejection follows directly after the reply it
    // belongs to. Index 1 is therefore the reply for id 5, index 2 its code, and index 3 the reply
    // for 800103.
    QCOMPARE(log.order(), (QStringList { kDelete, kDelete, kFalse, kDelete }));
    QCOMPARE(log.argsAt(0), (QVariantList { true, "ok" }));
    QCOMPARE(log.argsAt(1).at(0).toBool(), false);
    QCOMPARE(log.argsAt(1).at(1).toString(), QStringLiteral("课程不在今日学习中"));
    QCOMPARE(log.argsAt(2), QVariantList { 40004 });
    QCOMPARE(log.argsAt(3), (QVariantList { true, "ok" }));

    // A new recorder on the same pool starts empty, so the reply to the list request is at index 0
    // again.
    SignalRecorder after(&pool, kPoolSignals);
    // The 4 is made up of the three deletions before and this list request.
    QVERIFY(run(pool, TaskType::LoadTodayLearnList, { kUid }, 4));
    QStringList ids;
    for (const taskStringMap& row : after.argsAt(0).at(2).value<taskMapList>())
        ids << row.value("id");
    QCOMPARE(ids, (QStringList { "800102", "800104" }));
}

// --- today's seconds ---

void TestLearningRequests::todayTimeIsReadLocally()
{
    // Yesterday's 80 seconds must not be added: the expected answer is 250 and not 330.
    SqliteDb db;
    db.saveTodayLearn(250, day(0), kUid);
    db.saveTodayLearn(80, day(-1), kUid);
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::LoadTodayTime, { kUid }, 0));
    // A user without a row for today gets a successful reply with "0", not a failure. Still no
    // request has gone out after both calls.
    QVERIFY(run(pool, TaskType::LoadTodayTime, { "77" }, 0));
    QCOMPARE(log.order(), (QStringList { kTime, kTime }));
    QCOMPARE(log.argsAt(0), (QVariantList { true, QStringLiteral("数据返回成功"), "250" }));
    QCOMPARE(log.argsAt(1), (QVariantList { true, QStringLiteral("数据返回成功"), "0" }));
}

// --- rejections of the stand-in ---

void TestLearningRequests::rejectedByTheService_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("code");

    // A guest is rejected with 43001. A signed-in user who asks for the data of user 77 gets 43002
    // in the rows below.
    QTest::newRow("6 guest") << int(TaskType::UpdateTodayLearn) << QStringList { kUid } << true
                             << QStringList { kUpload, kFalse } << 43001;
    QTest::newRow("7 guest") << int(TaskType::LoadSevenDayLearn) << QStringList { kUid } << true
                             << QStringList { kSeven, kFalse } << 43001;
    QTest::newRow("7 chart of another user") << int(TaskType::LoadSevenDayLearn) << QStringList { "77" } << false
                                             << QStringList { kSeven, kFalse } << 43002;
    QTest::newRow("8 list of another user") << int(TaskType::LoadTodayLearnList) << QStringList { "77" } << false
                                            << QStringList { kList, kFalse } << 43002;
    // The client sends the id as it is and leaves the check to the service, so one request goes
    // out and 40001 comes back.
    QTest::newRow("10 id that is not a number") << int(TaskType::DeleteTodayLearnCourse) << QStringList { "8001x" }
                                                << false << QStringList { kDelete, kFalse } << 40001;
    // The heartbeat has no reply signal of its own, so the rejected code is the only thing the
    // pool reports.
    QTest::newRow("38 guest: the code alone") << int(TaskType::LearnHeartbeat) << QStringList { "7", "3", "120", "600" }
                                              << true << QStringList { kFalse } << 43001;
    QTest::newRow("38 position that is not a number")
        << int(TaskType::LearnHeartbeat) << QStringList { "7", "3", "-1", "600" } << false << QStringList { kFalse }
        << 40001;
}

void TestLearningRequests::rejectedByTheService()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(bool, guest);
    QFETCH(QStringList, order);
    QFETCH(int, code);
    // The guest's upload needs past days of this user, or no request would be sent and there would
    // be nothing to reject.
    storeDays();
    if (guest)
        HttpFunc::setGuestCredentials();
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, args, 1));
    QCOMPARE(log.order(), order);
    QCOMPARE(log.args(kFalse), QVariantList { code });
    // More than one signal means that the type has a reply, which comes before the code.
    if (order.size() > 1) {
        const QVariantList got = log.argsAt(0);
        QCOMPARE(got.at(0).toBool(), false);
        QVERIFY(!got.at(1).toString().isEmpty());  // the service's message
        // The reply to a deletion has only a result and a message. The others carry a third value,
        // text for the upload and a list for the chart and today's list. Reading it as the other
        // kind gives an empty value, so both checks can run for every type and the one that fits
        // does the work.
        if (got.size() > 2) {
            QVERIFY(got.at(2).toString().isEmpty());
            QVERIFY(got.at(2).value<taskMapList>().isEmpty());
        }
    }
}

// --- failed transfers: every type but the heartbeat still answers ---

void TestLearningRequests::failedTransfers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("order");

    // Each type is listed with the signals expected for any broken transfer. None of them includes
    // kFalse, because without a readable reply there is no code to report; the heartbeat stays
    // silent.
    const struct
    {
        const char* name;
        int type;
        QStringList order;
    } types[] = {
        { "6", TaskType::UpdateTodayLearn, { kUpload } },
        { "7", TaskType::LoadSevenDayLearn, { kSeven } },
        { "8", TaskType::LoadTodayLearnList, { kList } },
        { "10", TaskType::DeleteTodayLearnCourse, { kDelete } },
        { "38", TaskType::LearnHeartbeat, {} },
    };
    for (const auto& t : types) {
        // Four failures per type, giving twenty rows. A redirect without a target counts as
        // failed, just like a server error, an answer that never comes and broken JSON.
        QTest::addRow("%s status 500", t.name) << t.type << "status" << QVariant(500) << t.order;
        QTest::addRow("%s status 302 without a target", t.name) << t.type << "status" << QVariant(302) << t.order;
        QTest::addRow("%s no answer", t.name) << t.type << "hang" << QVariant() << t.order;
        QTest::addRow("%s broken JSON", t.name) << t.type << "badjson" << QVariant() << t.order;
    }
    // The upload's empty reply is also told as a time-out, which nothing receives.
    QTest::newRow("6 empty body") << int(TaskType::UpdateTodayLearn) << "body" << QVariant("")
                                  << QStringList { kTimeOut, kUpload };
    // Only the upload reports a time-out for an empty body; the chart gives just its failed reply.
    QTest::newRow("7 empty body") << int(TaskType::LoadSevenDayLearn) << "body" << QVariant("") << QStringList { kSeven };
    QTest::newRow("38 empty body") << int(TaskType::LearnHeartbeat) << "body" << QVariant("") << QStringList();
}

void TestLearningRequests::failedTransfers()
{
    QFETCH(int, type);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QStringList, order);
    storeDays();
    // Shortened before the request is sent, so that the row without an answer does not wait for
    // the usual time-out.
    if (kind == QLatin1String("hang"))
        HttpFunc::setTimeoutForTesting(300);
    QVERIFY(StandIn::shared().setFault(scope(), pathOf(type), kind, value, 1));
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, argsOf(type), 1));
    QCOMPARE(log.order(), order);
    // For the heartbeat the empty order has already been checked, and there are no arguments to
    // look at.
    if (order.isEmpty())
        return;
    if (order.contains(kTimeOut))
        QCOMPARE(log.args(kTimeOut), QVariantList { QString() });
    // Here the reply is the last signal, after a possible time-out: index 1 for the upload with
    // the empty body, index 0 otherwise. For rejected codes it is the other way round, and the
    // reply comes first.
    const QVariantList got = log.argsAt(order.size() - 1);
    QCOMPARE(got.at(0).toBool(), false);
    // A failed transfer has no message from the service, so the text is empty, whereas a rejection
    // passes one on.
    QCOMPARE(got.at(1).toString(), QString());
    if (got.size() > 2) {
        QVERIFY(got.at(2).toString().isEmpty());
        QVERIFY(got.at(2).value<taskMapList>().isEmpty());
    }
}

// --- argument lists too short to send ---

void TestLearningRequests::shortArgumentLists_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("6 without the user") << int(TaskType::UpdateTodayLearn) << QStringList() << QStringList { kUpload };
    QTest::newRow("7 without the user") << int(TaskType::LoadSevenDayLearn) << QStringList() << QStringList { kSeven };
    QTest::newRow("8 without the user") << int(TaskType::LoadTodayLearnList) << QStringList() << QStringList { kList };
    QTest::newRow("10 without ids") << int(TaskType::DeleteTodayLearnCourse) << QStringList() << QStringList { kDelete };
    // The local lookup follows the same rule as the requests: without a user it answers with a
    // failure and not with "0".
    QTest::newRow("13 without the user") << int(TaskType::LoadTodayTime) << QStringList() << QStringList { kTime };
    // Three of the four values are not enough. Nothing is sent, and as the heartbeat has no reply
    // signal, nothing is reported either.
    QTest::newRow("38 without the length") << int(TaskType::LearnHeartbeat) << QStringList { "7", "3", "120" }
                                           << QStringList();
}

void TestLearningRequests::shortArgumentLists()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QStringList, order);
    // With past days in the table, the missing user id is the only reason left for the upload to
    // send nothing.
    storeDays();
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, args, 0));
    QCOMPARE(log.order(), order);
    // Each type with a reply signal answers exactly once and with a failure, so a caller waiting
    // for it is not left hanging.
    if (!order.isEmpty())
        QCOMPARE(log.argsAt(0).at(0).toBool(), false);
}

// The tests need an event loop for requests and signals but no windows, so the variant without a
// GUI is enough.
QTEST_GUILESS_MAIN(TestLearningRequests)
#include "tst_learningrequests.moc"
