/*
 * Runs the update monitor against a scripted fake updater and checks the bytes the client wrote,
 * the status cell and the monitor flag. Cases in which the client goes on run the monitor inside
 * the test program. Cases in which the client's event loop ends run it in a child process, the
 * same executable started with the client option, because a quit here would end the tests
 * themselves. Each run has its own segment key, which must be set before the monitor is started.
 * Prompts answer through a shared cell, and the texts they were given are kept under a mutex.
 */
#include "core/update/updatemonitor.h"

#include "tests/core/update/fakeupdaterrun.h"
#include "tests/core/update/warninglog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

#include <cstdio>

// The test program is also a client of its own: started with
//   --client <segment key> <none|now|later|leave> <updater> <updater arguments...>
// it runs a monitor with that prompt ("leave": no prompt, and the client closes after 500 ms),
// prints the prompt's texts as "prompt:<texts joined by |>" and ends with the event loop's code
// (9 when nothing ended it within 20 s).

namespace {

const char* const clientOption = "--client";

// The prompt appends from wherever the monitor calls it, while the test reads and clears the list
// on its own thread.
QMutex promptMutex;
QList<QStringList> promptTexts;  // under promptMutex

// Returns at once with the cell still unanswered, so the monitor has to cope with waiting. The
// lambdas capture the cell by value because the reference parameter may be gone when the timer
// fires 300 ms later.
void answerLater(const QStringList& texts, const UpdateCell& answer)
{
    {
        // The inner block drops the lock before the answer is queued, so the mutex covers the list
        // alone.
        QMutexLocker locker(&promptMutex);
        promptTexts << texts;
    }
    // As a window would: the answer comes later, from the GUI thread.
    QMetaObject::invokeMethod(
        qApp, [answer] { QTimer::singleShot(300, [answer] { answer->storeRelease(UpdateLater); }); },
        Qt::QueuedConnection);
}

// The prompt of a child client. The parent test cannot read this process's list, so the texts go
// to standard output, and the answer follows as in answerLater.
void answerNow(const QStringList& texts, const UpdateCell& answer)
{
    // With the three expected texts this gives one line, "prompt:" and the texts with two bars
    // between them, which is what the parent searches for.
    const QByteArray line = "prompt:" + texts.join(QLatin1Char('|')).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    // Standard output is a pipe here and thus block buffered; the flush sends the line now instead
    // of at exit.
    std::fflush(stdout);
    QMetaObject::invokeMethod(
        qApp, [answer] { QTimer::singleShot(300, [answer] { answer->storeRelease(UpdateNow); }); },
        Qt::QueuedConnection);
}

// The arguments go by position: 0 is the program, 1 the option, 2 the key, 3 the mode, 4 the
// updater, and all from 5 on belong to the updater. The check argc >= 5 in main() guarantees that
// index 4 exists; with exactly five arguments the updater gets none.
int runClient(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    setUpdateSegmentKey(args.at(2));
    const QString mode = args.at(3);
    // Stays null for "none" and "leave", which makes the monitor act without asking.
    UpdatePrompt prompt = nullptr;
    if (mode == QLatin1String("now"))
        prompt = answerNow;
    else if (mode == QLatin1String("later"))
        prompt = answerLater;
    else if (mode == QLatin1String("leave"))
        QTimer::singleShot(500, &app, &QCoreApplication::quit);
    startUpdateMonitor(args.at(4), args.mid(5), UpdateCell(new QAtomicInt), prompt);
    // The code 9 lets the parent tell a monitor that ended the loop (0) from one that did nothing
    // for 20 s.
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(9); });
    return app.exec();
}

// True when an event loop of this thread runs for `msecs` without the application being asked
// to quit (now or before).
bool clientKeepsRunning(int msecs)
{
    // The timer ends the loop with 1. A quit during the wait ends it with 0, and after an earlier
    // quit exec() returns -1 without running, so a result of 1 means that the time really passed.
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, [&] { loop.exit(1); });
    return loop.exec() == 1;
}

