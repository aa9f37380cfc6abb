/*
 * Keeps one process-wide snoozer function and sends snooze requests through it; a missing
 * reminder, an empty snoozer and a thrown exception all end in the answer 0.
 */
#include "notify/ReminderSnoozer.h"

#include "common/Trace.h"
#include "notify/dbAlarm.h"

namespace {

enum : int { procSnoozeReminder = 26122, procSnoozerMissing = 26123 };

ReminderSnoozer &installedSnoozer()
{
    static ReminderSnoozer snoozer;
    return snoozer;
}

} // namespace

void setReminderSnoozer(ReminderSnoozer snoozer)
{
    installedSnoozer() = std::move(snoozer);
}

ReminderSnoozer reminderSnoozer()
{
    return installedSnoozer();
}

bool reminderSnoozerInstalled()
{
    return bool(installedSnoozer());
}

int SnoozeReminder(dbAlarm *alarm, int reqTimeVal, int reqTimeUnit, bool bRemindOnDayStart)
{
    TraceProcedure(procSnoozeReminder);
    if (!alarm)
        return 0;
    // The call runs on a copy, so a snoozer that installs or removes another one while running
    // does not destroy itself.
    const ReminderSnoozer snoozer = installedSnoozer();
    if (!snoozer) {
        TraceProcedure(procSnoozerMissing);
        return 0;
    }
    try {
        return snoozer(*alarm, reqTimeVal, reqTimeUnit, bRemindOnDayStart);
    } catch (...) {
        TraceProcedure(-procSnoozeReminder, 91, __LINE__, QStringLiteral("The reminder could not be snoozed."));
        return 0;
    }
}
