// SqliteDb: learned seconds of today's lessons (CourseInfo), of homework lessons
// (WorkCourseInfo) and per day (TodayLearn).
#include "core/store/sqlitedb.h"

#include "core/store/connectionpool.h"
#include "core/store/pooledconnection.h"
#include "core/store/sqlstatement.h"
#include "core/store/storeclock.h"

void SqliteDb::insertCourseInfo(const QStringList& idAndSeconds)
{
    if (idAndSeconds.size() < 2)
        return;
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    SqlStatement::exec(query,
                       QStringLiteral("insert into CourseInfo (id, learnedseconds, userId, addData) "
                                      "values (:id, :seconds, :userId, :addData)"),
                       { { ":id", idAndSeconds.at(0) }, { ":seconds", idAndSeconds.at(1) },
                         { ":userId", ConnectionPool::userId() }, { ":addData", StoreClock::todayText() } });
}

qint64 SqliteDb::selectCourseLearnedSeconds(const QString& courseId)
{
    PooledConnection connection;
    if (!connection.isValid())
        return -1;
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query,
                            QStringLiteral("select learnedseconds from CourseInfo where id = :id and userId = :userId"),
                            { { ":id", courseId }, { ":userId", ConnectionPool::userId() } })
        || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

void SqliteDb::updateCourseLearnedSeconds(const QString& courseId, qint64 seconds)
{
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    SqlStatement::exec(query,
                       QStringLiteral("update CourseInfo set learnedseconds = :seconds where id = :id and userId = :userId"),
                       { { ":seconds", seconds }, { ":id", courseId }, { ":userId", ConnectionPool::userId() } });
}

void SqliteDb::insertWorkCourseInfo(const QStringList& values)
{
    if (values.size() < 4)
        return;
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    SqlStatement::exec(query,
                       QStringLiteral("insert into WorkCourseInfo (id, learnedseconds, workID, detailsID, userId, addData) "
                                      "values (:id, :seconds, :workId, :detailsId, :userId, :addData)"),
                       { { ":id", values.at(0) }, { ":seconds", values.at(1) }, { ":workId", values.at(2) },
                         { ":detailsId", values.at(3) }, { ":userId", ConnectionPool::userId() },
                         { ":addData", StoreClock::todayText() } });
}

qint64 SqliteDb::selectWorkCourseLearnedSeconds(const QString& courseId, const QString& workId)
{
    PooledConnection connection;
    if (!connection.isValid())
        return -1;
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query,
                            QStringLiteral("select learnedseconds from WorkCourseInfo "
                                           "where id = :id and userId = :userId and workID = :workId"),
                            { { ":id", courseId }, { ":userId", ConnectionPool::userId() }, { ":workId", workId } })
        || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

void SqliteDb::updateWorkCourseLearnedSeconds(const QString& courseId, const QString& workId, qint64 seconds)
{
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    SqlStatement::exec(query,
                       QStringLiteral("update WorkCourseInfo set learnedseconds = :seconds "
                                      "where id = :id and userId = :userId and workID = :workId"),
                       { { ":seconds", seconds }, { ":id", courseId }, { ":userId", ConnectionPool::userId() },
                         { ":workId", workId } });
}

int SqliteDb::selectTodayLearnSeconds(const QString& date, const QString& userId)
{
    PooledConnection connection;
    if (!connection.isValid())
        return 0;
    QSqlQuery query(connection.database());
    int seconds = 0;
    if (!SqlStatement::exec(query,
                            QStringLiteral("select learnedseconds from TodayLearn where date = :date and userId = :userId"),
                            { { ":date", date }, { ":userId", userId } }))
        return 0;
    while (query.next())
        seconds = query.value(0).toInt();
    return seconds;
}

qint64 SqliteDb::countTodayLearn(const QString& date, const QString& userId)
{
    PooledConnection connection;
    if (!connection.isValid())
        return 0;
    QSqlQuery query(connection.database());
    if (!SqlStatement::exec(query, QStringLiteral("select count(*) from TodayLearn where date = :date and userId = :userId"),
                            { { ":date", date }, { ":userId", userId } })
        || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

void SqliteDb::saveTodayLearn(qint64 seconds, const QString& date)
{
    saveTodayLearn(seconds, date, ConnectionPool::userId());
}

void SqliteDb::saveTodayLearn(qint64 seconds, const QString& date, const QString& user)
{
    const qint64 rows = countTodayLearn(date, user);
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    if (rows == 0) {
        SqlStatement::exec(query,
                           QStringLiteral("insert into TodayLearn (date, learnedseconds, userId) values (:date, :seconds, :userId)"),
                           { { ":date", date }, { ":seconds", seconds }, { ":userId", user } });
    } else {
        SqlStatement::exec(query,
                           QStringLiteral("update TodayLearn set learnedseconds = :seconds where date = :date and userId = :userId"),
                           { { ":seconds", seconds }, { ":date", date }, { ":userId", user } });
    }
}

QList<QStringList> SqliteDb::selectOldTodayLearn()
{
    PooledConnection connection;
    if (!connection.isValid())
        return {};
    QSqlQuery query(connection.database());
    QList<QStringList> rows;
    if (!SqlStatement::exec(query,
                            QStringLiteral("select date, learnedseconds, userId from TodayLearn where date(date) < :selectTime"),
                            { { ":selectTime", StoreClock::todayText() } }))
        return rows;
    while (query.next())
        rows.append({ query.value(0).toString(), query.value(1).toString(), query.value(2).toString() });
    return rows;
}

QList<QStringList> SqliteDb::selectOldTodayLearn(const QString& userId)
{
    PooledConnection connection;
    if (!connection.isValid())
        return {};
    QSqlQuery query(connection.database());
    QList<QStringList> rows;
    if (!SqlStatement::exec(query,
                            QStringLiteral("select date, learnedseconds, userId from TodayLearn "
                                           "where date(date) < :selectTime and userId = :userId order by date"),
                            { { ":selectTime", StoreClock::todayText() }, { ":userId", userId } }))
        return rows;
    while (query.next())
        rows.append({ query.value(0).toString(), query.value(1).toString(), query.value(2).toString() });
    return rows;
}

void SqliteDb::deleteOldTodayLearn(const QList<QStringList>& rows)
{
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    const QString today = StoreClock::todayText();
    for (const QStringList& row : rows) {
        if (row.size() < 3)
            continue;
        SqlStatement::exec(query,
                           QStringLiteral("delete from TodayLearn "
                                          "where date = :date and userId = :userId and date(date) < :selectTime"),
                           { { ":date", row.at(0) }, { ":userId", row.at(2) }, { ":selectTime", today } });
    }
}

void SqliteDb::deleteOldTodayLearn()
{
    PooledConnection connection;
    if (!connection.isValid())
        return;
    QSqlQuery query(connection.database());
    SqlStatement::exec(query, QStringLiteral("delete from TodayLearn where date(date) < :selectTime"),
                       { { ":selectTime", StoreClock::todayText() } });
}
