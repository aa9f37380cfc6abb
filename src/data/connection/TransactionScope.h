#pragma once

#include "data/connection/dbConnection.h"

// One transaction level of a connection for the length of a block: the constructor begins the
// level (the outermost level is a database transaction, inner levels are savepoints), commit()
// ends it, and a level still open when the scope ends is rolled back, whichever way the block
// is left.
//
//     TransactionScope transaction;
//     if (!transaction.isOpen())
//         return ...;                 // the level could not be begun
//     int result = ...;               // the changes
//     if (result == statusDone)
//         result = transaction.commit();
//     return result;                  // anything else rolls back here
class TransactionScope
{
public:
    explicit TransactionScope(dbConnection &connection = currentConnection(),
                              dbConnection::TransactionKind kind = dbConnection::TransactionKind::Write);
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    // True from a level that was begun until commit() or rollback().
    bool isOpen() const { return m_open; }
    // Commits the level: statusDone, or statusDatabaseError when the level was not open or the
    // commit was refused (the database error dialog has then been shown).
    int commit();
    // Rolls the level back now; nothing when it is not open.
    void rollback();

private:
    dbConnection &m_connection;
    bool m_open = false;
};
