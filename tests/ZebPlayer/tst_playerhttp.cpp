// The own engine playing from the stand-in service over HTTP: lesson media, intro and lesson,
// seeking, bounded read-ahead, errors and refused redirects, tear-down while a server hangs.
#include <cmath>
#include <memory>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/error.h>
}

#include "ZebPlayer/playerthread.h"
#include "tests/ZebPlayer/playerrecorder.h"
#include "tests/support/standin.h"
#include "tests/ZebPlayer/testmedia.h"

namespace {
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

// Requests of the scope for one path.
int requestsFor(const QString& scope, const QString& path)
{
    int n = 0;
    for (const QJsonValue& value : StandIn::shared().requests(scope))
        n += value.toObject().value("path").toString() == path ? 1 : 0;
    return n;
}
} // namespace

class TestPlayerHttp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void plays_data();
    void plays();
    void introThenLesson();
    void seekInsideAndOutsideBufferedRange();
    void readAheadIsBounded();
    void errors_data();
    void errors();
    void redirectToLocalFileIsRefused();
    void destroyWhileServerHangs();
    void stalledServerEndsInError_data();
    void stalledServerEndsInError();
    void serverWithoutRangesRefusesSeek();

private:
    QString staticUrl(const QString& scope, const QString& name) const
    {
        return StandIn::shared().apiBase(scope) + "/static/" + name;
    }

    QTemporaryDir m_dir;
};

void TestPlayerHttp::initTestCase()
{
    QVERIFY2(StandIn::shared().isAvailable(), "the stand-in service is not running");
    if (!TestMedia::available())
        QSKIP("the ffmpeg tool is not installed");
    QVERIFY(QFile::exists(StandIn::shared().workdir() + "/media/lesson.mp4"));
}

void TestPlayerHttp::plays_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("yuv");
    QTest::newRow("lesson MP4, images") << "lesson.mp4" << false;
    QTest::newRow("lesson MP4, YUV") << "lesson.mp4" << true;
    QTest::newRow("MP3 with cover art") << "audio.mp3" << false;
}

