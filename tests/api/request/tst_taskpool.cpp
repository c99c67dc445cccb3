#include "api/httpfunc.h"
#include "api/task.h"
#include "api/taskdescriptor.h"
#include "api/taskpool.h"
#include "core/util/transferlimits.h"
#include "core/util/wiresettings.h"
#include "tests/support/api/standintest.h"
#include "tests/support/signalrecorder.h"
#include "tests/support/standin.h"

#include <QJsonObject>
#include <QThread>
#include <QtConcurrent>
#include <QtTest>

#include <functional>

namespace {
const char* const kGradePath = "/app/home/get_grade_knowledge";
const char* const kCategoryPath = "/app/home/get_desk_ec_category_id";
}

class TestTaskPool : public StandInTest
{
    Q_OBJECT
public:
    TestTaskPool() : StandInTest(QStringLiteral("pool"), QStringLiteral("DEVICE-TEST")) {}

private slots:
    void signedTaskRepliesOnTheGuiThread();
    void sixTasksRunFiveAtATime();
    void unknownTypesDoNothing_data();
    void unknownTypesDoNothing();
    void shortArgumentListsReportFailure_data();
    void shortArgumentListsReportFailure();
    void transportFailureStillReports();
    void replyAboveTheLimitReportsFailure();
    void everyRelayIsDelivered();
    void tableCoversEveryType();
};

void TestTaskPool::signedTaskRepliesOnTheGuiThread()
{
    StandIn& s = StandIn::shared();
    // The service and the client must hold the same key pair and user id, or the "verified" flag
    // checked at the end could not come out true.
    QVERIFY(s.setCredentials(scope(), QStringLiteral("4242"), QStringLiteral("AK-4242"), QStringLiteral("sk-Secret_9")));
    HttpFunc::setAk(QStringLiteral("AK-4242"));
    HttpFunc::setSk(QStringLiteral("sk-Secret_9"));
    HttpFunc::setUid(QStringLiteral("4242"));

    TaskPool pool;
    // Null means that no reply has come yet; the wait below polls this pointer.
    QThread* replyThread = nullptr;
    taskMapStringList grades;
    bool ok = false;
    // Because this is the context object, Qt runs the lambda in the test object's thread. The
    // locals captured by reference therefore need no lock: they are written while the wait below
    // processes events on that same thread.
    connect(&pool, &TaskPool::sigLoadGradeKnowledge, this,
            [&](bool success, QString, taskMapStringList map) {
                replyThread = QThread::currentThread();
                ok = success;
                grades = map;
            });
    // The third argument, 2, is the learning stage and must turn up in the logged query as
    // learn_stage=2.
    pool.addTask(TaskType::LoadGradeKnowledge, { s.apiBase(scope()), QStringLiteral("4242"), QStringLiteral("2") });
    QTRY_VERIFY_WITH_TIMEOUT(replyThread != nullptr, 15000);
    QCOMPARE(replyThread, QThread::currentThread());
    QVERIFY(ok);
    QVERIFY(!grades.isEmpty());

    const QJsonArray requests = s.requests(scope());
    // Exactly one request also rules out a silent second attempt behind a successful reply.
    QCOMPARE(requests.size(), 1);
    const QJsonObject request = requests.first().toObject();
    QCOMPARE(request.value("path").toString(), QString(kGradePath));
    QCOMPARE(request.value("query").toString(), QStringLiteral("learn_stage=2"));
    // The service checks the signature itself, and its reason is printed when it disagrees.
    QVERIFY2(request.value("verified").toBool(), qPrintable(request.value("reason").toString()));
}

void TestTaskPool::sixTasksRunFiveAtATime()
{
    StandIn& s = StandIn::shared();
    // The delay keeps the first replies back while the next checks run. Without it a task could
    // finish early, free its thread and let the sixth request out before the five were counted.
    QVERIFY(s.setFault(scope(), kCategoryPath, QStringLiteral("delay"), 1500, -1));
    TaskPool pool;
    SignalRecorder recorder(&pool);
    for (int i = 0; i < 6; ++i)
        pool.addTask(TaskType::LoadCategoryDataByGK, { s.apiBase(scope()), QString::number(i), QStringLiteral("7") });
    // Waits for the log to reach five, which proves that the requests are in flight together and
    // not merely queued.
    QTRY_COMPARE_WITH_TIMEOUT(s.requests(scope()).size(), 5, 5000);
    // Six tasks were added and five threads are busy, so the sixth is still waiting for a thread.
    QCOMPARE(pool.threadPool()->activeThreadCount(), 5);
    QCOMPARE(recorder.total(), 0);
    // The sixth goes out only when one of the first five has finished.
    QTRY_COMPARE_WITH_TIMEOUT(s.requests(scope()).size(), 6, 10000);
    // At least one, not exactly one: the five replies were delayed alike and several may land
    // before this line runs.
    QVERIFY(recorder.count("sigLoadCategoryDataByGK") >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count("sigLoadCategoryDataByGK"), 6, 10000);
}

