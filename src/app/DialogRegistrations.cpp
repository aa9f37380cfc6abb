#include "app/DialogRegistrations.h"

#include "ui/DialogRegistry.h"
#include "ui/printing/ReportWindowRegistrations.h"

void RegisterAllDialogs()
{
    // One line a window: DialogRegistry::registerForm("frmName", factory). The factories live
    // beside their windows; this is the only place that lists them.
    DialogRegistry::registerForm(QStringLiteral("frmDBReportList"), OpenReportListWindow);
    DialogRegistry::registerForm(QStringLiteral("frmDBReportProperties"), OpenReportPropertiesWindow);
    DialogRegistry::registerForm(QStringLiteral("frmSectionProperties"), OpenSectionPropertiesWindow);
}