void TestPlayerHttp::plays()
{
    QFETCH(QString, name);
    QFETCH(bool, yuv);
    const QString scope = StandIn::uniqueScope("play");
    const QString url = staticUrl(scope, name);
    auto engine = startedEngine(yuv);
    PlayerRecorder rec(engine.get());
    rec.measureSync();
    rec.enableEndDetection();
    QVERIFY(engine->play(url, 0));
    QTRY_COMPARE_WITH_TIMEOUT(rec.startedPaths, QStringList{url}, 10000);
    QCOMPARE(rec.waits.first(), true);
    // Sound and at least one picture (the cover of the MP3).
    QTRY_VERIFY_WITH_TIMEOUT(rec.frames + rec.yuvFrames >= 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(engine->audioClock() > 1.0, 10000);
    QTRY_VERIFY(rec.waits.contains(false));
    if (name.endsWith(".mp4")) {
        QTRY_VERIFY(rec.frames + rec.yuvFrames >= 40);
        const QString problem = rec.syncProblem(30);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // It ends at its natural end; the engine reports the queue empty.
    QTRY_VERIFY_WITH_TIMEOUT(rec.finishedPaths.contains(url), 15000);
    QCOMPARE(rec.errorCodes, QList<int>());
}

void TestPlayerHttp::introThenLesson()
{
    const QString scope = StandIn::uniqueScope("intro");
    const QString intro = staticUrl(scope, "intro.mp4");
    const QString lesson = staticUrl(scope, "lesson.mp4");
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    rec.enableEndDetection();
    QVERIFY(engine->playList({intro, lesson, "0"}));
    QTRY_COMPARE_WITH_TIMEOUT(rec.startedPaths, (QStringList{intro, lesson}), 15000);
    QCOMPARE(rec.completedPaths.value(0), intro);
    QVERIFY(rec.events.contains(QStringLiteral("start:%1|%2").arg(intro, lesson)));
    QTRY_VERIFY(rec.frames > 0);
    QTRY_VERIFY(engine->clock() >= 0.5);
    QVERIFY(engine->stop(false, false));
    QTRY_VERIFY(rec.finishedPaths.contains(lesson));
    QCOMPARE(rec.errorCodes, QList<int>());
}

void TestPlayerHttp::seekInsideAndOutsideBufferedRange()
{
    const QString scope = StandIn::uniqueScope("seek");
    const QString path = "/static/lesson.mp4";
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(staticUrl(scope, "lesson.mp4"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(rec.frames >= 3, 10000);

    // Inside: the whole lesson is queued already; no new request goes out.
    QTRY_VERIFY(engine->bufferedTime() >= 4.0);
    const int requests = requestsFor(scope, path);
    int from = rec.frameInfoCount();
    engine->seek(4000000);
    QTRY_VERIFY_WITH_TIMEOUT(rec.seekFinished >= 1, 10000);
    QTRY_VERIFY(firstFrameBetween(rec.frameInfos(), from, 3.99, 4.2) >= 0);
    QVERIFY(firstFrameBetween(rec.frameInfos(), from, 3.99, 4.2) - from <= 1); // at most one already on its way
    QCOMPARE(requestsFor(scope, path), requests);

    // Outside (behind the position): the demuxer seeks, which costs a ranged request.
    from = rec.frameInfoCount();
    engine->seek(1000000);
    QTRY_VERIFY_WITH_TIMEOUT(rec.seekFinished >= 2, 10000);
    QTRY_VERIFY(firstFrameBetween(rec.frameInfos(), from, 0.99, 1.2) >= 0);
    QVERIFY(firstFrameBetween(rec.frameInfos(), from, 0.99, 1.2) - from <= 1);
    QVERIFY(requestsFor(scope, path) > requests);
    QCOMPARE(engine->state(), PlayerThread::Playing);
}

void TestPlayerHttp::readAheadIsBounded()
{
    // 28,800-byte pictures: the video queue's 6,553,600 bytes hold 9.1 s of this 20 s file.
    const QString raw = TestMedia::make(m_dir.path(), "raw.nut", TestMedia::timeCodedVideo("160x120", 25, 20, 10)
                                                                      + QStringList{"-c:v", "rawvideo", "-pix_fmt", "yuv420p"});
    QVERIFY(!raw.isEmpty());
    QFile file(raw);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString scope = StandIn::uniqueScope("ahead");
    QVERIFY(StandIn::shared().putFile(scope, "raw.nut", file.readAll()));

    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(StandIn::shared().fileUrl(scope, "raw.nut").toString(), 0));
    QTRY_COMPARE_WITH_TIMEOUT(engine->state(), PlayerThread::Playing, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(engine->bufferedTime() - engine->clock() >= 8.5, 10000);
    for (int i = 0; i < 10; ++i) {
        const double ahead = engine->bufferedTime() - engine->clock();
        QVERIFY2(ahead <= 9.3, qPrintable(QString::number(ahead)));
        QTest::qWait(50);
    }
    // Paused, network input still stops at the bound.
    QVERIFY(engine->pause());
    QTest::qWait(300);
    QVERIFY(engine->bufferedTime() - engine->clock() <= 9.3);
}

void TestPlayerHttp::errors_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    QTest::newRow("404") << "" << AVERROR_HTTP_NOT_FOUND;
    QTest::newRow("500") << "500" << AVERROR_HTTP_SERVER_ERROR;
}

void TestPlayerHttp::errors()
{
    QFETCH(QString, fault);
    QFETCH(int, code);
    const QString scope = StandIn::uniqueScope("error");
    QString name = "missing.mp4";
    if (!fault.isEmpty()) {
        name = "broken.mp4";
        QVERIFY(StandIn::shared().putFile(scope, name, QByteArray(1000, 'x')));
        QVERIFY(StandIn::shared().setFault(scope, "/files/" + name, "status", fault.toInt()));
    }
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(StandIn::shared().fileUrl(scope, name).toString(), 0));
    QTRY_COMPARE_WITH_TIMEOUT(rec.errorCodes, QList<int>{code}, 10000);
    QTRY_COMPARE(rec.states, (QList<PlayerThread::PlayerState>{PlayerThread::Playing, PlayerThread::Stopped}));
}

void TestPlayerHttp::redirectToLocalFileIsRefused()
{
    const QString local = TestMedia::make(m_dir.path(), "local.mp4", TestMedia::timeCodedVideo("160x120", 25, 2)
                                                                         + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p"});
    QVERIFY(!local.isEmpty());
    const QString scope = StandIn::uniqueScope("redirect");
    // A redirect to another HTTP address is followed ...
    QVERIFY(StandIn::shared().setFault(scope, "/files/elsewhere.mp4", "redirect", staticUrl(scope, "intro.mp4")));
    // ... one to a file on this machine is not.
    QVERIFY(StandIn::shared().setFault(scope, "/files/sneaky.mp4", "redirect", "file://" + local));

    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    const QString followed = StandIn::shared().fileUrl(scope, "elsewhere.mp4").toString();
    QVERIFY(engine->play(followed, 0));
    QTRY_COMPARE_WITH_TIMEOUT(rec.startedPaths, QStringList{followed}, 10000);
    QVERIFY(engine->stop(false, false));
    QTRY_COMPARE(engine->state(), PlayerThread::Stopped);
    QTRY_COMPARE(rec.states.last(), PlayerThread::Stopped);

    rec.clear();
    const QString refused = StandIn::shared().fileUrl(scope, "sneaky.mp4").toString();
    QVERIFY(engine->play(refused, 0));
    QTRY_COMPARE_WITH_TIMEOUT(rec.errorCodes.size(), 1, 10000);
    QCOMPARE(rec.startedPaths, QStringList());
    QCOMPARE(rec.frames, 0);
}

void TestPlayerHttp::destroyWhileServerHangs()
{
    const QString scope = StandIn::uniqueScope("hang");
    QVERIFY(StandIn::shared().setFault(scope, "/static/lesson.mp4", "hang"));
    QElapsedTimer timer;
    {
        auto engine = startedEngine();
        PlayerRecorder rec(engine.get());
        QVERIFY(engine->play(staticUrl(scope, "lesson.mp4"), 0));
        QTRY_VERIFY(rec.waits.contains(true));
        QTRY_VERIFY(requestsFor(scope, "/static/lesson.mp4") >= 1);
        timer.start();
    }
    // The blocking open is abandoned rather than waited out (the server would hang for 60 s).
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

// A server that stops sending, or sends so slowly that not even one packet comes within the
// engine's time-out, ends the file with an error (as a failed open does) instead of leaving it
// playing on forever.
void TestPlayerHttp::stalledServerEndsInError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("bytes"); // stall: bytes of the body sent; trickle: bytes a second
    QTest::addColumn<bool>("starts");
    QTest::newRow("stops before the headers") << "hang" << 0 << false;
    QTest::newRow("stops after the headers") << "stall" << 0 << false;
    QTest::newRow("stops mid-body") << "stall" << -1 << true;
    QTest::newRow("trickles") << "trickle" << 200 << false;
}

void TestPlayerHttp::stalledServerEndsInError()
{
    QFETCH(QString, kind);
    QFETCH(int, bytes);
    QFETCH(bool, starts);
    const QString scope = StandIn::uniqueScope("stall");
    if (bytes < 0) // the first half of the file arrives, then nothing
        bytes = int(QFileInfo(StandIn::shared().workdir() + "/media/lesson.mp4").size() / 2);
    QVERIFY(StandIn::shared().setFault(scope, "/static/lesson.mp4", kind, bytes));
    const QString url = staticUrl(scope, "lesson.mp4");
    {
        auto engine = startedEngine();
        engine->setNetworkTimeout(1500);
        PlayerRecorder rec(engine.get());
        QVERIFY(engine->play(url, 0));
        QTRY_COMPARE_WITH_TIMEOUT(rec.errorCodes, QList<int>{AVERROR(ETIMEDOUT)}, 15000);
        QTRY_COMPARE(rec.states.last(), PlayerThread::Stopped);
        QCOMPARE(engine->state(), PlayerThread::Stopped);
        QCOMPARE(rec.startedPaths.contains(url), starts);
        QTRY_VERIFY(rec.finishedPaths.contains(url));
    }
    StandIn::shared().reset(scope);
}

// A server that ignores byte ranges cannot seek: a seek outside what is queued is refused once,
// not reported, and playback goes on from where it is (no reconnecting on every read).
void TestPlayerHttp::serverWithoutRangesRefusesSeek()
{
    const QString scope = StandIn::uniqueScope("noranges");
    const QString path = "/static/lesson.mp4";
    QVERIFY(StandIn::shared().setFault(scope, path, "noranges"));
    auto engine = startedEngine();
    PlayerRecorder rec(engine.get());
    QVERIFY(engine->play(staticUrl(scope, "lesson.mp4"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(engine->clock() >= 1.5, 10000);
    const int requests = requestsFor(scope, path);
    const double before = engine->clock();
    engine->seek(200000);
    engine->seek(200000); // asked again: refused again
    QTest::qWait(300);
    engine->seek(200000);
    QTRY_VERIFY_WITH_TIMEOUT(engine->clock() > before + 1.0, 10000);
    QCOMPARE(rec.seekFinished, 0);
    QVERIFY(engine->clock() > 1.5);
    QCOMPARE(engine->state(), PlayerThread::Playing);
    QCOMPARE(requestsFor(scope, path), requests);
    QCOMPARE(rec.errorCodes, QList<int>());
}

QTEST_MAIN(TestPlayerHttp)
#include "tst_playerhttp.moc"
