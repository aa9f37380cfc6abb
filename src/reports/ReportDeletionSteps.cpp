#include "reports/ReportDeletionSteps.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/DeletionSteps.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "reports/dbPrintSection.h"
#include "schema/ModelCaches.h"

#include <memory>

namespace {

enum { procDeleteSectionFromDB = 23109 };
enum { codeReportSections = 19 };

// The report sections whose column (secViewID or secMenuID) names the object, each with its
// items.
int deleteSectionsNaming(const QString &sectionColumn, int objectID)
{
    dbTable *sections = systemTableByCode(codeReportSections);
    if (!sections) {
        TraceProcedure(-procDeleteSectionFromDB, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
        return 0;
    }
    sqlQuery select;
    select.selFillColumnListByName(QStringLiteral("ID"), sections);
    select.setWhereConditionByName(sections, sectionColumn, 1, objectID, 1);
    int result = select.sqlSelect(sections, 0, 0);
    QList<int> sectionIDs;
    while (result == statusDone && !select.eofStatus) {
        std::unique_ptr<dbRecord> row = select.sqlGetNextRow();
        if (!row)
            break;
        sectionIDs << row->ID;
    }
    for (int sectionID : std::as_const(sectionIDs)) {
        if (result != statusDone)
            break;
        dbPrintSection section;
        section.ID = sectionID;
        result = section.DeleteSectionFromDB();
    }
    return result;
}

} // namespace

void RegisterReportDeletionSteps()
{
    RegisterDeletionStep(DeletedObject::View, DeletionStep::ViewReportSections,
                         [](int viewID) { return deleteSectionsNaming(QStringLiteral("secViewID"), viewID); });
    RegisterDeletionStep(DeletedObject::Menu, DeletionStep::MenuReportSections,
                         [](int menuID) { return deleteSectionsNaming(QStringLiteral("secMenuID"), menuID); });
}
