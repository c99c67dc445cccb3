// Benchmark of the own playback engine. Every figure is printed with how it was measured.
//
//   bench_player [--seconds N] [--samples N] [FILE]
//
// With FILE (any media file or http address) the engine's figures are taken on that file; without
// it the benchmark makes its own media with the ffmpeg tool:
//  1. A/V offset as heard: at every picture, its time minus the position being heard, where the
//     heard position is the engine's audio clock less what is still queued between the engine and
//     the device (the device's buffer and what the callback handed over but was not yet played).
//     It is taken on the machine's sound device, or on SDL's dummy driver where there is none.
//  2. Content check (always on a generated flash-and-beep file): SDL's disk driver writes the
//     sound; flashes are found by brightness in the pictures shown and beeps by their onset in the
//     written sound, so no clock of the engine is trusted (see contentcheck.h).
//  3. Start latency (play() to the first picture) and seek latency (seek() to the first picture at
//     the target), inside and outside the buffered range, over --samples tries each.
//  4. Decode CPU: CPU time of the engine's threads over one play-through, against
//     `ffmpeg -threads N -i F -f null -` and against the same with the engine's YUV copy
//     (`-f rawvideo -pix_fmt yuv420p` into the null device), N being the engine's decoder threads,
//     on H.264 720p, H.264 1080p with B-frames, VP9, MPEG-4 part 2 and an MP3 with a cover.
//
// Targets: heard |A-V| median <= 20 ms and p99 <= 45 ms, the content check's the same, decode CPU
// <= 1.2 x ffmpeg with the same threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include <SDL2/SDL.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include "ZebPlayer/audiooutput.h"
#include "ZebPlayer/playerthread.h"
#include "bench/player/contentcheck.h"

namespace {
const double kTargetMedianMs = 20;
const double kTargetP99Ms = 45;
const double kTargetCpuRatio = 1.2;

void waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

double percentile(const QVector<double>& values, double p)
{
    return ContentCheck::percentile(values, p);
}

QVector<double> absolute(QVector<double> values)
{
    for (double& v : values)
        v = std::fabs(v);
    return values;
}

double mean(const QVector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.isEmpty() ? NAN : sum / values.size();
}

QByteArray runFfmpeg(const QStringList& args, bool* ok)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable("ffmpeg"), args);
    *ok = process.waitForFinished(1800000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const QByteArray err = process.readAllStandardError();
    if (!*ok)
        std::fprintf(stderr, "ffmpeg %s failed:\n%s\n", qPrintable(args.join(' ')), err.constData());
    return err;
}

QString make(const QString& dir, const QString& name, const QStringList& args)
{
    const QString path = QDir(dir).filePath(name);
    bool ok = false;
    runFfmpeg(QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args + QStringList{path}, &ok);
    return ok ? path : QString();
}

// CPU seconds of this process's threads, by thread id, with their names.
struct ThreadTimes
{
    QHash<QString, double> seconds;
    QHash<QString, QString> names;
};

ThreadTimes threadTimes()
{
    ThreadTimes times;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        times.names.insert(task, QString::fromUtf8(comm.readAll()).trimmed());
        times.seconds.insert(task, stat.readAll().split(' ').value(0).toDouble() / 1e9);
    }
    return times;
}

// CPU time of the engine's threads: the read thread (which also opens the decoders, so FFmpeg's
// frame threads carry its name), the decoder thread and SDL's audio thread (audio decoding runs
// in its callback). Sampled every 20 ms, so threads that end are counted up to their last sample.
class EngineCpu
{
public:
    EngineCpu()
    {
        m_baseline = threadTimes().seconds;
        QObject::connect(&m_timer, &QTimer::timeout, [this] { sample(); });
        m_timer.start(20);
    }

    void sample()
    {
        const ThreadTimes now = threadTimes();
        for (auto it = now.seconds.cbegin(); it != now.seconds.cend(); ++it) {
            const QString name = now.names.value(it.key());
            if (name == "PlayerThread" || name == "DecoderThread" || name.startsWith("SDLAudio")) {
                m_last.insert(it.key(), it.value() - m_baseline.value(it.key(), 0.0));
                m_kind.insert(it.key(), name.startsWith("SDLAudio") ? QStringLiteral("audio") : name);
            }
        }
    }

