// The four course-list requests against the stand-in: what goes on the wire (the stand-in checks
// each signature with its own canonical rule), how each reply becomes string maps, and what the
// pool reports for rejected codes, unreadable bodies, odd JSON and failed transfers.
#include "api/httpfunc.h"
#include "api/task.h"
#include "api/taskpool.h"
#include "tests/support/api/standintest.h"
#include "tests/support/api/taskrows.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

const char* const kUid = "4242";
const char* const kAk = "AK-courses";
const char* const kSk = "sk-Course_Lists7";

// The path a type asks first; type 19 by its list form (argument [5], here args[4]).
QString mainPath(int type, const QStringList& args)
{
    switch (type) {
    case TaskType::GetCourseListByChapterId:
        // toInt gives 0 for a missing value and for text such as "yes", so both ask for the
        // details; "1" and "-3" ask for the list.
        return args.value(4).toInt() != 0 ? "/app/found/course" : "/app/found/showCourseDetails";
    case TaskType::GetShoppingCourseInfo:
        return "/app/shopping/course_info";
    case TaskType::GetDictationCourseList:
        return "/app/treasure_chest/kpoint_list";
    default:
        return "/app/found/experts_list";
    }
}

// Type 19: chapter, plate, grade, a text handed back with the answer, and the list form. The base
// URL is not part of these lists, which is why their indexes are one lower than the task's own.
const QStringList kListArgs { "3101", "2", "7", "C1", "1" };
// The closing "0" selects the details form, which needs a second request for the unit guidance.
const QStringList kDetailsArgs { "3102", "1", "7", "C1", "0" };
// Here the text handed back comes first, followed by the course id and the data type.
const QStringList kShoppingArgs { "C5", "5101", "1" };
// User, course and the text handed back. The last two values do not appear in the request.
const QStringList kDictationArgs { kUid, "6101", "C6", "0", "8" };
// The text handed back, then a value that is not sent, then the grade.
const QStringList kExpertsArgs { "C7", "0", "7", "0" };

// Answers type 20 and type 19, except where the details come with a directory: those are sent as
// kTutor. Types 21 and 22 share kDictation.
const char* const kList = "sigGetCourseListByChapterId";
const char* const kTutor = "sigSynchronousTutorCourseList";
const char* const kDictation = "sigGetDictationCourseListById";
const char* const kFalse = "sigFalseCode";

// The course-list signals of a pool that the tests follow, in the order they came.
const QStringList kPoolSignals { kFalse, kList, kTutor, kDictation };

// The last list signal (anything but sigFalseCode) in the one shape of all three: ok, text, rows,
// sub rows (empty but for the tutor list), mode (0 for the dictation list).
QVariantList lastList(const SignalRecorder& log)
{
    // Searches from the end and passes over sigFalseCode, which may stand on either side of the
    // list signal: types 19 to 21 send it before, type 22 after.
    for (int i = log.order().size() - 1; i >= 0; --i) {
        const QString name = log.nameAt(i);
        QVariantList args = log.argsAt(i);
        // The chapter list signal has no sub rows, so an empty list is put in at index 3 and the
        // mode moves from 3 to 4. The dictation signal has neither and gets both appended. The
        // tutor signal already has all five values.
        if (name == QLatin1String(kList))
            args.insert(3, QVariant::fromValue(taskMapList()));
        else if (name == QLatin1String(kDictation))
            args << QVariant::fromValue(taskMapList()) << 0;
        if (name != QLatin1String(kFalse))
            return args;
    }
    // Without a list signal the result is empty and the at() calls of a test would fail. The tests
    // therefore compare the order of signals first, which stops them earlier.
    return {};
}

} // namespace

class TestCourseListRequests : public StandInTest
{
    Q_OBJECT
public:
    TestCourseListRequests() : StandInTest(QStringLiteral("courses"), QStringLiteral("DEVICE-COURSES"), { kUid, kAk, kSk })
    {
    }

private slots:
    void requestsAsRecorded_data();
    void requestsAsRecorded();
    void chapterListOfTheDataSet();
    void courseDetailsOfTheDataSet();
    void otherListsOfTheDataSet_data();
    void otherListsOfTheDataSet();
    void rejectedByTheService_data();
    void rejectedByTheService();
    void replyConversion_data();
    void replyConversion();
    void transportFailures_data();
    void transportFailures();
    void shortArgumentLists_data();
    void shortArgumentLists();
};

// --- the wire ---