// What the monitor must hand to the prompt, in this order; the in-process tests compare the list,
// the child client's output is compared with the texts joined by bars.
const QStringList prompt = { QStringLiteral("更新信息"), QStringLiteral("当前更新下载完成"),
                             QStringLiteral("是否立即关闭客户端并更新") };

}  // namespace

// Qt Test calls init() before each data row and finds a test's rows by the name with "_data"
// added, so the two names must change together.
class TestUpdateMonitor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void monitorEndsOnTheUpdatersWord_data();
    void monitorEndsOnTheUpdatersWord();
    void clientQuitsWhenTheUpdaterSaysSo_data();
    void clientQuitsWhenTheUpdaterSaysSo();
    void stopEndsTheSecondPhaseWithoutWriting();
    void stopDoesNotEndTheFirstPhase();
    void monitorEndsWhenTheUpdaterEnds_data();
    void monitorEndsWhenTheUpdaterEnds();
    void updaterThatCannotStartFailsAtOnce_data();
    void updaterThatCannotStartFailsAtOnce();
    void staleReadyByteIsNotTakenForTheUpdater();
    void unreadableSegmentEndsTheMonitor();
    void closingClientDoesNotWaitForTheMonitor();
};

// Empties the record of prompts, since the tests compare the whole list and texts from the row
// before would fail them.
void TestUpdateMonitor::init()
{
    QMutexLocker locker(&promptMutex);
    promptTexts.clear();
}

// Rows for the bytes after which the monitor ends while the client stays open.
void TestUpdateMonitor::monitorEndsOnTheUpdatersWord_data()
{
    // What the fake updater does, which prompt the client has, and what the updater sees the
    // client write (it writes 0xFF once ready is seen).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("withPrompt");
    QTest::addColumn<QStringList>("clientWrites");

    // The opening that these rows share: the updater says it is ready and waits for the client's
    // FF before it goes on.
    const QStringList ready = { "write:1F", "await:FF" };
    // A prompt is on offer in these rows, but the expected writes hold no AC, so the test also
    // demands that it was not shown. The hold keeps the updater alive while the monitor reads the
    // value.
    for (const char* value : { "AD", "AF", "BF" }) {
        QTest::newRow(value) << ready + QStringList { QStringLiteral("write:") + value, "hold:2500" }
                             << true << QStringList { "FF" };
    }
    // BE brings up the prompt; answerLater replies after 300 ms, and the client passes this on as
    // AC, for which the updater waits.
    QTest::newRow("BE, later") << ready + QStringList { "write:BE", "await:AC", "hold:1500" } << true
                               << QStringList { "FF", "AC" };
    // AE stands for 2500 ms before BE comes. A monitor that ended at AE would neither show the
    // prompt nor write AC.
    QTest::newRow("AE ignored, then BE") << ready + QStringList { "write:AE", "hold:2500", "write:BE",
                                                                 "await:AC", "hold:1500" }
                                         << true << QStringList { "FF", "AC" };
    // Each value stands for 1500 ms, which gives the monitor time to see it before the next one
    // replaces it.
    QTest::newRow("BD and others ignored, then AD")
        << ready + QStringList { "write:BD", "hold:1500", "write:42", "hold:1500", "write:0F",
                                 "hold:1500", "write:AD", "hold:2500" }
        << false << QStringList { "FF" };
}

// Starts the monitor in this process, waits for both sides to end and then compares what each of
// them left behind.
void TestUpdateMonitor::monitorEndsOnTheUpdatersWord()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, withPrompt);
    QFETCH(QStringList, clientWrites);

    FakeUpdaterRun run;
    setUpdateSegmentKey(run.key());
    const UpdateCell status(new QAtomicInt);
    const QFuture<void> monitor = startUpdateMonitor(FakeUpdaterRun::program(), run.arguments(steps),
                                                     status, withPrompt ? answerLater : nullptr);

    // The QTRY macros keep the event loop turning, which answerLater needs for its timer. A
    // blocking wait on the future would hold up this thread, and with it the answer that the
    // monitor is waiting for.
    QTRY_VERIFY_WITH_TIMEOUT(monitor.isFinished(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 10000);
    QVERIFY(run.logged(QStringLiteral("exit")));
    QCOMPARE(run.seen(), clientWrites);
    // The status tells how the start went; the updater's later bytes do not change it.
    QCOMPARE(status->loadAcquire(), int(UpdaterStarted));
    QVERIFY(!updateMonitorFlag());
    {
        QMutexLocker locker(&promptMutex);
        // An expected AC doubles as the sign that the prompt was due: exactly one call with the
        // three texts in the BE rows, none in the others.
        QCOMPARE(promptTexts, clientWrites.contains("AC") ? QList<QStringList> { prompt }
                                                          : QList<QStringList> {});
    }
    // None of these bytes may close the client, not even shortly after the monitor's end.
    QVERIFY(clientKeepsRunning(300));
}

