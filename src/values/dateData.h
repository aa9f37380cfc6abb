#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// One date (data type 20), time (21) or date-time (22) value, held as six integer parts that
// are -1 when undefined. It reads and writes the stored digit form (date yyyymmdd, time the
// hour without fill and the two-digit minute, date-time yyyymmddhhnnss; "0" for no value),
// formats for display in the date display formats 1 to 5, reads values from typed text and
// shifts by time units. Where a member takes a data type, 0 means the value's own type.
class dateData
{
public:
    dateData();

    int dtYear = -1;
    int dtMonth = -1;
    int dtDay = -1;
    int dtHour = -1;
    int dtMin = -1;
    int dtSec = -1;
    QString dtCustomFormat;   // display text left here by ParseDateTimeText
    int dtDataType = 0;

    // Sets the data type the value stands for.
    void setDataType(int qDataType);
    // The validity rules of the type (the own type for 0); false when undefined or for a type
    // other than 20, 21 and 22.
    bool isValid(int qDataType = 0) const;
    // All six parts are -1.
    bool isUndefined() const;
    void SetToUndefined();
    // Type 20: the date at midnight; any other: the date and time of all six parts. A null
    // QDateTime when the parts do not form a calendar value.
    QDateTime GetDate(int reqDataType) const;
    // Takes all six parts from a date, a date-time or a text that reads as one; anything else
    // changes nothing. The type is never changed.
    void SetDate(const QVariant &vNewDate);
    // Date and time from the clock; the second from the clock, or the leading number of vSec.
    void setDateTimeToNow(const QVariant &vSec = QVariant());
    // Day, month and year from the clock; the time parts stay.
    void setDateToNow();
    // Sets day, month and year from the leading numbers and returns the date in reqFormat.
    QString ConvertDateDMYtoCustomFormat(const QVariant &vDay, const QVariant &vMonth,
                                         const QVariant &vYear, int reqFormat);
    // Reads the stored digits; a positive reqDataType becomes the own type. True when the
    // result is valid for the own type.
    bool SetDateTimeFromDB(const QString &sDBdateTime, int reqDataType = 0);
    // The same for stored digits as the engine gives them, a whole number.
    bool SetDateTimeFromDB(qint64 stored, int reqDataType = 0);
    // The stored digits; "0" when not valid, "" for a type other than 20, 21 and 22.
    QString GetDBDateTime(int reqDataType = 0) const;
    // Display text in format 1 (numeric date, aligned time), 2 (system long date), 3 (user's
    // long date), 4 (system long date without weekday) or 5 ("yyyy-mm-dd", "hh:nn:ss");
    // "" for an undefined value.
    QString GetFormattedDateTime(int reqFormat, int reqDataType = 0) const;
    // The pattern shown to the user for typing a value of the type.
    QString GetEditFormattingString(int reqDataType = 0) const;
    // Reads a value from typed text: 1 found, -1 not found, 0 when the type is none of
    // 20, 21, 22 (nothing changes).
    int ExtractDateTimeFromFreeText(const QString &sText, int reqDataType = 0);
    // Adds lValue units of TimeUnitCode lTimeUnit (2 seconds ... 8 years) to a valid value;
    // months and years keep the day of month or take the target month's last day.
    void Shift(int lValue, int lTimeUnit);
    // When the date parts are not a valid date, the day becomes the last day of its month.
    void FixDayOfMonth();
    void Kill();

private:
    int ExtractDateFromText(const QString &text);
    int ExtractTimeFromText(const QString &text);
    int resolvedType(int reqDataType) const;
};
