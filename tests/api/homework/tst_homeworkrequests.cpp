// The four class-homework requests against the stand-in: what goes on the wire (the stand-in
// checks each signature with its own canonical rule; the test checks the canonical string the
// client signed and the parameters the stand-in received), how each reply becomes string maps,
// and what the pool reports for rejected codes, odd envelopes, unreadable bodies and failed or
// timed-out transfers.
#include "api/httpfunc.h"
#include "api/task.h"
#include "api/taskpool.h"
#include "tests/support/api/standintest.h"
#include "tests/support/api/taskrows.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QtTest>

namespace {

// The base class gets these three as the test's credentials. kUid is also the user_id argument of
// the class list request and the expected x-zeb-uid header, so changing it means changing the
// literal "5150" in the expected canonical string and parameters too.
const char* const kUid = "5150";
const char* const kAk = "AK-homework";
const char* const kSk = "sk-Class_Homework5";
// The data set accepts this student for these credentials, while "S1" is answered with code 43002.
// The expected rows and canonical strings spell S5150 out, so they have to change along with it.
const QString kStudent = QStringLiteral("S5150");

// These strings must match the signal names as the recorder reports them, because heardAt() and
// the order checks compare by name. They also have to stay above kPoolSignals, which copies them
// during static initialisation, and that runs in order of declaration within one source file.
const QString kClasses = QStringLiteral("sigLoadClassList");
const QString kWorks = QStringLiteral("sigLoadClassWorkList");
const QString kDetails = QStringLiteral("sigLoadClassWorkDetailList");
const QString kSubmit = QStringLiteral("sigSubmitClassWork");
const QString kFalse = QStringLiteral("sigFalseCode");

// The homework signals of a pool that the tests follow, in the order they came.
const QStringList kPoolSignals { kClasses, kWorks, kDetails, kSubmit, kFalse };

// One signal as heard on the GUI thread: ok, msg, the information list or homework id (as
// text, the list joined by "|"; empty for the others), the rows; sigFalseCode keeps its code
// in msg.
struct Heard
{
    // An empty name marks "no such signal". Together with ok = false it makes a missing signal
    // fail both a QVERIFY on ok and a comparison of the message with a non-empty text.
    QString name;
    bool ok = false;
    QString msg;
    QString extra;
    taskMapList rows;
};

// The i-th signal the recorder heard, in the one shape of all of them.
Heard heardAt(const SignalRecorder& log, int i)
{
    // The signals differ in their arguments: sigFalseCode has the code alone, submit has ok and
    // msg, the class list adds the rows, and the other two put the information list or the
    // homework id before the rows.
    const QString name = log.nameAt(i);
    const QVariantList args = log.argsAt(i);
    // Leaves before the arguments are touched, since args.last() further down must not be called
    // on an empty list.
    if (name.isEmpty())
        return {};
    // This signal has no ok flag, so its single integer is turned into text and kept in msg; code
    // 43002 is read back as "43002".
    if (name == kFalse)
        return Heard { kFalse, false, QString::number(args.value(0).toInt()), QString(), {} };
    Heard heard { name, args.value(0).toBool(), args.value(1).toString(), QString(), {} };
    // A list with one entry joins to that entry alone, so the class id "7" comes out as "7"
    // without a separator. An empty list gives an empty string, which compares equal to QString().
    if (name == kWorks)
        heard.extra = args.value(2).toStringList().join('|');
    else if (name == kDetails)
        heard.extra = args.value(2).toString();
    // The rows are the last argument wherever they exist, at index 2 for classes and index 3 for
    // the other two lists. Submit is kept out because its last argument is the message.
    if (name != kSubmit)
        heard.rows = args.last().value<taskMapList>();
    return heard;
}

// The path serves two purposes: it is the expected request path, and it is the key under which a
// fault is set for a type. The submit type is handled by the default branch, so a newly added type
// would get the submit path until it has its own case.
QString pathOf(int type)
{
    switch (type) {
    case TaskType::LoadClassList:
        return "/app/zuoye/get_zuoye_class_list";
    case TaskType::LoadClassWorkList:
        return "/app/zuoye/get_zuoye_list";
    case TaskType::LoadClassWorkDetailList:
        return "/app/zuoye/get_zuoye_details";
    default:
        return "/app/zuoye/submit_progress";
    }
}

// One signal per type carries both outcomes, with ok telling them apart, so the success tests and
// the failure tests use the same mapping.
QString signalOf(int type)
{
    switch (type) {
    case TaskType::LoadClassList:
        return kClasses;
    case TaskType::LoadClassWorkList:
        return kWorks;
    case TaskType::LoadClassWorkDetailList:
        return kDetails;
    default:
        return kSubmit;
    }
}

// Arguments after the base URL that the data set answers.
QStringList goodArgs(int type)
{
    // Order matters, as the arguments are positional. The homework list takes class id, status,
    // page number and page size. Submit takes student and homework id, then groups of five:
    // details id, kpointId, kpointTime, watchTime and status.
    switch (type) {
    case TaskType::LoadClassList:
        return { kUid };
    case TaskType::LoadClassWorkList:
        return { "7", "0", "1", "20" };
    case TaskType::LoadClassWorkDetailList:
        return { "5001", kStudent };
    default:
        return { kStudent, "5001", "D1", "700101", "600", "120", "0" };
    }
}

// What the failure signal of a type carries besides ok and msg for goodArgs().
QString extraOf(int type)
{
    // Both values repeat the first argument of goodArgs() for the type, so the two functions must
    // be changed together. Class list and submit signals have nothing to carry here.
    switch (type) {
    case TaskType::LoadClassWorkList:
        return "7";
    case TaskType::LoadClassWorkDetailList:
        return "5001";
    default:
        return QString();
    }
}

// Loops over this array give every type its own row for guest credentials, an empty body, a hang
// and status 500.
const int kTypes[] = { TaskType::LoadClassList, TaskType::LoadClassWorkList, TaskType::LoadClassWorkDetailList,
                       TaskType::SubmitClassWork };

QString typeName(int type)
{
    // Used as the prefix of row names built in loops, which keeps the names distinct between
    // types.
    return QString::number(type);
}

// The parameters are recorded as an array of [name, value] pairs, not as an object, so their order
// on the wire can be checked. A missing entry gives an empty array.
QJsonArray paramsOf(const QJsonObject& request)
{
    return request.value("params").toArray();
}

// Returns the value of the first pair with that name. An absent name gives a null string, which
// cannot be told from an empty value by comparison.
QString paramValue(const QJsonObject& request, const QString& name)
{
    for (const QJsonValue& pair : paramsOf(request)) {
        if (pair.toArray().at(0).toString() == name)
            return pair.toArray().at(1).toString();
    }
    return QString();
}

} // namespace

