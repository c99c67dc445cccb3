// The own engine on local files: play requests, states, signals, seeking, pacing, read-ahead,
// deletion of played copies and tear-down.
#include <cmath>
#include <csignal>
#include <memory>
#include <thread>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/error.h>
}

#include "ZebPlayer/playerthread.h"
#include "ZebPlayer/temporarycopies.h"
#include "tests/ZebPlayer/playerrecorder.h"
#include "tests/ZebPlayer/testmedia.h"

using State = PlayerThread::PlayerState;
using States = QList<PlayerThread::PlayerState>;

namespace {
// Names of the threads of this process.
QStringList threadNames()
{
    QStringList names;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly))
            continue; // a thread that has just ended
        names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

// The threads an engine starts: its read thread, a decoder per file and SDL's audio thread.
int engineThreads()
{
    int n = 0;
    for (const QString& name : threadNames())
        n += (name == "PlayerThread" || name == "DecoderThread" || name.startsWith("SDLAudio")) ? 1 : 0;
    return n;
}

std::unique_ptr<PlayerThread> startedEngine(bool yuv = false)
{
    auto engine = std::make_unique<PlayerThread>(yuv);
    engine->startEngine();
    return engine;
}

// Index of the first picture sent after `from` whose time lies in [low, high], or -1.
int firstFrameBetween(const QVector<PlayerRecorder::FrameInfo>& frames, int from, double low, double high)
{
    for (int i = from; i < frames.size(); ++i) {
        if (frames[i].time >= low && frames[i].time <= high)
            return i;
    }
    return -1;
}
} // namespace

class TestPlayerThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void playsSoundAndPictureInSync();
    void playRefusedWhileNotStopped();
    void pauseAndResume();
    void seek_data();
    void seek();
    void seekWhilePausedShowsOneFrame();
    void secondPendingSeekIsIgnored();
    void replacingFileGivesPlayingStoppedPlaying();
    void introThenLesson_data();
    void introThenLesson();
    void errors_data();
    void errors();
    void startNearEndEndsAtOnce();
    void audioOnly_data();
    void audioOnly();
    void videoOnlyIsPacedByItsFrameRate();
    void oddSizes_data();
    void oddSizes();
    void readAheadIsBounded_data();
    void readAheadIsBounded();
    void buffersWhenInputStalls();
    void deletesOnlyRegisteredCopies();
    void reStartAudioLeavesEnginePlaying();
    void destroyDuringPlaybackJoinsThreads_data();
    void destroyDuringPlaybackJoinsThreads();
    void leavesSignalsToTheProgram();

private:
    QTemporaryDir m_dir;
    QString m_av;       // 6 s, 320x240, 25 fps, one key frame a second, AAC
    QString m_lesson;   // 3 s
    QString m_intro;    // 2 s
    QString m_video10;  // video only, 10 fps, 3 s
    QString m_odd;      // video only, 321x241
    QString m_cover;    // MP3 with an attached picture
    QString m_mp3;      // MP3 without a picture
    QString m_raw;      // video only, uncompressed 160x120, 20 s (28,800 bytes a picture)
    QString m_wav;      // 16-bit stereo PCM, 10 s
    QString m_ts;       // MPEG-TS for reading through a pipe
    QString m_text;     // not a media file
};

