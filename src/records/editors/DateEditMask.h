#pragma once

#include <QString>

class dateData;

// The edit form of a date, time or date-time value: a fixed pattern (editMask, for example
// "dd/mm/yyyy hh:nn am/pm") whose "dd", "mm", "hh" and "nn" stand as two digits, "yyyy" as four
// and "am/pm" as the two letters "am" or "pm"; every other character is copied. Up to the
// "am/pm" marker, which is always last, the edit text and the pattern line up character by
// character. The navigation mask classifies each position of the edit text: "#" a digit, "%"
// the start of the two letters, anything else a separator.
class DateEditMask
{
public:
    // The pattern with "am/pm" replaced by "%" and every "d", "m", "y", "h" and "n" by "#".
    static QString navMask(const QString &editMask);

    // The edit text of the value: each part left-padded with "0" (a longer number is not cut).
    // With twelveHour, "hh" and "am/pm" are written together: hour 0 gives "12" and "am", 1 to
    // 11 the hour and "am", 12 gives "12" and "pm", any other hour the hour less 12 and "pm".
    static QString render(const QString &editMask, const dateData &value, bool twelveHour);

    // Reads the edit text into the value (its seconds kept). An empty text, or a date whose
    // day, month and year are all 0, gives no value. dataType is the field's (20, 21 or 22).
    static void parse(const QString &editMask, const QString &text, int dataType, bool twelveHour, dateData &value);

    // Positions in the navigation mask: the nearest digit or letter position before or after
    // `from` (-1 when none), the first and last digit position (0 when none).
    static int slotBefore(const QString &nav, int from);
    static int slotAfter(const QString &nav, int from);
    static int firstDigit(const QString &nav);
    static int lastDigit(const QString &nav);
    // The selection length of a position: 2 on the letters, else 1.
    static int slotLength(const QString &nav, int position);
};
