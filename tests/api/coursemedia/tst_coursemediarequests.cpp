// The lesson-address and course-ware requests against the stand-in: what goes on the wire (the
// stand-in checks the signature over its own canonical string), how each reply becomes the
// queued signals, and the failure paths.
#include "api/httpfunc.h"
#include "api/task.h"
#include "api/taskpool.h"
#include "tests/support/api/standintest.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char* const kUrlPath = "/app/found/get_url";
const char* const kWarePath = "/app/found/get_courseware";
const QString kUid = QStringLiteral("5150");
const QString kAk = QStringLiteral("AK-media-5150");
const QString kSk = QStringLiteral("sk-Media_secret7");

// Maps a lesson id to its plate id. It sits at file scope because the lookup handed to Task is a
// free function, which has no test object to read from.
QMap<QString, QString> g_plates;

// An id that is not in the map yields an empty string, the QMap default. The "not in the list" row
// relies on that and expects course type 10.
QString platesOfTest(const QString& lessonId)
{
    return g_plates.value(lessonId);
}

QByteArray smallPdf(const QString& title)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and the writer second, and only then is the data
        // returned. A PDF gets its closing part when painting ends, so returning from inside the
        // block could hand back an unfinished document.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        QPainter painter(&writer);
        painter.drawText(QPointF(200, 200), title);
    }
    return data;
}

// A file that cannot be opened reads as empty. The callers compare with content that is not empty,
// so a missing file still fails the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCourseMediaRequests : public StandInTest
{
    Q_OBJECT
public:
    TestCourseMediaRequests() : StandInTest(QStringLiteral("media"), QStringLiteral("DEVICE-MEDIA"), { kUid, kAk, kSk }) {}

private slots:
    void init();
    void cleanup();

    void addressRequestOnTheWire_data();
    void addressRequestOnTheWire();
    void addressReplies_data();
    void addressReplies();
    void addressPayloads_data();
    void addressPayloads();
    void addressFailures_data();
    void addressFailures();
    void courseWareRequestOnTheWire_data();
    void courseWareRequestOnTheWire();
    void courseWareRelay_data();
    void courseWareRelay();
    void courseWarePayloads_data();
    void courseWarePayloads();
    void courseWareFailures_data();
    void courseWareFailures();
    void saveModeWritesTheFileAndSaysNothing();
    void saveModeDownloadFailuresAreSilentAndKeepTheOldFile_data();
    void saveModeDownloadFailuresAreSilentAndKeepTheOldFile();
    void shortArgumentListsGiveTheExactFailure_data();
    void shortArgumentListsGiveTheExactFailure();

private:
    QStringList expand(const QStringList& events) const;
};

void TestCourseMediaRequests::init()
{
    // This slot takes the place of the base class's init(), so the base setup runs only because it
    // is called here. The same holds for cleanup().
    StandInTest::init();
    // Without this, "not in the list" would find plate 4, left under lesson 2001 by the row before
    // it. That plate gives course type 10 too, so the row would pass without testing the missing
    // entry.
    g_plates.clear();
    // The lookup belongs to the Task class and not to a pool, so it outlives the test that set it.
    // Tests that set none start without one.
    Task::setPlateIdLookup(nullptr);
}

void TestCourseMediaRequests::cleanup()
{
    StandInTest::cleanup();
    Task::setPlateIdLookup(nullptr);
}

// "@" stands for the scope's address on the stand-in.
QStringList TestCourseMediaRequests::expand(const QStringList& events) const
{
    QStringList out;
    // The loop takes each text by value because replace() changes the string in place and the list
    // is const. It replaces every "@", so an event with two addresses is filled in completely.
    for (QString e : events)
        out << e.replace(QLatin1Char('@'), apiBase());
    return out;
}

