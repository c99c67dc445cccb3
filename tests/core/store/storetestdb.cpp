/*
 * Isolates the store for the length of one test and gives that test direct SQL access to the same
 * database file. The constructor redirects the key folder and the clock before it resets the pool,
 * and the destructor puts these back, letting the temporary home go last. exec() and rows() both
 * work through raw(), which opens one named SQLite connection on first use and later finds it
 * again by that name.
 */
#include "tests/core/store/storetestdb.h"

#include "core/store/connectionpool.h"
#include "core/store/storeclock.h"
#include "core/util/storagepaths.h"
#include "platform/secretstore.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const char kRawName[] = "store-test-raw";
}

StoreTestDb::StoreTestDb(const QDateTime& now)
    : m_home(new TempHome)
{
    SecretStore::setKeyDirForTesting(m_home->path() + QStringLiteral("/keys"));
    StoreClock::setNowForTesting(now);
    ConnectionPool::resetForTesting();
}

StoreTestDb::~StoreTestDb()
{
    // Goes first so that the raw connection is dropped before the home is removed; if raw() never
    // ran, the name is unknown and the call does nothing.
    QSqlDatabase::removeDatabase(QLatin1String(kRawName));
    ConnectionPool::resetForTesting();
    StoreClock::setNowForTesting(QDateTime());
    SecretStore::setKeyDirForTesting(QString());
    m_home.reset();
}

QString StoreTestDb::databasePath() const
{
    return ConnectionPool::databasePath();
}

QSqlDatabase StoreTestDb::raw()
{
    const QString name = QLatin1String(kRawName);
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(StoragePaths::dataDir());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(databasePath());
    db.open();
    return db;
}

bool StoreTestDb::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(raw());
    if (!query.prepare(sql))
        return false;
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        qWarning("raw statement failed: %s", qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

QList<QVariantList> StoreTestDb::rows(const QString& sql, const QVariantList& values)
{
    QList<QVariantList> result;
    QSqlQuery query(raw());
    if (!query.prepare(sql))
        return result;
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        return result;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        result << row;
    }
    return result;
}

QStringList StoreTestDb::columns(const QString& table, bool withTypes)
{
    QStringList names;
    for (const QVariantList& row : rows(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        // In table_info, value 1 is the name and value 2 the declared type, so a column v declared
        // INT gives "v int" with types and "v" without.
        names << (withTypes ? row.at(1).toString() + QLatin1Char(' ') + row.at(2).toString().toLower() : row.at(1).toString());
    }
    return names;
}
