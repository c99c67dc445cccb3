// SqliteDb: learned seconds of today's lessons (CourseInfo), of homework lessons
// (WorkCourseInfo) and per day (TodayLearn).
#include "core/store/sqlitedb.h"

#include "core/store/connectionpool.h"
#include "core/store/sqlstatement.h"
#include "core/store/storeclock.h"

namespace {

// Date, seconds and user id of each TodayLearn row the statement selects; empty on failure.
QList<QStringList> learnDays(const QString& sql, SqlStatement::Bindings bindings)
{
    QList<QStringList> rows;
    SqlStatement statement;
    if (!statement.exec(sql, bindings))
        return rows;
    while (statement.next())
        rows.append({ statement.value(0).toString(), statement.value(1).toString(), statement.value(2).toString() });
    return rows;
}

} // namespace

bool SqliteDb::insertCourseInfo(const QStringList& idAndSeconds)
{
    if (idAndSeconds.size() < 2)
        return false;
    return SqlStatement::write(QStringLiteral("insert into CourseInfo (id, learnedseconds, userId, addData) "
                                     "values (:id, :seconds, :userId, :addData)"),
                      { { ":id", idAndSeconds.at(0) }, { ":seconds", idAndSeconds.at(1) },
                        { ":userId", ConnectionPool::userId() }, { ":addData", StoreClock::todayText() } });
}

qint64 SqliteDb::selectCourseLearnedSeconds(const QString& courseId)
{
    return SqlStatement::firstValue(
               QStringLiteral("select learnedseconds from CourseInfo where id = :id and userId = :userId"),
               { { ":id", courseId }, { ":userId", ConnectionPool::userId() } }, -1)
        .toLongLong();
}

bool SqliteDb::updateCourseLearnedSeconds(const QString& courseId, qint64 seconds)
{
    return SqlStatement::write(QStringLiteral("update CourseInfo set learnedseconds = :seconds where id = :id and userId = :userId"),
                      { { ":seconds", seconds }, { ":id", courseId }, { ":userId", ConnectionPool::userId() } });
}

void SqliteDb::updateCourseLearnedSeconds(const QList<QPair<QString, qint64>>& rows, const QString& user)
{
    if (rows.isEmpty())
        return;
    SqlStatement statement;
    if (!statement.beginTransaction())
        return;
    for (const auto& row : rows) {
        statement.exec(QStringLiteral("update CourseInfo set learnedseconds = :seconds "
                                      "where id = :id and userId = :userId and learnedseconds is not :seconds"),
                       { { ":seconds", row.second }, { ":id", row.first }, { ":userId", user } });
    }
    statement.commit();
}

bool SqliteDb::insertWorkCourseInfo(const QStringList& values)
{
    if (values.size() < 4)
        return false;
    return SqlStatement::write(QStringLiteral("insert into WorkCourseInfo (id, learnedseconds, workID, detailsID, userId, addData) "
                                     "values (:id, :seconds, :workId, :detailsId, :userId, :addData)"),
                      { { ":id", values.at(0) }, { ":seconds", values.at(1) }, { ":workId", values.at(2) },
                        { ":detailsId", values.at(3) }, { ":userId", ConnectionPool::userId() },
                        { ":addData", StoreClock::todayText() } });
}

qint64 SqliteDb::selectWorkCourseLearnedSeconds(const QString& courseId, const QString& workId)
{
    return SqlStatement::firstValue(QStringLiteral("select learnedseconds from WorkCourseInfo "
                                                   "where id = :id and userId = :userId and workID = :workId"),
                                    { { ":id", courseId }, { ":userId", ConnectionPool::userId() }, { ":workId", workId } },
                                    -1)
        .toLongLong();
}

bool SqliteDb::updateWorkCourseLearnedSeconds(const QString& courseId, const QString& workId, qint64 seconds)
{
    return SqlStatement::write(QStringLiteral("update WorkCourseInfo set learnedseconds = :seconds "
                                     "where id = :id and userId = :userId and workID = :workId"),
                      { { ":seconds", seconds }, { ":id", courseId }, { ":userId", ConnectionPool::userId() },
                        { ":workId", workId } });
}

