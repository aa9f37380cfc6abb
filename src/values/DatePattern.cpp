#include "values/DatePattern.h"

#include "values/DateSettings.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The letter in lower case; the pattern's letters are ASCII, any other character is itself.
QChar lowerLetter(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return QChar(char16_t(u + (u'a' - u'A')));
    return u < 0x80 ? c : c.toLower();
}

// Length of the run of character c (any case) at position i, at most maxRun.
int runLength(const QString &pattern, int i, QChar c, int maxRun)
{
    int n = 0;
    while (i + n < pattern.size() && n < maxRun && lowerLetter(pattern.at(i + n)) == c)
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

    // The calendar date for names and weeks, the names of days and months, and the clock of an
    // hour, each taken when the pattern first asks for it: a numeric date needs none of them.
    std::optional<QDate> calendar;
    const auto dateOf = [&]() -> const QDate & {
        if (!calendar)
            calendar.emplace(year, month, day);
        return *calendar;
    };
    std::optional<QLocale> locale;
    const auto names = [&locale]() -> const QLocale & {
        if (!locale)
            locale.emplace();
        return *locale;
    };
    const auto clockHour = [&]() {
        const bool twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
        return twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    };

    QString out;
    out.reserve(pattern.size() + 8);
    int i = 0;
    bool afterHour = false;   // the last token was an hour (literal characters do not count)
    while (i < pattern.size()) {
        const QChar raw = pattern.at(i);
        const QChar c = lowerLetter(raw);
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
            else if (dateOf().isValid())
                out += names().dayName(dateOf().dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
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
                if (year < 1000)
                    out += QString(3 - (year >= 10) - (year >= 100), QLatin1Char('0'));
                out += QString::number(year);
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
            appendNumber(out, clockHour(), n == 2);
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
            if (const QDate &date = dateOf(); date.isValid()) {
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
            out += dateSettings().timeSeparator;
            ++i;
        } else {
            out += raw;
            ++i;
        }
    }
    return out;
}

} // namespace