// The mode goes to the child as it stands. BE closes the client both without a prompt and when the
// prompt is answered with "now".
void TestUpdateMonitor::clientQuitsWhenTheUpdaterSaysSo_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("mode");

    QTest::newRow("A0") << "A0" << "none";
    QTest::newRow("AB") << "AB" << "none";
    QTest::newRow("BE without a prompt") << "BE" << "none";
    QTest::newRow("BE, update now") << "BE" << "now";
}

// The client runs as a child because its event loop is meant to end. For the row "A0" the updater
// writes 1F, waits for FF, writes A0 and then waits for 0F, the client's last word before it
// closes.
void TestUpdateMonitor::clientQuitsWhenTheUpdaterSaysSo()
{
    QFETCH(QString, value);
    QFETCH(QString, mode);

    FakeUpdaterRun run;
    QProcess client;
    // The list follows the positions runClient() reads: option, key, mode, updater, then the steps
    // as the updater's own arguments.
    client.start(QCoreApplication::applicationFilePath(),
                 QStringList { clientOption, run.key(), mode, FakeUpdaterRun::program() }
                     + run.arguments({ "write:1F", "await:FF", "write:" + value, "await:0F" }));
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 20000);
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    // The timeout in runClient() would give 9.
    QCOMPARE(client.exitCode(), 0);  // its event loop was ended by the monitor

    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 10000);
    QVERIFY(run.logged("saw 0F"));
    // The order counts: FF answers the ready byte, 0F comes once the client has decided to close.
    QCOMPARE(run.seen(), (QStringList { "FF", "0F" }));
    const QString printed = QString::fromUtf8(client.readAllStandardOutput());
    // Comparing two bools checks both directions: the texts must be printed in the "now" row and
    // must be absent from the other three.
    QCOMPARE(printed.contains("prompt:" + prompt.join('|')), mode == "now");
}

// AE leaves the monitor in its second phase, so whatever ends it here is the stop. The updater
// holds for 4000 ms after AE and the monitor has 2500 ms to finish, so the updater's own end does
// not come into it.
void TestUpdateMonitor::stopEndsTheSecondPhaseWithoutWriting()
{
    FakeUpdaterRun run;
    setUpdateSegmentKey(run.key());
    const QFuture<void> monitor = startUpdateMonitor(
        FakeUpdaterRun::program(), run.arguments({ "write:1F", "await:FF", "write:AE", "hold:4000" }),
        UpdateCell(new QAtomicInt), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(run.logged("wrote AE"), 10000);
    // Without this check a monitor that had ended on AE would pass the test as well.
    QVERIFY(!monitor.isFinished());

    stopUpdateMonitor();
    QVERIFY(!updateMonitorFlag());
    QTRY_VERIFY_WITH_TIMEOUT(monitor.isFinished(), 2500);
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 10000);
    // The stop is silent: the updater has seen nothing after the FF of the first phase.
    QCOMPARE(run.seen(), QStringList { "FF" });
}

