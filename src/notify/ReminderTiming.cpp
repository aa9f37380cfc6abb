/*
 * Works out when a reminder's event next occurs and when it fires, changing only members in
 * memory. Stored digits are parsed into a dateData, moved by calendar units, compared with the
 * present moment as plain numbers and formatted back. The step after a dismissal falls back on the
 * full calculation when it does not reach the present, and that calculation needs the old event
 * still in place.
 */
#include "notify/ReminderTiming.h"

#include "common/NumberHelpers.h"
#include "notify/dbAlarm.h"
#include "values/DateTimeText.h"
#include "values/dateData.h"

#include <QDate>

namespace {

constexpr int typeDate = 20, typeDateTime = 22;
constexpr int unitDays = 5, unitMonths = 7, unitYears = 8;
constexpr int recurDaily = 5, recurWeekly = 6, recurMonthly = 7, recurYearly = 8;
constexpr int statusDismissed = 5;

dateData dateTimeOf(const QString &digits)
{
    dateData value;
    value.setDataType(typeDateTime);
    value.SetDateTimeFromDB(digits, typeDateTime);
    return value;
}

dateData nowValue()
{
    return dateTimeOf(GetNowDBDateTime(typeDateTime));
}

// Comparable numbers of a value's date (yyyymmdd) and of its date and time (yyyymmddhhnnss).
qint64 dateNumber(const dateData &value)
{
    return qint64(value.dtYear) * 10000 + value.dtMonth * 100 + value.dtDay;
}

qint64 dateTimeNumber(const dateData &value)
{
    // The date part is already 64 bits wide, as the product needs: 20240310 at 14:30:05 gives
    // 20240310143005.
    return dateNumber(value) * 1000000 + value.dtHour * 10000 + value.dtMin * 100 + value.dtSec;
}

void setDate(dateData &value, const dateData &from)
{
    value.dtYear = from.dtYear;
    value.dtMonth = from.dtMonth;
    value.dtDay = from.dtDay;
}

// A time of day written as hour x 100 + minutes.
void setTimeOfDay(dateData &value, int hhmm)
{
    value.dtHour = hhmm / 100;
    value.dtMin = hhmm % 100;
}

// True when the mask marks the weekday of the value.
bool weekdayMarked(const QString &mask, const dateData &value)
{
    const int position = ReminderTiming::weekdayOf(value);
    return position >= 1 && position <= mask.size() && mask.at(position - 1) == QLatin1Char('1');
}

QString storedOrNone(const dateData &value)
{
    // An unusable result becomes "0", which dbAlarm::fireTimeNumber reads as no fire time, so the
    // reminder does not fall due.
    return value.isValid(typeDateTime) ? value.GetDBDateTime(typeDateTime) : QStringLiteral("0");
}

} // namespace

int ReminderTiming::weekdayOf(const dateData &value)
{
    const QDate date(value.dtYear, value.dtMonth, value.dtDay);
    // Qt counts Monday 1 to Sunday 7, so the remainder turns Sunday into 1 and Saturday into 7; an
    // invalid date gives 0.
    return date.isValid() ? date.dayOfWeek() % 7 + 1 : 0;
}

