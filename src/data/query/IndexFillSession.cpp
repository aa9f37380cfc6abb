#include "data/query/IndexFillSession.h"

#include <QSqlError>
#include <QSqlQuery>

bool IndexFillSession::run(const QString &sql, QVariant *value)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        m_error = q.lastError().text() + QStringLiteral(" (") + sql.left(200) + QLatin1Char(')');
        return false;
    }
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
            m_error = q.lastError().text() + QStringLiteral(" (") + sql.left(200) + QLatin1Char(')');
            q.finish();
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        if (changed)
            changed->append(q.numRowsAffected());
    }
    if (!run(QStringLiteral("COMMIT"))) {
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}
