#pragma once

#include <QString>

// How report lengths are written and read outside the database: in the "Pref" settings (always
// with a "." whatever the locale) and in the report dialogs' boxes (the locale's notation, in
// centimetres or inches).

// The unit factors of the report dialogs: a displayed value is centimetres x cmToDisplay, a
// typed value becomes centimetres as value x displayToCm. Inches (2.54 cm) when inches is set,
// else centimetres (both 1).
double cmToDisplay(bool inches);
double displayToCm(bool inches);

// A length as a setting stores it: the shortest text that reads back as the same single-
// precision value, with a "." ("1.5", "2", "0.25").
QString SettingLengthText(float value);
// A stored setting length: the number its text begins with, the decimal point a "." or the ","
// an older setting may hold; 0 when the text begins with no number.
double ReadSettingLength(const QString &text);

// The value rounded to that many decimals, halves to the even neighbour.
double RoundHalfEven(double value, int decimals);
// A number as a dialog box shows it: the locale's decimal separator, no thousands separators,
// no trailing zeros; 7 significant digits for a single-precision value, 15 otherwise.
QString DisplayNumberText(double value, bool singlePrecision = false);
// A number with at least one and at most two decimals ("#0.0#"), the locale's separator.
QString OneOrTwoDecimalsText(double value);
// A number typed in the locale's notation (thousands separators allowed); ok false for a text
// that is not a number as a whole (an empty text too).
double ParseLocaleNumber(const QString &text, bool *ok);