void TestPlayerThread::initTestCase()
{
    if (!TestMedia::available())
        QSKIP("the ffmpeg tool is not installed");
    QVERIFY(m_dir.isValid());
    std::signal(SIGPIPE, SIG_IGN);
    const QString d = m_dir.path();
    const QStringList h264{"-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p"};
    const QStringList aac{"-c:a", "aac", "-ac", "2", "-shortest"};
    auto av = [&](const QString& name, double seconds, const QStringList& extra = {}) {
        return TestMedia::make(d, name, TestMedia::timeCodedVideo("320x240", 25, seconds)
                                            + TestMedia::sineAudio(seconds) + h264 + aac + extra);
    };
    m_av = av("av.mp4", 6);
    m_lesson = av("lesson.mp4", 3);
    m_intro = av("intro.mp4", 2);
    m_ts = av("av.ts", 6, {"-f", "mpegts"});
    m_video10 = TestMedia::make(d, "video10.mp4", TestMedia::timeCodedVideo("320x240", 10, 3) + h264);
    m_odd = TestMedia::make(d, "odd.mkv", TestMedia::timeCodedVideo("321x241", 25, 2) + QStringList{"-c:v", "ffv1", "-pix_fmt", "yuv420p"});
    const QString png = TestMedia::make(d, "cover.png", {"-f", "lavfi", "-i", "color=c=red:s=64x64:d=1", "-frames:v", "1"});
    m_cover = TestMedia::make(d, "cover.mp3", TestMedia::sineAudio(3) + QStringList{"-i", png, "-map", "0:a", "-map", "1:v",
        "-c:a", "libmp3lame", "-c:v", "png", "-disposition:v", "attached_pic", "-id3v2_version", "3"});
    m_mp3 = TestMedia::make(d, "plain.mp3", TestMedia::sineAudio(3) + QStringList{"-c:a", "libmp3lame"});
    m_raw = TestMedia::make(d, "raw.nut", TestMedia::timeCodedVideo("160x120", 25, 20, 10)
                                              + QStringList{"-c:v", "rawvideo", "-pix_fmt", "yuv420p"});
    m_wav = TestMedia::make(d, "tone.wav", TestMedia::sineAudio(10) + QStringList{"-ac", "2", "-c:a", "pcm_s16le"});
    for (const QString& path : {m_av, m_lesson, m_intro, m_ts, m_video10, m_odd, m_cover, m_mp3, m_raw, m_wav})
        QVERIFY(!path.isEmpty());
    m_text = QDir(d).filePath("text.mp4");
    QFile text(m_text);
    QVERIFY(text.open(QIODevice::WriteOnly));
    for (int i = 0; i < 1000; ++i)
        text.write("this is not a video\n");
}

void TestPlayerThread::playsSoundAndPictureInSync()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    rec.measureSync();
    QCOMPARE(engine->state(), PlayerThread::Stopped);
    QVERIFY(engine->play(m_av, 0));
    // Playing is announced at once, before the file is open.
    QCOMPARE(rec.states, States{PlayerThread::Playing});
    QCOMPARE(engine->state(), PlayerThread::Stopped);

    QTRY_VERIFY_WITH_TIMEOUT(rec.frames >= 60, 15000);
    QCOMPARE(engine->state(), PlayerThread::Playing);
    QCOMPARE(rec.startedPaths, QStringList{m_av});
    QVERIFY(rec.events.contains(QStringLiteral("start:|%1").arg(m_av)));
    QCOMPARE(rec.totalTime / 100000, qint64(60)); // 6.0x seconds
    // Loading is announced when the request is taken and withdrawn with the first picture.
    QVERIFY(rec.events.indexOf("wait:1") < rec.events.indexOf(QRegularExpression("total:.*")));
    QCOMPARE(rec.waits.mid(0, 2), (QList<bool>{true, false}));
    QVERIFY(engine->clock() > 2.0);
    QVERIFY(!std::isnan(engine->audioClock()));
    QVERIFY(std::fabs(engine->clock() - engine->audioClock()) < 0.2);

    // The pictures leave in step with the sound being heard.
    const QString problem = rec.syncProblem(50);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(engine->stop(false, true));
    QTRY_COMPARE(rec.states.last(), PlayerThread::Stopped);
    QTRY_COMPARE(rec.finishedPaths.value(rec.finishedPaths.size() - 1), m_av);
}

void TestPlayerThread::playRefusedWhileNotStopped()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(m_av, 0));
    QTRY_COMPARE(engine->state(), PlayerThread::Playing);
    rec.clear();
    QVERIFY(!engine->play(m_intro, 0));
    QVERIFY(!engine->playList({m_intro, m_lesson, "0"}));
    QVERIFY(rec.states.isEmpty());
    QVERIFY(engine->stop(false, false));
    QVERIFY(!engine->stop(false, false)); // already stopped
    QTRY_COMPARE(rec.states, States{PlayerThread::Stopped});
    QCOMPARE(rec.startedPaths, QStringList());
}

void TestPlayerThread::pauseAndResume()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(!engine->pause()); // nothing playing
    QVERIFY(engine->play(m_av, 0));
    QTRY_VERIFY_WITH_TIMEOUT(rec.frames >= 10, 10000);
    QVERIFY(engine->pause());
    QCOMPARE(engine->state(), PlayerThread::Paused);
    QCOMPARE(rec.states.last(), PlayerThread::Paused);
    QVERIFY(!engine->pause());

    QTest::qWait(200); // let a picture already on its way arrive
    const int frames = rec.frames;
    const double position = engine->clock();
    QTest::qWait(500);
    QCOMPARE(rec.frames, frames);
    QCOMPARE(engine->clock(), position);

    QVERIFY(engine->resume());
    QCOMPARE(engine->state(), PlayerThread::Playing);
    QVERIFY(!engine->resume());
    QTRY_VERIFY(rec.frames > frames + 5);
    QTRY_VERIFY(engine->clock() > position + 0.2);
}

