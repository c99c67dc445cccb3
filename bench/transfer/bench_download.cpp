// The large-download check: a 4.5 GiB sparse file, served by a stand-in of its own straight from the
// disk, downloaded through both file roads of the client, each in a process of its own
// (download_probe):
//  - "save as": HttpTransfer::download, blocking on a worker thread, as the request functions
//    that save a file run it;
//  - "offline cache": NetworkHelper::downloadFile on the main thread, as the context's downloads
//    (cover pictures, files it opens for the pupil) run it.
// For each: the result, the wall time, the child's peak resident size (getrusage ru_maxrss of the
// child itself) against the same probe fetching a 1 KiB body, and the SHA-256 of the downloaded
// file against that of the served file. Reference for the time: python3 (urllib, shutil) copying
// the same address into a file of the same folder, in the same run.
// Checks: result 0, hashes equal, peak resident size below 200 MiB; the exit code is 1 otherwise.
//
// Run:  bench_download [--size BYTES] [--dir FOLDER]   (FOLDER needs room for one copy: 4.5 GiB)
#include "tests/support/sparsefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <cstdio>

namespace {

constexpr qint64 kDefaultSize = 4LL * 1024 * 1024 * 1024 + 512LL * 1024 * 1024;
constexpr qint64 kPeakLimitKiB = 200 * 1024;

struct ProbeRun
{
    bool ran = false;
    int code = -1;
    qint64 peakKiB = -1;
    double seconds = 0;
};

ProbeRun probe(const QString& road, const QString& url, const QString& target)
{
    ProbeRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(VELMORA_DOWNLOAD_PROBE), { road, url, target });
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return run;
    const QJsonObject report = QJsonDocument::fromJson(process.readAllStandardOutput().trimmed()).object();
    run.ran = !report.isEmpty();
    run.code = report.value(QStringLiteral("code")).toInt(-1);
    run.peakKiB = qint64(report.value(QStringLiteral("peakRssKiB")).toDouble());
    run.seconds = report.value(QStringLiteral("seconds")).toDouble();
    return run;
}

// SHA-256 by python3's hashlib (several times faster here than QCryptographicHash).
QByteArray sha256Of(const QString& path)
{
    const QString script = QStringLiteral(
        "import hashlib, sys\n"
        "h = hashlib.sha256()\n"
        "with open(sys.argv[1], 'rb') as f:\n"
        "    for block in iter(lambda: f.read(1 << 20), b''):\n"
        "        h.update(block)\n"
        "print(h.hexdigest())\n");
    QProcess process;
    process.start(QStringLiteral("python3"), { QStringLiteral("-c"), script, path });
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput().trimmed();
}

