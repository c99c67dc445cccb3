// Downloads and local steps on the task pool: the cache steps of types 11 and 12 run on a worker
// and report what they achieved; the "save as" downloads of types 26 and 27 against the stand-in
// (what goes on the wire, the file written, progress and exactly one result, every failure).
#include "api/httpfunc.h"
#include "api/task.h"
#include "api/taskpool.h"
#include "tests/support/api/standintest.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Address path asked by SaveAsDownload. It is also the key under which setFault scripts a reply,
// so this constant serves both to cause a failure and to check which request went out.
const char* const kUrlPath = "/app/found/get_url";
const char* const kImagePath = "/app/treasure_chest/get_answerimageurl";
const QString kUid = QStringLiteral("5260");
const QString kAk = QStringLiteral("AK-cache-5260");
const QString kSk = QStringLiteral("sk-Cache_secret3");

// What the cache steps of the test saw: the lesson id and whether it ran off the test's thread.
QMutex g_stepMutex;
// Guarded by g_stepMutex: the steps append on a pool thread while the test thread clears and reads
// the list.
QStringList g_stepCalls;
// Set once in initTestCase and then only compared, so the workers can read it without the mutex.
QThread* g_testThread = nullptr;
// Lesson ids for which testWrap reports success, also guarded by g_stepMutex. It is emptied before
// each test row, so a wrap fails unless the test has put the id in.
QSet<QString> g_wrappable;

// Logs one step together with the kind of thread it ran on, so a single list comparison proves
// content, order and thread at once.
void recordStep(const QString& what)
{
    QMutexLocker lock(&g_stepMutex);
    // The suffix comes from comparing the running thread with the test's own: "row 3003" logged on
    // a pool thread becomes "row 3003@worker", and the same call on the test thread would end in
    // "@gui".
    g_stepCalls << what + (QThread::currentThread() == g_testThread ? QStringLiteral("@gui") : QStringLiteral("@worker"));
}

// Handed to Task::setCacheSteps by address. A free function has no test object to write to, which
// is why the log and the set of wrappable ids are globals.
void testSaveRow(const QString& lessonId)
{
    recordStep(QStringLiteral("row ") + lessonId);
}

bool testWrap(const QString& lessonId)
{
    // This must come before the lock below. recordStep takes the same mutex and QMutex is not
    // recursive by default, so calling it with the lock held would block this thread for good.
    recordStep(QStringLiteral("wrap ") + lessonId);
    QMutexLocker lock(&g_stepMutex);
    return g_wrappable.contains(lessonId);
}

// Returns a copy made under the lock, so callers compare a fixed snapshot without holding the
// mutex themselves.
QStringList stepCalls()
{
    QMutexLocker lock(&g_stepMutex);
    return g_stepCalls;
}

// The answers of these types in the order they came; download progress is followed apart.
const QStringList kAnswerSignals { "sigDealCacheDownFinished", "sigSaveAsDownloadResult", "sigFalseCode" };
// Left out of kAnswerSignals because the number of progress reports of a download is not fixed.
// With it in the list, the exact comparisons of trace.events() could not be written.
const QString kProgress = QStringLiteral("sigSaveAsUpdateProgress");

// A file that is missing or cannot be opened gives the same empty array as an empty file. Where
// the difference matters, the caller has to ask QFile::exists as well.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    // WriteOnly truncates, so old content is replaced. The file object closes at the end of the
    // function, which flushes the bytes before the caller starts a task that may touch the same
    // path.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

QByteArray media(const QString& name)
{
    return readAll(StandIn::shared().workdir() + QStringLiteral("/media/") + name);
}

QByteArray staticPicture()
{
    // VELMORA_SOURCE_DIR has to be defined by the build as a string literal, because it is joined
    // to the rest of the path by literal concatenation.
    return readAll(QStringLiteral(VELMORA_SOURCE_DIR "/tests/standin/static/image.png"));
}

} // namespace

