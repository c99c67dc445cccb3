// Preferences of the signed-in user: the search history, the browse record of the catalogue,
// the eye-care interval and the accepted privacy-policy version. The first three are read into
// the context at sign-in and stay as read until the next one; saving writes only the database,
// for the user bound at sign-in.
#include "core/context/contexttask.h"

#include "core/store/sqlitedb.h"

#include <QMutexLocker>

QStringList ContextTask::getSearchRecords()
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    return self->searchRecords;
}

void ContextTask::saveSearchRecords(const QStringList& texts)
{
    SqliteDb().saveSearchRecords(texts);
}

void ContextTask::loadUserBrowseRecord()
{
    QString user;
    {
        QMutexLocker lock(&contextLock());
        user = userId;
    }
    const QStringList record = SqliteDb().selectUserBrowseRecord(user);
    QMutexLocker lock(&contextLock());
    browseRecord = record;
}

QStringList ContextTask::getUserBrowseRecord()
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    return self->browseRecord;
}

void ContextTask::saveUserBrowseRecord(const QStringList& ids)
{
    if (ids.size() != 3)
        return;
    // A text that is not a number counts as 0.
    SqliteDb().saveUserBrowseRecord(ids.at(0).toInt(), ids.at(1).toInt(), ids.at(2).toInt());
}

int ContextTask::getEyeCareTime()
{
    ContextTask* self = instance();
    QMutexLocker lock(&contextLock());
    return self->eyeCareTime;
}

void ContextTask::saveEyeCareTime(int interval, bool store)
{
    QMutexLocker lock(&learnTimeLock());
    if (store)
        SqliteDb().saveEyeCareTime(interval);
}

void ContextTask::savePrivacyVersion(const QString& version)
{
    QMutexLocker lock(&learnTimeLock());
    SqliteDb().savePrivacyVersion(version);
}

void ContextTask::slotPrivacyVersionReply(bool ok, QString version)
{
    emit sigPrivacyVersion(ok, version);
}
