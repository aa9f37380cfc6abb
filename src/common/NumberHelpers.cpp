/*
 * Reads numbers from text and formats numbers as text. LeadingNumber does the reading: ValDot and
 * LeadingNumberSkippingBlanks first clean the text for it, and the whole-number readers round its
 * result and check the range before converting. It expects "." as the decimal separator whatever
 * the locale; the locale's separators enter in ValDot, ToTrimmedString and formatPattern. Text
 * without a usable number gives 0, which callers cannot tell from a real 0.
 */
#include "common/NumberHelpers.h"

#include "common/Clock.h"
#include "common/LocaleValues.h"
#include "common/Trace.h"

#include <cmath>
#include <limits>
#include <cstdlib>

namespace {

constexpr int procRoundUpToStep = 60120;
constexpr int procRoundDownToStep = 60121;

// A number in a VB "#.00" / "##.0" / "###" pattern: no leading zero before the decimal
// separator, the locale's decimal separator.
QString formatPattern(double value, int decimals)
{
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    // Checked on the rounded digits, so -0.3 without decimals gives "0" and not "-0".
    const bool zero = digits.toDouble() == 0.0;
    // 0.98 becomes ".98".
    if (decimals > 0 && digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    if (decimals > 0)
        digits.replace(QLatin1Char('.'), localeValues().localeDecimal);
    return (value < 0 && !zero ? QStringLiteral("-") : QString()) + digits;
}

} // namespace

double LeadingNumber(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    // The common case, a plain whole number of up to 15 digits, is exact as a double: it is
    // read without building a text for the conversion (the loaders read thousands of them).
    {
        // The sign and digits are scanned with a separate index, so the general path below can
        // start again from i.
        qsizetype j = i;
        const bool negative = j < n && text.at(j) == QLatin1Char('-');
        if (j < n && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            ++j;
        const qsizetype first = j;
        qint64 whole = 0;
        // Stopping after 16 digits keeps the sum within 64 bits and still shows that the number is
        // longer than 15.
        while (j < n && j - first < 16 && text.at(j) >= QLatin1Char('0') && text.at(j) <= QLatin1Char('9'))
            whole = whole * 10 + (text.at(j++).unicode() - '0');
        const qsizetype count = j - first;
        // A point or an exponent may continue the number, so "12.5" and "12e3" take the general
        // path, while "12abc" gives 12 here.
        const bool plainEnd = j == n || (text.at(j) != QLatin1Char('.') && text.at(j) != QLatin1Char('e')
                                         && text.at(j) != QLatin1Char('E')
                                         && !(text.at(j) >= QLatin1Char('0') && text.at(j) <= QLatin1Char('9')));
        if (count > 0 && count <= 15 && plainEnd)
            return negative ? -double(whole) : double(whole);
    }
    QString number;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        number += text.at(i++);
    bool digits = false;
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        number += text.at(i++);
        digits = true;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        number += text.at(i++);
        while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
            number += text.at(i++);
            digits = true;
        }
    }
    // A sign or a point alone is no number.
    if (!digits)
        return 0.0;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        // The exponent is collected apart and added only if it has digits: "1.5e2" gives 150, but
        // "1.5e" gives 1.5 where the conversion of the whole text would fail.
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            exponent += text.at(j++);
        bool expDigits = false;
        while (j < n && text.at(j) >= QLatin1Char('0') && text.at(j) <= QLatin1Char('9')) {
            exponent += text.at(j++);
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number too large for a double, such as "1e999", gives 0 rather than infinity.
    return ok && std::isfinite(value) ? value : 0.0;
}

double ValDot(const QString &text)
{
    const LocaleValues &locale = localeValues();
    QString plain = text;
    // Thousands separators must go before the decimal one is replaced: with "." and "," as
    // separators, "1.234,5" becomes "1234,5" and then "1234.5". In the other order both points
    // would be removed.
    if (!locale.localeThousands.isEmpty() && locale.localeThousands != locale.localeDecimal)
        plain.remove(locale.localeThousands);
    if (!locale.localeDecimal.isEmpty() && locale.localeDecimal != QLatin1String("."))
        plain.replace(locale.localeDecimal, QStringLiteral("."));
    return LeadingNumber(plain);
}

double LeadingNumberSkippingBlanks(const QString &text)
{
    QString compact = text;
    // LeadingNumber skips blanks only in front and stops at an inner one, so "1 440" would
    // otherwise read 1.
    compact.remove(QLatin1Char(' '));
    compact.remove(QLatin1Char('\t'));
    return LeadingNumber(compact);
}

int LeadingWholeNumber(const QString &text)
{
    const double value = std::nearbyint(LeadingNumber(text));
    // The range is checked while the value is still a double, because converting one that does not
    // fit is undefined.
    if (value > 2147483647.0 || value < -2147483648.0)
        return 0;
    return int(value);
}

int OptionNumberAt(const QString &options, int position, int width)
{
    const qsizetype first = position - 1;
    // Nine digits at most, so the sum cannot overflow an int. In "0125", position 2 and width 2
    // read "12".
    if (first >= 0 && width > 0 && width <= 9 && first + width <= options.size()) {
        int number = 0;
        qsizetype at = first;
        for (; at < first + width; ++at) {
            const char16_t c = options.at(at).unicode();
            if (c < u'0' || c > u'9')
                break;
            number = number * 10 + (c - u'0');
        }
        if (at == first + width)
            return number;
    }
    // Fields with blanks, signs or other characters, or cut short by the end of the string, are
    // read here: " 7" gives 7.
    return LeadingWholeNumber(options.mid(position - 1, width));
}

qint64 LeadingWholeNumber64(const QString &text)
{
    const double value = std::nearbyint(LeadingNumber(text));
    // The limit lies a little below 2^63, so the conversion cannot overflow.
    if (!(std::fabs(value) < 9.2e18))
        return 0;
    return qint64(value);
}

QString ToTrimmedString(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
        QString text = QString::number(value.toDouble(), 'g', 15);
        text.replace(QLatin1Char('.'), localeValues().localeDecimal);
        return text.trimmed();
    }
    default:
        return value.toString().trimmed();
    }
}

