/*
 * Converts numbers and dates between their double values and text in the user's locale form.
 * Numbers are written with at most 15 significant digits and then get the locale's decimal symbol;
 * reading goes the other way, through a plain text with a point. A date is a serial: whole days
 * from a base date, with the time of day as the fraction. The date functions all go through
 * scriptDateSerial or scriptDateFromSerial, and formatting rewrites the VBScript pattern for
 * ApplyDatePattern. Locale settings are fetched again at each call, so a change takes effect at
 * once.
 */
#include "script/ScriptLocaleText.h"

#include "common/LocaleValues.h"
#include "values/DatePattern.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace {

// This day has serial 0, so 31 December 1899 is 1. The limits in scriptSerialInRange are counted
// from it and must change with it.
const QDate serialBase(1899, 12, 30);
// Longer format patterns are cut: their text would exceed any field.
constexpr int maxPatternLength = 1024;

// An empty setting falls back to a point: an empty symbol would drop the point from written
// numbers and would match at any position when a number is read.
QString decimalSymbol()
{
    const QString symbol = localeValues().localeDecimal;
    return symbol.isEmpty() ? QStringLiteral(".") : symbol;
}

// "d.ddde+XX" from Qt's 'g' form, split into sign, digits and the position of the point.
QString expandExponent(const QString &g)
{
    // Moves the point by the exponent and fills up with zeros. For 1.5e-07 the digits are 15 and
    // the point goes from 1 to -6, which gives 0.00000015; for 1.5e+20 it goes to 21, which gives
    // 15 and 19 zeros.
    QString text = g;
    QString sign;
    if (text.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        text.remove(0, 1);
    }
    const int e = text.indexOf(QLatin1Char('e'));
    const int exponent = text.mid(e + 1).toInt();
    QString digits = text.left(e);
    int point = digits.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = digits.size();
    else
        digits.remove(point, 1);
    point += exponent;
    QString result;
    if (point <= 0)
        result = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        result = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        result = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    return sign + result;
}

// The text of QString::number(value, 'g', 15) (Qt's correctly rounded 15 digits, without
// trailing zeros, E-form below 1E-4 and from 1E+15 up), written directly when the value has
// at most 15 significant digits and a plain form: those 15 digits are then its shortest digits
// (no other 15-digit number lies as near). Numbers of every recalculated record pass here.
QString significantDigitsText(double value)
{
    ScriptShortestDigits shortest;
    if (!scriptShortestDigits(value, shortest) || shortest.count > 15 || shortest.exponent < -4
        || shortest.exponent >= 15)
        return QString::number(value, 'g', 15);
    // The longest text written here has 21 characters: a sign, "0.", three zeros and 15 digits.
    char text[40];
    int length = 0;
    if (shortest.negative)
        text[length++] = '-';
    // The exponent belongs to the first digit. 0.05 has the digit 5 and exponent -2, so one zero
    // follows the point before the 5.
    if (shortest.exponent < 0) {
        text[length++] = '0';
        text[length++] = '.';
        for (int i = -1; i > shortest.exponent; --i)
            text[length++] = '0';
        for (int i = 0; i < shortest.count; ++i)
            text[length++] = shortest.digits[i];
    } else {
        // Writes exponent + 1 digits before the point, with zeros where the digits run out: digits
        // 12 with exponent 3 give 1200. Digits left over go behind the point, so 12345 with
        // exponent 3 gives 1234.5.
        for (int i = 0; i <= shortest.exponent; ++i)
            text[length++] = i < shortest.count ? shortest.digits[i] : '0';
        if (shortest.count > shortest.exponent + 1) {
            text[length++] = '.';
            for (int i = shortest.exponent + 1; i < shortest.count; ++i)
                text[length++] = shortest.digits[i];
        }
    }
    return QString::fromLatin1(text, length);
}

// Gives -1 for a character that is no digit at all and also for a digit too large for the base,
// such as 8 in base 8.
int digitValue(QChar c, int base)
{
    int v = -1;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        v = c.unicode() - '0';
    else if (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))
        v = c.toUpper().unicode() - 'A' + 10;
    return v < base ? v : -1;
}

