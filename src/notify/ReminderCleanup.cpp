/*
 * Connects reminders to record deletion by installing two callbacks: one deletes a stored row
 * through dbAlarm, the other takes reminders known by ID off the screen and the queue.
 */
#include "notify/ReminderCleanup.h"

#include "notify/AlarmQueue.h"
#include "notify/dbAlarm.h"
#include "schema/RecordReminderSteps.h"

void RegisterReminderCleanup()
{
    setStoredReminderRemoval([](dbDataSet &reminderRow) {
        dbAlarm reminder;
        reminder.LoadFromDataSet(reminderRow);
        return reminder.DeleteFromDatabase();
    });
    setDeletedRemindersRelease([](const QList<int> &reminderIDs) {
        for (const int reminderID : reminderIDs) {
            dbAlarm reminder;
            // Only the ID is set, since no row is loaded for these reminders.
            reminder.ID = reminderID;
            reminder.ClosePopupWindow();
            userAlarmsByID().RemoveByKey(QString::number(reminderID));
        }
    });
}
