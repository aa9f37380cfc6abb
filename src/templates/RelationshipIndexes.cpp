#include "templates/RelationshipIndexes.h"

#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "templates/OpenFaultMemory.h"

#include <QSet>

namespace {

// "table.column" as the settings and the listing compare it.
QString columnKey(const QString &table, const QString &column)
{
    return (table + QLatin1Char('.') + column).toCaseFolded();
}

} // namespace

int RelationshipIndexes::AddMissing(int procNo)
{
    const SqlDialect *dialect = SqlDialect::forProvider(currentConnection().dbProvider);
    if (!dialect)
        return 0;
    sqlQuery q;
    SqlResult links;
    SqlResult keys;
    SqlResult names;
    if (q.directGetRows(QStringLiteral("SELECT t.tableDBName, c.colDBname FROM KS_sysColumns c INNER JOIN KS_sysTables t "
                                       "ON t.ID = c.parentTableID WHERE c.dataType = 40 AND c.xRefType = 4"),
                        links)
            != 1
        || q.directGetRows(dialect->indexKeysStatement(), keys) != 1
        || q.directGetRows(dialect->indexNamesStatement(), names) != 1)
        return -3;
    QStringList taken;
    for (int row = 0; row < names.rowCount(); ++row)
        taken << names.value(0, row).toString();
    // The columns that are the first key of an index.
    QSet<QString> indexed;
    for (int row = 0; row < keys.rowCount(); ++row) {
        if (keys.value(3, row).toInt() == 0)
            indexed.insert(columnKey(keys.value(1, row).toString(), keys.value(2, row).toString()));
    }
    // What cannot be mended is reported once for the database, not at every open.
    OpenFaultMemory faults(QStringLiteral("IndexFailures"));
    for (int row = 0; row < links.rowCount(); ++row) {
        const QString table = links.value(0, row).toString();
        const QString column = links.value(1, row).toString();
        if (!SqlDialect::isPlainName(table) || !SqlDialect::isPlainName(column)) {
            if (faults.found(columnKey(table, column)))
                TraceProcedure(-procNo, 5, __LINE__, QStringLiteral("Not a valid database name: \"%1.%2\"").arg(table, column));
            continue;
        }
        const QString covered = columnKey(table, column);
        if (indexed.contains(covered))
            continue;
        // A name another index holds (one of another column, or a name alike) is not this one's.
        // Made if still missing: another program opening the database may make it meanwhile.
        const QString name = SqlDialect::freeIndexName(table, column, taken);
        // Its failure is reported below, once for the database.
        q.bDisableErrorReporting = true;
        const int made = q.directExecute(dialect->createNamedIndexStatement(name, table, column, 40, true));
        q.bDisableErrorReporting = false;
        if (made == 1) {
            indexed.insert(covered);
            taken << name;
            continue;
        }
        if (faults.found(covered))
            TraceProcedure(-procNo, 3, __LINE__, QStringLiteral("No index on the relationship column ") + table
                                                      + QLatin1Char('.') + column + QStringLiteral(": ") + lastErrorText());
    }
    // What was found this time is what the next open passes over; a column indexed meanwhile is
    // reported again should it fail once more.
    faults.keep();
    return 1;
}
