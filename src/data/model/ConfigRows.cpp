/*
 * Reads and writes text values in the settings table, building its statements afresh on each call
 * from an owner and a key. The three entry points first look up the table and return their own
 * failure value when the model has not bound it. Read and Write restrict their statements through
 * the same helper, so a write reaches the rows that a later read looks at. Write counts first and
 * then chooses between an update and an insert.
 */
#include "data/model/ConfigRows.h"

#include "common/TextHelpers.h"
#include "common/superCollection.h"
#include "common/Trace.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"

namespace ConfigRows {

namespace {

// The settings table, reported when the model has not bound it.
dbTable *settingsTable(int procNo)
{
    dbTable *table = systemTableByCode(3);
    if (!table)
        TraceProcedure(-procNo, 91, __LINE__, QStringLiteral("The settings table is not loaded"));
    return table;
}

// Restricts a statement to the rows of an owner and key.
void whereOwnerAndKey(sqlQuery &q, dbTable *table, int ownerID, const QString &key)
{
    q.setWhereConditionByName(table, QStringLiteral("configUserID"), 1, ownerID, 1);
    q.setWhereConditionByName(table, QStringLiteral("configName"), 1, key, 1);
}

} // namespace

QString Read(int ownerID, const QString &key, const QString &defaultValue, int procNo)
{
    dbTable *table = settingsTable(procNo);
    if (!table)
        return QString();
    sqlQuery q;
    q.selFillColumnListByName(QStringLiteral("configValue"), table);
    whereOwnerAndKey(q, table, ownerID, key);
    // A result other than 1 is a failed select, eofStatus an empty one. Both end in the default,
    // so getting the default back does not prove that the key is missing.
    if (q.sqlSelect(table) != 1 || q.eofStatus)
        return defaultValue;
    // Only the first row counts: should the owner have the key twice, the other rows are ignored.
    const std::unique_ptr<dbRecord> row = q.sqlGetNextRow();
    if (!row)
        return defaultValue;
    return NullToEmpty(row->columnValuesByName.value(QStringLiteral("configValue")));
}

bool ReadAll(int ownerID, superCollection *rows, int procNo)
{
    dbTable *table = settingsTable(procNo);
    if (!table)
        return false;
    sqlQuery q;
    q.AddAllSelectableColumns(table);
    q.setWhereConditionByName(table, QStringLiteral("configUserID"), 1, ownerID, 1);
    if (q.sqlSelect(table) != 1)
        return false;
    // Each row is owned by one pass of the loop and freed before the next is fetched.
    while (const std::unique_ptr<dbRecord> row = q.sqlGetNextRow())
        rows->Add(NullToEmpty(row->columnValuesByName.value(QStringLiteral("configValue"))),
                  NullToEmpty(row->columnValuesByName.value(QStringLiteral("configName"))));
    return true;
}

int Write(int ownerID, const QString &key, const QVariant &value, int procNo)
{
    dbTable *table = settingsTable(procNo);
    if (!table)
        return -3;
    sqlQuery count;
    if (!count.dialect()) {
        TraceProcedure(-procNo, 91, __LINE__, QStringLiteral("No open database"));
        return -3;
    }
    whereOwnerAndKey(count, table, ownerID, key);
    bool failed = false;
    // The flag tells a count that could not be taken from a count of zero. Without it a failed
    // count could lead to an insert beside an existing row.
    const int rows = count.sqlGetRowCount(table, &failed);
    if (failed)
        return -3;
    const QString text = NullToEmpty(value);
    // A new statement carries none of the count's conditions, so the update has to set them again
    // to stay within this owner and key.
    sqlQuery write;
    write.defaultTable = table;
    // With a count of 0 all three columns are inserted; with 1 or 2 only configValue changes, in
    // one row or in both.
    if (rows > 0) {
        whereOwnerAndKey(write, table, ownerID, key);
        write.insertUpdateSetColumnValByName(QStringLiteral("configValue"), text, table);
        return write.sqlUpdate(table);
    }
    write.insertUpdateSetColumnValByName(QStringLiteral("configUserID"), ownerID, table);
    write.insertUpdateSetColumnValByName(QStringLiteral("configName"), key, table);
    write.insertUpdateSetColumnValByName(QStringLiteral("configValue"), text, table);
    return write.sqlInsert(table);
}

} // namespace ConfigRows