// The course type is not an argument of the task but follows from the plate: 14, 3 and 17 give 1,
// the other values here give 10. The purpose varies as well, although it does not appear in the
// expected parameters.
void TestCourseMediaRequests::addressRequestOnTheWire_data()
{
    QTest::addColumn<QString>("gradeId");
    QTest::addColumn<QString>("plateId");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QString>("curriculum");
    QTest::addColumn<QString>("courseType");
    QTest::newRow("plate 14") << "7" << "14" << "0" << "1" << "1";
    QTest::newRow("plate 3") << "7" << "3" << "1" << "2" << "1";
    QTest::newRow("plate 17") << "8" << "17" << "2" << "1" << "1";
    QTest::newRow("plate 4") << "7" << "4" << "0" << "1" << "10";
    // Empty values are still sent: the expected list contains grade_id and plate_id with empty
    // texts, not a shorter list.
    QTest::newRow("no plate, no grade") << "" << "" << "0" << "0" << "10";
    // This row and the plate 30 row show that the plate is matched as exact text. Trimming " 3",
    // or looking only at the first character of "30", would turn the expected 10 into 1.
    QTest::newRow("blank before the 3") << "7" << " 3" << "0" << "-1" << "10";
    QTest::newRow("plate 30") << "7" << "30" << "0" << "1" << "10";
    QTest::newRow("values that need encoding") << "7&x=1" << "a b+c" << "0" << "1" << "10";
}

void TestCourseMediaRequests::addressRequestOnTheWire()
{
    QFETCH(QString, gradeId);
    QFETCH(QString, plateId);
    QFETCH(QString, purpose);
    QFETCH(QString, curriculum);
    QFETCH(QString, courseType);
    TaskPool pool;
    // Arguments go by position: base address, user id, lesson id, grade, plate, purpose,
    // curriculum type. The tests with short lists cut this same order from the end.
    pool.addTask(TaskType::GetCourseUrl, { apiBase(), kUid, "1001", gradeId, plateId, purpose, curriculum });
    QVERIFY(settle(pool));

    const QJsonArray requests = StandIn::shared().requests(scope());
    // QCOMPARE leaves the test on a mismatch, so first() below is not reached with an empty array.
    QCOMPARE(requests.size(), 1);
    const QJsonObject r = requests.first().toObject();
    QCOMPARE(r.value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(r.value("path").toString(), QString(kUrlPath));
    QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    const QJsonArray expected { QJsonArray { "data_id", "1001" }, QJsonArray { "grade_id", gradeId },
                                QJsonArray { "plate_id", plateId }, QJsonArray { "curriculum_type", curriculum },
                                QJsonArray { "course_type", courseType } };
    // Arrays compare element by element, so this checks the order of the parameters and the
    // absence of extra ones, not just their values.
    QCOMPARE(r.value("params").toArray(), expected);
    QCOMPARE(r.value("body").toString(), QString());
}

void TestCourseMediaRequests::addressReplies_data()
{
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QString>("curriculum");
    // An event is written as the signal name with its arguments, and a list argument is bracketed
    // with "|" between its elements. "[1003|@/static/intro.mp4|]" therefore has three elements,
    // the last one empty.
    QTest::addColumn<QStringList>("events");
    QTest::newRow("video, play") << "1001" << "0" << "1"
                                 << QStringList { "sigGetCourseUrl(true,[1001|@/static/intro.mp4|@/static/lesson.mp4])" };
    // Lesson 1003 has both media: curriculum type 2 picks the audio address here, while type 1
    // gives lesson.mp4 in the fractional end date row.
    QTest::newRow("audio wins over video") << "1003" << "0" << "2"
                                           << QStringList { "sigGetCourseUrl(true,[1003|@/static/intro.mp4|@/static/audio.mp3])" };
    QTest::newRow("no curriculum type") << "1003" << "0" << "-1"
                                        << QStringList { "sigGetCourseUrl(true,[1003|@/static/intro.mp4|])" };
    // There is no fallback to the video. The request still counts as a success, with the title
    // address filled in and the media address empty.
    QTest::newRow("audio key missing") << "1001" << "0" << "2"
                                       << QStringList { "sigGetCourseUrl(true,[1001|@/static/intro.mp4|])" };
    // A purpose that is not a number is handled like 0, so the play signal is expected.
    QTest::newRow("purpose not a number plays") << "1001" << "play" << "1"
                                                << QStringList { "sigGetCourseUrl(true,[1001|@/static/intro.mp4|@/static/lesson.mp4])" };
    // A download answer adds the end date as a fourth element, and the curriculum type follows the
    // list as a separate argument, here 2.
    QTest::newRow("download, audio member")
        << "1002" << "1" << "2"
        << QStringList { "sigGetCourseDownUrl(true,[1002|@/static/image.png|@/static/audio.mp3|1767225600000],2)" };
    QTest::newRow("download, no end date")
        << "1001" << "1" << "1"
        << QStringList { "sigGetCourseDownUrl(true,[1001|@/static/intro.mp4|@/static/lesson.mp4|0],1)" };
    QTest::newRow("download, fractional end date cut")
        << "1003" << "1" << "1"
        << QStringList { "sigGetCourseDownUrl(true,[1003|@/static/intro.mp4|@/static/lesson.mp4|1767225600123],1)" };
    QTest::newRow("end date") << "1002" << "2" << "2" << QStringList { "sigGetCacheEndDate(true,[1002|1767225600000])" };
    QTest::newRow("end date absent") << "1001" << "2" << "1" << QStringList { "sigGetCacheEndDate(true,[1001|0])" };
    QTest::newRow("other purpose: sent, not answered") << "1001" << "7" << "1" << QStringList {};
}

void TestCourseMediaRequests::addressReplies()
{
    QFETCH(QString, lessonId);
    QFETCH(QString, purpose);
    QFETCH(QString, curriculum);
    QFETCH(QStringList, events);
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::GetCourseUrl, { apiBase(), kUid, lessonId, "7", "3", purpose, curriculum });
    QVERIFY(settle(pool));
    QCOMPARE(recorder.events(), expand(events));
    // For the purpose 7 row, which expects no events, this count is the only proof that the
    // request went out at all.
    QCOMPARE(StandIn::shared().requests(scope()).size(), 1);
}