// Qt Test runs the private slots in the order of declaration, feeds each test the rows of its
// "_data" twin, and calls init and cleanup around each row. Tests build their own TaskPool, queue
// tasks, call settle and then read the recorders. What outlives a pool is the step log, the steps
// set on Task and the temporary folder.
class TestCacheRequests : public StandInTest
{
    Q_OBJECT
public:
    TestCacheRequests() : StandInTest(QStringLiteral("cache"), QStringLiteral("DEVICE-CACHE"), { kUid, kAk, kSk }) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveCacheInfoWritesEveryRowOnAWorker();
    void saveCacheInfoWithoutStepsDoesNothing();
    void dealCacheDownFinishedReportsTheWrap_data();
    void dealCacheDownFinishedReportsTheWrap();
    void saveAsRequestOnTheWire_data();
    void saveAsRequestOnTheWire();
    void answerImageRequestOnTheWire();
    void downloadsToTheChosenFile_data();
    void downloadsToTheChosenFile();
    void addressFailuresEndInOneResult_data();
    void addressFailuresEndInOneResult();
    void addressThatNeverAnswers();
    void unwritableSavePath();
    void shortArgumentListsGiveTheExactFailure_data();
    void shortArgumentListsGiveTheExactFailure();

private:
    // One folder for the whole run, removed with the test object. File names can therefore meet
    // leftovers of an earlier row, and tests that depend on the state of the target remove or
    // rewrite it first.
    QTemporaryDir m_dir;
};

void TestCacheRequests::initTestCase()
{
    // This slot hides the one of the base class, so Qt Test calls only this version and the base
    // setup has to be called by hand. The same holds for init and cleanup.
    StandInTest::initTestCase();
    QVERIFY(m_dir.isValid());
    g_testThread = QThread::currentThread();
    // readAll turns a missing file into empty bytes. Without this check the download test would
    // take "nothing" as the expected content and skip its progress checks.
    QVERIFY2(!media("audio.mp3").isEmpty() && !media("lesson.mp4").isEmpty(), "stand-in media missing");
}

void TestCacheRequests::init()
{
    StandInTest::init();
    QMutexLocker lock(&g_stepMutex);
    g_stepCalls.clear();
    g_wrappable.clear();
}

void TestCacheRequests::cleanup()
{
    StandInTest::cleanup();
    // The steps are set on Task itself, not on a pool, and so survive the test that set them.
    // Without this reset, saveCacheInfoWithoutStepsDoesNothing would run with the steps of the
    // test before it.
    Task::setCacheSteps(nullptr, nullptr);
}

void TestCacheRequests::saveCacheInfoWritesEveryRowOnAWorker()
{
    Task::setCacheSteps(&testSaveRow, &testWrap);
    TaskPool pool;
    SignalRecorder recorder(&pool);
    // Local steps take no base URL or user id: the lesson ids start at the first argument. They
    // are given unsorted so that the comparison below also proves that the rows are written in
    // argument order.
    pool.addTask(TaskType::SaveCacheInfo, { "3003", "1001", "2002" });
    QVERIFY(settle(pool));
    QCOMPARE(stepCalls(), (QStringList { "row 3003@worker", "row 1001@worker", "row 2002@worker" }));
    // The row step is silent: neither a signal nor a request to the service is allowed, so its
    // only trace is the step log.
    QCOMPARE(recorder.total(), 0);
    QCOMPARE(StandIn::shared().requests(scope()).size(), 0);
}

void TestCacheRequests::saveCacheInfoWithoutStepsDoesNothing()
{
    TaskPool pool;
    SignalRecorder recorder(&pool);
    // One task with an id but no step to call, and one with no id at all. Both must end without a
    // signal.
    pool.addTask(TaskType::SaveCacheInfo, { "1001" });
    pool.addTask(TaskType::SaveCacheInfo, {});
    QVERIFY(settle(pool));
    QCOMPARE(stepCalls(), QStringList());
    QCOMPARE(recorder.total(), 0);
}

// "event" is the recorder's text form, the signal name with its arguments in brackets. The first
// argument is the wrap's outcome and the second repeats the lesson id of the task.
void TestCacheRequests::dealCacheDownFinishedReportsTheWrap_data()
{
    QTest::addColumn<bool>("steps");
    QTest::addColumn<bool>("wrappable");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("event");
    QTest::newRow("wrapped") << true << true << QStringList { "wrap 1001@worker" }
                             << "sigDealCacheDownFinished(true,1001)";
    QTest::newRow("wrap failed") << true << false << QStringList { "wrap 1001@worker" }
                                 << "sigDealCacheDownFinished(false,1001)";
    // The id is marked wrappable on purpose: the expected false can then come only from the
    // missing step, not from a wrap that failed.
    QTest::newRow("nobody keeps the cache") << false << true << QStringList()
                                            << "sigDealCacheDownFinished(false,1001)";
}

