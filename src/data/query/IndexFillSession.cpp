/*
 * Runs SQL on the worker's connection and keeps the reason of the last failure. runInTransaction
 * sends BEGIN and COMMIT through run, and both report through fail, which also notes whether the
 * statement was interrupted.
 */
#include "data/query/IndexFillSession.h"

#include <QSqlError>
#include <QSqlQuery>

bool IndexFillSession::fail(const QSqlQuery &q, const QString &sql)
{
    m_error = q.lastError().text() + QStringLiteral(" (") + sql.left(200) + QLatin1Char(')');
    // The local engine's code of an interrupted statement; the server's of a cancelled one.
    const QString code = q.lastError().nativeErrorCode();
    m_interrupted = code == QLatin1String("9") || code == QLatin1String("57014");
    return false;
}

bool IndexFillSession::run(const QString &sql, QVariant *value)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The error text is not cleared here, so error() is meaningful only after a call that returned
    // false.
    m_interrupted = false;
    if (!q.exec(sql))
        return fail(q, sql);
    if (value)
        *value = q.next() ? q.value(0) : QVariant();
    return true;
}

bool IndexFillSession::runInTransaction(const QStringList &statements, QList<int> *changed)
{
    const QString begin = m_provider == 1 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    if (!run(begin))
        return false;
    for (const QString &sql : statements) {
        QSqlQuery q(m_db);
        if (!q.exec(sql)) {
            fail(q, sql);
            q.finish();
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        // Counts follow the order of the statements; after a failure the list still holds those of
        // statements rolled back.
        if (changed)
            changed->append(q.numRowsAffected());
    }
    // A failed COMMIT can leave the transaction open, so it is rolled back before the connection
    // is used again.
    if (!run(QStringLiteral("COMMIT"))) {
        const bool interrupted = m_interrupted;
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        m_interrupted = interrupted;
        return false;
    }
    return true;
}
