// Benchmark of the offline cache's download: one five-minute lesson (about 95 MB, 20,000 packets)
// served by the stand-in over loopback.
//  - Wall time and MB/s of a copy through the download manager (the copier on one pool thread,
//    counting the packets in a first read, copying them in a second), against
//    `ffmpeg -i URL -map 0:v:0? -map 0:a:0? -c copy OUT` on the same URL in the same run (one
//    read; the tool's process start is part of its time), after one read that warms the stand-in.
//    Goal: ratio <= 2.2.
//  - GUI-thread events of a download: the manager's queued reports received on the GUI thread, per
//    second of the download, for that copy and for the stand-in's one-minute lesson read at
//    200 kB/s (a download that takes a while). Goal: <= 10/s (one per packet would be one event
//    per packet copied).
// Both outputs are checked to hold the same packets (ffprobe) before any figure is printed.
//
// Run:  bench_cache [workdir]      (starts its own stand-in; python3, ffmpeg and ffprobe needed)
#include "learning/download/downloadmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kStandIn = QStringLiteral(VELMORA_SOURCE_DIR "/tests/standin/standin.py");

bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr, int ms = 300000)
{
    QProcess process;
    process.start(program, args);
    const bool ok = process.waitForFinished(ms) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (out)
        *out = process.readAllStandardOutput();
    if (!ok)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    return ok;
}

QByteArray packetCounts(const QString& path)
{
    QByteArray out;
    run(QStringLiteral("ffprobe"),
        { "-v", "error", "-count_packets", "-show_entries", "stream=codec_type,nb_read_packets", "-of", "csv=p=0", path },
        &out);
    return out.trimmed();
}

void waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const QString media = work + QStringLiteral("/standin/media");
    QDir().mkpath(media);
    const QString lesson = media + QStringLiteral("/bench.mp4");
    if (!QFileInfo::exists(lesson)) {
        std::printf("making the lesson (five minutes, 640x360) ...\n");
        if (!run(QStringLiteral("ffmpeg"),
                 { "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   "testsrc2=duration=300:size=640x360:rate=25,noise=alls=12:allf=t", "-f", "lavfi", "-i",
                   "sine=frequency=440:duration=300", "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "2500k",
                   "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", "-movflags", "+faststart", lesson }))
            return 1;
    }
    const QString info = work + QStringLiteral("/standin.json");
    if (!run(QStringLiteral("python3"), { kStandIn, "start", "--info", info, "--workdir", work + "/standin" }))
        return 1;
    QFile infoFile(info);
    infoFile.open(QIODevice::ReadOnly);
    const int port = QJsonDocument::fromJson(infoFile.readAll()).object().value("port").toInt();
    const QString url = QStringLiteral("http://127.0.0.1:%1/static/bench.mp4").arg(port);
    const double megabytes = QFileInfo(lesson).size() / 1e6;

    // One read before the figures, so that both copies meet a warm stand-in and page cache.
    run(QStringLiteral("python3"),
        { "-c", QStringLiteral("import urllib.request; urllib.request.urlopen('%1').read()").arg(url) });

    // The ffmpeg tool (its process start included): one read of the address.
    const QString reference = work + QStringLiteral("/reference.mp4");
    QElapsedTimer clock;
    clock.start();
    const bool referenced = run(QStringLiteral("ffmpeg"), { "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i",
                                                            url, "-map", "0:v:0?", "-map", "0:a:0?", "-c", "copy", reference });
    const double ffmpegSeconds = clock.nsecsElapsed() / 1e9;
    // What of that is the tool starting and ending (no input worth reading).
    clock.restart();
    run(QStringLiteral("ffmpeg"), { "-nostdin", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                    "anullsrc=d=0", "-f", "null", "-" });
    const double ffmpegStartSeconds = clock.nsecsElapsed() / 1e9;

    // The download manager: its reports arrive on this (the GUI) thread.
    DownLoadManager* manager = DownLoadManager::instance();
    manager->initPool();
    int events = 0;
    qint64 packets = 0;
    QString end;
    QObject::connect(manager, &DownLoadManager::sigStarted, [&](int, int total, int) { ++events; packets = total; });
    int progressEvents = 0;
    QObject::connect(manager, &DownLoadManager::sigdownloadProgress, [&](int, qulonglong, qulonglong, int) {
        ++events;
        ++progressEvents;
    });
    QObject::connect(manager, &DownLoadManager::sigPaused, [&](int, int, int) { ++events; end = "paused"; });
    QObject::connect(manager, &DownLoadManager::sigError, [&](int, const QString& text, int) { ++events; end = text; });
    QObject::connect(manager, &DownLoadManager::sigFinished, [&](int, int) { ++events; end = "finished"; });
    // One download from the address to the end; its wall time.
    const auto download = [&](const QString& address, const QString& id) {
        events = 0;
        progressEvents = 0;
        end.clear();
        DownLoadTaskInfo task;
        task.url = address;
        task.id = id;
        task.savePath = work + QStringLiteral("/%1_bench_pl.mp4").arg(id);
        QFile::remove(task.savePath);
        QElapsedTimer timer;
        timer.start();
        manager->startTask(manager->addTask(task));
        waitUntil([&] { return !end.isEmpty(); }, 600000);
        return timer.nsecsElapsed() / 1e9;
    };
    const double copierSeconds = download(url, QStringLiteral("900201"));
    const QString copied = work + QStringLiteral("/900201_bench_pl.mp4");
    const int copierEvents = events;
    const int copierProgress = progressEvents;
    const qint64 copierPackets = packets;
    const QString copierEnd = end;

    // A download that takes a while: the one-minute lesson at 200 kB/s.
    QProcess control;
    control.start(QStringLiteral("python3"),
                  { "-c",
                    QStringLiteral("import urllib.request; urllib.request.urlopen(urllib.request.Request("
                                   "'http://127.0.0.1:%1/__control/fault', data=b'{\"path\": \"/static/lesson60.mp4\","
                                   " \"kind\": \"throttle\", \"value\": 200000}', method='POST'))")
                        .arg(port) });
    control.waitForFinished();
    const double slowSeconds = download(QStringLiteral("http://127.0.0.1:%1/static/lesson60.mp4").arg(port),
                                        QStringLiteral("900202"));
    const int slowEvents = events;
    const int slowProgress = progressEvents;
    const qint64 slowPackets = packets;

    run(QStringLiteral("python3"), { kStandIn, "stop", "--info", info });
    events = copierEvents;
    packets = copierPackets;
    end = copierEnd;
    if (!referenced || end != QLatin1String("finished")) {
        std::fprintf(stderr, "a copy failed: %s\n", qPrintable(end));
        return 1;
    }
    const QByteArray ours = packetCounts(copied);
    const QByteArray theirs = packetCounts(reference);
    if (ours.isEmpty() || ours != theirs) {
        std::fprintf(stderr, "the copies differ:\n%s\n--\n%s\n", ours.constData(), theirs.constData());
        return 1;
    }

    std::printf("lesson: %.1f MB, %lld packets (video and audio), served by the stand-in over loopback\n", megabytes,
                packets);
    std::printf("ffmpeg -i URL -map 0:v:0? -map 0:a:0? -c copy OUT (one read):      %6.2f s  %7.1f MB/s\n",
                ffmpegSeconds, megabytes / ffmpegSeconds);
    std::printf("  of which the tool's start and end alone (-f lavfi -i anullsrc=d=0 -f null -): %.2f s\n",
                ffmpegStartSeconds);
    std::printf("download manager, copier on one pool thread (count, then copy):  %6.2f s  %7.1f MB/s\n",
                copierSeconds, megabytes / copierSeconds);
    std::printf("ratio copier / ffmpeg, same URL, same output packets: %.2f (goal <= 2.2)\n",
                copierSeconds / ffmpegSeconds);
    const auto printEvents = [](const char* what, int all, int progress, double seconds, qint64 perPacket) {
        std::printf("GUI-thread events, %s: %d (started, %d progress, end) in %.2f s = %.1f/s (goal <= 10/s);"
                    " one per packet would be %lld (%.0f/s)\n",
                    what, all, progress, seconds, all / seconds, perPacket, perPacket / seconds);
    };
    printEvents("this download", events, copierProgress, copierSeconds, packets);
    printEvents("the one-minute lesson read at 200 kB/s", slowEvents, slowProgress, slowSeconds, slowPackets);
    manager->shutdown(DownLoadManager::kShutdownWaitMs);
    return 0;
}