class TestHomeworkRequests : public StandInTest
{
    Q_OBJECT
public:
    TestHomeworkRequests() : StandInTest(QStringLiteral("homework"), QStringLiteral("DEVICE-HOMEWORK"), { kUid, kAk, kSk })
    {
    }

private slots:
    // Qt Test runs a slot once for each row that the slot of the same name with the suffix _data
    // has added, and runs a slot without such a partner once.
    void requestsAsRecorded_data();
    void requestsAsRecorded();
    void progressTextIsJsonWhateverTheValues();
    void classListReply();
    void homeworkListPages_data();
    void homeworkListPages();
    void homeworkRowsOfOddShapes();
    void detailRowsKeepBooleansAsText();
    void detailRowsOfOddShapes();
    void successWithoutRows_data();
    void successWithoutRows();
    void submitReply();
    void rejectedByTheService_data();
    void rejectedByTheService();
    void failedTransfers_data();
    void failedTransfers();
    void shortArgumentLists_data();
    void shortArgumentLists();
};

// --- the wire ---

void TestHomeworkRequests::requestsAsRecorded_data()
{
    // The canonical string is each parameter name followed directly by its value, sorted by name
    // and without separators. The status is the second argument of the homework list but comes
    // last there: classId7, pageNum1, pageSize20, zuoyeStatus0.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("canonical");
    QTest::addColumn<QStringList>("params");  // name, value, name, value ... as the stand-in decoded them

    // The cast to int makes the cell match addColumn<int>; Qt Test asserts when the type of a cell
    // differs from that of its column.
    QTest::newRow("32 classes") << int(TaskType::LoadClassList) << QStringList { kUid } << "user_id5150"
                                << QStringList { "user_id", "5150" };
    QTest::newRow("33 homework list") << int(TaskType::LoadClassWorkList) << QStringList { "7", "0", "1", "20" }
                                      << "classId7pageNum1pageSize20zuoyeStatus0"
                                      << QStringList { "classId", "7", "pageNum", "1", "pageSize", "20", "zuoyeStatus", "0" };
    QTest::newRow("34 details") << int(TaskType::LoadClassWorkDetailList) << QStringList { "5001", kStudent }
                                << "studentIdS5150zuoyeId5001" << QStringList { "studentId", "S5150", "zuoyeId", "5001" };

    // The lesson entry is compact JSON with its keys in alphabetical order and each value a
    // string, numbers included. The text is part of the signed string, so a different key order or
    // an added space would change the signature.
    const QString one = R"([{"kpointId":"700101","kpointTime":"600","watchTime":"120","zuoyeDetailsId":"D1",)"
                        R"("zuoyeDetailsStatus":"0"}])";
    QTest::newRow("35 one lesson") << int(TaskType::SubmitClassWork)
                                   << QStringList { kStudent, "5001", "D1", "700101", "600", "120", "0" }
                                   << "detailsJson" + one + "studentIdS5150zuoyeId5001"
                                   << QStringList { "detailsJson", one, "studentId", "S5150", "zuoyeId", "5001" };
    // Without any lesson group the field is still sent and signed, as an empty array.
    QTest::newRow("35 no lessons") << int(TaskType::SubmitClassWork) << QStringList { kStudent, "5001" }
                                   << "detailsJson[]studentIdS5150zuoyeId5001"
                                   << QStringList { "detailsJson", "[]", "studentId", "S5150", "zuoyeId", "5001" };
    // Groups keep the order of the arguments in the array. After student and homework id the next
    // row has 12 arguments: two whole groups of five, and the two left over (D9 and 700109) appear
    // nowhere in the text.
    const QString two = R"([{"kpointId":"700101","kpointTime":"600","watchTime":"600","zuoyeDetailsId":"D1",)"
                        R"("zuoyeDetailsStatus":"1"},{"kpointId":"700103","kpointTime":"720","watchTime":"30",)"
                        R"("zuoyeDetailsId":"D3","zuoyeDetailsStatus":"0"}])";
    QTest::newRow("35 two lessons, a broken group is not sent")
        << int(TaskType::SubmitClassWork)
        << QStringList { kStudent, "5001", "D1", "700101", "600", "600", "1", "D3", "700103", "720", "30", "0", "D9", "700109" }
        << "detailsJson" + two + "studentIdS5150zuoyeId5001"
        << QStringList { "detailsJson", two, "studentId", "S5150", "zuoyeId", "5001" };
}