// Reads hours and minutes with optional seconds and an optional half-day marker. The time is set
// only on success.
bool readTime(const QString &text, QTime &time)
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*(am|pm|a|p)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString half = m.captured(4).toLower();
    // With a marker the hour must be 1 to 12: 12 am becomes 0, 12 pm stays 12, 3 pm becomes 15,
    // and 13 pm is refused.
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return false;
        if (half.startsWith(QLatin1Char('p')) && hour < 12)
            hour += 12;
        else if (half.startsWith(QLatin1Char('a')) && hour == 12)
            hour = 0;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    time = QTime(hour, minute, second);
    return true;
}

// Years below 100 are refused, so a short year is never expanded to a century. QDate rejects days
// that do not exist, such as 30 February.
bool makeDate(int year, int month, int day, QDate &date)
{
    if (year < 100 || year > 9999)
        return false;
    date = QDate(year, month, day);
    return date.isValid();
}

}  // namespace

// Fifteen digits hide the binary rounding of a Double: the sum of 0.1 and 0.2 is written as 0.3.
// Zero, negative zero and values that are not finite all give "0".
QString scriptNumberText(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString text = significantDigitsText(value);
    if (text.contains(QLatin1Char('e'))) {
        text.replace(QLatin1Char('e'), QLatin1Char('E'));
        // VBScript writes two exponent digits at least ("1E-05", "1E+15").
        static const QRegularExpression shortExponent(QStringLiteral("E([+-])(\\d)$"));
        text.replace(shortExponent, QStringLiteral("E\\1" "0\\2"));
    }
    text.replace(QLatin1Char('.'), decimalSymbol());
    return text;
}

// Like scriptNumberText but without an exponent: 1E+15 is written as 1 and 15 zeros.
QString scriptNumberPlainText(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString text = significantDigitsText(value);
    if (text.contains(QLatin1Char('e')))
        text = expandExponent(text);
    text.replace(QLatin1Char('.'), decimalSymbol());
    return text;
}

// Without a precision, std::to_chars writes the fewest digits that read back as the same Double.
// 0.05 comes as 5e-02 and is split into the digit 5, count 1 and exponent -2. Zero and values that
// are not finite return false, so the caller needs another way to write them.
bool scriptShortestDigits(double value, ScriptShortestDigits &out)
{
    if (value == 0.0 || !std::isfinite(value))
        return false;
    char buffer[40];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (written.ec != std::errc())
        return false;
    // "-d.ddde-XX"
    const char *at = buffer;
    out.negative = *at == '-';
    if (out.negative)
        ++at;
    out.count = 0;
    for (; at < written.ptr && *at != 'e'; ++at) {
        if (*at >= '0' && *at <= '9' && out.count < int(sizeof out.digits))
            out.digits[out.count++] = *at;
    }
    if (at == written.ptr || out.count == 0)
        return false;
    ++at;
    // std::from_chars accepts a minus sign but no plus, so the plus is skipped first.
    if (*at == '+')
        ++at;
    return std::from_chars(at, written.ptr, out.exponent).ec == std::errc();
}