void TestCourseMediaRequests::addressPayloads_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QString>("curriculum");
    QTest::addColumn<QStringList>("events");
    const QString ok = QStringLiteral("{\"code\":10000,\"msg\":\"ok\",\"data\":%1}");
    // When playing, data that is no object gives an empty list without even the lesson id. An
    // object with unusable addresses, as in the wrong types row below, keeps the id and leaves two
    // empty places.
    QTest::newRow("data null, play") << ok.arg("null") << "0" << "1" << QStringList { "sigGetCourseUrl(true,[])" };
    QTest::newRow("data missing, play") << QString("{\"code\":10000}") << "0" << "1"
                                        << QStringList { "sigGetCourseUrl(true,[])" };
    // The download list keeps its four places even without an object: the id, two empty addresses
    // and end date 0. Code that reads it by position still finds each element.
    QTest::newRow("data an array, download") << ok.arg("[1,2]") << "1" << "2"
                                             << QStringList { "sigGetCourseDownUrl(true,[1001|||0],2)" };
    // With no object the end date answer is a single 0 without the id. With an object the id
    // leads, as in "[1001|0]" in the next end date row.
    QTest::newRow("data a text, end date") << ok.arg("\"x\"") << "2" << "1"
                                           << QStringList { "sigGetCacheEndDate(true,[0])" };
    QTest::newRow("addresses of the wrong types")
        << ok.arg("{\"playVideoUrl\":5,\"titleUrl\":null}") << "0" << "1"
        << QStringList { "sigGetCourseUrl(true,[1001||])" };
    QTest::newRow("end date as text") << ok.arg("{\"memberEndDate\":\"1767225600000\"}") << "2" << "1"
                                      << QStringList { "sigGetCacheEndDate(true,[1001|0])" };
    QTest::newRow("end date true") << ok.arg("{\"memberEndDate\":true}") << "1" << "1"
                                   << QStringList { "sigGetCourseDownUrl(true,[1001|||0],1)" };
    // A JSON number is a double, and converting 1e30 straight to a 64-bit integer is undefined in
    // C++. The expected result is the largest value; the next row expects the smallest for -1e30.
    QTest::newRow("end date beyond 64 bits") << ok.arg("{\"memberEndDate\":1e30}") << "2" << "1"
                                             << QStringList { "sigGetCacheEndDate(true,[1001|9223372036854775807])" };
    QTest::newRow("end date below 64 bits") << ok.arg("{\"memberEndDate\":-1e30}") << "2" << "1"
                                            << QStringList { "sigGetCacheEndDate(true,[1001|-9223372036854775808])" };
    // Rounding down would give -2. Cutting toward zero gives -1.
    QTest::newRow("negative fraction cut toward 0") << ok.arg("{\"memberEndDate\":-1.9}") << "2" << "1"
                                                    << QStringList { "sigGetCacheEndDate(true,[1001|-1])" };
    // The text "10000" is not accepted as the number 10000. It reads as 0, so the request is
    // rejected and 0 is the code passed on, after the play failure.
    QTest::newRow("code as text is a rejected code")
        << QString("{\"code\":\"10000\",\"data\":{}}") << "0" << "1"
        << QStringList { "sigGetCourseUrl(false,[])", "sigFalseCode(0)" };
}

