#pragma once

#include <QMutex>

class QSqlDatabase;
struct pg_cancel;

// Lets any thread stop the statement that a connection of another thread is running: the
// engine's own interrupt on the local file, a cancel request on the server. The statement then
// fails as cancelled and its transaction is undone; nothing else of the connection changes.
class StatementInterrupt
{
public:
    StatementInterrupt() = default;
    ~StatementInterrupt();
    StatementInterrupt(const StatementInterrupt &) = delete;
    StatementInterrupt &operator=(const StatementInterrupt &) = delete;

    // On the connection's own thread, once it is open: the statements of db can be stopped.
    void attach(const QSqlDatabase &db);
    // On the connection's own thread, before it closes.
    void detach();
    // From any thread: stops what the connection runs now, if it runs anything.
    void interrupt();

private:
    QMutex m_mutex;
    void *m_file = nullptr;          // the local file's handle
    pg_cancel *m_cancel = nullptr;   // the server session's cancel request
};
