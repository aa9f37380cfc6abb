/*
 * Keeps a date, a time or both as six separate integer parts, with -1 for a part that is
 * undefined, and converts them from and to stored digits, typed text, Qt values and display text.
 * The data type decides which parts count: 20 the date, 21 the time, 22 both; a requested type of
 * 0 mostly means the type held. Loading and extracting fill the parts, and isValid then tells
 * whether they form a real value. Display, stored form and shifting all work from the same parts,
 * so a part left by an earlier call stays in effect until it is overwritten or reset.
 */
#include "values/dateData.h"

#include "common/Clock.h"
#include "common/Trace.h"
#include "values/DatePattern.h"
#include "values/DateSettings.h"
#include "values/DateTimeText.h"
#include "common/NumberHelpers.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace {

// Trace numbers of the members.
enum : int {
    // A failure is traced with the negated number of its member, together with an error number and
    // a text.
    procDataType = 8, procIsValid = 9, procIsUndefined = 10, procSetToUndefined = 11,
    procGetDate = 12, procSetDate = 13, procSetDateTimeToNow = 14, procSetDateToNow = 15,
    procConvertDMY = 16, procSetFromDB = 17, procGetDB = 18, procGetFormatted = 19,
    procGetEditFormat = 20, procExtractFree = 21, procExtractDate = 22, procExtractTime = 23,
    procShift = 24, procFixDay = 25, procCreate = 26, procKill = 27
};

QString twoDigits(int value)
{
    // rightJustified only pads: a longer number keeps all its digits.
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// The stored text read field by field: left-filled with "0" to the width, fields from the left.
int fieldOf(const QString &filled, int from, int length)
{
    // Digits only (as stored): read in place; any other text as a leading whole number.
    int value = 0;
    // With "20240315", from 4 and length 2 the loop reads "03" as 3.
    for (int i = from; i < from + length && i < filled.size(); ++i) {
        const char16_t c = filled.at(i).unicode();
        // One other character sends the whole field, not just its rest, through the text reading:
        // "1-" gives 1.
        if (c < u'0' || c > u'9')
            return LeadingWholeNumber(filled.mid(from, length));
        value = value * 10 + int(c - u'0');
    }
    return value;
}

// The run of digits that starts at position i; 0 when there are none.
qint64 digitRunValue(const QString &text, int i)
{
    qint64 value = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps the subtraction of '0'
    // correct.
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        // Capped at 1000000000 at each step, so a very long run neither overflows here nor when
        // the callers cast the result to int.
        value = qMin<qint64>(value * 10 + (text.at(i).unicode() - '0'), 1000000000LL);
        ++i;
    }
    return value;
}

// The first run of digits at or after position from.
int firstRunFrom(const QString &text, int from)
{
    int i = from;
    while (i < text.size() && !(text.at(i).isDigit() && text.at(i).unicode() < 128))
        ++i;
    // At the end of the text there is no run left and the result is 0.
    return int(digitRunValue(text, i));
}

// The run of digits nearest before position before (non-digits between skipped backwards).
int runBefore(const QString &text, int before)
{
    // Goes back over non-digits to the last digit of the run, then on to its first, because
    // digitRunValue reads forwards. In "12 /03" with before at the slash, the blank is skipped and
    // 12 is read.
    int i = before - 1;
    auto isAsciiDigit = [&](int k) { return text.at(k).isDigit() && text.at(k).unicode() < 128; };
    while (i >= 0 && !isAsciiDigit(i))
        --i;
    if (i < 0)
        return 0;
    while (i > 0 && isAsciiDigit(i - 1))
        --i;
    return int(digitRunValue(text, i));
}

// The column-aligned time of format 1: one-digit hours get two blanks in front, so that the
// times of a column line up.
QString alignedTime(int hour, int minute, bool twelveHour)
{
    const QString colon = dateSettings().timeSeparator;
    if (!twelveHour) {
        if (hour >= 10)
            return twoDigits(hour) + colon + twoDigits(minute);
        return QStringLiteral("  ") + QString::number(hour) + colon + twoDigits(minute);
    }
    // Hours 0 and 12 both show as 12 and differ only in the suffix: 0:05 is "12:05 am", 13:05 is "
    // 1:05 pm".
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    const QString suffix = hour < 12 ? QStringLiteral(" am") : QStringLiteral(" pm");
    if (hour % 12 == 0 || hour % 12 >= 10)
        return twoDigits(shown) + colon + twoDigits(minute) + suffix;
    return QStringLiteral("  ") + QString::number(shown) + colon + twoDigits(minute) + suffix;
}