void TestPlayerThread::seek_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("playUntil");
    QTest::addColumn<double>("target");
    QTest::addColumn<bool>("buffered");
    QTest::addColumn<int>("step");

    QTest::newRow("forward, already buffered") << QString("av") << 0.5 << 4.3 << true << 40;
    QTest::newRow("backward") << QString("av") << 3.0 << 1.2 << false << 40;
    QTest::newRow("forward, beyond the read-ahead") << QString("raw") << 0.5 << 15.5 << false << 10;
}

void TestPlayerThread::seek()
{
    QFETCH(QString, file);
    QFETCH(double, playUntil);
    QFETCH(double, target);
    QFETCH(bool, buffered);
    QFETCH(int, step);

    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(file == "av" ? m_av : m_raw, 0));
    QTRY_VERIFY_WITH_TIMEOUT(engine->clock() >= playUntil && rec.frames > 0, 15000);
    if (buffered)
        QTRY_VERIFY(engine->bufferedTime() >= target);
    else
        QVERIFY(engine->bufferedTime() < target || engine->clock() > target);

    const int from = rec.frameInfoCount();
    engine->seek(qint64(target * 1e6));
    QTRY_VERIFY_WITH_TIMEOUT(rec.seekFinished >= 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(firstFrameBetween(rec.frameInfos(), from, target - 0.05, target + 0.5) >= 0, 10000);
    const QVector<PlayerRecorder::FrameInfo> frames = rec.frameInfos();
    const int first = firstFrameBetween(frames, from, target - 0.05, target + 0.5);
    // Pictures before the target are skipped: at most one picture already on its way comes first.
    QVERIFY2(first - from <= 1, qPrintable(QStringLiteral("%1 pictures before the target").arg(first - from)));
    QVERIFY(frames[first].time >= target - 0.041);
    QCOMPARE(PlayerRecorder::secondOf(frames[first].luma, step), int(target));
    QTRY_VERIFY(engine->clock() >= target);
    QVERIFY(engine->clock() < target + 3);
    QCOMPARE(engine->state(), PlayerThread::Playing);
}

void TestPlayerThread::seekWhilePausedShowsOneFrame()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(m_av, 0));
    QTRY_VERIFY_WITH_TIMEOUT(rec.frames >= 5, 10000);
    QVERIFY(engine->pause());
    QTest::qWait(200); // let a picture already on its way arrive
    rec.clear();

    engine->seek(3500000);
    QTRY_COMPARE(rec.frameInfoCount(), 1);
    const PlayerRecorder::FrameInfo shown = rec.frameInfos().first();
    QVERIFY(shown.time >= 3.45 && shown.time < 3.6);
    QCOMPARE(PlayerRecorder::secondOf(shown.luma), 3);
    QTRY_COMPARE(rec.frames, 1);
    QVERIFY(rec.seekFinished >= 1);
    QTest::qWait(500);
    QCOMPARE(rec.frameInfoCount(), 1);
    QCOMPARE(engine->state(), PlayerThread::Paused);
    QVERIFY(rec.states.isEmpty());

    QVERIFY(engine->resume());
    QTRY_VERIFY(rec.frameInfoCount() > 5);
    const QVector<PlayerRecorder::FrameInfo> frames = rec.frameInfos();
    QVERIFY(frames[1].time > shown.time && frames[1].time < shown.time + 0.1);
}

void TestPlayerThread::secondPendingSeekIsIgnored()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(m_av, 0));
    QTRY_VERIFY_WITH_TIMEOUT(rec.frames >= 5, 10000);
    const double before = engine->clock();
    QVERIFY(before < 0.9);
    const int from = rec.frameInfoCount();
    engine->seek(4500000);
    engine->seek(1000000); // still pending: ignored
    QTRY_VERIFY_WITH_TIMEOUT(firstFrameBetween(rec.frameInfos(), from, 4.45, 5.0) >= 0, 10000);
    const int landed = firstFrameBetween(rec.frameInfos(), from, 4.45, 5.0);
    QTRY_VERIFY(engine->clock() > 4.7);
    // Nothing of the second target once the first was reached (pictures already on their way
    // before it may come, more of them on a loaded machine).
    QCOMPARE(firstFrameBetween(rec.frameInfos(), landed, 0.95, 4.4), -1);
}

