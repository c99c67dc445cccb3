// SqliteDb: the offline-cache rows (CacheInfo) of the bound user.
#include "core/store/sqlitedb.h"

#include "core/store/connectionpool.h"
#include "core/store/sqlstatement.h"

namespace {

// Sets one column of the bound user's row of a lesson. The column name is one of the fixed
// names below, never outside input.
bool updateColumn(const char* column, const QString& courseId, const QVariant& value)
{
    // A placeholder can stand for a value but not for a column name, so the name is put into the
    // text and the rest is bound. Matching on both lesson and user leaves other users' rows of the
    // same lesson alone.
    return SqlStatement::write(
        QStringLiteral("update CacheInfo set %1 = :value where courseId = :courseId and userId = :userId")
            .arg(QLatin1String(column)),
        { { ":value", value }, { ":courseId", courseId }, { ":userId", ConnectionPool::userId() } });
}

} // namespace

bool SqliteDb::insertCacheInfo(const QStringList& values)
{
    // The bindings below read up to index 12, so a shorter list is refused before it is indexed.
    // Entries after the thirteenth are ignored.
    if (values.size() < 13)
        return false;
    // The state 1 and the user id are set here and not taken from the list. cacheFrame and
    // totalFrame are not named, so they start with the table's defaults until their own updates
    // run.
    return SqlStatement::write(QStringLiteral("insert into CacheInfo (courseId, gradeId, plateId, chapterName, name, coverUrl, "
                                     "wareType, playPath, titlePath, totalTime, isFree, knowledgeId, overTime, "
                                     "cacheState, userId) values (:courseId, :gradeId, :plateId, :chapterName, :name, "
                                     ":coverUrl, :wareType, :playPath, :titlePath, :totalTime, :isFree, :knowledgeId, "
                                     ":overTime, 1, :userId)"),
                      { { ":courseId", values.at(0) }, { ":gradeId", values.at(1) }, { ":plateId", values.at(2) },
                        { ":chapterName", values.at(3) }, { ":name", values.at(4) }, { ":coverUrl", values.at(5) },
                        { ":wareType", values.at(6) }, { ":playPath", values.at(7) }, { ":titlePath", values.at(8) },
                        { ":totalTime", values.at(9) }, { ":isFree", values.at(10) }, { ":knowledgeId", values.at(11) },
                        { ":overTime", values.at(12) }, { ":userId", ConnectionPool::userId() } });
}

bool SqliteDb::deleteCacheInfo(const QString& courseId)
{
    // Deleting a lesson that has no row still counts as success, because the answer is about what
    // is left and not about what was removed.
    return SqlStatement::run(QStringLiteral("delete from CacheInfo where courseId = :courseId and userId = :userId"),
                      { { ":courseId", courseId }, { ":userId", ConnectionPool::userId() } });
}

QList<QStringList> SqliteDb::selectCacheInfo()
{
    QList<QStringList> rows;
    SqlStatement statement;
    // The columns are read by position below, so the loop depends on the column order of
    // CacheInfo; a column added in the middle would shift the texts.
    if (!statement.exec(QStringLiteral("select * from CacheInfo where userId = :userId"),
                        { { ":userId", ConnectionPool::userId() } }))
        return rows;
    while (statement.next()) {
        QStringList row;
        for (int i = 0; i <= 9; ++i)
            row << statement.value(i).toString();
        // Going through toInt makes a null number "0" instead of an empty text.
        for (int i = 10; i <= 12; ++i)
            row << QString::number(statement.value(i).toInt());
        // Columns 13 to 15 are skipped. Ten texts from 0 to 9, three from 10 to 12 and these three
        // make the 16 per row.
        row << QString::number(statement.value(16).toInt())
            << statement.value(17).toString()
            << QString::number(statement.value(18).toLongLong());
        rows.append(row);
    }
    return rows;
}

int SqliteDb::selectCacheState(const QString& courseId)
{
    // The key (courseId, userId) holds one row at the most.
    return SqlStatement::firstValue(
               QStringLiteral("select cacheState from CacheInfo where courseId = :courseId and userId = :userId"),
               { { ":courseId", courseId }, { ":userId", ConnectionPool::userId() } }, 0)
        .toInt();
}

bool SqliteDb::isCacheInfoEmpty()
{
    // The default is an invalid QVariant and not 0, so that a failed count can be told from an
    // empty table.
    const QVariant count = SqlStatement::firstValue(QStringLiteral("select count(*) from CacheInfo"), {}, QVariant());
    return count.isValid() && count.toLongLong() < 1;
}

QStringList SqliteDb::selectUnfinishedCachePlayPaths()
{
    // State 3 marks a finished entry. A row whose state is null would not match either, since a
    // comparison with null is not true in SQL.
    QStringList paths = SqlStatement::columnTexts(QStringLiteral("select playPath from CacheInfo where cacheState <> 3"));
    // QString compares null and empty as equal, so this drops both kinds and leaves only entries
    // that name a file.
    paths.removeAll(QString());
    return paths;
}

bool SqliteDb::updateCachePlayPath(const QString& courseId, const QString& playPath)
{
    // An empty path is refused so that it cannot wipe the stored one.
    if (playPath.isEmpty())
        return false;
    return updateColumn("playPath", courseId, playPath);
}

bool SqliteDb::updateCachePaths(const QString& courseId, const QStringList& titleAndPlayPath)
{
    if (titleAndPlayPath.size() != 2)
        return false;
    // Both paths go into one statement, so a row cannot end up with a new title path and an old
    // play path. Unlike updateCachePlayPath, empty texts are accepted here.
    return SqlStatement::write(QStringLiteral("update CacheInfo set titlePath = :titlePath, playPath = :playPath "
                                     "where courseId = :courseId and userId = :userId"),
                      { { ":titlePath", titleAndPlayPath.at(0) }, { ":playPath", titleAndPlayPath.at(1) },
                        { ":courseId", courseId }, { ":userId", ConnectionPool::userId() } });
}

bool SqliteDb::updateCacheIsFree(const QString& courseId, int isFree)
{
    return updateColumn("isFree", courseId, isFree);
}

bool SqliteDb::updateCacheOverTime(const QString& courseId, qint64 overTime)
{
    // Stored as a 64-bit number; selectCacheInfo reads this column back with toLongLong to keep
    // its full range.
    return updateColumn("overTime", courseId, overTime);
}

bool SqliteDb::updateCacheFrame(const QString& courseId, qint64 frame)
{
    // Touches only the frame count; the total is set separately by updateCacheTotalFrame, so the
    // two can change at different times.
    return updateColumn("cacheFrame", courseId, frame);
}

bool SqliteDb::updateCacheTotalFrame(const QString& courseId, qint64 totalFrame)
{
    return updateColumn("totalFrame", courseId, totalFrame);
}

bool SqliteDb::updateCacheState(const QString& courseId, int state)
{
    // The state is written as given, with no check against the current one, so keeping the order
    // of states is up to the caller.
    return updateColumn("cacheState", courseId, state);
}
