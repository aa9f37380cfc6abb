/*
 * Registers the progress task that passes the progress reporter on to the report window that
 * started the run.
 */
#include "reports/PrintRunForm.h"

#include "common/ProgressTaskRunner.h"
#include "common/Trace.h"

#include <QObject>

void RegisterPrintRunTask()
{
    RegisterProgressTask(ptPrintRequested, [](ProgressReporter &progress, const ProgressTaskContext &context) {
        auto *form = dynamic_cast<PrintRunForm *>(context.parentForm);
        // Gives null both for a missing window and for one that does not implement PrintRunForm.
        if (!form) {
            TraceProcedure(-24100, 91, __LINE__, QStringLiteral("The print run has no report window"));
            return 0;
        }
        form->ProgressPrintRequestedData(progress);
        return 1;
    });
}