void TestPlayerThread::replacingFileGivesPlayingStoppedPlaying()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(m_av, 0));
    QTRY_COMPARE(rec.startedPaths, QStringList{m_av});
    rec.clear();

    // What a player window does to play another file.
    QVERIFY(engine->stop(false, false));
    QVERIFY(engine->play(m_intro, 0));
    QTRY_COMPARE(rec.startedPaths, QStringList{m_intro});
    QCOMPARE(rec.states, (States{PlayerThread::Playing, PlayerThread::Stopped, PlayerThread::Playing}));
    QVERIFY(rec.events.contains(QStringLiteral("start:%1|%2").arg(m_av, m_intro)));
    QTRY_VERIFY(rec.frames > 0);
    QCOMPARE(PlayerRecorder::secondOf(PlayerRecorder::meanLuma(rec.lastImage)) <= 1, true);
}

void TestPlayerThread::introThenLesson_data()
{
    QTest::addColumn<QString>("intro");
    QTest::addColumn<bool>("introPlays");

    QTest::newRow("intro clip") << QString("intro") << true;
    QTest::newRow("missing intro") << QString("missing") << false;
    QTest::newRow("intro at a refused address") << QString("ftp://127.0.0.1/intro.mp4") << false;
}

void TestPlayerThread::introThenLesson()
{
    QFETCH(QString, intro);
    QFETCH(bool, introPlays);
    if (intro == "intro")
        intro = m_intro;
    else if (intro == "missing")
        intro = QDir(m_dir.path()).filePath("missing.mp4");

    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    rec.enableEndDetection();
    QVERIFY(engine->playList({intro, m_lesson, "0"}));
    const QStringList expected = introPlays ? QStringList{intro, m_lesson} : QStringList{m_lesson};
    QTRY_COMPARE_WITH_TIMEOUT(rec.startedPaths, expected, 15000);
    if (introPlays) {
        QCOMPARE(rec.completedPaths.value(0), intro);
        QVERIFY(rec.events.contains(QStringLiteral("start:%1|%2").arg(intro, m_lesson)));
    }
    // The lesson ends at its natural end and the engine then reports the queue empty.
    QTRY_VERIFY_WITH_TIMEOUT(rec.finishedPaths.contains(m_lesson), 15000);
    QCOMPARE(rec.completedPaths.last(), m_lesson);
    QCOMPARE(rec.states.last(), PlayerThread::Stopped);
    // A failing intro clip is only logged when a lesson follows it.
    QCOMPARE(rec.errorCodes, QList<int>());
}

void TestPlayerThread::errors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code");

    QTest::newRow("missing file") << QString("missing") << AVERROR(ENOENT);
    QTest::newRow("not a media file") << QString("text") << AVERROR_INVALIDDATA;
    QTest::newRow("ftp") << QString("ftp://127.0.0.1/lesson.mp4") << AVERROR_PROTOCOL_NOT_FOUND;
    QTest::newRow("concat") << QString("concat:/etc/hostname|/etc/hostname") << AVERROR_PROTOCOL_NOT_FOUND;
    QTest::newRow("tcp") << QString("tcp://127.0.0.1:9/") << AVERROR_PROTOCOL_NOT_FOUND;
    QTest::newRow("data") << QString("data:video/mp4;base64,AAAA") << AVERROR_PROTOCOL_NOT_FOUND;
}

void TestPlayerThread::errors()
{
    QFETCH(QString, path);
    QFETCH(int, code);
    if (path == "missing")
        path = QDir(m_dir.path()).filePath("missing.mp4");
    else if (path == "text")
        path = m_text;

    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(path, 0));
    QTRY_COMPARE(rec.errorCodes, QList<int>{code});
    QVERIFY(!rec.errorTexts.first().isEmpty());
    QTRY_COMPARE(rec.states, (States{PlayerThread::Playing, PlayerThread::Stopped}));
    QCOMPARE(rec.startedPaths, QStringList());
    QCOMPARE(engine->state(), PlayerThread::Stopped);
    if (code == AVERROR(ENOENT))
        QCOMPARE(code, -2);
}

