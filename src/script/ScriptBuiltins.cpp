/*
 * Implements the built-in functions and named constants of the expression language as one static
 * table and two lookups by lower-cased name. A table row holds a name, the least and greatest
 * argument count and a function that writes its value to r and returns true, or writes a message
 * to e and returns false. The functions index their required arguments without looking at the list
 * size, so the counts must be checked before the call. Arguments pass through the small converters
 * at the top, and results through helpers that apply the limits on text length, numbers and date
 * range. Null handling is decided function by function: many hand Null back, others leave it to
 * the conversion.
 */
#include "script/ScriptBuiltins.h"

#include "common/Clock.h"
#include "common/LocaleValues.h"
#include "script/ScriptConvert.h"
#include "script/ScriptLocaleText.h"

#include <QHash>

#include <cmath>

namespace {

using Args = QList<ScriptValue>;

// Tells whether optional argument i has a value. A left-out trailing argument fails the size test,
// and one skipped in the middle is present but marked missing. The size must be tested first, or
// a[i] would be read past the end.
bool given(const Args &a, int i)
{
    return i < a.size() && !a[i].isMissing();
}

bool text(const ScriptValue &v, QString &out, QString &e) { return scriptToText(v, out, e); }
bool number(const ScriptValue &v, double &out, QString &e) { return scriptToDouble(v, out, e); }
bool whole(const ScriptValue &v, qint32 &out, QString &e) { return scriptToLong(v, out, e); }

// Returns false so that a function can set the message and leave in one statement.
bool invalidCall(QString &e)
{
    e = ScriptError::invalidProcedureCall();
    return false;
}

// Returns true so that it can end an && chain after the conversions; r is then written only if
// they all succeeded.
bool result(ScriptValue &r, const ScriptValue &v)
{
    r = v;
    return true;
}

// Gate for computed texts: a length of exactly kScriptMaxText still passes, one more character
// fails and leaves r as it was.
bool textResult(ScriptValue &r, const QString &s, QString &e)
{
    if (s.size() > kScriptMaxText) {
        e = ScriptError::outOfStringSpace();
        return false;
    }
    r = ScriptValue::string(s);
    return true;
}

// Leaves it to scriptMakeDouble to accept or refuse the value, so callers need no check of their
// own on what their arithmetic produced.
bool numberResult(ScriptValue &r, double v, QString &e)
{
    return scriptMakeDouble(v, r, e);
}

// Converts in two steps, value to serial and serial to calendar parts. A serial that has no
// calendar date is reported as an overflow, so after true both date and time can be used.
bool dateOf(const ScriptValue &v, QDate &date, QTime &time, QString &e)
{
    double serial = 0;
    if (!scriptToDate(v, serial, e))
        return false;
    if (!scriptDateFromSerial(serial, date, time)) {
        e = ScriptError::overflow();
        return false;
    }
    return true;
}

// Gate for computed dates: the range is tested before the Date value is made, so date arithmetic
// that runs out of the calendar ends as an overflow error.
bool dateResult(ScriptValue &r, double serial, QString &e)
{
    if (!scriptSerialInRange(serial)) {
        e = ScriptError::overflow();
        return false;
    }
    r = ScriptValue::date(serial);
    return true;
}

// Integer part keeping the subtype: Int rounds down, Fix toward zero.
bool integerPart(const Args &a, ScriptValue &r, QString &e, bool down)
{
    const ScriptValue &v = a[0];
    if (v.isNull())
        return result(r, v);
    // These are whole already, so they skip the conversion to double and come back as a Long.
    if (v.type() == ScriptValue::Type::Long || v.type() == ScriptValue::Type::Empty)
        return result(r, ScriptValue::longValue(v.longPart()));
    // True counts as -1 in this language, not as 1.
    if (v.type() == ScriptValue::Type::Boolean)
        return result(r, ScriptValue::longValue(v.boolValue() ? -1 : 0));
    double x = 0;
    if (!number(v, x, e))
        return false;
    // The two differ below zero: -2.5 gives -3 with floor and -2 with trunc.
    const double y = down ? std::floor(x) : std::trunc(x);
    // A Date stays a Date, so Int and Fix strip the time: serial 45000.75 becomes 45000. The other
    // remaining types give a Double.
    if (v.type() == ScriptValue::Type::Date)
        return dateResult(r, y, e);
    return numberResult(r, y, e);
}

// Shared body of the functions that accept any number. f is a plain function pointer, so a lambda
// passed here must not capture anything. Functions with a restricted domain, such as Sqr and Log,
// test their argument themselves instead of coming here.
bool mathFunction(const Args &a, ScriptValue &r, QString &e, double (*f)(double))
{
    if (a[0].isNull())
        return result(r, a[0]);
    double x = 0;
    if (!number(a[0], x, e))
        return false;
    return numberResult(r, f(x), e);
}

// Texts of functions that pass Null through.
bool textArg(const Args &a, int i, QString &out, ScriptValue &r, bool &isNull, QString &e)
{
    // A Null argument counts as success: r is already set to Null and out is left untouched.
    // Callers therefore have to test isNull before they write a result, or they would replace the
    // Null with one made from an empty text.
    isNull = a[i].isNull();
    if (isNull) {
        r = ScriptValue::null();
        return true;
    }
    return text(a[i], out, e);
}

// Gives the 1-based position of the first match, or 0. The optional start comes first in the list,
// so its presence is read from the argument count: from three arguments on, the first is the start
// and the texts move up by one. A compare mode can therefore be passed only together with a start.
bool findInText(const Args &a, ScriptValue &r, QString &e)
{
    // InStr([start,] string1, string2[, compare])
    int first = 0;
    qint32 start = 1;
    if (a.size() >= 3) {
        if (!whole(a[0], start, e))
            return false;
        first = 1;
    }
    if (start < 1)
        return invalidCall(e);
    if (a[first].isNull() || a[first + 1].isNull())
        return result(r, ScriptValue::null());
    QString haystack, needle;
    if (!text(a[first], haystack, e) || !text(a[first + 1], needle, e))
        return false;
    qint32 compare = 0;
    if (given(a, first + 2) && !whole(a[first + 2], compare, e))
        return false;
    // This test comes before the one for an empty needle, so the order decides the result: for
    // "abc" and an empty needle, start 3 gives 3 but start 4 gives 0. An empty haystack gives 0
    // for the same reason.
    if (start > haystack.size())
        return result(r, ScriptValue::longValue(0));
    if (needle.isEmpty())
        return result(r, ScriptValue::longValue(start));
    // Positions are 1-based outside and 0-based in QString. For "banana", "an" and start 3 the
    // search begins at index 2, finds index 3 and returns 4. A failed search gives -1, which the +
    // 1 below turns into 0. A compare value other than 1 means case-sensitive.
    const int at = haystack.indexOf(needle, start - 1, compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return result(r, ScriptValue::longValue(at + 1));
}

// Gives the 1-based position of the last match that lies wholly within the first start characters.
// Here start follows the two texts, so the arguments don't shift as they do in findInText.
bool findInTextReverse(const Args &a, ScriptValue &r, QString &e)
{
    // InStrRev(string1, string2[, start[, compare]])
    if (a[0].isNull() || a[1].isNull())
        return result(r, ScriptValue::null());
    QString haystack, needle;
    if (!text(a[0], haystack, e) || !text(a[1], needle, e))
        return false;
    qint32 start = -1, compare = 0;
    if (given(a, 2) && !whole(a[2], start, e))
        return false;
    if (given(a, 3) && !whole(a[3], compare, e))
        return false;
    // -1 is the default and stands for the end of the text; 0 and the other negative values are
    // refused.
    if (start == 0 || start < -1)
        return invalidCall(e);
    if (start == -1)
        start = haystack.size();
    if (needle.isEmpty())
        return result(r, ScriptValue::longValue(start));
    if (start > haystack.size())
        return result(r, ScriptValue::longValue(0));
    // The last index at which a match can begin and still end by start. For "banana", "an" and
    // start 4 this is 2, so the match at index 3, which ends at the fifth character, is passed
    // over and the one at index 1 gives 2.
    const int from = start - needle.size();
    // The needle is longer than the part searched. This has to be caught here because lastIndexOf
    // reads a negative index as counted from the end of the text.
    if (from < 0)
        return result(r, ScriptValue::longValue(0));
    const int at = haystack.lastIndexOf(needle, from, compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return result(r, ScriptValue::longValue(at + 1));
}

// Builds the result piece by piece from the text between matches and the replacement. Only a Null
// in the first argument makes the result Null; find and the replacement go straight to the text
// conversion.
bool replaceText(const Args &a, ScriptValue &r, QString &e)
{
    // Replace(expression, find, replacewith[, start[, count[, compare]]])
    if (a[0].isNull())
        return result(r, ScriptValue::null());
    QString source, find, with;
    if (!text(a[0], source, e) || !text(a[1], find, e) || !text(a[2], with, e))
        return false;
    qint32 start = 1, count = -1, compare = 0;
    if ((given(a, 3) && !whole(a[3], start, e)) || (given(a, 4) && !whole(a[4], count, e))
        || (given(a, 5) && !whole(a[5], compare, e)))
        return false;
    // A count of -1 replaces every match, and 0 replaces none.
    if (start < 1 || count < -1)
        return invalidCall(e);
    if (start > source.size())
        return textResult(r, QString(), e);
    // The part before start is dropped from the result, not merely skipped in the search:
    // Replace("abcabc", "b", "x", 3) works on "cabc" and gives "caxc".
    QString rest = source.mid(start - 1);
    // An empty find must not reach the loop: it would match at pos each time without moving pos
    // on, and with a count of -1 nothing would end the loop.
    if (find.isEmpty() || count == 0)
        return textResult(r, rest, e);
    const Qt::CaseSensitivity cs = compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    int pos = 0, done = 0;
    while (count < 0 || done < count) {
        const int at = rest.indexOf(find, pos, cs);
        if (at < 0)
            break;
        out += rest.mid(pos, at - pos) + with;
        // Checked on each round, so a short find with a long replacement stops near the limit
        // instead of first building a huge text.
        if (out.size() > kScriptMaxText) {
            e = ScriptError::outOfStringSpace();
            return false;
        }
        // The search goes on behind the match in the source, so inserted text isn't searched again
        // and matches don't overlap: "aaa" with "aa" replaced by "b" gives "ba".
        pos = at + find.size();
        ++done;
    }
    out += rest.mid(pos);
    return textResult(r, out, e);
}

// Expects bare digits without a sign or decimal part. A separator goes in front of a digit when
// the number of digits left, that one included, is a multiple of three: in "1234567" this holds at
// indexes 1 and 4, giving groups of 1, 3 and 3. An empty text stays empty.
QString groupDigits(const QString &digits)
{
    const QString separator = localeValues().localeThousands;
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// FormatNumber / FormatPercent: fixed decimals rounded half away from zero, locale symbols.
bool formatNumber(const Args &a, ScriptValue &r, QString &e, bool percent)
{
    if (a[0].isNull())
        return result(r, ScriptValue::null());
    double x = 0;
    if (!number(a[0], x, e))
        return false;
    if (percent)
        x *= 100.0;
    // -2 means "use the default". The code below reacts only to particular values, so the defaults
    // come out as a leading zero, digit groups and a minus sign instead of parentheses.
    qint32 digits = -1, leading = -2, parens = -2, grouping = -2;
    if ((given(a, 1) && !whole(a[1], digits, e)) || (given(a, 2) && !whole(a[2], leading, e))
        || (given(a, 3) && !whole(a[3], parens, e)) || (given(a, 4) && !whole(a[4], grouping, e)))
        return false;
    // -1 is both the initial value and what a script may pass for the default, which is two
    // decimals.
    if (digits == -1)
        digits = 2;
    if (digits < 0 || digits > 255)
        return invalidCall(e);
    // The scale stops at 10^15, about the precision of a double; further requested decimals are
    // still printed. Rounding the absolute value sends halves away from zero on both sides: with
    // no decimals, 2.5 and -2.5 both become 3 here and the sign is added later.
    const double scale = std::pow(10.0, std::min<qint32>(digits, 15));
    double rounded = std::round(std::fabs(x) * scale) / scale;
    // Multiplying a very large number by the scale can give infinity, which would otherwise be
    // printed as a word.
    if (!std::isfinite(rounded)) {
        e = ScriptError::overflow();
        return false;
    }
    // The sign is dropped when nothing is left after rounding, so -0.001 with two decimals shows
    // as zero without a minus.
    const bool negative = x < 0 && rounded != 0.0;
    // QString::number writes a '.' whatever the locale, so the parts can be split there; the
    // locale's decimal symbol is put in when they are joined again.
    QString plain = QString::number(rounded, 'f', digits);
    QString intPart = plain.section(QLatin1Char('.'), 0, 0);
    const QString fraction = plain.section(QLatin1Char('.'), 1);
    // The zero goes only if decimals follow, as the result would otherwise be empty: 0.5 loses its
    // zero, 0 with no decimals keeps it.
    if (intPart == QLatin1String("0") && leading == 0 && digits > 0)
        intPart.clear();
    if (grouping != 0)
        intPart = groupDigits(intPart);
    QString out = intPart;
    if (digits > 0)
        out += localeValues().localeDecimal + fraction;
    if (percent)
        out += QLatin1Char('%');
    // The wrapping comes last, so the percent sign ends up inside the parentheses: -0.256 as a
    // percentage with parens -1 reads (25.60%) when the decimal symbol is a point.
    if (negative)
        out = parens == -1 || parens == 1 ? QLatin1Char('(') + out + QLatin1Char(')') : QLatin1Char('-') + out;
    return textResult(r, out, e);
}

// Picks a pattern by format code 0 to 4, the values of the constants vbGeneralDate to vbShortTime;
// other codes are an invalid call. Null is handed back before the format is looked at, so a bad
// format goes unnoticed with a Null date.
bool formatDateTime(const Args &a, ScriptValue &r, QString &e)
{
    if (a[0].isNull())
        return result(r, ScriptValue::null());
    double serial = 0;
    if (!scriptToDate(a[0], serial, e))
        return false;
    qint32 format = 0;
    if (given(a, 1) && !whole(a[1], format, e))
        return false;
    const LocaleValues &locale = localeValues();
    switch (format) {
    case 0: return textResult(r, scriptDateText(serial), e);
    case 1: return textResult(r, scriptFormatDate(serial, locale.localeLongDate), e);
    case 2: return textResult(r, scriptFormatDate(serial, locale.localeShortDate), e);
    // The long time follows the locale's 12-hour setting, while the short time below is in 24-hour
    // form. Minutes are written nn in these patterns.
    case 3: return textResult(r, scriptFormatDate(serial, locale.locale12Hour ? QStringLiteral("h:nn:ss AM/PM")
                                                                              : QStringLiteral("hh:nn:ss")), e);
    case 4: return textResult(r, scriptFormatDate(serial, QStringLiteral("hh:nn")), e);
    default: return invalidCall(e);
    }
}

// Interval codes of DateAdd, DateDiff and DatePart.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second, Invalid };

// Maps a code to its interval without regard to case. Invalid means that e is already set, whether
// the conversion to text failed or the code is unknown, so callers just return false. Mind that
// "m" is the month and "n" the minute, and that "y" is the day of the year while "yyyy" is the
// year.
Interval intervalOf(const ScriptValue &v, QString &e)
{
    QString code;
    if (!text(v, code, e))
        return Interval::Invalid;
    code = code.toLower();
    static const QHash<QString, Interval> codes = {
        {QStringLiteral("yyyy"), Interval::Year}, {QStringLiteral("q"), Interval::Quarter},
        {QStringLiteral("m"), Interval::Month}, {QStringLiteral("y"), Interval::DayOfYear},
        {QStringLiteral("d"), Interval::Day}, {QStringLiteral("w"), Interval::Weekday},
        {QStringLiteral("ww"), Interval::Week}, {QStringLiteral("h"), Interval::Hour},
        {QStringLiteral("n"), Interval::Minute}, {QStringLiteral("s"), Interval::Second}};
    const auto it = codes.find(code);
    if (it == codes.end()) {
        e = ScriptError::invalidProcedureCall();
        return Interval::Invalid;
    }
    return *it;
}

// Reads the interval before it tests for Null, so an unknown code is an error even when the date
// is Null.
bool dateAdd(const Args &a, ScriptValue &r, QString &e)
{
    const Interval interval = intervalOf(a[0], e);
    if (interval == Interval::Invalid)
        return false;
    if (a[1].isNull() || a[2].isNull())
        return result(r, ScriptValue::null());
    double amount = 0;
    QDate date;
    QTime time;
    if (!number(a[1], amount, e) || !dateOf(a[2], date, time, e))
        return false;
    // The fraction of the amount is cut toward zero: 1.9 adds 1 and -1.9 subtracts 1.
    amount = std::trunc(amount);
    // The bound keeps the conversion to int below defined and leaves room for 3 * n in the quarter
    // case.
    if (std::fabs(amount) > 1e7) {
        e = ScriptError::overflow();
        return false;
    }
    const int n = int(amount);
    switch (interval) {
    // Years, quarters and months use the calendar functions of QDate, which clip the day to the
    // length of the target month: 31 January plus one month is the last day of February. The time
    // of day is carried over unchanged.
    case Interval::Year: return dateResult(r, scriptDateSerial(date.addYears(n), time), e);
    case Interval::Quarter: return dateResult(r, scriptDateSerial(date.addMonths(3 * n), time), e);
    case Interval::Month: return dateResult(r, scriptDateSerial(date.addMonths(n), time), e);
    case Interval::Week: return dateResult(r, scriptDateSerial(date.addDays(7LL * n), time), e);
    // Time steps go through QDateTime so that they carry over midnight into the date. The factor
    // is 64-bit because 3600 times the largest allowed n is 36,000,000,000, too much for an int.
    case Interval::Hour: return dateResult(r, scriptDateSerial(QDateTime(date, time).addSecs(3600LL * n)), e);
    case Interval::Minute: return dateResult(r, scriptDateSerial(QDateTime(date, time).addSecs(60LL * n)), e);
    case Interval::Second: return dateResult(r, scriptDateSerial(QDateTime(date, time).addSecs(n)), e);
    // Day, day of year and weekday all land here and mean the same when adding: n days.
    default: return dateResult(r, scriptDateSerial(date.addDays(n), time), e);
    }
}

// Week 1 is the one that holds 1 January, and a new week starts on each Sunday. jan1 is the number
// of days from that week's Sunday to 1 January. In 2022, 1 January was a Saturday, so jan1 is 6
// and 2 January gives (1 + 6) / 7 + 1 = 2.
int weekOfYearFromSunday(const QDate &date)
{
    const int jan1 = QDate(date.year(), 1, 1).dayOfWeek() % 7;
    return (date.dayOfYear() - 1 + jan1) / 7 + 1;
}

// Counts from the first date to the second, so the result is negative when the second is earlier.
// Apart from "w" and seconds, it counts the calendar boundaries crossed and not the full units
// elapsed.
bool dateDiff(const Args &a, ScriptValue &r, QString &e)
{
    const Interval interval = intervalOf(a[0], e);
    if (interval == Interval::Invalid)
        return false;
    if (a[1].isNull() || a[2].isNull())
        return result(r, ScriptValue::null());
    QDate d1, d2;
    QTime t1, t2;
    if (!dateOf(a[1], d1, t1, e) || !dateOf(a[2], d2, t2, e))
        return false;
    const qint64 days = d1.daysTo(d2);
    const qint64 seconds = QDateTime(d1, t1).secsTo(QDateTime(d2, t2));
    double n = 0;
    switch (interval) {
    // Only the year numbers matter: 31 December to 1 January is one year.
    case Interval::Year: n = d2.year() - d1.year(); break;
    // Numbers the quarters continuously, four to a year, so the difference works across years:
    // November 2023 is 2023 * 4 + 3 and February 2024 is 2024 * 4 + 0, which is 1 apart.
    case Interval::Quarter: n = (d2.year() * 4 + (d2.month() - 1) / 3) - (d1.year() * 4 + (d1.month() - 1) / 3); break;
    case Interval::Month: n = (d2.year() * 12 + d2.month()) - (d1.year() * 12 + d1.month()); break;
    // Full spans of seven days, cut toward zero: 13 days give 1 and -13 give -1. "ww" below counts
    // differently.
    case Interval::Weekday: n = double(days / 7); break;
    case Interval::Week: {
        // Sundays crossed between the two dates.
        const QDate s1 = d1.addDays(-(d1.dayOfWeek() % 7));
        // Both dates are moved back to the Sunday that starts their week; dayOfWeek() % 7 is 0 on
        // a Sunday, so that day stays. The distance is then a multiple of 7 and divides exactly.
        // From a Saturday to the next day it is 7 days, so the result is 1 though only one day has
        // passed.
        const QDate s2 = d2.addDays(-(d2.dayOfWeek() % 7));
        n = double(s1.daysTo(s2) / 7);
        break;
    }
    // The smaller parts are cut off first, so that 10:59 to 11:00 counts as one hour. The minute
    // case does the same with the seconds.
    case Interval::Hour: n = double(QDateTime(d1, QTime(t1.hour(), 0)).secsTo(QDateTime(d2, QTime(t2.hour(), 0))) / 3600); break;
    case Interval::Minute: n = double(QDateTime(d1, QTime(t1.hour(), t1.minute())).secsTo(QDateTime(d2, QTime(t2.hour(), t2.minute()))) / 60); break;
    case Interval::Second: n = double(seconds); break;
    // Day and day of year both give the plain number of days; the times play no part.
    default: n = double(days); break;
    }
    // Seconds over some 70 years exceed 2147483647, the largest Long, so n is kept as a double
    // until scriptLongOrDouble picks the type.
    return result(r, scriptLongOrDouble(n));
}

// Like DateAdd, checks the interval first, so an unknown code fails even for a Null date.
bool datePart(const Args &a, ScriptValue &r, QString &e)
{
    const Interval interval = intervalOf(a[0], e);
    if (interval == Interval::Invalid)
        return false;
    if (a[1].isNull())
        return result(r, ScriptValue::null());
    QDate d;
    QTime t;
    if (!dateOf(a[1], d, t, e))
        return false;
    int n = 0;
    switch (interval) {
    case Interval::Year: n = d.year(); break;
    // Months 1 to 3 give quarter 1; August gives 7 / 3 + 1 = 3.
    case Interval::Quarter: n = (d.month() - 1) / 3 + 1; break;
    case Interval::Month: n = d.month(); break;
    case Interval::DayOfYear: n = d.dayOfYear(); break;
    case Interval::Day: n = d.day(); break;
    // Qt numbers Monday 1 to Sunday 7; the remainder turns this into Sunday 1 to Saturday 7.
    case Interval::Weekday: n = d.dayOfWeek() % 7 + 1; break;
    case Interval::Week: n = weekOfYearFromSunday(d); break;
    case Interval::Hour: n = t.hour(); break;
    case Interval::Minute: n = t.minute(); break;
    case Interval::Second: n = t.second(); break;
    default: break;
    }
    return result(r, ScriptValue::longValue(n));
}

// Shared body of Year, Month, Day, Hour, Minute and Second. which is an unchecked index from 0 to
// 5 into the array below, so the order there and the numbers in the table rows must change
// together.
bool datePiece(const Args &a, ScriptValue &r, QString &e, int which)
{
    if (a[0].isNull())
        return result(r, ScriptValue::null());
    QDate d;
    QTime t;
    if (!dateOf(a[0], d, t, e))
        return false;
    const int values[] = {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
    return result(r, ScriptValue::longValue(values[which]));
}

// Months and days outside their usual range roll over instead of failing: month 14 of 2024 is
// February 2025, and day 0 of March 2024 is 29 February 2024.
bool dateSerial(const Args &a, ScriptValue &r, QString &e)
{
    qint32 y = 0, m = 0, d = 0;
    if (!whole(a[0], y, e) || !whole(a[1], m, e) || !whole(a[2], d, e))
        return false;
    // Short years get a century: 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999.
    if (y >= 0 && y < 30)
        y += 2000;
    else if (y >= 30 && y < 100)
        y += 1900;
    // After that step a year below 100 can only be a negative one. The bounds on month and day
    // keep the arithmetic that follows within moderate numbers.
    if (y < 100 || y > 9999 || std::abs(m) > 120000 || std::abs(d) > 4000000)
        return invalidCall(e);
    // Starts from the first of January and adds the months before the days. On day 1 no month is
    // too short, so addMonths has nothing to clip.
    const QDate base = QDate(y, 1, 1).addMonths(m - 1);
    if (!base.isValid())
        return invalidCall(e);
    // The days are added to the serial, where one day is 1, so day 1 adds nothing and day 0 steps
    // back into the month before. dateResult catches what leaves the date range.
    return dateResult(r, scriptDateSerial(base) + (d - 1), e);
}

bool timeSerial(const Args &a, ScriptValue &r, QString &e)
{
    qint32 h = 0, m = 0, s = 0;
    if (!whole(a[0], h, e) || !whole(a[1], m, e) || !whole(a[2], s, e))
        return false;
    // Summed as doubles because an hour count times 3600 could overflow a 32-bit integer. Minutes
    // or seconds over 59 simply add up.
    const double seconds = double(h) * 3600 + double(m) * 60 + s;
    // A serial counts days, so the seconds are divided by those of one day: TimeSerial(6, 0, 0) is
    // 21600 / 86400 = 0.25.
    const double serial = seconds / 86400.0;
    return dateResult(r, serial < 0 ? std::ceil(serial) - (serial - std::ceil(serial)) : serial, e);
}

// The cast to unsigned shows a negative number by its 32-bit pattern without a minus sign: Hex(-1)
// is FFFFFFFF. The upper-casing matters for the hexadecimal letters.
bool radix(const Args &a, ScriptValue &r, QString &e, int base)
{
    if (a[0].isNull())
        return result(r, ScriptValue::null());
    qint32 x = 0;
    if (!whole(a[0], x, e))
        return false;
    return textResult(r, QString::number(quint32(x), base).toUpper(), e);
}

// Makes a one-character text. Chr (wide false) takes 0 to 255; ChrW takes both the signed and the
// unsigned reading of 16 bits, so -1 and 65535 give the same character.
bool charFromCode(const Args &a, ScriptValue &r, QString &e, bool wide)
{
    qint32 code = 0;
    if (!whole(a[0], code, e))
        return false;
    if (code < (wide ? -32768 : 0) || code > (wide ? 65535 : 255))
        return invalidCall(e);
    return textResult(r, QString(QChar(char16_t(code < 0 ? code + 65536 : code))), e);
}

// Serves both Asc and AscW: the first UTF-16 unit as 0 to 65535, so codes from 32768 up come back
// positive. An empty text has no first character and is an invalid call.
bool codeOfChar(const Args &a, ScriptValue &r, QString &e)
{
    QString s;
    if (!text(a[0], s, e))
        return false;
    if (s.isEmpty())
        return invalidCall(e);
    return result(r, ScriptValue::longValue(s[0].unicode()));
}

// Judges by type and never fails. Empty and Boolean count as numeric; a text does if it reads as a
// number, and x merely receives that number. Remaining types, Date among them, don't count.
bool isNumeric(const ScriptValue &v)
{
    double x = 0;
    switch (v.type()) {
    case ScriptValue::Type::Empty:
    case ScriptValue::Type::Boolean:
    case ScriptValue::Type::Long:
    case ScriptValue::Type::Double:
        return true;
    case ScriptValue::Type::String:
        return scriptReadNumber(v.text(), x);
    default:
        return false;
    }
}

// The table is built on the first call and stays unchanged, which scriptBuiltin relies on when it
// keeps pointers to the rows. A new function needs just a row here; its name may be in any case,
// but two names that differ only in case would collide in the lookup.
const QList<ScriptBuiltin> &builtinList()
{
    static const QList<ScriptBuiltin> list = {
        // Conversions and tests
        {"CStr", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             QString s;
             return text(a[0], s, e) && textResult(r, s, e);
         }},
        {"CDbl", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             double x = 0;
             return number(a[0], x, e) && numberResult(r, x, e);
         }},
        {"CSng", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             double x = 0;
             return number(a[0], x, e) && numberResult(r, x, e);
         }},
        {"CLng", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             qint32 x = 0;
             return whole(a[0], x, e) && result(r, ScriptValue::longValue(x));
         }},
        {"CInt", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             qint32 x = 0;
             if (!whole(a[0], x, e))
                 return false;
             // The rounding and the 32-bit check are done by the conversion to Long; this adds the
             // 16-bit range. There is no separate 16-bit type here, so the result is a Long as
             // well.
             if (x < -32768 || x > 32767) {
                 e = ScriptError::overflow();
                 return false;
             }
             return result(r, ScriptValue::longValue(x));
         }},
        {"CBool", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             bool b = false;
             return scriptToBool(a[0], b, e) && result(r, ScriptValue::boolean(b));
         }},
        {"CDate", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             double serial = 0;
             return scriptToDate(a[0], serial, e) && result(r, ScriptValue::date(serial));
         }},
        {"IsDate", 1, 1, [](const Args &a, ScriptValue &r, QString &) {
             double serial = 0;
             // A number gives False, as only a Date or a text that reads as one counts. The test
             // gives no error, whatever the type.
             const bool isDate = a[0].type() == ScriptValue::Type::Date
                 || (a[0].isString() && scriptReadDate(a[0].text(), serial));
             return result(r, ScriptValue::boolean(isDate));
         }},
        {"IsEmpty", 1, 1, [](const Args &a, ScriptValue &r, QString &) { return result(r, ScriptValue::boolean(a[0].isEmpty())); }},
        {"IsNull", 1, 1, [](const Args &a, ScriptValue &r, QString &) { return result(r, ScriptValue::boolean(a[0].isNull())); }},
        {"IsNumeric", 1, 1, [](const Args &a, ScriptValue &r, QString &) { return result(r, ScriptValue::boolean(isNumeric(a[0]))); }},
        {"TypeName", 1, 1, [](const Args &a, ScriptValue &r, QString &) { return result(r, ScriptValue::string(a[0].typeName())); }},
        {"VarType", 1, 1, [](const Args &a, ScriptValue &r, QString &) { return result(r, ScriptValue::longValue(a[0].varType())); }},
        {"Hex", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return radix(a, r, e, 16); }},
        {"Oct", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return radix(a, r, e, 8); }},
        // Numbers
        {"Int", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return integerPart(a, r, e, true); }},
        {"Fix", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return integerPart(a, r, e, false); }},
        {"Abs", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             if (a[0].isNull())
                 return result(r, a[0]);
             double x = 0;
             if (!number(a[0], x, e))
                 return false;
             // Whole types aim for a whole result, but by way of a double: the absolute value of
             // -2147483648 doesn't fit a Long.
             if (a[0].type() == ScriptValue::Type::Long || a[0].type() == ScriptValue::Type::Empty
                 || a[0].type() == ScriptValue::Type::Boolean)
                 return result(r, scriptLongOrDouble(std::fabs(x)));
             return numberResult(r, std::fabs(x), e);
         }},
        {"Sgn", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             if (a[0].isNull())
                 return result(r, a[0]);
             double x = 0;
             return number(a[0], x, e) && result(r, ScriptValue::longValue(x > 0 ? 1 : (x < 0 ? -1 : 0)));
         }},
        {"Round", 1, 2, [](const Args &a, ScriptValue &r, QString &e) {
             if (a[0].isNull())
                 return result(r, a[0]);
             double x = 0;
             qint32 digits = 0;
             if (!number(a[0], x, e) || (given(a, 1) && !whole(a[1], digits, e)))
                 return false;
             if (digits < 0)
                 return invalidCall(e);
             // A whole value has nothing to round. As every double from 2^53 up is whole, this
             // also keeps large numbers away from the multiplication below, and more than 15
             // digits would go past the precision of a double.
             if (digits > 15 || x == std::trunc(x))
                 return numberResult(r, x, e);
             // The product can miss a half by a hair: 1.015 * 100 comes out just below 101.5.
             // Passing it through a text of 15 significant digits restores 101.5, which then
             // rounds to 102 and gives 1.02 instead of 1.01.
             const double scale = std::pow(10.0, digits);
             // Round the scaled value to 12 significant decimals first, so 0.125 * 100 is 12.5.
             const double scaled = QString::number(x * scale, 'g', 15).toDouble();
             // Halves go to the even neighbour, unlike in FormatNumber: 0.125 with two digits is
             // 12.5 when scaled, becomes 12 and gives 0.12.
             const double rounded = scriptRoundHalfEven(scaled) / scale;
             if (a[0].type() == ScriptValue::Type::Long || a[0].type() == ScriptValue::Type::Boolean)
                 return result(r, scriptLongOrDouble(rounded));
             return numberResult(r, rounded, e);
         }},
        {"Sqr", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             double x = 0;
             if (a[0].isNull())
                 return result(r, a[0]);
             if (!number(a[0], x, e))
                 return false;
             // Refused beforehand, as the square root of a negative number would be NaN.
             return x < 0 ? invalidCall(e) : numberResult(r, std::sqrt(x), e);
         }},
        {"Exp", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return mathFunction(a, r, e, [](double x) { return std::exp(x); }); }},
        {"Log", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             double x = 0;
             if (a[0].isNull())
                 return result(r, a[0]);
             if (!number(a[0], x, e))
                 return false;
             // Zero is refused along with the negative numbers, since its logarithm is minus
             // infinity.
             return x <= 0 ? invalidCall(e) : numberResult(r, std::log(x), e);
         }},
        {"Atn", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return mathFunction(a, r, e, [](double x) { return std::atan(x); }); }},
        {"Sin", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return mathFunction(a, r, e, [](double x) { return std::sin(x); }); }},
        {"Cos", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return mathFunction(a, r, e, [](double x) { return std::cos(x); }); }},
        {"Tan", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return mathFunction(a, r, e, [](double x) { return std::tan(x); }); }},
        // Texts
        {"Len", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             QString s;
             bool isNull = false;
             if (!textArg(a, 0, s, r, isNull, e))
                 return false;
             // With a Null text r already holds Null, so true is enough. The other text functions
             // here end in the same way.
             return isNull || result(r, ScriptValue::longValue(s.size()));
         }},
        {"Left", 2, 2, [](const Args &a, ScriptValue &r, QString &e) {
             QString s;
             bool isNull = false;
             qint32 n = 0;
             // The count is converted and checked even when the text is Null, so a bad count is an
             // error in that case too.
             if (!textArg(a, 0, s, r, isNull, e) || !whole(a[1], n, e))
                 return false;
             if (n < 0)
                 return invalidCall(e);
             // A count beyond the length gives the whole text, and 0 gives an empty one.
             return isNull || textResult(r, s.left(n), e);
         }},
        {"Right", 2, 2, [](const Args &a, ScriptValue &r, QString &e) {
             QString s;
             bool isNull = false;
             qint32 n = 0;
             if (!textArg(a, 0, s, r, isNull, e) || !whole(a[1], n, e))
                 return false;
             if (n < 0)
                 return invalidCall(e);
             return isNull || textResult(r, s.right(n), e);
         }},
        {"Mid", 2, 3, [](const Args &a, ScriptValue &r, QString &e) {
             QString s;
             bool isNull = false;
             // -1 is what QString::mid takes for "up to the end", so it serves as the default
             // length.
             qint32 start = 0, length = -1;
             if (!textArg(a, 0, s, r, isNull, e) || !whole(a[1], start, e)
                 || (given(a, 2) && !whole(a[2], length, e)))
                 return false;
             // A script may not pass -1 itself, which is why given is asked again here: a negative
             // length is an error only if it came from the caller.
             if (start < 1 || (given(a, 2) && length < 0))
                 return invalidCall(e);
             // Mid("abcdef", 3, 2) takes two characters from index 2, "cd". A start behind the end
             // gives an empty text.
             return isNull || textResult(r, s.mid(start - 1, length), e);
         }},
        {"InStr", 2, 4, findInText},
        {"InStrRev", 2, 4, findInTextReverse},
        {"LCase", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             QString s;
             bool isNull = false;
             return textArg(a, 0, s, r, isNull, e) && (isNull || textResult(r, s.toLower(), e));
         }},
        {"UCase", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             QString s;
             bool isNull = false;
             return textArg(a, 0, s, r, isNull, e) && (isNull || textResult(r, s.toUpper(), e));
         }},
        {"Trim", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             // Trim and its two relatives remove the space character alone; tabs and line breaks
             // stay.
             QString s;
             bool isNull = false;
             if (!textArg(a, 0, s, r, isNull, e))
                 return false;
             while (s.startsWith(QLatin1Char(' '))) s.remove(0, 1);
             while (s.endsWith(QLatin1Char(' '))) s.chop(1);
             return isNull || textResult(r, s, e);
         }},
        {"LTrim", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             QString s;
             bool isNull = false;
             if (!textArg(a, 0, s, r, isNull, e))
                 return false;
             while (s.startsWith(QLatin1Char(' '))) s.remove(0, 1);
             return isNull || textResult(r, s, e);
         }},
        {"RTrim", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             QString s;
             bool isNull = false;
             if (!textArg(a, 0, s, r, isNull, e))
                 return false;
             while (s.endsWith(QLatin1Char(' '))) s.chop(1);
             return isNull || textResult(r, s, e);
         }},
        {"Replace", 3, 6, replaceText},
        {"Space", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             qint32 n = 0;
             if (!whole(a[0], n, e))
                 return false;
             if (n < 0)
                 return invalidCall(e);
             // textResult would refuse such a length too, but only after the text had been built;
             // testing here avoids the allocation.
             if (n > kScriptMaxText) {
                 e = ScriptError::outOfStringSpace();
                 return false;
             }
             return textResult(r, QString(n, QLatin1Char(' ')), e);
         }},
        {"String", 2, 2, [](const Args &a, ScriptValue &r, QString &e) {
             qint32 n = 0;
             if (!whole(a[0], n, e))
                 return false;
             if (n < 0)
                 return invalidCall(e);
             // As in Space, the length is refused before memory is taken for it.
             if (n > kScriptMaxText) {
                 e = ScriptError::outOfStringSpace();
                 return false;
             }
             QChar c;
             // A text supplies its first character, while another type is read as a character
             // code. So "65" repeats the character 6, but the number 65 repeats A.
             if (a[1].isString()) {
                 if (a[1].text().isEmpty())
                     return invalidCall(e);
                 c = a[1].text()[0];
             } else {
                 qint32 code = 0;
                 if (!whole(a[1], code, e))
                     return false;
                 // Only the low eight bits count, so a large code wraps instead of failing: 321 is
                 // 256 + 65 and gives A.
                 c = QChar(char16_t(code & 0xFF));
             }
             return textResult(r, QString(n, c), e);
         }},
        {"StrComp", 2, 3, [](const Args &a, ScriptValue &r, QString &e) {
             if (a[0].isNull() || a[1].isNull())
                 return result(r, ScriptValue::null());
             QString x, y;
             qint32 compare = 0;
             if (!text(a[0], x, e) || !text(a[1], y, e) || (given(a, 2) && !whole(a[2], compare, e)))
                 return false;
             const int c = QString::compare(x, y, compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
             // QString::compare promises only the sign of its result, so it is brought to -1, 0 or
             // 1.
             return result(r, ScriptValue::longValue(c < 0 ? -1 : (c > 0 ? 1 : 0)));
         }},
        {"StrReverse", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             QString s;
             // No Null test here, unlike in Len or UCase: a Null goes to the text conversion,
             // which decides about it.
             if (!text(a[0], s, e))
                 return false;
             std::reverse(s.begin(), s.end());
             return textResult(r, s, e);
         }},
        {"Asc", 1, 1, codeOfChar},
        {"AscW", 1, 1, codeOfChar},
        {"Chr", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return charFromCode(a, r, e, false); }},
        {"ChrW", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return charFromCode(a, r, e, true); }},
        // Number and date formatting
        {"FormatNumber", 1, 5, [](const Args &a, ScriptValue &r, QString &e) { return formatNumber(a, r, e, false); }},
        {"FormatPercent", 1, 5, [](const Args &a, ScriptValue &r, QString &e) { return formatNumber(a, r, e, true); }},
        {"FormatDateTime", 1, 2, formatDateTime},
        // Dates
        {"Date", 0, 0, [](const Args &, ScriptValue &r, QString &) {
             // Without a time the serial is a whole number, which stands for midnight.
             return result(r, ScriptValue::date(scriptDateSerial(currentClock().now().date())));
         }},
        {"Time", 0, 0, [](const Args &, ScriptValue &r, QString &) {
             const QTime t = currentClock().now().time();
             // 30 December 1899 is day zero of the serials, so just the fraction for the time
             // remains. Building the QTime anew from hour, minute and second drops the
             // milliseconds.
             return result(r, ScriptValue::date(scriptDateSerial(QDate(1899, 12, 30), QTime(t.hour(), t.minute(), t.second()))));
         }},
        {"Now", 0, 0, [](const Args &, ScriptValue &r, QString &) {
             // The clock is read once, so date and time belong to the same moment; with two reads,
             // midnight could fall between them.
             const QDateTime now = currentClock().now();
             const QTime t = now.time();
             return result(r, ScriptValue::date(scriptDateSerial(now.date(), QTime(t.hour(), t.minute(), t.second()))));
         }},
        {"Timer", 0, 0, [](const Args &, ScriptValue &r, QString &) {
             // Seconds since midnight with the milliseconds kept as a fraction: half a second past
             // one o'clock is 3600.5.
             return result(r, ScriptValue::doubleValue(currentClock().now().time().msecsSinceStartOfDay() / 1000.0));
         }},
        {"DateAdd", 3, 3, dateAdd},
        {"DateDiff", 3, 5, dateDiff},
        {"DatePart", 2, 4, datePart},
        {"DateSerial", 3, 3, dateSerial},
        {"TimeSerial", 3, 3, timeSerial},
        {"DateValue", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             double serial = 0;
             if (!scriptToDate(a[0], serial, e))
                 return false;
             // Cut toward zero and not rounded down, because in a negative serial the whole part
             // is the day and the fraction still counts forward as time: -1.25 is day -1 at 0.25,
             // so the date is -1.
             return result(r, ScriptValue::date(std::trunc(serial)));
         }},
        {"TimeValue", 1, 1, [](const Args &a, ScriptValue &r, QString &e) {
             double serial = 0;
             if (!scriptToDate(a[0], serial, e))
                 return false;
             // The counterpart of DateValue: the distance from the whole part, made positive, so
             // both 1.25 and -1.25 give 0.25, which is six in the morning.
             return result(r, ScriptValue::date(std::fabs(serial - std::trunc(serial))));
         }},
        {"Year", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return datePiece(a, r, e, 0); }},
        {"Month", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return datePiece(a, r, e, 1); }},
        {"Day", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return datePiece(a, r, e, 2); }},
        {"Hour", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return datePiece(a, r, e, 3); }},
        {"Minute", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return datePiece(a, r, e, 4); }},
        {"Second", 1, 1, [](const Args &a, ScriptValue &r, QString &e) { return datePiece(a, r, e, 5); }},
        {"Weekday", 1, 2, [](const Args &a, ScriptValue &r, QString &e) {
             if (a[0].isNull())
                 return result(r, a[0]);
             QDate d;
             QTime t;
             qint32 first = 1;
             if (!dateOf(a[0], d, t, e) || (given(a, 1) && !whole(a[1], first, e)))
                 return false;
             // 0, the value of vbUseSystemDayOfWeek, is taken as Sunday.
             if (first == 0)
                 first = 1;
             if (first < 1 || first > 7)
                 return invalidCall(e);
             const int sundayBased = d.dayOfWeek() % 7 + 1;
             // Counts from the chosen first day. For a Wednesday (4) and Monday as first day (2)
             // this is (4 - 2 + 7) % 7 + 1 = 3. The + 7 keeps the remainder from going negative,
             // as for a Sunday with the same first day, which gives 7.
             return result(r, ScriptValue::longValue((sundayBased - first + 7) % 7 + 1));
         }},
        {"WeekdayName", 1, 3, [](const Args &a, ScriptValue &r, QString &e) {
             qint32 n = 0, first = 1;
             bool abbreviate = false;
             // The first day is the third argument here, behind the abbreviation flag, and not the
             // second as in Weekday.
             if (!whole(a[0], n, e) || (given(a, 1) && !scriptToBool(a[1], abbreviate, e))
                 || (given(a, 2) && !whole(a[2], first, e)))
                 return false;
             if (first == 0)
                 first = 1;
             if (n < 1 || n > 7 || first < 1 || first > 7)
                 return invalidCall(e);
             // Reverses the count of Weekday to get back to Sunday as 1: with Monday first (2), n
             // = 1 gives 2 and n = 7 gives 1.
             return textResult(r, scriptWeekdayName((n + first - 2) % 7 + 1, abbreviate), e);
         }},
        {"MonthName", 1, 2, [](const Args &a, ScriptValue &r, QString &e) {
             qint32 n = 0;
             bool abbreviate = false;
             if (!whole(a[0], n, e) || (given(a, 1) && !scriptToBool(a[1], abbreviate, e)))
                 return false;
             // Unlike in DateSerial, a month outside 1 to 12 doesn't roll over.
             if (n < 1 || n > 12)
                 return invalidCall(e);
             return textResult(r, scriptMonthName(n, abbreviate), e);
         }},
    };
    return list;
}

}  // namespace

