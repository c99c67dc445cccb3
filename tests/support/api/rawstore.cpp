/*
 * Works on the SQLite file ConnectionPool names, under a connection name of its own that leaves
 * the default connection alone.
 */
#include "tests/support/api/rawstore.h"

#include "core/store/connectionpool.h"

#include <QSqlDatabase>
#include <QSqlQuery>

void execOnStoreFile(const QString& sql)
{
    const QString name = QStringLiteral("test-raw-store");
    {
        // The inner block destroys db and its query before removeDatabase(), which warns about a
        // connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(ConnectionPool::databasePath());
        if (db.open())
            QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
