#include "reports/dbPrintSection.h"

#include "common/Trace.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"

namespace {
enum ProcNo { procDeleteSectionFromDB = 23109 };
}

int dbPrintSection::DeleteSectionFromDB()
{
    TraceProcedure(procDeleteSectionFromDB);
    // A section never stored has no rows; its identifier must not select the items of others.
    if (ID < 1)
        return 1;
    dbTable *items = systemTableByCode(16);  // KS_sysDesignObjects
    dbTable *sections = systemTableByCode(19);  // KS_sysReportSections
    if (!items || !sections) {
        TraceProcedure(-procDeleteSectionFromDB, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
        return 0;
    }
    sqlQuery removeItems;
    removeItems.setWhereConditionByName(items, QStringLiteral("desPrintSectionID"), 1, ID, 1);
    const int result = removeItems.sqlDelete(items);
    if (result != 1)
        return result;
    sqlQuery removeRow;
    return removeRow.sqlDeleteSingleRowByID(sections, ID);
}