// The system long date pattern without its weekday.
QString patternWithoutWeekday(const QString &longPattern)
{
    static const QString trimmed = QStringLiteral(" \t\r\n,");
    auto trimEnds = [](QString s) {
        int first = 0, last = s.size() - 1;
        while (first <= last && trimmed.contains(s.at(first)))
            ++first;
        while (last >= first && trimmed.contains(s.at(last)))
            --last;
        return s.mid(first, last - first + 1);
    };
    // Lower case lets one set of tokens match: "dddd, MMMM d, yyyy" becomes "mmmm d, yyyy", the
    // comma left in front being trimmed off.
    QString p = longPattern.toLower();
    // A weekday between two blanks leaves one blank, so the parts around it stay separated.
    p.replace(QLatin1String(" dddd "), QLatin1String(" "));
    p.replace(QLatin1String(" ddd "), QLatin1String(" "));
    // The four-letter token has to go before the three-letter one; removing "ddd" first would
    // leave a "d" behind, which would show as a day number.
    p.remove(QLatin1String("dddd"));
    p = trimEnds(p);
    p.remove(QLatin1String("ddd"));
    return trimEnds(p);
}

} // namespace

dateData::dateData()
{
    TraceProcedure(procCreate);
    SetToUndefined();
}

int dateData::resolvedType(int reqDataType) const
{
    // 0 stands for the type held; a request for another type does not change it.
    return reqDataType == 0 ? dtDataType : reqDataType;
}

void dateData::setDataType(int qDataType)
{
    // Only the type changes; the parts stay, and isValid(0) judges them by the new type.
    TraceProcedure(procDataType);
    dtDataType = qDataType;
}

bool dateData::isValid(int qDataType) const
{
    TraceProcedure(procIsValid);
    // Just the parts of the asked type are checked, so a date with undefined time parts is valid
    // as 20 and invalid as 22. Unknown types are invalid.
    switch (resolvedType(qDataType)) {
    case 20:
        return IsValidDate(dtDay, dtMonth, dtYear);
    case 21:
        return IsValidTime(dtHour, dtMin, dtSec);
    case 22:
        return IsValidDate(dtDay, dtMonth, dtYear) && IsValidTime(dtHour, dtMin, dtSec);
    default:
        return false;
    }
}

bool dateData::isUndefined() const
{
    TraceProcedure(procIsUndefined);
    // A single part that is set makes the value count as defined, even when it is not valid.
    return dtYear == -1 && dtMonth == -1 && dtDay == -1 && dtHour == -1 && dtMin == -1 && dtSec == -1;
}

void dateData::SetToUndefined()
{
    TraceProcedure(procSetToUndefined);
    dtYear = dtMonth = dtDay = dtHour = dtMin = dtSec = -1;
}

QDateTime dateData::GetDate(int reqDataType) const
{
    TraceProcedure(procGetDate);
    const QDate date(dtYear, dtMonth, dtDay);
    // With an explicit 20 midnight stands in for the time, so a date whose time parts are -1 still
    // converts. The date parts must form a calendar date for every type, so a time without a date
    // gives an invalid QDateTime.
    const QTime time = reqDataType == 20 ? QTime(0, 0) : QTime(dtHour, dtMin, dtSec);
    if (!date.isValid() || !time.isValid()) {
        TraceProcedure(-procGetDate, 13, __LINE__, QStringLiteral("The parts do not form a calendar date and time."));
        return QDateTime();
    }
    return QDateTime(date, time);
}

