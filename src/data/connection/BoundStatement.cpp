#include "data/connection/BoundStatement.h"

#include "data/connection/dbConnection.h"

BoundStatement::BoundStatement(dbConnection &connection, const QString &sql)
    : m_connection(&connection), m_sql(sql)
{
    connection.m_boundStatements.append(this);
}

BoundStatement::~BoundStatement()
{
    // The engine's statement ends before the connection's registry forgets it.
    m_prepared.reset();
    if (m_connection)
        m_connection->m_boundStatements.removeOne(this);
}
