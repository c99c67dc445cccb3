#pragma once

#include "core/store/pooledconnection.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <utility>

// One use of the local database: borrows a connection from the ConnectionPool for its own length
// and runs statements on it one after another, each prepared with its values bound by name.
// Every run says whether it ran: without a connection nothing runs and every run answers false,
// so a caller falls back to its default in one place. The rows of the last statement are read
// with next() and value().
class SqlStatement
{
public:
    using Binding = std::pair<const char*, QVariant>;
    using Bindings = std::initializer_list<Binding>;

    SqlStatement();
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Whether a connection could be borrowed.
    bool isValid() const;

    // Prepares the statement, binds the named values and runs it. False without a connection or
    // when the statement fails. The same text run again in a row is not prepared again.
    bool exec(const QString& sql, Bindings bindings = {});
    bool next();
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    // Ends the reading of the last statement's rows.
    void finish();
    // The driver's text for the last failed statement.
    QString lastError() const;
    // The rows the last insert, update or delete changed.
    int rowsAffected() const;

    // A write transaction on the borrowed connection: the statements run between begin and
    // commit are written together (one journal write instead of one per statement). It takes the
    // write lock at its start ("BEGIN IMMEDIATE"), waiting out another writer through the busy
    // time-out, so that a read inside it never has to be upgraded to a write later (an upgrade
    // that can fail at once when another connection writes). False without a connection or when
    // the database refuses. A transaction not committed when the statement object ends is
    // rolled back.
    bool beginTransaction();
    bool commit();
    void rollback();

    // One statement on a borrow of its own: whether it ran.
    static bool run(const QString& sql, Bindings bindings = {});
    // One insert, update or delete on a borrow of its own: whether it ran and changed a row.
    static bool write(const QString& sql, Bindings bindings = {});
    // The first column of the first row of one statement; the fallback when the statement did
    // not run or gave no row.
    static QVariant firstValue(const QString& sql, Bindings bindings, const QVariant& fallback);
    // The texts of one column over all rows of one statement; empty when it did not run.
    static QStringList columnTexts(const QString& sql, Bindings bindings = {}, int column = 0);

private:
    PooledConnection m_connection;   // declared first: outlives the query made on it
    QSqlQuery m_query;
    QString m_preparedSql;
    bool m_inTransaction = false;
};
