#pragma once

#include <QSqlDatabase>

// One borrow from the ConnectionPool for the length of a scope: borrows on construction, gives
// the connection back on destruction. Queries made on it must end before it does.
class PooledConnection
{
public:
    PooledConnection();
    ~PooledConnection();
    PooledConnection(const PooledConnection&) = delete;
    PooledConnection& operator=(const PooledConnection&) = delete;

    bool isValid() const;
    QSqlDatabase database() const { return m_db; }

private:
    QSqlDatabase m_db;
};
