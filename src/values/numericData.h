#pragma once

#include "values/NumberFormatSettings.h"

#include <QString>

// One number of an Integer (10), Decimal (11) or numeric computed (16) field, or the digits of
// a DateTime value (22), as a sign, integer digits and decimal digits. It reads the number from
// text in the user's locale (the locale's decimal symbol; grouping symbols, blanks and other
// characters ignored; an exponent such as "1.5E-05" applied) and writes it in the display form
// of a field placement, the plain locale form, the statement form ("." as decimal point) and
// as a double. A "." that cannot be the locale's grouping symbol (French groups with a space),
// or that is but is not followed by exactly three digits (German "3.5"), is the decimal mark.
// A number whose integer part does not fit its data type is refused (bDigitLimitExceeded), and
// so is a text whose marks do not read as one number (bMarksRefused): a second decimal mark, or
// a grouping symbol not followed by exactly three digits ("1,2,3"), whose dropping would move
// the digits' places. A refused number holds no value, every form is empty (0 for the double),
// so that the caller can show its own message. Decimals beyond the type's limit are cut.
class numericData
{
public:
    numericData();

    int dataType = 0;             // FieldDataType code that sets the digit limits
    bool IsNegative = false;
    QString sIntegerPart;         // digits without sign and leading zeros; "0" when none
    QString sDecimalPart;         // decimal digits; "" when none
    bool bDigitLimitExceeded = false;
    bool bMarksRefused = false;
    // Either refusal.
    bool isRefused() const { return bDigitLimitExceeded || bMarksRefused; }

    // Sets the data type and reads the text (an empty text counts as "0").
    void Init(int reqDataType, const QString &sInitNumValue);
    // The same for a whole number as the engine gives it, read as its digits would be.
    void InitWhole(int reqDataType, qint64 value);
    // Reads locale text into the parts.
    void LoadLocalNumericData(const QString &sInNumData);
    // Display text by the placement's number settings.
    QString GetDisplayFormatByDesignObject(const NumberFormatSettings &targetDesignObject);
    // Display text with explicit settings.
    QString GetDisplayFormatByValue(bool bUseThousandSep, bool bFixedDecimals, int lFixedDecCount,
                                    const QString &reqPreText, const QString &reqAfterText,
                                    const QString &reqFormattingString);
    // Typing-time reformatting of an editor's text and caret position (characters before the
    // caret): grouping symbols follow the digits while the caret stays behind the same digit.
    // Called when the editor gets the focus (bEntersFocus: the text is rebuilt from the value
    // loaded before) and on every change of its text. The grouping symbols this reformatting
    // wrote itself stay grouping symbols where an edit leaves them; the rest of the text is
    // read as typed. A text that is refused, whose "." is read as the decimal mark in a locale
    // of another decimal symbol, or that holds an exponent ("1e5"), stays as typed (a German
    // "1.23" may yet become "1.234"); the parts hold its reading.
    void RealTimeFormatByDesignObject(QString &text, int &selStart,
                                      const NumberFormatSettings &targetDesignObject, bool bEntersFocus);
    void RealTimeFormatByValue(QString &text, int &selStart, bool bUseThousandSep, bool bEntersFocus,
                               bool bFixedDecimals, int lFixedDecCount);
    // The next change of the text replaced what stood from this position on (a paste): the
    // grouping symbols written there before are no longer this reformatting's own.
    void TypedFrom(int position);
    // The plain locale text: sign, digits and the locale's decimal symbol, no grouping.
    QString GetCurrentLocalValue();
    // The value as a double; a non-empty text is read first as a Decimal.
    double GetSafeDoubleValue(const QString &sReqNumVal = QString());
    // The statement text of a number ("." as the decimal point, whatever the locale). A
    // non-empty text or a positive type is read first; otherwise the parts held are used.
    QString GetSQLSafeNumericString(const QString &sReqNumVal = QString(), int reqDataType = 0);
    void Kill();

    // True when the whole text reads as one number in the user's locale: blanks around it, a
    // sign, digits with grouping symbols between them (blanks where the symbol is a space), one
    // decimal mark as the reading above takes it, and an exponent after a digit ("1.5E-05"). Typing skips every other character; a value
    // that a condition or a write takes from code or an import must pass this first, so that
    // "abc", "NaN", "12abc34" or "" never become a number.
    static bool IsNumberText(const QString &text);
    // The number of a text that a number entry takes: one that IsNumberText passes and whose
    // number a Decimal holds. False, with nothing read, for any other text.
    static bool ReadNumberText(const QString &text, double &value);
    // The number of a plain decimal text ("-" or no sign, ASCII digits, the decimal symbol and
    // digits after it, blanks around) exactly as GetSafeDoubleValue reads it, without its
    // general reading (exponents, grouping, signs and symbols anywhere) and without an object:
    // leading zeros dropped, trailing decimal zeros dropped, the same digits read as a double.
    // False (nothing read) for any other text, a decimal symbol other than "." or ",", or more
    // digits than a decimal keeps (that reading cuts or refuses them).
    static bool ReadPlainDecimal(const QString &text, double &value);
    // True when an integer part of these digits (no leading zeros, "0" for none) fits a number
    // of the data type: 15 digits for decimals and computed results, 14 for a date and time,
    // otherwise 10 digits within the 32-bit range.
    static bool IntegerPartFits(int dataType, QStringView integerPart, bool negative);
    // The same limits for a whole number.
    static bool WholeNumberFits(int dataType, qint64 value);
    // A whole number as a field placement shows it: GetDisplayFormatByDesignObject of InitWhole
    // (10, value), written at once (a list formats one for every row).
    static QString WholeNumberDisplay(qint64 value, const NumberFormatSettings &placement);

private:
    void parseText(const QString &text);
    // The text without the grouping symbols of the last rebuilt text that the change left.
    QString withoutOwnGroupingSymbols(const QString &text) const;
    bool readWrittenDecimal(const QString &text);
    bool refuseWhenTooLarge();
    void ApplyDigitLimits(const NumberFormatSettings *placement);
    QString InsertGroupingSymbols(const QString &text, const NumberFormatSettings &placement) const;
    QString signText() const;

    QString m_decimalSymbol;
    QString m_groupingSymbol;
    bool m_typingBusy = false;
    QString m_lastTypedText;
    // The text the typing-time reformatting last wrote itself, whose grouping symbols are its
    // own; and where the next change began, when a paste told (-1: not told).
    QString m_lastRebuiltText;
    int m_typedFrom = -1;
    // The last reading took a "." for the decimal mark of a locale with another symbol.
    bool m_pointAsDecimal = false;
};
