/*
 * Builds the SQL for the table that records index progress and checks whether that table exists.
 * Apart from exists, the functions only return text, which the caller runs.
 */
#include "data/query/IndexFillState.h"

#include "data/connection/dbConnection.h"
#include "data/query/SqlDialect.h"

namespace {

QString literal(const QString &text)
{
    return SqlDialect::forProvider(1)->textLiteral(text);
}

} // namespace

QString IndexFillState::table()
{
    return QStringLiteral("KS_keptIndexes");
}

QString IndexFillState::createStatement()
{
    // NOCASE columns in the primary key make names that differ only in ASCII case share one row.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table()
           + QStringLiteral(" (tableName TEXT NOT NULL COLLATE NOCASE, columnName TEXT NOT NULL COLLATE NOCASE, "
                            "rules TEXT NOT NULL, madeThrough INTEGER, PRIMARY KEY (tableName, columnName))");
}

QString IndexFillState::rowStatement(const QString &tableName, const QString &column, const QString &rules,
                                     const QString &madeThrough)
{
    // A row with the same table and column is replaced, so progress can be written repeatedly.
    // madeThrough goes in unquoted, which makes "NULL" an SQL NULL and digits a number.
    return QStringLiteral("INSERT OR REPLACE INTO ") + table()
           + QStringLiteral(" (tableName, columnName, rules, madeThrough) VALUES (") + literal(tableName)
           + QStringLiteral(", ") + literal(column) + QStringLiteral(", ") + literal(rules) + QStringLiteral(", ")
           + madeThrough + QLatin1Char(')');
}

QString IndexFillState::rowCondition(const QString &tableName, const QString &column)
{
    return QStringLiteral(" WHERE tableName = ") + literal(tableName) + QStringLiteral(" AND columnName = ")
           + literal(column);
}

bool IndexFillState::exists(dbConnection &conn)
{
    if (conn.dbProvider != 1 || !conn.isAlive())
        return false;
    const SqlResult found = conn.Execute(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name = ") + literal(table()), false);
    // A query that fails counts as no table.
    return found.ok && found.value(0, 0).toInt() > 0;
}