void dateData::SetDate(const QVariant &vNewDate)
{
    TraceProcedure(procSetDate);
    QDateTime value;
    switch (vNewDate.typeId()) {
    case QMetaType::QDateTime:
        value = vNewDate.toDateTime();
        break;
    case QMetaType::QDate:
        value = QDateTime(vNewDate.toDate(), QTime(0, 0));
        break;
    case QMetaType::QString: {
        const QString text = vNewDate.toString().trimmed();
        // The fixed forms are tried before the user's own order, so an ISO text reads the same
        // under every date setting.
        value = QDateTime::fromString(text, Qt::ISODate);
        if (!value.isValid())
            value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!value.isValid())
            value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
        if (!value.isValid()) {
            const QDate date = QDate::fromString(text, Qt::ISODate);
            if (date.isValid())
                value = QDateTime(date, QTime(0, 0));
        }
        if (!value.isValid()) {
            // Typed text in the user's order, with or without a time.
            dateData typed;
            // Read into a separate object because the extraction resets its own parts first; a
            // text that fails here must not wipe this object's value. Type 22 fills in midnight
            // when the text has no time.
            if (typed.ExtractDateTimeFromFreeText(text, 22) == 1)
                value = QDateTime(QDate(typed.dtYear, typed.dtMonth, typed.dtDay),
                                  QTime(typed.dtHour, typed.dtMin, typed.dtSec));
        }
        break;
    }
    default:
        break;
    }
    // A text that cannot be read, or a variant of another type, leaves the parts as they were.
    if (!value.isValid())
        return;
    dtYear = value.date().year();
    dtMonth = value.date().month();
    dtDay = value.date().day();
    dtHour = value.time().hour();
    dtMin = value.time().minute();
    dtSec = value.time().second();
}

void dateData::setDateTimeToNow(const QVariant &vSec)
{
    TraceProcedure(procSetDateTimeToNow);
    // The clock is read once, so date and time belong to the same moment even around midnight.
    const QDateTime now = currentClock().now();
    dtYear = now.date().year();
    dtMonth = now.date().month();
    dtDay = now.date().day();
    dtHour = now.time().hour();
    dtMin = now.time().minute();
    // A given second replaces the clock's, so 0 yields the start of the minute. It is not checked
    // for range here.
    dtSec = vSec.isValid() ? LeadingWholeNumber(vSec.toString()) : now.time().second();
}

void dateData::setDateToNow()
{
    TraceProcedure(procSetDateToNow);
    // The time parts keep what they held.
    const QDate today = currentClock().now().date();
    dtYear = today.year();
    dtMonth = today.month();
    dtDay = today.day();
}

QString dateData::ConvertDateDMYtoCustomFormat(const QVariant &vDay, const QVariant &vMonth,
                                               const QVariant &vYear, int reqFormat)
{
    // Besides returning the text, this stores the three values as the object's date; the time
    // parts and the data type are left alone.
    TraceProcedure(procConvertDMY);
    dtDay = LeadingWholeNumber(vDay.toString());
    dtMonth = LeadingWholeNumber(vMonth.toString());
    dtYear = LeadingWholeNumber(vYear.toString());
    return GetFormattedDateTime(reqFormat, 20);
}

namespace {

// The stored digits of a date or time (nothing but ASCII digits, as the database keeps them)
// read without copies, left-filled with "0" to the width as the text form is; false for any
// other text.
struct StoredDigits {
    // A reference, not a copy: the string must outlive this object.
    const QString &text;
    int width = 0;
    // Has to return true before field is used, since field relies on the width set here and on
    // there being nothing but digits. An empty text is refused and goes the way of other texts.
    bool take(int fillTo)
    {
        if (text.isEmpty())
            return false;
        for (const QChar c : text) {
            if (c.unicode() < u'0' || c.unicode() > u'9')
                return false;
        }
        width = fillTo;
        return true;
    }
    bool anyAboveZero() const
    {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c != QLatin1Char('0'); });
    }
    int field(int from, int length) const
    {
        // The missing leading digits are counted instead of being added. "930" at width 4 has a
        // pad of 1, so field(0, 2) gives 9 and field(2, 2) gives 30. A text longer than the width
        // is read from its left end: fourteen digits read as a date give their first eight.
        const int pad = std::max(0, width - int(text.size()));
        int value = 0;
        for (int i = from; i < from + length; ++i)
            value = value * 10 + (i < pad ? 0 : int(text.at(i - pad).unicode() - u'0'));
        return value;
    }
};

} // namespace

