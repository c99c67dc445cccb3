/*
 * Builds argument lists for ffmpeg's lavfi sources and runs the tool to turn them into a media
 * file. A caller joins the source lists with its own encoder options and passes them to make,
 * which appends the output path, blocks until the process ends and hands back the path, or an
 * empty string on failure.
 */
#include "tests/ZebPlayer/testmedia.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

bool TestMedia::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

QString TestMedia::make(const QString& dir, const QString& name, const QStringList& args)
{
    const QString path = QDir(dir).filePath(name);
    QProcess process;
    QStringList all{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y")};
    all << args << path;
    process.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")), all);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0 || !QFile::exists(path)) {
        qWarning().noquote() << "ffmpeg failed for" << name << process.readAllStandardError();
        return QString();
    }
    return path;
}

QStringList TestMedia::timeCodedVideo(const QString& size, int rate, double seconds, int step)
{
    // T is the frame's time in seconds, so luma rises once per whole second: with step 40 a frame
    // at 2.7 s gets 16 + 40 * 2 = 96. Chroma 128 keeps the picture grey.
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("color=c=black:s=%1:r=%2:d=%3,format=yuv444p,geq=lum='16+%4*floor(T)':cb=128:cr=128")
                .arg(size).arg(rate).arg(seconds).arg(step)};
}

QStringList TestMedia::sineAudio(double seconds, int frequency, int rate)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=%3").arg(frequency).arg(seconds).arg(rate)};
}
