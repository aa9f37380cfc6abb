/*
 * Converts report lengths between centimetres, inches and text. Setting texts are written with "."
 * whatever the locale, while dialog texts take their separators from localeValues().
 */
#include "reports/ReportLengths.h"

#include "common/LocaleValues.h"
#include "common/NumberHelpers.h"

#include <charconv>
#include <cmath>

double cmToDisplay(bool inches)
{
    return inches ? 1.0 / 2.54 : 1.0;
}

double displayToCm(bool inches)
{
    return inches ? 2.54 : 1.0;
}

QString SettingLengthText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // std::to_chars writes no terminating null, so the length comes from the end pointer it
    // returns.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

double ReadSettingLength(const QString &text)
{
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    return LeadingNumber(plain);
}

double RoundHalfEven(double value, int decimals)
{
    // The value as the double holds it: 20.995 lies just below the half and gives 20.99.
    const double scale = std::pow(10.0, decimals);
    // In the default rounding mode nearbyint takes halves to even: 0.125 with 2 decimals becomes
    // 12.5, then 12, then 0.12.
    return std::nearbyint(value * scale) / scale;
}

QString DisplayNumberText(double value, bool singlePrecision)
{
    if (value == 0)
        value = 0;   // no "-0"
    QString text = QString::number(value, 'g', singlePrecision ? 7 : 15);
    text.replace(QLatin1Char('.'), localeValues().localeDecimal);
    return text;
}

QString OneOrTwoDecimalsText(double value)
{
    QString text = QString::number(RoundHalfEven(value, 2), 'f', 2);
    // At most one zero goes: 2.50 gives "2.5" and 2.00 gives "2.0".
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    text.replace(QLatin1Char('.'), localeValues().localeDecimal);
    return text;
}

double ParseLocaleNumber(const QString &text, bool *ok)
{
    const LocaleValues &locale = localeValues();
    QString plain = text.trimmed();
    // Thousands separators must go before the decimal separator becomes ".": with "." and ",",
    // "1.234,5" turns into "1234,5" and then "1234.5".
    if (!locale.localeThousands.isEmpty() && locale.localeThousands != locale.localeDecimal)
        plain.remove(locale.localeThousands);
    if (!locale.localeDecimal.isEmpty() && locale.localeDecimal != QLatin1String("."))
        plain.replace(locale.localeDecimal, QStringLiteral("."));
    bool parsed = false;
    const double value = plain.isEmpty() ? 0 : plain.toDouble(&parsed);
    if (ok)
        *ok = parsed && std::isfinite(value);
    return parsed ? value : 0;
}
