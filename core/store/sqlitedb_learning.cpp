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
    // A failed run gives the same empty list as a table without a matching row, so callers cannot
    // tell the two apart.
    if (!statement.exec(sql, bindings))
        return rows;
    while (statement.next())
        rows.append({ statement.value(0).toString(), statement.value(1).toString(), statement.value(2).toString() });
    return rows;
}

} // namespace

// Takes the lesson id at index 0 and the seconds at index 1. This is a plain insert on a table
// keyed by (id, userId), so a second insert for the same lesson and user fails and answers false;
// later changes go through updateCourseLearnedSeconds(). The addData value must be filled in,
// because purgeCourseInfo() deletes rows that have none or an earlier day.
bool SqliteDb::insertCourseInfo(const QStringList& idAndSeconds)
{
    if (idAndSeconds.size() < 2)
        return false;
    return SqlStatement::write(QStringLiteral("insert into CourseInfo (id, learnedseconds, userId, addData) "
                                     "values (:id, :seconds, :userId, :addData)"),
                      { { ":id", idAndSeconds.at(0) }, { ":seconds", idAndSeconds.at(1) },
                        { ":userId", ConnectionPool::userId() }, { ":addData", StoreClock::todayText() } });
}

// Answers -1 when the user has no row for the lesson or the query did not run, which keeps "not
// stored" apart from a stored 0.
qint64 SqliteDb::selectCourseLearnedSeconds(const QString& courseId)
{
    return SqlStatement::firstValue(
               QStringLiteral("select learnedseconds from CourseInfo where id = :id and userId = :userId"),
               { { ":id", courseId }, { ":userId", ConnectionPool::userId() } }, -1)
        .toLongLong();
}

// Never creates a row. SQLite counts a matched row as changed even when the value stays the same,
// so false means that the row is missing or the statement failed.
bool SqliteDb::updateCourseLearnedSeconds(const QString& courseId, qint64 seconds)
{
    return SqlStatement::write(QStringLiteral("update CourseInfo set learnedseconds = :seconds where id = :id and userId = :userId"),
                      { { ":seconds", seconds }, { ":id", courseId }, { ":userId", ConnectionPool::userId() } });
}

// The order in the list is id, seconds, workID, detailsID. The key is (id, userId, workID), so one
// lesson can be stored once under each homework.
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

// As with CourseInfo, -1 stands for no row or a failed query; the homework id is needed because
// the lesson id alone may match several rows.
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

// The fallback here is 0, not -1: a day without a row counts as a day with nothing learned.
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

// Replaces the day's total and does not add to it: a row holding 300 that is saved with 420 then
// holds 420.
bool SqliteDb::saveTodayLearn(qint64 seconds, const QString& date, const QString& user)
{
    // Both texts use the same three placeholder names, so one list of bindings fits either. A
    // count that failed also reads as 0 and leads to the insert, which the primary key (date,
    // userId) refuses if the row exists.
    const QString sql = countTodayLearn(date, user) == 0
        ? QStringLiteral("insert into TodayLearn (date, learnedseconds, userId) values (:date, :seconds, :userId)")
        : QStringLiteral("update TodayLearn set learnedseconds = :seconds where date = :date and userId = :userId");
    return SqlStatement::write(sql, { { ":date", date }, { ":seconds", seconds }, { ":userId", user } });
}

// Covers all users. SQLite's date() gives zero-padded year-month-day text, so comparing it as text
// with todayText() follows the calendar, and the strict "<" leaves today out. Text that date()
// cannot parse becomes null, which matches neither this select nor the deletes below.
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

// Expects rows in the shape selectOldTodayLearn() returns: date, seconds, user id. The seconds
// play no part in the match.
void SqliteDb::deleteOldTodayLearn(const QList<QStringList>& rows)
{
    SqlStatement statement;
    // Read once, so that all rows are judged against the same day even if midnight passes during
    // the loop.
    const QString today = StoreClock::todayText();
    for (const QStringList& row : rows) {
        if (row.size() < 3)
            continue;
        // The date condition keeps today's row even if the list names it. Results are ignored, so
        // a row that could not be deleted stays and the loop goes on to the next.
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

// Writes days, then lessons, then homework lessons. storedWorkSeconds gets one entry for each of
// rows.works, in the same order, holding the seconds found before this flush or -1 when none could
// be read.
LearnFlushResult SqliteDb::saveLearnFlush(const LearnFlushRows& rows)
{
    LearnFlushResult result;
    SqlStatement statement;
    // One transaction: the flush's writes reach the disk together, once every flush.
    if (!statement.beginTransaction()) {
        // The list keeps its length even when nothing was read, so entries can still be matched to
        // rows.works by position.
        for (int i = 0; i < rows.works.size(); ++i)
            result.storedWorkSeconds << -1;
        return result;
    }
    bool daysWritten = true;
    for (const LearnDayRow& day : rows.days) {
        const bool exists = statement.exec(QStringLiteral("select count(*) from TodayLearn "
                                                          "where date = :date and userId = :userId"),
                                           { { ":date", day.date }, { ":userId", day.userId } })
            && statement.next() && statement.value(0).toLongLong() > 0;
        const QString sql = exists
            ? QStringLiteral("update TodayLearn set learnedseconds = :seconds where date = :date and userId = :userId")
            : QStringLiteral("insert into TodayLearn (date, learnedseconds, userId) values (:date, :seconds, :userId)");
        // daysWritten stands last on purpose: put first, one failed day would short-circuit the
        // expression and the following days would not be written at all.
        daysWritten = statement.exec(sql, { { ":date", day.date }, { ":seconds", day.seconds }, { ":userId", day.userId } })
            && statement.rowsAffected() > 0 && daysWritten;
    }
    for (const auto& course : rows.courses) {
        // "is not" also treats null as different from a number, so an empty value gets filled,
        // while a row that already holds these seconds is left untouched. A lesson without a row
        // is not inserted, and the outcome does not affect daysWritten.
        statement.exec(QStringLiteral("update CourseInfo set learnedseconds = :seconds "
                                      "where id = :id and userId = :userId and learnedseconds is not :seconds"),
                       { { ":seconds", course.second }, { ":id", course.first }, { ":userId", rows.userId } });
    }
    // All reads first, then all writes: each statement is prepared once for all rows.
    for (const WorkSecondsRow& work : rows.works) {
        qint64 before = -1;
        if (statement.exec(QStringLiteral("select learnedseconds from WorkCourseInfo "
                                          "where id = :id and userId = :userId and workID = :workId"),
                           { { ":id", work.courseId }, { ":userId", rows.userId }, { ":workId", work.workId } })
            && statement.next())
            before = statement.value(0).toLongLong();
        result.storedWorkSeconds << before;
    }
    for (int i = 0; i < rows.works.size(); ++i) {
        const WorkSecondsRow& work = rows.works.at(i);
        // Stored homework seconds are only raised: with 120 stored, a flush of 90 is skipped and
        // one of 150 is written. An entry of -1 is skipped as well, so no row is created here.
        if (result.storedWorkSeconds.at(i) == -1 || result.storedWorkSeconds.at(i) >= work.seconds)
            continue;
        statement.exec(QStringLiteral("update WorkCourseInfo set learnedseconds = :seconds "
                                      "where id = :id and userId = :userId and workID = :workId"),
                       { { ":seconds", work.seconds }, { ":id", work.courseId }, { ":userId", rows.userId },
                         { ":workId", work.workId } });
    }
    // commit() comes first so that it runs even when a day failed, keeping the other writes; in
    // the other order the destructor would roll everything back.
    result.daysWritten = statement.commit() && daysWritten;
    return result;
}
