/*
 * Converts numbers and flags to template text and back. The writers round to a fixed count of
 * significant digits and then drop needless zeros. The lenient reader takes the leading number and
 * ignores what follows, while the strict one demands that the whole text be a number; both share
 * one rounding to int.
 */
#include "templates/TemplateValueText.h"

#include <cmath>
#include <limits>

QString TemplateValueText::flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString TemplateValueText::singleNumber(float value)
{
    // Seven digits hide the noise of widening: 0.1f is about 0.100000001 as a double but is
    // written "0.1".
    return significant(double(value), 7);
}

QString TemplateValueText::doubleNumber(double value)
{
    return significant(value, 15);
}

qint64 TemplateValueText::thousandthsValue(float centimetres)
{
    // llround takes halves away from zero, unlike wholeNumber. 2.54 gives 2540.
    return qint64(std::llround(double(centimetres) * 1000.0));
}

QString TemplateValueText::thousandths(float centimetres)
{
    return QString::number(thousandthsValue(centimetres));
}

QString TemplateValueText::significant(double value, int digits)
{
    if (!std::isfinite(value) || value == 0.0)
        return QStringLiteral("0");
    // Round to the significant digits first (the 'g' form), then write that value in fixed
    // notation with only as many decimals as it needs.
    const double rounded = QString::number(value, 'g', digits).toDouble();
    // The bound keeps the cast within the range of qint64.
    if (rounded == std::trunc(rounded) && std::fabs(rounded) < 1e18)
        return QString::number(qint64(rounded));
    const int magnitude = int(std::floor(std::log10(std::fabs(rounded))));
    // For 0.0125 and 7 digits the magnitude is -2, so there are 8 decimals: "0.01250000", trimmed
    // to "0.0125".
    const int decimals = qBound(0, digits - 1 - magnitude, 30);
    QString text = QString::number(rounded, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

double TemplateValueText::readNumber(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    int end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    const int digitsStart = end;
    bool seenMark = false;
    QString number = trimmed.left(end);
    for (; end < trimmed.size(); ++end) {
        const QChar c = trimmed.at(end);
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
        } else if (!seenMark && (c == QLatin1Char('.') || c == QLatin1Char(','))) {
            seenMark = true;
            number += QLatin1Char('.');
        } else {
            // "12.5 cm" reads 12.5, and "1.234,5" stops at the second mark and reads 1.234.
            break;
        }
    }
    bool converted = end > digitsStart;
    const double value = converted ? number.toDouble(&converted) : 0.0;
    if (ok)
        *ok = converted;
    return converted ? value : 0.0;
}

namespace {

int roundedToInt(double value)
{
    const double rounded = std::nearbyint(value);   // the default rounding mode: halves to even
    // Written as a negation so that NaN, which fails each comparison, also ends here and never
    // reaches the cast.
    if (!(rounded > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(rounded < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(rounded);
}

} // namespace

int TemplateValueText::wholeNumber(const QString &text)
{
    return roundedToInt(readNumber(text));
}

int TemplateValueText::strictWholeNumber(const QString &text, bool *ok)
{
    QString trimmed = text.trimmed();
    trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool converted = false;
    // Unlike readNumber this refuses "12 cm" but accepts an exponent: "1e3" is 1000.
    const double value = trimmed.toDouble(&converted);
    converted = converted && std::isfinite(value) && std::fabs(value) < 2147483647.5;
    if (ok)
        *ok = converted;
    return converted ? roundedToInt(value) : 0;
}
