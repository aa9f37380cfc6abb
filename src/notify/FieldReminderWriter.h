#pragma once

class dbAlarm;

// What a record form needs of the reminders beyond reading and deleting them: the fire time of
// a reminder worked out from its event, and the reminder written. The reminders subsystem
// installs its implementation at start-up; without one a record form does not create or move
// reminders (it still deletes them).
class FieldReminderWriter
{
public:
    virtual ~FieldReminderWriter() = default;
    // Moves a recurring event to its next occurrence not before now, then sets the fire time
    // from the event shifted back by the lead time; an event that cannot be read dismisses the
    // reminder (status 5).
    virtual void RecalculateFirstFireTime(dbAlarm &alarm) = 0;
    // Inserts (no identifier yet) or updates the reminder's row with every reminder column and
    // puts the reminder in its place in the due queue when it belongs to the current user
    // (keeping a copy of its own when the reminder is not the queue's); the statement's result.
    virtual int WriteToDatabase(dbAlarm &alarm) = 0;
};

// The installed writer; nullptr when none is installed.
FieldReminderWriter *fieldReminderWriter();
// Installs a writer (not owned); nullptr removes it.
void setFieldReminderWriter(FieldReminderWriter *writer);
