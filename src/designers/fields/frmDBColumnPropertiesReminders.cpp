// The field property dialog: reminders made or deleted for all records of a date field at once.

#include "designers/fields/frmDBColumnProperties.h"

#include "common/MessageBox.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "notify/BulkFieldReminders.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {

enum : int { procCreateAllReminders = 2440, procDeleteAllReminders = 2441 };
// Both questions below go on only when answerYes comes back; any other result cancels.
enum : int { answerYes = 4, answerNo = 5 };

} // namespace

// Runs only in modify mode, for a field and table that can be found. The reminder service is
// checked before the question, so nobody confirms an action that cannot start.
void frmDBColumnProperties::cmdCreateAllReminders_Click()
{
    TraceProcedure(procCreateAllReminders);
    dbColumn *field = targetColumn();
    dbTable *table = targetTable();
    if (currentTask != 6 || !field || !table)
        return;
    if (!BulkFieldReminders::writerAvailable()) {
        ShowMessageBox(QStringLiteral("Reminders cannot be created: the reminder service is not available."), 1, 0,
                       QStringLiteral("Create Reminders"));
        return;
    }
    const int answer = ShowMessageBox(
        QStringLiteral("WARNING!\r\nA reminder item will be created for each existing record with an applicable \r\n"
                       "date time information on current catalog.\r\n"
                       "Any record which has a reminder attachment already will be ignored.\r\nAre you sure?"),
        3, 2, QStringLiteral("Create bulk reminders"), answerNo);
    if (answer != answerYes)
        return;
    // The reminder settings as the dialog shows them, read back the way a new field takes them.
    dbColumn settings;
    // A temporary field takes the type of the real one and the options now shown in the dialog.
    // Changes not yet saved therefore already apply to the new reminders, while this method writes
    // none of them to the field itself.
    settings.dataType = field->dataType;
    settings.DecodeOptionSet(BuildFieldOptionString());
    const BulkFieldReminders::CreateResult result = BulkFieldReminders::CreateAll(*field, settings);
    if (result.status != statusDone) {
        ShowMessageBox(QStringLiteral("Failed to create reminders.\r\n") + result.error, 2, 0, QStringLiteral("Error"));
        return;
    }
    // The two numbers may differ, since records that already have a reminder or lack a usable date
    // are passed over: 40 records may yield 12 reminders.
    ShowMessageBox(QString::number(result.created) + QStringLiteral(" reminder(s) created for ")
                       + QString::number(table->GetRowCount(-1)) + QStringLiteral(" record(s) on current catalog."),
                   0, 0, QStringLiteral("Result"));
}

void frmDBColumnProperties::cmdDeleteAllReminders_Click()
{
    TraceProcedure(procDeleteAllReminders);
    const dbColumn *field = targetColumn();
    if (currentTask != 6 || !field)
        return;
    // Counted before the question so that the user sees how much will be lost.
    const BulkFieldReminders::Counts counts = BulkFieldReminders::CountAll(*field);
    // A negative count is shown as 0. The counts only inform: the deletion is offered and carried
    // out whatever they are.
    const int answer = ShowMessageBox(
        QStringLiteral("WARNING!\r\nAll existing reminders associated with all records on current catalog will be "
                       "deleted.\r\n")
            + QString::number(qMax(counts.all, 0)) + QStringLiteral(" reminder(s) found (")
            + QString::number(qMax(counts.active, 0)) + QStringLiteral(" of them active).\r\nAre you sure?"),
        3, 2, QStringLiteral("Delete all reminders"), answerNo);
    if (answer != answerYes)
        return;
    if (BulkFieldReminders::DeleteAll(*field) == statusDone)
        ShowMessageBox(QStringLiteral("All reminders deleted."), 0, 0, QStringLiteral("Result"));
    else
        ShowMessageBox(QStringLiteral("Failed to delete reminders."), 2, 0, QStringLiteral("Database Error"));
}