bool dateData::SetDateTimeFromDB(const QString &sDBdateTime, int reqDataType)
{
    TraceProcedure(procSetFromDB);
    // A given type is kept as the object's type, so later calls with type 0 use it too.
    if (reqDataType > 0)
        dtDataType = reqDataType;
    // Stored digits, which nearly every value is, are read in place.
    StoredDigits stored{sDBdateTime};
    if ((dtDataType == 20 || dtDataType == 21 || dtDataType == 22)
        && stored.take(dtDataType == 20 ? 8 : dtDataType == 21 ? 4 : 14)) {
        // Times come before the test for zeros because "0000" is midnight, a real time, while a
        // date of zeros means no date. The date parts are not touched.
        if (dtDataType == 21) {
            dtHour = stored.field(0, 2);
            dtMin = stored.field(2, 2);
            dtSec = 0;
        } else if (!stored.anyAboveZero()) {
            SetToUndefined();
        } else {
            dtYear = stored.field(0, 4);
            dtMonth = stored.field(4, 2);
            dtDay = stored.field(6, 2);
            // A plain date leaves the time parts as they were; only a value of zeros resets all
            // six.
            if (dtDataType == 22) {
                dtHour = stored.field(8, 2);
                dtMin = stored.field(10, 2);
                dtSec = stored.field(12, 2);
            }
        }
        // Digits alone do not make a date: the parts stay set even when this returns false.
        return isValid(0);
    }
    // Texts that are empty or hold blanks, signs or other characters come here. " 930" as a time
    // is trimmed, filled to "0930" and read as 9:30.
    const double numeric = LeadingNumber(sDBdateTime);
    const QString text = sDBdateTime.trimmed();
    switch (dtDataType) {
    case 20:
        if (numeric > 0) {
            const QString f = text.rightJustified(8, QLatin1Char('0'));
            dtYear = fieldOf(f, 0, 4);
            dtMonth = fieldOf(f, 4, 2);
            dtDay = fieldOf(f, 6, 2);
        } else {
            SetToUndefined();
        }
        break;
    case 21:
        // Zero is accepted, unlike for dates, so an empty text reads as midnight; a negative
        // number leaves the value undefined.
        if (numeric >= 0) {
            const QString f = text.rightJustified(4, QLatin1Char('0'));
            dtHour = fieldOf(f, 0, 2);
            dtMin = fieldOf(f, 2, 2);
            dtSec = 0;
        } else {
            SetToUndefined();
        }
        break;
    case 22:
        if (numeric > 0) {
            const QString f = text.rightJustified(14, QLatin1Char('0'));
            dtYear = fieldOf(f, 0, 4);
            dtMonth = fieldOf(f, 4, 2);
            dtDay = fieldOf(f, 6, 2);
            dtHour = fieldOf(f, 8, 2);
            dtMin = fieldOf(f, 10, 2);
            dtSec = fieldOf(f, 12, 2);
        } else {
            SetToUndefined();
        }
        break;
    default:
        break;
    }
    return isValid(0);
}

bool dateData::SetDateTimeFromDB(qint64 stored, int reqDataType)
{
    if (reqDataType > 0)
        dtDataType = reqDataType;
    // A date of at most eight digits is taken apart by its value; any other as its digits.
    if (dtDataType != 20 || stored > 99999999)
        return SetDateTimeFromDB(QString::number(stored), 0);
    // Traced only on this path, because the text overload traces itself.
    TraceProcedure(procSetFromDB);
    if (stored <= 0) {
        SetToUndefined();
    } else {
        // 20240315 gives 2024 by the division, 202403 % 100 = 3 for the month and 15 as the
        // remainder.
        dtYear = int(stored / 10000);
        dtMonth = int(stored / 100 % 100);
        dtDay = int(stored % 100);
    }
    return isValid(0);
}

