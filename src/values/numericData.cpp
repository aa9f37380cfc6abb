/*
 * Reads number text in the user's locale into a sign, integer digits and decimal digits, and
 * writes those parts back as display text, SQL text or a double. Text goes through resolveMarks,
 * which settles what each mark means, then parseText, which fills the parts, then
 * refuseWhenTooLarge, which depends on the data type, so the type must be set first.
 * ApplyDigitLimits trims the stored decimals just before output, so asking for a result can change
 * the object. A refused reading stays refused until the next one. The static functions and
 * readWrittenDecimal are shorter routes for common input and have to agree with the general
 * reading.
 */
#include "values/numericData.h"

#include "common/LocaleValues.h"
#include "common/Trace.h"

#include <QRegularExpression>

namespace {

// Numbers passed to TraceProcedure. Init and InitWhole report the same one.
enum : int {
    procCreate = 8300, procInit = 8301, procLoad = 8302, procDisplayByObject = 8303,
    procDisplayByValue = 8304, procRealTimeByObject = 8305, procRealTimeByValue = 8306,
    procLocalValue = 8307, procSafeDouble = 8308, procSQLString = 8309, procKill = 8310,
    procDigitLimits = 8311, procGrouping = 8312
};

// Limits of the integer digits by data type.
constexpr int decimalIntegerDigits = 15;
// Decimals past this count are cut, not rounded.
constexpr int decimalFractionDigits = 15;
// The length of a stored date-time, yyyymmddhhnnss.
constexpr int dateTimeDigits = 14;
// The length of 2147483647, so the length alone decides the range check except for numbers of
// exactly ten digits.
constexpr int wholeNumberDigits = 10;
// An exponent beyond this many places makes any number too large, or zero.
constexpr int exponentBound = 400;

// Takes ASCII digits only. QChar::isDigit also accepts digits of other scripts, which the
// arithmetic with '0' further down could not use.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// An empty symbol counts as blank. A blank grouping symbol is not checked for its place, because
// it cannot be told from a stray space; the reader simply skips it.
bool isBlankMark(const QString &mark)
{
    if (mark.isEmpty())
        return true;
    for (const QChar c : mark)
        if (!c.isSpace())
            return false;
    return true;
}

// Where a number text (without its exponent) has its decimal mark under the locale, or false
// when its marks do not read as one number. The locale's decimal symbol is a decimal mark; so
// is a "." that cannot be the locale's grouping symbol (a space, as in French), and a "." that
// is the grouping symbol but is not followed by exactly three digits ("3.5" in German). Blanks,
// letters and other signs are left to the reader, which ignores them. Refused: a second
// decimal mark ("1,2,3" where "," is the decimal symbol), and a grouping symbol that does not
// stand between a digit and exactly three digits or stands among the decimals ("1,2,3" where
// "," groups), which the reader would drop and so move the digits' places.
bool resolveMarks(QStringView text, const QString &decimal, const QString &grouping, qsizetype &decimalAt,
                  qsizetype &decimalLength)
{
    // -1 stands for no decimal mark, and no index in the reading loop ever equals it.
    decimalAt = -1;
    decimalLength = 0;
    const bool groupingShown = !isBlankMark(grouping);
    // True for "," with a space as grouping. Where "." is the grouping symbol this is false, and
    // the grouping branch below decides on each "." instead.
    const bool pointIsDecimal = decimal != QLatin1String(".") && grouping != QLatin1String(".");
    auto takeDecimal = [&](qsizetype at, qsizetype length) {
        if (decimalAt >= 0)
            return false;
        decimalAt = at;
        decimalLength = length;
        return true;
    };
    // A grouping symbol at i between a digit and exactly three digits.
    auto groupsThree = [&](qsizetype i) {
        const qsizetype after = i + grouping.size();
        if (i == 0 || !isDigit(text.at(i - 1)) || after + 3 > text.size())
            return false;
        for (qsizetype k = after; k < after + 3; ++k)
            if (!isDigit(text.at(k)))
                return false;
        return after + 3 == text.size() || !isDigit(text.at(after + 3));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The decimal symbol is tested before the grouping symbol, so it wins if the locale has
        // the same text for both.
        if (!decimal.isEmpty() && text.sliced(i).startsWith(decimal)) {
            if (!takeDecimal(i, decimal.size()))
                return false;
            // One less than the symbol's length, because the loop adds the last step.
            i += decimal.size() - 1;
        } else if (groupingShown && text.sliced(i).startsWith(grouping)) {
            // Once a decimal mark is found, no symbol may group any more. In German "1.234.5"
            // reads as 1234.5: the first "." groups three digits, the second does not and becomes
            // the decimal mark. "1.2.3" is refused, as its first "." is already the decimal mark.
            if (decimalAt < 0 && groupsThree(i)) {
                i += grouping.size() - 1;
            } else if (grouping == QLatin1String(".")) {
                if (!takeDecimal(i, 1))
                    return false;
            } else {
                return false;
            }
        } else if (pointIsDecimal && text.at(i) == QLatin1Char('.')) {
            if (!takeDecimal(i, 1))
                return false;
        }
    }
    return true;
}

// The decimal digits of the number's magnitude at the end of the buffer; their count.
int magnitudeDigits(qint64 value, char16_t (&digits)[20])
{
    int count = 0;
    // Subtracting in unsigned arithmetic also works for the smallest qint64, whose negation would
    // overflow as a signed value.
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    // The loop runs at least once, so 0 gives the single digit "0".
    do {
        digits[19 - count++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    return count;
}

} // namespace

numericData::numericData()
    : m_decimalSymbol(localeValues().localeDecimal),
      m_groupingSymbol(localeValues().localeThousands)
{
    TraceProcedure(procCreate);
    // Without a symbol the integer and decimal digits would run together on output, 1.5 becoming
    // "15".
    if (m_decimalSymbol.isEmpty())
        m_decimalSymbol = QStringLiteral(".");
}

QString numericData::signText() const
{
    return IsNegative ? QStringLiteral("-") : QString();
}

// The type is set before the load, because the load checks the number of digits against it. Empty
// text stands for zero.
void numericData::Init(int reqDataType, const QString &sInitNumValue)
{
    TraceProcedure(procInit);
    dataType = reqDataType;
    LoadLocalNumericData(sInitNumValue.isEmpty() ? QStringLiteral("0") : sInitNumValue);
}

// Fills the parts straight from the integer with no text reading, and therefore clears both
// refusal flags itself, as parseText does. The range check at the end still applies, so a value
// too large for the type ends up refused.
void numericData::InitWhole(int reqDataType, qint64 value)
{
    TraceProcedure(procInit);
    dataType = reqDataType;
    bDigitLimitExceeded = false;
    bMarksRefused = false;
    IsNegative = value < 0;
    sDecimalPart.clear();
    char16_t digits[20];
    const int count = magnitudeDigits(value, digits);
    sIntegerPart = QString(reinterpret_cast<const QChar *>(digits + 20 - count), count);
    refuseWhenTooLarge();
}

// Reading and size check are separate steps because RealTimeFormatByDesignObject calls parseText
// alone: a number that is too long while being typed must not lose its digits at once.
void numericData::LoadLocalNumericData(const QString &sInNumData)
{
    TraceProcedure(procLoad);
    parseText(sInNumData);
    refuseWhenTooLarge();
}

// Fills the sign and the two digit strings without looking at the data type. Afterwards the
// integer part has no leading zeros and is at least "0", which IntegerPartFits relies on when it
// counts characters; only refused marks leave both parts empty.
void numericData::parseText(const QString &rawText)
{
    bDigitLimitExceeded = false;
    bMarksRefused = false;
    m_pointAsDecimal = false;
    // A whole number as stored (an optional "-" and digits), which nearly every value is, is
    // taken in one pass: the digits from the first one that is not a leading zero.
    if (!m_decimalSymbol.isEmpty() && !isDigit(m_decimalSymbol.at(0)) && m_decimalSymbol.at(0) != QLatin1Char('-')) {
        const qsizetype start = rawText.startsWith(QLatin1Char('-')) ? 1 : 0;
        qsizetype firstDigit = -1;
        // A lone "-" or an empty text has no digits and is left to the general reading.
        bool plain = start < rawText.size();
        for (qsizetype i = start; plain && i < rawText.size(); ++i) {
            const QChar c = rawText.at(i);
            plain = isDigit(c);
            if (plain && firstDigit < 0 && c != QLatin1Char('0'))
                firstDigit = i;
        }
        if (plain) {
            IsNegative = start == 1;
            sDecimalPart.clear();
            // "-007" gives firstDigit 3 and the part "7"; a text of zeros alone has no such digit
            // and gives "0".
            sIntegerPart = firstDigit < 0 ? QStringLiteral("0") : rawText.sliced(firstDigit);
            return;
        }
    }
    // Blanks before the sign do not hide it.
    QString text = rawText.trimmed();
    // Only a leading "-" makes the number negative. Any other sign is skipped with the rest of the
    // non-digits.
    IsNegative = text.startsWith(QLatin1Char('-'));
    sIntegerPart.clear();
    sDecimalPart.clear();

    // An exponent ("1.5E-05", "2E+16", "1E5") is applied to the digits read before it.
    static const QRegularExpression exponentForm(QStringLiteral("^(.*[0-9])\\s*[Ee]([+-]?[0-9]+)$"));
    int exponent = 0;
    // This cheap test keeps the regular expression away from the many texts without an exponent.
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        const QRegularExpressionMatch match = exponentForm.match(text);
        if (match.hasMatch()) {
            // The exponent must be gone before the digits are collected, or its own digits would
            // be added to the number.
            text = match.captured(1);
            bool ok = false;
            exponent = match.captured(2).toInt(&ok);
            // The pattern lets only a sign and digits through, so a failed conversion means
            // overflow, and the sign tells in which direction.
            if (!ok)
                exponent = match.captured(2).startsWith(QLatin1Char('-')) ? -exponentBound : exponentBound;
            // The bound keeps the zero strings built below short. "1E99999999999" becomes 1 with
            // 400 zeros, which the size check then refuses; at the other end the digits lie far
            // behind the 15 decimals that are kept.
            exponent = qBound(-exponentBound, exponent, exponentBound);
        }
    }

    // One pass over the text, comparing in place: the work grows with the length of the text.
    const QStringView view(text);
    qsizetype decimalAt = -1, decimalLength = 0;
    // A refusal leaves both parts empty and the sign off, so nothing half read can be written out.
    if (!resolveMarks(view, m_decimalSymbol, m_groupingSymbol, decimalAt, decimalLength)) {
        bMarksRefused = true;
        IsNegative = false;
        return;
    }
    // Remembers that a "." was taken as the decimal mark although the locale uses another symbol.
    // The typing code then leaves the text alone, since in German "1.2" may still grow into
    // "1.234".
    m_pointAsDecimal = decimalAt >= 0 && m_decimalSymbol != QLatin1String(".") && view.at(decimalAt) == QLatin1Char('.');
    sIntegerPart.reserve(view.size());
    bool inDecimals = false;
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (i == decimalAt) {
            inDecimals = true;
            i += decimalLength - 1;
            continue;
        }
        // Blanks, grouping symbols, letters and signs are passed over here, so "1 234 kg" reads as
        // 1234. IsNumberText is the strict test for callers that must not accept this.
        const QChar c = view.at(i);
        if (!isDigit(c))
            continue;
        if (inDecimals)
            sDecimalPart += c;
        else if (!sIntegerPart.isEmpty() || c != QLatin1Char('0'))
            sIntegerPart += c;  // leading zeros are dropped
    }