QList<qint64> SqliteDb::raiseWorkCourseLearnedSeconds(const QList<WorkSecondsRow>& rows, const QString& user)
{
    QList<qint64> stored;
    if (rows.isEmpty())
        return stored;
    SqlStatement statement;
    const bool inTransaction = statement.beginTransaction();
    for (const WorkSecondsRow& row : rows) {
        qint64 before = -1;
        if (inTransaction
            && statement.exec(QStringLiteral("select learnedseconds from WorkCourseInfo "
                                             "where id = :id and userId = :userId and workID = :workId"),
                              { { ":id", row.courseId }, { ":userId", user }, { ":workId", row.workId } })
            && statement.next())
            before = statement.value(0).toLongLong();
        stored << before;
        if (before == -1 || before >= row.seconds)
            continue;
        statement.exec(QStringLiteral("update WorkCourseInfo set learnedseconds = :seconds "
                                      "where id = :id and userId = :userId and workID = :workId"),
                       { { ":seconds", row.seconds }, { ":id", row.courseId }, { ":userId", user },
                         { ":workId", row.workId } });
    }
    if (inTransaction)
        statement.commit();
    return stored;
}

int SqliteDb::selectTodayLearnSeconds(const QString& date, const QString& userId)
{
    // The key (date, userId) holds one row at the most.
    return SqlStatement::firstValue(
               QStringLiteral("select learnedseconds from TodayLearn where date = :date and userId = :userId"),
               { { ":date", date }, { ":userId", userId } }, 0)
        .toInt();
}

qint64 SqliteDb::countTodayLearn(const QString& date, const QString& userId)
{
    return SqlStatement::firstValue(QStringLiteral("select count(*) from TodayLearn where date = :date and userId = :userId"),
                                    { { ":date", date }, { ":userId", userId } }, 0)
        .toLongLong();
}

bool SqliteDb::saveTodayLearn(qint64 seconds, const QString& date)
{
    return saveTodayLearn(seconds, date, ConnectionPool::userId());
}

bool SqliteDb::saveTodayLearn(qint64 seconds, const QString& date, const QString& user)
{
    const QString sql = countTodayLearn(date, user) == 0
        ? QStringLiteral("insert into TodayLearn (date, learnedseconds, userId) values (:date, :seconds, :userId)")
        : QStringLiteral("update TodayLearn set learnedseconds = :seconds where date = :date and userId = :userId");
    return SqlStatement::write(sql, { { ":date", date }, { ":seconds", seconds }, { ":userId", user } });
}

bool SqliteDb::saveTodayLearn(const QList<LearnDayRow>& days)
{
    if (days.isEmpty())
        return true;
    SqlStatement statement;
    if (!statement.beginTransaction())
        return false;
    bool all = true;
    for (const LearnDayRow& day : days) {
        const bool exists = statement.exec(QStringLiteral("select count(*) from TodayLearn "
                                                          "where date = :date and userId = :userId"),
                                           { { ":date", day.date }, { ":userId", day.userId } })
            && statement.next() && statement.value(0).toLongLong() > 0;
        const QString sql = exists
            ? QStringLiteral("update TodayLearn set learnedseconds = :seconds where date = :date and userId = :userId")
            : QStringLiteral("insert into TodayLearn (date, learnedseconds, userId) values (:date, :seconds, :userId)");
        all = statement.exec(sql, { { ":date", day.date }, { ":seconds", day.seconds }, { ":userId", day.userId } }) && all;
    }
    return statement.commit() && all;
}

QList<QStringList> SqliteDb::selectOldTodayLearn()
{
    return learnDays(QStringLiteral("select date, learnedseconds, userId from TodayLearn where date(date) < :selectTime"),
                     { { ":selectTime", StoreClock::todayText() } });
}

QList<QStringList> SqliteDb::selectOldTodayLearn(const QString& userId)
{
    return learnDays(QStringLiteral("select date, learnedseconds, userId from TodayLearn "
                                    "where date(date) < :selectTime and userId = :userId order by date"),
                     { { ":selectTime", StoreClock::todayText() }, { ":userId", userId } });
}

void SqliteDb::deleteOldTodayLearn(const QList<QStringList>& rows)
{
    SqlStatement statement;
    const QString today = StoreClock::todayText();
    for (const QStringList& row : rows) {
        if (row.size() < 3)
            continue;
        statement.exec(QStringLiteral("delete from TodayLearn "
                                      "where date = :date and userId = :userId and date(date) < :selectTime"),
                       { { ":date", row.at(0) }, { ":userId", row.at(2) }, { ":selectTime", today } });
    }
}

void SqliteDb::deleteOldTodayLearn()
{
    SqlStatement::run(QStringLiteral("delete from TodayLearn where date(date) < :selectTime"),
                      { { ":selectTime", StoreClock::todayText() } });
}