void TestPlayerThread::startNearEndEndsAtOnce()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QTRY_COMPARE(rec.finishedPaths, QStringList{QString()}); // the idle read thread's report
    rec.clear();
    QVERIFY(engine->play(m_av, 2)); // 2 + 5 >= 6 seconds: counts as played
    QTRY_COMPARE(rec.finishedPaths, QStringList{m_av});
    QCOMPARE(rec.states, (States{PlayerThread::Playing, PlayerThread::Playing, PlayerThread::Stopped}));
    const int started = rec.events.indexOf(QStringLiteral("start:|%1").arg(m_av));
    QVERIFY(started >= 0);
    QVERIFY(started < rec.events.indexOf("state:5"));
    QCOMPARE(engine->state(), PlayerThread::Stopped);
    QVERIFY(QFile::exists(m_av)); // not a copy of ours: never deleted
}

void TestPlayerThread::audioOnly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("hasPicture");
    QTest::newRow("MP3 with cover art") << QString("cover") << true;
    QTest::newRow("MP3") << QString("plain") << false;
}

void TestPlayerThread::audioOnly()
{
    QFETCH(QString, file);
    QFETCH(bool, hasPicture);
    const QString path = file == "cover" ? m_cover : m_mp3;

    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    rec.enableEndDetection();
    QImage cover(100, 50, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    engine->setCoverImage(cover);
    QCOMPARE(rec.covers, 1);

    QVERIFY(engine->play(path, 0));
    QTRY_COMPARE(rec.startedPaths, QStringList{path});
    // The set cover is shown again for a sound file, and the loading indication ends.
    QTRY_COMPARE(rec.covers, 2);
    QTRY_VERIFY(rec.waits.contains(false));
    QTRY_VERIFY(engine->clock() > 1.0);
    QVERIFY(!std::isnan(engine->audioClock()));
    if (hasPicture) {
        QTRY_VERIFY(rec.frames >= 1); // the attached picture
        QVERIFY(rec.frameInfos().first().luma > 40);
    }
    QTRY_VERIFY_WITH_TIMEOUT(rec.completedPaths.contains(path), 10000);
    QVERIFY(engine->clock() >= 2.9);
    QTRY_COMPARE(rec.finishedPaths.value(rec.finishedPaths.size() - 1), path);
    if (!hasPicture)
        QCOMPARE(rec.frames, 0);
}

void TestPlayerThread::videoOnlyIsPacedByItsFrameRate()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(m_video10, 0));
    QTRY_VERIFY_WITH_TIMEOUT(rec.frames >= 21, 15000);
    // 10 pictures a second: 20 intervals take two seconds (not 20 x 40 ms).
    QVERIFY2(rec.frameArrivals[20] - rec.frameArrivals[0] >= 1800,
             qPrintable(QString::number(rec.frameArrivals[20] - rec.frameArrivals[0])));
    const QVector<PlayerRecorder::FrameInfo> frames = rec.frameInfos();
    QVERIFY(std::fabs(frames[10].time - frames[0].time - 1.0) < 0.001);
    QVERIFY(std::isnan(engine->audioClock()));
}

void TestPlayerThread::oddSizes_data()
{
    QTest::addColumn<bool>("yuv");
    QTest::newRow("image output") << false;
    QTest::newRow("YUV output") << true;
}

void TestPlayerThread::oddSizes()
{
    QFETCH(bool, yuv);
    auto engine = startedEngine(yuv);
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(m_odd, 0));
    if (yuv) {
        QTRY_VERIFY_WITH_TIMEOUT(rec.yuvFrames >= 3, 10000);
        QCOMPARE(rec.lastYuvWidth, 321);
        QCOMPARE(rec.lastYuvHeight, 241);
        QCOMPARE(rec.lastYuv.size(), 321 * 241 + 2 * 161 * 121);
        // Chroma of a grey picture is neutral all the way to the last byte.
        const QByteArray chroma = rec.lastYuv.mid(321 * 241);
        QVERIFY(qAbs(int(uchar(chroma.at(0))) - 128) <= 2);
        QVERIFY(qAbs(int(uchar(chroma.at(chroma.size() - 1))) - 128) <= 2);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(rec.frames >= 3, 10000);
        QCOMPARE(rec.lastImage.size(), QSize(321, 241));
        QCOMPARE(rec.lastImage.format(), QImage::Format_RGB32);
    }
    QCOMPARE(PlayerRecorder::secondOf(rec.frameInfos().first().luma), 0);
    QVERIFY(engine->stop(false, false));
    if (yuv)
        QTRY_COMPARE(rec.emptyYuv, 1); // the decoder's last word clears a YUV view
}