    // The exponent moves the decimal point within the joined digits; no arithmetic is done, so no
    // precision is lost. "1.5E-05" has the digits "15" and point 1 - 5 = -4, giving four zeros and
    // "15" as decimals. "1.25E1" has point 2 and splits into "12" and "5". "2E+16" has point 17
    // and gets 16 zeros appended.
    if (exponent != 0) {
        const QString digits = sIntegerPart + sDecimalPart;
        const int point = int(sIntegerPart.size()) + exponent;
        if (point <= 0) {
            sIntegerPart.clear();
            sDecimalPart = QString(-point, QLatin1Char('0')) + digits;
        } else if (point >= digits.size()) {
            sIntegerPart = digits + QString(point - digits.size(), QLatin1Char('0'));
            sDecimalPart.clear();
        } else {
            sIntegerPart = digits.left(point);
            sDecimalPart = digits.mid(point);
        }
        // Decimals moved to the left of the point can bring zeros with them: "0.05E2" gives "05",
        // which becomes "5". A single "0" stays.
        while (sIntegerPart.size() > 1 && sIntegerPart.startsWith(QLatin1Char('0')))
            sIntegerPart.remove(0, 1);
    }
    // Reached for text such as ".5", for zeros alone and for text with no digits at all.
    if (sIntegerPart.isEmpty())
        sIntegerPart = QStringLiteral("0");
}