QString dateData::GetDBDateTime(int reqDataType) const
{
    TraceProcedure(procGetDB);
    const int type = resolvedType(reqDataType);
    if (type != 20 && type != 21 && type != 22)
        return QString();
    // Read back by SetDateTimeFromDB, "0" is an undefined value for types 20 and 22, and midnight
    // for 21.
    if (!isValid(type))
        return QStringLiteral("0");
    // Written into one buffer: stored dates are made for every written row. Every part is
    // within its range here (isValid), so none is negative.
    char16_t digits[32];
    int count = 0;
    // Each call moves count on by what it wrote, so the order of the calls is the order of the
    // digits.
    const auto put = [&](int value, int width) { count += WriteDecimalDigits(digits + count, value, width); };
    // The first part is asked for with width 1 and the following ones with 2. Reading fills up on
    // the left, so a time stored as "905" comes back as 9:05.
    if (type == 21) {
        put(dtHour, 1);
        put(dtMin, 2);
    } else {
        put(dtYear, 1);
        put(dtMonth, 2);
        put(dtDay, 2);
        if (type == 22) {
            put(dtHour, 2);
            put(dtMin, 2);
            put(dtSec, 2);
        }
    }
    // The constructor copies the characters, so the local buffer may go out of scope.
    return QString(reinterpret_cast<const QChar *>(digits), count);
}

QString dateData::GetFormattedDateTime(int reqFormat, int reqDataType) const
{
    TraceProcedure(procGetFormatted);
    const int type = resolvedType(reqDataType);
    // Only a wholly undefined value gives an empty text here; parts that are set but not valid are
    // still formatted.
    if (isUndefined() || (type != 20 && type != 21 && type != 22))
        return QString();

    const DateSettings &settings = dateSettings();
    const bool twelveHour = settings.timeDisplayFormat12Hour;
    const QString longTime = twelveHour ? QStringLiteral("h:nn am/pm") : QStringLiteral("h:nn");
    QString datePattern;
    QString timeText;
    // A date alone makes no time text.
    const bool withTime = type != 20;
    switch (reqFormat) {
    case 2:
        datePattern = settings.systemLongDatePattern;
        if (withTime)
            timeText = ApplyDatePattern(longTime, dtYear, dtMonth, dtDay, dtHour, dtMin, dtSec);
        break;
    case 3:
        datePattern = settings.dateDisplayFormatLong;
        if (withTime)
            timeText = ApplyDatePattern(longTime, dtYear, dtMonth, dtDay, dtHour, dtMin, dtSec);
        break;
    case 4:
        // The same system pattern as format 2, but without the weekday.
        datePattern = patternWithoutWeekday(settings.systemLongDatePattern);
        if (withTime)
            timeText = ApplyDatePattern(longTime, dtYear, dtMonth, dtDay, dtHour, dtMin, dtSec);
        break;
    case 5:
        // Fixed patterns that ignore the user's settings, and the one format whose time shows
        // seconds.
        datePattern = QStringLiteral("yyyy-mm-dd");
        if (withTime)
            timeText = ApplyDatePattern(QStringLiteral("hh:nn:ss"), dtYear, dtMonth, dtDay, dtHour, dtMin, dtSec);
        break;
    default:
        // Format 1 and every number not listed above end here. Undefined time parts count as 0, so
        // a date asked for as type 22 shows midnight instead of "-1".
        datePattern = settings.numericDatePattern;
        if (withTime)
            timeText = alignedTime(qMax(dtHour, 0), qMax(dtMin, 0), twelveHour);
        break;
    }
    if (type == 21)
        return timeText;
    const QString dateText = ApplyDatePatternKeepingSlash(datePattern, dtYear, dtMonth, dtDay);
    if (type == 20)
        return dateText;
    return dateText + QLatin1Char(' ') + timeText;
}

