// dbColumn: the schema writers that rename and delete a field.

#include "schema/dbColumn.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"

namespace {

enum {
    procRename = 7240,
};

enum { codeColumns = 2 };

} // namespace

int dbColumn::Rename(QString &sNewColName)
{
    TraceProcedure(procRename);
    sNewColName = sNewColName.trimmed();
    if (sNewColName.isEmpty())
        return 0;
    dbTable *columns = systemTableByCode(codeColumns);
    if (!columns) {
        TraceProcedure(-procRename, 91, __LINE__, QStringLiteral("The field table is not loaded"));
        return 0;
    }
    sqlQuery update;
    update.insertUpdateSetColumnValByName(QStringLiteral("colLocalName"), sNewColName, columns);
    return update.sqlUpdateSingleRowByID(columns, ID);
}