// Expects digits without leading zeros, because the length is compared first. Every type other
// than 11, 16 and 22 has the range of a 32-bit integer.
bool numericData::IntegerPartFits(int dataType, QStringView integerPart, bool negative)
{
    if (dataType == 11 || dataType == 16)
        return integerPart.size() <= decimalIntegerDigits;
    if (dataType == 22)
        return integerPart.size() <= dateTimeDigits;
    if (integerPart.size() > wholeNumberDigits)
        return false;
    if (integerPart.size() < wholeNumberDigits)
        return true;
    // Exactly ten digits are left here, which always fit in a qint64.
    const qint64 value = integerPart.toLongLong();
    // The value is a magnitude, so the negative side reaches one further: 2147483648 fits only
    // with a minus sign.
    return negative ? value <= 2147483648LL : value <= 2147483647LL;
}

// The rule of IntegerPartFits for a number instead of digits. The two must change together, since
// a value may be tested through either.
bool numericData::WholeNumberFits(int dataType, qint64 value)
{
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    if (dataType == 11 || dataType == 16)
        return magnitude < 1000000000000000ULL;   // 15 digits
    if (dataType == 22)
        return magnitude < 100000000000000ULL;    // 14 digits
    return value >= -2147483648LL && value <= 2147483647LL;
}