void TestCourseListRequests::requestsAsRecorded_data()
{
    // "paths" and "queries" run in parallel, one entry for each request of the task in the order
    // sent.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("queries");

    QTest::newRow("19 course list") << int(TaskType::GetCourseListByChapterId) << kListArgs
                                    << QStringList { "/app/found/course" }
                                    << QStringList { "chapter_id=3101&course_plate_id=2&grade_id=7" };
    // The second request carries the chapter alone; plate and grade go only into the first.
    QTest::newRow("19 course details and unit guidance")
        << int(TaskType::GetCourseListByChapterId) << kDetailsArgs
        << QStringList { "/app/found/showCourseDetails", "/app/found/unit_guidance" }
        << QStringList { "chapter_id=3102&course_plate_id=1&grade_id=7", "chapter_id=3102" };
    QTest::newRow("19 list form of any non-zero number")
        << int(TaskType::GetCourseListByChapterId) << QStringList { "3101", "2", "7", "C1", "-3" }
        << QStringList { "/app/found/course" } << QStringList { "chapter_id=3101&course_plate_id=2&grade_id=7" };
    QTest::newRow("19 list form that is not a number asks for the details")
        << int(TaskType::GetCourseListByChapterId) << QStringList { "3103", "1", "8", "C1", "yes" }
        << QStringList { "/app/found/showCourseDetails", "/app/found/unit_guidance" }
        << QStringList { "chapter_id=3103&course_plate_id=1&grade_id=8", "chapter_id=3103" };
    // Each reserved character is escaped: the blank as %20 rather than "+", "&" as %26, "=" as
    // %3D, "/" as %2F and "+" as %2B. The Chinese character becomes the three escaped bytes of its
    // UTF-8 form.
    QTest::newRow("19 values that need encoding")
        << int(TaskType::GetCourseListByChapterId) << QStringList { "31 01&x=中", "2/3", "7+1", "C1", "1" }
        << QStringList { "/app/found/course" }
        << QStringList { "chapter_id=31%2001%26x%3D%E4%B8%AD&course_plate_id=2%2F3&grade_id=7%2B1" };
    QTest::newRow("20 shopping course") << int(TaskType::GetShoppingCourseInfo) << kShoppingArgs
                                        << QStringList { "/app/shopping/course_info" }
                                        << QStringList { "id=5101&data_type=1" };
    // The parameter order is not that of the arguments: the course comes before the user. These
    // two names are in camel case, unlike those of the other types.
    QTest::newRow("21 dictation") << int(TaskType::GetDictationCourseList) << kDictationArgs
                                  << QStringList { "/app/treasure_chest/kpoint_list" }
                                  << QStringList { "courseId=6101&userId=4242" };
    // page_num is fixed in the client; neither "0" among the arguments has any effect on it.
    QTest::newRow("22 experts, always page 1") << int(TaskType::GetExpertsList) << kExpertsArgs
                                               << QStringList { "/app/found/experts_list" }
                                               << QStringList { "grade_id=7&page_num=1" };
}

void TestCourseListRequests::requestsAsRecorded()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, queries);
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    // The number of requests follows from the row: two for course details, one for the others.
    QVERIFY(run(pool, type, args, paths.size()));
    const QJsonArray requests = StandIn::shared().requests(scope());
    for (int i = 0; i < paths.size(); ++i) {
        const QJsonObject r = requests.at(i).toObject();
        QCOMPARE(r.value("method").toString(), QStringLiteral("GET"));
        QCOMPARE(r.value("path").toString(), paths.at(i));
        // The raw query text is compared, so the order of parameters and the exact escapes count,
        // not just the decoded values.
        QCOMPARE(r.value("query").toString(), queries.at(i));
        QCOMPARE(r.value("body").toString(), QString());
        QCOMPARE(r.value("headers").toObject().value("x-zeb-uid").toString(), QString(kUid));
        // The stand-in's own canonical rule of the operation agrees with the client's signature.
        QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    }
    // It is enough here that some answer reaches the pool; what the answer holds is checked by the
    // tests of the data set.
    QTRY_VERIFY(!log.order().isEmpty());
}

// --- replies of the data set ---

void TestCourseListRequests::chapterListOfTheDataSet()
{
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::GetCourseListByChapterId, kListArgs, 1));
    QTRY_COMPARE(log.order(), QStringList { kList });
    const QVariantList got = lastList(log);
    QCOMPARE(got.at(0).toBool(), true);
    QCOMPARE(got.at(1).toString(), QStringLiteral("C1"));
    QCOMPARE(got.at(4).toInt(), 1);
    const taskMapList rows = got.at(2).value<taskMapList>();
    // One header row and three lessons. The header comes first and holds only the flags of the
    // account and the course.
    QCOMPARE(rows.size(), 4);
    COMPARE_ROWS(rows.mid(0, 1), rowsOf(R"([{"isVip":"1","isCourseBuy":"0"}])"));
    const QString cover = QStringLiteral("http://127.0.0.1:%1/static/covers/900101.png").arg(StandIn::shared().port());
    // All values are expected as text, whatever their JSON type was, since the rows are maps from
    // string to string.
    taskStringMap first = rowsOf(R"([{"id":"900101","name":"有理数的加法","chapterName":"第一章 有理数",
        "courseSeconds":"600","gradeId":"7","coursePlateId":"2","knowledgeId":"1","curriculumType":"1",
        "isfree":"1","coursewareType":"1","coursewareAnswerType":"1","chapterId":"3101",
        "zunxaingdingzhifree":"1","zunxaingdingzhikades":"卡A"}])").first();
    first.insert("cover", cover);
    COMPARE_ROWS(rows.mid(1, 1), taskMapList { first });
    QCOMPARE(rows.at(2).value("id"), QStringLiteral("900102"));
    QCOMPARE(rows.at(3).value("id"), QStringLiteral("900103"));
    // Starts at 1 because the header row has no chapterId.
    for (int i = 1; i < rows.size(); ++i)
        QCOMPARE(rows.at(i).value("chapterId"), QStringLiteral("3101"));  // the service's 0 replaced
}

