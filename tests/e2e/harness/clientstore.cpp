/*
 * Answers single-value questions about the client's SQLite file. Both public queries go through
 * value(), which opens a connection for that one question, binds the parameters in order and
 * returns the first column of the first row.
 */
#include "tests/e2e/harness/clientstore.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

ClientStore::ClientStore(const QString& databasePath)
    : m_path(databasePath)
{
}

bool ClientStore::exists() const
{
    return QFileInfo::exists(m_path);
}

QVariant ClientStore::value(const QString& sql, const QVariantList& bindings) const
{
    if (!exists())
        return {};
    // Qt keeps connections in a global table by name; a fresh UUID keeps this one from replacing
    // another.
    const QString name = QUuid::createUuid().toString();
    // The inner block makes the query and the database handle go out of scope before
    // removeDatabase(), which would otherwise warn that the connection is still in use.
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(sql);
            for (const QVariant& binding : bindings)
                query.addBindValue(binding);
            if (query.exec() && query.next())
                result = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// A row holding 0 seconds gives 0, so -1 stays distinct as the sign that nothing was read.
int ClientStore::learnedSeconds(const QString& userId, const QString& date) const
{
    const QVariant seconds = value(QStringLiteral("select learnedseconds from TodayLearn where userId = ? and date = ?"),
                                   {userId, date});
    return seconds.isValid() ? seconds.toInt() : -1;
}

QVariant ClientStore::cacheValue(const QString& userId, const QString& courseId, const QString& column) const
{
    // The column is one of the test's own names, never outside input.
    return value(QStringLiteral("select %1 from CacheInfo where userId = ? and courseId = ?").arg(column),
                 {userId, courseId});
}
