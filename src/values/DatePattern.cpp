#include "values/DatePattern.h"

#include "values/DateSettings.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <optional>

namespace {

// Length of the run of character c (any case) at position i, at most maxRun.
int runLength(const QString &pattern, int i, QChar c, int maxRun)
{
    int n = 0;
    while (i + n < pattern.size() && n < maxRun && pattern.at(i + n).toLower() == c)
        ++n;
    return n;
}

// The number with at least two digits, "0" before a single one (a negative number as it is).
void appendTwoDigits(QString &out, int value)
{
    if (value >= 0 && value < 100) {
        out += QLatin1Char(char('0' + value / 10));
        out += QLatin1Char(char('0' + value % 10));
        return;
    }
    out += QString::number(value);
}

// The number as it is, or with at least two digits.
void appendNumber(QString &out, int value, bool twoDigits)
{
    if (twoDigits)
        appendTwoDigits(out, value);
    else
        out += QString::number(value);
}

bool startsWithAmPm(const QString &pattern, int i)
{
    return pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace {

QString applyPattern(const QString &pattern, int year, int month, int day, int hour, int minute, int second,
                     bool labelRules)
{
    // Parts without a value show as zero; they never show as "-1".
    year = qMax(year, 0);
    month = qMax(month, 0);
    day = qMax(day, 0);
    hour = qMax(hour, 0);
    minute = qMax(minute, 0);
    second = qMax(second, 0);

    const QDate date(year, month, day);
    // The names of days and months only: a locale costs more than the rest of a numeric date.
    std::optional<QLocale> locale;
    const auto names = [&locale]() -> const QLocale & {
        if (!locale)
            locale.emplace();
        return *locale;
    };
    const bool twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    const int clockHour = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    const QString &timeSeparator = dateSettings().timeSeparator;

    QString out;
    out.reserve(pattern.size() + 8);
    int i = 0;
    bool afterHour = false;   // the last token was an hour (literal characters do not count)
    while (i < pattern.size()) {
        const QChar raw = pattern.at(i);
        const QChar c = raw.toLower();
        if (raw == QLatin1Char('"') || raw == QLatin1Char('\'')) {
            const int end = pattern.indexOf(raw, i + 1);
            const int stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (raw == QLatin1Char('\\')) {
            if (i + 1 < pattern.size())
                out += pattern.at(i + 1);
            i += 2;
            continue;
        }
        if (c == QLatin1Char('d')) {
            const int n = runLength(pattern, i, c, 4);
            afterHour = false;
            if (n == 1)
                out += QString::number(day);
            else if (n == 2)
                appendTwoDigits(out, day);
            else if (date.isValid())
                out += names().dayName(date.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            i += n;
        } else if (c == QLatin1Char('m') && labelRules && afterHour && runLength(pattern, i, c, 4) <= 2) {
            const int n = runLength(pattern, i, c, 2);
            appendNumber(out, minute, n == 2);
            afterHour = false;
            i += n;
        } else if (c == QLatin1Char('m')) {
            const int n = runLength(pattern, i, c, 4);
            afterHour = false;
            if (n == 1)
                out += QString::number(month);
            else if (n == 2)
                appendTwoDigits(out, month);
            else if (month >= 1 && month <= 12)
                out += names().monthName(month, n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            i += n;
        } else if (c == QLatin1Char('y')) {
            const int n = runLength(pattern, i, c, 4);
            afterHour = false;
            if (n == 4) {
                out += QString::number(year).rightJustified(4, QLatin1Char('0'));
                i += 4;
            } else if (n >= 2) {
                appendTwoDigits(out, year % 100);
                i += 2;
            } else {
                out += raw;
                ++i;
            }
        } else if (c == QLatin1Char('h')) {
            const int n = runLength(pattern, i, c, 2);
            appendNumber(out, clockHour, n == 2);
            afterHour = true;
            i += n;
        } else if (c == QLatin1Char('n')) {
            const int n = runLength(pattern, i, c, 2);
            afterHour = false;
            appendNumber(out, minute, n == 2);
            i += n;
        } else if (c == QLatin1Char('s')) {
            const int n = runLength(pattern, i, c, 2);
            afterHour = false;
            appendNumber(out, second, n == 2);
            i += n;
        } else if (c == QLatin1Char('w')) {
            const int n = runLength(pattern, i, c, 2);
            afterHour = false;
            if (date.isValid()) {
                const int weekday = date.dayOfWeek() % 7 + 1;  // Sunday = 1
                if (n == 1) {
                    out += QString::number(weekday);
                } else {
                    const int firstWeekday = QDate(year, 1, 1).dayOfWeek() % 7 + 1;
                    out += QString::number((date.dayOfYear() - 1 + firstWeekday - 1) / 7 + 1);
                }
            }
            i += n;
        } else if (c == QLatin1Char('a') && startsWithAmPm(pattern, i)) {
            const bool capitals = labelRules && pattern.mid(i, 5) == QLatin1String("AM/PM");
            const QString marker = hour < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            out += capitals ? marker.toUpper() : marker;
            afterHour = false;
            i += 5;
        } else if (raw == QLatin1Char(':')) {
            out += timeSeparator;
            ++i;
        } else {
            out += raw;
            ++i;
        }
    }
    return out;
}

} // namespace

QString ApplyDatePattern(const QString &pattern, int year, int month, int day,
                         int hour, int minute, int second)
{
    return applyPattern(pattern, year, month, day, hour, minute, second, false);
}

QString ApplyLabelDatePattern(const QString &mask, const QDateTime &when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    QString pattern = mask;
    if (pattern.trimmed().isEmpty()) {
        const DateSettings &settings = dateSettings();
        pattern = settings.numericDatePattern.isEmpty() ? QStringLiteral("dd/mm/yyyy") : settings.numericDatePattern;
        pattern += settings.timeDisplayFormat12Hour ? QStringLiteral(" h:nn:ss AM/PM") : QStringLiteral(" hh:nn:ss");
        return applyPattern(pattern, date.year(), date.month(), date.day(), time.hour(), time.minute(),
                            time.second(), true);
    }
    // Every "/" becomes "-" while formatting, but the one of the AM/PM marker.
    QString working = pattern;
    for (int i = 0; i < working.size(); ++i) {
        if (working.at(i) == QLatin1Char('/') && !(i >= 2 && startsWithAmPm(working, i - 2)))
            working[i] = QLatin1Char('-');
    }
    QString result = applyPattern(working, date.year(), date.month(), date.day(), time.hour(), time.minute(),
                                  time.second(), true);
    if (pattern.contains(QLatin1Char('/')))
        result.replace(QLatin1Char('-'), QLatin1Char('/'));
    return result;
}

QString ApplyDatePatternKeepingSlash(const QString &pattern, int year, int month, int day,
                                     int hour, int minute, int second)
{
    QString working = pattern;
    working.replace(QLatin1Char('/'), QLatin1Char('-'));
    QString result = ApplyDatePattern(working, year, month, day, hour, minute, second);
    if (pattern.contains(QLatin1Char('/')))
        result.replace(QLatin1Char('-'), QLatin1Char('/'));
    return result;
}