// The flag is cleared while the updater is still in its opening hold of 2500 ms. Had the monitor
// ended then, nobody would write the FF for which the updater waits.
void TestUpdateMonitor::stopDoesNotEndTheFirstPhase()
{
    FakeUpdaterRun run;
    setUpdateSegmentKey(run.key());
    const QFuture<void> monitor = startUpdateMonitor(
        FakeUpdaterRun::program(), run.arguments({ "hold:2500", "write:1F", "await:FF", "hold:1500" }),
        UpdateCell(new QAtomicInt), nullptr);
    // Has to follow the start, because the start sets the flag and would undo an earlier stop.
    stopUpdateMonitor();

    // It still answers the updater's ready, then finds the flag cleared and ends.
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 15000);
    QVERIFY(run.logged("saw FF"));
    QTRY_VERIFY_WITH_TIMEOUT(monitor.isFinished(), 5000);
    QCOMPARE(run.seen(), QStringList { "FF" });
}

// The last column follows the phase in which the updater ended: the flag is still set when it had
// not been ready, and cleared once the second phase was reached.
void TestUpdateMonitor::monitorEndsWhenTheUpdaterEnds_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("clientWrites");
    QTest::addColumn<bool>("flagAfter");

    // The updater leaves without a ready byte, so there is nothing to answer and the client writes
    // nothing.
    QTest::newRow("before it was ready") << QStringList { "hold:300" } << QStringList {} << true;
    QTest::newRow("after it was ready") << QStringList { "write:1F", "await:FF", "hold:300" }
                                        << QStringList { "FF" } << false;
    // A crash has to look the same to the client as a normal end.
    QTest::newRow("crashed after it was ready") << QStringList { "write:1F", "await:FF", "crash" }
                                                << QStringList { "FF" } << false;
}

// Here the updater says nothing before it goes, so the monitor has to notice the end of the
// process itself.
void TestUpdateMonitor::monitorEndsWhenTheUpdaterEnds()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, clientWrites);
    QFETCH(bool, flagAfter);

    FakeUpdaterRun run;
    setUpdateSegmentKey(run.key());
    const UpdateCell status(new QAtomicInt);
    const QFuture<void> monitor = startUpdateMonitor(FakeUpdaterRun::program(), run.arguments(steps),
                                                     status, answerLater);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.isFinished(), 10000);
    QCOMPARE(run.seen(), clientWrites);
    // The start did succeed, so even a crash later on leaves this value in place.
    QCOMPARE(status->loadAcquire(), int(UpdaterStarted));
    QCOMPARE(updateMonitorFlag(), flagAfter);
    QVERIFY(clientKeepsRunning(300));
}

// Four paths that cannot be run; the first column selects which one the test builds.
void TestUpdateMonitor::updaterThatCannotStartFailsAtOnce_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("missing") << "missing";
    QTest::newRow("empty path") << "empty";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("not executable") << "plain file";
}

void TestUpdateMonitor::updaterThatCannotStartFailsAtOnce()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    // Stays empty for the row "empty path", whose value matches none of the branches below.
    QString program;
    if (what == "missing") {
        program = dir.filePath("AutoUpdate");
    } else if (what == "folder") {
        program = dir.path();
    } else if (what == "plain file") {
        program = dir.filePath("AutoUpdate");
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content would run as a shell script, so the permissions set below are the one thing
        // that keeps it from starting.
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }

    FakeUpdaterRun run;
    setUpdateSegmentKey(run.key());
    // With the flag cleared beforehand, finding it set at the end proves that the start set it.
    // Without this line it might still be set from an earlier test.
    stopUpdateMonitor();  // the flag as a monitor's second phase would leave it
    const UpdateCell status(new QAtomicInt);
    const QFuture<void> monitor = startUpdateMonitor(program, { "N", "http://127.0.0.1/x" }, status,
                                                     nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.isFinished(), 5000);
    QCOMPARE(status->loadAcquire(), int(UpdaterStartFailed));
    QVERIFY(updateMonitorFlag());  // set by the start, not touched by the failed monitor

    // Nothing else happened: no segment was made.
    QSharedMemory segment(run.key());
    // Attaching to a key works only when somebody has made the segment, so the failure shows that
    // the monitor gave up before that step.
    QVERIFY(!segment.attach());
}

