#include "reports/dbPrintSection.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"

#include <memory>

namespace {
enum ProcNo { procDeleteSectionFromDB = 23109, procDeleteSectionsWhere = 23110 };
enum { codeReportSections = 19 };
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

int dbPrintSection::DeleteSectionsWhere(const QString &sectionColumn, int objectID)
{
    TraceProcedure(procDeleteSectionsWhere);
    dbTable *sections = systemTableByCode(codeReportSections);
    if (!sections) {
        TraceProcedure(-procDeleteSectionsWhere, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
        return 0;
    }
    sqlQuery select;
    select.selFillColumnListByName(QStringLiteral("ID"), sections);
    select.setWhereConditionByName(sections, sectionColumn, 1, objectID, 1);
    int result = select.sqlSelect(sections);
    if (result != statusDone)
        return result;
    const std::unique_ptr<dbDataSet> rows = select.getFullDataSet(0, -1);
    QList<int> sectionIDs;
    for (; !rows->eofStatus; rows->moveNext())
        sectionIDs << rows->currentRowID();
    for (int sectionID : std::as_const(sectionIDs)) {
        dbPrintSection section;
        section.ID = sectionID;
        result = section.DeleteSectionFromDB();
        if (result != statusDone)
            return result;
    }
    return statusDone;
}