QString dateData::GetEditFormattingString(int reqDataType) const
{
    TraceProcedure(procGetEditFormat);
    const int type = resolvedType(reqDataType);
    if (type != 20 && type != 21 && type != 22)
        return QString();
    QString datePart;
    QString timePart;
    if (type == 20 || type == 22) {
        datePart = dateSettings().numericDatePattern;
        // A single "d" is doubled so that the edit form has two places: "d/m/yyyy" becomes
        // "dd/mm/yyyy". Without the test an existing "dd" would grow to "dddd". The month follows
        // the same rule.
        if (!datePart.contains(QLatin1String("dd")))
            datePart.replace(QLatin1Char('d'), QLatin1String("dd"));
        if (!datePart.contains(QLatin1String("mm")))
            datePart.replace(QLatin1Char('m'), QLatin1String("mm"));
    }
    if (type == 21 || type == 22)
        timePart = dateSettings().timeDisplayFormat12Hour ? QStringLiteral("hh:nn am/pm") : QStringLiteral("hh:nn");
    // Trimming removes the blank that is left over when one of the two parts is empty.
    return (datePart + QLatin1Char(' ') + timePart).trimmed();
}

int dateData::ExtractDateTimeFromFreeText(const QString &sText, int reqDataType)
{
    TraceProcedure(procExtractFree);
    // Returns 1 when the text was read, -1 when it was not, and 0 for an unknown type.
    switch (resolvedType(reqDataType)) {
    case 20:
        return ExtractDateFromText(sText);
    case 21:
        return ExtractTimeFromText(sText);
    case 22: {
        // The date goes first because its extraction resets all six parts and would wipe a time
        // already read.
        const int found = ExtractDateFromText(sText);
        // Without a date the time is not even tried. A date with no readable time gets midnight,
        // so that the result is valid as type 22.
        if (found == 1 && ExtractTimeFromText(sText) != 1) {
            dtHour = 0;
            dtMin = 0;
            dtSec = 0;
        }
        return found;
    }
    default:
        return 0;
    }
}

int dateData::ExtractDateFromText(const QString &rawText)
{
    TraceProcedure(procExtractDate);
    SetToUndefined();
    const QString text = rawText.trimmed();
    QChar separator;
    // The first candidate found anywhere in the text wins. The blank comes last, so in "15/03/2024
    // 10:30" the slash separates and the blank before the time does no harm.
    for (const QChar candidate : {QLatin1Char('-'), QLatin1Char('/'), QLatin1Char('.'), QLatin1Char(' ')}) {
        if (text.contains(candidate)) {
            separator = candidate;
            break;
        }
    }
    // Exactly two separators are needed. "15 3 2024 10:30" has three blanks and is refused.
    if (separator.isNull() || text.count(separator) != 2)
        return -1;
    const int first = text.indexOf(separator);
    const int last = text.lastIndexOf(separator);
    // For "15/03/2024 10:30" the three runs are 15, 3 and 2024; the last ends at the blank, which
    // keeps the time out of the year.
    const int a = runBefore(text, first);
    const int b = firstRunFrom(text, first);
    const int c = firstRunFrom(text, last);
    int day, month, year;
    // The setting alone decides which run is which; nothing is guessed from the text, and a
    // two-digit year is taken as it stands.
    const QString order = dateSettings().dateDisplayOrder;
    if (order == QLatin1String("YMD")) {
        year = a; month = b; day = c;
    } else if (order == QLatin1String("MDY")) {
        month = a; day = b; year = c;
    } else {
        // Any other order setting counts as day, month, year.
        day = a; month = b; year = c;
    }
    // On failure the parts stay undefined from the reset at the start.
    if (!IsValidDate(day, month, year))
        return -1;
    dtYear = year;
    dtMonth = month;
    dtDay = day;
    return 1;
}

int dateData::ExtractTimeFromText(const QString &rawText)
{
    TraceProcedure(procExtractTime);
    const QString text = rawText.trimmed().toLower();
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        // A failure clears only the time, so a date extracted just before survives.
        dtHour = dtMin = dtSec = -1;
        return -1;
    }
    // At most two characters before the first colon make the hour.
    int hour = LeadingWholeNumber(text.mid(qMax(colon - 2, 0)));
    // Reading stops at the next colon, blank or letter, so "30 pm" gives 30.
    const int minute = LeadingWholeNumber(text.mid(colon + 1));
    int second = 0;
    // Seconds are read only when there are exactly two colons; otherwise they are 0.
    if (text.count(QLatin1Char(':')) == 2)
        second = LeadingWholeNumber(text.mid(text.lastIndexOf(QLatin1Char(':')) + 1));
    // 12 am becomes 0 and 12 pm stays 12, while 1 pm becomes 13. An hour above 12 with "pm" is
    // kept, so "15:30 pm" is 15:30.
    if (text.contains(QLatin1String("am"))) {
        if (hour == 12)
            hour = 0;
    } else if (text.contains(QLatin1String("pm"))) {
        if (hour < 12)
            hour += 12;
    }
    if (!IsValidTime(hour, minute, second)) {
        dtHour = dtMin = dtSec = -1;
        return -1;
    }
    dtHour = hour;
    dtMin = minute;
    dtSec = second;
    return 1;
}

