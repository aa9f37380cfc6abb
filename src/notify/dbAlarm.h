#pragma once

#include "values/dateData.h"

#include <QString>

class dbColumn;
class dbDataSet;

// One reminder: a row of KS_sysAlarms (table code 17) held in memory. A field reminder is bound
// to a date or date-time field (alrColumnID) and one record of its catalog (alrRecordID); a
// custom reminder (alrIsCustom) to neither, with a message of its own (alrDescription). Times
// are stored date-times of 14 digits yyyymmddhhnnss, "0" for none. The due queue of the current
// user is userAlarmsByID (AlarmQueue.h); the pop-up that shows a due reminder is reached through
// NotificationPopups.
class dbAlarm
{
public:
    int ID = 0;                  // 0 or less: not stored yet
    bool alrIsCustom = false;    // stored in alrType as 1, a field reminder as 0
    int alrStatus = 0;           // 1 active, 4 disabled, 5 dismissed
    QString alrEventDateTime;    // the event time
    QString alrFireDateTime;     // when the reminder falls due; "0" or "" for never
    int alrRemindAt = 0;         // time of day (hour x 100 + minutes) for lead times of days or more
    int alrBeforeVal = 0;        // the lead time in units
    int alrBeforeUnit = 0;       // TimeUnitCode of the lead time; 0 none
    int alrColumnID = 0;         // the date field of a field reminder; 0 for a custom one
    int alrRecordID = 0;         // the record of a field reminder; 0 for a custom one
    int alrUserID = 0;           // the user reminded; 0 every user
    int alrRecurPeriod = 0;      // 0 none, 5 daily, 6 weekly, 7 monthly, 8 yearly
    QString alrRecurDays;        // weekly: seven "0"/"1" from Sunday; monthly, yearly: the day
    QString alrDescription;      // the message of a custom reminder
    int objectType = 69;

    // The type of the pop-ups that show reminders.
    static constexpr int popupType = 69;

    // The data type of the event: 22 (date-time) for a custom reminder, else the field's (20
    // date, 22 date-time); 0 when the field is not loaded (traced).
    int dataType() const;
    // The event as a date-time value (data type 22), undefined when it is no valid date.
    dateData GetCurrentEventDateTime() const;
    // The title of a field reminder, read once and kept: with the field's title option 4 the
    // record's title value as shown, with 5 the field's name, " for " and that value; empty for
    // a custom reminder, for other title options, when the catalog's title field is not shown as
    // text, and when the current user may not read the record or its title field (an empty
    // title is not kept, so it is asked again next time).
    QString alrRecordHeader();
    // Replaces the kept title; "" makes the next read build it anew.
    void setAlrRecordHeader(const QString &header);

    // True when a pop-up of this reminder is open.
    bool PopUpIsOpen() const;
    // The one due test of reminders: active (alrStatus 1) with a fire time above 0 that is not
    // after now, both read as 14-digit numbers yyyymmddhhnnss. A reminder without a fire time
    // ("0", empty or not a number) is never due.
    bool IsDue(qint64 now) const;
    // The fire time as a number; 0 for none ("0", empty or not a number).
    qint64 fireTimeNumber() const;
    // Closes this reminder's open pop-up at once (the first, when there are several).
    void ClosePopupWindow();
    // Reads the reminder of the field and the record (the first such row): 1 found and loaded,
    // 0 none (or no field given, or the read failed).
    int LoadFromDatabase(const dbColumn *reqDataColumn, int reqRecordID);
    // Fills the reminder from the current row of a cursor over KS_sysAlarms (not moved): numbers
    // are the whole numbers of their texts (0 for an empty one), alrType "1" is a custom
    // reminder and anything else a field reminder.
    void LoadFromDataSet(dbDataSet &qDataSet);
    // Inserts the row (no identifier yet; the identifier then comes from the insert) or updates
    // it, then puts the reminder back in its place in the due queue whatever the statement's
    // status; the status (1 done, 0 nothing to write or no reminder table, -3 failed).
    int WriteToDatabase();
    // Deletes the stored row, closes the reminder's pop-up and takes it out of the due queue;
    // the status of the delete. A reminder never stored deletes nothing and changes nothing (1).
    int DeleteFromDatabase();

    // ---- timing (ReminderTiming holds the rules) ------------------------------------------
    // Brings a recurring event to its next occurrence and sets the fire time from the lead
    // time; an event that is no valid date dismisses the reminder (status 5, fire time "0").
    // Writes nothing.
    void RecalculateFirstFireTime();
    // A recurring reminder stays active and moves to its next occurrence, any other one is
    // dismissed (status 5); then the row is written. The write's status.
    int Dismiss();
    // The fire time becomes now (seconds 0) moved on by the value in the TimeUnitCode; from
    // days on the time of day is first the working-hour start. The lead time is cleared and the
    // row written; the write's status. bRemindOnDayStart is accepted and not looked at.
    int Snooze(int reqTimeVal, int reqTimeUnit, bool bRemindOnDayStart);
    void Kill();

private:
    // One recurrence step after a dismissal; writes nothing.
    void AdvanceToNextOccurrence();
    // Takes the entry of this identifier out of the due queue and, for a reminder of the
    // current user or of all users with an identifier, puts it back before the first entry
    // whose fire time is strictly later. A reminder that is not the queue's own object enters
    // as a copy the queue keeps.
    void UpdateDueQueue();

    QString m_recordHeader;
};
