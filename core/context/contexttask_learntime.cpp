// Learning time: the seconds learned per calendar day, counted in memory while lessons play,
// written to TodayLearn by the lesson window's flush thread and shown as today's total.
//
// Each day of the map keeps the user who learned it, and is written under that user only: a
// later sign-in of someone else never takes over the days before it, and a day the service has
// taken leaves the map so that no flush puts it back. The map keeps every second it counted
// until the service has it: a write that does not reach the table is given again in full by the
// next flush.
#include "core/context/contexttask.h"

#include "core/store/connectionpool.h"
#include "core/store/sqlitedb.h"
#include "core/store/storeclock.h"

#include <QMutexLocker>

void ContextTask::loadTodayLearnSeconds()
{
    const QString today = StoreClock::todayText();
    // Runs on the GUI thread from the sign-in reply, which has just set userId on this thread.
    const QString user = userId;
    const qint64 stored = SqliteDb().selectTodayLearnSeconds(today, user);
    QMutexLocker lock(&learnTimeLock());
    learnTimeMap.insert(today, LearnDay { stored, user });
}

void ContextTask::addLearnSeconds(qint64 seconds)
{
    ContextTask* self = instance();
    const QString today = StoreClock::todayText();
    const QString user = ConnectionPool::userId();
    QMutexLocker lock(&learnTimeLock());
    auto it = self->learnTimeMap.find(today);
    if (it != self->learnTimeMap.end())
        it->seconds += seconds;
    else
        self->learnTimeMap.insert(today, LearnDay { seconds, user });
}

QList<LearnDayRow> ContextTask::copyLearnDays()
{
    QList<LearnDayRow> days;
    QMutexLocker lock(&learnTimeLock());
    for (auto it = learnTimeMap.cbegin(); it != learnTimeMap.cend(); ++it)
        days.append(LearnDayRow { it.key(), it->seconds, it->userId });
    return days;
}

bool ContextTask::flushLearnTime()
{
    ContextTask* self = instance();
    // The map is copied under the learning-time lock and written without it: the lesson window
    // adds its seconds while the rows are written.
    QMutexLocker order(&flushLock());
    LearnFlushRows rows;
    rows.days = self->copyLearnDays();
    return SqliteDb().saveLearnFlush(rows).daysWritten;
}

void ContextTask::loadTodayTime()
{
    ContextTask* self = instance();
    const QString today = StoreClock::todayText();
    bool found = false;
    qint64 seconds = 0;
    {
        QMutexLocker lock(&learnTimeLock());
        auto it = self->learnTimeMap.constFind(today);
        if (it != self->learnTimeMap.cend()) {
            found = true;
            seconds = it->seconds;
        }
    }
    // Answered after the lock is released: a receiver may well add seconds or flush.
    if (found)
        self->slotLoadTodayTimeReply(true, QStringLiteral("数据返回成功"), QString::number(seconds));
    else
        self->slotLoadTodayTimeReply(true, QStringLiteral("数据返回失败"), QString());
}

void ContextTask::removeUploadedLearnDays(const QList<QStringList>& rows)
{
    ContextTask* self = instance();
    const QString today = StoreClock::todayText();
    // A flush that copied the map before the removal ends its write first.
    QMutexLocker order(&flushLock());
    QMutexLocker lock(&learnTimeLock());
    for (const QStringList& row : rows) {
        if (row.size() < 3)
            continue;
        const QString& date = row.at(0);
        if (date >= today)
            continue;  // today's total is never uploaded
        auto it = self->learnTimeMap.find(date);
        if (it != self->learnTimeMap.end() && it->userId == row.at(2) && it->seconds <= row.at(1).toLongLong())
            self->learnTimeMap.erase(it);
    }
}

void ContextTask::slotLoadTodayTimeReply(bool ok, QString, QString seconds)
{
    emit sigTodayTime(ok, seconds);
}
