// The offline cache queue of the learning page against the stand-in, seen through what it leaves:
// the cache records and CacheInfo rows, the files of the cache folder (".zeb" files whose payload
// holds what the ffmpeg tool's copy of the same address holds) and the stand-in's log of address
// requests. At most two lessons hold a place; failures, pauses, late reports of earlier copies,
// failed wraps, pausing everything and a killed client all leave the queue moving.
#include "tests/learning/common/cachelook.h"
#include "tests/learning/common/copyrecorder.h"
#include "tests/learning/common/learningsession.h"
#include "tests/learning/common/mediaprobe.h"
#include "tests/support/standin.h"
#include "tests/support/temphome.h"

#include "core/context/contexttask.h"
#include "core/store/cacherecord.h"
#include "core/store/sqlitedb.h"
#include "learning/download/downloadmanager.h"
#include "learning/learndownwidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

const QString kUser = QStringLiteral("6401");
const QString kUrlPath = QStringLiteral("/app/found/get_url");
const QString kVideo = QStringLiteral("/static/lesson60.mp4");
const char* const kChildMode = "--queue-child";

enum Scenario {
    Run,                    // queue and let everything finish
    TwoAtOnce,              // the same, watching the address requests go out
    FailedAddresses,        // the first two address replies fail
    PauseWhileAddressOut,   // the first lesson is paused while its address is out, then started again
    PauseResumeWhileBusy,   // the first lesson is paused and started again while both places copy
    LateFinishedReport,     // a finished report of the paused copy arrives after the lesson restarted
    FailedWraps,            // the finished files of the first two lessons cannot be wrapped
    PauseAll,               // everything is paused while two lessons copy
};

// The most copies that ran at once, from the manager's reports (start to end of each run).
int mostAtOnce(const CopyRecorder& recorder)
{
    int running = 0;
    int most = 0;
    for (const CopyRecorder::Report& r : recorder.reports()) {
        if (r.kind == QLatin1String("started"))
            most = qMax(most, ++running);
        else if (r.kind != QLatin1String("progress"))
            running = qMax(0, running - 1);
    }
    return most;
}

// The child: a client that starts caching one lesson and reports when the copy is under way.
int queueChild(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    QApplication app(argc, argv);
    const QString appDir = QString::fromUtf8(argv[2]);
    const QString scope = QString::fromUtf8(argv[3]);
    const QString lesson = QString::fromUtf8(argv[4]);
    if (!LearningSession::start(appDir, scope) || !LearningSession::signIn(scope, kUser) || !LearningSession::loadLessons())
        return 3;
    LearnDownWidget page;
    bool told = false;
    QObject::connect(DownLoadManager::instance(), &DownLoadManager::sigdownloadProgress, &app,
                     [&](int, qulonglong written, qulonglong, int) {
                         if (!told && written > 0) {
                             told = true;
                             std::printf("copying\n");
                             std::fflush(stdout);
                         }
                     });
    page.slotCacheDownButtonClicked({ lesson });
    return app.exec();
}

} // namespace

class TestCacheQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void queue_data();
    void queue();
    void lessonsComeBackPausedAfterTheClientWasKilled();

private:
    void checkFinished(const QString& id, bool audio);
    QMap<QString, int> reference(const QString& path);

    TempHome m_home;
    QTemporaryDir m_appDir;
    QTemporaryDir m_work;
    QString m_scope;
    QMap<QString, QMap<QString, int>> m_references;
};

void TestCacheQueue::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_work.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("cachequeue"));
    QVERIFY(LearningSession::start(m_appDir.path(), m_scope));
}

void TestCacheQueue::init()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(LearningSession::signIn(m_scope, kUser));
    QVERIFY(LearningSession::loadLessons());
    CacheLook::removeAll();
    QVERIFY(CacheLook::files().isEmpty());
    QVERIFY(StandIn::shared().reset(m_scope));
    QVERIFY(LearningSession::signIn(m_scope, kUser));
    QVERIFY(LearningSession::loadLessons());
}

void TestCacheQueue::cleanup()
{
    QTRY_COMPARE_WITH_TIMEOUT(DownLoadManager::instance()->runningCount(), 0, 20000);
    QVERIFY(LearningSession::settle());
}

QMap<QString, int> TestCacheQueue::reference(const QString& path)
{
    if (!m_references.contains(path)) {
        const QString out = m_work.filePath(QStringLiteral("reference") + QFileInfo(path).fileName());
        if (MediaProbe::referenceCopy(StandIn::shared().apiBase(m_scope) + path, out))
            m_references.insert(path, MediaProbe::packetCounts(out));
    }
    return m_references.value(path);
}

