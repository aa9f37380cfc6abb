/*
 * Derives the program's regional settings from a QLocale and holds the set in force.
 * ReadLocaleValues only builds a set; it takes effect once passed to setLocaleValues, after which
 * localeValues() shows it. GetLocaleValue answers single questions straight from a locale, as
 * text, and does not look at the set in force. Both rest on the same helpers, which scan Qt's date
 * and time patterns and skip quoted text, because letters and signs in it are not part of the
 * format.
 */
#include "common/LocaleValues.h"

#include "common/Trace.h"

#include <QLocale>

namespace {
enum : int { procGetLocaleValue = 9431, procReadLocaleValues = 9432 };

LocaleValues current;

// The length of the run of the same letter starting at i.
qsizetype runLength(const QString &text, qsizetype i)
{
    qsizetype n = 1;
    while (i + n < text.size() && text.at(i + n) == text.at(i))
        ++n;
    return n;
}

QString shortDateFormat(const QLocale &locale)
{
    return locale.dateFormat(QLocale::ShortFormat);
}

// The first character of the short format that is no letter and not inside quotes.
QString dateSeparatorOf(const QString &qtFormat)
{
    bool quoted = false;
    // "dd.MM.yyyy" gives "."; a pattern of letters alone falls through to "/".
    for (const QChar c : qtFormat) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter())
            return QString(c);
    }
    return QStringLiteral("/");
}

bool is12Hour(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A')))
            return true;
    }
    return false;
}

// Qt: 1 Monday ... 7 Sunday. Program: 1 Sunday ... 7 Saturday.
int firstDayOfWeekOf(const QLocale &locale)
{
    // The remainder turns Qt's Sunday from 7 into 0 before 1 is added: Sunday gives 1, Monday 2,
    // Saturday 7.
    return (int(locale.firstDayOfWeek()) % 7) + 1;
}

QString decimalOf(const QLocale &locale)
{
    return locale.decimalPoint();
}
}

LocaleValues &localeValues()
{
    return current;
}

void setLocaleValues(const LocaleValues &values)
{
    // The object is overwritten in place, so references obtained earlier from localeValues() see
    // the new values.
    current = values;
}

// Walks the pattern run by run and writes the program's own notation. There "m" means month, so
// Qt's minutes become "n": "h:mm AP" turns into "h:nn am/pm". Quoted text moves into double
// quotes: "d 'de' MMMM" becomes d "de" mmmm.
QString ConvertLocaleDatePattern(const QString &qtFormat)
{
    QString out;
    bool ampm = false;
    qsizetype i = 0;
    while (i < qtFormat.size()) {
        const QChar c = qtFormat.at(i);
        if (c == QLatin1Char('\'')) {
            // '' is a literal quote; 'text' is literal text.
            if (i + 1 < qtFormat.size() && qtFormat.at(i + 1) == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                i += 2;
                continue;
            }
            const qsizetype close = qtFormat.indexOf(QLatin1Char('\''), i + 1);
            // Without a closing quote the length -1 takes the rest of the pattern as literal text,
            // and the next step ends the loop.
            const QString literal = qtFormat.mid(i + 1, close < 0 ? -1 : close - i - 1);
            if (!literal.isEmpty())
                out += QLatin1Char('"') + literal + QLatin1Char('"');
            i = close < 0 ? qtFormat.size() : close + 1;
            continue;
        }
        // Measured before the switch, so the extra step over the "P" of "AP" adds to this run's
        // length instead of changing it.
        const qsizetype n = runLength(qtFormat, i);
        switch (c.unicode()) {
        case 'd':
            out += QString(qMin<qsizetype>(n, 4), QLatin1Char('d'));
            break;
        case 'M':
            out += QString(qMin<qsizetype>(n, 4), QLatin1Char('m'));
            break;
        case 'y':
            // Every run length but two, a single "y" included, gives the four-digit year.
            out += n == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
        case 'H':
            out += n >= 2 ? QStringLiteral("hh") : QStringLiteral("h");
            break;
        case 'm':
            out += n >= 2 ? QStringLiteral("nn") : QStringLiteral("n");
            break;
        case 's':
            out += n >= 2 ? QStringLiteral("ss") : QStringLiteral("s");
            break;
        case 'a':
        case 'A':
            ampm = true;
            // "AP" and "ap" are one marker.
            if (i + 1 < qtFormat.size() && qtFormat.at(i + 1).toLower() == QLatin1Char('p'))
                ++i;
            break;
        // Milliseconds and time zone are dropped, but separators around them stay in the result.
        case 'z':
        case 't':
            break;
        default:
            out += QString(n, c);
        }
        i += n;
    }
    // The marker goes to the end wherever it stood: "AP h:mm" also gives "h:nn am/pm". Trimming
    // removes the blank it leaves behind.
    if (ampm)
        out = out.trimmed() + QStringLiteral(" am/pm");
    return out;
}