void TestTaskPool::unknownTypesDoNothing_data()
{
    // The column is a plain int because the rows hold numbers outside the task table, which runs
    // from 1 to 38: 0 and 39 lie just beyond its two ends.
    QTest::addColumn<int>("type");
    QTest::newRow("0") << 0;
    QTest::newRow("39") << 39;
    QTest::newRow("-1") << -1;
}

void TestTaskPool::unknownTypesDoNothing()
{
    QFETCH(int, type);
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(type, { apiBase(), QStringLiteral("1"), QStringLiteral("2") });
    // Waiting for the workers and then processing events gives a stray signal the chance to be
    // delivered. Checking the recorder straight after addTask would pass even if a signal were
    // still on its way.
    QVERIFY(pool.threadPool()->waitForDone(5000));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.total(), 0);
    QCOMPARE(StandIn::shared().requests(scope()).size(), 0);
}

void TestTaskPool::shortArgumentListsReportFailure_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("signal");
    // The base address belongs to a scope of its own. A request sent despite the missing arguments
    // would be logged there, and the test expects that log to stay empty.
    const QString base = StandIn::shared().apiBase(QStringLiteral("unused"));
    // One argument short: the other tests pass this type three, the last being the stage. The int
    // cast matches the column, since QTest checks the type of each value streamed into a row.
    QTest::newRow("grade knowledge without stage") << int(TaskType::LoadGradeKnowledge) << QStringList { base, "1" }
                                                   << "sigLoadGradeKnowledge";
    QTest::newRow("categories without subject") << int(TaskType::LoadCategoryDataByGK) << QStringList { base, "1" }
                                                << "sigLoadCategoryDataByGK";
    // The extreme case, where even the API base is absent.
    QTest::newRow("password sign-in with nothing") << int(TaskType::PasswordLogin) << QStringList {} << "sigLoginReply";
    QTest::newRow("lesson address without purpose") << int(TaskType::GetCourseUrl) << QStringList { base, "1", "77" }
                                                    << "sigGetCourseUrl";
    QTest::newRow("class work details") << int(TaskType::LoadClassWorkDetailList) << QStringList { base }
                                        << "sigLoadClassWorkDetailList";
}

void TestTaskPool::shortArgumentListsReportFailure()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, signal);
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(type, args);
    QTRY_COMPARE(recorder.count(signal), 1);
    // The first argument of these signals is the success flag, so false means the failure was
    // reported and not just that something was emitted.
    QCOMPARE(recorder.args(signal).first().toBool(), false);
    // One signal in total: the failure must not be accompanied by any other signal.
    QCOMPARE(recorder.total(), 1);
    QCOMPARE(StandIn::shared().requests(QStringLiteral("unused")).size(), 0);
}

void TestTaskPool::transportFailureStillReports()
{
    // Nothing listens on port 1: both catalogue requests must still answer.
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::LoadGradeKnowledge, { QStringLiteral("http://127.0.0.1:1"), QStringLiteral("1"), QStringLiteral("2") });
    pool.addTask(TaskType::LoadCategoryDataByGK, { QStringLiteral("http://127.0.0.1:1"), QStringLiteral("1"), QStringLiteral("2") });
    // The two tasks may finish in either order, so each signal gets its own wait.
    QTRY_COMPARE(recorder.count("sigLoadGradeKnowledge"), 1);
    QTRY_COMPARE(recorder.count("sigLoadCategoryDataByGK"), 1);
    QCOMPARE(recorder.args("sigLoadGradeKnowledge").first().toBool(), false);
    QCOMPARE(recorder.args("sigLoadCategoryDataByGK").first().toBool(), false);
}

// A reply larger than the reply limit fails like any network error: the type's failure signal.
void TestTaskPool::replyAboveTheLimitReportsFailure()
{
    // The limit is process-wide state and a failing QVERIFY or QCOMPARE returns from the function
    // at once. The guard restores the defaults on every way out, so later tests do not inherit the
    // tiny limit.
    const auto restore = qScopeGuard([] { TransferLimits::resetToDefaults(); });
    // Set before the task is queued, so the worker already finds 16 bytes in force when its reply
    // arrives.
    QVERIFY(TransferLimits::setMaxReplyBytes(16));
    TaskPool pool;
    SignalRecorder recorder(&pool);
    pool.addTask(TaskType::LoadGradeKnowledge, { apiBase(), QStringLiteral("1"), QStringLiteral("2") });
    QTRY_COMPARE(recorder.count("sigLoadGradeKnowledge"), 1);
    QCOMPARE(recorder.args("sigLoadGradeKnowledge").first().toBool(), false);
    // The logged request shows that the failure came after sending, unlike the short argument
    // lists, which fail with nothing sent.
    QCOMPARE(StandIn::shared().requests(scope()).size(), 1);
}