void TestHomeworkRequests::requestsAsRecorded()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, canonical);
    QFETCH(QStringList, params);
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, args, 1));
    const QJsonObject r = StandIn::shared().requests(scope()).at(0).toObject();
    QCOMPARE(r.value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(r.value("path").toString(), pathOf(type));
    // All parameters travel in the form body, so the URL has no query part.
    QCOMPARE(r.value("query").toString(), QString());
    QCOMPARE(r.value("headers").toObject().value("x-zeb-uid").toString(), QString(kUid));
    // The client signed exactly the canonical string of the operation ...
    QCOMPARE(r.value("headers").toObject().value("Content-MD5").toString(),
             QString::fromLatin1(QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Md5).toHex()));
    // ... and the stand-in's own rule for it agrees.
    QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    // Names and values are flattened into one list so that a single comparison covers order, count
    // and content; an extra parameter fails it as well.
    QStringList received;
    for (const QJsonValue& pair : paramsOf(r))
        received << pair.toArray().at(0).toString() << pair.toArray().at(1).toString();
    QCOMPARE(received, params);
    // The form on the wire: the same fields in the same order, each value percent-encoded.
    QStringList fields;
    // Names are plain ASCII letters and underscores and go out as they are. For the row without
    // lessons the body becomes detailsJson=%5B%5D&studentId=S5150&zuoyeId=5001.
    for (int i = 0; i + 1 < params.size(); i += 2)
        fields << params.at(i) + "=" + QString::fromLatin1(QUrl::toPercentEncoding(params.at(i + 1)));
    QCOMPARE(r.value("body").toString(), fields.join('&'));
    // One signal in total: a success is not accompanied by sigFalseCode.
    QCOMPARE(log.order(), QStringList { signalOf(type) });
    QVERIFY2(heardAt(log, 0).ok, qPrintable(heardAt(log, 0).msg));
}