// Collects D, M and Y in order of first appearance, then lets the first one decide. "dddd, MMMM d,
// yyyy" skips the weekday, collects "MDY" and returns it; a pattern with none of the letters
// counts as "DMY".
QString LocaleDateOrderOf(const QString &qtFormat)
{
    QString order;
    qsizetype i = 0;
    while (i < qtFormat.size()) {
        const QChar c = qtFormat.at(i);
        if (c == QLatin1Char('\'')) {
            // A doubled quote needs no case of its own here: the second quote is found at once and
            // both are passed over.
            const qsizetype close = qtFormat.indexOf(QLatin1Char('\''), i + 1);
            i = close < 0 ? qtFormat.size() : close + 1;
            continue;
        }
        const qsizetype n = runLength(qtFormat, i);
        // "ddd" and "dddd" are weekday names, not the day of the month.
        const QChar letter = c == QLatin1Char('d') && n <= 2 ? QLatin1Char('D')
                             : c == QLatin1Char('M')           ? QLatin1Char('M')
                             : c == QLatin1Char('y')           ? QLatin1Char('Y')
                                                               : QChar();
        if (!letter.isNull() && !order.contains(letter))
            order += letter;
        i += n;
    }
    if (order.startsWith(QLatin1Char('Y')))
        return QStringLiteral("YMD");
    if (order.startsWith(QLatin1Char('M')))
        return QStringLiteral("MDY");
    return QStringLiteral("DMY");
}

LocaleValues ReadLocaleValues(const QLocale &locale)
{
    TraceProcedure(procReadLocaleValues);
    LocaleValues values;
    values.localeDecimal = decimalOf(locale);
    values.localeThousands = locale.groupSeparator();
    values.localeListSeparator = GetLocaleValue(lvListSeparator, locale);
    values.localeLongDate = ConvertLocaleDatePattern(locale.dateFormat(QLocale::LongFormat));
    values.localeShortDate = ConvertLocaleDatePattern(shortDateFormat(locale));
    values.localeDateSeparator = dateSeparatorOf(shortDateFormat(locale));
    // The order comes from the long format, while the separator above comes from the short one.
    values.localeDateOrder = LocaleDateOrderOf(locale.dateFormat(QLocale::LongFormat));
    values.locale12Hour = is12Hour(locale);
    values.localeFirstDayOfWeek = firstDayOfWeekOf(locale);
    values.bUseInches = locale.measurementSystem() == QLocale::ImperialUSSystem;
    // This number switches on FoldLocalCharacter's folding and the Turkish rules in ListCollation.
    values.interfaceCharset = locale.language() == QLocale::Turkish ? 162 : 0;
    values.localeCollation = locale.collation().name();
    return values;
}

QString GetLocaleValue(int code)
{
    return GetLocaleValue(code, QLocale::system());
}

QString GetLocaleValue(int code, const QLocale &locale)
{
    TraceProcedure(procGetLocaleValue);
    switch (code) {
    case lvListSeparator:
        // The list separator must differ from the decimal sign, or "1,5" could be read as two
        // items.
        return decimalOf(locale) == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
    case lvMeasurement:
        return locale.measurementSystem() == QLocale::ImperialUSSystem ? QStringLiteral("1")
                                                                      : QStringLiteral("0");
    case lvDecimal:
        return decimalOf(locale);
    case lvThousands:
        return locale.groupSeparator();
    case lvDateSeparator:
        return dateSeparatorOf(shortDateFormat(locale));
    case lvShortDate:
        return ConvertLocaleDatePattern(shortDateFormat(locale));
    case lvLongDate:
        return ConvertLocaleDatePattern(locale.dateFormat(QLocale::LongFormat));
    case lvLongDateOrder: {
        const QString order = LocaleDateOrderOf(locale.dateFormat(QLocale::LongFormat));
        // By now the order is one of three texts, so "2" stands for "YMD".
        return order == QLatin1String("MDY") ? QStringLiteral("0")
               : order == QLatin1String("DMY") ? QStringLiteral("1") : QStringLiteral("2");
    }
    case lvTimeFormat:
        return is12Hour(locale) ? QStringLiteral("0") : QStringLiteral("1");
    case lvFirstDayOfWeek:
        // Counts from Monday as 0 to Sunday as 6, unlike localeFirstDayOfWeek, where Sunday is 1
        // and Monday 2.
        return QString::number(int(locale.firstDayOfWeek()) - 1);
    default:
        return QString();
    }
}
