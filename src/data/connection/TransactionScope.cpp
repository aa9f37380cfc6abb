/*
 * Ties BeginTrans, CommitTrans and Rollback to one object, whose m_open flag says whether it still
 * owes its level an end.
 */
#include "data/connection/TransactionScope.h"

#include "common/StatusCode.h"

TransactionScope::TransactionScope(dbConnection &connection, dbConnection::TransactionKind kind)
    : m_connection(connection)
{
    const int depth = m_connection.lTransactionDepth();
    m_connection.BeginTrans(kind);
    // BeginTrans returns nothing, so success shows only as a depth one greater.
    m_open = m_connection.lTransactionDepth() == depth + 1;
}

TransactionScope::~TransactionScope()
{
    rollback();
}

int TransactionScope::commit()
{
    if (!m_open)
        return statusDatabaseError;
    // Cleared first: after a refused commit the destructor must not roll back an outer level.
    m_open = false;
    return m_connection.CommitTrans() ? statusDone : statusDatabaseError;
}

void TransactionScope::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_connection.Rollback();
}