void TestCacheQueue::checkFinished(const QString& id, bool audio)
{
    QCOMPARE(ContextTask::getCacheState(id), int(CacheFinished));
    const QStringList row = CacheLook::rowOf(id);
    QCOMPARE(row.value(9), QStringLiteral("3"));
    const QString ending = audio ? QStringLiteral("pl.mp3.zeb") : QStringLiteral("pl.mp4.zeb");
    const QString zeb = row.value(7);
    QVERIFY2(QRegularExpression(QStringLiteral("/%1_\\d{13}_%2$").arg(id, QRegularExpression::escape(ending)))
                 .match(zeb)
                 .hasMatch(),
             qPrintable(zeb));
    QVERIFY(row.value(8).endsWith(audio ? QStringLiteral("tl.mp3") : QStringLiteral("tl.mp4")));
    QCOMPARE(CacheLook::filesOf(id), QStringList { QFileInfo(zeb).fileName() });
    const QString payload = m_work.filePath(id + (audio ? QStringLiteral(".mp3") : QStringLiteral(".mp4")));
    QVERIFY(MediaProbe::unwrapPayload(zeb, payload));
    QCOMPARE(MediaProbe::packetCounts(payload), reference(audio ? QStringLiteral("/static/audio.mp3") : kVideo));
}

void TestCacheQueue::queue_data()
{
    QTest::addColumn<QStringList>("lessons");
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QStringList>("states");      // at the end, per lesson of lessons that is one
    QTest::addColumn<QStringList>("addressed");   // the lessons asked for, sorted

    QTest::newRow("five queued, two at once") << QStringList { "900201", "900202", "900203", "900204", "800101" }
                                              << int(TwoAtOnce) << QStringList { "3", "3", "3", "3", "3" }
                                              << QStringList { "800101", "900201", "900202", "900203", "900204" };
    QTest::newRow("failed address replies free their places")
        << QStringList { "900201", "900202", "900203" } << int(FailedAddresses) << QStringList { "2", "2", "3" }
        << QStringList { "900201", "900202", "900203" };
    QTest::newRow("pause while the address is out") << QStringList { "900201", "900202", "900203" }
                                                    << int(PauseWhileAddressOut) << QStringList { "3", "3", "3" }
                                                    << QStringList { "900201", "900201", "900202", "900203" };
    QTest::newRow("pause and start again while the other place copies")
        << QStringList { "900201", "900202", "900203" } << int(PauseResumeWhileBusy) << QStringList { "3", "3", "3" }
        << QStringList { "900201", "900201", "900202", "900203" };
    QTest::newRow("late finished report of an earlier copy") << QStringList { "900201" } << int(LateFinishedReport)
                                                             << QStringList { "3" } << QStringList { "900201", "900201" };
    QTest::newRow("failed wraps free their places") << QStringList { "900201", "900202", "900203" } << int(FailedWraps)
                                                    << QStringList { "2", "2", "3" }
                                                    << QStringList { "900201", "900202", "900203" };
    QTest::newRow("audio lesson names") << QStringList { "800102" } << int(Run) << QStringList { "3" }
                                        << QStringList { "800102" };
    QTest::newRow("pause everything") << QStringList { "900201", "900202", "900203", "900204" } << int(PauseAll)
                                      << QStringList { "2", "2", "2", "2" } << QStringList { "900201", "900202" };
    QTest::newRow("ids that name no task are refused") << QStringList { "abc", "0", "99999999999", "-3", "800104" }
                                                       << int(Run) << QStringList { "", "", "", "", "3" }
                                                       << QStringList { "800104" };
}

