/*
 * Builds folder paths as text under two roots, the documents folder and the application folder,
 * and creates none of them. Paths of the second group are worked out anew on each call, because
 * they depend on the override and on whether the application folder can be written to at that
 * moment. The parts are joined by plain appending, which works because each piece already ends
 * with "/".
 */
#include "core/util/storagepaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {
// Guards g_appDirOverride, which may be set on one thread while another asks for a path.
QMutex g_mutex;
// Empty means that no override is set.
QString g_appDirOverride;

QString withSlash(QString path)
{
    // Adds the slash only when it is missing, so an override may be given with or without one.
    if (!path.endsWith('/'))
        path += '/';
    return path;
}
}

QString StoragePaths::documentsRoot()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) + QStringLiteral("Jorv Files/");
}

QString StoragePaths::dataDir() { return documentsRoot() + QStringLiteral("data/"); }
QString StoragePaths::cacheFilesDir() { return documentsRoot() + QStringLiteral("cacheFiles/"); }
QString StoragePaths::tempFilesDir() { return documentsRoot() + QStringLiteral("tempFiles/"); }
QString StoragePaths::audioCacheDir() { return tempFilesDir() + QStringLiteral("audioCache/"); }
QString StoragePaths::videoCacheDir() { return tempFilesDir() + QStringLiteral("videoCache/"); }
QString StoragePaths::picCacheDir() { return tempFilesDir() + QStringLiteral("picCache/"); }
QString StoragePaths::docCacheDir() { return tempFilesDir() + QStringLiteral("docCache/"); }
QString StoragePaths::oneShotDir() { return tempFilesDir() + QStringLiteral("oneShot/"); }

QString StoragePaths::applicationDir()
{
    {
        // The inner block releases the lock before Qt is asked for the program's folder; the
        // override is copied while the lock is held.
        QMutexLocker lock(&g_mutex);
        if (!g_appDirOverride.isEmpty())
            return withSlash(g_appDirOverride);
    }
    return withSlash(QCoreApplication::applicationDirPath());
}

QString StoragePaths::writableAppDir()
{
    const QString app = applicationDir();
    // A folder that does not exist fails isDir(), so a missing override folder also leads to the
    // per-user data folder.
    const QFileInfo info(app);
    if (info.isDir() && info.isWritable())
        return app;
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString StoragePaths::dumpDir() { return writableAppDir() + QStringLiteral("dmpFiles/"); }
QString StoragePaths::downloadDir() { return writableAppDir() + QStringLiteral("download/"); }
QString StoragePaths::marketCacheDir() { return writableAppDir() + QStringLiteral("marketcache/"); }

void StoragePaths::setApplicationDirForTesting(const QString& dir)
{
    QMutexLocker lock(&g_mutex);
    g_appDirOverride = dir;
}
