// The download manager: tasks by lesson id on a pool of five threads, reports on the GUI thread
// with their run numbers, and lifetimes that hold when the learning page acts late (a pause or
// cancel after a run ended, a new task for an id whose copy still runs). Nothing it does waits
// for a copy, not even for one whose network read is stalled.
#include "tests/learning/common/copyrecorder.h"
#include "tests/support/standin.h"

#include "learning/download/downloadmanager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kMedia = QStringLiteral("/static/lesson60.mp4");

} // namespace

class TestDownloadManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutPoolNothingStarts();
    void idsThatNameNoTask_data();
    void idsThatNameNoTask();
    void lateActionAfterTheRunEnded_data();
    void lateActionAfterTheRunEnded();
    void newTaskForARunningIdStopsTheOldCopy();
    void sixTasksFiveRun();
    void pausingAStalledCopyDoesNotWait();
    void shutdownStopsEveryCopy();

private:
    DownLoadTaskInfo info(int id, const QString& query = QString()) const;
    // The copies that have reached the stand-in, by their query.
    QStringList copiesSeen();

    QTemporaryDir m_dir;
    QString m_scope;
    DownLoadManager* m_manager = nullptr;
    CopyRecorder* m_recorder = nullptr;
};

void TestDownloadManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(StandIn::shared().isAvailable(), "stand-in service not running");
    m_scope = StandIn::uniqueScope(QStringLiteral("manager"));
    m_manager = DownLoadManager::instance();
}

void TestDownloadManager::init()
{
    QVERIFY(StandIn::shared().reset(m_scope));
    m_recorder = new CopyRecorder();
    m_recorder->watch(m_manager);
}

void TestDownloadManager::cleanup()
{
    // Nothing of a test runs into the next one.
    for (int id = 1; id <= 9; ++id)
        m_manager->pauseTask(id);
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->runningCount(), 0, 10000);
    delete m_recorder;
    m_recorder = nullptr;
}

DownLoadTaskInfo TestDownloadManager::info(int id, const QString& query) const
{
    DownLoadTaskInfo task;
    task.url = StandIn::shared().apiBase(m_scope) + kMedia + (query.isEmpty() ? QString() : QStringLiteral("?") + query);
    task.id = QString::number(id);
    task.savePath = m_dir.filePath(QStringLiteral("%1_%2_pl.mp4").arg(id).arg(QDateTime::currentMSecsSinceEpoch()));
    return task;
}

QStringList TestDownloadManager::copiesSeen()
{
    QStringList seen;
    for (const QJsonValue& r : StandIn::shared().requests(m_scope)) {
        const QJsonObject request = r.toObject();
        if (request.value("path").toString() == kMedia && request.value("method").toString() == QLatin1String("GET"))
            seen << request.value("query").toString();
    }
    seen.removeDuplicates();
    seen.sort();
    return seen;
}

void TestDownloadManager::withoutPoolNothingStarts()
{
    QCOMPARE(m_manager->addTask(info(1)), 1);
    QVERIFY(!m_manager->startTask(1));
    QVERIFY(!m_manager->pauseTask(1));
    QVERIFY(!m_manager->cancelTask(1));
    QVERIFY(m_manager->removeTask(1));
    m_manager->initPool();
    m_manager->initPool();
}

void TestDownloadManager::idsThatNameNoTask_data()
{
    QTest::addColumn<QString>("lessonId");
    QTest::newRow("not a number") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("signed") << "+12";
    QTest::newRow("zero") << "0";
    QTest::newRow("beyond int") << "2147483648";
    QTest::newRow("spaces") << " 12";
}

void TestDownloadManager::idsThatNameNoTask()
{
    QFETCH(QString, lessonId);
    DownLoadTaskInfo task = info(1);
    task.id = lessonId;
    int run = -7;
    QCOMPARE(m_manager->addTask(task, &run), -1);
    QCOMPARE(run, -7);
    // Task 0 never exists, and unknown ids change nothing.
    QVERIFY(!m_manager->startTask(0));
    QVERIFY(!m_manager->pauseTask(0));
    QVERIFY(!m_manager->cancelTask(12));
}

void TestDownloadManager::lateActionAfterTheRunEnded_data()
{
    QTest::addColumn<bool>("pause");
    QTest::addColumn<bool>("afterTheEndWasSeen");
    QTest::newRow("pause as the end report arrives") << true << false;
    QTest::newRow("cancel as the end report arrives") << false << false;
    QTest::newRow("pause after the end") << true << true;
    QTest::newRow("cancel after the end") << false << true;
}

void TestDownloadManager::lateActionAfterTheRunEnded()
{
    QFETCH(bool, pause);
    QFETCH(bool, afterTheEndWasSeen);
    int run = 0;
    QCOMPARE(m_manager->addTask(info(2), &run), 2);
    QVERIFY(run > 0);
    QVERIFY(m_manager->startTask(2));
    QVERIFY(!m_manager->startTask(2));  // a task runs once
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->end(2, run).kind, QStringLiteral("finished"), 30000);
    if (afterTheEndWasSeen)
        QTRY_COMPARE(m_manager->runningCount(), 0);
    // The task's run is over; the id still names it until the page lets it go.
    QVERIFY(pause ? m_manager->pauseTask(2) : m_manager->cancelTask(2));
    QVERIFY(!m_manager->pauseTask(2));
    QTRY_COMPARE(m_manager->runningCount(), 0);
    QCOMPARE(m_recorder->kinds(2, run), (QStringList { "started", "finished" }));
}