void TestCourseListRequests::courseDetailsOfTheDataSet()
{
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, TaskType::GetCourseListByChapterId, kDetailsArgs, 2));
    // This chapter has a directory, so the answer is the tutor signal and not the chapter list.
    QTRY_COMPARE(log.order(), QStringList { kTutor });
    const QVariantList got = lastList(log);
    QCOMPARE(got.at(0).toBool(), true);
    QCOMPARE(got.at(1).toString(), QStringLiteral("C1"));
    QCOMPARE(got.at(4).toInt(), 0);
    const taskMapList rows = got.at(2).value<taskMapList>();
    QCOMPARE(rows.size(), 6);  // header, unit guidance, four lessons
    COMPARE_ROWS(rows.mid(0, 1), rowsOf(R"([{"isVip":"0","isCourseBuy":"1"}])"));
    const taskStringMap guidance = rows.at(1);
    // The guidance row is made from the second request's reply and placed ahead of the lessons.
    // Some of its values do not come from that reply: the free flag is forced and isMember is
    // copied from a lesson.
    QCOMPARE(guidance.value("id"), QStringLiteral("900200"));
    QCOMPARE(guidance.value("name"), QStringLiteral("单元导学"));
    QCOMPARE(guidance.value("isfree"), QStringLiteral("1"));  // the service's 0 replaced
    QCOMPARE(guidance.value("isBuy"), QStringLiteral("1"));
    QCOMPARE(guidance.value("isMember"), QStringLiteral("1"));  // from the first lesson
    // The requested chapter is written into the lesson rows only.
    QVERIFY(!guidance.contains("chapterId"));
    QStringList ids, parents;
    // Skips the header and the guidance row.
    for (const taskStringMap& row : rows.mid(2)) {
        ids << row.value("id");
        parents << row.value("parentId");
        QCOMPARE(row.value("chapterId"), QStringLiteral("3102"));
    }
    QCOMPARE(ids, (QStringList { "900201", "900202", "900203", "900204" }));
    // Parent 99 has no entry in the directory below, yet its lesson stays in the list: lessons are
    // not filtered by the directory.
    QCOMPARE(parents, (QStringList { "41", "41", "42", "99" }));
    // The guidance heads the sub rows under keys of its own, guidanceTitle and guidanceId; the
    // directory entries follow with id and name.
    COMPARE_ROWS(got.at(3).value<taskMapList>(),
                 rowsOf(R"([{"guidanceTitle":"单元导学","guidanceId":"900200"},{"id":"41","name":"2.1 单项式"},
                            {"id":"42","name":"2.2 多项式"}])"));
}

// "coursewareTypes" joins the values of all rows after the header. ",0" means that the first row
// has none and the second has "0". A null header stands for a signal without a header row.
void TestCourseListRequests::otherListsOfTheDataSet_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("coursewareTypes");

    // Without a directory the details come as a chapter list. The guidance still takes its row,
    // with no id because there was none to fetch.
    QTest::newRow("19 details without directory or guidance")
        << int(TaskType::GetCourseListByChapterId) << QStringList { "3103", "1", "8", "C3", "0" } << 2 << kList << "C3"
        << QStringList { "", "900301" } << R"({"isVip":"1","isCourseBuy":"1"})" << 0 << ",0";  // "": the unit guidance
    QTest::newRow("20 purchasable course") << int(TaskType::GetShoppingCourseInfo) << kShoppingArgs << 1 << kList << "C5"
                                           << QStringList { "950101", "950102" }
                                           << R"({"isVip":"0","isCourseBuy":"0"})" << 0 << "0,1";
    // Code 10008 is accepted like 10000. This course is bought and its mode is 1, against 0 for
    // the purchasable course.
    QTest::newRow("20 bought course answered 10008")
        << int(TaskType::GetShoppingCourseInfo) << QStringList { "C5", "5102", "1" } << 1 << kList << "C5"
        << QStringList { "950201" } << R"({"isVip":"0","isCourseBuy":"1"})" << 1 << "0";
    QTest::newRow("21 dictation rows as they are") << int(TaskType::GetDictationCourseList) << kDictationArgs << 1
                                                   << kDictation << "C6" << QStringList { "960101", "960102" } << QString()
                                                   << 0 << ",0";
    // An empty user id goes with the guest credentials, which the test sets when it sees the empty
    // first argument.
    QTest::newRow("21 guest with an empty user id")
        << int(TaskType::GetDictationCourseList) << QStringList { "", "6101", "C6", "0", "8" } << 1 << kDictation << "C6"
        << QStringList { "960101", "960102" } << QString() << 0 << ",0";
    QTest::newRow("22 experts always have course-ware") << int(TaskType::GetExpertsList) << kExpertsArgs << 1 << kDictation
                                                        << "C7" << QStringList { "970101", "970102" } << QString() << 0
                                                        << "1,1";
}

void TestCourseListRequests::otherListsOfTheDataSet()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(int, requests);
    QFETCH(QString, signal);
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    QFETCH(QString, header);
    QFETCH(int, mode);
    QFETCH(QString, coursewareTypes);
    // Must happen before the task starts, so that the request is signed as a guest. Only the guest
    // row has an empty first argument.
    if (args.value(0).isEmpty())
        HttpFunc::setGuestCredentials();
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, args, requests));
    QTRY_COMPARE(log.order(), QStringList { signal });
    const QVariantList got = lastList(log);
    QCOMPARE(got.at(0).toBool(), true);
    QCOMPARE(got.at(1).toString(), text);
    QCOMPARE(got.at(4).toInt(), mode);
    taskMapList rows = got.at(2).value<taskMapList>();
    // Null, not empty, marks the lists without a header: types 21 and 22 send lesson rows only.
    if (!header.isNull()) {
        COMPARE_ROWS(rows.mid(0, 1), rowsOf("[" + header + "]"));
        rows.removeFirst();
    }
    QStringList gotIds, gotTypes;
    for (const taskStringMap& row : rows) {
        gotIds << row.value("id");
        gotTypes << row.value("coursewareType");
    }
    QCOMPARE(gotIds, ids);
    QCOMPARE(gotTypes.join(','), coursewareTypes);
    // Filled in two steps: this call replaces %1 with the port and leaves %2, which the loop below
    // fills with the lesson id.
    const QString cover = QStringLiteral("http://127.0.0.1:%1/static/covers/%2.png").arg(StandIn::shared().port());
    for (const taskStringMap& row : rows) {
        // The guidance row of the chapter without guidance has no id and therefore no cover to
        // compare.
        if (!row.value("id").isEmpty())
            QCOMPARE(row.value("cover"), cover.arg(row.value("id")));
    }
}