    double total(const QString& kind = QString()) const
    {
        double sum = 0;
        for (auto it = m_last.cbegin(); it != m_last.cend(); ++it) {
            if (kind.isEmpty() || m_kind.value(it.key()) == kind)
                sum += it.value();
        }
        return sum;
    }

private:
    QTimer m_timer;
    QHash<QString, double> m_baseline;
    QHash<QString, double> m_last;
    QHash<QString, QString> m_kind;
};

// The time of the first picture that arrives on this thread whose time lies in [low, high).
class PictureWatch
{
public:
    explicit PictureWatch(PlayerThread* engine)
        : m_engine(engine)
    {
        QObject::connect(engine, &PlayerThread::sigOneYuvFrameArrived, &m_context, [this](const QByteArray& yuv, int, int) {
            if (yuv.isEmpty() || m_seen)
                return;
            const double time = m_engine->frameTime();
            if (time >= m_low && time < m_high) {
                m_seen = true;
                m_latencyMs = m_timer.nsecsElapsed() / 1e6;
            }
        });
    }

    // Starts a measurement; the action (play, seek) is done right after.
    void arm(double low, double high)
    {
        m_low = low;
        m_high = high;
        m_seen = false;
        m_timer.start();
    }
    // Milliseconds until the picture came, or NaN when it did not within the time-out.
    double wait(int timeoutMs)
    {
        waitUntil([this] { return m_seen; }, timeoutMs);
        return m_seen ? m_latencyMs : NAN;
    }

private:
    PlayerThread* m_engine;
    QObject m_context;
    QElapsedTimer m_timer;
    double m_low = 0;
    double m_high = 1e9;
    bool m_seen = false;
    double m_latencyMs = NAN;
};

QString describe(const QVector<double>& ms)
{
    return QStringLiteral("%1 samples, median %2 ms, p90 %3 ms, max %4 ms")
        .arg(ms.size())
        .arg(percentile(ms, 0.5), 0, 'f', 1)
        .arg(percentile(ms, 0.9), 0, 'f', 1)
        .arg(percentile(ms, 1.0), 0, 'f', 1);
}

QString ratioToTarget(double value, double target)
{
    return QStringLiteral("%1 against a target of %2: %3")
        .arg(value, 0, 'f', 2)
        .arg(target)
        .arg(value <= target ? "met" : "NOT met");
}

