#pragma once

// Installs the reminder steps of record deletions (schema/RecordReminderSteps.h): a deleted
// record's reminders go through dbAlarm, and reminders deleted with all records of a catalog
// leave the due queue with their pop-ups closed.
void RegisterReminderCleanup();
