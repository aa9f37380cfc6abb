/*
 * Holds one way to stop a connection's statement, either an SQLite handle or a libpq cancel
 * object, and fires it on request. One mutex covers taking, dropping and firing it, so detach
 * waits for an interrupt in progress and the handle cannot go away while it is in use.
 */
#include "data/connection/StatementInterrupt.h"

#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>

StatementInterrupt::~StatementInterrupt()
{
    detach();
}

void StatementInterrupt::attach(const QSqlDatabase &db)
{
    detach();
    const QSqlDriver *driver = db.driver();
    const QVariant handle = driver && db.isOpen() ? driver->handle() : QVariant();
    if (!handle.isValid())
        return;
    QMutexLocker hold(&m_mutex);
    // The driver's QVariant carries the pointer's type name, which tells the engines apart; a
    // handle of another type leaves nothing to interrupt.
    if (std::strcmp(handle.typeName(), "sqlite3*") == 0) {
        m_file = *static_cast<sqlite3 *const *>(handle.data());
    } else if (std::strcmp(handle.typeName(), "pg_conn*") == 0 || std::strcmp(handle.typeName(), "PGconn*") == 0) {
        if (PGconn *session = *static_cast<PGconn *const *>(handle.data()))
            m_cancel = PQgetCancel(session);
    }
}

void StatementInterrupt::detach()
{
    QMutexLocker hold(&m_mutex);
    m_file = nullptr;
    if (m_cancel)
        PQfreeCancel(m_cancel);
    m_cancel = nullptr;
}

void StatementInterrupt::interrupt()
{
    QMutexLocker hold(&m_mutex);
    if (m_file)
        sqlite3_interrupt(static_cast<sqlite3 *>(m_file));
    if (m_cancel) {
        char error[256] = {};
        PQcancel(m_cancel, error, int(sizeof error));
    }
}