void TestCacheQueue::queue()
{
    QFETCH(QStringList, lessons);
    QFETCH(int, scenario);
    QFETCH(QStringList, states);
    QFETCH(QStringList, addressed);

    // Copies take a while: each read of the one-minute lesson is throttled.
    const int rate = scenario == Run || scenario == TwoAtOnce || scenario == FailedAddresses ? 2000000 : 700000;
    QVERIFY(StandIn::shared().setFault(m_scope, kVideo, QStringLiteral("throttle"), rate, -1));
    if (scenario == FailedAddresses)
        QVERIFY(StandIn::shared().setFault(m_scope, kUrlPath, QStringLiteral("status"), 500, 2));
    if (scenario == PauseWhileAddressOut)
        QVERIFY(StandIn::shared().setFault(m_scope, kUrlPath, QStringLiteral("delay"), 1500, 2));

    CopyRecorder recorder;
    recorder.watch(DownLoadManager::instance());
    LearnDownWidget page;
    page.slotCacheDownButtonClicked(lessons);
    const QString first = lessons.first();
    const QString second = lessons.value(1);
    const int firstTask = DownLoadManager::taskIdOf(first);

    switch (scenario) {
    case TwoAtOnce: {
        // The first two are asked for at once; the third only once a place is free again.
        QTRY_COMPARE_WITH_TIMEOUT(CacheLook::addressedLessons(m_scope).size(), 2, 20000);
        QStringList firstTwo = CacheLook::addressedLessons(m_scope);
        firstTwo.sort();
        QCOMPARE(firstTwo, (QStringList { first, second }));
        QTRY_VERIFY_WITH_TIMEOUT(CacheLook::addressedLessons(m_scope).size() >= 3, 30000);
        QVERIFY(ContextTask::getCacheState(first) == CacheFinished || ContextTask::getCacheState(second) == CacheFinished);
        QTRY_COMPARE_WITH_TIMEOUT(CacheLook::addressedLessons(m_scope).size(), 5, 60000);
        // Places that free up together send their requests together: the stand-in may see them
        // in either order.
        QStringList rest = CacheLook::addressedLessons(m_scope).mid(2);
        rest.sort();
        QStringList expectedRest = lessons.mid(2);
        expectedRest.sort();
        QCOMPARE(rest, expectedRest);
        break;
    }
    case PauseWhileAddressOut:
        QTRY_COMPARE_WITH_TIMEOUT(CacheLook::addressedLessons(m_scope).size(), 2, 20000);
        page.slotDownStatebuttonClicked(first, 2);
        // Its place goes to the third lesson at once, long before the delayed replies.
        QTRY_COMPARE_WITH_TIMEOUT(CacheLook::addressedLessons(m_scope).size(), 3, 1000);
        QCOMPARE(CacheLook::addressedLessons(m_scope).last(), lessons.at(2));
        // The reply for the paused lesson starts nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!CacheLook::rowOf(second).value(7).isEmpty(), 10000);
        QVERIFY(LearningSession::settle());
        QCOMPARE(ContextTask::getCacheState(first), int(CachePaused));
        QVERIFY(CacheLook::filesOf(first).isEmpty());
        page.slotDownStatebuttonClicked(first, 1);
        break;
    case PauseResumeWhileBusy:
    case LateFinishedReport: {
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.reportsOf(firstTask).isEmpty(), 20000);
        const int oldRun = recorder.reportsOf(firstTask).first().runId;
        if (scenario == PauseResumeWhileBusy)
            QTRY_COMPARE_WITH_TIMEOUT(ContextTask::getCacheState(second), int(CacheDownloading), 20000);
        const QString oldPlain = CacheLook::rowOf(first).value(7);
        QVERIFY(!oldPlain.isEmpty());
        // Paused and started again at once: the paused report of the first copy comes later.
        page.slotDownStatebuttonClicked(first, 2);
        page.slotDownStatebuttonClicked(first, 1);
        if (scenario == LateFinishedReport)
            page.slotDownloadFinished(firstTask, oldRun);
        QCOMPARE(ContextTask::getCacheState(first), int(CacheWaiting));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.end(firstTask, oldRun).kind, QStringLiteral("paused"), 10000);
        QVERIFY(ContextTask::getCacheState(first) == CacheWaiting || ContextTask::getCacheState(first) == CacheDownloading);
        QTRY_COMPARE_WITH_TIMEOUT(ContextTask::getCacheState(first), int(CacheFinished), 60000);
        QVERIFY(!QFile::exists(oldPlain));
        break;
    }
    case FailedWraps:
        // A directory where the ".zeb" file of each of the first two should go.
        for (const QString& id : { first, second }) {
            QTRY_VERIFY_WITH_TIMEOUT(!CacheLook::rowOf(id).value(7).isEmpty(), 20000);
            QVERIFY(QDir().mkpath(CacheLook::rowOf(id).value(7) + QStringLiteral(".zeb")));
        }
        break;
    case PauseAll:
        QTRY_VERIFY_WITH_TIMEOUT(recorder.reportsOf(firstTask).size() > 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.reportsOf(DownLoadManager::taskIdOf(second)).size() > 1, 20000);
        page.on_pushButton_allPause_clicked();
        for (const QString& id : lessons)
            QCOMPARE(ContextTask::getCacheState(id), int(CachePaused));
        QTRY_COMPARE_WITH_TIMEOUT(DownLoadManager::instance()->runningCount(), 0, 10000);
        QVERIFY(LearningSession::settle());
        // The partial files of the two copies are in their ".zeb" files; nothing else started.
        for (const QString& id : { first, second }) {
            QCOMPARE(recorder.end(DownLoadManager::taskIdOf(id)).kind, QStringLiteral("paused"));
            const QStringList files = CacheLook::filesOf(id);
            QCOMPARE(files.size(), 1);
            QVERIFY(files.first().endsWith(QStringLiteral("pl.mp4.zeb")));
        }
        // Closing the page writes the states: the rows name the wrapped partial files, paused.
        page.slotButtonCloseClicked();
        for (const QString& id : lessons)
            QCOMPARE(CacheLook::rowOf(id).value(9), QStringLiteral("2"));
        for (const QString& id : { first, second })
            QCOMPARE(QFileInfo(CacheLook::rowOf(id).value(7)).fileName(), CacheLook::filesOf(id).value(0));
        break;
    default:
        break;
    }

    // The end: every lesson finished or paused, nothing running, the places given back.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (int i = 0; i < lessons.size(); ++i) {
                if (!states.at(i).isEmpty() && QString::number(ContextTask::getCacheState(lessons.at(i))) != states.at(i))
                    return false;
            }
            return true;
        }(),
        90000);
    QTRY_COMPARE_WITH_TIMEOUT(DownLoadManager::instance()->runningCount(), 0, 20000);
    QVERIFY(LearningSession::settle());
    for (int i = 0; i < lessons.size(); ++i) {
        const QString& id = lessons.at(i);
        if (states.at(i).isEmpty()) {
            QCOMPARE(ContextTask::getCacheState(id), 0);  // refused: no record at all
            QVERIFY(CacheLook::rowOf(id).isEmpty());
        } else if (states.at(i) == QLatin1String("3")) {
            checkFinished(id, id == QLatin1String("800102"));
        }
    }
    if (scenario == FailedAddresses) {
        for (const QString& id : { first, second })
            QVERIFY(CacheLook::filesOf(id).isEmpty());
    }
    if (scenario == FailedWraps) {
        // The plain file of a failed wrap stays the lesson's play file, to be started again.
        for (const QString& id : { first, second }) {
            const QString plain = CacheLook::rowOf(id).value(7);
            QVERIFY(plain.endsWith(QStringLiteral("pl.mp4")));
            QVERIFY(QFileInfo(plain).isFile());
        }
    }
    QStringList asked = CacheLook::addressedLessons(m_scope);
    asked.sort();
    QCOMPARE(asked, addressed);
    QVERIFY(mostAtOnce(recorder) <= LearnDownWidget::kPlaces);
}

