// Benchmark of the own playback engine on a generated flash-and-beep file (a white flash and a
// 1 kHz beep at the start of every second):
//  - the offset between the video and the audio clock at every picture shown (picture time
//    minus the position being heard), as the picture leaves the decoder and as it reaches the
//    GUI thread; targets: mean |A-V| <= 20 ms, 99th percentile <= 45 ms;
//  - start latency (play() to the first picture on the GUI thread) and seek latency (seek() to
//    the first picture at the target), inside and outside the buffered range;
//  - decode CPU time of the engine's threads over one play-through, against
//    `ffmpeg -benchmark -i F -f null -` on the same file in the same run; target ratio <= 1.2.
//
// Run:  SDL_AUDIODRIVER=dummy bench_player [seconds]     (an audio device is needed; "dummy" will do)
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include "ZebPlayer/playerthread.h"

namespace {
const int kWidth = 1280;
const int kHeight = 720;

void waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return NAN;
    std::sort(values.begin(), values.end());
    const int index = std::min(int(values.size()) - 1, int(std::ceil(p * values.size())) - 1);
    return values[std::max(index, 0)];
}

double mean(const QVector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.isEmpty() ? NAN : sum / values.size();
}

QVector<double> absolute(QVector<double> values)
{
    for (double& v : values)
        v = std::fabs(v);
    return values;
}

// CPU time (seconds) of this process's threads by name, from the scheduler's statistics.
struct ThreadCpu
{
    double read = 0, decoder = 0, audio = 0;
    double total() const { return read + decoder + audio; }
};

ThreadCpu engineCpu()
{
    ThreadCpu cpu;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        const double seconds = stat.readAll().split(' ').value(0).toDouble() / 1e9;
        if (name == "PlayerThread")
            cpu.read += seconds;
        else if (name == "DecoderThread")
            cpu.decoder += seconds;
        else if (name.startsWith("SDLAudio"))
            cpu.audio += seconds;
    }
    return cpu;
}

bool runFfmpeg(const QStringList& args, QByteArray* err = nullptr)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable("ffmpeg"), args);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAllStandardError().constData());
        return false;
    }
    if (err)
        *err = process.readAllStandardError();
    return true;
}

