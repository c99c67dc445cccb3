// The player harness (bench/player) ends cleanly on SIGTERM and SIGINT while it plays: the
// engine lets the program have its signals.
#include <csignal>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/ZebPlayer/testmedia.h"

// Runs the harness as a child process on a generated clip, waits until its output proves that
// pictures are being shown, then sends a signal and checks how it ends. Output is gathered
// throughout, because both the progress line and the closing summary are looked for in it.
class TestPlayerHarness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!TestMedia::available())
            QSKIP("the ffmpeg tool is not installed");
        // Twenty seconds of clip leave it still playing when the signal arrives.
        m_file = TestMedia::make(m_dir.path(), "clip.mp4", TestMedia::timeCodedVideo("160x120", 25, 20)
            + TestMedia::sineAudio(20) + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
        QVERIFY(!m_file.isEmpty());
    }

    void endsOnSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void endsOnSignal()
    {
        QFETCH(int, signalNumber);
        QProcess harness;
        harness.setProcessChannelMode(QProcess::MergedChannels);
        harness.start(QStringLiteral(PLAYER_HARNESS), {"--view", "image", m_file});
        QVERIFY(harness.waitForStarted());
        // Each readAll() empties the buffer and a line may arrive in pieces, so the search runs
        // over everything collected.
        QByteArray output;
        // Playing, with sound: the second progress line is printed after 25 pictures.
        QTRY_VERIFY_WITH_TIMEOUT((output += harness.readAll()).contains("picture 26 "), 15000);
        QVERIFY(::kill(pid_t(harness.processId()), signalNumber) == 0);
        QVERIFY(harness.waitForFinished(10000));
        output += harness.readAll();
        // A process killed by the signal itself would report CrashExit.
        QCOMPARE(harness.exitStatus(), QProcess::NormalExit);
        // The shell convention: 143 for SIGTERM (15), 130 for SIGINT (2).
        QCOMPARE(harness.exitCode(), 128 + signalNumber);
        QVERIFY2(output.contains("pictures shown"), output.right(500).constData());
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
};

QTEST_GUILESS_MAIN(TestPlayerHarness)
#include "tst_playerharness.moc"
