#pragma once

#include <QString>

// Value texts that need no field: check-box and activity words, digit masks, dates from parts.
// The texts of a field's stored values are in schema/FieldValueText.h.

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
