/*
 * Keeps one process-wide set of normalised absolute paths behind a mutex, so that different
 * spellings of a path share one entry and removeIfRegistered deletes a file only after taking its
 * entry out.
 */
#include "ZebPlayer/temporarycopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {
QMutex& registryMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString>& registry()
{
    static QSet<QString> paths;
    return paths;
}
} // namespace

QString TemporaryCopies::key(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // "/tmp/a/../b.mp4" becomes "/tmp/b.mp4"; symbolic links are not resolved, and a relative path
    // depends on the current directory.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void TemporaryCopies::registerCopy(const QString& path)
{
    const QString k = key(path);
    if (k.isEmpty())
        return;
    QMutexLocker locker(&registryMutex());
    registry().insert(k);
}

void TemporaryCopies::unregisterCopy(const QString& path)
{
    QMutexLocker locker(&registryMutex());
    registry().remove(key(path));
}

bool TemporaryCopies::isRegistered(const QString& path)
{
    const QString k = key(path);
    QMutexLocker locker(&registryMutex());
    return !k.isEmpty() && registry().contains(k);
}

bool TemporaryCopies::removeIfRegistered(const QString& path)
{
    const QString k = key(path);
    {
        QMutexLocker locker(&registryMutex());
        // Of two simultaneous calls only one gets true from remove() and goes on to delete, which
        // happens after the lock is released.
        if (k.isEmpty() || !registry().remove(k))
            return false;
    }
    removeFileIfExists(k);
    return true;
}

void removeFileIfExists(const QString& path)
{
    if (!path.isEmpty() && QFile(path).exists())
        QFile::remove(path);
}
