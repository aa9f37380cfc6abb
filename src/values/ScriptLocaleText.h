#pragma once

#include <QDateTime>
#include <QString>

// Number and date texts of the expression engine: the one place where expression values meet
// the user's locale (decimal symbol, date order and separator from localeValues()). Everything
// in the engine and in scriptMath that turns a number or date into text, or text into one,
// goes through these functions.

// VBScript's text of a Double: up to 15 significant digits, the locale decimal symbol, no
// grouping, E-notation from 1E15 up and below 1E-4 ("1E+15", "1E-05").
QString scriptNumberText(double value);
// The same number in plain digits, never E-notation (what the locale number reader expects).
QString scriptNumberPlainText(double value);
// Reads a number written in locale form: optional sign, grouping symbols ignored in the integer
// part, the locale decimal symbol, an optional exponent, or &H / &O digits. Blanks around are
// allowed. False when the text is not a number.
bool scriptReadNumber(const QString &text, double &value);
// A locale number text as a number; 0 when it does not read as one (empty text included).
double scriptSafeDoubleValue(const QString &text);
// The number at the start of a text (blanks skipped, digits, one ".", an exponent); 0 if none.
double scriptLeadingNumber(const QString &text);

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
// Formats a date with pattern tokens d dd ddd dddd m mm mmm mmmm y yy yyyy h hh n nn s ss w ww q
// and am/pm or a/p; "/" shows as the locale date separator, ":" as the time separator; text
// between double quotes and a character after "\" are copied.
QString scriptFormatDate(double serial, const QString &pattern);
// The fixed text of stored date digits: yyyymmdd as "yyyy/mm/dd", yyyymmddhhnnss as
// "yyyy/mm/dd hh:nn" (withTime); "" when the stored value is empty or not a valid date.
QString scriptFixedDateText(const QString &stored, bool withTime);

// English day and month names, full or abbreviated.
QString scriptMonthName(int month, bool abbreviate);
QString scriptWeekdayName(int weekday, bool abbreviate);  // 1 = Sunday
