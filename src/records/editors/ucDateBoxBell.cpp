// The date editor's calendar pick and its reminder bell.

#include "records/editors/ucDateBox.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "notify/AlarmLookup.h"
#include "notify/FieldReminderWriter.h"
#include "notify/dbAlarm.h"
#include "records/lists/RecordListController.h"
#include "schema/dbColumn.h"
#include "ui/DialogRegistry.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"

#include <QCalendarWidget>
#include <QLineEdit>

#include <memory>

namespace {

enum : int { procDateClick = 14581, procBellClick, procNewReminder, procReminderWriterMissing };

constexpr int typeTime = 21;
constexpr int eventDigits = 14;
const QString reminderForm = QStringLiteral("frmDBAlarmSettings");

void openReminder(QWidget *owner, const std::shared_ptr<dbAlarm> &alarm)
{
    DialogRegistry::open(reminderForm, owner, {{QStringLiteral("targetAlarm"), alarm}}, true);
}

} // namespace

void ucDateBox::mCalendar_DateClick(const QDate &picked)
{
    TraceProcedure(procDateClick);
    if (!picked.isValid())
        return;
    // A value without a valid time takes the current one.
    if (!dateValue.isValid(typeTime))
        dateValue.setDateTimeToNow(0);
    dateValue.dtDay = picked.day();
    dateValue.dtMonth = picked.month();
    dateValue.dtYear = picked.year();
    RenderDateText();
    showCalendar(false);
    txtDateData->setFocus(Qt::OtherFocusReason);
}

void ucDateBox::cmdAlarmConfig_Click()
{
    TraceProcedure(procBellClick);
    runBell(1);
}

void ucDateBox::runBell(int pass)
{
    if (!isWritable())
        return;
    showCalendar(false);
    if (!dateValue.isValid(fieldType())) {
        ShowMessageBox(QStringLiteral("Please enter a valid date-time information!"), 1, 0,
                       QStringLiteral("Invalid time information"));
        return;
    }
    if (isModified || recordID == 0) {
        const int answer = ShowMessageBox(QStringLiteral("The record should be saved first in order to set reminder "
                                                         "properties.\nDo you want to save?"),
                                          3, 2, QStringLiteral("Record Modified"), ibrYes);
        if (answer != ibrYes)
            return;
        RecordListController *controller = RecordListController::installed();
        // The record to save is this editor's, in the window the bell was clicked in: when the
        // question closes, the desktop gives that window the activation back only later.
        const CommandWindowScope scope(this);
        if (controller && controller->SaveActiveDW() == 1) {
            // The record window reloaded the saved record: the click runs once more. A record
            // that still counts as unsaved asks again but is not saved in a loop.
            if (pass < 2)
                runBell(pass + 1);
            return;
        }
        ShowMessageBox(QStringLiteral("Could not save record!"), 2, 0, QStringLiteral("Save"));
        return;
    }
    if (!targetColumn->optRemEnabled)
        return;
    std::unique_ptr<dbAlarm> loaded;
    if (dbAlarm *alarm = GetAlarmFor(targetColumn, recordID, loaded)) {
        // A reminder of the due queue stays the queue's; one read for this click is the dialog's.
        std::shared_ptr<dbAlarm> shown = loaded ? std::shared_ptr<dbAlarm>(loaded.release())
                                                : std::shared_ptr<dbAlarm>(alarm, [](dbAlarm *) {});
        openReminder(window(), shown);
        return;
    }
    openNewReminder();
}

void ucDateBox::openNewReminder()
{
    TraceProcedure(procNewReminder);
    const dbColumn &field = *targetColumn;
    auto alarm = std::make_shared<dbAlarm>();
    alarm->alrStatus = 1;
    // A date gets the time 00:00:00.
    alarm->alrEventDateTime = dateValue.GetDBDateTime(fieldType()).leftJustified(eventDigits, QLatin1Char('0'));
    alarm->alrRemindAt = field.optRemRemindAt;
    alarm->alrBeforeVal = field.optRemBeforeVal;
    alarm->alrBeforeUnit = field.optRemBeforeUnit;
    alarm->alrColumnID = field.ID;
    alarm->alrRecordID = recordID;
    alarm->alrUserID = field.optRemAllUsers ? 0 : currentUserID();
    alarm->alrRecurPeriod = field.optRemRecurUnit;
    alarm->alrRecurDays = field.optRemRecurDays;
    if (FieldReminderWriter *writer = fieldReminderWriter())
        writer->RecalculateFirstFireTime(*alarm);
    else
        TraceProcedure(procReminderWriterMissing);
    openReminder(this, alarm);
}
