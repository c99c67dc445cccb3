// Requests to end the program that arrive as SIGTERM or SIGINT reach the GUI thread as a Qt
// signal, so the program can end through its normal shut-down, also while the own playback engine
// (SDL) is running; a second request after the first ends the program the system's way.

#include "ZebPlayer/playerthread.h"
#include "platform/terminationsignals.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

// Whether the process does the system's default with the signal now.
bool isDefault(int number)
{
    struct sigaction current {};
    ::sigaction(number, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

}  // namespace

class TestTerminationSignals : public QObject
{
    Q_OBJECT
private slots:
    void requestReachesTheGuiThread_data();
    void requestReachesTheGuiThread();
    void playbackEngineLeavesTheSignalsAlone();
};

void TestTerminationSignals::requestReachesTheGuiThread_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestTerminationSignals::requestReachesTheGuiThread()
{
    QFETCH(int, number);
    std::unique_ptr<TerminationSignals> handlers(TerminationSignals::install());
    QVERIFY(handlers);
    QVERIFY(TerminationSignals::isInstalled());
    QVERIFY(!TerminationSignals::install());  // one at a time
    QSignalSpy requested(handlers.get(), &TerminationSignals::terminationRequested);
    Qt::HANDLE receivedOn = nullptr;
    connect(handlers.get(), &TerminationSignals::terminationRequested, this,
            [&receivedOn] { receivedOn = QThread::currentThreadId(); });
    // From another thread, as a signal may arrive on any thread.
    std::unique_ptr<QThread> sender(QThread::create([number] { ::kill(::getpid(), number); }));
    sender->start();
    QVERIFY(sender->wait(5000));
    QVERIFY(requested.wait(5000));
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.first().first().toInt(), number);
    QCOMPARE(receivedOn, QThread::currentThreadId());
    // The next request is the system's again.
    QVERIFY(isDefault(SIGTERM));
    QVERIFY(isDefault(SIGINT));
    handlers.reset();
    QVERIFY(!TerminationSignals::isInstalled());
}

void TestTerminationSignals::playbackEngineLeavesTheSignalsAlone()
{
    // Starting the engine's sound system takes neither signal for itself.
    QVERIFY(isDefault(SIGTERM));
    QVERIFY(isDefault(SIGINT));
    {
        PlayerThread engine(false);
        QVERIFY(isDefault(SIGTERM));
        QVERIFY(isDefault(SIGINT));
    }
    // With the application's handlers in place, a request still arrives while an engine runs.
    std::unique_ptr<TerminationSignals> handlers(TerminationSignals::install());
    QVERIFY(handlers);
    PlayerThread engine(false);
    engine.startEngine();
    QSignalSpy requested(handlers.get(), &TerminationSignals::terminationRequested);
    ::raise(SIGTERM);
    QVERIFY(requested.wait(5000));
    QCOMPARE(requested.first().first().toInt(), int(SIGTERM));
}

QTEST_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
