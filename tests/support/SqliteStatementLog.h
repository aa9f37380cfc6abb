#pragma once

#include <QStringList>

struct sqlite3;

// The statements the program's local database connection runs while the log lives, in order,
// as SQLite traces them (nothing on a server connection).
class SqliteStatementLog
{
public:
    SqliteStatementLog();
    ~SqliteStatementLog();
    SqliteStatementLog(const SqliteStatementLog &) = delete;
    SqliteStatementLog &operator=(const SqliteStatementLog &) = delete;

    // The statements that begin with the text (without regard to case).
    QStringList startingWith(const QString &head) const;

    QStringList statements;

private:
    static int trace(unsigned, void *self, void *, void *text);
    sqlite3 *m_handle = nullptr;
};
