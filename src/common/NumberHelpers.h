#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The number a text begins with, as a VB Val reads it: blanks, an optional sign, digits, an
// optional "." and digits, an optional exponent; 0 when the text begins with no number.
double LeadingNumber(const QString &text);

// LeadingNumber of the text with its blanks and tabs left out, as coded values stored as text
// are compared ("1 440" reads 1440).
double LeadingNumberSkippingBlanks(const QString &text);

// LeadingNumber rounded to a whole number, halves to the even neighbour; 0 when the number does
// not fit in 32 bits (stored digits and identifiers that large are no value).
int LeadingWholeNumber(const QString &text);
// The same in 64 bits (stored date-times as their 14 digits); 0 when it does not fit.
qint64 LeadingWholeNumber64(const QString &text);
// LeadingWholeNumber of the `width` characters of an option string from a position counted
// from 1; plain digits, the usual content, are read in place.
int OptionNumberAt(const QString &options, int position, int width);

// A number typed in the locale's format: thousands separators dropped, the decimal separator
// read as ".", then the leading number (0 when there is none).
double ValDot(const QString &text);
// The value's text in the locale format, trimmed (for display, never for stored values).
QString ToTrimmedString(const QVariant &value);

// Int(value / step + 0.99999999999) * step, Int flooring; step 0 is reported and gives 0.
double RoundUpToStep(double value, double step);
// The largest multiple of step not above the value; step 0 is reported and gives 0.
double RoundDownToStep(double value, double step);
// The distance between two points, rounded half to even.
int Distance(double x1, double y1, double x2, double y2);

// A file size for display: "0 K", "n Bytes", then K and M with two, one or no decimals.
QString FormatFileSize(qint32 bytes);
// "No records", "1 record", "n records".
QString RecordCountText(qint64 n);
// "st", "nd", "rd" or "th" for the number.
QString OrdinalSuffix(qint64 number);
// The current local date and time.
QDateTime GetCurrentDateTime();