void ReminderTiming::RecalculateFirstFireTime(dbAlarm &alarm)
{
    dateData d = dateTimeOf(alarm.alrEventDateTime);
    if (!d.isValid(typeDateTime)) {
        alarm.alrStatus = statusDismissed;
        alarm.alrFireDateTime = QStringLiteral("0");
        return;
    }
    const dateData now = nowValue();
    switch (alarm.alrRecurPeriod) {
    case recurDaily:
        // Only an event of an earlier day moves; one earlier today stays.
        if (dateNumber(d) < dateNumber(now)) {
            // An event of 8 March 09:00 seen on 10 March at 10:00 first becomes 10 March 09:00,
            // which has passed, and so moves to 11 March.
            setDate(d, now);
            if (dateTimeNumber(d) < dateTimeNumber(now))
                d.Shift(1, unitDays);
        }
        break;
    case recurWeekly:
        if (dateNumber(d) < dateNumber(now))
            setDate(d, now);
        // When today is the only marked weekday and its time has passed, no step matches and the
        // seventh shift lands on the same weekday next week.
        for (int step = 0; step < 7; ++step) {
            if (weekdayMarked(alarm.alrRecurDays, d) && dateTimeNumber(d) > dateTimeNumber(now))
                break;
            d.Shift(1, unitDays);
        }
        break;
    case recurMonthly:
        alarm.alrRecurDays = QString::number(d.dtDay);
        if (dateNumber(d) < dateNumber(now)) {
            d.dtYear = now.dtYear;
            d.dtMonth = now.dtMonth;
            d.FixDayOfMonth();
            if (dateNumber(d) < dateNumber(now)) {
                d.Shift(1, unitMonths);
                d.dtDay = LeadingWholeNumber(alarm.alrRecurDays);
                d.FixDayOfMonth();
            }
        }
        break;
    case recurYearly:
        alarm.alrRecurDays = QString::number(d.dtDay);
        if (dateNumber(d) < dateNumber(now)) {
            d.dtYear = now.dtYear;
            d.FixDayOfMonth();
            if (dateNumber(d) < dateNumber(now)) {
                d.Shift(1, unitYears);
                // The shortened day is put back before clamping: for an event of 29 February, 28
                // February 2027 shifts to 2028 and becomes the 29th again.
                d.dtDay = LeadingWholeNumber(alarm.alrRecurDays);
                d.FixDayOfMonth();
            }
        }
        break;
    default:
        break;
    }
    if (alarm.alrRecurPeriod > 0)
        alarm.alrEventDateTime = d.GetDBDateTime(typeDateTime);
    // Without a lead time the fire time was set directly (the settings or a snooze) and stays.
    if (alarm.alrBeforeUnit < 1)
        return;
    dateData f = dateTimeOf(alarm.alrEventDateTime);
    // An event on 10 March at 14:30 with two days of lead and a remind-at time of 900 fires on 8
    // March at 09:00.
    if (alarm.alrBeforeUnit > 4)
        setTimeOfDay(f, alarm.alrRemindAt);
    f.Shift(-alarm.alrBeforeVal, alarm.alrBeforeUnit);
    alarm.alrFireDateTime = storedOrNone(f);
}

void ReminderTiming::AdvanceToNextOccurrence(dbAlarm &alarm)
{
    dateData d = dateTimeOf(alarm.alrEventDateTime);
    if (!d.isValid(typeDateTime)) {
        // Left active, such a reminder would pop up again on every second tick.
        alarm.alrStatus = statusDismissed;
        alarm.alrFireDateTime = QStringLiteral("0");
        return;
    }
    switch (alarm.alrRecurPeriod) {
    case recurDaily:
        d.Shift(1, unitDays);
        break;
    case recurWeekly:
        for (int step = 0; step < 7; ++step) {
            d.Shift(1, unitDays);
            if (weekdayMarked(alarm.alrRecurDays, d))
                break;
        }
        break;
    case recurMonthly:
    case recurYearly:
        d.Shift(1, alarm.alrRecurPeriod == recurMonthly ? unitMonths : unitYears);
        // From 31 January the step gives 28 or 29 February, and the next one 31 March, because the
        // remembered day is used and not the clamped one.
        d.dtDay = LeadingWholeNumber(alarm.alrRecurDays);
        d.FixDayOfMonth();
        break;
    default:
        break;
    }
    // The new event is not stored yet, so the recalculation starts from the old one; a daily event
    // nine days behind jumps straight to the present instead of one day at a time.
    if (dateTimeNumber(d) < dateTimeNumber(nowValue())) {
        RecalculateFirstFireTime(alarm);
        return;
    }
    alarm.alrEventDateTime = d.GetDBDateTime(typeDateTime);
    d.Shift(-alarm.alrBeforeVal, alarm.alrBeforeUnit);
    alarm.alrFireDateTime = storedOrNone(d);
}

QString ReminderTiming::SnoozedFireTime(int reqTimeVal, int reqTimeUnit, int workingHourStartsAt)
{
    dateData f = nowValue();
    f.dtSec = 0;
    if (reqTimeUnit > 4)
        setTimeOfDay(f, workingHourStartsAt);
    f.Shift(reqTimeVal, reqTimeUnit);
    return storedOrNone(f);
}