void TestCourseListRequests::rejectedByTheService_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // For types 19 to 21 the text of the failure is the code written as a number, so 40004 arrives
    // both in sigFalseCode and as "40004" in the list signal.
    QTest::newRow("19 unknown chapter") << int(TaskType::GetCourseListByChapterId)
                                        << QStringList { "3999", "2", "7", "C1", "1" } << false << 1
                                        << QStringList { kFalse, kList } << 40004 << "40004";
    // Two requests are expected although the first is turned down: a readable reply with a
    // rejected code does not stop the guidance request.
    QTest::newRow("19 details of a chapter of another grade")
        << int(TaskType::GetCourseListByChapterId) << QStringList { "3102", "1", "8", "C1", "0" } << false << 2
        << QStringList { kFalse, kList } << 40004 << "40004";
    QTest::newRow("19 chapter id that is not a number") << int(TaskType::GetCourseListByChapterId)
                                                        << QStringList { "31 01&x=中", "2", "7", "C1", "1" } << false << 1
                                                        << QStringList { kFalse, kList } << 40001 << "40001";
    QTest::newRow("20 course for signed-in pupils asked by a guest")
        << int(TaskType::GetShoppingCourseInfo) << QStringList { "C5", "5103", "1" } << true << 1
        << QStringList { kFalse, kList } << 43001 << "43001";
    QTest::newRow("20 unknown data type") << int(TaskType::GetShoppingCourseInfo) << QStringList { "C5", "5101", "2" }
                                          << false << 1 << QStringList { kFalse, kList } << 40001 << "40001";
    // The request is signed for user 4242 but asks for the list of 77.
    QTest::newRow("21 list of another user") << int(TaskType::GetDictationCourseList)
                                             << QStringList { "77", "6101", "C6", "0", "8" } << false << 1
                                             << QStringList { kFalse, kDictation } << 43002 << "43002";
    // Experts differ twice: the list signal comes before sigFalseCode, and its text is the
    // service's message instead of the code.
    QTest::newRow("22 grade without experts: the message first")
        << int(TaskType::GetExpertsList) << QStringList { "C7", "0", "12", "0" } << false << 1
        << QStringList { kDictation, kFalse } << 40004 << "no experts for this grade";
}

void TestCourseListRequests::rejectedByTheService()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(bool, guest);
    QFETCH(int, requests);
    QFETCH(QStringList, order);
    QFETCH(int, code);
    QFETCH(QString, text);
    if (guest)
        HttpFunc::setGuestCredentials();
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, args, requests));
    QTRY_COMPARE(log.order(), order);
    QCOMPARE(log.args(kFalse).value(0).toInt(), code);
    const QVariantList got = lastList(log);
    // A rejected reply must leave nothing of a list behind: ok is false, the rows are empty and
    // the mode is 0, and the text is the error instead of the value handed back on success.
    QCOMPARE(got.at(0).toBool(), false);
    QCOMPARE(got.at(1).toString(), text);
    QVERIFY(got.at(2).value<taskMapList>().isEmpty());
    QCOMPARE(got.at(4).toInt(), 0);
}

// --- odd replies, scripted ---