// Reads a number in the locale's notation and accepts it only if the whole text is used up. With a
// comma as decimal symbol and a point for thousands, 1.234,5 becomes the plain text 1234.5. The
// value is set only on success.
bool scriptReadNumber(const QString &input, double &value)
{
    const QString text = input.trimmed();
    if (text.isEmpty() || text.size() > 400)
        return false;
    int i = 0;
    bool negative = false;
    if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
        negative = text[i] == QLatin1Char('-');
        ++i;
        // Blanks between the sign and the digits are allowed, so "- 5" reads as -5.
        while (i < text.size() && text[i].isSpace())
            ++i;
    }
    if (i + 1 < text.size() && text[i] == QLatin1Char('&')) {
        const QChar kind = text[i + 1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base == 0 || i + 2 >= text.size())
            return false;
        double number = 0;
        for (int j = i + 2; j < text.size(); ++j) {
            const int d = digitValue(text[j], base);
            if (d < 0)
                return false;
            // The sum is a Double, so a long run of digits grows past the limit tested below and
            // is refused; it cannot wrap round to a small number.
            number = number * base + d;
        }
        // The limit is tested on the unsigned value, before the sign is folded in. The number of
        // digits then matters: &H8000 is -32768, but &H08000 has five digits and stays 32768.
        if (number > 4294967295.0)
            return false;
        // &H digits are a 32-bit pattern (&HFFFFFFFF is -1), up to four digits a 16-bit one.
        if (text.size() - i - 2 <= 4 && base == 16 && number >= 32768)
            number -= 65536;
        else if (number >= 2147483648.0)
            number -= 4294967296.0;
        value = negative ? -number : number;
        return true;
    }
    const QString decimal = decimalSymbol();
    const QString thousands = localeValues().localeThousands;
    QString plain;
    bool digits = false;
    bool point = false;
    // Copies digits, turns the first decimal symbol into a point and drops thousands separators in
    // front of it. Where the separators stand is not checked, so with a comma for thousands 1,2,34
    // reads as 1234. A separator after the decimal symbol ends the loop.
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            plain += c;
            digits = true;
        } else if (!point && text.mid(i, decimal.size()) == decimal) {
            plain += QLatin1Char('.');
            point = true;
            // Symbols may be longer than one character; the loop's own step adds the last one.
            i += decimal.size() - 1;
        } else if (!point && !thousands.isEmpty() && thousands != decimal
                   && text.mid(i, thousands.size()) == thousands) {
            i += thousands.size() - 1;
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e')
                            || text[i] == QLatin1Char('D') || text[i] == QLatin1Char('d'))) {
        // D marks an exponent just like E, so 1D3 is 1000. A marker without digits after it, as in
        // 5E, makes the whole text fail.
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent += text[j++];
        bool expDigits = false;
        for (; j < text.size() && text[j].isDigit() && text[j].unicode() < 128; ++j) {
            exponent += text[j];
            expDigits = true;
        }
        if (!expDigits)
            return false;
        plain += exponent;
        i = j;
    }
    // Anything left over, such as the unit in "12 km", means the text is not a number.
    if (i != text.size())
        return false;
    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    value = negative ? -number : number;
    return true;
}

// The time always moves the serial away from zero, so before the base date it is subtracted: 29
// December 1899 at 06:00 is -1.25. Milliseconds are dropped, and an invalid time counts as
// midnight.
double scriptDateSerial(const QDate &date, const QTime &time)
{
    const double days = double(serialBase.daysTo(date));
    const double fraction = (time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0) / 86400.0;
    return days >= 0 ? days + fraction : days - fraction;
}

double scriptDateSerial(const QDateTime &dateTime)
{
    return scriptDateSerial(dateTime.date(), dateTime.time());
}

// The limits themselves are excluded, but fractions next to them are not: because the time is
// subtracted from negative days, -657434.75 is still 18:00 on the first day.
bool scriptSerialInRange(double serial)
{
    // 0100-01-01 to 9999-12-31 23:59:59
    return std::isfinite(serial) && serial > -657435.0 && serial < 2958466.0;
}

bool scriptDateFromSerial(double serial, QDate &date, QTime &time)
{
    if (!scriptSerialInRange(serial))
        return false;
    // Cutting towards zero and taking the fraction without its sign undoes scriptDateSerial: -1.25
    // gives day -1 and 06:00.
    double days = std::trunc(serial);
    long long seconds = std::llround(std::fabs(serial - days) * 86400.0);
    // Rounding to whole seconds can reach a full day, which QTime cannot hold: 1.999999 comes to
    // 86400 seconds and becomes midnight of day 2.
    if (seconds >= 86400) {
        seconds = 0;
        days += serial >= 0 ? 1 : -1;
    }
    date = serialBase.addDays(qint64(days));
    time = QTime(0, 0).addSecs(int(seconds));
    return date.isValid();
}

// Leaves out the part that is zero: a whole serial is written as a date only, and 0.5 as a time
// only. Serial 0 has neither part and is written as the base date. A serial out of range is
// written as a number.
QString scriptDateText(double serial)
{
    QDate date;
    QTime time;
    if (!scriptDateFromSerial(serial, date, time))
        return scriptNumberText(serial);
    const LocaleValues &locale = localeValues();
    const QString timePattern = locale.locale12Hour ? QStringLiteral("h:nn:ss AM/PM")
                                                    : QStringLiteral("hh:nn:ss");
    const bool datePartZero = std::trunc(serial) == 0.0;
    if (datePartZero && time != QTime(0, 0))
        return scriptFormatDate(serial, timePattern);
    QString shortDate = locale.localeShortDate;
    if (shortDate.isEmpty())
        shortDate = QStringLiteral("m/d/yyyy");
    QString text = scriptFormatDate(serial, shortDate);
    if (time != QTime(0, 0))
        text += QLatin1Char(' ') + scriptFormatDate(serial, timePattern);
    return text;
}