void TestCourseMediaRequests::addressPayloads()
{
    QFETCH(QString, body);
    QFETCH(QString, purpose);
    QFETCH(QString, curriculum);
    QFETCH(QStringList, events);
    // A count of 1 covers the single request this test makes. courseWareFailures() passes -1
    // because there a request may be sent again.
    QVERIFY(StandIn::shared().setFault(scope(), kUrlPath, QStringLiteral("body"), body, 1));
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::GetCourseUrl, { apiBase(), kUid, "1001", "7", "3", purpose, curriculum });
    QVERIFY(settle(pool));
    // These events are compared without expand(), since none of the expected texts contains an
    // "@".
    QCOMPARE(recorder.events(), events);
}

void TestCourseMediaRequests::addressFailures_data()
{
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QString>("fault");
    // The column is a QVariant because its type depends on the fault: a number for "status" and
    // "code", a text for "body", and an empty variant for faults that take no value.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QStringList>("events");
    const QVariant none;
    // A failed transfer gives only the failure signal for its purpose. A rejected code, as in the
    // 43001 rows, adds sigFalseCode.
    QTest::newRow("404, play") << "1001" << "status" << QVariant(404) << "0" << QStringList { "sigGetCourseUrl(false,[])" };
    // The failed download names the lesson, so the receiver can tell which one failed. The last
    // argument is 0 here although the task was given curriculum type 1.
    QTest::newRow("404, download") << "1001" << "status" << QVariant(404) << "1"
                                   << QStringList { "sigGetCourseDownUrl(false,[1001],0)" };
    QTest::newRow("404, end date") << "1001" << "status" << QVariant(404) << "2"
                                   << QStringList { "sigGetCacheEndDate(false,[])" };
    QTest::newRow("404, other purpose") << "1001" << "status" << QVariant(404) << "5" << QStringList {};
    QTest::newRow("no answer, play") << "1001" << "hang" << none << "0" << QStringList { "sigGetCourseUrl(false,[])" };
    QTest::newRow("no answer, end date") << "1001" << "hang" << none << "2"
                                         << QStringList { "sigGetCacheEndDate(false,[])" };
    QTest::newRow("43001, play") << "1001" << "code" << QVariant(43001) << "0"
                                 << QStringList { "sigGetCourseUrl(false,[])", "sigFalseCode(43001)" };
    QTest::newRow("43001, download") << "1001" << "code" << QVariant(43001) << "1"
                                     << QStringList { "sigGetCourseDownUrl(false,[1001],0)", "sigFalseCode(43001)" };
    // A rejected end date passes its code on first; its failure follows when the request ends.
    QTest::newRow("43001, end date: the code, then the failure")
        << "1001" << "code" << QVariant(43001) << "2"
        << QStringList { "sigFalseCode(43001)", "sigGetCacheEndDate(false,[])" };
    // The code is passed on even for a purpose that has no failure signal of its own. With a 404
    // the same kind of purpose stays silent.
    QTest::newRow("43001, other purpose") << "1001" << "code" << QVariant(43001) << "9"
                                          << QStringList { "sigFalseCode(43001)" };
    QTest::newRow("unknown lesson") << "999" << "" << none << "0"
                                    << QStringList { "sigGetCourseUrl(false,[])", "sigFalseCode(40004)" };
    // A body that is no JSON object fails the request like a failed transfer, by its purpose.
    QTest::newRow("broken JSON, play") << "1001" << "badjson" << none << "0" << QStringList { "sigGetCourseUrl(false,[])" };
    QTest::newRow("HTML page with 200, download") << "1001" << "body" << QVariant("<html><body>busy</body></html>") << "1"
                                                  << QStringList { "sigGetCourseDownUrl(false,[1001],0)" };
    QTest::newRow("JSON array, end date") << "1001" << "body" << QVariant("[10000]") << "2"
                                          << QStringList { "sigGetCacheEndDate(false,[])" };
}

