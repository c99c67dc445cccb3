/*
 * Runs ffprobe and ffmpeg as child processes to count packets and remux files, and strips the
 * fixed-size header from a ".zeb" file by itself. The tools must be on the PATH.
 */
#include "tests/e2e/harness/mediacheck.h"

#include <QFile>
#include <QProcess>

namespace {

constexpr qint64 kZebHeader = 1024;

bool runTool(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess tool;
    tool.start(program, arguments);
    // Also false when the program could not be started, so a missing tool fails without using up
    // the minute.
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

}  // namespace

QMap<QString, int> MediaCheck::packetCounts(const QString& path)
{
    QByteArray csv;
    QMap<QString, int> counts;
    if (!runTool(QStringLiteral("ffprobe"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                  QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type,nb_read_packets"),
                  QStringLiteral("-of"), QStringLiteral("csv=p=0"), path},
                 &csv))
        return counts;
    for (const QByteArray& line : csv.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        // Streams of one kind add up: "audio,100" and "audio,120" give 220 for "audio". The empty
        // piece after the last newline has one field and is skipped.
        if (fields.size() == 2)
            counts[QString::fromLatin1(fields.at(0))] += fields.at(1).toInt();
    }
    return counts;
}

bool MediaCheck::streamCopy(const QString& source, const QString& target)
{
    return runTool(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                    QStringLiteral("-i"), source, QStringLiteral("-c"), QStringLiteral("copy"), target},
                   nullptr);
}

bool MediaCheck::unwrapZeb(const QString& zeb, const QString& target)
{
    QFile in(zeb);
    QFile out(target);
    // The source is checked before the target is opened, so a source that is missing or too short
    // leaves an existing target as it was. A file of exactly 1024 bytes gives an empty target and
    // true.
    if (!in.open(QIODevice::ReadOnly) || in.size() < kZebHeader || !in.seek(kZebHeader)
        || !out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        // An empty block before the end means a read error; stopping here also prevents an endless
        // loop.
        if (block.isEmpty() || out.write(block) != block.size())
            return false;
    }
    return true;
}