void TestCourseListRequests::replyConversion_data()
{
    // "rows" and "sub" are JSON arrays that rowsOf turns into string maps. "order" lists the
    // signals expected, and "requests" tells whether the guidance was asked for as well.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("guidanceBody");  // null: the data set's own
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<int>("mode");

    // Plain ints, because the values streamed into a row must have the exact type of the column,
    // and that is int and not the enum.
    const int t19 = TaskType::GetCourseListByChapterId;
    const int t20 = TaskType::GetShoppingCourseInfo;
    const int t21 = TaskType::GetDictationCourseList;
    const int t22 = TaskType::GetExpertsList;
    // Guidance reply shared by the details rows. gRow is what becomes of it: the number 5 turns
    // into text, and isfree and isBuy are "1" although the service said 0.
    const QByteArray g = R"({"code":10000,"msg":"ok","data":{"id":5,"name":"G","isfree":0,"isBuy":0}})";
    const QString gRow = R"({"id":"5","name":"G","isfree":"1","isBuy":"1"})";

    // Chapter list.
    // A body that is no JSON object is answered with the list's failure, as a request error.
    QTest::newRow("19 body that is not JSON: error param")
        << t19 << kListArgs << QByteArray(R"({"code":10000,)") << QByteArray() << 1 << QStringList { kList } << false
        << "error param" << "[]" << "[]" << 0;
    // Valid JSON, but no object at the top: treated like an unreadable body, without sigFalseCode.
    QTest::newRow("19 JSON array: error param")
        << t19 << kListArgs << QByteArray(R"([{"code":10000}])") << QByteArray() << 1 << QStringList { kList } << false
        << "error param" << "[]" << "[]" << 0;
    // The header row is present even when it has no values, so the lessons of a chapter list start
    // at index 1 in any case.
    QTest::newRow("19 without data: the header alone")
        << t19 << kListArgs << QByteArray(R"({"code":10000,"msg":"ok"})") << QByteArray() << 1 << QStringList { kList }
        << true << "C1" << "[{}]" << "[]" << 0;
    // Only whole numbers within the int range survive: 2147483647 is kept, but 2147483648, 1e300
    // and 2.5 become "0". Booleans turn into "1" and "0"; null, arrays and objects become empty
    // text. The mode is taken from courseFreeTime.
    QTest::newRow("19 row conversion")
        << t19 << kListArgs
        << QByteArray(R"({"code":10000,"data":[{"id":1,"s":"t","f":2.5,"t":true,"z":false,"n":null,"a":[1],"o":{"x":1},
              "max":2147483647,"min":-2147483648,"over":2147483648,"huge":1e300,"neg":-7,"e":""}],
              "subData":{"isVip":1,"isCourseBuy":0,"courseFreeTime":1}})")
        << QByteArray() << 1 << QStringList { kList } << true << "C1"
        << R"([{"isVip":"1","isCourseBuy":"0"},{"id":"1","s":"t","f":"0","t":"1","z":"0","n":"","a":"","o":"",
              "max":"2147483647","min":"-2147483648","over":"0","huge":"0","neg":"-7","e":"","chapterId":"3101"}])"
        << "[]" << 1;
    // Header flags follow a stricter rule than lesson fields: a text or a boolean is left out
    // instead of being converted, and a courseFreeTime given as text leaves the mode at 0.
    QTest::newRow("19 header values only as numbers")
        << t19 << kListArgs
        << QByteArray(R"({"code":10000,"data":[],"subData":{"isVip":"1","isCourseBuy":true,"courseFreeTime":"1"}})")
        << QByteArray() << 1 << QStringList { kList } << true << "C1" << "[{}]" << "[]" << 0;
    // These are numbers, so their keys are kept, but a value that is not a whole int counts as 0.
    // 4294967296 gives mode 0 in the same way.
    QTest::newRow("19 header numbers out of range")
        << t19 << kListArgs
        << QByteArray(R"({"code":10000,"data":[],"subData":{"isVip":1e20,"isCourseBuy":0.5,"courseFreeTime":4294967296}})")
        << QByteArray() << 1 << QStringList { kList } << true << "C1" << R"([{"isVip":"0","isCourseBuy":"0"}])" << "[]"
        << 0;
    QTest::newRow("19 mode passes any whole number")
        << t19 << kListArgs << QByteArray(R"({"code":10000,"data":[],"subData":{"courseFreeTime":7}})") << QByteArray()
        << 1 << QStringList { kList } << true << "C1" << "[{}]" << "[]" << 7;
    QTest::newRow("19 subData that is not an object")
        << t19 << kListArgs << QByteArray(R"({"code":10000,"data":[{"id":1}],"subData":[{"isVip":1}]})") << QByteArray()
        << 1 << QStringList { kList } << true << "C1" << R"([{},{"id":"1","chapterId":"3101"}])" << "[]" << 0;
    // The requested chapter overwrites what the lesson says, even null, and is added where the
    // lesson has no such key.
    QTest::newRow("19 own chapterId replaced")
        << t19 << kListArgs << QByteArray(R"({"code":10000,"data":[{"id":1,"chapterId":"999"},{"chapterId":null}]})")
        << QByteArray() << 1 << QStringList { kList } << true << "C1"
        << R"([{},{"id":"1","chapterId":"3101"},{"chapterId":"3101"}])" << "[]" << 0;
    QTest::newRow("19 elements that are not objects are skipped")
        << t19 << kListArgs << QByteArray(R"({"code":10000,"data":[1,"x",null,[],true,{"id":2}]})") << QByteArray() << 1
        << QStringList { kList } << true << "C1" << R"([{},{"id":"2","chapterId":"3101"}])" << "[]" << 0;
    QTest::newRow("19 duplicate lesson ids both listed")
        << t19 << kListArgs << QByteArray(R"({"code":10000,"data":[{"id":1,"name":"a"},{"id":1,"name":"b"}]})")
        << QByteArray() << 1 << QStringList { kList } << true << "C1"
        << R"([{},{"id":"1","name":"a","chapterId":"3101"},{"id":"1","name":"b","chapterId":"3101"}])" << "[]" << 0;
    // In the list form the lessons must be an array. An object in its place counts as no lessons,
    // not as an error.
    QTest::newRow("19 data as an object in the list form")
        << t19 << kListArgs << QByteArray(R"({"code":10000,"data":{"id":1}})") << QByteArray() << 1
        << QStringList { kList } << true << "C1" << "[{}]" << "[]" << 0;
    QTest::newRow("19 rejected code") << t19 << kListArgs << QByteArray(R"({"code":43001,"msg":"gone"})") << QByteArray()
                                      << 1 << QStringList { kFalse, kList } << false << "43001" << "[]" << "[]" << 0;
    // A code given as text is not parsed: it reads as 0, which is rejected and reported as "0". A
    // missing code ends the same way.
    QTest::newRow("19 code as text") << t19 << kListArgs << QByteArray(R"({"code":"10000","data":[]})") << QByteArray()
                                     << 1 << QStringList { kFalse, kList } << false << "0" << "[]" << "[]" << 0;
    QTest::newRow("19 code missing") << t19 << kListArgs << QByteArray(R"({"data":[{"id":1}]})") << QByteArray() << 1
                                     << QStringList { kFalse, kList } << false << "0" << "[]" << "[]" << 0;

    // Course details.
    QTest::newRow("19d body that is not JSON: no unit guidance either, error param")
        << t19 << kDetailsArgs << QByteArray("<html>") << g << 1 << QStringList { kList } << false << "error param"
        << "[]" << "[]" << 0;
    // Compare with the row above: only a body that cannot be parsed at all stops the guidance
    // request. An array can be parsed, so two requests go out, yet the answer is the same failure.
    QTest::newRow("19d JSON array: the unit guidance is still asked, error param")
        << t19 << kDetailsArgs << QByteArray("[]") << g << 2 << QStringList { kList } << false << "error param" << "[]"
        << "[]" << 0;
    QTest::newRow("19d rejected code: the unit guidance is still asked")
        << t19 << kDetailsArgs << QByteArray(R"({"code":43002,"msg":"elsewhere"})") << g << 2
        << QStringList { kFalse, kList } << false << "43002" << "[]" << "[]" << 0;
    // The first lesson's isMember is copied into the guidance row. Directory entries keep only id
    // and name: "sort" is dropped, a missing id stays missing, and 7 is skipped. Their values
    // convert more strictly than lesson fields: the id true becomes empty text here, where a
    // lesson would get "1".
    QTest::newRow("19d directory gives the tutoring list")
        << t19 << kDetailsArgs
        << QByteArray(R"({"code":10000,"data":{"resultFinalpointMap":[{"id":11,"isMember":1,"parentId":41},
              {"id":12,"parentId":41}],"resultMuluMap":[{"id":41,"name":"S1","sort":1},{"name":"S2"},
              {"id":true,"name":null},7]},"subData":{"isVip":0}})")
        << g << 2 << QStringList { kTutor } << true << "C1"
        << R"([{"isVip":"0"},{"id":"5","name":"G","isfree":"1","isBuy":"1","isMember":"1"},
              {"id":"11","isMember":"1","parentId":"41","chapterId":"3102"},{"id":"12","parentId":"41","chapterId":"3102"}])"
        << R"([{"guidanceTitle":"G","guidanceId":"5"},{"id":"41","name":"S1"},{"name":"S2"},{"id":"","name":""}])" << 0;
    // An empty directory counts as none, and so does one that is not an array: the answer is then
    // the chapter list signal with no sub rows.
    QTest::newRow("19d empty directory gives the chapter list")
        << t19 << kDetailsArgs << QByteArray(R"({"code":10000,"data":{"resultFinalpointMap":[{"id":11}],"resultMuluMap":[]}})")
        << g << 2 << QStringList { kList } << true << "C1"
        << "[{}," + gRow + R"(,{"id":"11","chapterId":"3102"}])" << "[]" << 0;
    QTest::newRow("19d directory that is not an array")
        << t19 << kDetailsArgs
        << QByteArray(R"({"code":10000,"data":{"resultFinalpointMap":[{"id":11}],"resultMuluMap":{"id":1}}})") << g << 2
        << QStringList { kList } << true << "C1" << "[{}," + gRow + R"(,{"id":"11","chapterId":"3102"}])" << "[]" << 0;
    // isMember is read from the first lesson alone. It has none here, so the guidance row gets
    // none, although the second lesson does.
    QTest::newRow("19d isMember in the second row only")
        << t19 << kDetailsArgs
        << QByteArray(R"({"code":10000,"data":{"resultFinalpointMap":[{"id":11},{"id":12,"isMember":1}]}})") << g << 2
        << QStringList { kList } << true << "C1"
        << "[{}," + gRow + R"(,{"id":"11","chapterId":"3102"},{"id":"12","isMember":"1","chapterId":"3102"}])" << "[]"
        << 0;
    // A rejected guidance reply does not spoil the answer: ok stays true and no sigFalseCode is
    // sent. The guidance row remains, with only the copied isMember, and the sub rows lose their
    // guidance entry.
    QTest::newRow("19d failed unit guidance")
        << t19 << kDetailsArgs
        << QByteArray(R"({"code":10000,"data":{"resultFinalpointMap":[{"id":11,"isMember":0}],
              "resultMuluMap":[{"id":41,"name":"S1"}]}})")
        << QByteArray(R"({"code":43001,"msg":"gone","data":{"id":5,"name":"G"}})") << 2 << QStringList { kTutor } << true
        << "C1" << R"([{},{"isMember":"0"},{"id":"11","isMember":"0","chapterId":"3102"}])" << R"([{"id":"41","name":"S1"}])"
        << 0;
    // With neither guidance nor isMember the row is still there, but empty. Lessons therefore
    // begin at index 2 whenever there are any.
    QTest::newRow("19d unit guidance not JSON, no isMember")
        << t19 << kDetailsArgs
        << QByteArray(R"({"code":10000,"data":{"resultFinalpointMap":[{"id":11}],"resultMuluMap":[{"id":41}]}})")
        << QByteArray("not json") << 2 << QStringList { kTutor } << true << "C1"
        << R"([{},{},{"id":"11","chapterId":"3102"}])" << R"([{"id":"41"}])" << 0;
    QTest::newRow("19d unit guidance data not an object")
        << t19 << kDetailsArgs << QByteArray(R"({"code":10000,"data":{"resultFinalpointMap":[{"id":11}]}})")
        << QByteArray(R"({"code":10000,"data":[{"id":5}]})") << 2 << QStringList { kList } << true << "C1"
        << R"([{},{},{"id":"11","chapterId":"3102"}])" << "[]" << 0;
    // Two rules at once: without lessons no guidance row is added, and without a name the guidance
    // gets no entry among the sub rows.
    QTest::newRow("19d unit guidance without a name heads nothing")
        << t19 << kDetailsArgs
        << QByteArray(R"({"code":10000,"data":{"resultFinalpointMap":[],"resultMuluMap":[{"id":41,"name":"S1"}]}})")
        << QByteArray(R"({"code":10000,"data":{"id":5}})") << 2 << QStringList { kTutor } << true << "C1" << "[{}]"
        << R"([{"id":"41","name":"S1"}])" << 0;
    // Elements that are not objects do not count as lessons, so no guidance row is added; the
    // named guidance still heads the sub rows.
    QTest::newRow("19d lessons without objects: no guidance row, guidance heads the list")
        << t19 << kDetailsArgs
        << QByteArray(R"({"code":10000,"data":{"resultFinalpointMap":[1,"x"],"resultMuluMap":[{"id":41,"name":"S1"}]}})")
        << g << 2 << QStringList { kTutor } << true << "C1" << "[{}]"
        << R"([{"guidanceTitle":"G","guidanceId":"5"},{"id":"41","name":"S1"}])" << 0;
    // The mode comes from subData, which is read even when the lessons cannot be used.
    QTest::newRow("19d data that is not an object")
        << t19 << kDetailsArgs << QByteArray(R"({"code":10000,"data":[{"id":11}],"subData":{"courseFreeTime":1}})") << g
        << 2 << QStringList { kList } << true << "C1" << "[{}]" << "[]" << 1;

    // Shopping course.
    QTest::newRow("20 code 10008 accepted")
        << t20 << kShoppingArgs
        << QByteArray(R"({"code":10008,"data":{"isVip":1,"isCourseBuy":1,"courseFreeTime":1,
              "plate_data":[{"id":1,"chapterId":7,"isfree":true}]}})")
        << QByteArray() << 1 << QStringList { kList } << true << "C5"
        << R"([{"isVip":"1","isCourseBuy":"1"},{"id":"1","chapterId":"5101","isfree":"1"}])" << "[]" << 1;
    QTest::newRow("20 data that is not an object") << t20 << kShoppingArgs << QByteArray(R"({"code":10000,"data":"x"})")
                                                   << QByteArray() << 1 << QStringList { kList } << true << "C5" << "[{}]"
                                                   << "[]" << 0;
    QTest::newRow("20 plate_data that is not an array")
        << t20 << kShoppingArgs << QByteArray(R"({"code":10000,"data":{"isVip":0,"plate_data":{"id":1}}})") << QByteArray()
        << 1 << QStringList { kList } << true << "C5" << R"([{"isVip":"0"}])" << "[]" << 0;
    QTest::newRow("20 empty plate_data")
        << t20 << kShoppingArgs << QByteArray(R"({"code":10000,"data":{"isCourseBuy":1,"plate_data":[]}})") << QByteArray()
        << 1 << QStringList { kList } << true << "C5" << R"([{"isCourseBuy":"1"}])" << "[]" << 0;
    // 10008 is an exception for this one code: 10003 is rejected as usual.
    QTest::newRow("20 rejected code") << t20 << kShoppingArgs << QByteArray(R"({"code":10003,"msg":"no"})") << QByteArray()
                                      << 1 << QStringList { kFalse, kList } << false << "10003" << "[]" << "[]" << 0;
    QTest::newRow("20 body that is not JSON: error param")
        << t20 << kShoppingArgs << QByteArray("") << QByteArray() << 1 << QStringList { kList } << false << "error param"
        << "[]" << "[]" << 0;

    // Dictation.
    QTest::newRow("21 rows without a header")
        << t21 << kDictationArgs
        << QByteArray(R"({"code":10000,"data":{"indexList":[{"id":1,"coursewareType":0},"x",{"id":2,"chapterId":3}]}})")
        << QByteArray() << 1 << QStringList { kDictation } << true << "C6"
        << R"([{"id":"1","coursewareType":"0"},{"id":"2","chapterId":"3"}])" << "[]" << 0;
    QTest::newRow("21 indexList that is not an array")
        << t21 << kDictationArgs << QByteArray(R"({"code":10000,"data":{"indexList":"none"}})") << QByteArray() << 1
        << QStringList { kDictation } << true << "C6" << "[]" << "[]" << 0;
    // Null data with an accepted code is a good reply with an empty list, not a failure.
    QTest::newRow("21 data null") << t21 << kDictationArgs << QByteArray(R"({"code":10000,"data":null})") << QByteArray()
                                  << 1 << QStringList { kDictation } << true << "C6" << "[]" << "[]" << 0;
    QTest::newRow("21 rejected code") << t21 << kDictationArgs << QByteArray(R"({"code":43001,"msg":"m"})") << QByteArray()
                                      << 1 << QStringList { kFalse, kDictation } << false << "43001" << "[]" << "[]" << 0;
    QTest::newRow("21 JSON array: error param")
        << t21 << kDictationArgs << QByteArray("[1]") << QByteArray() << 1 << QStringList { kDictation } << false
        << "error param" << "[]" << "[]" << 0;

    // Experts.
    QTest::newRow("22 course-ware type forced to 1")
        << t22 << kExpertsArgs
        << QByteArray(R"({"code":10000,"data":{"indexList":[{"id":1,"coursewareType":0},{"id":2},{"id":1}]}})")
        << QByteArray() << 1 << QStringList { kDictation } << true << "C7"
        << R"([{"id":"1","coursewareType":"1"},{"id":"2","coursewareType":"1"},{"id":"1","coursewareType":"1"}])" << "[]"
        << 0;
    QTest::newRow("22 rejected: the message, then the code")
        << t22 << kExpertsArgs << QByteArray(R"({"code":43002,"msg":"signed in elsewhere"})") << QByteArray() << 1
        << QStringList { kDictation, kFalse } << false << "signed in elsewhere" << "[]" << "[]" << 0;
    // A message that is not text gives an empty string. The code is not used in its place, so the
    // failure can reach the listener without any text.
    QTest::newRow("22 rejected without a message") << t22 << kExpertsArgs << QByteArray(R"({"code":50000,"msg":7})")
                                                   << QByteArray() << 1 << QStringList { kDictation, kFalse } << false
                                                   << "" << "[]" << "[]" << 0;
    QTest::newRow("22 body that is not JSON: error param")
        << t22 << kExpertsArgs << QByteArray("{{") << QByteArray() << 1 << QStringList { kDictation } << false
        << "error param" << "[]" << "[]" << 0;
}

