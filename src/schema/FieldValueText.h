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
// The same for a stored value the engine gave as a whole number: whole numbers and dates of a
// user catalog are formatted from the value itself, any other as its digits.
QString FormatValueForDisplay(const dbColumn *column, qint64 stored, int displayLocation, int maxLength,
                              int &alignment, const NumberFormatSettings &placement, int optDateFormat);
// The same with the placement's default settings.
QString FormatValueForDisplay(const dbColumn *column, const QString &value, int displayLocation,
                              int maxLength, int &alignment);
// The same with the number settings and date format of the field's own placement on the record
// form, as the record list shows the value (the default settings when it has none).
QString FormatValueAsPlaced(const dbColumn *column, const QString &value, int displayLocation, int maxLength,
                            int &alignment);

// The plain text: numbers as stored, dates and times as "yyyy-mm-dd" and "hh:nn:ss", activity
// words, no words for system codes. displayLocation is not read.
QString FormatValueStandard(const dbColumn *column, const QString &value, int displayLocation,
                            int maxLength, int &alignment);
