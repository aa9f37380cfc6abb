#pragma once

#include "data/connection/ConnectionEngine.h"

#include <QString>

#include <memory>

class dbConnection;

// A statement text that a connection prepares once and runs many times with other values
// bound to its "?" markers (dbConnection::Execute(statement, values)), so that the engine
// parses and plans it only once: a write repeated for many rows. It is prepared at its first
// run on an open connection, and again after the connection was closed or reopened, since the
// connection lets go of the engine's statement when it closes. It belongs to one connection,
// which must outlive it (a connection that ends first only leaves it unusable).
class BoundStatement
{
public:
    BoundStatement(dbConnection &connection, const QString &sql);
    ~BoundStatement();
    BoundStatement(const BoundStatement &) = delete;
    BoundStatement &operator=(const BoundStatement &) = delete;

    const QString &text() const { return m_sql; }
    // The connection it belongs to; nullptr once that connection has ended.
    dbConnection *connection() const { return m_connection; }
    // True while the engine holds the statement prepared on the open connection.
    bool isPrepared() const { return m_prepared != nullptr; }

private:
    friend class dbConnection;
    // The engine's statement is gone (its connection closed).
    void release() { m_prepared.reset(); }

    dbConnection *m_connection;
    QString m_sql;
    std::unique_ptr<ConnectionEngine::PreparedStatement> m_prepared;
};