// The values pass through two encodings, JSON text first and form encoding second, and the
// signature covers the JSON text before form encoding. The test checks the exact text, then parses
// it back to see that each argument returns unchanged.
void TestHomeworkRequests::progressTextIsJsonWhateverTheValues()
{
    // Quotes, backslashes, form separators, other scripts and control characters in every field.
    const QStringList group { "D\"1\\", "7001&01=+%", "六百秒", "12\t0", "1}]" };
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::SubmitClassWork, QStringList { kStudent, "5001" } + group, 1));
    const QJsonObject r = StandIn::shared().requests(scope()).at(0).toObject();
    QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    const QString text = paramValue(r, "detailsJson");
    // JSON escapes the quote, the backslash and the tab. The form separators and the Chinese text
    // stay as they are at this level, because percent-encoding is applied later to the whole
    // value.
    const QString expected = QStringLiteral("[{\"kpointId\":\"7001&01=+%\",\"kpointTime\":\"六百秒\","
                                            "\"watchTime\":\"12\\t0\",\"zuoyeDetailsId\":\"D\\\"1\\\\\","
                                            "\"zuoyeDetailsStatus\":\"1}]\"}]");
    QCOMPARE(text, expected);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The keys are sorted while the arguments are positional, so the indexes jump: argument 0 is
    // zuoyeDetailsId, the last key but one, and argument 1 is kpointId, the first key.
    const QJsonObject entry = doc.array().at(0).toObject();
    QCOMPARE(entry.value("zuoyeDetailsId").toString(), group.at(0));
    QCOMPARE(entry.value("kpointId").toString(), group.at(1));
    QCOMPARE(entry.value("kpointTime").toString(), group.at(2));
    QCOMPARE(entry.value("watchTime").toString(), group.at(3));
    QCOMPARE(entry.value("zuoyeDetailsStatus").toString(), group.at(4));
    // The stand-in read it as a list of five-string entries too.
    QCOMPARE(log.order(), QStringList { kSubmit });
    QVERIFY2(heardAt(log, 0).ok, qPrintable(heardAt(log, 0).msg));
}

// --- replies of the data set ---

void TestHomeworkRequests::classListReply()
{
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::LoadClassList, { kUid }, 1));
    QCOMPARE(log.order(), QStringList { kClasses });
    const Heard got = heardAt(log, 0);
    QVERIFY(got.ok);
    QCOMPARE(got.msg, QStringLiteral("ok"));
    // Numbers become their decimal text; a boolean and a null are left out.
    const taskMapList expected = rowsOf(R"([{"classId":"7","banzhuren":"王老师","classFullName":"七年级(3)班","studentCount":"42"},
                                      {"classId":"8","classFullName":"数学兴趣小组"}])");
    // The second class has just two entries. A field that is left out is a missing key in the map,
    // not a key with an empty text.
    COMPARE_ROWS(got.rows, expected);
}

