/*
 * Registers an SQLite trace callback on the current connection's native handle for as long as the
 * object lives; the callback appends each statement's text to the list that startingWith filters.
 */
#include "SqliteStatementLog.h"

#include "data/connection/dbConnection.h"

#include <QSqlDriver>

#include <sqlite3.h>

SqliteStatementLog::SqliteStatementLog()
{
    const QSqlDriver *driver = currentConnection().database().driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    // Another driver's handle has a different type name, so m_handle stays null and both trace
    // calls are skipped.
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    if (m_handle)
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &SqliteStatementLog::trace, this);
}

SqliteStatementLog::~SqliteStatementLog()
{
    // A zero mask and a null callback end the tracing, so SQLite no longer calls into an object
    // that is gone.
    if (m_handle)
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
}

QStringList SqliteStatementLog::startingWith(const QString &head) const
{
    QStringList found;
    for (const QString &statement : statements) {
        if (statement.startsWith(head, Qt::CaseInsensitive))
            found << statement;
    }
    return found;
}

int SqliteStatementLog::trace(unsigned, void *self, void *, void *text)
{
    static_cast<SqliteStatementLog *>(self)->statements << QString::fromUtf8(static_cast<const char *>(text));
    return 0;
}
