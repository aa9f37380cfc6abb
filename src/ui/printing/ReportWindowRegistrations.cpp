#include "ui/printing/ReportWindowRegistrations.h"

#include "ui/printing/frmDBReportList.h"
#include "ui/printing/frmDBReportProperties.h"
#include "ui/printing/frmSectionProperties.h"

DialogRegistry::Values OpenReportListWindow(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    frmDBReportList window(owner);
    window.targetTableID = DialogRegistry::value<int>(handed, QStringLiteral("targetTableID"));
    window.selectedReportID = DialogRegistry::value<int>(handed, QStringLiteral("selectedReportID"));
    window.exec();
    return {};
}

DialogRegistry::Values OpenReportPropertiesWindow(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    frmDBReportProperties window(owner);
    window.currentTask = DialogRegistry::value<int>(handed, QStringLiteral("currentTask"));
    window.targetReportID = DialogRegistry::value<int>(handed, QStringLiteral("targetReportID"));
    window.lNewReportSourceTableID = DialogRegistry::value<int>(handed, QStringLiteral("lNewReportSourceTableID"));
    window.exec();
    return {};
}

DialogRegistry::Values OpenSectionPropertiesWindow(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    frmSectionProperties window(DialogRegistry::value<dbPrintSection *>(handed, QStringLiteral("targetSection")), owner);
    window.exec();
    return {{QStringLiteral("returnValue"), window.returnValue}};
}