void TestCourseMediaRequests::addressFailures()
{
    QFETCH(QString, lessonId);
    QFETCH(QString, fault);
    QFETCH(QVariant, value);
    QFETCH(QString, purpose);
    QFETCH(QStringList, events);
    if (!fault.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), kUrlPath, fault, value, 1));
    // The limit is lowered before the task is added, so that the "hang" rows, which get no answer,
    // end soon.
    HttpFunc::setTimeoutForTesting(1500);
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::GetCourseUrl, { apiBase(), kUid, lessonId, "7", "3", purpose, "1" });
    QVERIFY(settle(pool));
    QCOMPARE(recorder.events(), events);
}

// The plate is not part of the task here. It has to come from the lookup, keyed by the lesson id,
// and it decides the course type in the same way as for addresses.
void TestCourseMediaRequests::courseWareRequestOnTheWire_data()
{
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QString>("wareType");
    QTest::addColumn<QString>("plateId");
    QTest::addColumn<bool>("lookup");
    QTest::addColumn<QString>("courseType");
    QTest::newRow("course-ware, plate 14") << "2001" << "1" << "14" << true << "1";
    QTest::newRow("answer sheet, plate 17") << "2001" << "2" << "17" << true << "1";
    QTest::newRow("plate 4") << "2001" << "1" << "4" << true << "10";
    QTest::newRow("not in the list") << "2001" << "2" << "" << true << "10";
    // The map does hold plate 3 for this lesson, which would give 1. Expecting 10 shows that
    // without a lookup function the plate counts as unknown.
    QTest::newRow("no lookup at all") << "2001" << "1" << "3" << false << "10";
}

