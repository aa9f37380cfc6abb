#pragma once

#include <QString>

class dbColumn;

// The reminders of a date or date-time field made or deleted for all records of its catalog at
// once. A made reminder belongs to the current user (or to every user when the settings say so)
// and takes its lead time, time of day and recurrence from a field that carries the reminder
// settings (the field itself or a scratch field); its fire time and its row come from the
// installed FieldReminderWriter, the same writer a record save uses.
class BulkFieldReminders
{
public:
    struct CreateResult {
        // 1 done; 0 not run (no reminder writer, no catalog or the transaction could not begin);
        // -3 a reminder could not be written, -4 an unexpected failure: then nothing of the run
        // is kept and the due queue has been loaded anew.
        int status = 0;
        int created = 0;   // reminders written (0 after a failure)
        QString error;     // the database's or the failure's description
    };
    struct Counts {
        int all = 0;
        int active = 0;
    };

    // True when a reminder writer is installed.
    static bool writerAvailable();
    // One transaction over every record of the field's catalog (all activity states, no rights
    // restriction): a record whose value is a valid date of the field's type, that has no
    // reminder of the field yet (of any user, in any state), and whose date is not past unless
    // the settings recur, gets a new active reminder.
    static CreateResult CreateAll(dbColumn &field, const dbColumn &settings);
    // The stored reminders of the field, all and the active ones (-1 each when a count failed).
    static Counts CountAll(const dbColumn &field);
    // Deletes every stored reminder of the field (all records and users) in one statement, then
    // closes and drops the field's reminders in the current user's due queue whatever the
    // delete gave: the delete's status.
    static int DeleteAll(const dbColumn &field);
};