void TestCacheQueue::lessonsComeBackPausedAfterTheClientWasKilled()
{
    const QString lesson = QStringLiteral("900203");
    // The killed client's two reads are slow; the restarted copy is not.
    QVERIFY(StandIn::shared().setFault(m_scope, kVideo, QStringLiteral("throttle"), 300000, 2));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { kChildMode, m_appDir.path(), m_scope, lesson });
    QVERIFY(child.waitForStarted());
    QByteArray said;
    connect(&child, &QProcess::readyReadStandardOutput, this, [&] { said += child.readAllStandardOutput(); });
    QTRY_VERIFY_WITH_TIMEOUT(said.contains("copying") || child.state() != QProcess::Running, 60000);
    QCOMPARE(child.state(), QProcess::Running);
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));

    const QStringList killed = CacheLook::rowOf(lesson);
    const QString partial = killed.value(7);
    QVERIFY2(partial.endsWith(QStringLiteral("pl.mp4")), qPrintable(partial));
    QVERIFY(QFileInfo(partial).size() > 0);

    // The next sign-in finds the lesson paused; nothing resumes by itself.
    QVERIFY(LearningSession::signIn(m_scope, kUser));
    QCOMPARE(ContextTask::getCacheState(lesson), int(CachePaused));
    QCOMPARE(CacheLook::rowOf(lesson).value(9), QStringLiteral("2"));

    // Started again: copied from zero under a new name, the partial file gone.
    CopyRecorder recorder;
    recorder.watch(DownLoadManager::instance());
    LearnDownWidget page;
    page.slotDownStatebuttonClicked(lesson, 1);
    QTRY_COMPARE_WITH_TIMEOUT(ContextTask::getCacheState(lesson), int(CacheFinished), 60000);
    QVERIFY(LearningSession::settle());
    QVERIFY(!QFile::exists(partial));
    QVERIFY(CacheLook::rowOf(lesson).value(7) != partial + QStringLiteral(".zeb"));
    checkFinished(lesson, false);
    const CopyRecorder::Report started = recorder.reportsOf(DownLoadManager::taskIdOf(lesson)).first();
    QCOMPARE(started.kind, QStringLiteral("started"));
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChildMode) == 0)
        return queueChild(argc, argv);
    QApplication app(argc, argv);
    TestCacheQueue test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cachequeue.moc"
