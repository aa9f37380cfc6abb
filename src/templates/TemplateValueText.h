#pragma once

#include <QString>

// The text forms of the values a template document carries. Numbers with a fraction are
// written with "." whatever the locale, without grouping and without an exponent, and read
// back with "." or "," as the decimal mark, so a template moves between machines of any
// locale without losing a fraction.
class TemplateValueText
{
public:
    // A flag: "1" or "0".
    static QString flag(bool value);
    // A single-precision value: at most 7 significant digits; a whole value has no decimal part.
    static QString singleNumber(float value);
    // A double-precision value: at most 15 significant digits, otherwise as singleNumber.
    static QString doubleNumber(double value);
    // A length in centimetres as the nearest whole number of thousandths of a centimetre.
    static QString thousandths(float centimetres);
    // The whole number of thousandths of a centimetre nearest to the length.
    static qint64 thousandthsValue(float centimetres);

    // A number written by this format (or by a locale that uses ","): the leading number of
    // the text, blanks around it ignored, "." or "," as the decimal mark, no grouping. ok
    // tells whether the text held a number; a text without one reads 0.
    static double readNumber(const QString &text, bool *ok = nullptr);
    // readNumber rounded to the nearest 32-bit integer, halves to even, kept within its range.
    static int wholeNumber(const QString &text);
    // The whole number of a text that is a number and nothing else (blanks around it allowed);
    // ok false, and 0, for an empty text or one with anything else in it.
    static int strictWholeNumber(const QString &text, bool *ok);

private:
    static QString significant(double value, int digits);
};
