#pragma once

#include <QDateTime>
#include <QString>

// Number and date texts of the expression engine: where expression values meet the user's
// locale. Rules the system already has live in their own place and are called from here (date
// patterns: DatePattern, with QLocale names and the time separator of the date settings; field
// numbers: numericData; leading numbers: LeadingNumber). What remains here are VBScript's own
// conversions, which differ from those (CStr of a Double, CDbl/CDate of a text, date serials).

// VBScript's text of a Double: up to 15 significant digits, the locale decimal symbol, no
// grouping, E-notation from 1E15 up and below 1E-4 ("1E+15", "1E-05").
QString scriptNumberText(double value);
// The same number in plain digits, never E-notation (what the locale number reader expects).
// Written here because numericData takes no Double and refuses more than 15 integer digits.
QString scriptNumberPlainText(double value);
// The shortest decimal digits that read back as a finite, non-zero value, as d.ddd times ten to
// the exponent; false for zero, an infinity or NaN.
struct ScriptShortestDigits {
    bool negative = false;
    int count = 0;       // significant digits, 1 to 17
    int exponent = 0;    // the power of ten of the first digit
    char digits[17] = {};
};
bool scriptShortestDigits(double value, ScriptShortestDigits &out);
// Reads a number written in locale form: optional sign, grouping symbols ignored in the integer
// part, the locale decimal symbol, an optional exponent, or &H / &O digits. Blanks around are
// allowed. False when the text is not a number. Stricter than numericData, which skips any
// other character: VBScript must raise "Type mismatch" for a text that is not a number.
bool scriptReadNumber(const QString &text, double &value);

// Serial day numbers: days since 1899-12-30 with the time of day as the fraction.
double scriptDateSerial(const QDate &date, const QTime &time = QTime(0, 0));
double scriptDateSerial(const QDateTime &dateTime);
// False when the serial lies outside the years 100 to 9999.
bool scriptDateFromSerial(double serial, QDate &date, QTime &time);
bool scriptSerialInRange(double serial);

// VBScript's text of a Date: the locale short date, plus " " and the time when the time is not
// midnight; the time alone when the date part is 0.
QString scriptDateText(double serial);
// Reads a date, a date and time, or a time: "yyyy/mm/dd", "yyyy-mm-dd" (each with an optional
// "hh:nn[:ss]"), and the locale short date form with an optional time. A literal between "#"
// reads month/day/year instead of the locale order. The year has four digits.
bool scriptReadDate(const QString &text, double &serial, bool literalForm = false);
// Formats a date with the tokens of ApplyDatePattern (d dd ddd dddd m mm mmm mmmm yy yyyy h hh
// n nn s ss w ww) and VBScript's further ones: y (day of the year), yyy as yyyy, q (quarter),
// m/mm right after an hour as minutes, AM/PM and A/P in the letter case written. "/" shows as
// the locale date separator, ":" as the time separator of the date settings; quoted text and a
// character after "\" are copied. "" when the serial is not a date.
QString scriptFormatDate(double serial, const QString &pattern);

// The locale's day and month names (QLocale, as the date patterns show them), full or abbreviated.
QString scriptMonthName(int month, bool abbreviate);
QString scriptWeekdayName(int weekday, bool abbreviate);  // 1 = Sunday
