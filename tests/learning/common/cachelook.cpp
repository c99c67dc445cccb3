#include "tests/learning/common/cachelook.h"

#include "tests/learning/common/learningsession.h"

#include "core/context/contexttask.h"
#include "core/store/sqlitedb.h"

#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>

QStringList CacheLook::rowOf(const QString& id)
{
    for (const QStringList& row : SqliteDb().selectCacheInfo()) {
        if (row.value(0) == id)
            return row;
    }
    return {};
}

QStringList CacheLook::rowIds()
{
    QStringList ids;
    for (const QStringList& row : SqliteDb().selectCacheInfo())
        ids << row.value(0);
    return ids;
}

QStringList CacheLook::files()
{
    QStringList names = QDir(ContextTask::getCacheFilesPath()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QStringList CacheLook::filesOf(const QString& id)
{
    // The anchor and the underscore keep neighbouring ids apart: id 12 matches "12_a" but neither
    // "112_a" nor "123_a".
    return files().filter(QRegularExpression(QStringLiteral("^%1_").arg(id)));
}

QStringList CacheLook::addressedLessons(const QString& scope)
{
    QStringList ids;
    for (const QJsonObject& r : LearningSession::requestsTo(scope, QStringLiteral("/app/found/get_url")))
        ids << LearningSession::paramOf(r, QStringLiteral("data_id"));
    return ids;
}

void CacheLook::removeAll()
{
    for (const QStringList& row : ContextTask::getCacheList()) {
        ContextTask::deleteCacheFiles(row.value(0));
        ContextTask::removeCacheRecord(row.value(0));
    }
    // The rows are read again here, so those that getCacheList did not name go too; rowIds returns
    // its own list, which the deletions leave alone.
    for (const QString& id : rowIds())
        SqliteDb().deleteCacheInfo(id);
    QDir(ContextTask::getCacheFilesPath()).removeRecursively();
}