void TestCacheRequests::dealCacheDownFinishedReportsTheWrap()
{
    QFETCH(bool, steps);
    QFETCH(bool, wrappable);
    QFETCH(QStringList, calls);
    QFETCH(QString, event);
    if (steps)
        Task::setCacheSteps(&testSaveRow, &testWrap);
    if (wrappable) {
        // The lock ends with this block, before the task is queued. Held any longer, it would stop
        // the worker inside recordStep while this thread waits in settle.
        QMutexLocker lock(&g_stepMutex);
        g_wrappable << QStringLiteral("1001");
    }
    TaskPool pool;
    SignalRecorder recorder(&pool);
    // Two recorders watch one pool: trace checks the exact text of the answer signals, while
    // recorder, which has no filter, shows that nothing else was sent.
    SignalRecorder trace(&pool, kAnswerSignals);
    pool.addTask(TaskType::DealCacheDownFinished, { "1001" });
    QVERIFY(settle(pool));
    QCOMPARE(stepCalls(), calls);
    QCOMPARE(trace.events(), QStringList { event });
    QCOMPARE(recorder.total(), 1);
}

// No argument carries the course type; the client derives it from the plate id. Plates "3", "14"
// and "17" give "1", the others here give "10". The plate is compared as text: " 3" with a leading
// blank gives "10", and so does an empty one.
void TestCacheRequests::saveAsRequestOnTheWire_data()
{
    QTest::addColumn<QString>("gradeId");
    QTest::addColumn<QString>("plateId");
    QTest::addColumn<QString>("curriculum");
    QTest::addColumn<QString>("courseType");
    QTest::newRow("plate 3, audio") << "7" << "3" << "2" << "1";
    QTest::newRow("plate 14, video") << "7" << "14" << "1" << "1";
    QTest::newRow("plate 17") << "8" << "17" << "2" << "1";
    QTest::newRow("plate 4") << "7" << "4" << "2" << "10";
    QTest::newRow("blank before the 3") << "7" << " 3" << "2" << "10";
    QTest::newRow("no plate, no grade") << "" << "" << "1" << "10";
    // If the values were put into the address as they are, "7&x=1" would arrive as grade_id "7"
    // plus an extra parameter x. The test expects both values back unchanged.
    QTest::newRow("values that need encoding") << "7&x=1" << "a b+c" << "2" << "10";
}

