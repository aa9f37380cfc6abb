#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class dateData;

// Date and time texts that callers need without holding a value: the current moment as stored
// digits, stored digits as display text, and the 12-hour clock texts. "Now" is currentClock().

// The stored digits of the current local date (20), time (21) or date-time (22); given
// seconds replace the clock's.
QString GetNowDBDateTime(int reqDataType, const QVariant &vSec = QVariant());
// The current local date and time in whole seconds.
QDateTime GetNowDateValue();
// Stored digits of 4 (time), 8 (date) or 14 (date-time) characters as display text in the
// pattern; "" for any other length.
QString DBDateTimeToText(const QString &sDBValue, const QString &datePattern);
// Reads stored digits of the type into the value and leaves the display text in its
// dtCustomFormat. An empty pattern is replaced (also in the caller's variable). False, with the
// parts set to the current moment, when the text held no usable value.
bool ParseDateTimeText(const QString &sDBValue, dateData &value, int &reqDataType, QString &datePattern);
// The 12-hour clock text of an hour 0 to 23 and a minute; the prefix goes before one-digit hours.
QString FormatTime12h(int hour, int minute, const QString &prefix);
// The hour 0 to 23 of a 12-hour clock hour.
int To24Hour(int hour, bool afterNoon);
// Day 1 to 31 that exists in the month 1 to 12 of the year 1000 to 9999.
bool IsValidDate(int day, int month, int year);
// Hour 0 to 23, minute and second 0 to 59.
bool IsValidTime(int hour, int minute, int second);