void TestPlayerThread::readAheadIsBounded_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("minAhead");
    QTest::addColumn<double>("maxAhead");
    // 6,553,600 bytes of 28,800-byte pictures at 25 a second: 9.1 s.
    QTest::newRow("video") << QString("raw") << 8.5 << 9.3;
    // 409,600 bytes of 176,400 bytes a second: 2.3 s, plus what the device holds and the time
    // since the sound clock was last set (both grow on a loaded machine).
    QTest::newRow("audio") << QString("wav") << 2.0 << 2.8;
}

void TestPlayerThread::readAheadIsBounded()
{
    QFETCH(QString, file);
    QFETCH(double, minAhead);
    QFETCH(double, maxAhead);
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(file == "raw" ? m_raw : m_wav, 0));
    QTRY_COMPARE(engine->state(), PlayerThread::Playing);
    QTRY_VERIFY_WITH_TIMEOUT(engine->bufferedTime() - engine->clock() >= minAhead, 10000);
    for (int i = 0; i < 10; ++i) {
        const double ahead = engine->bufferedTime() - engine->clock();
        QVERIFY2(ahead <= maxAhead, qPrintable(QString::number(ahead)));
        QTest::qWait(50);
    }
}

void TestPlayerThread::buffersWhenInputStalls()
{
    const QString fifo = QDir(m_dir.path()).filePath("stream.fifo");
    QFile::remove(fifo);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile source(m_ts);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray data = source.readAll();
    const int firstPart = data.size() * 2 / 5;
    std::atomic<bool> goOn{false};
    std::thread writer;
    // Declared after the engine below is made, so it lets the writer finish before the engine
    // goes away, also when a check fails.
    struct Finish
    {
        std::atomic<bool>& goOn;
        std::thread& writer;
        ~Finish()
        {
            goOn = true;
            if (writer.joinable())
                writer.join();
        }
    };
    auto engine = startedEngine();
    Finish finish{goOn, writer};
    writer = std::thread([&] {
        QFile out(fifo);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        out.write(data.constData(), firstPart);
        while (!goOn)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        out.write(data.constData() + firstPart, data.size() - firstPart);
    });

    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(fifo, 0));
    QTRY_VERIFY_WITH_TIMEOUT(rec.frames > 0, 15000);
    // The queued pictures run out: buffering is announced, and withdrawn when data comes again.
    QCOMPARE(rec.waits.mid(0, 2), (QList<bool>{true, false}));
    QTRY_VERIFY_WITH_TIMEOUT(rec.waits.lastIndexOf(true) >= 1, 15000);
    QCOMPARE(rec.waits.last(), true);
    const int frames = rec.frames;
    goOn = true;
    QTRY_VERIFY_WITH_TIMEOUT(!rec.waits.last(), 15000);
    QTRY_VERIFY(rec.frames > frames + 10);
    QVERIFY(engine->stop(false, false));
    QTRY_COMPARE(rec.states.last(), PlayerThread::Stopped);
}

void TestPlayerThread::deletesOnlyRegisteredCopies()
{
    const QString copy = QDir(m_dir.path()).filePath("copy.mp4");
    const QString mine = QDir(m_dir.path()).filePath("users-own.mp4");
    const QString introCopy = QDir(m_dir.path()).filePath("intro-copy.mp4");
    QFile::remove(copy);
    QFile::remove(mine);
    QFile::remove(introCopy);
    QVERIFY(QFile::copy(m_lesson, copy));
    QVERIFY(QFile::copy(m_lesson, mine));
    QVERIFY(QFile::copy(m_intro, introCopy));
    TemporaryCopies::registerCopy(copy);
    TemporaryCopies::registerCopy(introCopy);

    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    rec.enableEndDetection();

    // A file the program did not make survives being played to the end.
    QVERIFY(engine->play(mine, 0));
    QTRY_VERIFY_WITH_TIMEOUT(rec.finishedPaths.contains(mine), 15000);
    QVERIFY(QFile::exists(mine));

    // A registered copy is deleted once the engine is past it; the intro when the lesson starts.
    QVERIFY(engine->playList({introCopy, copy, "0"}));
    QTRY_VERIFY_WITH_TIMEOUT(rec.startedPaths.contains(copy), 15000);
    QTRY_VERIFY(!QFile::exists(introCopy));
    QVERIFY(QFile::exists(copy));
    QVERIFY(engine->stop(false, false));
    QTRY_VERIFY(rec.finishedPaths.contains(copy));
    QTRY_VERIFY(!QFile::exists(copy));
    QVERIFY(!TemporaryCopies::isRegistered(copy));
    QVERIFY(QFile::exists(mine));
    QVERIFY(QFile::exists(m_lesson));
}