// Chooses SDL's audio driver for the heard A/V figure: the one SDL picks, if it opens a device.
QString chooseAudioDriver()
{
    if (qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
        return QString::fromUtf8(qgetenv("SDL_AUDIODRIVER"));
    QString driver;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        SDL_AudioSpec have;
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id) {
            driver = QString::fromUtf8(SDL_GetCurrentAudioDriver());
            SDL_CloseAudioDevice(id);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (driver.isEmpty())
        driver = QStringLiteral("dummy");
    qputenv("SDL_AUDIODRIVER", driver.toUtf8());
    return driver;
}

struct MediaFile
{
    QString label;
    QString path;
};

QVector<MediaFile> makeCpuFiles(const QString& dir, int seconds)
{
    const QString d = QString::number(seconds);
    auto src = [&](const QString& size, int rate) {
        return QStringList{"-f", "lavfi", "-i", QStringLiteral("testsrc2=s=%1:r=%2:d=%3").arg(size).arg(rate).arg(d),
                           "-f", "lavfi", "-i", QStringLiteral("sine=f=440:d=%1:sample_rate=48000").arg(d)};
    };
    const QStringList aac{"-c:a", "aac", "-b:a", "128k", "-ac", "2", "-shortest"};
    QVector<MediaFile> files;
    std::printf("Making %ss media files with the ffmpeg tool...\n", qPrintable(d));
    std::fflush(stdout);
    files << MediaFile{"H.264 720p 25 fps + AAC", make(dir, "h264-720p.mp4", src("1280x720", 25)
        + QStringList{"-c:v", "libx264", "-preset", "medium", "-crf", "21", "-bf", "0", "-pix_fmt", "yuv420p"} + aac)};
    files << MediaFile{"H.264 1080p 30 fps, B-frames + AAC", make(dir, "h264-1080p-bframes.mp4", src("1920x1080", 30)
        + QStringList{"-c:v", "libx264", "-preset", "medium", "-crf", "21", "-bf", "3", "-pix_fmt", "yuv420p"} + aac)};
    files << MediaFile{"VP9 720p 25 fps + Opus (WebM)", make(dir, "vp9-720p.webm", src("1280x720", 25)
        + QStringList{"-c:v", "libvpx-vp9", "-b:v", "2M", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1",
                      "-pix_fmt", "yuv420p", "-c:a", "libopus", "-b:a", "128k", "-shortest"})};
    files << MediaFile{"MPEG-4 part 2 720p 25 fps + AAC", make(dir, "mpeg4-720p.mp4", src("1280x720", 25)
        + QStringList{"-c:v", "mpeg4", "-q:v", "4", "-pix_fmt", "yuv420p"} + aac)};
    const QString cover = make(dir, "cover.jpg", {"-f", "lavfi", "-i", "testsrc2=s=600x600:d=1", "-frames:v", "1"});
    files << MediaFile{"MP3 128 kbit/s with a 600x600 JPEG cover", make(dir, "cover.mp3",
        {"-f", "lavfi", "-i", QStringLiteral("sine=f=440:d=%1:sample_rate=44100").arg(d), "-i", cover,
         "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-b:a", "128k", "-ac", "2", "-c:v", "copy",
         "-disposition:v", "attached_pic", "-id3v2_version", "3"})};
    return files;
}

// ---------------------------------------------------------------------------------------------

void heardOffsets(const QString& file, int seconds, const QString& driver)
{
    QMutex mutex;
    QVector<double> atHandover;
    QVector<double> atArrival;
    int unknown = 0;
    QString queued;
    {
        PlayerThread engine(true);
        QObject context;
        // As the picture leaves the decoder thread (the handover)...
        QObject::connect(&engine, &PlayerThread::sigOneYuvFrameArrived, &context, [&](const QByteArray& yuv, int, int) {
            if (yuv.isEmpty())
                return;
            const double offset = engine.frameTime() - engine.audioClock();
            QMutexLocker locker(&mutex);
            if (std::isnan(offset))
                ++unknown;
            else
                atHandover << offset;
        }, Qt::DirectConnection);
        // ...and as it reaches the thread that would show it.
        QObject::connect(&engine, &PlayerThread::sigOneYuvFrameArrived, &context, [&](const QByteArray& yuv, int, int) {
            const double offset = engine.frameTime() - engine.audioClock();
            if (!yuv.isEmpty() && !std::isnan(offset))
                atArrival << offset;
        });
        engine.setVolume(1.0f);
        engine.startEngine();
        engine.play(file, 0);
        waitUntil([&] { return engine.isEof() || engine.clock() >= seconds; }, (seconds + 30) * 1000);
        if (std::isnan(engine.audioClock()) || engine.currentMediaKind() != PlayerThread::MediaKind::AudioVideo) {
            std::printf("\n1. A/V offset as heard: the file does not play as pictures with sound (no figure)\n");
            return;
        }
        queued = audio_device_queue_bytes(SDL_GetCurrentAudioDriver(), 1) > 0
            ? QStringLiteral("the device's buffer (1024 samples) and")
            : QStringLiteral("(this driver plays a buffer as it takes it)");
    }
    const QVector<double> absArrival = absolute(atArrival);
    const QVector<double> absHandover = absolute(atHandover);
    std::printf("\n1. A/V offset as heard (engine clocks, SDL driver \"%s\")\n", qPrintable(driver));
    std::printf("   method: at each picture, its time minus the position heard: the audio clock less %s\n"
                "   the part of the last callback's buffer not yet played\n", qPrintable(queued));
    std::printf("   on arrival in the thread that shows it: %d pictures, median |A-V| %.2f ms (target <= %.0f), "
                "p99 %.2f ms (target <= %.0f), max %.2f ms, mean signed %+.2f ms\n",
                int(atArrival.size()), percentile(absArrival, 0.5) * 1000, kTargetMedianMs,
                percentile(absArrival, 0.99) * 1000, kTargetP99Ms, percentile(absArrival, 1.0) * 1000, mean(atArrival) * 1000);
    std::printf("   as the picture leaves the decoder:      %d pictures, median |A-V| %.2f ms, p99 %.2f ms, max %.2f ms\n",
                int(atHandover.size()), percentile(absHandover, 0.5) * 1000, percentile(absHandover, 0.99) * 1000,
                percentile(absHandover, 1.0) * 1000);
    std::printf("   pictures shown before any sound was heard (on the pictures' own clock): %d\n", unknown);
    std::printf("   median: %s; p99: %s\n", qPrintable(ratioToTarget(percentile(absArrival, 0.5) * 1000, kTargetMedianMs)),
                qPrintable(ratioToTarget(percentile(absArrival, 0.99) * 1000, kTargetP99Ms)));
}

void contentCheck(const QString& dir, int seconds)
{
    const QString file = ContentCheck::makeFile(dir, seconds, QSize(1280, 720));
    if (file.isEmpty()) {
        std::printf("\n2. Content check: the file could not be made\n");
        return;
    }
    const ContentCheck::Result r = ContentCheck::run(file, dir, (seconds + 30) * 1000);
    std::printf("\n2. Content check (no engine clock trusted; SDL disk driver, a %d s 1280x720 H.264 + AAC 48 kHz stereo file\n"
                "   with a flash picture and a 1 kHz beep starting on the same sample at every whole second)\n", seconds);
    if (!r.error.isEmpty()) {
        std::printf("   failed: %s\n", qPrintable(r.error));
        return;
    }
    std::printf("   method: flash = first bright picture arriving in the thread that shows it; beep = onset in the sound\n"
                "   the driver wrote (%d-byte writes timed by a reader thread; a sample is heard at its write time plus\n"
                "   its place in the write); offset = flash shown - beep heard - the file's own offset (from decoding it)\n",
                r.bufferBytes);
    std::printf("   %d of %d flashes shown, %d of %d beeps heard, %d pairs: median %+.2f ms, median |A-V| %.2f ms (target <= %.0f), "
                "p99 |A-V| %.2f ms (target <= %.0f), max %.2f ms\n",
                r.flashesShown, r.flashesInFile, r.beepsHeard, r.beepsInFile, int(r.offsets.size()),
                r.medianOffset() * 1000, r.medianAbsOffset() * 1000, kTargetMedianMs, r.absPercentile(0.99) * 1000,
                kTargetP99Ms, r.absPercentile(1.0) * 1000);
    std::printf("   median: %s; p99: %s\n", qPrintable(ratioToTarget(r.medianAbsOffset() * 1000, kTargetMedianMs)),
                qPrintable(ratioToTarget(r.absPercentile(0.99) * 1000, kTargetP99Ms)));
}

void latencies(const QString& file, int samples)
{
    PlayerThread engine(true);
    PictureWatch watch(&engine);
    engine.startEngine();

    // Start: what a player window does for a new file, timed to the first picture.
    QVector<double> start;
    for (int i = 0; i < samples; ++i) {
        engine.stop(false, false);
        waitUntil([&] { return engine.state() == PlayerThread::Stopped; }, 5000);
        watch.arm(-1e9, 1e9);
        engine.play(file, 0);
        const double ms = watch.wait(10000);
        if (std::isnan(ms)) {
            std::printf("\n3. Latency: no picture came (a file without pictures?)\n");
            return;
        }
        start << ms;
    }

    // Seeks ahead inside the queued range, and back (outside it: the demuxer seeks).
    QVector<double> inside, outside;
    waitUntil([&] { return engine.clock() >= 1.0; }, 10000);
    const double length = engine.duration() > 0 ? engine.duration() / 1e6 : 10.0;
    for (int i = 0; i < samples; ++i) {
        double now = engine.clock();
        if (now > length - 4) {
            engine.seek(500000);
            waitUntil([&] { return engine.clock() >= 0.5 && engine.clock() < 2; }, 5000);
            waitUntil([] { return false; }, 300);
            now = engine.clock();
        }
        const double ahead = now + 1.5;
        waitUntil([&] { return engine.bufferedTime() >= ahead; }, 5000);
        if (engine.bufferedTime() >= ahead) {
            watch.arm(ahead - 0.05, ahead + 0.5);
            engine.seek(qint64(ahead * 1e6));
            const double ms = watch.wait(10000);
            if (!std::isnan(ms))
                inside << ms;
            waitUntil([] { return false; }, 300);
        }
        const double back = std::max(0.2, engine.clock() - 1.0 - (i % 3) * 0.3);
        watch.arm(back - 0.05, back + 0.5);
        engine.seek(qint64(back * 1e6));
        const double ms = watch.wait(10000);
        if (!std::isnan(ms))
            outside << ms;
        waitUntil([] { return false; }, 300);
    }
    std::printf("\n3. Latency (wall time on this process's steady clock, to the picture's arrival in the thread that shows it)\n");
    std::printf("   start, stop + play() to the first picture:            %s\n", qPrintable(describe(start)));
    std::printf("   seek ahead inside the queued range, to the target:   %s\n", qPrintable(describe(inside)));
    std::printf("   seek back, outside it (demuxer seek), to the target: %s\n", qPrintable(describe(outside)));
}

struct CpuFigures
{
    double engine = NAN, read = 0, decoder = 0, audio = 0;
    double seconds = 0; // played
    double plain = NAN, yuvCopy = NAN;
};

// CPU seconds per second that SDL's audio thread spends on the driver's own pace, playing
// silence: 1024-sample buffers at 48 kHz, measured over `seconds` on the current driver.
double devicePacePerSecond(double seconds)
{
    static std::atomic<double> threadCpu{0};
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return NAN;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void*, Uint8* stream, int len) {
        std::memset(stream, 0, size_t(len));
        timespec now;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        threadCpu = now.tv_sec + now.tv_nsec / 1e9;
    };
    SDL_AudioSpec have;
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    double perSecond = NAN;
    if (id) {
        SDL_PauseAudioDevice(id, 0);
        SDL_Delay(Uint32(seconds * 1000));
        SDL_CloseAudioDevice(id);
        perSecond = threadCpu / seconds;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return perSecond;
}

double ffmpegCpu(const QStringList& args)
{
    bool ok = false;
    const QByteArray err = runFfmpeg(QStringList{"-hide_banner", "-nostdin", "-benchmark"} + args, &ok);
    const QRegularExpressionMatch m =
        QRegularExpression("bench: utime=([0-9.]+)s stime=([0-9.]+)s").match(QString::fromUtf8(err));
    return ok && m.hasMatch() ? m.captured(1).toDouble() + m.captured(2).toDouble() : NAN;
}

CpuFigures decodeCpu(const QString& file, int threads)
{
    CpuFigures f;
    const QString n = QString::number(threads);
    f.plain = ffmpegCpu({"-threads", n, "-filter_threads", "1", "-i", file, "-f", "null", "-"});
    f.yuvCopy = ffmpegCpu({"-threads", n, "-filter_threads", "1", "-i", file,
                           "-map", "0:v:0", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-y", "/dev/null",
                           "-map", "0:a:0?", "-f", "null", "-"});
    PlayerThread engine(true);
    EngineCpu cpu;
    engine.setVolume(1.0f);
    engine.startEngine();
    engine.play(file, 0);
    const double length = engine.duration() > 0 ? engine.duration() / 1e6 : 600;
    QElapsedTimer played;
    played.start();
    waitUntil([&] { return engine.isEof(); }, int((length + 30) * 1000));
    f.seconds = played.nsecsElapsed() / 1e9;
    cpu.sample();
    f.engine = cpu.total();
    f.read = cpu.total("PlayerThread");
    f.decoder = cpu.total("DecoderThread");
    f.audio = cpu.total("audio");
    return f;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Sync, latency and decode CPU of the own playback engine.");
    parser.addHelpOption();
    parser.addOption({"seconds", "Length of the generated media (default 20).", "N", "20"});
    parser.addOption({"samples", "Start and seek tries each (default 20, at least 20 for the figures to count).", "N", "20"});
    parser.addPositionalArgument("file", "Media file or address to measure (default: generated media).", "[FILE]");
    parser.process(app);
    const int seconds = std::max(5, parser.value("seconds").toInt());
    const int samples = std::max(1, parser.value("samples").toInt());
    const QString given = parser.positionalArguments().value(0);
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
        std::fprintf(stderr, "the ffmpeg tool is needed\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString driver = chooseAudioDriver();
    int threads = 0;
    {
        PlayerThread probe(true);
        threads = probe.videoDecoderThreads();
    }

    QString syncFile = given;
    QVector<MediaFile> cpuFiles;
    if (given.isEmpty()) {
        syncFile = ContentCheck::makeFile(dir.path(), seconds, QSize(1280, 720));
        cpuFiles = makeCpuFiles(dir.path(), seconds);
        for (const MediaFile& f : cpuFiles) {
            if (f.path.isEmpty() || syncFile.isEmpty())
                return 2;
        }
    } else {
        cpuFiles << MediaFile{QFileInfo(given).fileName(), given};
    }
    std::printf("\nOwn playback engine benchmark: %s; video decoder threads N = %d (frame threads where the codec has\n"
                "them, else slice threads: min(cores, 4) on this machine with %d cores); YUV output as the OpenGL view takes it\n",
                given.isEmpty() ? qPrintable(QStringLiteral("generated media, %1 s each").arg(seconds)) : qPrintable(given),
                threads, QThread::idealThreadCount());
    std::fflush(stdout);

    heardOffsets(syncFile, seconds, driver);
    std::fflush(stdout);
    contentCheck(dir.path(), std::min(seconds, 10));
    std::fflush(stdout);
    latencies(syncFile, samples);
    std::fflush(stdout);

    // Decode CPU on SDL's dummy driver: no device work beyond its pace is counted for the engine.
    qputenv("SDL_AUDIODRIVER", "dummy");
    const double pace = devicePacePerSecond(5.0);
    std::printf("\n4. Decode CPU over one play-through (engine: CPU time of its read, decoder and audio threads on SDL's\n"
                "   dummy driver, playing in real time; ffmpeg: -benchmark utime + stime of the whole process, as fast as it can,\n"
                "   -threads %d -filter_threads 1, so both decode with the same threads and convert on one)\n", threads);
    std::printf("   SDL's dummy device alone, playing silence in 1024-sample buffers: %.2f ms of CPU a second (its pace,\n"
                "   counted in the engine's audio thread; ffmpeg has no device)\n", pace * 1000);
    std::printf("   %-40s %9s %27s %7s %10s %13s %7s %9s %9s\n", "file", "engine s", "(read / decoder / audio)", "pace s",
                "ffmpeg s", "+YUV copy s", "ratio", "ratio+YUV", "-pace");
    double worst = 0;
    double worstLessPace = 0;
    for (const MediaFile& f : cpuFiles) {
        const CpuFigures c = decodeCpu(f.path, threads);
        const double paceSeconds = pace * c.seconds;
        const double ratio = c.engine / c.plain;
        const double ratioCopy = c.engine / c.yuvCopy;
        const double ratioLessPace = (c.engine - paceSeconds) / c.yuvCopy;
        worst = std::max(worst, ratioCopy);
        worstLessPace = std::max(worstLessPace, ratioLessPace);
        std::printf("   %-40s %9.3f %8.3f / %7.3f / %6.3f %7.3f %10.3f %13.3f %7.2f %9.2f %9.2f\n", qPrintable(f.label), c.engine,
                    c.read, c.decoder, c.audio, paceSeconds, c.plain, c.yuvCopy, ratio, ratioCopy, ratioLessPace);
        std::fflush(stdout);
    }
    std::printf("   ratio = engine / ffmpeg -f null; ratio+YUV = engine / ffmpeg with the YUV copy the engine makes too;\n"
                "   -pace = the same less the device's pace over the play-through.\n");
    std::printf("   worst ratio+YUV: %s; less the device's pace: %s\n", qPrintable(ratioToTarget(worst, kTargetCpuRatio)),
                qPrintable(ratioToTarget(worstLessPace, kTargetCpuRatio)));
    return 0;
}
