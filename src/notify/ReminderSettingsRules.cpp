/*
 * Provides the entries, texts and enabling rules of the reminder settings dialog, and takes the
 * filled form back into a reminder and writes it. The item data links the two halves: the status,
 * unit and recurrence codes handed out by the entry methods are the ones Save receives in Form and
 * works with. Save keeps no state of its own but changes the reminder and the two dateData objects
 * passed in. Its order matters, as the event time, lead time and recurrence must be in the
 * reminder before the fire time is worked out and the row is written.
 */
#include "notify/ReminderSettingsRules.h"

#include "common/GlobalConfig.h"
#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "notify/MessageRows.h"
#include "notify/dbAlarm.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateTimeText.h"
#include "values/dateData.h"

#include <QLocale>

namespace {

enum : int { procSave = 26130 };

constexpr int typeDate = 20, typeTime = 21, typeDateTime = 22;
constexpr int unitMinutes = 3, unitDays = 5;
constexpr int recurWeekly = 6, recurMonthly = 7, recurYearly = 8;
constexpr int statusActive = 1, statusDisabled = 4, statusDismissed = 5;

// The hour and minute of a typed time; false when the text is no time.
bool readTime(const QString &text, int &hour, int &minute)
{
    dateData time;
    time.setDataType(typeTime);
    if (time.ExtractDateTimeFromFreeText(text, typeTime) != 1)
        return false;
    // The outputs are set only after a successful parse, so on failure the caller's values stay as
    // they were.
    hour = time.dtHour;
    minute = time.dtMin;
    return true;
}

} // namespace

QList<ReminderSettingsRules::Entry> ReminderSettingsRules::timeEntries(bool twelveHour)
{
    QList<Entry> entries;
    for (int hour = 0; hour < 24; ++hour) {
        for (const int minute : {0, 30}) {
            const QString text = twelveHour ? FormatTime12h(hour, minute, QStringLiteral("  "))
                                            : QStringLiteral("%1:%2")
                                                  .arg(hour, 2, 10, QLatin1Char('0'))
                                                  .arg(minute, 2, 10, QLatin1Char('0'));
            // Half past one in the afternoon gets 13 * 100 + 30 = 1330 as item data, and half past
            // midnight gets 30. The number is the same in both time formats, so a choice does not
            // depend on the text.
            entries.append({text, hour * 100 + minute});
        }
    }
    return entries;
}

int ReminderSettingsRules::timeListWidth(bool twelveHour)
{
    return twelveHour ? 1300 : 1000;
}

QList<ReminderSettingsRules::Entry> ReminderSettingsRules::unitEntries(int dataType)
{
    if (dataType == typeDate)
        return {{QStringLiteral("days"), 5}, {QStringLiteral("weeks"), 6}};
    return {{QStringLiteral("mins"), 3}, {QStringLiteral("hours"), 4}, {QStringLiteral("days"), 5},
            {QStringLiteral("weeks"), 6}};
}

QList<ReminderSettingsRules::Entry> ReminderSettingsRules::statusEntries(bool createMode, int storedStatus)
{
    if (createMode)
        return {{QStringLiteral("New"), statusActive}};
    QList<Entry> entries = {{QStringLiteral("Active"), statusActive}, {QStringLiteral("Disabled"), statusDisabled}};
    // Save likewise dismisses only a reminder that was active, so the choice would have no effect
    // on a disabled one.
    if (storedStatus != statusDisabled)
        entries.append({QStringLiteral("Dismissed"), statusDismissed});
    return entries;
}

QList<ReminderSettingsRules::Entry> ReminderSettingsRules::recurrenceEntries()
{
    return {{QStringLiteral("none"), 0},
            {QStringLiteral("daily"), 5},
            {QStringLiteral("weekly"), 6},
            {QStringLiteral("monthly"), 7},
            {QStringLiteral("yearly"), 8}};
}

QString ReminderSettingsRules::headerText(bool createMode)
{
    return createMode ? QStringLiteral("Create Reminder") : QStringLiteral("Reminder Settings");
}

QString ReminderSettingsRules::saveCaption(bool createMode)
{
    return createMode ? QStringLiteral("C&reate") : QStringLiteral("&Save");
}

QString ReminderSettingsRules::infoLine(bool createMode, bool custom, int storedStatus)
{
    if (createMode) {
        if (custom)
            return QStringLiteral("Create a new reminder which will pop up at the specified time you enter below.");
        return QStringLiteral("There is no attached reminder for this record.\r\n"
                              "You may create one by entering the reminder details below.");
    }
    if (storedStatus == statusActive)
        return QStringLiteral("This reminder is active and waiting for its fire time.");
    if (storedStatus == statusDismissed)
        return QStringLiteral("This reminder is inactive. It has been fired and dismissed by user.");
    // Every status other than active and dismissed ends up here.
    return QStringLiteral("This reminder is disabled by user.");
}

int ReminderSettingsRules::timeOfDayOf(const QString &digits)
{
    // "202403051430" gives 1430. "2024030509" leaves only "09", which is padded on the right to
    // "0900" and gives 900; a date without a time gives 0.
    return LeadingWholeNumber(digits.mid(8, 4).leftJustified(4, QLatin1Char('0')));
}

bool ReminderSettingsRules::remindAtEnabled(bool active, bool modeOn, int dataType, const QString &leadText, int unit)
{
    if (!active)
        return false;
    // The unit codes rise with their length, so the comparison takes in days (5) and weeks (6). A
    // lead of 2 days leaves the time of day open, whereas 2 hours counts back from the event's own
    // time.
    return modeOn || dataType == typeDate || (LeadingNumber(leadText) > 0 && unit >= unitDays);
}