// Gives the text that InitWhole with type 10 followed by GetDisplayFormatByDesignObject would
// give, but without building an object. A value outside the 32-bit range gives an empty text,
// without the texts before and after it.
QString numericData::WholeNumberDisplay(qint64 value, const NumberFormatSettings &placement)
{
    if (!WholeNumberFits(10, value))
        return QString();
    const QString &grouping = localeValues().localeThousands;
    const bool grouped = placement.numUseThousandSep && !grouping.isEmpty();
    // Ten digits, a sign and a grouping symbol between each three: within the buffer for a
    // symbol of up to 4 characters.
    if (grouped && grouping.size() > 4) {
        numericData number;
        number.InitWhole(10, value);
        return number.GetDisplayFormatByDesignObject(placement);
    }
    char16_t digits[20];
    const int count = magnitudeDigits(value, digits);
    // Ten digits take at most three grouping symbols, as in 2,147,483,648; a longer number range
    // or symbol needs a larger buffer.
    char16_t text[1 + 10 + 3 * 4];
    int n = 0;
    if (value < 0)
        text[n++] = u'-';
    for (int k = 0; k < count; ++k) {
        text[n++] = digits[20 - count + k];
        // A symbol after each digit with a multiple of three digits after it.
        const int after = count - 1 - k;
        // For 1234567 a symbol follows the digits with 6 and 3 digits after them, giving
        // "1,234,567". The test for more than zero prevents a symbol at the end.
        if (grouped && after > 0 && after % 3 == 0) {
            for (const QChar c : grouping)
                text[n++] = c.unicode();
        }
    }
    const QString number(reinterpret_cast<const QChar *>(text), n);
    if (placement.numPreText.isEmpty() && placement.numAfterText.isEmpty())
        return number;
    return placement.numPreText + number + placement.numAfterText;
}

bool numericData::refuseWhenTooLarge()
{
    // An earlier refusal has to be answered first: it emptied the integer part, and an empty part
    // would pass the size check.
    if (bDigitLimitExceeded || bMarksRefused)
        return true;
    const bool tooLarge = !IntegerPartFits(dataType, sIntegerPart, IsNegative);
    if (tooLarge) {
        bDigitLimitExceeded = true;
        IsNegative = false;
        sIntegerPart.clear();
        sDecimalPart.clear();
    }
    return tooLarge;
}

// Brings the stored parts into the form the type and placement allow. The cut is lasting: after a
// display with two fixed decimals, 1.239 is held as 1.23, and later results start from that.
void numericData::ApplyDigitLimits(const NumberFormatSettings *placement)
{
    TraceProcedure(procDigitLimits);
    // Checked again here because parts that come from typing were read without a size check.
    if (refuseWhenTooLarge())
        return;
    if (dataType == 11 || dataType == 16) {
        if (placement && placement->numUseFixedDecimals) {
            // A negative count is treated as no decimals.
            const int count = qMax(placement->numDecimalCount, 0);
            // Fixed decimals are cut or filled to the exact count: with three, "5" becomes "500"
            // and "12345" becomes "123".
            sDecimalPart = sDecimalPart.left(count).leftJustified(count, QLatin1Char('0'));
        } else {
            // The cut comes before the zeros are removed, since it can leave new zeros at the end.
            sDecimalPart = sDecimalPart.left(decimalFractionDigits);
            while (sDecimalPart.endsWith(QLatin1Char('0')))
                sDecimalPart.chop(1);
        }
    } else {
        // Other types are whole numbers, so 7.9 becomes 7 without rounding.
        sDecimalPart.clear();
    }
}

// Expects the integer digits without a sign, which callers put in front afterwards.
QString numericData::InsertGroupingSymbols(const QString &text, const NumberFormatSettings &placement) const
{
    TraceProcedure(procGrouping);
    if (!placement.numUseThousandSep)
        return text;
    // A symbol after each digit that has a multiple of three characters after it.
    QString result;
    const qsizetype n = text.size();
    result.reserve(n + (n / 3) * m_groupingSymbol.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        result += c;
        // The count includes the current digit, so 4, 7 and 10 mean three, six and nine digits
        // after it. In "1234567" the symbol follows the digits at count 7 and count 4.
        const qsizetype count = n - i;
        if (count >= 4 && (count - 4) % 3 == 0 && isDigit(c))
            result += m_groupingSymbol;
    }
    return result;
}

QString numericData::GetDisplayFormatByDesignObject(const NumberFormatSettings &targetDesignObject)
{
    TraceProcedure(procDisplayByObject);
    ApplyDigitLimits(&targetDesignObject);
    // A refused number shows nothing at all, not even the texts before and after it.
    if (isRefused())
        return QString();
    QString number;
    // Only types 10, 11 and 16 produce digits here. For any other type the number stays empty and
    // the result is just the surrounding texts.
    if (dataType == 10) {
        number = IsNegative ? signText() + InsertGroupingSymbols(sIntegerPart, targetDesignObject)
                            : InsertGroupingSymbols(sIntegerPart, targetDesignObject);
    } else if (dataType == 11 || dataType == 16) {
        number = signText() + InsertGroupingSymbols(sIntegerPart, targetDesignObject);
        if (!sDecimalPart.isEmpty())
            number += m_decimalSymbol + sDecimalPart;
    }
    if (!number.isEmpty() && targetDesignObject.numPreText.isEmpty() && targetDesignObject.numAfterText.isEmpty())
        return number;
    return targetDesignObject.numPreText + number + targetDesignObject.numAfterText;
}