struct Recorder
{
    QMutex mutex;
    QVector<double> atDecoder; // picture time - heard position, as the picture leaves
    QVector<double> atGui;     // the same on arrival in the GUI thread
    QVector<double> flashes;   // at the flash pictures (whole seconds)
    int unknown = 0;           // pictures shown while the sound position was unknown
    int guiFrames = 0;
    double lastGuiTime = -1;
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, QString(argv[1]).toInt()) : 20;
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
        std::fprintf(stderr, "the ffmpeg tool is needed\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("flash-beep.mp4");
    std::printf("Making %ds of %dx%d 25 fps H.264 + AAC with a flash and a beep every second...\n",
                seconds, kWidth, kHeight);
    std::fflush(stdout);
    if (!runFfmpeg({"-hide_banner", "-loglevel", "error", "-y",
                    "-f", "lavfi", "-i",
                    QStringLiteral("testsrc2=s=%1x%2:r=25:d=%3,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:"
                                   "enable='lt(mod(t\\,1)\\,0.04)'").arg(kWidth).arg(kHeight).arg(seconds),
                    "-f", "lavfi", "-i",
                    QStringLiteral("sine=f=1000:d=%1:sample_rate=48000,volume=volume=0:enable='gte(mod(t\\,1)\\,0.1)'").arg(seconds),
                    "-c:v", "libx264", "-preset", "medium", "-crf", "20", "-pix_fmt", "yuv420p",
                    "-c:a", "aac", "-b:a", "128k", "-ac", "2", "-shortest", file}))
        return 2;

    // Reference: the ffmpeg tool decoding the same file.
    QByteArray benchOutput;
    if (!runFfmpeg({"-hide_banner", "-nostdin", "-benchmark", "-i", file, "-f", "null", "-"}, &benchOutput))
        return 2;
    const QRegularExpressionMatch bench =
        QRegularExpression("bench: utime=([0-9.]+)s stime=([0-9.]+)s rtime=([0-9.]+)s").match(QString::fromUtf8(benchOutput));
    if (!bench.hasMatch()) {
        std::fprintf(stderr, "no benchmark line from ffmpeg\n");
        return 2;
    }
    const double ffmpegCpu = bench.captured(1).toDouble() + bench.captured(2).toDouble();

    // 1. One play-through: A/V offsets, start latency, decode CPU.
    Recorder rec;
    double startLatencyMs = NAN;
    ThreadCpu cpu;
    {
        PlayerThread engine(true);
        QObject::connect(&engine, &PlayerThread::sigOneYuvFrameArrived, &engine,
                         [&](const QByteArray& yuv, int, int) {
            if (yuv.isEmpty())
                return;
            const double offset = engine.frameTime() - engine.audioClock();
            QMutexLocker locker(&rec.mutex);
            if (std::isnan(offset)) {
                ++rec.unknown;
                return;
            }
            rec.atDecoder << offset;
            const double time = engine.frameTime();
            if (std::fabs(time - std::round(time)) < 0.001)
                rec.flashes << offset;
        }, Qt::DirectConnection);
        QElapsedTimer startTimer;
        QObject context;
        QObject::connect(&engine, &PlayerThread::sigOneYuvFrameArrived, &context,
                         [&](const QByteArray& yuv, int, int) {
            if (yuv.isEmpty())
                return;
            if (rec.guiFrames++ == 0)
                startLatencyMs = startTimer.nsecsElapsed() / 1e6;
            const double offset = engine.frameTime() - engine.audioClock();
            if (!std::isnan(offset) && engine.frameTime() != rec.lastGuiTime)
                rec.atGui << offset;
            rec.lastGuiTime = engine.frameTime();
        });
        engine.startEngine();
        startTimer.start();
        engine.play(file, 0);
        waitUntil([&] { return engine.clock() >= seconds - 0.3 || engine.isEof(); }, (seconds + 30) * 1000);
        cpu = engineCpu();
        if (std::isnan(engine.audioClock())) {
            std::fprintf(stderr, "no sound device was opened (try SDL_AUDIODRIVER=dummy)\n");
            return 2;
        }
    }

    // 2. Seeks inside the buffered range (ahead of the position) and outside it (behind).
    QVector<double> inRange, outOfRange;
    {
        PlayerThread engine(true);
        QObject context;
        double target = -1;
        bool arrived = false;
        QObject::connect(&engine, &PlayerThread::sigOneYuvFrameArrived, &context,
                         [&](const QByteArray& yuv, int, int) {
            if (!yuv.isEmpty() && target >= 0 && engine.frameTime() >= target - 0.02 && engine.frameTime() < target + 0.5)
                arrived = true;
        });
        engine.startEngine();
        engine.play(file, 0);
        waitUntil([&] { return engine.clock() >= 1.0; }, 20000);
        QElapsedTimer timer;
        const int rounds = std::max(1, (seconds - 6) / 3);
        for (int i = 0; i < rounds; ++i) {
            for (bool ahead : {true, false}) {
                const double now = engine.clock();
                target = ahead ? std::floor(now) + 2.5 : std::max(0.5, std::floor(now) - 1.5);
                if (ahead)
                    waitUntil([&] { return engine.bufferedTime() >= target; }, 5000);
                arrived = false;
                timer.start();
                engine.seek(qint64(target * 1e6));
                waitUntil([&] { return arrived; }, 10000);
                (ahead && engine.bufferedTime() >= target ? inRange : outOfRange) << timer.nsecsElapsed() / 1e6;
                target = -1;
                waitUntil([] { return false; }, 700);
            }
        }
    }

    const QVector<double> absDecoder = absolute(rec.atDecoder);
    const QVector<double> absGui = absolute(rec.atGui);
    std::printf("\nFile: %dx%d, 25 fps, %d s, H.264 (crf 20) + AAC 48 kHz stereo\n", kWidth, kHeight, seconds);
    std::printf("\nA/V offset at each shown picture (picture time - heard position)\n");
    std::printf("  as the picture leaves the decoder: %d pictures, mean |A-V| %.2f ms (target <= 20), "
                "p99 %.2f ms (target <= 45), max %.2f ms, mean signed %+.2f ms\n",
                int(absDecoder.size()), mean(absDecoder) * 1000, percentile(absDecoder, 0.99) * 1000,
                percentile(absDecoder, 1.0) * 1000, mean(rec.atDecoder) * 1000);
    std::printf("  on arrival in the GUI thread:      %d pictures, mean |A-V| %.2f ms, p99 %.2f ms, max %.2f ms\n",
                int(absGui.size()), mean(absGui) * 1000, percentile(absGui, 0.99) * 1000, percentile(absGui, 1.0) * 1000);
    std::printf("  at the %d flash pictures (beep starts): mean |A-V| %.2f ms; pictures before the sound position was known: %d\n",
                int(rec.flashes.size()), mean(absolute(rec.flashes)) * 1000, rec.unknown);
    std::printf("\nLatency\n");
    std::printf("  start (play() to the first picture): %.1f ms\n", startLatencyMs);
    std::printf("  seek inside the buffered range:  %d seeks, median %.1f ms, max %.1f ms\n",
                int(inRange.size()), percentile(inRange, 0.5), percentile(inRange, 1.0));
    std::printf("  seek outside the buffered range: %d seeks, median %.1f ms, max %.1f ms\n",
                int(outOfRange.size()), percentile(outOfRange, 0.5), percentile(outOfRange, 1.0));
    std::printf("\nDecode CPU time over one play-through\n");
    std::printf("  engine: %.3f s (read thread %.3f, decoder thread %.3f, audio thread %.3f)\n",
                cpu.total(), cpu.read, cpu.decoder, cpu.audio);
    std::printf("  ffmpeg -benchmark -i F -f null -: utime %.3f s + stime %.3f s = %.3f s (rtime %s s)\n",
                bench.captured(1).toDouble(), bench.captured(2).toDouble(), ffmpegCpu, qPrintable(bench.captured(3)));
    std::printf("  ratio engine / ffmpeg: %.2f (target <= 1.2)\n", cpu.total() / ffmpegCpu);
    std::printf("\nRatios to targets: mean |A-V| %.2f, p99 |A-V| %.2f, decode CPU %.2f (1.0 = at the target)\n",
                mean(absDecoder) * 1000 / 20, percentile(absDecoder, 0.99) * 1000 / 45, cpu.total() / ffmpegCpu / 1.2);
    return 0;
}