QString ReminderSettingsRules::recurHint(int recurrence, const dateData &event)
{
    if ((recurrence != recurMonthly && recurrence != recurYearly) || !event.isValid(typeDateTime))
        return QString();
    const int day = event.dtDay;
    const QString every = QStringLiteral("Every ") + QString::number(day) + OrdinalSuffix(day);
    if (recurrence == recurMonthly) {
        QString hint = every + QStringLiteral(" of each month");
        // Days 29 to 31 are missing in some months, so an event on the 31st gets the addition and
        // one on the 28th does not.
        if (day > 28)
            hint += QStringLiteral("  (or last day of month if not valid)");
        return hint;
    }
    // The month name follows the system's language, while the words around it are fixed English.
    return every + QStringLiteral(" of ") + QLocale::system().monthName(event.dtMonth, QLocale::LongFormat);
}

ReminderSettingsRules::Outcome ReminderSettingsRules::Save(const Form &form, dbAlarm &alarm, dateData &eventDateTime,
                                                           dateData &remindOnDateTime, int oldStatus)
{
    TraceProcedure(procSave);
    Outcome outcome;
    // Starts as success, so that a path which writes nothing, such as Dismissed for a reminder
    // that was not active, still closes the dialog.
    int written = 1;
    switch (form.status) {
    case statusActive: {
        alarm.alrStatus = statusActive;
        // A reminder for all users opens with no recipient chosen and stays one.
        if (form.recipient >= 0)
            alarm.alrUserID = form.recipient;
        int hour = 0, minute = 0;
        if (alarm.alrIsCustom) {
            // A refusal returns at once, before the write and before the pop-up is closed at the
            // end.
            if (!readTime(form.eventAtText, hour, minute))
                return {false, QStringLiteral("Invalid event time!"), QStringLiteral("Error"), FocusEventAt};
            // Only the hour and minute come from the typed text; the date is the one the caller
            // has already put into eventDateTime.
            eventDateTime.dtHour = hour;
            eventDateTime.dtMin = minute;
            alarm.alrEventDateTime = eventDateTime.GetDBDateTime(typeDateTime);
            alarm.alrDescription = StoredLineBreaks(form.message);
        }
        const bool before = !form.modeOn;
        if (before) {
            alarm.alrBeforeVal = LeadingWholeNumber(form.leadText);
            // With a lead of 0 the chosen unit is ignored: 0 weeks on a date field is stored as 0
            // with unit 5, and on a date-time field as 0 with unit 3.
            if (alarm.alrBeforeVal != 0)
                alarm.alrBeforeUnit = form.unit;
            else
                alarm.alrBeforeUnit = alarm.dataType() == typeDate ? unitDays : unitMinutes;
            // An unreadable time is not refused here, unlike in mode "on", but replaced by the
            // configured start of the working hours. A typed 8:30 is stored as 830. When the
            // control is disabled, the reminder keeps the value it had.
            if (form.remindAtEnabled)
                alarm.alrRemindAt = readTime(form.remindAtText, hour, minute) ? hour * 100 + minute
                                                                              : globalConfig().workingHourStartsAt;
            alarm.RecalculateFirstFireTime();
        } else {
            // Fields assigned before this refusal, such as a custom reminder's event time, keep
            // their new values in the reminder although no row is written.
            if (!readTime(form.remindAtText, hour, minute))
                return {false, QStringLiteral("Invalid reminder time!"), QStringLiteral("Warning"), FocusRemindAt};
            remindOnDateTime.dtHour = hour;
            remindOnDateTime.dtMin = minute;
            alarm.alrFireDateTime = remindOnDateTime.GetDBDateTime(typeDateTime);
            // The lead time is cleared so that no earlier "before" setting remains beside the
            // fixed fire time.
            alarm.alrBeforeVal = 0;
            alarm.alrBeforeUnit = 0;
        }
        alarm.alrRecurPeriod = form.recurrence;
        if (form.recurrence == recurWeekly) {
            // The mask has one digit per day from Sunday on: Monday and Friday ticked give
            // "0100010". All seven give "1111111", which the reminder list shows as "Every Day".
            QString mask;
            for (const bool ticked : form.weekDays)
                mask += ticked ? QLatin1Char('1') : QLatin1Char('0');
            alarm.alrRecurDays = mask;
            if (mask == QLatin1String("0000000"))
                alarm.alrRecurPeriod = 0;
        } else if (form.recurrence == recurMonthly) {
            // An event on the 31st stores "31". The other recurrences, apart from the weekly one,
            // leave alrRecurDays unchanged.
            alarm.alrRecurDays = QString::number(eventDateTime.dtDay);
        }
        // Has to follow the recurrence fields and precede the write, so that the row gets the fire
        // time that belongs to the new settings.
        alarm.RecalculateFirstFireTime();
        written = alarm.WriteToDatabase();
        // The preference is saved only once the reminder itself is written. A lead of 0 counts too
        // when its unit was set to minutes above.
        if (written == 1 && before && alarm.alrBeforeUnit == unitMinutes && alarm.alrIsCustom)
            currentUser().WriteUserPrefToDB(QStringLiteral("RemindBeforeValue"), QString::number(alarm.alrBeforeVal));
        break;
    }
    case statusDisabled:
        alarm.alrStatus = statusDisabled;
        written = alarm.WriteToDatabase();
        break;
    case statusDismissed:
        // Compares the status passed in, because alarm.alrStatus may already have been changed by
        // an earlier save that was refused or failed.
        if (oldStatus == statusActive)
            written = alarm.Dismiss();
        break;
    default:
        break;
    }
    // Reached after a failed write as well, so the pop-up closes even when the dialog stays open.
    alarm.ClosePopupWindow();
    // A write the statement layer has reported failed keeps the dialog open with its entries.
    outcome.closes = written == 1;
    return outcome;
}