void TestCourseMediaRequests::courseWareRequestOnTheWire()
{
    QFETCH(QString, lessonId);
    QFETCH(QString, wareType);
    QFETCH(QString, plateId);
    QFETCH(bool, lookup);
    QFETCH(QString, courseType);
    if (!plateId.isEmpty())
        g_plates.insert(lessonId, plateId);
    // The lookup is in place before the task is queued, because the task may start as soon as it
    // is added.
    Task::setPlateIdLookup(lookup ? &platesOfTest : nullptr);
    TaskPool pool;
    // The fourth argument is the save path. Empty means that the content is reported through the
    // signal; the list must still have four entries, as the short list test shows.
    pool.addTask(TaskType::GetCourseWare, { apiBase(), lessonId, wareType, QString() });
    QVERIFY(settle(pool));

    const QJsonArray requests = StandIn::shared().requests(scope());
    QCOMPARE(requests.size(), 1);
    const QJsonObject r = requests.first().toObject();
    QCOMPARE(r.value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(r.value("path").toString(), QString(kWarePath));
    QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    const QJsonArray expected { QJsonArray { "id", lessonId }, QJsonArray { "type", wareType },
                                QJsonArray { "course_type", courseType } };
    QCOMPARE(r.value("params").toArray(), expected);
}

// The event carries success, the kind of content, the content and the lesson id. The kind comes
// from the reply and not from the requested type: lesson 2002 gives 3 for type 1 and 4 for type 2.
void TestCourseMediaRequests::courseWareRelay_data()
{
    QTest::addColumn<QString>("lessonId");
    QTest::addColumn<QString>("wareType");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("text") << "2001" << "1"
                          << QStringList { QStringLiteral("sigGetCourseWare(true,1,分数的初步认识：把一个整体平均分成几份，"
                                                          "每份是它的几分之一。,2001)") };
    QTest::newRow("HTML answer sheet")
        << "2001" << "2"
        << QStringList { QStringLiteral("sigGetCourseWare(true,2,<h1>练习答案</h1><p>1. 二分之一</p><p>2. 三分之一</p>,2001)") };
    // For kinds 3, 4 and 5 the content is the address of a file, whereas the two rows above
    // deliver the text or HTML itself.
    QTest::newRow("Markdown file") << "2002" << "1" << QStringList { "sigGetCourseWare(true,3,@/files/lesson-2002.md,2002)" };
    QTest::newRow("PDF answer sheet") << "2002" << "2"
                                      << QStringList { "sigGetCourseWare(true,4,@/files/answer-2002.pdf,2002)" };
    QTest::newRow("image file") << "2004" << "1" << QStringList { "sigGetCourseWare(true,5,@/static/image.png,2004)" };
    QTest::newRow("no answer sheet") << "2005" << "2"
                                     << QStringList { "sigGetCourseWare(false,0,,2005)", "sigFalseCode(40004)" };
}

void TestCourseMediaRequests::courseWareRelay()
{
    QFETCH(QString, lessonId);
    QFETCH(QString, wareType);
    QFETCH(QStringList, events);
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::GetCourseWare, { apiBase(), lessonId, wareType, QString() });
    QVERIFY(settle(pool));
    QCOMPARE(recorder.events(), expand(events));
}

void TestCourseMediaRequests::courseWarePayloads_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("events");
    const QString ok = QStringLiteral("{\"code\":10000,\"msg\":\"ok\",\"data\":%1}");
    QTest::newRow("data null") << ok.arg("null") << QStringList { "sigGetCourseWare(true,0,,2003)" };
    QTest::newRow("keys missing") << ok.arg("{}") << QStringList { "sigGetCourseWare(true,0,,2003)" };
    // A kind that is not a JSON number becomes 0, but the content is still delivered and the
    // request still succeeds.
    QTest::newRow("kind as text") << ok.arg("{\"coursewareType\":\"4\",\"courseware\":\"http://h/a.pdf\"}")
                                  << QStringList { "sigGetCourseWare(true,0,http://h/a.pdf,2003)" };
    // Unlike the end date, the kind is not cut to a whole number: 4.5 gives 0, not 4.
    QTest::newRow("kind with a fraction") << ok.arg("{\"coursewareType\":4.5,\"courseware\":\"x\"}")
                                          << QStringList { "sigGetCourseWare(true,0,x,2003)" };
    // 1e12 does not fit an int and becomes 0, where an oversized end date goes to the nearest
    // limit.
    QTest::newRow("kind beyond int") << ok.arg("{\"coursewareType\":1e12,\"courseware\":\"x\"}")
                                     << QStringList { "sigGetCourseWare(true,0,x,2003)" };
    // The two fields are read independently. The number 42 is not turned into text, so the content
    // is empty while kind 1 is kept.
    QTest::newRow("content a number") << ok.arg("{\"coursewareType\":1,\"courseware\":42}")
                                      << QStringList { "sigGetCourseWare(true,1,,2003)" };
    QTest::newRow("HTML page: failure") << QString("<html>oops</html>") << QStringList { "sigGetCourseWare(false,0,,2003)" };
}

void TestCourseMediaRequests::courseWarePayloads()
{
    QFETCH(QString, body);
    QFETCH(QStringList, events);
    QVERIFY(StandIn::shared().setFault(scope(), kWarePath, QStringLiteral("body"), body, 1));
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::GetCourseWare, { apiBase(), "2003", "1", QString() });
    QVERIFY(settle(pool));
    QCOMPARE(recorder.events(), events);
}