// Finds a function by name in any case, or gives nullptr for an unknown name. The row belongs to
// the static table, so callers must not delete it and may keep the pointer while the program runs.
const ScriptBuiltin *scriptBuiltin(const QString &name)
{
    static const QHash<QString, const ScriptBuiltin *> byName = [] {
        QHash<QString, const ScriptBuiltin *> map;
        // The loop variable has to be a reference: the map stores its address, which must be that
        // of the row and not of a copy that ends with the round.
        for (const ScriptBuiltin &b : builtinList())
            map.insert(QString::fromLatin1(b.name).toLower(), &b);
        return map;
    }();
    return byName.value(name.toLower(), nullptr);
}

// Looks up a named constant in any case. On false, value is left as it was, so the caller can go
// on to try other meanings of the name.
bool scriptConstant(const QString &name, ScriptValue &value)
{
    static const QHash<QString, ScriptValue> constants = [] {
        QHash<QString, ScriptValue> map;
        // Lower-cases the name on entry just as the lookup does below; the two must agree or the
        // constant wouldn't be found.
        auto add = [&map](const char *n, const ScriptValue &v) { map.insert(QString::fromLatin1(n).toLower(), v); };
        add("vbCrLf", ScriptValue::string(QStringLiteral("\r\n")));
        add("vbNewLine", ScriptValue::string(QStringLiteral("\r\n")));
        add("vbCr", ScriptValue::string(QStringLiteral("\r")));
        add("vbLf", ScriptValue::string(QStringLiteral("\n")));
        add("vbTab", ScriptValue::string(QStringLiteral("\t")));
        add("vbNullString", ScriptValue::string(QString()));
        add("vbNullChar", ScriptValue::string(QString(QChar(0))));
        // The order gives the numbers, Sunday 1 to Saturday 7, the same that Weekday returns by
        // default and takes as its first day.
        const char *days[] = {"vbSunday", "vbMonday", "vbTuesday", "vbWednesday", "vbThursday", "vbFriday", "vbSaturday"};
        for (int i = 0; i < 7; ++i)
            add(days[i], ScriptValue::longValue(i + 1));
        add("vbUseSystemDayOfWeek", ScriptValue::longValue(0));
        add("vbFirstJan1", ScriptValue::longValue(1));
        // True is -1 here as in the conversions; formatNumber tests for this value to switch
        // parentheses on.
        add("vbTrue", ScriptValue::longValue(-1));
        add("vbFalse", ScriptValue::longValue(0));
        // The same -2 that formatNumber starts its optional settings with, so passing it equals
        // leaving them out, except for the number of decimals, where it is refused.
        add("vbUseDefault", ScriptValue::longValue(-2));
        add("vbBinaryCompare", ScriptValue::longValue(0));
        // The text functions test their compare argument for just this value; others mean
        // case-sensitive.
        add("vbTextCompare", ScriptValue::longValue(1));
        // This and the next four must match the case labels in formatDateTime.
        add("vbGeneralDate", ScriptValue::longValue(0));
        add("vbLongDate", ScriptValue::longValue(1));
        add("vbShortDate", ScriptValue::longValue(2));
        add("vbLongTime", ScriptValue::longValue(3));
        add("vbShortTime", ScriptValue::longValue(4));
        // From here on the type codes in the usual VBScript numbering, for comparison with what
        // VarType returns; the gaps are types without a constant here.
        add("vbEmpty", ScriptValue::longValue(0));
        add("vbNull", ScriptValue::longValue(1));
        add("vbLong", ScriptValue::longValue(3));
        add("vbDouble", ScriptValue::longValue(5));
        add("vbDate", ScriptValue::longValue(7));
        add("vbString", ScriptValue::longValue(8));
        add("vbBoolean", ScriptValue::longValue(11));
        return map;
    }();
    const auto it = constants.find(name.toLower());
    if (it == constants.end())
        return false;
    value = *it;
    return true;
}
