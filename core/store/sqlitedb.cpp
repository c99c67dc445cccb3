/*
 * Hands the user id to ConnectionPool, so all SqliteDb objects share it.
 */
#include "core/store/sqlitedb.h"

#include "core/store/connectionpool.h"

SqliteDb::SqliteDb(QObject* parent)
    : QObject(parent)
{
}

SqliteDb::~SqliteDb() = default;

void SqliteDb::setUserId(const QString& userId)
{
    ConnectionPool::setUserId(userId);
}