// Packs the single arguments into a placement so that both display methods share one formatter.
// The texts keep the placement's defaults when all three are empty.
QString numericData::GetDisplayFormatByValue(bool bUseThousandSep, bool bFixedDecimals, int lFixedDecCount,
                                             const QString &reqPreText, const QString &reqAfterText,
                                             const QString &reqFormattingString)
{
    TraceProcedure(procDisplayByValue);
    NumberFormatSettings placement;
    placement.numUseThousandSep = bUseThousandSep;
    placement.numUseFixedDecimals = bFixedDecimals;
    placement.numDecimalCount = lFixedDecCount;
    if (!reqPreText.isEmpty() || !reqAfterText.isEmpty() || !reqFormattingString.isEmpty()) {
        placement.numPreText = reqPreText;
        placement.numAfterText = reqAfterText;
        placement.maskIsActive = true;
        placement.maskString = reqFormattingString;
    }
    return GetDisplayFormatByDesignObject(placement);
}

// Reformats an edit box after a change, or when it gains focus. Both text and selStart are read
// and written. On a change the box text is parsed into the parts and rebuilt with grouping
// symbols, and the caret is put back after the same digit. On entering focus the text is built
// from the parts already held, and the caret stays as it is unless a special case below applies.
void numericData::RealTimeFormatByDesignObject(QString &text, int &selStart,
                                               const NumberFormatSettings &targetDesignObject, bool bEntersFocus)
{
    TraceProcedure(procRealTimeByObject);
    // Setting the editor's text raises its change event, which calls here again.
    if (m_typingBusy)
        return;
    // Cleared on the last line of the method. A return added in between would have to clear it
    // too, or all later typing would be ignored.
    m_typingBusy = true;

    const QString &d = m_decimalSymbol;
    const QString boxText = text;
    const QString t = bEntersFocus
        ? signText() + sIntegerPart + (sDecimalPart.isEmpty() ? QString() : d + sDecimalPart)
        : boxText.trimmed();
    // The grouping symbols written by the previous call are taken out first. They stand in the
    // wrong places once a digit is added or removed, and the reading would refuse them.
    parseText(bEntersFocus ? t : withoutOwnGroupingSymbols(t));
    // The position given to TypedFrom holds for one change only.
    m_typedFrom = -1;
    // An "e" after a digit begins an exponent ("1e5"), which the reading applies once its
    // digits follow.
    static const QRegularExpression exponentMark(QStringLiteral("[0-9]\\s*[Ee]"));
    const bool exponentTyped = !bEntersFocus && t.contains(exponentMark);

    if (!bEntersFocus && (bMarksRefused || m_pointAsDecimal || exponentTyped)) {
        // Left as typed: a refused text for the user to see, or a "." or an exponent whose
        // reading may still change with the next characters.
    } else if (t == d) {
        // A lone decimal symbol gets its zero, and the caret goes behind the symbol so the
        // decimals can follow.
        text = QStringLiteral("0") + d;
        selStart = 2;
        m_lastRebuiltText = text;
    } else if (t == QStringLiteral("-") + d) {
        text = QStringLiteral("-0") + d;
        selStart = 3;
        m_lastRebuiltText = text;
    } else if (t == QLatin1String("0-") || t == QLatin1String("-")) {
        // A "-" typed behind the zero that stands for an empty box starts a negative number.
        text = QStringLiteral("-");
        selStart = 1;
        m_lastRebuiltText = text;
    } else if (t.isEmpty()) {
        // A cleared box shows "0" with the caret behind it; the next digit replaces it, as leading
        // zeros are dropped in the reading.
        text = QStringLiteral("0");
        selStart = 1;
        m_lastRebuiltText = text;
    } else if (t.startsWith(d)) {
        // The text stays as typed. Only when the symbol is new does the caret move in front of it,
        // where the integer digits are missing.
        if (!m_lastTypedText.contains(d))
            selStart = 0;
    } else if (t.startsWith(QStringLiteral("-") + d)) {
        // The same for a negative number, with the caret between the minus and the symbol.
        if (!m_lastTypedText.contains(d))
            selStart = 1;
    } else {
        // Grouping symbols come and go when the text is rebuilt, so the caret is measured in
        // characters that survive: digits, the minus and the decimal symbol. With "1234" and the
        // caret at 2, two such characters precede it; in "1,234" the second one ends at 3, the new
        // caret position.
        auto counts = [&d](QChar c) { return isDigit(c) || c == QLatin1Char('-') || (!d.isEmpty() && c == d.at(0)); };
        int k = 0;
        // Uses the untrimmed text, because that is the text the caret position refers to.
        const int before = qBound(0, selStart, int(boxText.size()));
        for (int i = 0; i < before; ++i)
            k += counts(boxText.at(i)) ? 1 : 0;

        QString newText;
        if (dataType == 10) {
            newText = signText() + InsertGroupingSymbols(sIntegerPart.left(wholeNumberDigits), targetDesignObject);
        } else if (dataType == 11 || dataType == 16) {
            newText = signText() + InsertGroupingSymbols(sIntegerPart, targetDesignObject);
            // A symbol without decimals yet is written back too; otherwise "12." would lose its
            // point before the first decimal could be typed.
            const bool typedDecimal = t.contains(d);
            if (targetDesignObject.numUseFixedDecimals) {
                const int count = qMax(targetDesignObject.numDecimalCount, 0);
                // Fixed decimals are cut here but not filled with zeros, which would get in the
                // way of typing.
                sDecimalPart = sDecimalPart.left(count);
                if (typedDecimal && count != 0)
                    newText += d + sDecimalPart;
            } else if (typedDecimal) {
                newText += d + sDecimalPart.left(decimalFractionDigits);
            }
        }
        text = newText;
        m_lastRebuiltText = newText;
        if (!bEntersFocus) {
            int passed = 0;
            int seen = 0;
            if (k > 0) {
                // The end of the text is the answer when fewer than k characters are found, as
                // happens after surplus digits were cut. With k at 0 the caret goes to the start.
                passed = int(newText.size());
                for (int i = 0; i < newText.size(); ++i) {
                    if (counts(newText.at(i)) && ++seen == k) {
                        passed = i + 1;
                        break;
                    }
                }
            }
            selStart = passed;
        }
    }
    // Kept for every outcome, to tell whether a decimal symbol is new. m_lastRebuiltText is set
    // only where the text was written here, so symbols the user typed are not mistaken for
    // inserted ones.
    m_lastTypedText = text;
    m_typingBusy = false;
}