void TestCourseMediaRequests::courseWareFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("saveMode");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("404") << "status" << QVariant(404) << false << QStringList { "sigGetCourseWare(false,0,,2003)" };
    // In save mode a failure of the course-ware request itself is still signalled. Silence applies
    // only once the reply has given an address and the download has begun.
    QTest::newRow("500, save mode") << "status" << QVariant(500) << true
                                    << QStringList { "sigGetCourseWare(false,0,,2003)" };
    QTest::newRow("no answer") << "hang" << QVariant() << false << QStringList { "sigGetCourseWare(false,0,,2003)" };
    QTest::newRow("connection closed, save mode") << "close" << QVariant() << true
                                                  << QStringList { "sigGetCourseWare(false,0,,2003)" };
    QTest::newRow("43002") << "code" << QVariant(43002) << false
                           << QStringList { "sigGetCourseWare(false,0,,2003)", "sigFalseCode(43002)" };
    QTest::newRow("43001, save mode") << "code" << QVariant(43001) << true
                                      << QStringList { "sigGetCourseWare(false,0,,2003)", "sigFalseCode(43001)" };
    // An unreadable reply fails in either mode: in save mode there is no address to fetch.
    QTest::newRow("broken JSON") << "badjson" << QVariant() << false << QStringList { "sigGetCourseWare(false,0,,2003)" };
    QTest::newRow("broken JSON, save mode") << "badjson" << QVariant() << true
                                            << QStringList { "sigGetCourseWare(false,0,,2003)" };
}

void TestCourseMediaRequests::courseWareFailures()
{
    QFETCH(QString, fault);
    QFETCH(QVariant, value);
    QFETCH(bool, saveMode);
    QFETCH(QStringList, events);
    QTemporaryDir dir;
    // An empty path selects the signal mode. Otherwise the file goes into this row's temporary
    // directory, which is deleted when the test function ends.
    const QString savePath = saveMode ? dir.filePath("saved.pdf") : QString();
    // Every attempt fails: the network layer sends a GET again on a fresh connection when the
    // first one closed without an answer.
    QVERIFY(StandIn::shared().setFault(scope(), kWarePath, fault, value, -1));
    HttpFunc::setTimeoutForTesting(1500);
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::GetCourseWare, { apiBase(), "2003", "1", savePath });
    QVERIFY(settle(pool));
    QCOMPARE(recorder.events(), events);
    // Not even an empty or partial file may be left behind when there was nothing to download.
    if (saveMode)
        QVERIFY(!QFile::exists(savePath));
}

void TestCourseMediaRequests::saveModeWritesTheFileAndSaysNothing()
{
    StandIn& s = StandIn::shared();
    const QByteArray pdf = smallPdf(QStringLiteral("course-ware 2003"));
    // Checked first, so that an empty document cannot make the later comparison pass against a
    // file that was not written.
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(s.putFile(scope(), QStringLiteral("lesson-2003.pdf"), pdf));
    QTemporaryDir dir;
    // The temporary directory has no such subfolder yet, so saving has to create it. The space and
    // the Chinese characters check that the path survives unchanged.
    const QString savePath = dir.filePath("chosen by the pupil/课件.pdf");
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::GetCourseWare, { apiBase(), "2003", "1", savePath });
    QVERIFY(settle(pool));
    // Success is silent too, so the file on disk is the only sign that the save worked.
    QCOMPARE(recorder.total(), 0);
    QCOMPARE(readAll(savePath), pdf);

    // The answer sheet of the same lesson, saved by its own request, is the stand-in's own file.
    const QString answerPath = dir.filePath("answer.pdf");
    // Pool and recorder are used again, so the zero checked below counts the signals of both saves
    // together.
    pool.addTask(TaskType::GetCourseWare, { apiBase(), "2003", "2", answerPath });
    QVERIFY(settle(pool));
    QCOMPARE(recorder.total(), 0);
    const QByteArray answer = readAll(answerPath);
    QVERIFY(answer.startsWith("%PDF-1.4"));
    QVERIFY(answer.contains("answer-2003"));
    // The first file is read again to show that saving the answer sheet did not touch it.
    QCOMPARE(readAll(savePath), pdf);
}

