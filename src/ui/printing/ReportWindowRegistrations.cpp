/*
 * Opens the report template windows on behalf of the window registry. Each factory builds its
 * window on the stack, puts the handed values into it before exec(), because the window reads them
 * while opening, and returns once it has closed. The unnamed flag is ignored: these windows are
 * shown modally whatever it says.
 */
#include "ui/printing/ReportWindowRegistrations.h"

#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "ui/printing/frmDBReportList.h"
#include "ui/printing/frmDBReportProperties.h"
#include "ui/printing/frmPrintSettings.h"
#include "ui/printing/frmSectionProperties.h"

#include <memory>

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
    // Read after exec() has returned and before the window is destroyed.
    return {{QStringLiteral("returnValue"), window.returnValue}};
}

DialogRegistry::Values OpenPrintSettingsWindow(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    // This copy of the shared pointer keeps the request alive until exec() has returned.
    const auto request = DialogRegistry::value<std::shared_ptr<dataStore>>(handed, QStringLiteral("dsPrintData"));
    auto *table = DialogRegistry::value<dbTable *>(handed, QStringLiteral("targetTable"));
    // A request whose window has gone prints nothing.
    const bool windowGone = request && ((request->dtObjectType == 4 && !request->dtTargetDT)
                                        || (request->dtObjectType == 5 && !request->dtTargetDW));
    // Type 4 needs dtTargetDT and type 5 dtTargetDW; other types pass without that check. A null
    // request leaves windowGone false, so it is tested on its own.
    if (!request || windowGone) {
        TraceProcedure(-24200, 91, __LINE__, QStringLiteral("The print window was opened without a print request"));
        return {};
    }
    frmPrintSettings window(request, table, owner);
    window.exec();
    return {};
}