void TestHomeworkRequests::homeworkListPages_data()
{
    // The data set holds 23 homeworks for class 7, ids 5001 to 5023. With 20 to a page that gives
    // 20, then 3, then none.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("ids");
    QStringList firstPage;
    for (int n = 5001; n <= 5020; ++n)
        firstPage << QString::number(n);
    QTest::newRow("page 1 of 20") << QStringList { "7", "0", "1", "20" } << firstPage;
    QTest::newRow("page 2 of 20") << QStringList { "7", "0", "2", "20" } << QStringList { "5021", "5022", "5023" };
    // A page beyond the last one is a success with no rows, not a failure.
    QTest::newRow("past the end") << QStringList { "7", "0", "3", "20" } << QStringList();
    // Homework 5001 is returned for status 1 and also for status 0 in the first row, so 0 does not
    // leave finished homework out.
    QTest::newRow("finished only") << QStringList { "7", "1", "1", "20" } << QStringList { "5001" };
}

void TestHomeworkRequests::homeworkListPages()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, ids);
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::LoadClassWorkList, args, 1));
    QCOMPARE(log.order(), QStringList { kWorks });
    const Heard got = heardAt(log, 0);
    QVERIFY(got.ok);
    QCOMPARE(got.extra, args.at(0));  // the information list is the class id of the request
    QStringList seen;
    // The ids are compared in order, which pins the sequence of the rows as well as their number.
    for (const taskStringMap& row : got.rows)
        seen << row.value("zuoyeId");
    QCOMPARE(seen, ids);
    // The full row is checked only when 5001 leads the page, which holds for the first page and
    // the finished list. The isEmpty() test comes first because first() must not be called on an
    // empty list.
    if (!ids.isEmpty() && ids.first() == "5001") {
        const taskMapList expected = rowsOf(R"([{"zuoyeId":"5001","zuoyeName":"有理数复习","teacherName":"王老师","finishedCount":"3",
                                 "allCount":"3","endTime":"2024-06-18 18:00:00","studentId":"S5150","studentZuoyeId":"SZ5001"}])");
        COMPARE_ROWS(got.rows.mid(0, 1), expected);
    }
}

void TestHomeworkRequests::homeworkRowsOfOddShapes()
{
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::LoadClassWorkList, { "9", "0", "1", "20" }, 1));
    const Heard got = heardAt(log, 0);
    QVERIFY(got.ok);
    QCOMPARE(got.extra, QStringLiteral("9"));
    // No id stays a row (the context drops it); 3.5 and 2^32 give "0"; booleans, null, arrays
    // and objects are left out; an element that is no object is skipped; the duplicate stays.
    const taskMapList expected = rowsOf(R"([{"zuoyeName":"无编号作业","allCount":"1"},
        {"zuoyeId":"5201","zuoyeName":"计数为文字","finishedCount":"x","allCount":"7","endTime":"明天",
         "studentId":"S5150","studentZuoyeId":"SZ5201"},
        {"zuoyeId":"5202","finishedCount":"0","allCount":"4"},
        {"zuoyeId":"5202","zuoyeName":"重复的作业","allCount":"9"},
        {"zuoyeId":"5203","zuoyeName":"大数","finishedCount":"0","allCount":"-2147483648"}])");
    // Texts are passed on unparsed, so a count of "x" and an end time of "明天" reach the row. The
    // smallest 32-bit integer, -2147483648, still arrives as its own text.
    COMPARE_ROWS(got.rows, expected);
}

// Detail rows treat booleans differently from the class and homework lists: there a boolean is
// left out, here it becomes "true" or "false".
void TestHomeworkRequests::detailRowsKeepBooleansAsText()
{
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::LoadClassWorkDetailList, { "5001", kStudent }, 1));
    QCOMPARE(log.order(), QStringList { kDetails });
    const Heard got = heardAt(log, 0);
    QVERIFY(got.ok);
    QCOMPARE(got.extra, QStringLiteral("5001"));
    QCOMPARE(got.rows.size(), 3);
    const taskMapList expected = rowsOf(R"([{"kpointId":"700102","kpointName":"有理数的减法","chapterName":"第一章 有理数","chapterId":"3101",
                             "coursePlateId":"2","gradeId":"7","cover":"http://img.example/700102.png","curriculumType":"1",
                             "coursewareType":"0","coursewareAnswerType":"0","isFree":"1","isVip":"1",
                             "courseFreeSwitch":"true","kpointTime":"540","watchTime":"540","zuoyeStatus":"1",
                             "zuoyeDetailsId":"D2"}])");
    // The second of the three rows is compared in full; mid(1, 1) keeps it a list, the form that
    // the expected value has.
    COMPARE_ROWS(got.rows.mid(1, 1), expected);
    // A false boolean is written out too, so it can be told from a field that is missing.
    QCOMPARE(got.rows.at(0).value("courseFreeSwitch"), QStringLiteral("false"));
}