void TestCourseMediaRequests::saveModeDownloadFailuresAreSilentAndKeepTheOldFile_data()
{
    QTest::addColumn<QString>("lessonId");
    // The fault goes on the file's address and not on the course-ware path, so the first request
    // succeeds and only the download fails. Lesson 2005 needs no fault, because its address
    // already answers 404.
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("fault");
    QTest::newRow("address answers 404") << "2005" << "" << "";
    QTest::newRow("address never answers") << "2003" << "/files/lesson-2003.pdf" << "hang";
    QTest::newRow("address answers 500") << "2003" << "/files/lesson-2003.pdf" << "status";
}

void TestCourseMediaRequests::saveModeDownloadFailuresAreSilentAndKeepTheOldFile()
{
    QFETCH(QString, lessonId);
    QFETCH(QString, filePath);
    QFETCH(QString, fault);
    if (!fault.isEmpty())
        QVERIFY(StandIn::shared().setFault(scope(), filePath, fault, fault == "status" ? QVariant(500) : QVariant(), 1));
    QTemporaryDir dir;
    const QString savePath = dir.filePath("kept.pdf");
    {
        // The block closes the file, which puts its content on disk before the task can reach the
        // same path.
        QFile old(savePath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the pupil's earlier copy");
    }
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::GetCourseWare, { apiBase(), lessonId, "1", savePath });
    // A file address that never answers holds the worker for the transfer's own time limit.
    QVERIFY(settle(pool, 40000));
    QCOMPARE(recorder.total(), 0);
    QCOMPARE(readAll(savePath), QByteArray("the pupil's earlier copy"));
    // One request asks for the course-ware and one fetches the file. Without this count, a task
    // that skipped the download would also be silent and leave the old copy in place.
    QCOMPARE(StandIn::shared().requests(scope()).size(), 2);
}

void TestCourseMediaRequests::shortArgumentListsGiveTheExactFailure_data()
{
    // The task type is stored as an int, which a test table holds without registering a type and
    // which addTask() accepts.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("events");
    const QString base = QStringLiteral("http://127.0.0.1:1");
    // With the purpose missing as well, the failure is reported as that of a play request.
    QTest::newRow("address, nothing but the base") << int(TaskType::GetCourseUrl) << QStringList { base }
                                                   << QStringList { "sigGetCourseUrl(false,[])" };
    // A full list has seven entries and this one stops at the sixth, the purpose. The purpose can
    // still be read, so it picks the failure signal, and the id 1001 is taken from the third
    // place.
    QTest::newRow("address for the cache, no curriculum type")
        << int(TaskType::GetCourseUrl) << QStringList { base, "1", "1001", "7", "3", "1" }
        // The cache gives the place back by the id that leads the answer, however the request failed.
        << QStringList { "sigGetCourseDownUrl(false,[1001],0)" };
    QTest::newRow("end date, no curriculum type") << int(TaskType::GetCourseUrl)
                                                  << QStringList { base, "1", "1001", "7", "3", "2" }
                                                  << QStringList { "sigGetCacheEndDate(false,[])" };
    QTest::newRow("other purpose, no curriculum type") << int(TaskType::GetCourseUrl)
                                                       << QStringList { base, "1", "1001", "7", "3", "4" } << QStringList {};
    // A missing save path is not the same as an empty one: three entries fail, while
    // courseWareRelay() passes an empty fourth and succeeds. The lesson id still reaches the
    // signal.
    QTest::newRow("course-ware without save path") << int(TaskType::GetCourseWare) << QStringList { base, "2003", "1" }
                                                   << QStringList { "sigGetCourseWare(false,0,,2003)" };
}

void TestCourseMediaRequests::shortArgumentListsGiveTheExactFailure()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QStringList, events);
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(type, args);
    QVERIFY(settle(pool));
    QCOMPARE(recorder.events(), events);
}

// Drawing text in smallPdf() needs fonts and therefore a GUI application object, so the variants
// of this macro without one would not do. The moc include below is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(TestCourseMediaRequests)
#include "tst_coursemediarequests.moc"
