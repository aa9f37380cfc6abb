#include "reports/dbReportTemplate.h"

#include "common/Trace.h"
#include "reports/dbPrintSection.h"
#include "schema/dbDesObject.h"

namespace {
enum { procSectionOfCurrentTemplate = 23101 };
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
