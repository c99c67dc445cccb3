/*
 * Finds a program file's version by comparing its path with that of the running program: a match
 * gives the built-in version text with its last part cut off, any other file an empty text. The
 * running program's path comes from QCoreApplication, so without an application object the result
 * is empty too.
 */
#include "core/util/fileversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo ia(a), ib(b);
    const QString ca = ia.canonicalFilePath(), cb = ib.canonicalFilePath();
    // canonicalFilePath() resolves links but is empty for a file that does not exist, so if either
    // side is missing, the cleaned absolute paths decide instead.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(ia.absoluteFilePath()) == QDir::cleanPath(ib.absoluteFilePath());
}

// The four-part file version of the client's program file, as a version resource would hold it.
QString ownFileVersion()
{
    return QStringLiteral(VELMORA_VERSION ".0");
}

} // namespace

QString fileVersion(const QString& programFile)
{
    if (programFile.isEmpty() || QCoreApplication::instance() == nullptr)
        return QString();
    QString version;
    if (sameFile(programFile, QCoreApplication::applicationFilePath()))
        version = ownFileVersion();
    version.chop(2);
    return version;
}

QString clientVersion()
{
    if (QCoreApplication::instance() == nullptr)
        return QString();
    return fileVersion(QCoreApplication::applicationFilePath());
}
