// SqliteDb: tables, column migrations of older layouts, and the CourseInfo purge.
#include "core/store/sqlitedb.h"

#include "core/store/connectionpool.h"
#include "core/store/sqlstatement.h"
#include "core/store/storeclock.h"

#include <QStringList>

namespace {

// "if not exists" leaves an existing table as it is, so a column added to one of these texts
// reaches new databases only. Columns that came later, such as addData of CourseInfo, are
// therefore left out here and added by createTables() for new and old files alike.
const char* const kCreateStatements[] = {
    "create table if not exists LoginUser (phoneNum varchar(20) primary key, password varchar(20), "
    "IsRemPass int, IsLogin int, loginTime varchar(20), extendField varchar(20))",
    "create table if not exists AutoLogin (phoneNum varchar(20) primary key, password varchar(20), "
    "IsLogin int, loginTime varchar(20), extendField varchar(20))",
    "create table if not exists CourseInfo (id varchar(20), learnedseconds double, userId varchar(20), "
    "extendField varchar(20), primary key (id, userId))",
    "create table if not exists WorkCourseInfo (id varchar(20), learnedseconds double, userId varchar(20), "
    "extendField varchar(20), addData varchar(20), workID varchar(20), detailsID varchar(20), "
    "primary key (id, userId, workID))",
    "create table if not exists CacheInfo (courseId varchar(20), gradeId varchar(20), plateId varchar(20), "
    "chapterName varchar(64), name varchar(64), coverUrl varchar(512), wareType varchar(4), "
    "playPath varchar(512), titlePath varchar(512), cacheState int, cacheFrame int, totalFrame int, "
    "totalTime int, cacheTime varchar(20), extendField varchar(20), userId varchar(20), "
    "primary key (courseId, userId))",
    "create table if not exists TodayLearn (date varchar(20), learnedseconds int, userId varchar(20), "
    "extendField varchar(20), primary key (date, userId))",
    "create table if not exists DevIdInfo (id int primary key, devId varchar(20))",
    "create table if not exists SearchRecordInfo (textId int, searchText varchar(128), userId varchar(20), "
    "primary key (textId, userId))",
    "create table if not exists UserBrowseRecord (userId varchar(20) primary key, plateId int, gradeId int, "
    "knowledgetId int, extendField varchar(20))",
    "create table if not exists EyeCareInfo (userId varchar(20) primary key, eyeCareTime int(20), "
    "extendField varchar(20))",
    "create table if not exists PrivacyInfo (id int primary key, versionStr varchar(20))",
};

// Adds a column unless the table's creating statement already names it (in any case).
// False when a statement failed.
bool addColumnUnlessNamed(SqlStatement& statement, const char* table, const char* column, const char* declaration)
{
    // SQLite keeps each table's creating statement in sqlite_master and extends it when a column
    // is added, so the next start finds the name and skips the alter. For userId the pattern
    // becomes "%userId%", which matches anywhere in that text.
    if (!statement.exec(QStringLiteral("select name from sqlite_master where name = :table and sql like :pattern"),
                        { { ":table", QLatin1String(table) },
                          { ":pattern", QStringLiteral("%%1%").arg(QLatin1String(column)) } }))
        return false;
    if (statement.next())
        return true;
    // Table and column names cannot be bound as values, so they are put into the text; pass only
    // literals from the code.
    return statement.exec(
        QStringLiteral("alter table %1 add column %2").arg(QLatin1String(table), QLatin1String(declaration)));
}

} // namespace

// Each step runs even if an earlier one failed, and the answer is true only when all of them
// succeeded. Repeating the call on a complete database adds nothing.
bool SqliteDb::createTables()
{
    bool ok = true;
    QString failure;
    {
        // The inner block ends this borrow of a connection before purgeCourseInfo() makes its own.
        SqlStatement statement;
        if (!statement.isValid()) {
            ok = false;
            failure = QStringLiteral("cannot open the database");
        } else {
            // Keeps only the first error, since later ones may just follow from it. The text has
            // to be fetched at once, because the next statement replaces it.
            auto step = [&](bool ran) {
                if (!ran) {
                    if (ok)
                        failure = statement.lastError();
                    ok = false;
                }
            };
            for (const char* sql : kCreateStatements)
                step(statement.exec(QLatin1String(sql)));

            step(addColumnUnlessNamed(statement, "LoginUser", "userId", "userId varchar(20)"));
            // Must come before the purge below, whose conditions read addData.
            step(addColumnUnlessNamed(statement, "CourseInfo", "addData", "addData varchar(20)"));

            QStringList cacheColumns;
            const bool listed = statement.exec(QStringLiteral("PRAGMA table_info(CacheInfo)"));
            step(listed);
            if (listed) {
                while (statement.next())
                    cacheColumns << statement.value(1).toString();
                const std::pair<const char*, const char*> added[] = {
                    { "isFree", "isFree int" },
                    { "knowledgeId", "knowledgeId varchar(20)" },
                    { "overTime", "overTime int" },
                };
                for (const auto& column : added) {
                    if (!cacheColumns.contains(QLatin1String(column.first)))
                        step(statement.exec(
                            QStringLiteral("alter table CacheInfo add column %1").arg(QLatin1String(column.second))));
                }
            }
        }
    }
    // Runs whatever the steps gave, and its own failures do not change the result.
    purgeCourseInfo();
    // A file the pool's check refused has been reported there already, once.
    if (!ok && !ConnectionPool::isDatabaseDamaged())
        qWarning("Local database %s cannot be used: %s", qPrintable(ConnectionPool::databasePath()),
                 qPrintable(failure));
    return ok;
}

// Keeps CourseInfo to today's lessons by removing the rows of earlier days for all users.
void SqliteDb::purgeCourseInfo()
{
    SqlStatement statement;
    statement.exec(QStringLiteral("delete from CourseInfo where date(addData) < :selectTime"),
                   { { ":selectTime", StoreClock::todayText() } });
    // Comparing a null date is never true in SQL, so the delete above misses these rows, for
    // example those stored before the column was added.
    statement.exec(QStringLiteral("delete from CourseInfo where addData is null"));
}
