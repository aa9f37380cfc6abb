/*
 * Ties report clean-up to the deletion of views, data menus and catalogs by registering one step
 * for each. The view and menu steps delete sections by the column that holds the deleted object's
 * ID. The catalog step first selects the IDs of the templates that print the catalog, then deletes
 * these one at a time. Each step hands its result back to the deletion code that called it.
 */
#include "reports/ReportDeletionSteps.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/DeletionSteps.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"

#include <memory>

namespace {

// Traced as it stands on entry and negated when an error is reported.
enum { procDeleteReportTemplatesOfCatalog = 23111 };
enum { codeReportDesigns = 18 };

// The report templates that print the catalog's records, each with its sections; stops at the
// first that fails.
int deleteTemplatesOfCatalog(int catalogID)
{
    TraceProcedure(procDeleteReportTemplatesOfCatalog);
    dbTable *designs = systemTableByCode(codeReportDesigns);
    if (!designs) {
        TraceProcedure(-procDeleteReportTemplatesOfCatalog, 91, __LINE__,
                       QStringLiteral("The report tables are not loaded"));
        return 0;
    }
    sqlQuery select;
    // Only the ID is selected, as the loop below reads nothing else from a row.
    select.selFillColumnListByName(QStringLiteral("ID"), designs);
    select.setWhereConditionByName(designs, QStringLiteral("repTableID"), 1, catalogID, 1);
    int result = select.sqlSelect(designs);
    if (result != statusDone)
        return result;
    // The unique_ptr frees the rows on the early return as well.
    const std::unique_ptr<dbDataSet> rows = select.getFullDataSet(0, -1);
    dbReportTemplate reportTemplate;
    for (; !rows->eofStatus; rows->moveNext()) {
        // One template object serves all rows; only its ID is set here before the delete.
        reportTemplate.ID = rows->currentRowID();
        result = reportTemplate.DeleteReportTemplateFromDB();
        // Templates deleted before a failure are not restored here, and the failing status goes to
        // the caller. A catalog without templates skips the loop and counts as done.
        if (result != statusDone)
            return result;
    }
    return statusDone;
}

} // namespace

void RegisterReportDeletionSteps()
{
    RegisterDeletionStep(DeletedObject::View, DeletionStep::ViewReportSections,
                         [](int viewID) { return dbPrintSection::DeleteSectionsWhere(QStringLiteral("secViewID"), viewID); });
    RegisterDeletionStep(DeletedObject::Menu, DeletionStep::MenuReportSections,
                         [](int menuID) { return dbPrintSection::DeleteSectionsWhere(QStringLiteral("secMenuID"), menuID); });
    RegisterDeletionStep(DeletedObject::Catalog, DeletionStep::CatalogReportTemplates, deleteTemplatesOfCatalog);
}
