#pragma once

#include <functional>

class dbAlarm;

// Postpones a reminder: its fire time becomes now shifted by a value in a TimeUnitCode (3
// minutes, 4 hours, 5 days, 6 weeks, 7 months; from days on the time of day is first set to the
// working-hour start), its lead time is cleared and its row written. The reminders subsystem
// installs the snoozer that does it; the snoozer answers 1 when the reminder was postponed and
// written, anything else when it was not.
using ReminderSnoozer = std::function<int(dbAlarm &alarm, int reqTimeVal, int reqTimeUnit, bool bRemindOnDayStart)>;

// Installs the snoozer; an empty one removes it.
void setReminderSnoozer(ReminderSnoozer snoozer);
// The installed snoozer (empty when none), for a caller that replaces it for a while.
ReminderSnoozer reminderSnoozer();
bool reminderSnoozerInstalled();

// Snoozes the reminder through the installed snoozer and gives its answer. Without a reminder
// nothing happens (0); without a snoozer nothing is snoozed, one trace entry is written and the
// answer is 0.
int SnoozeReminder(dbAlarm *alarm, int reqTimeVal, int reqTimeUnit, bool bRemindOnDayStart);
