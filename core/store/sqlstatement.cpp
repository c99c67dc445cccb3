#include "core/store/sqlstatement.h"

#include <QSqlError>
#include <QSqlResult>

namespace {

// A query on the borrowed connection, or one bound to no database at all when there is none
// (a query made on an invalid connection would fall back to Qt's default connection).
QSqlQuery queryOn(const PooledConnection& connection)
{
    if (connection.isValid())
        return QSqlQuery(connection.database());
    return QSqlQuery(static_cast<QSqlResult*>(nullptr));
}

} // namespace

SqlStatement::SqlStatement()
    : m_connection()
    , m_query(queryOn(m_connection))
{
}

SqlStatement::~SqlStatement()
{
    if (m_inTransaction)
        rollback();
}

bool SqlStatement::isValid() const
{
    return m_connection.isValid();
}

bool SqlStatement::exec(const QString& sql, Bindings bindings)
{
    if (!isValid())
        return false;
    if (sql != m_preparedSql) {
        m_preparedSql.clear();
        if (!m_query.prepare(sql))
            return false;
        m_preparedSql = sql;
    }
    for (const Binding& b : bindings)
        m_query.bindValue(QLatin1String(b.first), b.second);
    return m_query.exec();
}

bool SqlStatement::next()
{
    return m_query.next();
}

QVariant SqlStatement::value(int column) const
{
    return m_query.value(column);
}

QVariant SqlStatement::value(const QString& column) const
{
    return m_query.value(column);
}

void SqlStatement::finish()
{
    m_query.finish();
}

QString SqlStatement::lastError() const
{
    return m_query.lastError().text();
}

int SqlStatement::rowsAffected() const
{
    return m_query.numRowsAffected();
}

bool SqlStatement::beginTransaction()
{
    if (!isValid() || m_inTransaction)
        return false;
    // Not QSqlDatabase::transaction(): its plain BEGIN takes no lock until the first statement,
    // and a transaction that reads first can then fail its write without waiting.
    QSqlQuery begin(m_connection.database());
    m_inTransaction = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
    return m_inTransaction;
}

bool SqlStatement::commit()
{
    if (!m_inTransaction)
        return false;
    // A statement still reading would keep the commit from ending the transaction.
    m_query.finish();
    QSqlDatabase db = m_connection.database();
    if (db.commit()) {
        m_inTransaction = false;
        return true;
    }
    rollback();
    return false;
}

void SqlStatement::rollback()
{
    if (!m_inTransaction)
        return;
    m_query.finish();
    QSqlDatabase db = m_connection.database();
    db.rollback();
    m_inTransaction = false;
}

bool SqlStatement::run(const QString& sql, Bindings bindings)
{
    SqlStatement statement;
    return statement.exec(sql, bindings);
}

bool SqlStatement::write(const QString& sql, Bindings bindings)
{
    SqlStatement statement;
    return statement.exec(sql, bindings) && statement.m_query.numRowsAffected() > 0;
}

QVariant SqlStatement::firstValue(const QString& sql, Bindings bindings, const QVariant& fallback)
{
    SqlStatement statement;
    if (!statement.exec(sql, bindings) || !statement.next())
        return fallback;
    return statement.value(0);
}

QStringList SqlStatement::columnTexts(const QString& sql, Bindings bindings, int column)
{
    QStringList texts;
    SqlStatement statement;
    if (!statement.exec(sql, bindings))
        return texts;
    while (statement.next())
        texts << statement.value(column).toString();
    return texts;
}
