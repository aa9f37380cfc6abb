/*
 * Copies the characters that can form a number into a separate string and converts only that, so
 * "-12.5kg" gives -12.5 and "1.2.3" gives 1.2.
 */
#include "values/LeadingNumber.h"

#include <cmath>
#include <limits>

double LeadingNumber(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    QString number;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        number += text.at(i++);
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            number += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    // A lone sign or point is not a number, so the conversion is skipped.
    if (!seenDigit)
        return 0.0;
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

int LeadingWholeNumber(const QString &text)
{
    // Halves round away from zero: "2.5" gives 3.
    const double value = std::round(LeadingNumber(text));
    // Held before the cast, because converting an out-of-range double to int is undefined.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}