// To be called before the formatting of the change it belongs to. It limits how far the start of
// the new text may be matched with the last one, since repeated characters can make the two look
// equal beyond the place of the change.
void numericData::TypedFrom(int position)
{
    m_typedFrom = qMax(position, 0);
}

// Drops the grouping symbols of the last rebuilt text that the change left untouched, and keeps
// those just typed for the reading to judge. After "1,234" a typed 5 gives "1,2345"; the comma
// lies in the unchanged start and goes, leaving "12345". With the comma kept, four digits would
// follow it and the text would be refused.
QString numericData::withoutOwnGroupingSymbols(const QString &text) const
{
    const QString &g = m_groupingSymbol;
    const QString &last = m_lastRebuiltText;
    // A blank symbol needs no removal, as the reading skips blanks wherever they stand.
    if (isBlankMark(g) || last.isEmpty() || !last.contains(g))
        return text;
    // What the change left of the last text: the same characters before and after it.
    qsizetype prefix = 0;
    const qsizetype shorter = qMin(text.size(), last.size());
    while (prefix < shorter && text.at(prefix) == last.at(prefix))
        ++prefix;
    if (m_typedFrom >= 0)
        prefix = qMin<qsizetype>(prefix, m_typedFrom);
    qsizetype suffix = 0;
    // Limited to what the prefix left over, so that no character is counted in both.
    while (suffix < shorter - prefix && text.at(text.size() - 1 - suffix) == last.at(last.size() - 1 - suffix))
        ++suffix;
    QString reading;
    reading.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool kept = i < prefix || i >= text.size() - suffix;
        if (kept && QStringView(text).sliced(i).startsWith(g)) {
            i += g.size() - 1;
            continue;
        }
        reading += text.at(i);
    }
    return reading;
}

void numericData::RealTimeFormatByValue(QString &text, int &selStart, bool bUseThousandSep, bool bEntersFocus,
                                        bool bFixedDecimals, int lFixedDecCount)
{
    TraceProcedure(procRealTimeByValue);
    NumberFormatSettings placement;
    placement.numUseThousandSep = bUseThousandSep;
    placement.numUseFixedDecimals = bFixedDecimals;
    placement.numDecimalCount = lFixedDecCount;
    RealTimeFormatByDesignObject(text, selStart, placement, bEntersFocus);
}

// Gives the number with the locale's decimal symbol and no grouping, in a form parseText can read
// again. Without a placement, decimals are cut to 15 and lose their trailing zeros.
QString numericData::GetCurrentLocalValue()
{
    TraceProcedure(procLocalValue);
    ApplyDigitLimits(nullptr);
    if (isRefused())
        return QString();
    return signText() + sIntegerPart + (sDecimalPart.isEmpty() ? QString() : m_decimalSymbol + sDecimalPart);
}

