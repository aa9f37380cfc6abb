#pragma once

#include <QDateTime>
#include <QString>

// The bounds of a relative period condition (operator codes 21 to 57: "within last X days",
// "within this week", "is before now", ...) at a given moment, in the stored digits of dates
// and date-times. Partial bounds are padded to the field's digit length with "0" (lower) and
// "9" (upper), so that a whole year, month, day, hour or minute is covered. Months and years
// are added in calendar steps that keep the day of the month, or take the target month's last
// day. A week starts on the first day of the week preference (1 Sunday ... 7 Saturday).
class RelativePeriod
{
public:
    // The comparison: "BETWEEN" (lower and upper), "=", "<" or ">" (lower only), or empty when
    // the code gives no condition (36 "now", codes outside 21 to 57, an empty bound).
    QString op;
    QString lower;
    QString upper;

    // The period of the code for a field of the data type at the moment now; value is the
    // condition value, whose leading whole number is X of the "X units" periods.
    static RelativePeriod forCode(int compType, const QString &value, int dataType, const QDateTime &now,
                                  int firstDayOfWeek);
    // True for the codes 21 to 57.
    static bool isPeriodCode(int compType) { return compType >= 21 && compType <= 57; }
    // The stored digit length of a data type: 8 for Date (20), 14 for DateTime (22), else 0.
    static int digitLength(int dataType);
};