void TestPlayerThread::reStartAudioLeavesEnginePlaying()
{
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(m_av, 0));
    QTRY_VERIFY_WITH_TIMEOUT(rec.frames >= 5, 10000);
    QVERIFY(engine->pause());
    rec.clear();
    engine->reStartAudio();
    QCOMPARE(engine->state(), PlayerThread::Playing);
    QTRY_COMPARE(rec.states, States{PlayerThread::Playing});
    const double heard = engine->audioClock();
    QTRY_VERIFY(engine->audioClock() > heard + 0.3);
    QTRY_VERIFY(rec.frames > 5);
    QCOMPARE(rec.errorCodes, QList<int>());
}

void TestPlayerThread::destroyDuringPlaybackJoinsThreads_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("yuv");
    QTest::newRow("playing") << QString("playing") << false;
    QTest::newRow("playing, YUV output") << QString("playing") << true;
    QTest::newRow("paused") << QString("paused") << false;
    QTest::newRow("loading") << QString("loading") << false;
    QTest::newRow("seeking") << QString("seeking") << false;
    QTest::newRow("stopping") << QString("stopping") << false;
    QTest::newRow("idle") << QString("idle") << false;
}

void TestPlayerThread::destroyDuringPlaybackJoinsThreads()
{
    QFETCH(QString, moment);
    QFETCH(bool, yuv);
    QTRY_COMPARE(engineThreads(), 0);
    {
        auto engine = startedEngine(yuv);
        PlayerRecorder rec(engine.get());
        if (moment != "idle")
            QVERIFY(engine->play(m_av, 0));
        if (moment != "loading" && moment != "idle") {
            QTRY_VERIFY_WITH_TIMEOUT(rec.frames + rec.yuvFrames >= 3, 10000);
            // Read, decoder and audio threads, and FFmpeg's frame threads (named after the read
            // thread, which opens the decoder).
            QVERIFY(engineThreads() >= 3);
        }
        if (moment == "paused")
            QVERIFY(engine->pause());
        else if (moment == "seeking")
            engine->seek(1000000);
        else if (moment == "stopping")
            QVERIFY(engine->stop(false, false));
    }
    // Nothing is left running once the engine is gone. (A thread whose run() has returned may
    // still be on its way out of the system for a moment after QThread::wait().)
    QTRY_VERIFY2_WITH_TIMEOUT(engineThreads() == 0, qPrintable(threadNames().join(',')), 2000);
}

// SDL's audio brings its event loop, which would take SIGINT and SIGTERM for itself (only
// queueing an event nobody reads): a program playing sound could then not be ended.
void TestPlayerThread::leavesSignalsToTheProgram()
{
    // SDL takes a signal only while its action is the default one: start from that (the test
    // framework has handlers of its own, put back at the end).
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    struct sigaction savedTerm = {}, savedInt = {};
    sigaction(SIGTERM, &defaults, &savedTerm);
    sigaction(SIGINT, &defaults, &savedInt);
    auto handler = [](int signalNumber) {
        struct sigaction action = {};
        sigaction(signalNumber, nullptr, &action);
        return action.sa_handler;
    };
    {
        auto engine = startedEngine();
        PlayerRecorder rec(engine.get());
        QVERIFY(engine->play(m_av, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!std::isnan(engine->audioClock()), 10000);
        const bool termLeft = handler(SIGTERM) == SIG_DFL;
        const bool intLeft = handler(SIGINT) == SIG_DFL;
        sigaction(SIGTERM, &savedTerm, nullptr);
        sigaction(SIGINT, &savedInt, nullptr);
        QVERIFY(termLeft);
        QVERIFY(intLeft);
    }
}

QTEST_MAIN(TestPlayerThread)
#include "tst_playerthread.moc"
