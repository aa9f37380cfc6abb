/*
 * Saves one record to a catalog in a single statement, an update or an insert depending on its ID.
 */
#include "data/model/dbRecord.h"

#include "common/Trace.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"

namespace {
enum ProcNo { procWriteToDatabase = 6301 };
}

int dbRecord::WriteToDatabase(dbTable *targetTable)
{
    TraceProcedure(procWriteToDatabase);
    if (!targetTable) {
        TraceProcedure(-procWriteToDatabase, 91, __LINE__, QStringLiteral("No catalog for the record"));
        return 0;
    }
    sqlQuery q;
    q.defaultTable = targetTable;
    for (dbColumn *column : std::as_const(writeColumns)) {
        // The value comes from the column object, not from this record's columnValuesByName.
        if (column)
            q.insertUpdateSetColumnValue(column, column->Value);
    }
    // Once an insert has set ID, the next call takes this branch and updates the same row.
    if (ID > 0)
        return q.sqlUpdateSingleRowByID(targetTable, ID);
    const int result = q.sqlInsert(targetTable);
    // The identifier the insert itself received; a failed insert leaves ID as it was.
    if (result == 1 && q.lastInsertedID() > 0)
        ID = q.lastInsertedID();
    return result;
}
