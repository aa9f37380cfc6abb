#pragma once

#include <QString>

class QDateTime;

// The date and time formatter of the system. Patterns are texts of tokens and literal
// characters; tokens are matched without regard to letter case:
//   d, dd, ddd, dddd   day, two-digit day, abbreviated and full weekday name
//   m, mm, mmm, mmmm   month, two-digit month, abbreviated and full month name
//   yy, yyyy           two-digit and four-digit year
//   h, hh, n, nn, s, ss  hour, minute ("n"), second, with and without a leading zero
//   am/pm              shows "am" before noon and "pm" from noon on, and puts every hour
//                      token of the pattern on the 12-hour clock (0 and 12 show as 12)
//   w, ww              weekday number (Sunday = 1) and week of the year (weeks begin on
//                      Sunday; the week of 1 January is week 1)
// ":" shows as the time separator of the date settings; text in double or single quotes and a
// character after "\" are literal; every other character shows as itself ("/" included).
// Weekday and month names come from the default QLocale. Names need a real calendar date;
// for parts that do not form one they are left empty.
QString ApplyDatePattern(const QString &pattern, int year, int month, int day,
                         int hour = 0, int minute = 0, int second = 0);

// Writes the decimal digits of a value of 0 or more at to, at least minimumDigits of them (zeros
// before), and gives their number (at most 12).
int WriteDecimalDigits(char16_t *to, int value, int minimumDigits);

// ApplyDatePattern with the rule of every date display: the pattern is applied with its "/"
// turned into "-", and when it held a "/", every "-" of the result then shows as "/". So "/"
// shows as "/" whatever the locale's date separator.
QString ApplyDatePatternKeepingSlash(const QString &pattern, int year, int month, int day,
                                     int hour = 0, int minute = 0, int second = 0);

// The date-time mask of a report label at a moment: ApplyDatePatternKeepingSlash with three rules
// of labels only. "m" and "mm" that follow an hour token (literal characters between them) are
// minutes; "AM/PM" written in capitals shows "AM" / "PM"; an empty mask gives the general
// date-time form (the numeric date pattern of the date settings and the time with seconds).
QString ApplyLabelDatePattern(const QString &mask, const QDateTime &when);