// Two updaters share one key: the first leaves its byte behind, the second is the one the monitor
// starts.
void TestUpdateMonitor::staleReadyByteIsNotTakenForTheUpdater()
{
    // A crashed run left "ready" in the segment. The new monitor must wait for the new updater's
    // own ready, not answer the old one before the new updater is there.
    FakeUpdaterRun run;
    QProcess crashed;
    crashed.start(FakeUpdaterRun::program(), run.arguments({ "write:1F", "crash" }));
    QTRY_VERIFY(crashed.state() == QProcess::NotRunning);
    // Makes sure that the old byte was really written; otherwise the rest would pass without
    // testing anything.
    QVERIFY(run.logged("wrote 1F"));
    // Clears away the first run's log, so that the entries checked below come from the second
    // updater.
    QFile::remove(run.logPath());

    setUpdateSegmentKey(run.key());
    // The opening hold gives a monitor that believes the old byte 2500 ms in which to answer too
    // early.
    const QFuture<void> monitor = startUpdateMonitor(
        FakeUpdaterRun::program(), run.arguments({ "hold:2500", "write:1F", "await:FF", "write:AD", "hold:1500" }),
        UpdateCell(new QAtomicInt), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 20000);
    QVERIFY(run.logged("saw FF"));
    QCOMPARE(run.seen(), QStringList { "FF" });
    QTRY_VERIFY_WITH_TIMEOUT(monitor.isFinished(), 5000);
}

// The updater starts but the segment fails, which has a status of its own and, unlike a failed
// start, leaves the flag cleared.
void TestUpdateMonitor::unreadableSegmentEndsTheMonitor()
{
    // A temporary "folder" that is a file: the segment can be neither made nor attached (nor by
    // the updater).
    QTemporaryFile notAFolder;
    QVERIFY(notAFolder.open());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    // Qt takes the temporary folder on Unix from this variable and keeps the key files of shared
    // memory there. The updater inherits the changed environment.
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    // Runs on every way out, also when a failed check returns early, so the tests that follow get
    // their temporary folder back.
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", savedTmp); });

    // Must be in place before the monitor starts, or the first warning could be missed.
    WarningLog warnings;
    FakeUpdaterRun run;
    setUpdateSegmentKey(run.key());
    const UpdateCell status(new QAtomicInt);
    const QFuture<void> monitor = startUpdateMonitor(FakeUpdaterRun::program(),
                                                     run.arguments({ "hold:3000" }), status, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.isFinished(), 5000);
    QCOMPARE(status->loadAcquire(), int(UpdateSegmentLost));
    QVERIFY(!updateMonitorFlag());

    QStringList shown = warnings.entries();
    // Sorted so that the comparison does not depend on which warning came first.
    shown.sort();
    QCOMPARE(shown, (QStringList { "SharedMemory: Unable to attach shared memory segment! (question)",
                                   "SharedMemory: Unable to create shared memory segment! (question)" }));
}

// Mode "leave" quits the child's event loop while its monitor is still in the first phase.
void TestUpdateMonitor::closingClientDoesNotWaitForTheMonitor()
{
    // The updater never gets ready; the client is closed after 500 ms and must end at once, not
    // when the updater ends (20 s).
    FakeUpdaterRun run;
    QProcess client;
    client.start(QCoreApplication::applicationFilePath(),
                 QStringList { clientOption, run.key(), "leave", FakeUpdaterRun::program() }
                     + run.arguments({ "hold:20000" }));
    // Shows that the updater was really up and running; without it the last check could pass with
    // no updater at all.
    QTRY_VERIFY_WITH_TIMEOUT(run.logged("attached"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 5000);
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    // The quit gives 0; a client that hung until its own timeout would give 9.
    QCOMPARE(client.exitCode(), 0);
    // The updater is still in its hold of 20 s, so the client cannot have waited for it.
    QVERIFY(!run.ended());
}

int main(int argc, char** argv)
{
    // Decided before any test is set up: a child client must not run the tests, which would start
    // further clients.
    if (argc >= 5 && qstrcmp(argv[1], clientOption) == 0)
        return runClient(argc, argv);
    // The tests need it for timers and queued calls, and for the path of this executable, which
    // they start as the client.
    QCoreApplication app(argc, argv);
    TestUpdateMonitor test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_updatemonitor.moc"