// With no argument the held parts are converted. With a text, that text is read as type 11 and
// replaces the type and parts held before. The result is 0.0 both for zero and for a refused
// number, so a caller that needs the difference must ask isRefused.
double numericData::GetSafeDoubleValue(const QString &sReqNumVal)
{
    TraceProcedure(procSafeDouble);
    QString number;
    if (!sReqNumVal.isEmpty()) {
        number = GetSQLSafeNumericString(sReqNumVal, 11);
    } else {
        ApplyDigitLimits(nullptr);
        if (!isRefused())
            number = signText() + sIntegerPart + (sDecimalPart.isEmpty() ? QString() : QStringLiteral(".") + sDecimalPart);
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

// A decimal as this reading writes it back (an optional "-", the integer digits without leading
// zeros, at most 15, and at most 15 decimals after the decimal symbol without trailing zeros,
// nothing else) is taken as it stands: the general reading would give the same parts.
bool numericData::readWrittenDecimal(const QString &text)
{
    if (m_decimalSymbol.size() != 1)
        return false;
    const QChar decimal = m_decimalSymbol.at(0);
    if (isDigit(decimal) || decimal == QLatin1Char('-'))
        return false;
    const QStringView t(text);
    const bool negative = t.startsWith(QLatin1Char('-'));
    qsizetype i = negative ? 1 : 0;
    const qsizetype integerStart = i;
    while (i < t.size() && isDigit(t.at(i)))
        ++i;
    const qsizetype integerDigits = i - integerStart;
    // A leading zero is accepted only as the single digit of "0" or "0.5"; "007" goes to the
    // general reading, which drops the zeros.
    if (integerDigits < 1 || integerDigits > decimalIntegerDigits
        || (integerDigits > 1 && t.at(integerStart) == QLatin1Char('0')))
        return false;
    qsizetype decimalStart = i;
    if (i < t.size()) {
        if (t.at(i) != decimal)
            return false;
        decimalStart = ++i;
        while (i < t.size() && isDigit(t.at(i)))
            ++i;
        const qsizetype decimals = i - decimalStart;
        // A trailing zero or a missing decimal, as in "1.50" or "1.", also goes to the general
        // reading.
        if (i != t.size() || decimals < 1 || decimals > decimalFractionDigits || t.at(i - 1) == QLatin1Char('0'))
            return false;
    }
    // The object is changed only from here on, after every check has passed, so a false result
    // leaves it as it was.
    bDigitLimitExceeded = false;
    bMarksRefused = false;
    IsNegative = negative;
    sIntegerPart = t.sliced(integerStart, integerDigits).toString();
    sDecimalPart = decimalStart < t.size() ? t.sliced(decimalStart).toString() : QString();
    return true;
}

// The result has "." as decimal mark and no grouping: German "1.234,50" becomes "1234.5". A
// refused text gives an empty string, which callers must not put into a statement as a number.
QString numericData::GetSQLSafeNumericString(const QString &sReqNumVal, int reqDataType)
{
    TraceProcedure(procSQLString);
    if ((reqDataType == 11 || reqDataType == 16) && readWrittenDecimal(sReqNumVal)) {
        dataType = reqDataType;
        if (m_decimalSymbol == QLatin1String(".") || sDecimalPart.isEmpty())
            return sReqNumVal;  // the same text
        return signText() + sIntegerPart + QLatin1Char('.') + sDecimalPart;
    }
    // An empty text with type 0 skips the reading and writes the parts already held. An empty text
    // with a type gives zero.
    if (!sReqNumVal.isEmpty() || reqDataType > 0)
        Init(reqDataType, sReqNumVal);
    ApplyDigitLimits(nullptr);
    if (isRefused())
        return QString();
    return signText() + sIntegerPart + (sDecimalPart.isEmpty() ? QString() : QStringLiteral(".") + sDecimalPart);
}

// False means that the text is not in this simple form, not that it is no number; value is then
// untouched. Grouping symbols, exponents, a leading "+" and more than 15 digits on either side of
// the mark are all left to the general reading.
bool numericData::ReadPlainDecimal(const QString &text, double &value)
{
    constexpr qsizetype maxDigits = 15;     // integer digits, and decimals, of a decimal number
    const QString &symbol = localeValues().localeDecimal;
    if (!symbol.isEmpty() && symbol != QLatin1String(".") && symbol != QLatin1String(","))
        return false;
    const char16_t decimal = symbol.isEmpty() ? u'.' : symbol.at(0).unicode();
    const QStringView t = QStringView(text).trimmed();
    qsizetype i = 0;
    const bool negative = i < t.size() && t.at(i) == u'-';
    if (negative)
        ++i;
    const qsizetype integerStart = i;
    while (i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9')
        ++i;
    const qsizetype integerEnd = i;
    if (integerEnd == integerStart)
        return false;
    qsizetype decimalStart = i, decimalEnd = i;
    if (i < t.size() && t.at(i) == decimal) {
        decimalStart = ++i;
        while (i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9')
            ++i;
        decimalEnd = i;
        if (decimalEnd == decimalStart)
            return false;
    }
    if (i != t.size())
        return false;
    // Zeros at both ends are dropped before counting, as they add nothing to the value. "0001.500"
    // leaves the digits 1 and 5 with one decimal, and 15 / 10 gives 1.5.
    qsizetype firstDigit = integerStart;
    while (firstDigit < integerEnd && t.at(firstDigit) == u'0')
        ++firstDigit;
    while (decimalEnd > decimalStart && t.at(decimalEnd - 1) == u'0')
        --decimalEnd;
    if (integerEnd - firstDigit > maxDigits || decimalEnd - decimalStart > maxDigits)
        return false;
    // Up to 15 significant digits make an integer that a double holds exactly, and 10 to the
    // power of the decimals is exact as well: their quotient, rounded once by the division, is
    // the correctly rounded value of the text, which the text reading below also gives.
    const qsizetype integerDigits = integerEnd - firstDigit;
    const qsizetype decimalDigits = decimalEnd - decimalStart;
    if (integerDigits + decimalDigits <= maxDigits) {
        static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        qint64 digits = 0;
        for (qsizetype k = firstDigit; k < integerEnd; ++k)
            digits = digits * 10 + (t.at(k).unicode() - u'0');
        for (qsizetype k = decimalStart; k < decimalEnd; ++k)
            digits = digits * 10 + (t.at(k).unicode() - u'0');
        value = double(digits) / powersOfTen[decimalDigits];
        if (negative)
            value = -value;
        return true;
    }
    // With 16 to 30 digits the integer would no longer be exact in a double, so the digits are
    // rewritten with "." and converted as text.
    QString number;
    number.reserve(2 + 2 * maxDigits + 1);
    if (negative)
        number += u'-';
    if (firstDigit == integerEnd)
        number += u'0';
    else
        number += t.sliced(firstDigit, integerEnd - firstDigit);
    if (decimalEnd > decimalStart) {
        number += u'.';
        number += t.sliced(decimalStart, decimalEnd - decimalStart);
    }
    bool ok = false;
    value = number.toDouble(&ok);
    if (!ok)
        value = 0.0;
    return true;
}

// The strict counterpart of parseText, which ignores whatever it does not know: "12 kg" reads as
// 12 there but is no number here. The size of the number is not checked.
bool numericData::IsNumberText(const QString &text)
{
    const QString decimal = localeValues().localeDecimal.isEmpty() ? QStringLiteral(".") : localeValues().localeDecimal;
    const QString grouping = localeValues().localeThousands;
    const bool blankGrouping = isBlankMark(grouping);
    const QStringView t = QStringView(text).trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    const qsizetype mantissaStart = i;
    int digits = 0;
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (isDigit(c)) {
            ++digits;
            ++i;
        } else if (t.sliced(i).startsWith(decimal)) {
            i += decimal.size();
        } else if (!grouping.isEmpty() && !blankGrouping && t.sliced(i).startsWith(grouping)) {
            i += grouping.size();
        } else if (c == QLatin1Char('.')) {
            // Any "." is let through at this point; resolveMarks decides below whether it groups,
            // is the decimal mark or has to be refused.
            ++i;
        } else if (blankGrouping && c.isSpace() && digits > 0 && i + 1 < t.size() && isDigit(t.at(i + 1))) {
            ++i;    // a space between digits groups them where the grouping symbol is one
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    qsizetype decimalAt = -1, decimalLength = 0;
    // Only the part between sign and exponent is passed on, the same stretch in which parseText
    // looks for marks.
    if (!resolveMarks(t.sliced(mantissaStart, i - mantissaStart), decimal, grouping, decimalAt, decimalLength))
        return false;
    // The exponent must follow a digit directly, so "5.e3" is not a number. Looking back one place
    // is possible because at least one digit has been read.
    if (i < t.size() && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E')) && isDigit(t.at(i - 1))) {
        qsizetype k = i + 1;
        if (k < t.size() && (t.at(k) == QLatin1Char('-') || t.at(k) == QLatin1Char('+')))
            ++k;
        const qsizetype first = k;
        while (k < t.size() && isDigit(t.at(k)))
            ++k;
        if (k == first)
            return false;
        i = k;
    }
    // Anything left unread makes the whole text no number.
    return i == t.size();
}

// Tests the form first and the size second: sixteen integer digits pass IsNumberText but are
// refused for type 11. On false, value keeps what it had.
bool numericData::ReadNumberText(const QString &text, double &value)
{
    if (!IsNumberText(text))
        return false;
    numericData number;
    number.Init(11, text);
    if (number.isRefused())
        return false;
    value = number.GetSafeDoubleValue();
    return true;
}

// Only traces the call; the parts and flags keep their values.
void numericData::Kill()
{
    TraceProcedure(procKill);
}
