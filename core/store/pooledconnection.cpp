/*
 * An early return also gives the connection back, since the destructor does it; isValid tells
 * whether opening worked.
 */
#include "core/store/pooledconnection.h"

#include "core/store/connectionpool.h"

PooledConnection::PooledConnection()
    : m_db(ConnectionPool::openConnection())
{
}

PooledConnection::~PooledConnection()
{
    ConnectionPool::closeConnection(m_db);
}

bool PooledConnection::isValid() const
{
    return m_db.isValid() && m_db.isOpen();
}