void TestCourseListRequests::replyConversion()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, guidanceBody);
    QFETCH(int, requests);
    QFETCH(QStringList, order);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QFETCH(QString, rows);
    QFETCH(QString, sub);
    QFETCH(int, mode);

    StandIn& s = StandIn::shared();
    // Scripts only the path that the task asks first; the guidance of the details form has a fault
    // of its own below.
    QVERIFY(s.setFault(scope(), mainPath(type, args), QStringLiteral("body"), QString::fromUtf8(body), 1));
    // Null, not empty, means that no guidance is scripted. QByteArray() is null while
    // QByteArray("") is not, so an empty guidance body could still be given.
    if (!guidanceBody.isNull())
        QVERIFY(s.setFault(scope(), "/app/found/unit_guidance", QStringLiteral("body"), QString::fromUtf8(guidanceBody), 1));
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, args, requests));
    QCOMPARE(log.order(), order);
    if (order.contains(kFalse) && !ok) {
        // Reads the code from the scripted body by the same rule as the client, so a missing code
        // or one given as text is expected as 0.
        const int code = QJsonDocument::fromJson(body).object().value("code").toInt();
        QCOMPARE(log.args(kFalse).value(0).toInt(), code);
    }
    const QVariantList got = lastList(log);
    QCOMPARE(got.at(0).toBool(), ok);
    QCOMPARE(got.at(1).toString(), text);
    COMPARE_ROWS(got.at(2).value<taskMapList>(), rowsOf(rows));
    COMPARE_ROWS(got.at(3).value<taskMapList>(), rowsOf(sub));
    QCOMPARE(got.at(4).toInt(), mode);
}