void TestHomeworkRequests::detailRowsOfOddShapes()
{
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::LoadClassWorkDetailList, { "5101", kStudent }, 1));
    const Heard got = heardAt(log, 0);
    QVERIFY(got.ok);
    QCOMPARE(got.extra, QStringLiteral("5101"));
    const taskMapList expected = rowsOf(R"([{"kpointName":"无编号课程","kpointTime":"100"},
        {"kpointId":"710001","kpointName":"文字数字","kpointTime":"300","watchTime":"45","zuoyeStatus":"0",
         "isFree":"1","isVip":"0","courseFreeSwitch":"true","coursewareType":"1","zuoyeDetailsId":"E1"},
        {"kpointId":"710002","kpointName":"布尔与小数","kpointTime":"0","watchTime":"30","isVip":"true",
         "courseFreeSwitch":"true","zuoyeStatus":"false","coursewareAnswerType":"1","zuoyeDetailsId":"77"},
        {"kpointId":"710001","watchTime":"200","isVip":"1"}])");
    // isVip is "true" in one row and "0" or "1" in others, and zuoyeStatus is "false" as well as
    // "0", so whoever reads these rows meets both spellings. The second 710001 row is kept beside
    // the first, and a row without kpointId is kept as well.
    COMPARE_ROWS(got.rows, expected);
}

void TestHomeworkRequests::successWithoutRows_data()
{
    // In all these rows the code is 10000 and the data yields no row: an empty list, an object,
    // null, a text, no data at all, or an array without objects. Each counts as a success, so an
    // empty result does not tell the receiver which of them it was.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("body");  // a scripted body, or empty for the data set's reply
    QTest::addColumn<QString>("msg");
    QTest::newRow("34 empty list") << int(TaskType::LoadClassWorkDetailList) << QStringList { "5102", kStudent }
                                   << QString() << "ok";
    QTest::newRow("34 data an object") << int(TaskType::LoadClassWorkDetailList) << QStringList { "5103", kStudent }
                                       << QString() << "ok";
    QTest::newRow("34 data null") << int(TaskType::LoadClassWorkDetailList) << goodArgs(TaskType::LoadClassWorkDetailList)
                                  << R"({"code":10000,"msg":"ok","data":null})" << "ok";
    QTest::newRow("33 no data") << int(TaskType::LoadClassWorkList) << goodArgs(TaskType::LoadClassWorkList)
                                << R"({"code":10000,"msg":"ok"})" << "ok";
    // A message that is not a text is reported as empty; the number 7 is not converted.
    QTest::newRow("32 data a text, msg a number")
        << int(TaskType::LoadClassList) << goodArgs(TaskType::LoadClassList) << R"({"code":10000,"msg":7,"data":"x"})"
        << "";
    // All four elements are skipped, including the nested array: the object inside it is not
    // searched for.
    QTest::newRow("32 array of no objects") << int(TaskType::LoadClassList) << goodArgs(TaskType::LoadClassList)
                                            << R"({"code":10000,"msg":"m","data":[1,"a",null,[{}]]})" << "m";
}

void TestHomeworkRequests::successWithoutRows()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, body);
    QFETCH(QString, msg);
    // The fault has to be in place before run() sends the request. Rows with an empty body skip
    // this and get the data set's own answer.
    if (!body.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), pathOf(type), "body", body, 1));
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, args, 1));
    QCOMPARE(log.order(), QStringList { signalOf(type) });
    const Heard got = heardAt(log, 0);
    QVERIFY(got.ok);
    QCOMPARE(got.msg, msg);
    // The expected text comes from the row's own arguments, not from extraOf(), because two rows
    // ask for homework 5102 and 5103 while extraOf() returns "5001".
    QCOMPARE(got.extra, type == TaskType::LoadClassWorkDetailList ? args.at(0)
                            : type == TaskType::LoadClassWorkList ? args.at(0) : QString());
    QVERIFY(got.rows.isEmpty());
}