double referenceSeconds(const QString& url, const QString& target)
{
    const QString script = QStringLiteral(
        "import shutil, sys, urllib.request\n"
        "opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))\n"
        "with opener.open(sys.argv[1]) as reply, open(sys.argv[2], 'wb') as out:\n"
        "    shutil.copyfileobj(reply, out, 1 << 20)\n");
    QElapsedTimer clock;
    clock.start();
    const int status = QProcess::execute(QStringLiteral("python3"), { QStringLiteral("-c"), script, url, target });
    const double seconds = clock.elapsed() / 1000.0;
    QFile::remove(target);
    return status == 0 ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    qint64 size = kDefaultSize;
    QString base = QDir::tempPath();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--size"))
            size = args.at(i + 1).toLongLong();
        else if (args.at(i) == QLatin1String("--dir"))
            base = args.at(i + 1);
    }
    if (size <= 0) {
        std::fprintf(stderr, "usage: bench_download [--size BYTES] [--dir FOLDER]\n");
        return 2;
    }

    QTemporaryDir dir(base + QStringLiteral("/bench_download-XXXXXX"));
    if (!dir.isValid())
        return 2;
    const QString workdir = dir.filePath(QStringLiteral("standin"));
    const QString info = dir.filePath(QStringLiteral("standin.json"));
    QDir().mkpath(workdir + QStringLiteral("/streams"));
    const QString script = QStringLiteral(VELMORA_STANDIN_SCRIPT);
    if (QProcess::execute(QStringLiteral("python3"), { script, QStringLiteral("start"), QStringLiteral("--info"), info,
                                                       QStringLiteral("--workdir"), workdir })
        != 0)
        return 2;
    QFile infoFile(info);
    infoFile.open(QIODevice::ReadOnly);
    const int port = QJsonDocument::fromJson(infoFile.readAll()).object().value(QStringLiteral("port")).toInt();
    const QString origin = QStringLiteral("http://127.0.0.1:%1/stream/file/").arg(port);

    const QString source = workdir + QStringLiteral("/streams/large.bin");
    const QString small = workdir + QStringLiteral("/streams/small.bin");
    if (!SparseFile::create(source, size) || !SparseFile::create(small, 1024))
        return 2;
    QFuture<QByteArray> sourceHash = QtConcurrent::run(sha256Of, source);

    std::printf("download of a %lld-byte sparse file from a local stand-in (sent from the disk by sendfile)\n",
                static_cast<long long>(size));
    std::printf("method: one child process per download (download_probe); peak = the child's own getrusage "
                "ru_maxrss; baseline = the same probe and road fetching a 1 KiB body; hash = SHA-256 (python3 "
                "hashlib) of the file written against that of the file served; reference = python3 urllib+shutil copying "
                "the same address into the same folder, same run\n\n");
    std::printf("%-14s %6s %9s %9s %10s %13s %6s\n", "road", "result", "seconds", "MiB/s", "peak MiB", "baseline MiB",
                "hash");

    bool allGood = true;
    const QString target = dir.filePath(QStringLiteral("downloaded.bin"));
    const struct { const char* name; const char* road; } roads[] = { { "save as", "transfer" },
                                                                        { "offline cache", "helper" } };
    double slowest = 0;
    for (const auto& r : roads) {
        const QString road = QString::fromLatin1(r.road);
        const ProbeRun baseline = probe(road, origin + QStringLiteral("small.bin"), target);
        QFile::remove(target);
        const ProbeRun run = probe(road, origin + QStringLiteral("large.bin"), target);
        const QByteArray hash = run.ran && run.code == 0 ? sha256Of(target) : QByteArray();
        QFile::remove(target);
        const bool hashOk = !hash.isEmpty() && hash == sourceHash.result();
        const bool ok = run.ran && run.code == 0 && hashOk && run.peakKiB < kPeakLimitKiB;
        allGood = allGood && ok;
        slowest = std::max(slowest, run.seconds);
        std::printf("%-14s %6d %9.2f %9.1f %10.1f %13.1f %6s%s\n", r.name, run.code, run.seconds,
                    run.seconds > 0 ? size / 1048576.0 / run.seconds : 0.0, run.peakKiB / 1024.0,
                    baseline.peakKiB / 1024.0, hashOk ? "same" : "DIFF", ok ? "" : "   <- FAILED");
    }
    const double reference = referenceSeconds(origin + QStringLiteral("large.bin"), target);
    std::printf("\nreference (python3 urllib+shutil into a file): %.2f s, %.1f MiB/s; slowest road / reference = %.2f\n",
                reference, reference > 0 ? size / 1048576.0 / reference : 0.0,
                reference > 0 ? slowest / reference : 0.0);
    std::printf("served file SHA-256 %s\n", sourceHash.result().constData());
    std::printf("check (result 0, same hash, peak below %lld MiB on both roads): %s\n",
                static_cast<long long>(kPeakLimitKiB / 1024), allGood ? "passed" : "FAILED");

    QProcess::execute(QStringLiteral("python3"), { script, QStringLiteral("stop"), QStringLiteral("--info"), info });
    return allGood ? 0 : 1;
}