// Tries a time alone, then the form with the year first, then three parts in the order of the
// locale. The serial is set only when the whole text has been read.
bool scriptReadDate(const QString &input, double &serial, bool literalForm)
{
    // Inner runs of white space shrink to one blank, which is all the date patterns below allow
    // between date and time.
    const QString text = input.trimmed().simplified();
    if (text.isEmpty() || text.size() > 64)
        return false;
    QTime time;
    if (readTime(text, time)) {
        // A time alone lies on day 0, so "6:00" gives 0.25.
        serial = scriptDateSerial(serialBase, time);
        return true;
    }
    // Year first: yyyy/mm/dd or yyyy-mm-dd, then an optional time.
    static const QRegularExpression yearFirst(QStringLiteral(
        "^(\\d{4})([/.-])(\\d{1,2})\\2(\\d{1,2})(?:[ T](.+))?$"));
    QDate date;
    QString timeText;
    // Here the order is fixed whatever the locale: 2024-03-04 is 4 March. Once the form matches,
    // an impossible date fails at once and is not tried in another order.
    auto m = yearFirst.match(text);
    if (m.hasMatch()) {
        if (!makeDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), date))
            return false;
        timeText = m.captured(5);
    } else {
        // Escaped because a separator such as a point would otherwise match any character. An
        // empty one is replaced, or digits without any separator would pass as a date.
        QString separator = QRegularExpression::escape(localeValues().localeDateSeparator);
        if (separator.isEmpty())
            separator = QStringLiteral("/");
        const QRegularExpression threeParts(QStringLiteral(
            "^(\\d{1,4})(?:%1|/|-)(\\d{1,2})(?:%1|/|-)(\\d{1,4})(?: (.+))?$").arg(separator));
        m = threeParts.match(text);
        if (!m.hasMatch())
            return false;
        // The order decides between the readings: 3/4/2024 is 4 March under MDY and 3 April under
        // DMY. The year needs four digits in the place the order gives it, so 3/4/24 is refused.
        const QString order = literalForm ? QStringLiteral("MDY") : localeValues().localeDateOrder;
        const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
        int year = 0, month = 0, day = 0;
        if (order == QLatin1String("DMY") && c.size() == 4) {
            day = a.toInt(); month = b.toInt(); year = c.toInt();
        } else if (order == QLatin1String("YMD") && a.size() == 4) {
            year = a.toInt(); month = b.toInt(); day = c.toInt();
        } else if (c.size() == 4 && order != QLatin1String("YMD")) {
            month = a.toInt(); day = b.toInt(); year = c.toInt();
        } else {
            return false;
        }
        if (!makeDate(year, month, day, date))
            return false;
        timeText = m.captured(4);
    }
    time = QTime(0, 0);
    // Text after the date must read as a time, otherwise the date is refused too.
    if (!timeText.isEmpty() && !readTime(timeText, time))
        return false;
    serial = scriptDateSerial(date, time);
    return true;
}