// --- failed transfers ---

void TestCourseListRequests::transportFailures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("text");

    // Both forms of type 19 are listed, because the details form would make a second request if
    // its first one succeeded. Its failures come as the chapter list signal: without a reply there
    // is no directory to call for the tutor one.
    const struct
    {
        const char* name;
        int type;
        QStringList args;
        const char* signal;
    } types[] = {
        { "19 list", TaskType::GetCourseListByChapterId, kListArgs, kList },
        { "19 details", TaskType::GetCourseListByChapterId, kDetailsArgs, kList },
        { "20", TaskType::GetShoppingCourseInfo, kShoppingArgs, kList },
        { "21", TaskType::GetDictationCourseList, kDictationArgs, kDictation },
        { "22", TaskType::GetExpertsList, kExpertsArgs, kDictation },
    };
    // Five requests with four faults each give twenty rows. Error statuses and a missing answer
    // have texts of their own.
    for (const auto& t : types) {
        QTest::addRow("%s, status 404", t.name) << t.type << t.args << "status" << 404 << t.signal << "netWorkError";
        QTest::addRow("%s, status 500", t.name) << t.type << t.args << "status" << 500 << t.signal << "netWorkError";
        QTest::addRow("%s, no answer", t.name) << t.type << t.args << "hang" << 0 << t.signal << "netWorkTimeout";
        // Status 204 is no transfer error, but it brings no body, so it ends like an unreadable
        // reply with "error param".
        QTest::addRow("%s, status 204", t.name) << t.type << t.args << "status" << 204 << t.signal << "error param";
    }
}

