/*
 * Builds display texts from plain values, without any field definition. Words for coded values
 * come from the shared displayed texts, while dates are checked first and then passed to the
 * pattern formatter. Values that have no display form give an empty string; some of these also
 * leave a trace message.
 */
#include "values/DisplayText.h"

#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "values/DatePattern.h"
#include "values/DateSettings.h"
#include "values/DateTimeText.h"
#include "values/DisplayedTexts.h"

namespace {

enum {
    procFormatDateParts = 8330,
    procFormatSpecialValue = 8333,
    procApplyDigitMask = 8334,
    procDigitsOnly = 8335
};

} // namespace

QString FormatSpecialValue(const QString &value, int dataType)
{
    TraceProcedure(procFormatSpecialValue);
    const DisplayedTexts &texts = displayedTexts();
    if (dataType == 25) {
        const double v = LeadingNumberSkippingBlanks(value);
        if (v == 0)
            return texts.displayedTextForFalse;
        if (v == 1)
            return texts.displayedTextForTrue;
        return QString();
    }
    if (dataType == 50) {
        bool isNumber = false;
        // The whole trimmed text must be a number: "2.0" counts as 2, while "2x" and empty text
        // are traced as errors.
        const double v = value.trimmed().toDouble(&isNumber);
        if (!isNumber) {
            TraceProcedure(-procFormatSpecialValue, 13, __LINE__,
                           QStringLiteral("Activity value is not a number: ") + value);
            return QString();
        }
        if (v == 0)
            return texts.displayedTextForInActive;
        if (v == 1)
            return texts.displayedTextForActive;
        if (v == 2)
            return texts.displayedTextForProtected;
        if (v == 3)
            return texts.displayedTextForDiscarded;
        // A number without a word, such as 4 or 1.5, gives "" with no trace message.
        return QString();
    }
    return QString();
}

QString ApplyDigitMask(const QString &text, const QString &mask, bool bBlankWhenNoDigits)
{
    TraceProcedure(procApplyDigitMask);
    QString result = mask;
    qsizetype searchFrom = 0;
    // The text "1a23" in the mask "##.##" fills "12.3#", and the slot left over then makes it
    // "12.30".
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            continue;
        const qsizetype slot = result.indexOf(QLatin1Char('#'), searchFrom);
        if (slot < 0)
            break;
        result[slot] = ch;
        searchFrom = slot + 1;
    }
    result.replace(QLatin1Char('#'), QLatin1Char('0'));
    if (bBlankWhenNoDigits) {
        // A mask without any "#" always equals its zero form, so it gives "" whatever the text.
        QString zeros = mask;
        zeros.replace(QLatin1Char('#'), QLatin1Char('0'));
        if (result == zeros)
            return QString();
    }
    return result;
}

QString DigitsOnly(const QString &text)
{
    TraceProcedure(procDigitsOnly);
    QString digits;
    for (const QChar ch : text) {
        // Only ASCII digits pass; digits of other scripts are dropped, which QChar::isDigit would
        // accept.
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    }
    return digits;
}

QString FormatDateParts(int day, int month, int year, QString &datePattern)
{
    TraceProcedure(procFormatDateParts);
    // Filled in before the date check, so the caller's variable changes even when the result is
    // "".
    if (datePattern.isEmpty())
        datePattern = dateSettings().dateDisplayFormatLong;
    if (!IsValidDate(day, month, year)) {
        TraceProcedure(-procFormatDateParts, 13, __LINE__,
                       QStringLiteral("%1/%2/%3 is not a date.").arg(year).arg(month).arg(day));
        return QString();
    }
    return ApplyDatePatternKeepingSlash(datePattern, year, month, day);
}
