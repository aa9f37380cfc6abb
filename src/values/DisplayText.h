#pragma once

#include "values/NumberFormatSettings.h"

#include <QString>

class dbColumn;

// The display and plain texts of stored values. Values arrive as the result cursor gives them:
// numbers in the user's locale form without grouping, dates and times as stored digits, flags
// "0" and "1", codes as digits, no value as "". Location codes: 22 export, 25 printed report,
// 27 copy to the clipboard, 39 record grid (long texts on one line). maxLength cuts Long Text
// only (0 cuts nothing). alignment is set to 2 (left) or 3 (right).
//
// On failure (an unknown code in a system list, a missing field) the failure is reported and
// the text is "".

// The text the user reads: the words of the system catalogs' coded columns, masked digits,
// numbers in the placement's number format, dates in the placement's date format, check-box
// and activity words. The placement's settings and date format code (0 = not chosen, shown as
// the numeric date) come from the field's placement on the record form.
QString FormatValueForDisplay(const dbColumn *column, const QString &value, int displayLocation,
                              int maxLength, int &alignment, const NumberFormatSettings &placement,
                              int optDateFormat);
// The same with the placement's default settings.
QString FormatValueForDisplay(const dbColumn *column, const QString &value, int displayLocation,
                              int maxLength, int &alignment);

// The plain text: numbers as stored, dates and times as "yyyy-mm-dd" and "hh:nn:ss", activity
// words, no words for system codes. displayLocation is not read.
QString FormatValueStandard(const dbColumn *column, const QString &value, int displayLocation,
                            int maxLength, int &alignment);

// The word of a check-box (25) or activity (50) value; "" for any other value or type.
QString FormatSpecialValue(const QString &value, int dataType);

// The mask with the text's digits in its "#" positions from the left; positions left over
// show "0", digits beyond the last "#" are dropped. With bBlankWhenNoDigits a result equal to
// the mask with every "#" as "0" (no digits, or only zeros) is "".
QString ApplyDigitMask(const QString &text, const QString &mask, bool bBlankWhenNoDigits);

// The digits 0 to 9 of the text in their order; "" when there are none.
QString DigitsOnly(const QString &text);

// The date of day, month and year formatted with a date pattern. An empty pattern is replaced
// by the user's long date pattern, also in the caller's variable. "/" in the pattern always
// shows as "/". "" when the parts do not form a date (the caller shows its own message).
QString FormatDateParts(int day, int month, int year, QString &datePattern);