void TestHomeworkRequests::submitReply()
{
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::SubmitClassWork, goodArgs(TaskType::SubmitClassWork), 1));
    QCOMPARE(log.order(), QStringList { kSubmit });
    QVERIFY(heardAt(log, 0).ok);
    QCOMPARE(heardAt(log, 0).msg, QStringLiteral("提交成功"));
}

// --- failures ---

void TestHomeworkRequests::rejectedByTheService_data()
{
    // A row reaches its rejection in one of three ways: guest credentials, arguments the data set
    // refuses, or a scripted body.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<QString>("scriptedBody");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("extra");

    // Guest credentials give the same code and text for all four types; only the extra differs.
    // newRow() copies the name, so the temporary string behind qPrintable() may end with the
    // statement.
    for (int type : kTypes)
        QTest::newRow(qPrintable(typeName(type) + " guest")) << type << goodArgs(type) << true << QString() << 43001
                                                             << "登录已失效，请重新登录" << extraOf(type);
    QTest::newRow("32 another user's classes") << int(TaskType::LoadClassList) << QStringList { "999" } << false
                                               << QString() << 43002 << "账号已在别处登录" << QString();
    QTest::newRow("33 unknown class") << int(TaskType::LoadClassWorkList) << QStringList { "77", "0", "1", "20" } << false
                                      << QString() << 40004 << "班级不存在" << "77";
    QTest::newRow("33 page not a number") << int(TaskType::LoadClassWorkList) << QStringList { "7", "0", "-1", "20" }
                                          << false << QString() << 40001 << "pageNum must be a number" << "7";
    QTest::newRow("34 unknown homework") << int(TaskType::LoadClassWorkDetailList) << QStringList { "9999", kStudent }
                                         << false << QString() << 40004 << "作业不存在" << "9999";
    QTest::newRow("34 another student") << int(TaskType::LoadClassWorkDetailList) << QStringList { "5001", "S1" } << false
                                        << QString() << 43002 << "账号已在别处登录" << "5001";
    QTest::newRow("35 unknown homework") << int(TaskType::SubmitClassWork) << QStringList { kStudent, "404" } << false
                                         << QString() << 40004 << "作业不存在" << QString();
    // A code given as text is not read as a number. It is reported as 0, which makes the reply a
    // failure, and the row in its data is dropped although "10000" looks like success.
    QTest::newRow("33 code as text") << int(TaskType::LoadClassWorkList) << goodArgs(TaskType::LoadClassWorkList) << false
                                     << R"({"code":"10000","msg":"m","data":[{"zuoyeId":"1"}]})" << 0 << "m" << "7";
    // A missing code is reported as 0 as well. The body is still an object, so its message is used
    // and sigFalseCode is sent.
    QTest::newRow("35 no code") << int(TaskType::SubmitClassWork) << goodArgs(TaskType::SubmitClassWork) << false
                                << R"({"msg":"m"})" << 0 << "m" << QString();
}

void TestHomeworkRequests::rejectedByTheService()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(bool, guest);
    QFETCH(QString, scriptedBody);
    QFETCH(int, code);
    QFETCH(QString, msg);
    QFETCH(QString, extra);
    // Credentials and fault must both be set before run(), since they decide how the request is
    // sent and answered.
    if (guest)
        HttpFunc::setGuestCredentials();
    if (!scriptedBody.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), pathOf(type), "body", scriptedBody, 1));
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, args, 1));
    // The failure of the type with the service's text and no rows, then the code.
    QCOMPARE(log.order(), (QStringList { signalOf(type), kFalse }));
    const Heard got = heardAt(log, 0);
    QVERIFY(!got.ok);
    QCOMPARE(got.msg, msg);
    QCOMPARE(got.extra, extra);
    QVERIFY(got.rows.isEmpty());
    // heardAt() keeps the code as text in msg, so the number is compared in that form.
    QCOMPARE(heardAt(log, 1).msg, QString::number(code));
}

