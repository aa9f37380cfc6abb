#pragma once

#include <QList>
#include <QString>

class dateData;
class dbAlarm;

// The rules of the reminder settings dialog that need no window: the entries of its lists, its
// texts, when the remind-at time can be chosen, the hint of a monthly or yearly recurrence, and
// the save, which takes what the controls hold into the reminder and writes it.
class ReminderSettingsRules
{
public:
    // A list entry: its text and its item data.
    struct Entry {
        QString text;
        int data = 0;
    };
    // The 48 half-hour times of a day ("hh:nn", or 12-hour with two blanks before one-digit
    // hours), item data hour x 100 + minutes; and the width of their lists in twips.
    static QList<Entry> timeEntries(bool twelveHour);
    static int timeListWidth(bool twelveHour);
    // The lead-time units by the reminder's data type: days and weeks for a date (20), else
    // minutes, hours, days and weeks.
    static QList<Entry> unitEntries(int dataType);
    // "New" alone when creating; else "Active", "Disabled" and, unless the reminder is
    // disabled, "Dismissed".
    static QList<Entry> statusEntries(bool createMode, int storedStatus);
    static QList<Entry> recurrenceEntries();

    static QString headerText(bool createMode);
    static QString saveCaption(bool createMode);
    // The information line under the header.
    static QString infoLine(bool createMode, bool custom, int storedStatus);
    // The time of day of stored digits (characters 9 to 12, missing ones 0) as hour x 100 +
    // minutes.
    static int timeOfDayOf(const QString &digits);

    // The remind-at time can be chosen for an active reminder in mode "on", for a date field,
    // and for a lead time above 0 in days or weeks.
    static bool remindAtEnabled(bool active, bool modeOn, int dataType, const QString &leadText, int unit);
    // "Every 5th of each month" (days above 28 add that the last day stands in), "Every 22nd
    // of March" for a yearly one; empty otherwise.
    static QString recurHint(int recurrence, const dateData &event);

    // What the dialog's controls hold when the user saves.
    struct Form {
        int status = 1;               // item data of the chosen status
        int recipient = -1;           // item data of the chosen recipient; -1 none chosen
        QString eventAtText;          // custom reminders: the typed event time
        QString message;              // custom reminders
        bool modeOn = false;          // "on" a date and time of its own, else "before"
        QString leadText;
        int unit = 3;
        bool remindAtEnabled = false;
        QString remindAtText;
        int recurrence = 0;
        bool weekDays[7] = {};        // Sunday first
    };
    // Where the focus goes after a refused save.
    enum Focus { NoFocus, FocusEventAt, FocusRemindAt };
    struct Outcome {
        bool closes = true;           // false: refused, the dialog stays with nothing written
        QString message, title;       // the refusal, shown with a critical icon
        Focus focus = NoFocus;
    };
    // Active: the recipient (kept when none is chosen), a custom reminder's event time and
    // message, the lead time (0 counts in days for a date field, minutes otherwise) or the fire
    // time of its own, the recurrence (a weekly one without days is none), then the fire time
    // worked out and the row written; a custom reminder's lead time in minutes becomes the
    // user's "RemindBeforeValue". Disabled: only the status is written. Dismissed: an active
    // reminder is dismissed, another one is left as it is. The reminder's open pop-up closes.
    // A write that failed (reported by the statement layer) keeps the dialog open.
    static Outcome Save(const Form &form, dbAlarm &alarm, dateData &eventDateTime, dateData &remindOnDateTime,
                        int oldStatus);
};
