#pragma once

#include <QString>

class dateData;
class dbAlarm;

// The time rules of reminders, on a reminder's members and "now" (currentClock()): the first
// fire time from the event, the lead time, the remind-at time and the recurrence; the step to
// the next occurrence after a dismissal; the fire time of a snooze. Stored times are 14-digit
// date-times yyyymmddhhnnss, "0" for none; weekday masks are seven "0"/"1" from Sunday. Nothing
// here writes a row.
class ReminderTiming
{
public:
    // A recurring event (5 daily, 6 weekly, 7 monthly, 8 yearly) is brought to its next
    // occurrence: daily and weekly compare date-times, monthly and yearly dates only (so an
    // occurrence today stays today); monthly and yearly remember the event's day of month in
    // alrRecurDays. Then, with a lead time (alrBeforeUnit 1 or more), the fire time is the event
    // moved back by it, at the remind-at time of day for units of days and longer. An event that
    // is no valid date gives status 5 and fire time "0".
    static void RecalculateFirstFireTime(dbAlarm &alarm);
    // One recurrence step on from the event (the day of month from alrRecurDays, clamped to the
    // month); a step that lands before now recalculates from the old event instead. The fire time
    // keeps the event's time of day less the lead time. An event that is no valid date gives
    // status 5 and fire time "0".
    static void AdvanceToNextOccurrence(dbAlarm &alarm);
    // The snoozed fire time: now with seconds 0, for units of days and longer at the working-hour
    // start (hour x 100 + minutes), moved on by the value; "0" when that is no valid date.
    static QString SnoozedFireTime(int reqTimeVal, int reqTimeUnit, int workingHourStartsAt);

    // Sunday 1 to Saturday 7 of a valid date.
    static int weekdayOf(const dateData &value);
};