void TestDownloadManager::newTaskForARunningIdStopsTheOldCopy()
{
    // The first copy stalls in its counting pass; the second copy of the same lesson is whole.
    QVERIFY(StandIn::shared().setFault(m_scope, kMedia, QStringLiteral("stall"), 4096, 1));
    int first = 0;
    int second = 0;
    QCOMPARE(m_manager->addTask(info(3, "first"), &first), 3);
    QVERIFY(m_manager->startTask(3));
    QTRY_COMPARE_WITH_TIMEOUT(copiesSeen(), QStringList { "first" }, 10000);
    QCOMPARE(m_manager->addTask(info(3, "second"), &second), 3);
    QVERIFY(second > first);
    QVERIFY(m_manager->startTask(3));
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->end(3, second).kind, QStringLiteral("finished"), 30000);
    // The old copy was stopped, not left running unseen, and reported under its own run.
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->kinds(3, first), QStringList { "paused" }, 10000);
    QCOMPARE(m_recorder->end(3, first).first, 0);
    QVERIFY(m_manager->cancelTask(3));
    QTRY_COMPARE(m_manager->runningCount(), 0);
}

void TestDownloadManager::sixTasksFiveRun()
{
    QVERIFY(StandIn::shared().setFault(m_scope, kMedia, QStringLiteral("stall"), 0, -1));
    for (int id = 1; id <= 6; ++id) {
        QCOMPARE(m_manager->addTask(info(id, QStringLiteral("n=%1").arg(id))), id);
        QVERIFY(m_manager->startTask(id));
    }
    QTRY_COMPARE_WITH_TIMEOUT(copiesSeen().size(), 5, 10000);
    QCOMPARE(m_manager->runningCount(), 6);
    QVERIFY(!copiesSeen().contains("n=6"));

    // One ends: the sixth takes its thread.
    QVERIFY(m_manager->pauseTask(2));
    QTRY_COMPARE_WITH_TIMEOUT(copiesSeen().size(), 6, 10000);
    QTRY_COMPARE(m_recorder->kinds(2), QStringList { "paused" });

    // A task taken back while it waits in the queue never runs and says nothing.
    QCOMPARE(m_manager->addTask(info(7, QStringLiteral("n=7"))), 7);
    QVERIFY(m_manager->startTask(7));
    QVERIFY(m_manager->cancelTask(7));
    for (int id : { 1, 3, 4, 5, 6 })
        QVERIFY(m_manager->pauseTask(id));
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->runningCount(), 0, 10000);
    QVERIFY(!copiesSeen().contains("n=7"));
    QCOMPARE(m_recorder->reportsOf(7).size(), 0);
    for (int id = 1; id <= 6; ++id)
        QCOMPARE(m_recorder->kinds(id), QStringList { "paused" });
}

void TestDownloadManager::pausingAStalledCopyDoesNotWait()
{
    // The copy pass stalls after its first 300000 bytes.
    QVERIFY(StandIn::shared().setFault(m_scope, kMedia, QStringLiteral("delay"), 0, 1));
    QVERIFY(StandIn::shared().setFault(m_scope, kMedia, QStringLiteral("stall"), 300000, 1));
    int run = 0;
    QCOMPARE(m_manager->addTask(info(4), &run), 4);
    QVERIFY(m_manager->startTask(4));
    QTRY_VERIFY_WITH_TIMEOUT(!m_recorder->reportsOf(4, run).isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            for (const QJsonValue& r : StandIn::shared().requests(m_scope)) {
                if (r.toObject().value("method").toString() == QLatin1String("STALL"))
                    return true;
            }
            return false;
        }(),
        20000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_manager->pauseTask(4));
    QVERIFY2(clock.elapsed() <= 100, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->kinds(4, run), (QStringList { "started", "paused" }), 5000);
}

void TestDownloadManager::shutdownStopsEveryCopy()
{
    QVERIFY(StandIn::shared().setFault(m_scope, kMedia, QStringLiteral("stall"), 0, -1));
    for (int id : { 5, 6 }) {
        QCOMPARE(m_manager->addTask(info(id, QStringLiteral("n=%1").arg(id))), id);
        QVERIFY(m_manager->startTask(id));
    }
    QTRY_COMPARE_WITH_TIMEOUT(copiesSeen().size(), 2, 10000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_manager->shutdown(DownLoadManager::kShutdownWaitMs));
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(m_manager->runningCount(), 0);
    QVERIFY(!m_manager->pauseTask(5));
    // The paused reports were queued before the runs ended.
    QTRY_COMPARE(m_recorder->kinds(5), QStringList { "paused" });
    QTRY_COMPARE(m_recorder->kinds(6), QStringList { "paused" });
}

QTEST_GUILESS_MAIN(TestDownloadManager)
#include "tst_downloadmanager.moc"