namespace {

// Each character of a text as a literal of the date pattern.
QString patternLiteral(const QString &text)
{
    QString literal;
    for (const QChar c : text)
        literal += QLatin1Char('\\') + c;
    return literal;
}

// Counts letters without regard to case, so "Mmm" is a run of 3. The index must lie inside the
// pattern; the result is at least 1, which keeps the caller's loop moving.
int runOf(const QString &pattern, int i)
{
    const QChar lower = pattern[i].toLower();
    int run = 1;
    while (i + run < pattern.size() && pattern[i + run].toLower() == lower)
        ++run;
    return run;
}

// The VBScript format pattern as a pattern of ApplyDatePattern: the tokens both know pass
// through; the tokens only VBScript knows become literals of their value here.
QString toDatePattern(const QString &pattern, const QDate &date, const QTime &time)
{
    QString out;
    // Tells minutes from months. An hour sets it, separators leave it alone and the next letter
    // token clears it, so hh:mm becomes hh:nn while the mm in dd/mm stays a month.
    bool lastWasHour = false;
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted text passes through with its quotes; without a closing quote the rest of the
            // pattern counts as quoted.
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end + 1;
            out += pattern.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            out += pattern.mid(i, 2);
            i += 2;
            continue;
        }
        if (lower == QLatin1Char('a') && pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            // The half of the marker is copied from the pattern itself, so its letter case is
            // kept: "am/pm" at 15:00 gives "pm".
            out += patternLiteral(time.hour() < 12 ? pattern.mid(i, 2) : pattern.mid(i + 3, 2));
            i += 5;
            continue;
        }
        if (lower == QLatin1Char('a') && pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += patternLiteral(time.hour() < 12 ? pattern.mid(i, 1) : pattern.mid(i + 2, 1));
            i += 3;
            continue;
        }
        int run = runOf(pattern, i);
        bool hourToken = false;
        switch (lower.unicode()) {
        case 'd':
            out += QString(qMin(run, 4), QLatin1Char('d'));
            break;
        case 'm':
            // "m" right after an hour (separators between) means minutes.
            if (lastWasHour && run <= 2)
                out += QString(run, QLatin1Char('n'));
            else
                out += QString(qMin(run, 4), QLatin1Char('m'));
            break;
        case 'y':
            // A single y is the day of the year, 32 for 1 February. Three or more letters give the
            // full year, as four do.
            if (run == 1)
                out += patternLiteral(QString::number(date.dayOfYear()));
            else
                out += run == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
            out += run == 1 ? QStringLiteral("h") : QStringLiteral("hh");
            hourToken = true;
            break;
        case 'n':
        case 's':
        case 'w':
            out += QString(qMin(run, 2), lower);
            break;
        case 'q':
            // Months 1 to 3 give 1, and August gives (8 - 1) / 3 + 1 = 3. Each q is handled alone,
            // so "qq" writes the quarter twice.
            out += patternLiteral(QString::number((date.month() - 1) / 3 + 1));
            run = 1;
            break;
        case '/':
            out += patternLiteral(localeValues().localeDateSeparator);
            run = 1;
            break;
        case ':':  // the time separator of the date settings
            out += c;
            run = 1;
            break;
        default:
            out += patternLiteral(QString(c));
            run = 1;
            break;
        }
        if (hourToken)
            lastWasHour = true;
        else if (lower.isLetter())
            lastWasHour = false;
        i += run;
    }
    return out;
}

}  // namespace

// A serial out of range gives an empty text, unlike in scriptDateText, which falls back to the
// number.
QString scriptFormatDate(double serial, const QString &pattern)
{
    QDate date;
    QTime time;
    if (!scriptDateFromSerial(serial, date, time))
        return QString();
    const QString cut = pattern.left(maxPatternLength);
    const QString datePattern = toDatePattern(cut, date, time);
    // An AM/PM marker puts the hours on the 12-hour clock; the marker itself is already literal.
    const bool twelveHour = cut.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || cut.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    // On the 12-hour clock 0 and 12 both become 12, and 13 becomes 1. The half of the day was
    // already taken from the full hour in toDatePattern.
    const int hour = twelveHour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
    return ApplyDatePattern(datePattern, date.year(), date.month(), date.day(), hour, time.minute(),
                            time.second());
}

// Lets the date pattern supply the name; the year and day only complete a valid date. A month
// outside 1 to 12 gives an empty text.
QString scriptMonthName(int month, bool abbreviate)
{
    if (month < 1 || month > 12)
        return QString();
    return ApplyDatePattern(abbreviate ? QStringLiteral("mmm") : QStringLiteral("mmmm"), 2000, month, 1);
}

// Day 1 is Sunday, so 1 asks for 2 January 2000 and 7 for 8 January, a Saturday. Other numbers
// give an empty text.
QString scriptWeekdayName(int weekday, bool abbreviate)
{
    if (weekday < 1 || weekday > 7)
        return QString();
    // 2 January 2000 was a Sunday.
    return ApplyDatePattern(abbreviate ? QStringLiteral("ddd") : QStringLiteral("dddd"), 2000, 1, 1 + weekday);
}