double RoundUpToStep(double value, double step)
{
    TraceProcedure(procRoundUpToStep);
    if (step == 0.0) {
        TraceProcedure(-procRoundUpToStep, 11, __LINE__, QStringLiteral("Division by zero"));
        return 0.0;
    }
    // Adding just under 1 keeps exact multiples in place: with step 5, 10 stays 10 and 10.1 gives
    // 15.
    return std::floor(value / step + 0.99999999999) * step;
}

double RoundDownToStep(double value, double step)
{
    TraceProcedure(procRoundDownToStep);
    if (step == 0.0) {
        TraceProcedure(-procRoundDownToStep, 11, __LINE__, QStringLiteral("Division by zero"));
        return 0.0;
    }
    // Floors towards minus infinity, so -7 with step 5 gives -10.
    return std::floor(value / step) * step;
}

// Points (0, 0) and (3, 4) give 5. The test is written negated because a NaN fails every
// comparison and must also take the largest value before the conversion.
int Distance(double x1, double y1, double x2, double y2)
{
    const double d = std::nearbyint(std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)));
    // A distance beyond the whole numbers (or of points that are no numbers) is the largest one.
    if (!(d <= double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(d);
}

QString FormatFileSize(qint32 bytes)
{
    const double count = bytes;
    if (bytes == 0)
        return QStringLiteral("0 K");
    if (bytes >= 1 && bytes <= 1023)
        return QString::number(bytes) + QStringLiteral(" Bytes");
    // The limits sit where rounding would add a digit: 10234 bytes show as "9.99 K", while 10235
    // would round to "10.00" and so moves to one decimal, "10.0 K".
    if (bytes >= 1024 && bytes <= 10234)
        return formatPattern(count / 1024.0, 2) + QStringLiteral(" K");
    if (bytes >= 10235 && bytes <= 102348)
        return formatPattern(count / 1024.0, 1) + QStringLiteral(" K");
    if (bytes >= 102349 && bytes <= 1023487)
        return formatPattern(std::trunc(count / 1024.0), 0) + QStringLiteral(" K");
    // The switch to M comes before a full megabyte, so 1023488 bytes show as ".98 M".
    if (bytes >= 1023488 && bytes <= 10480517)
        return formatPattern(count / 1048576.0, 2) + QStringLiteral(" M");
    if (bytes >= 10480518 && bytes <= 104805171)
        return formatPattern(count / 1048576.0, 1) + QStringLiteral(" M");
    // Negative sizes match none of the ranges and end here too.
    return formatPattern(count / 1048576.0, 0) + QStringLiteral(" M");
}

QString RecordCountText(qint64 n)
{
    if (n <= 0)
        return QStringLiteral("No records");
    if (n == 1)
        return QStringLiteral("1 record");
    return QString::number(n) + QStringLiteral(" records");
}

QString OrdinalSuffix(qint64 number)
{
    // The last two digits decide; taken before the sign is dropped, so the lowest number
    // (which has no positive counterpart) is read as well.
    const qint64 n = std::abs(number % 100);
    // A tens digit of 1 skips the switch: 11, 12 and 113 take "th", while 21 takes "st".
    if (n / 10 != 1) {
        switch (n % 10) {
        case 1: return QStringLiteral("st");
        case 2: return QStringLiteral("nd");
        case 3: return QStringLiteral("rd");
        default: break;
        }
    }
    return QStringLiteral("th");
}

QDateTime GetCurrentDateTime()
{
    return currentClock().now();
}
