#pragma once

#include <QList>

#include <functional>

class dbDataSet;

// What the reminders folder, which lies above the data floor, does for the record deletions of
// a catalog. The start-up code installs both (app/StartupHooks); without them the reminder rows
// are still deleted, but no pop-up is closed and no due queue is touched.

// Removes the stored reminder of the cursor's current row over KS_sysAlarms: its row, its open
// pop-up and its place in the current user's due queue. The status of the row delete.
using StoredReminderRemoval = std::function<int(dbDataSet &reminderRow)>;
void setStoredReminderRemoval(StoredReminderRemoval removal);
StoredReminderRemoval storedReminderRemoval();

// Reminders whose rows were deleted (committed) by other means: their pop-ups close and they
// leave the due queue.
using DeletedRemindersRelease = std::function<void(const QList<int> &reminderIDs)>;
void setDeletedRemindersRelease(DeletedRemindersRelease release);
DeletedRemindersRelease deletedRemindersRelease();