void TestCourseListRequests::transportFailures()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, kind);
    QFETCH(int, value);
    QFETCH(QString, signal);
    QFETCH(QString, text);
    // Lowered so that the "hang" rows end soon; the client's timeout is the only thing that
    // finishes them.
    HttpFunc::setTimeoutForTesting(1500);
    QVERIFY(StandIn::shared().setFault(scope(), mainPath(type, args), kind, value, 1));
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    QVERIFY(run(pool, type, args, 1));  // a failed course-details request asks no unit guidance
    // The list signal must be the only one: a failed transfer has no service code, so sigFalseCode
    // is not sent.
    QCOMPARE(log.order(), QStringList { signal });
    const QVariantList got = lastList(log);
    QCOMPARE(got.at(0).toBool(), false);
    QCOMPARE(got.at(1).toString(), text);
    QVERIFY(got.at(2).value<taskMapList>().isEmpty());
    QCOMPARE(got.at(4).toInt(), 0);
}

void TestCourseListRequests::shortArgumentLists_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("signal");
    // Each list is cut so that a needed value is missing. The QStringList around mid() gives the
    // streamed value the exact type of the column, whatever list type mid() returns.
    QTest::newRow("19 without list form") << int(TaskType::GetCourseListByChapterId) << QStringList(kListArgs.mid(0, 4)) << kList;
    QTest::newRow("20 without data type") << int(TaskType::GetShoppingCourseInfo) << QStringList(kShoppingArgs.mid(0, 2)) << kList;
    QTest::newRow("21 without course id") << int(TaskType::GetDictationCourseList) << QStringList(kDictationArgs.mid(0, 2))
                                          << kDictation;
    QTest::newRow("22 without grade") << int(TaskType::GetExpertsList) << QStringList(kExpertsArgs.mid(0, 2)) << kDictation;
}

void TestCourseListRequests::shortArgumentLists()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, signal);
    TaskPool pool;
    SignalRecorder log(&pool, kPoolSignals);
    // Zero requests: a list that is too short is refused before anything goes on the wire.
    QVERIFY(run(pool, type, args, 0));
    QCOMPARE(log.order(), QStringList { signal });
    const QVariantList got = lastList(log);
    QCOMPARE(got.at(0).toBool(), false);
    // The same text as for an unreadable reply. A listener cannot tell the two apart, and the
    // value to be handed back is not returned either.
    QCOMPARE(got.at(1).toString(), QStringLiteral("error param"));
    QVERIFY(got.at(2).value<taskMapList>().isEmpty());
}

// Creates an application object without a GUI, which is enough for the event loop and the network.
// The include below brings in the generated code of the Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCourseListRequests)
#include "tst_courselistrequests.moc"
