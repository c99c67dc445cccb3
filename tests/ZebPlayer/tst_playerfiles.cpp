// The own engine on files out of the ordinary: a sound file with a cover picture, streams that
// carry no bit rate, sound that starts after the pictures, files cut short and files of unknown
// length. How each is classified, where seeks land and what they report, when pictures are
// shown, and that every one of them comes to an end.
#include <cmath>
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ZebPlayer/playerthread.h"
#include "tests/ZebPlayer/playerrecorder.h"
#include "tests/ZebPlayer/testmedia.h"

using Kind = PlayerThread::MediaKind;
Q_DECLARE_METATYPE(PlayerThread::MediaKind)

namespace {
std::unique_ptr<PlayerThread> startedEngine()
{
    auto engine = std::make_unique<PlayerThread>(false);
    engine->startEngine();
    return engine;
}

// The first `percent` of a file's bytes, as a download that broke off leaves it.
QString cutCopy(const QString& path, int percent)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray head = in.read(in.size() * percent / 100);
    const QString cut = path.left(path.lastIndexOf('.')) + QStringLiteral("-cut%1").arg(percent)
        + path.mid(path.lastIndexOf('.'));
    QFile out(cut);
    if (!out.open(QIODevice::WriteOnly) || out.write(head) != head.size())
        return QString();
    return cut;
}
} // namespace

class TestPlayerFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void seeksAndKinds_data();
    void seeksAndKinds();
    void lateSoundKeepsPictureTimes();
    void cutFilesComeToTheirEnd_data();
    void cutFilesComeToTheirEnd();
    void startSecond_data();
    void startSecond();
    void idleDecoderSleeps();

private:
    QString file(const QString& name) const { return m_files.value(name); }

    QTemporaryDir m_dir;
    QMap<QString, QString> m_files;
};

void TestPlayerFiles::initTestCase()
{
    if (!TestMedia::available())
        QSKIP("the ffmpeg tool is not installed");
    QVERIFY(m_dir.isValid());
    const QString d = m_dir.path();
    const QStringList video = TestMedia::timeCodedVideo("320x240", 25, 10);
    const QStringList h264{"-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p"};
    const QString png = TestMedia::make(d, "cover.png", {"-f", "lavfi", "-i", "color=c=red:s=64x64:d=1", "-frames:v", "1"});
    m_files["cover"] = TestMedia::make(d, "cover.mp3", TestMedia::sineAudio(10) + QStringList{"-i", png,
        "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "png", "-disposition:v", "attached_pic",
        "-id3v2_version", "3"});
    // WebM carries no bit rate for its streams.
    m_files["webm"] = TestMedia::make(d, "plain.webm", video + TestMedia::sineAudio(10)
        + QStringList{"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "8", "-g", "25", "-pix_fmt", "yuv420p",
                      "-c:a", "libopus"});
    // The sound starts half a second after the pictures.
    m_files["late"] = TestMedia::make(d, "late.mp4", video + QStringList{"-itsoffset", "0.5"} + TestMedia::sineAudio(9.5)
        + h264 + QStringList{"-c:a", "aac", "-ac", "2"});
    const QString mp4 = TestMedia::make(d, "whole.mp4", video + TestMedia::sineAudio(10)
        + h264 + QStringList{"-c:a", "aac", "-b:a", "128k", "-ac", "2", "-movflags", "+faststart"});
    const QString mp3 = TestMedia::make(d, "whole.mp3", TestMedia::sineAudio(15) + QStringList{"-c:a", "libmp3lame", "-b:a", "128k"});
    m_files["mp4cut"] = cutCopy(mp4, 10);
    m_files["mp3cut"] = cutCopy(mp3, 5);
    // Files whose length is unknown: a raw stream, and WebM written as a stream.
    m_files["raw"] = TestMedia::make(d, "stream.h264", video + h264 + QStringList{"-f", "h264"});
    m_files["webmstream"] = TestMedia::make(d, "stream.webm", video + TestMedia::sineAudio(10)
        + QStringList{"-c:v", "libvpx", "-deadline", "realtime", "-cpu-used", "8", "-g", "25", "-pix_fmt", "yuv420p",
                      "-c:a", "libopus", "-f", "webm", "-live", "1"});
    m_files["mp4"] = mp4;
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
}

void TestPlayerFiles::seeksAndKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("forward");
    QTest::addColumn<bool>("forwardLands"); // false: beyond what the file holds
    QTest::addColumn<double>("backward");

    QTest::newRow("MP3 with a cover picture") << "cover" << Kind::AudioOnly << 6.0 << true << 2.0;
    QTest::newRow("WebM, no bit rates") << "webm" << Kind::AudioVideo << 6.0 << true << 2.0;
    QTest::newRow("MP4, sound starts late") << "late" << Kind::AudioVideo << 6.0 << true << 2.0;
    QTest::newRow("MP4 cut to 10 %") << "mp4cut" << Kind::AudioVideo << 6.0 << false << 0.2;
    QTest::newRow("MP3 cut to 5 %") << "mp3cut" << Kind::AudioOnly << 6.0 << false << 0.2;
}

