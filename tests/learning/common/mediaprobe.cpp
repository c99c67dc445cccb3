/*
 * Runs ffprobe and ffmpeg as child processes and turns their output into packet counts, stream
 * kinds or a copied file, so tests can hold the client's output against an independent tool. Both
 * programs must be found on the search path. A failed run is logged with its error output and
 * yields an empty or false result.
 */
#include "tests/learning/common/mediaprobe.h"

#include <QDebug>
#include <QFile>
#include <QProcess>

namespace {

QString run(const QString& program, const QStringList& args, bool* ok)
{
    QProcess process;
    process.start(program, args);
    *ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!*ok)
        qWarning().noquote() << program << args.join(' ') << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList probeStreams(const QString& path)
{
    bool ok = false;
    // Each stream gives one line of kind and packet count, such as "video,120".
    const QString out = run(QStringLiteral("ffprobe"),
                            { "-v", "error", "-count_packets", "-show_entries", "stream=codec_type,nb_read_packets",
                              "-of", "csv=p=0", path },
                            &ok);
    return ok ? out.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

} // namespace

QMap<QString, int> MediaProbe::packetCounts(const QString& path)
{
    QMap<QString, int> counts;
    for (const QString& line : probeStreams(path)) {
        const QStringList fields = line.trimmed().split(QLatin1Char(','));
        // Two streams of one kind add up: "audio,50" and "audio,70" give 120.
        if (fields.size() >= 2)
            counts[fields.at(0)] += fields.at(1).toInt();
    }
    return counts;
}

QStringList MediaProbe::streamKinds(const QString& path)
{
    QStringList kinds;
    for (const QString& line : probeStreams(path))
        kinds << line.trimmed().split(QLatin1Char(',')).value(0);
    return kinds;
}

bool MediaProbe::referenceCopy(const QString& url, const QString& out)
{
    bool ok = false;
    // The question marks make each mapping optional, so a file with sound alone can still be
    // copied.
    run(QStringLiteral("ffmpeg"),
        { "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", url, "-map", "0:v:0?", "-map", "0:a:0?", "-c",
          "copy", out },
        &ok);
    return ok && QFile::exists(out);
}

bool MediaProbe::unwrapPayload(const QString& zebPath, const QString& plainPath)
{
    QFile zeb(zebPath);
    QFile plain(plainPath);
    // The size is checked before the output is opened, so a file too short for its header leaves
    // no output behind. Exactly 1024 bytes give an empty payload and true.
    if (!zeb.open(QIODevice::ReadOnly) || zeb.size() < 1024 || !plain.open(QIODevice::WriteOnly))
        return false;
    zeb.seek(1024);
    return plain.write(zeb.readAll()) == zeb.size() - 1024;
}

int MediaProbe::sum(const QMap<QString, int>& counts)
{
    int total = 0;
    for (int n : counts)
        total += n;
    return total;
}