int WriteDecimalDigits(char16_t *to, int value, int minimumDigits)
{
    // Days, months, hours and minutes, which nearly every call writes.
    if (value >= 0 && value < 100 && minimumDigits <= 2) {
        const bool two = value >= 10 || minimumDigits == 2;
        if (two)
            *to++ = char16_t(u'0' + value / 10);
        *to = char16_t(u'0' + value % 10);
        return two ? 2 : 1;
    }
    char16_t reversed[12];
    int k = 0;
    auto rest = unsigned(value);
    do {
        reversed[k++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (k < minimumDigits && k < 12)
        reversed[k++] = u'0';
    const int count = k;
    for (int i = 0; i < count; ++i)
        to[i] = reversed[count - 1 - i];
    return count;
}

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

namespace {

// A pattern of day, month and year numbers and literal characters only, taken apart once: a
// list formats the dates of all its rows with the same few patterns. Its pieces write what
// applyPattern writes for them; any other pattern is not taken apart (valid is false).
struct NumericDatePattern {
    enum class Piece { Literal, Day, TwoDigitDay, Month, TwoDigitMonth, Year, TwoDigitYear, TimeSeparator };
    struct Part {
        Piece piece;
        QString literal;
    };
    QString pattern;
    bool slashes = false;   // every "-" shows as "/" (the literals are written so already)
    bool valid = false;
    std::vector<Part> parts;

    void takeApart(const QString &from)
    {
        pattern = from;
        slashes = from.contains(QLatin1Char('/'));
        parts.clear();
        valid = false;
        const auto literal = [this](QChar c) {
            if (slashes && c == QLatin1Char('-'))
                c = QLatin1Char('/');
            if (parts.empty() || parts.back().piece != Piece::Literal)
                parts.push_back({Piece::Literal, QString()});
            parts.back().literal += c;
        };
        int i = 0;
        while (i < from.size()) {
            const QChar raw = from.at(i);
            const QChar c = lowerLetter(raw);
            if (c == QLatin1Char('d') || c == QLatin1Char('m')) {
                const int n = runLength(from, i, c, 4);
                if (n > 2)
                    return;   // names
                const bool day = c == QLatin1Char('d');
                parts.push_back({n == 1 ? (day ? Piece::Day : Piece::Month)
                                        : (day ? Piece::TwoDigitDay : Piece::TwoDigitMonth),
                                 QString()});
                i += n;
            } else if (c == QLatin1Char('y')) {
                const int n = runLength(from, i, c, 4);
                if (n == 4) {
                    parts.push_back({Piece::Year, QString()});
                    i += 4;
                } else if (n >= 2) {
                    parts.push_back({Piece::TwoDigitYear, QString()});
                    i += 2;
                } else {
                    literal(raw);
                    ++i;
                }
            } else if (c == QLatin1Char('h') || c == QLatin1Char('n') || c == QLatin1Char('s')
                       || c == QLatin1Char('w') || (c == QLatin1Char('a') && startsWithAmPm(from, i))
                       || raw == QLatin1Char('"') || raw == QLatin1Char('\'') || raw == QLatin1Char('\\')) {
                return;   // times, weeks and quoted text
            } else if (raw == QLatin1Char(':')) {
                parts.push_back({Piece::TimeSeparator, QString()});
                ++i;
            } else {
                literal(raw);
                ++i;
            }
        }
        valid = true;
    }

    QString apply(int year, int month, int day) const
    {
        year = qMax(year, 0);
        month = qMax(month, 0);
        day = qMax(day, 0);
        QString separator;
        qsizetype longest = 0;
        for (const Part &part : parts) {
            if (part.piece == Piece::Literal) {
                longest += part.literal.size();
            } else if (part.piece == Piece::TimeSeparator) {
                if (separator.isNull()) {
                    separator = dateSettings().timeSeparator;
                    if (slashes)
                        separator.replace(QLatin1Char('-'), QLatin1Char('/'));
                }
                longest += separator.size();
            } else {
                longest += 12;   // the most digits WriteDecimalDigits writes
            }
        }
        // Written into one buffer of the longest text and made a text once.
        QVarLengthArray<char16_t, 64> out(longest);
        char16_t *to = out.data();
        const auto number = [&to](int value, int minimumDigits) { to += WriteDecimalDigits(to, value, minimumDigits); };
        const auto text = [&to](const QString &t) {
            to = std::copy_n(reinterpret_cast<const char16_t *>(t.constData()), t.size(), to);
        };
        for (const Part &part : parts) {
            switch (part.piece) {
            case Piece::Literal:
                text(part.literal);
                break;
            case Piece::Day:
                number(day, 1);
                break;
            case Piece::TwoDigitDay:
                number(day, 2);
                break;
            case Piece::Month:
                number(month, 1);
                break;
            case Piece::TwoDigitMonth:
                number(month, 2);
                break;
            case Piece::Year:
                number(year, 4);
                break;
            case Piece::TwoDigitYear:
                number(year % 100, 2);
                break;
            case Piece::TimeSeparator:
                text(separator);
                break;
            }
        }
        return QString(reinterpret_cast<const QChar *>(out.constData()), to - out.constData());
    }
};

} // namespace

QString ApplyDatePatternKeepingSlash(const QString &pattern, int year, int month, int day,
                                     int hour, int minute, int second)
{
    // The numeric date patterns of lists, taken apart once for each thread that formats.
    thread_local NumericDatePattern known;
    if (known.pattern.isNull() || known.pattern != pattern)
        known.takeApart(pattern);
    if (known.valid)
        return known.apply(year, month, day);
    // The pattern's slashes are formatted as dashes, so that "am/pm" is no marker here, and every
    // dash of the result shows as a slash. Without an "am/pm" a slash is written as it stands,
    // which gives the same text without a copy of the pattern.
    const bool slashes = pattern.contains(QLatin1Char('/'));
    QString working = pattern;
    if (slashes && pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive))
        working.replace(QLatin1Char('/'), QLatin1Char('-'));
    QString result = ApplyDatePattern(working, year, month, day, hour, minute, second);
    if (slashes)
        result.replace(QLatin1Char('-'), QLatin1Char('/'));
    return result;
}