void TestCacheRequests::saveAsRequestOnTheWire()
{
    QFETCH(QString, gradeId);
    QFETCH(QString, plateId);
    QFETCH(QString, curriculum);
    QFETCH(QString, courseType);
    TaskPool pool;
    // Argument order: base URL, user id, lesson id, grade, plate, curriculum type, save path. The
    // lesson id goes out as data_id; user id and save path do not appear among the parameters.
    pool.addTask(TaskType::SaveAsDownload,
                 { apiBase(), kUid, "1002", gradeId, plateId, curriculum, m_dir.filePath("wire.bin") });
    QVERIFY(settle(pool));

    const QJsonArray requests = StandIn::shared().requests(scope());
    // A lower bound, not an exact count, because the download of the file may follow. The address
    // request comes first, so only the first entry is examined.
    QVERIFY(requests.size() >= 1);
    const QJsonObject r = requests.first().toObject();
    QCOMPARE(r.value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(r.value("path").toString(), QString(kUrlPath));
    QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    // A JSON array of name and value pairs rather than an object, so that the order of the
    // parameters is compared too.
    const QJsonArray expected { QJsonArray { "data_id", "1002" }, QJsonArray { "grade_id", gradeId },
                                QJsonArray { "plate_id", plateId }, QJsonArray { "curriculum_type", curriculum },
                                QJsonArray { "course_type", courseType } };
    QCOMPARE(r.value("params").toArray(), expected);
    QCOMPARE(r.value("body").toString(), QString());
}

void TestCacheRequests::answerImageRequestOnTheWire()
{
    TaskPool pool;
    pool.addTask(TaskType::GetAnswerImage, { apiBase(), kUid, "880001", m_dir.filePath("wire.png") });
    QVERIFY(settle(pool));
    const QJsonArray requests = StandIn::shared().requests(scope());
    QVERIFY(requests.size() >= 1);
    const QJsonObject r = requests.first().toObject();
    QCOMPARE(r.value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(r.value("path").toString(), QString(kImagePath));
    QVERIFY2(r.value("verified").toBool(), qPrintable(r.value("reason").toString()));
    // The picture key is the only parameter and travels under the name "parselong".
    QCOMPARE(r.value("params").toArray(), (QJsonArray { QJsonArray { "parselong", "880001" } }));
}

// The rows show three results: 0 when the file was written, 1 when the picture is named but cannot
// be fetched, and 3 when the reply holds no address to fetch. Results 2 and 4 have tests of their
// own below.
void TestCacheRequests::downloadsToTheChosenFile_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("values");  // the arguments after base URL and user id, save path last
    QTest::addColumn<QString>("upload");      // a file put into the scope's store first: "name=bytes"
    QTest::addColumn<QString>("expected");    // "audio.mp3", "lesson.mp4", "picture", "empty", "none"
    QTest::addColumn<int>("code");
    QTest::newRow("audio of an audio lesson") << int(TaskType::SaveAsDownload)
                                              << QStringList { "1002", "4", "1", "2" } << "" << "audio.mp3" << 0;
    QTest::newRow("video of a video lesson") << int(TaskType::SaveAsDownload)
                                             << QStringList { "1001", "7", "3", "1" } << "" << "lesson.mp4" << 0;
    QTest::newRow("curriculum type 0: no address") << int(TaskType::SaveAsDownload)
                                                   << QStringList { "1002", "4", "1", "0" } << "" << "none" << 3;
    // Curriculum type 2 asks for audio and 1 for video. Lesson 1001 gives its video in the row
    // above, so asking the same lesson for audio isolates the case of a known lesson without that
    // kind of file.
    QTest::newRow("audio asked of a video lesson") << int(TaskType::SaveAsDownload)
                                                   << QStringList { "1001", "7", "3", "2" } << "" << "none" << 3;
    QTest::newRow("answer picture") << int(TaskType::GetAnswerImage) << QStringList { "880001" } << ""
                                    << "picture" << 0;
    QTest::newRow("answer picture named, missing") << int(TaskType::GetAnswerImage) << QStringList { "880002" } << ""
                                                   << "none" << 1;
    // The same key as the row before, but now a file of zero bytes exists under that name. An
    // empty picture counts as a success and leaves an empty file, while a missing one gives 1 and
    // no file.
    QTest::newRow("answer picture with an empty body") << int(TaskType::GetAnswerImage) << QStringList { "880002" }
                                                       << "answer-880002.png=" << "empty" << 0;
    QTest::newRow("no picture named") << int(TaskType::GetAnswerImage) << QStringList { "880003" } << "" << "none"
                                      << 3;
}

void TestCacheRequests::downloadsToTheChosenFile()
{
    QFETCH(int, type);
    QFETCH(QStringList, values);
    QFETCH(QString, upload);
    QFETCH(QString, expected);
    QFETCH(int, code);
    if (!upload.isEmpty()) {
        // Splits at the first "=": "answer-880002.png=" gives the name "answer-880002.png" and no
        // bytes.
        const int eq = upload.indexOf('=');
        QVERIFY(StandIn::shared().putFile(scope(), upload.left(eq), upload.mid(eq + 1).toUtf8()));
    }
    const QString target = m_dir.filePath(QStringLiteral("saved-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    // Removed beforehand so that the existence checks below speak about this download alone.
    QFile::remove(target);
    TaskPool pool;
    SignalRecorder recorder(&pool);
    SignalRecorder trace(&pool, kAnswerSignals);
    // The user values are framed by the fixed arguments. For the plain answer picture the list is
    // base URL, user id, "880001", target.
    pool.addTask(type, QStringList { apiBase(), kUid } + values + QStringList { target });
    QVERIFY(settle(pool));

    QCOMPARE(trace.events(), QStringList { QStringLiteral("sigSaveAsDownloadResult(%1)").arg(code) });
    QCOMPARE(recorder.count("sigFalseCode"), 0);
    // The result comes last, after every progress report.
    const int progress = recorder.count(kProgress);
    QCOMPARE(recorder.nameAt(recorder.total() - 1), QStringLiteral("sigSaveAsDownloadResult"));
    if (expected == QLatin1String("none")) {
        QVERIFY(!QFile::exists(target));
        // With result 3 no transfer of a file was started, so no progress may be seen. With result
        // 1 one was attempted, so the count is left open.
        if (code == 3)
            QCOMPARE(progress, 0);
        return;
    }
    // Stays empty for the "empty" case, which then demands an existing file without content.
    QByteArray want;
    if (expected == QLatin1String("picture"))
        want = staticPicture();
    else if (expected != QLatin1String("empty"))
        want = media(expected);
    // Needed besides the comparison, as readAll would also give empty bytes for a file that was
    // not written.
    QVERIFY(QFile::exists(target));
    QCOMPARE(readAll(target), want);
    if (!want.isEmpty()) {
        QVERIFY(progress > 0);
        // The last report must have reached the full size: its first argument equals the number of
        // bytes in the file.
        QCOMPARE(recorder.args(kProgress, progress - 1).at(0).toLongLong(), qlonglong(want.size()));
    }
}

void TestCacheRequests::addressFailuresEndInOneResult_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");    // lesson id or answer-picture key
    QTest::addColumn<QString>("fault");  // kind=value on the address path, or empty
    QTest::addColumn<int>("code");
    // Seven faults for each of the two download types make fourteen rows. Both types must treat a
    // failed address request alike, with result 1.
    for (int type : { int(TaskType::SaveAsDownload), int(TaskType::GetAnswerImage) }) {
        const QString name = type == TaskType::SaveAsDownload ? QStringLiteral("lesson") : QStringLiteral("picture");
        const QString key = type == TaskType::SaveAsDownload ? QStringLiteral("1002") : QStringLiteral("880001");
        QTest::newRow(qPrintable(name + ", login invalid")) << type << key << "code=43001" << 1;
        QTest::newRow(qPrintable(name + ", status 500")) << type << key << "status=500" << 1;
        QTest::newRow(qPrintable(name + ", status 404")) << type << key << "status=404" << 1;
        QTest::newRow(qPrintable(name + ", body not JSON")) << type << key << "badjson=" << 1;
        QTest::newRow(qPrintable(name + ", empty body")) << type << key << "body=" << 1;
        QTest::newRow(qPrintable(name + ", data not an object"))
            << type << key << "body={\"code\":10000,\"msg\":\"ok\",\"data\":[\"x\"]}" << 1;
        QTest::newRow(qPrintable(name + ", connection closed")) << type << key << "close=" << 1;
    }
    QTest::newRow("lesson unknown to the service") << int(TaskType::SaveAsDownload) << "999" << "" << 1;
    QTest::newRow("picture unknown to the service") << int(TaskType::GetAnswerImage) << "12" << "" << 1;
}

void TestCacheRequests::addressFailuresEndInOneResult()
{
    QFETCH(int, type);
    QFETCH(QString, key);
    QFETCH(QString, fault);
    QFETCH(int, code);
    const QString path = QString::fromLatin1(type == TaskType::SaveAsDownload ? kUrlPath : kImagePath);
    if (!fault.isEmpty()) {
        // Only the first "=" separates kind and value, so a scripted body may contain more of
        // them.
        const int eq = fault.indexOf('=');
        const QString kind = fault.left(eq);
        const QString value = fault.mid(eq + 1);
        // Stays invalid for "badjson" and "close", which take no value. Codes and statuses are
        // passed as numbers, bodies as text.
        QVariant v;
        if (kind == "code" || kind == "status")
            v = value.toInt();
        else if (kind == "body")
            v = value;
        QVERIFY(StandIn::shared().setFault(scope(), path, kind, v));
    }
    // A file already at the chosen path stays as it was.
    const QString target = m_dir.filePath(QStringLiteral("kept.bin"));
    // Rewritten for each row, since the rows share the name. It shows that a failure before the
    // download does not open or truncate the target.
    writeFile(target, "earlier file");
    TaskPool pool;
    SignalRecorder recorder(&pool);
    SignalRecorder trace(&pool, kAnswerSignals);
    QStringList args { apiBase(), kUid, key };
    if (type == TaskType::SaveAsDownload)
        args << "4" << "1" << "2";
    args << target;
    pool.addTask(type, args);
    QVERIFY(settle(pool));
    QCOMPARE(trace.events(), QStringList { QStringLiteral("sigSaveAsDownloadResult(%1)").arg(code) });
    QCOMPARE(recorder.count(kProgress), 0);
    // The total also rules out sigFalseCode: for these types even the rejected code 43001 is
    // reported only as result 1.
    QCOMPARE(recorder.total(), 1);
    QCOMPARE(readAll(target), QByteArray("earlier file"));
    // Only the address request went out (the network layer may send it again once after a
    // closed connection).
    const QJsonArray requests = StandIn::shared().requests(scope());
    // Without this check the loop below would pass when no request was made at all.
    QVERIFY(!requests.isEmpty());
    for (const QJsonValue& r : requests)
        QCOMPARE(r.toObject().value("path").toString(), path);
}

void TestCacheRequests::addressThatNeverAnswers()
{
    // The "hang" fault sends no reply, so only the client's own timeout can end the request. It is
    // lowered first to keep the test short.
    HttpFunc::setTimeoutForTesting(600);
    QVERIFY(StandIn::shared().setFault(scope(), kUrlPath, "hang"));
    TaskPool pool;
    SignalRecorder recorder(&pool);
    SignalRecorder trace(&pool, kAnswerSignals);
    pool.addTask(TaskType::SaveAsDownload, { apiBase(), kUid, "1002", "4", "1", "2", m_dir.filePath("hang.bin") });
    QVERIFY(settle(pool));
    // Running out of time has its own result, 2, apart from the 1 of a reply that failed.
    QCOMPARE(trace.events(), QStringList { "sigSaveAsDownloadResult(2)" });
    QCOMPARE(recorder.total(), 1);
    QVERIFY(!QFile::exists(m_dir.filePath("hang.bin")));
}

void TestCacheRequests::unwritableSavePath()
{
    // A plain file where the folder of the chosen path should be.
    const QString blocker = m_dir.filePath("not-a-folder");
    writeFile(blocker, "x");
    TaskPool pool;
    SignalRecorder trace(&pool, kAnswerSignals);
    // The same key downloads with result 0 in the table above, so the save path is the only thing
    // that can fail here. A path below a plain file cannot be created, which gives 4.
    pool.addTask(TaskType::GetAnswerImage, { apiBase(), kUid, "880001", blocker + "/answer.png" });
    QVERIFY(settle(pool));
    QCOMPARE(trace.events(), QStringList { "sigSaveAsDownloadResult(4)" });
    QCOMPARE(readAll(blocker), QByteArray("x"));
}

void TestCacheRequests::shortArgumentListsGiveTheExactFailure_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("events");
    const QString base = QStringLiteral("http://127.0.0.1:1");
    QTest::newRow("cache rows, no ids") << int(TaskType::SaveCacheInfo) << QStringList {} << QStringList {};
    // The missing id shows as an empty second argument, hence nothing between the comma and the
    // bracket.
    QTest::newRow("finished download, no id") << int(TaskType::DealCacheDownFinished) << QStringList {}
                                              << QStringList { "sigDealCacheDownFinished(false,)" };
    // Six values where the task needs seven. The last one present is the curriculum type, which
    // must not be taken for a path.
    QTest::newRow("save as, no save path") << int(TaskType::SaveAsDownload)
                                           << QStringList { base, "1", "1002", "4", "1", "2" }
                                           << QStringList { "sigSaveAsDownloadResult(3)" };
    QTest::newRow("answer picture, no save path") << int(TaskType::GetAnswerImage)
                                                  << QStringList { base, "1", "880001" }
                                                  << QStringList { "sigSaveAsDownloadResult(3)" };
}

void TestCacheRequests::shortArgumentListsGiveTheExactFailure()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QStringList, events);
    // The steps are set so that an empty call log proves they were not called, rather than that
    // there were none to call.
    Task::setCacheSteps(&testSaveRow, &testWrap);
    TaskPool pool;
    SignalRecorder recorder(&pool);
    SignalRecorder trace(&pool, kAnswerSignals);
    pool.addTask(type, args);
    QVERIFY(settle(pool));
    QCOMPARE(trace.events(), events);
    // For the cache rows the expected list is empty, so here the total must be 0: a task without
    // ids reports nothing.
    QCOMPARE(recorder.total(), events.size());
    QCOMPARE(stepCalls(), QStringList());
}

// Creates the application object, whose event loop the tests need, and then runs the slots. The
// include below is required because a class with Q_OBJECT is defined in a .cpp file, so its
// generated code has to be compiled in here.
QTEST_MAIN(TestCacheRequests)
#include "tst_cacherequests.moc"
