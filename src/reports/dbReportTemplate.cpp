#include "reports/dbReportTemplate.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/query/sqlQuery.h"
#include "reports/dbPrintSection.h"
#include "schema/ModelCaches.h"
#include "schema/dbDesObject.h"

#include <exception>

namespace {
enum {
    procSectionOfCurrentTemplate = 23101,
    procDeleteReportSectionsFromDB = 23102,
    procDeleteReportTemplateFromDB = 23103,
};
enum { codeReportDesigns = 18 };
}

dbReportTemplate &currentReportTemplate()
{
    static dbReportTemplate reportTemplate;
    return reportTemplate;
}

void RegisterPrintSectionLookup()
{
    setPrintSectionLookup([](int sectionID) -> dbPrintSection * {
        dbPrintSection *section = currentReportTemplate().clSections.value(QString::number(sectionID));
        if (!section)
            TraceProcedure(-procSectionOfCurrentTemplate, 5, __LINE__,
                           QStringLiteral("The report template holds no section %1").arg(sectionID));
        return section;
    });
}

int dbReportTemplate::DeleteReportSectionsFromDB()
{
    TraceProcedure(procDeleteReportSectionsFromDB);
    try {
        return dbPrintSection::DeleteSectionsWhere(QStringLiteral("secReportID"), ID);
    } catch (const std::exception &ex) {
        TraceProcedure(-procDeleteReportSectionsFromDB, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

int dbReportTemplate::DeleteReportTemplateFromDB()
{
    TraceProcedure(procDeleteReportTemplateFromDB);
    try {
        dbTable *designs = systemTableByCode(codeReportDesigns);
        if (!designs) {
            TraceProcedure(-procDeleteReportTemplateFromDB, 91, __LINE__, QStringLiteral("The report tables are not loaded"));
            return 0;
        }
        const int result = DeleteReportSectionsFromDB();
        if (result != statusDone)
            return result;
        sqlQuery removeRow;
        return removeRow.sqlDeleteSingleRowByID(designs, ID);
    } catch (const std::exception &ex) {
        TraceProcedure(-procDeleteReportTemplateFromDB, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}
