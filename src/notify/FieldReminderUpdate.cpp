/*
 * Turns the field values of a saved record into reminder changes. UpdateFieldReminders filters the
 * changes and hands each one to updateOne, which looks up the existing reminder and then deletes,
 * moves or creates it. Dates are compared as 14-digit numbers built by eventDigits, whose digit
 * order makes the numeric order the chronological one. WriteNewReminder and isPastForNewReminder
 * are shared with the bulk creation, so both apply the same rules.
 */
#include "notify/FieldReminderUpdate.h"

#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "notify/AlarmLookup.h"
#include "notify/FieldReminderWriter.h"
#include "notify/dbAlarm.h"
#include "schema/dbColumn.h"
#include "users/CurrentUser.h"
#include "values/DateTimeText.h"

#include <memory>

namespace {

enum : int { procUpdateFieldReminders = 15181, procWriterMissing = 15182 };

constexpr int typeDate = 20, typeDateTime = 22;
constexpr int statusActive = 1, statusDisabled = 4;
constexpr int recurWeekly = 6;
constexpr int eventLength = 14;

qint64 digitsNumber(const QString &digits)
{
    // Needs 64 bits: a value such as 20240315093000 is far beyond the range of a 32-bit integer.
    return LeadingWholeNumber64(digits);
}

// Traced once per pass: the reminders of this save could not be created or moved.
void noteWriterMissing(bool &traced)
{
    // The flag belongs to UpdateFieldReminders and is passed down by reference, so a save that
    // changes several dates leaves a single trace.
    if (traced)
        return;
    traced = true;
    TraceProcedure(procWriterMissing);
}

} // namespace

QString FieldReminderUpdate::eventDigits(const QString &value)
{
    // "20240315" becomes "20240315000000", midnight of that day; a text of 14 or more characters
    // is only trimmed.
    const QString trimmed = value.trimmed();
    return trimmed.size() >= eventLength ? trimmed : trimmed.leftJustified(eventLength, QLatin1Char('0'));
}

bool FieldReminderUpdate::isPastForNewReminder(const dbColumn &column, const QString &value)
{
    // The comparison is strict, so today's date in a Date field is not past. For a DateTime field
    // the seconds of now are zero: at 09:30:45 a value of 09:30:00 still counts as not past.
    const QString now = column.dataType == typeDate ? GetNowDBDateTime(typeDate) : GetNowDBDateTime(typeDateTime, 0);
    return digitsNumber(eventDigits(value)) < digitsNumber(eventDigits(now));
}

int FieldReminderUpdate::WriteNewReminder(FieldReminderWriter &writer, const dbColumn &field, const dbColumn &settings,
                                          int recordID, const QString &value, const QString &recurDays)
{
    // This object ends with the call, so the writer has to queue a copy of its own, never this
    // address.
    dbAlarm created;
    created.alrStatus = statusActive;
    created.alrEventDateTime = eventDigits(value);
    created.alrRemindAt = settings.optRemRemindAt;
    created.alrBeforeVal = settings.optRemBeforeVal;
    created.alrBeforeUnit = settings.optRemBeforeUnit;
    created.alrColumnID = field.ID;
    created.alrRecordID = recordID;
    created.alrUserID = settings.optRemAllUsers ? 0 : currentUserID();
    created.alrRecurPeriod = settings.optRemRecurUnit;
    created.alrRecurDays = recurDays;
    // Comes after the status is set, since it may dismiss an unreadable event, and before the
    // write, so that the row stores the calculated fire time.
    writer.RecalculateFirstFireTime(created);
    return writer.WriteToDatabase(created);
}

void FieldReminderUpdate::UpdateFieldReminders(const QList<Change> &changes, int recordID)
{
    TraceProcedure(procUpdateFieldReminders);
    if (recordID < 1)
        return;
    bool writerMissingTraced = false;
    // Nothing thrown here reaches the caller; changes handled before the failure keep their
    // effect.
    try {
        for (const Change &change : changes) {
            dbColumn *column = change.column;
            if (!column || !column->optRemEnabled
                || (column->dataType != typeDate && column->dataType != typeDateTime))
                continue;
            updateOne(*column, change.newValue, recordID, writerMissingTraced);
        }
    } catch (...) {
        TraceProcedure(-procUpdateFieldReminders, 0, __LINE__, QStringLiteral("Unexpected failure"));
    }
}

void FieldReminderUpdate::updateOne(dbColumn &column, const QString &newValue, int recordID,
                                    bool &writerMissingTraced)
{
    // Stays in scope as long as alarm is used, because it can own the object alarm points to.
    std::unique_ptr<dbAlarm> loaded;
    dbAlarm *alarm = GetAlarmFor(&column, recordID, loaded);
    // An empty value or one of zeros counts as no date.
    const bool hasDate = digitsNumber(newValue.trimmed()) > 0;
    FieldReminderWriter *writer = fieldReminderWriter();

    if (alarm) {
        // Tested before the status and the writer, so clearing the date also removes a disabled
        // reminder and needs no writer.
        if (!hasDate) {
            alarm->DeleteFromDatabase();
            return;
        }
        if (alarm->alrStatus == statusDisabled)
            return;
        if (!writer) {
            noteWriterMissing(writerMissingTraced);
            return;
        }
        // Only the event and the lead time are renewed; time of day, recurrence and owner stay as
        // stored in the reminder.
        alarm->alrEventDateTime = eventDigits(newValue);
        alarm->alrBeforeUnit = column.optRemBeforeUnit;
        alarm->alrBeforeVal = column.optRemBeforeVal;
        // Must precede the comparison below: a recurring event may be moved forward here, and it
        // is the moved event that decides whether the reminder is armed again.
        writer->RecalculateFirstFireTime(*alarm);
        // Moved to the second: an event not before now is armed again.
        if (digitsNumber(alarm->alrEventDateTime) >= digitsNumber(GetNowDBDateTime(typeDateTime)))
            alarm->alrStatus = statusActive;
        // The save may have changed the record's title too: the next pop-up reads it anew.
        alarm->setAlrRecordHeader(QString());
        writer->WriteToDatabase(*alarm);
        return;
    }

    if (!hasDate || !column.optRemActiveByDefault)
        return;
    if (isPastForNewReminder(column, newValue) && column.optRemRecurUnit <= 0)
        return;
    // Checked last, so the missing writer is traced only when a reminder would really have been
    // created.
    if (!writer) {
        noteWriterMissing(writerMissingTraced);
        return;
    }
    // The day list is passed on only for recurrence unit 6; other units store an empty one.
    const QString recurDays = column.optRemRecurUnit == recurWeekly ? column.optRemRecurDays : QString();
    WriteNewReminder(*writer, column, column, recordID, newValue, recurDays);
}