void dateData::Shift(int lValue, int lTimeUnit)
{
    TraceProcedure(procShift);
    // Validity is judged by the type held, so that type must be set before shifting.
    if (!isValid(0) || lValue == 0 || lTimeUnit == 0)
        return;
    if (lTimeUnit < 2 || lTimeUnit > 8) {
        TraceProcedure(-procShift, 5, __LINE__, QStringLiteral("Unknown time unit %1.").arg(lTimeUnit));
        return;
    }
    // A date without a time counts as midnight and keeps its time parts undefined.
    const bool dateOnly = dtDataType == 20 && dtHour == -1 && dtMin == -1 && dtSec == -1;
    const QDate date(dtYear, dtMonth, dtDay);
    const QTime time = dateOnly ? QTime(0, 0) : QTime(dtHour, dtMin, dtSec);
    // Reached by a time that has no date, for instance: it is valid as type 21, but cannot be
    // shifted without a calendar day.
    if (!date.isValid() || !time.isValid()) {
        TraceProcedure(-procShift, 13, __LINE__, QStringLiteral("The parts do not form a calendar date and time."));
        return;
    }
    // Calendar arithmetic without daylight-saving gaps.
    QDateTime value(date, time, Qt::UTC);
    // The units run from 2 for seconds over minutes, hours, days, weeks and months to 8 for years.
    // The factors are multiplied in 64 bits, because 1000000 hours in seconds would overflow an
    // int.
    switch (lTimeUnit) {
    case 2: value = value.addSecs(qint64(lValue)); break;
    case 3: value = value.addSecs(qint64(lValue) * 60); break;
    case 4: value = value.addSecs(qint64(lValue) * 3600); break;
    case 5: value = value.addDays(lValue); break;
    case 6: value = value.addDays(qint64(lValue) * 7); break;
    // Qt moves a day the target month lacks to its last day: January 31 plus one month is the end
    // of February.
    case 7: value = value.addMonths(lValue); break;
    case 8: value = value.addYears(lValue); break;
    }
    // Checked before any part is written, so a result outside the years 100 to 9999 leaves the old
    // value whole.
    if (!value.isValid() || value.date().year() < 100 || value.date().year() > 9999) {
        TraceProcedure(-procShift, 6, __LINE__, QStringLiteral("The shifted value is out of range."));
        return;
    }
    dtYear = value.date().year();
    dtMonth = value.date().month();
    dtDay = value.date().day();
    // For a date alone the shifted time is dropped: 5 hours more keep the same day, 24 hours more
    // give the next, and 1 hour less the previous.
    if (!dateOnly) {
        dtHour = value.time().hour();
        dtMin = value.time().minute();
        dtSec = value.time().second();
    }
}

void dateData::FixDayOfMonth()
{
    TraceProcedure(procFixDay);
    if (IsValidDate(dtDay, dtMonth, dtYear))
        return;
    // Day 1 exists in every month, so a failure here means that the month or the year is wrong,
    // which a new day cannot mend.
    if (!IsValidDate(1, dtMonth, dtYear)) {
        TraceProcedure(-procFixDay, 13, __LINE__, QStringLiteral("The month and year do not form a date."));
        return;
    }
    // February 31, 2024 becomes February 29. A day that is too small also ends up as the last of
    // the month.
    dtDay = QDate(dtYear, dtMonth, 1).daysInMonth();
}

void dateData::Kill()
{
    // The parts keep their values; only the call is traced.
    TraceProcedure(procKill);
}
