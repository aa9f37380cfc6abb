/*
 * Builds a list of schema statements from what the open database reports about itself, then runs
 * them in order until one fails. Provider 1 is read through the fill-state table and
 * sqlite_master, every other provider through pg_indexes and the dialect's own list of text
 * indexes. All reading is done before the first change, so no query meets a half-converted schema.
 */
#include "OlderFormDatabase.h"

#include "data/connection/TextCollation.h"
#include "data/connection/dbConnection.h"
#include "data/query/IndexFillState.h"
#include "data/query/SqlDialect.h"

#include <QStringList>

namespace {

// Stops at the first failure, because later statements can rely on earlier ones, such as a CREATE
// INDEX that reuses a name just dropped.
bool runAll(const QStringList &statements, QString *error)
{
    for (const QString &statement : statements) {
        const SqlResult done = currentConnection().Execute(statement, false);
        if (!done.ok) {
            if (error)
                *error = statement + QStringLiteral(": ") + done.errorText;
            return false;
        }
    }
    return true;
}

// A failed query gives an empty list, just like one without rows, so the caller then adds no
// statements for it.
QStringList column(const QString &sql, int index = 0)
{
    const SqlResult rows = currentConnection().Execute(sql, false);
    QStringList values;
    for (int row = 0; rows.ok && row < rows.rowCount(); ++row)
        values << rows.value(index, row).toString();
    return values;
}

} // namespace

bool OlderFormDatabase::make(QString *error)
{
    dbConnection &conn = currentConnection();
    QStringList statements;
    if (conn.dbProvider == 1) {
        SqlResult fields;
        // Asked first, since a select from a missing table would fail. Rows with an empty
        // columnName name no field and are left out.
        if (IndexFillState::exists(conn))
            fields = conn.Execute(QStringLiteral("SELECT tableName, columnName FROM ") + IndexFillState::table()
                                      + QStringLiteral(" WHERE columnName <> ''"),
                                  false);
        for (int row = 0; fields.ok && row < fields.rowCount(); ++row) {
            const QString table = fields.value(0, row).toString();
            const QString field = fields.value(1, row).toString();
            const QString index = SqlDialect::indexName(table, field);
            // SQLite refuses to drop a column that a trigger or index still uses, so both go
            // before ALTER TABLE. The index then returns under its old name, on the plain field.
            statements << QStringLiteral("DROP TRIGGER IF EXISTS sysSort_%1_%2").arg(table, field)
                       << QStringLiteral("DROP INDEX IF EXISTS ") + index
                       << QStringLiteral("ALTER TABLE %1 DROP COLUMN sysSort_%2").arg(table, field)
                       << QStringLiteral("CREATE INDEX %1 ON %2 (%3 COLLATE %4)")
                              .arg(index, table, field, TextCollation::localName());
        }
        // An underscore is a wildcard in LIKE. Escaped, it matches only itself: "a_search" is
        // found, "research" is not.
        for (const QString &search : column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                           "AND name LIKE '%\\_search' ESCAPE '\\'"))) {
            // DROP TABLE removes only the triggers attached to that table, so these are dropped by
            // name.
            for (const char *trigger : {"ai", "ad", "au"})
                statements << QStringLiteral("DROP TRIGGER IF EXISTS %1_%2").arg(search, QLatin1String(trigger));
            statements << QStringLiteral("DROP TABLE ") + search;
        }
        statements << QStringLiteral("DROP TABLE IF EXISTS ") + IndexFillState::table();
        return runAll(statements, error);
    }
    for (const QString &index : column(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                                                      "AND (indexname LIKE '%\\_trgm' OR indexname LIKE '%\\_pair')")))
        statements << QStringLiteral("DROP INDEX ") + index;
    const SqlDialect *dialect = SqlDialect::forProvider(2);
    const SqlResult text = conn.Execute(dialect->textIndexesStatement(), false);
    // Each row gives index, table and field. The index keeps its name, so the drop must come
    // before the create.
    for (int row = 0; text.ok && row < text.rowCount(); ++row) {
        const QString index = text.value(0, row).toString();
        statements << QStringLiteral("DROP INDEX ") + index
                   << QStringLiteral("CREATE INDEX %1 ON %2 (lower(%3) NULLS FIRST)")
                          .arg(index, text.value(1, row).toString(), text.value(2, row).toString());
    }
    return runAll(statements, error);
}
