#pragma once

#include <QList>
#include <QString>

class FieldReminderWriter;
class dbColumn;

// Brings the reminders of a record's date and date-time fields in line with the values a save
// has just written: a cleared date deletes the field's reminder, a moved date moves it (a
// reminder the user disabled stays as it is), and a new date creates one when the field asks
// for reminders by default. Creating and moving go through the installed FieldReminderWriter;
// without one they are skipped (traced once per pass) while deleting still works.
class FieldReminderUpdate
{
public:
    // A field whose editor was modified, with the value the save wrote into it.
    struct Change {
        dbColumn *column = nullptr;
        QString newValue;
    };

    // Handles each change of a Date or DateTime field that has reminders enabled, in order; the
    // other changes are passed over. An unexpected failure ends the pass there (traced).
    static void UpdateFieldReminders(const QList<Change> &changes, int recordID);

    // The value as a reminder's 14-digit event: padded on the right with "0".
    static QString eventDigits(const QString &value);
    // True when the date or date-time value lies before "now" of a new reminder: today's date
    // for a Date field, the current minute for a DateTime field.
    static bool isPastForNewReminder(const dbColumn &column, const QString &value);
    // Writes a new active reminder of the record at the field's value: time of day, lead time,
    // recurrence and owner (every user or the current one) from settings, the recurrence days as
    // given. The writer works out its first fire time, writes its row and queues it; its status.
    static int WriteNewReminder(FieldReminderWriter &writer, const dbColumn &field, const dbColumn &settings,
                                int recordID, const QString &value, const QString &recurDays);

private:
    static void updateOne(dbColumn &column, const QString &newValue, int recordID, bool &writerMissingTraced);
};
