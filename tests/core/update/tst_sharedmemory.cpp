/*
 * Tests SharedMemory against a second process, the fake updater, and against a temporary path
 * where no segment can be made. The first test lets the updater set the state byte and then crash
 * or stay attached, and looks at what a newly made SharedMemory reads; the second follows failures
 * through return values, the memError signal and the warnings.
 */
#include "core/update/sharedmemory.h"

#include "tests/core/update/fakeupdaterrun.h"
#include "tests/core/update/warninglog.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

class TestSharedMemory : public QObject
{
    Q_OBJECT

private slots:
    void stateByteOfACrashedRunIsReset_data();
    void stateByteOfACrashedRunIsReset();
    void failuresAreToldAndReported();
};

void TestSharedMemory::stateByteOfACrashedRunIsReset_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("holderAlive");
    QTest::addColumn<int>("expected");

    QTest::newRow("holder crashed") << QStringList { "write:A0", "crash" } << false << 0;
    QTest::newRow("holder crashed while ready") << QStringList { "write:1F", "crash" } << false << 0;
    // The hold keeps the updater attached for up to 15 seconds, so its byte is in use and must
    // survive.
    QTest::newRow("holder still attached") << QStringList { "write:1F", "hold:15000" } << true
                                           << 0x1F;
}

void TestSharedMemory::stateByteOfACrashedRunIsReset()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, holderAlive);
    QFETCH(int, expected);

    FakeUpdaterRun run;
    QProcess holder;
    holder.start(FakeUpdaterRun::program(), run.arguments(steps));
    // Declared last and so destroyed first: the updater has been killed before run removes the
    // segment, even when a check fails early.
    const auto end = qScopeGuard([&] {
        holder.kill();
        holder.waitForFinished(5000);
    });
    // mid(6) cuts off "write:", so "write:A0" waits for the log line "wrote A0". The byte is then
    // known to be set before SharedMemory looks at it.
    QTRY_VERIFY(run.logged(QStringLiteral("wrote %1").arg(steps.first().mid(6))));
    if (!holderAlive) {
        // The system drops a process's attachment when it ends; going on earlier could find the
        // holder still attached.
        QTRY_COMPARE(holder.state(), QProcess::NotRunning);
        QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
    }

    SharedMemory memory(run.key(), 128);
    qint8 value = 0;
    QVERIFY(memory.read(&value));
    QCOMPARE(static_cast<quint8>(value), static_cast<quint8>(expected));

    // Both ways across the processes: what this side writes, the holder sees.
    if (holderAlive) {
        QVERIFY(memory.write(static_cast<qint8>(0xFF)));
        QTRY_COMPARE(run.seen(), QStringList { "FF" });
    }
}

void TestSharedMemory::failuresAreToldAndReported()
{
    // A temporary "folder" that is a file: no segment can be named, made or attached.
    QTemporaryFile notAFolder;
    QVERIFY(notAFolder.open());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", savedTmp); });

    // Must exist before memory, whose constructor already warns.
    WarningLog warnings;
    SharedMemory memory(FakeUpdaterRun::uniqueKey(), 128);
    QCOMPARE(warnings.entries(),
             QStringList { "SharedMemory: Unable to create shared memory segment! (question)" });

    // Connected after construction, so the two signals counted are those of read() and write().
    QSignalSpy errors(&memory, &SharedMemory::memError);
    qint8 value = 0;
    QVERIFY(!memory.read(&value));
    QVERIFY(!memory.write(1));
    QCOMPARE(errors.count(), 2);
    QVERIFY(errors.at(0).at(0).toInt() != 0);
    QVERIFY(!errors.at(0).at(1).toString().isEmpty());
    QCOMPARE(warnings.entries().mid(1),
             (QStringList { "SharedMemory: Unable to attach shared memory segment! (question)",
                            "SharedMemory: Unable to attach shared memory segment! (question)" }));
}

QTEST_GUILESS_MAIN(TestSharedMemory)
#include "tst_sharedmemory.moc"
