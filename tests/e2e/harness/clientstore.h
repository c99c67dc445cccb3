#pragma once

#include <QString>
#include <QVariant>

// The client's database ("Documents/Jorv Files/data/ZebTodayLearn.db"), read only: every question
// opens the file read-only, asks and closes it again, so the client's writes are never held up.
class ClientStore
{
public:
    explicit ClientStore(const QString& databasePath);

    bool exists() const;
    // TodayLearn's learned seconds of `date` ("yyyy-MM-dd") for `userId`; -1 without a row.
    int learnedSeconds(const QString& userId, const QString& date) const;
    // One column of the CacheInfo row of `courseId` for `userId`; invalid without a row.
    QVariant cacheValue(const QString& userId, const QString& courseId, const QString& column) const;

private:
    QVariant value(const QString& sql, const QVariantList& bindings) const;

    QString m_path;
};