void TestTaskPool::everyRelayIsDelivered()
{
    TaskPool pool;
    SignalRecorder recorder(&pool);
    // This task is not handed to the pool; it only lends its relay functions to the lambdas below.
    // As it lives on the stack, automatic deletion is switched off so that no thread pool could
    // delete it.
    Task task(&pool);
    task.setAutoDelete(false);
    // Samples for the container types. Queued delivery copies arguments through Qt's meta-type
    // system, so a type unknown to it would lose its signal.
    const taskMapList rows { { { "id", "1" } }, { { "id", "2" } } };
    const taskStringMap map { { "k", "v" } };
    const taskMapStringList lists { { "3", { "7", "8" } } };
    const QVariantMap variants { { "picture", "a.png" } };

    // Every signal is queued from a worker thread, as request functions do.
    const QList<QPair<QString, std::function<void()>>> relays {
        { "sigHttpTimeOut", [&] { task.relay(&TaskPool::sigHttpTimeOut, "t"); } },
        { "sigLoginReply", [&] { task.relay(&TaskPool::sigLoginReply, true, "a", "b"); } },
        { "sigImageCodeReply", [&] { task.relay(&TaskPool::sigImageCodeReply, true, "a", ""); } },
        { "sigLogoutReply", [&] { task.relay(&TaskPool::sigLogoutReply, true, "m"); } },
        { "sigLoadTodayLearnListReply", [&] { task.relay(&TaskPool::sigLoadTodayLearnListReply, true, "m", rows); } },
        { "sigDeleteTodayLearnCourseReply", [&] { task.relay(&TaskPool::sigDeleteTodayLearnCourseReply, true, "m"); } },
        { "sigLoadSevenDayLearnReply", [&] { task.relay(&TaskPool::sigLoadSevenDayLearnReply, true, "m", rows); } },
        { "sigLoadTodayTimeReply", [&] { task.relay(&TaskPool::sigLoadTodayTimeReply, true, "m", "5"); } },
        { "sigLoadUserInfoReply", [&] { task.relay(&TaskPool::sigLoadUserInfoReply, true, "m", map); } },
        { "sigUpdateTodayLearnReply", [&] { task.relay(&TaskPool::sigUpdateTodayLearnReply, true, "m", "x"); } },
        { "sigGetCourseUrl", [&] { task.relay(&TaskPool::sigGetCourseUrl, true, { "1", "u" }); } },
        { "sigGetCourseDownUrl", [&] { task.relay(&TaskPool::sigGetCourseDownUrl, true, { "1" }, 2); } },
        { "sigVersionControlReply", [&] { task.relay(&TaskPool::sigVersionControlReply, true, "m", map); } },
        { "sigPrivacyVersionReply", [&] { task.relay(&TaskPool::sigPrivacyVersionReply, true, "3"); } },
        { "sigVersionUpdateReply", [&] { task.relay(&TaskPool::sigVersionUpdateReply, true, "m", map); } },
        { "sigOpenWebUrlReply", [&] { task.relay(&TaskPool::sigOpenWebUrlReply, true, "m", "u"); } },
        { "sigOpenWebViewUrlReply", [&] { task.relay(&TaskPool::sigOpenWebViewUrlReply, true, "m", "u"); } },
        { "sigDealCacheDownFinished", [&] { task.relay(&TaskPool::sigDealCacheDownFinished, true, "9"); } },
        { "sigGetCourseWare", [&] { task.relay(&TaskPool::sigGetCourseWare, true, 4, "9", "p"); } },
        { "sigGetCourseListByChapterId", [&] { task.relay(&TaskPool::sigGetCourseListByChapterId, true, "9", rows, 1); } },
        { "sigSynchronousTutorCourseList", [&] { task.relay(&TaskPool::sigSynchronousTutorCourseList, true, "9", rows, rows, 0); } },
        { "sigGetDictationCourseListById", [&] { task.relay(&TaskPool::sigGetDictationCourseListById, true, "9", rows); } },
        { "sigLoadGradeKnowledge", [&] { task.relay(&TaskPool::sigLoadGradeKnowledge, true, "m", lists); } },
        { "sigFalseCode", [&] { task.relay(&TaskPool::sigFalseCode, 43001); } },
        { "sigGetImagecode", [&] { task.relay(&TaskPool::sigGetImagecode, true, "138", ""); } },
        { "sigSaveAsUpdateProgress", [&] { task.slotSaveAsUpdateProgress(5, 10); } },
        { "sigSaveAsDownloadResult", [&] { task.slotSaveAsDownloadResult(0); } },
        { "sigGetOrderReply", [&] { task.relay(&TaskPool::sigGetOrderReply, true, "m", true); } },
        { "sigGetQRcodeContentReply", [&] { task.relay(&TaskPool::sigGetQRcodeContentReply, true, "m", "qr", "WX"); } },
        { "sigQueryOrderStateReply", [&] { task.relay(&TaskPool::sigQueryOrderStateReply, true, "WX1"); } },
        { "sigJingPinOnOff", [&] { task.relay(&TaskPool::sigJingPinOnOff, "1"); } },
        { "sigLoadClassList", [&] { task.relay(&TaskPool::sigLoadClassList, true, "m", rows); } },
        { "sigLoadClassWorkList", [&] { task.relay(&TaskPool::sigLoadClassWorkList, true, "m", { "1" }, rows); } },
        { "sigLoadClassWorkDetailList", [&] { task.relay(&TaskPool::sigLoadClassWorkDetailList, true, "m", "z", rows); } },
        { "sigSubmitClassWork", [&] { task.relay(&TaskPool::sigSubmitClassWork, true, "m"); } },
        { "sigLoadUserMemberInfo", [&] { task.relay(&TaskPool::sigLoadUserMemberInfo, true, "m", true, rows); } },
        { "sigGetCacheEndDate", [&] { task.relay(&TaskPool::sigGetCacheEndDate, true, { "1", "2025-01-01" }); } },
        { "sigLoadCategoryDataByGK", [&] { task.relay(&TaskPool::sigLoadCategoryDataByGK, true, map); } },
        { "sigLoadMarketInfo", [&] { task.relay(&TaskPool::sigLoadMarketInfo, variants); } },
    };
    // Runs the relays on a pool thread while this thread blocks without processing events.
    // Blocking also keeps the locals captured by reference alive until the last lambda has
    // returned.
    QtConcurrent::run([&] {
        for (const auto& relay : relays)
            relay.second();
    }).waitForFinished();
    QCOMPARE(recorder.total(), 0);  // queued: nothing before the event loop runs
    // The total and the count per name work together: the total exposes an extra or missing
    // signal, and the names expose a relay that emitted the wrong one while the total still
    // matched.
    QTRY_COMPARE(recorder.total(), relays.size());
    for (const auto& relay : relays)
        QVERIFY2(recorder.count(relay.first) == 1, qPrintable(relay.first));

    // Index 2 is the third argument, after the success flag and the message. Comparing whole
    // containers shows that their contents, not just the signal, survived the change of thread.
    QCOMPARE(recorder.args("sigLoadTodayLearnListReply").at(2).value<taskMapList>(), rows);
    QCOMPARE(recorder.args("sigLoadUserInfoReply").at(2).value<taskStringMap>(), map);
    QCOMPARE(recorder.args("sigLoadGradeKnowledge").at(2).value<taskMapStringList>(), lists);
    QCOMPARE(recorder.args("sigLoadMarketInfo").at(0).toMap(), variants);
    // The relay sent 5 and 10, so index 1 must hold the 10.
    QCOMPARE(recorder.args("sigSaveAsUpdateProgress").at(1).toLongLong(), 10LL);
    QCOMPARE(recorder.args("sigFalseCode").at(0).toInt(), 43001);
    // Declared but never emitted by any request.
    QCOMPARE(recorder.count("sigGetExpertForumCourseListById"), 0);
    QCOMPARE(recorder.count("sigLearnDetailStatistics"), 0);
}

void TestTaskPool::tableCoversEveryType()
{
    // A new task type has to change this count, the loop bound and the first number past the end,
    // here and in the rows for unknown types.
    QCOMPARE(TaskDescriptor::count(), 38);
    for (int type = 1; type <= 38; ++type) {
        const TaskDescriptor* row = TaskDescriptor::find(type);
        QVERIFY(row);
        // Guards against a lookup by position that returns a neighbouring row after the table is
        // reordered.
        QCOMPARE(row->type, type);
        // Verb and path go together: a row has both or neither.
        QCOMPARE(row->verb == nullptr, row->path == nullptr);
    }
    QVERIFY(!TaskDescriptor::find(0));
    QVERIFY(!TaskDescriptor::find(39));
}

// The guiless main creates a QCoreApplication, which gives the event loop that queued signals need
// without requiring a display.
QTEST_GUILESS_MAIN(TestTaskPool)
#include "tst_taskpool.moc"