void TestHomeworkRequests::failedTransfers_data()
{
    // The column type is QVariant because the kinds differ in what they need: a text for a body, a
    // number for a status, and nothing for a hang or cut-off JSON.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    for (int type : kTypes) {
        const QString t = typeName(type);
        QTest::newRow(qPrintable(t + " empty 200 body")) << type << "body" << QVariant(QStringLiteral(""));
        QTest::newRow(qPrintable(t + " no answer in time")) << type << "hang" << QVariant();
        QTest::newRow(qPrintable(t + " status 500")) << type << "status" << QVariant(500);
    }
    const int details = TaskType::LoadClassWorkDetailList;
    QTest::newRow("34 cut-off JSON") << details << "badjson" << QVariant();
    // This body and the next are valid JSON but not objects, so they count as a failed transfer.
    // Compare the object without a code in the rejection test, which does lead to a sigFalseCode
    // of 0.
    QTest::newRow("34 body an array") << details << "body" << QVariant(QStringLiteral("[1,2]"));
    QTest::newRow("34 body a text") << details << "body" << QVariant(QStringLiteral("\"ok\""));
    QTest::newRow("34 status 404") << details << "status" << QVariant(404);
}

void TestHomeworkRequests::failedTransfers()
{
    QFETCH(int, type);
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    // A hanging request ends only when the client gives up, so the timeout has to be set before
    // the request starts.
    if (kind == "hang")
        HttpFunc::setTimeoutForTesting(400);
    QVERIFY(StandIn::shared().setFault(scope(), pathOf(type), kind, value, 1));
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, goodArgs(type), 1));
    // Still one answer: the type's failure, without a service text and without a code.
    QCOMPARE(log.order(), QStringList { signalOf(type) });
    const Heard got = heardAt(log, 0);
    QVERIFY(!got.ok);
    QCOMPARE(got.msg, QString());
    // The class or homework id comes from the request's arguments, not from a reply, so the
    // receiver can still tell what failed.
    QCOMPARE(got.extra, extraOf(type));
    QVERIFY(got.rows.isEmpty());
}

void TestHomeworkRequests::shortArgumentLists_data()
{
    // Two arguments are too few for the homework list and one is too few for details and submit.
    // Submit with exactly two is accepted, as the row without lessons in requestsAsRecorded_data()
    // shows.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("extra");
    QTest::newRow("32 without user id") << int(TaskType::LoadClassList) << QStringList() << QString();
    // The class id is the one argument that is needed for the failure signal, so it is reported
    // even though the request cannot be built. With no arguments, as in the next row, the extra is
    // empty.
    QTest::newRow("33 class id only") << int(TaskType::LoadClassWorkList) << QStringList { "7", "0" } << "7";
    QTest::newRow("33 nothing") << int(TaskType::LoadClassWorkList) << QStringList() << QString();
    QTest::newRow("34 without student") << int(TaskType::LoadClassWorkDetailList) << QStringList { "5001" } << "5001";
    QTest::newRow("35 without homework") << int(TaskType::SubmitClassWork) << QStringList { kStudent } << QString();
}

void TestHomeworkRequests::shortArgumentLists()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, extra);
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    // The 0 stands for no request on the wire. The pool still answers with one failure signal, in
    // the same shape as after a failed transfer, so a caller waiting for an answer is not left
    // without one.
    QVERIFY(run(pool, type, args, 0));
    QCOMPARE(log.order(), QStringList { signalOf(type) });
    QVERIFY(!heardAt(log, 0).ok);
    QCOMPARE(heardAt(log, 0).msg, QString());
    QCOMPARE(heardAt(log, 0).extra, extra);
}

// This main creates a QCoreApplication, so the test needs no display. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestHomeworkRequests)
#include "tst_homeworkrequests.moc"