void TestPlayerFiles::seeksAndKinds()
{
    QFETCH(QString, name);
    QFETCH(Kind, kind);
    QFETCH(double, forward);
    QFETCH(bool, forwardLands);
    QFETCH(double, backward);

    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(file(name), 0));
    QTRY_VERIFY_WITH_TIMEOUT(engine->state() == PlayerThread::Playing && engine->clock() > 0.2, 10000);
    QCOMPARE(engine->currentMediaKind(), kind);

    // Forward: where the file has data there, the position goes there and the seek is
    // reported (by the sound and the picture: at most twice); beyond it nothing is reported and
    // the file comes to its end.
    engine->seek(qint64(forward * 1e6));
    if (forwardLands) {
        QTRY_VERIFY_WITH_TIMEOUT(rec.seekFinished >= 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(engine->clock() - forward) < 1.0, 10000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(engine->isEof(), 10000);
        QCOMPARE(rec.seekFinished, 0);
    }
    QVERIFY(rec.seekFinished <= 2);

    // Backward: always possible in a local file.
    QTest::qWait(300); // the forward seek's reports are all in
    const int reported = rec.seekFinished;
    engine->seek(qint64(backward * 1e6));
    QTRY_VERIFY_WITH_TIMEOUT(rec.seekFinished > reported, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(engine->clock() - backward) < 1.0 && engine->clock() < forward - 1, 10000);
    QVERIFY(rec.seekFinished - reported <= 2);
    QCOMPARE(engine->state(), PlayerThread::Playing);
    QCOMPARE(rec.errorCodes, QList<int>());
}

void TestPlayerFiles::lateSoundKeepsPictureTimes()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(file("late"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(rec.frameInfoCount() >= 25, 10000);
    const QVector<PlayerRecorder::FrameInfo> frames = rec.frameInfos();
    const QVector<qint64> arrivals = rec.frameArrivals;
    QVERIFY(arrivals.size() >= 20);
    // The pictures of the first half second, before the sound starts, come one at their time,
    // not all at once: each no earlier than its distance from the first (less 40 ms).
    for (int i = 1; i < 20; ++i) {
        const double due = (frames[i].time - frames[0].time) * 1000;
        QVERIFY2(arrivals[i] - arrivals[0] >= due - 40,
                 qPrintable(QStringLiteral("picture %1 (%2 s) came after %3 ms").arg(i).arg(frames[i].time).arg(arrivals[i] - arrivals[0])));
    }
    // Once the sound plays, pictures and sound agree.
    QTRY_VERIFY_WITH_TIMEOUT(engine->clock() > 1.5, 10000);
    QVERIFY(std::fabs(engine->clock() - engine->audioClock()) < 0.1);
}

void TestPlayerFiles::cutFilesComeToTheirEnd_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("MP4 cut to 10 %") << "mp4cut";
    QTest::newRow("MP3 cut to 5 %") << "mp3cut";
}

void TestPlayerFiles::cutFilesComeToTheirEnd()
{
    QFETCH(QString, name);
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    rec.enableEndDetection();
    QVERIFY(engine->play(file(name), 0));
    // The input ends below one second; once everything read has played the engine says so,
    // and the player's progress rule ends the file though the position never left 0.
    QTRY_VERIFY_WITH_TIMEOUT(rec.completedPaths.contains(file(name)), 15000);
    QVERIFY(engine->clock() < 1.0);
    QTRY_VERIFY(rec.finishedPaths.contains(file(name)));
    QCOMPARE(rec.errorCodes, QList<int>());
}

void TestPlayerFiles::startSecond_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lengthKnown");
    QTest::newRow("MP4") << "mp4" << true;
    QTest::newRow("raw H.264 stream, length unknown") << "raw" << false;
    QTest::newRow("WebM stream, length unknown") << "webmstream" << false;
}

// A start second is where playback starts, also when the length is unknown (0 is unknown, not
// "past the end").
void TestPlayerFiles::startSecond()
{
    QFETCH(QString, name);
    QFETCH(bool, lengthKnown);
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(file(name), 3));
    QTRY_VERIFY_WITH_TIMEOUT(rec.frameInfoCount() >= 3, 10000);
    QCOMPARE(rec.totalTime > 0, lengthKnown);
    const PlayerRecorder::FrameInfo first = rec.frameInfos().first();
    QVERIFY2(first.time >= 2.0 && first.time < 3.5, qPrintable(QString::number(first.time)));
    QTRY_VERIFY(engine->clock() >= 3.0);
    QVERIFY(engine->clock() < 5.0);
    QCOMPARE(PlayerRecorder::secondOf(rec.frameInfos().last().luma), int(engine->clock()));
    QCOMPARE(engine->state(), PlayerThread::Playing);
    QVERIFY(!rec.finishedPaths.contains(file(name)));
    QCOMPARE(rec.seekFinished, 0); // the start is not a seek of the user's
}

// A sound file with a cover: the decoder has shown the cover and has nothing more to do. It
// waits for a packet rather than looking for one every millisecond.
void TestPlayerFiles::idleDecoderSleeps()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(file("cover"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(rec.frames >= 1 && engine->clock() > 1.0, 10000);
    auto switches = [] {
        qint64 n = -1;
        for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "DecoderThread"
                || !status.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches:"))
                    n = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
        return n;
    };
    const qint64 before = switches();
    QVERIFY(before >= 0);
    QTest::qWait(1000);
    const qint64 wakeups = switches() - before;
    QVERIFY2(wakeups <= 20, qPrintable(QStringLiteral("%1 wake-ups in one second").arg(wakeups)));
}

QTEST_MAIN(TestPlayerFiles)
#include "tst_playerfiles.moc"
