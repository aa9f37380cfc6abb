#include "data/connection/SqliteEngine.h"

#include "data/connection/dbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

QList<SqliteEngine::SessionHook> &sessionHooks()
{
    static QList<SqliteEngine::SessionHook> hooks;
    return hooks;
}

} // namespace

void SqliteEngine::addSessionHook(SessionHook hook)
{
    if (hook && !sessionHooks().contains(hook))
        sessionHooks().append(hook);
}

void SqliteEngine::openExistingFile(QSqlDatabase &db, const QString &path, int busyTimeoutMs,
                                    bool readOnly)
{
    // A URI with mode=rw makes the engine refuse a missing file instead of creating it.
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)
                       + (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
}

bool SqliteEngine::configure(QSqlDatabase &db, const dbConnection &conn, QString *error) const
{
    Q_UNUSED(error);
    openExistingFile(db, conn.getLocalDBfullPath(), conn.busyTimeoutMs());
    return true;
}

bool SqliteEngine::prepareSession(QSqlDatabase &db, QString *error) const
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))) {
        *error = q.lastError().text();
        return false;
    }
    q.finish();  // no statement may be active while functions are registered
    for (SessionHook hook : sessionHooks()) {
        if (!hook(db, error))
            return false;
    }
    return true;
}
