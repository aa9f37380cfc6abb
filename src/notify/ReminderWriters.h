#pragma once

// Installs the reminders' own writer of record forms (FieldReminderWriter: the fire time worked
// out and the row written through dbAlarm, so record saves create and move reminders) and the
// snoozer of the snooze menu (ReminderSnoozer: dbAlarm::Snooze, answering 1 when the row was
// written). The start-up hooks call it.
void RegisterReminderWriters();

// The writer RegisterReminderWriters installs (for tests that put it back).
class FieldReminderWriter;
FieldReminderWriter *reminderRecordWriter();
