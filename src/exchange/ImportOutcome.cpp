/*
 * Turns an import's result code and its report into one message box and a yes or no for the
 * caller. The cancelled and failed results return early, so the report is read only when the
 * result is 1.
 */
#include "exchange/ImportOutcome.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "exchange/ImportReport.h"

#include <QClipboard>
#include <QGuiApplication>

bool ShowImportOutcome(int result, const ImportReport &report)
{
    if (result == -2) {
        ShowMessageBox(QStringLiteral("Import canceled with no changes on database"), 0, 0,
                       QStringLiteral("Import Canceled by User"));
        return false;
    }
    if (result != 1) {
        ShowMessageBox(QStringLiteral("Import failed!\r\n\r\n") + lastErrorText(), 2, 0, QStringLiteral("Error"));
        return false;
    }
    if (report.rowLines().isEmpty()) {
        ShowMessageBox(report.ReportText(), 0, 0, QStringLiteral("Import Report"));
    } else {
        const int answer = ShowMessageBox(report.ReportText(), 0, 5, QStringLiteral("Import Report"), ibrCustom1, false,
                                          false, {QStringLiteral("OK"), QStringLiteral("Copy List")});
        if (answer == ibrCustom2) {
            // Without a GUI application object the pointer is null and nothing is copied.
            if (QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                            ? QGuiApplication::clipboard()
                                            : nullptr)
                clipboard->setText(report.FullListText());
        }
    }
    // Rows found count here, not rows imported: a completed run that skipped all of its 5 rows
    // still returns true.
    return report.foundCount() > 0;
}
