/*
 * Turns stored digit strings into date parts and display text, and supplies the current moment as
 * digits or as a date value. Fields are cut out by position, so the length or the data type
 * decides how a string is read. Dates are shown through the pattern functions, and parsing falls
 * back on the date settings when the date pattern is empty. The validity check at the end of
 * parsing decides whether the parts are kept or replaced by the current moment.
 */
#include "values/DateTimeText.h"

#include <limits>

#include "common/Clock.h"
#include "common/Trace.h"
#include "values/DatePattern.h"
#include "values/DateSettings.h"
#include "values/DisplayText.h"
#include "common/NumberHelpers.h"
#include "values/dateData.h"

#include <QDate>

namespace {
enum : int {
    procParseDateTimeText = 2003, procDBDateTimeToText = 2004, procGetNowDBDateTime = 2005,
    procFormatTime12h = 2006, procTo24Hour = 2007, procIsValidDate = 2010, procIsValidTime = 2011,
    procGetNowDateValue = 2012
};
}

QString GetNowDBDateTime(int reqDataType, const QVariant &vSec)
{
    TraceProcedure(procGetNowDBDateTime);
    dateData now;
    now.setDataType(reqDataType);
    now.setDateTimeToNow(vSec);
    return now.GetDBDateTime(reqDataType);
}

QDateTime GetNowDateValue()
{
    TraceProcedure(procGetNowDateValue);
    const QDateTime now = currentClock().now();
    const QTime t = now.time();
    // Building the time again without milliseconds cuts the fraction off instead of rounding:
    // 10:15:30.900 becomes 10:15:30.
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

QString DBDateTimeToText(const QString &sDBValue, const QString &datePattern)
{
    TraceProcedure(procDBDateTimeToText);
    const QString &s = sDBValue;
    auto field = [&s](int from, int length) { return LeadingWholeNumber(s.mid(from, length)); };
    // The length alone selects the reading; "20240305" gives year 2024, month 3 and day 5.
    switch (s.size()) {
    case 4: {
        // A time is only split by a colon, "0930" to "09:30"; its pattern matters for nothing but
        // the "/" test below.
        QString text = s.left(2) + QLatin1Char(':') + s.mid(2, 2);
        if (datePattern.contains(QLatin1Char('/')))
            text.replace(QLatin1Char('-'), QLatin1Char('/'));
        return text;
    }
    case 8:
        return ApplyDatePatternKeepingSlash(datePattern, field(0, 4), field(4, 2), field(6, 2));
    case 14:
        return ApplyDatePatternKeepingSlash(datePattern, field(0, 4), field(4, 2), field(6, 2),
                                            field(8, 2), field(10, 2), field(12, 2));
    default:
        return QString();
    }
}

bool ParseDateTimeText(const QString &sDBValue, dateData &value, int &reqDataType, QString &datePattern)
{
    TraceProcedure(procParseDateTimeText);
    const QString text = sDBValue.trimmed();
    bool usable = false;
    if (!text.isEmpty() && text != QLatin1String("0")) {
        const int width = reqDataType == 20 ? 8 : reqDataType == 21 ? 4 : 14;
        // Restores leading zeros lost when the digits were held as a number: the time "930"
        // becomes "0930", read as 9:30. Longer text is not shortened.
        const QString f = text.rightJustified(width, QLatin1Char('0'));
        auto field = [&f](int from, int length) { return LeadingWholeNumber(f.mid(from, length)); };
        if (reqDataType == 20) {
            value.dtYear = field(0, 4);
            value.dtMonth = field(4, 2);
            value.dtDay = field(f.size() - 2, 2);
            // Must be filled in before FormatDateParts, which would put the long date pattern into
            // an empty variable.
            if (datePattern.isEmpty())
                datePattern = dateSettings().numericDatePattern;
            // Checking first keeps FormatDateParts from tracing an error for parts that form no
            // date.
            if (IsValidDate(value.dtDay, value.dtMonth, value.dtYear))
                value.dtCustomFormat = FormatDateParts(value.dtDay, value.dtMonth, value.dtYear, datePattern);
        } else if (reqDataType == 21) {
            value.dtHour = field(0, 2);
            value.dtMin = field(2, 2);
            if (datePattern.isEmpty())
                datePattern = QStringLiteral("hh:nn");
            value.dtCustomFormat = ApplyDatePattern(datePattern, 0, 0, 0, value.dtHour, value.dtMin, 0);
        } else {
            value.dtYear = field(0, 4);
            value.dtMonth = field(4, 2);
            value.dtDay = field(6, 2);
            value.dtHour = field(8, 2);
            value.dtMin = field(10, 2);
            value.dtSec = field(f.size() - 2, 2);
            if (datePattern.isEmpty() && IsValidDate(value.dtDay, value.dtMonth, value.dtYear)) {
                // A copy, because FormatDateParts may write to its pattern argument and must not
                // alter the shared settings. The caller's pattern stays empty on this path.
                QString numeric = dateSettings().numericDatePattern;
                value.dtCustomFormat = FormatDateParts(value.dtDay, value.dtMonth, value.dtYear, numeric)
                    + QLatin1Char(' ')
                    + ApplyDatePattern(QStringLiteral("hh:nn:ss"), 0, 0, 0, value.dtHour, value.dtMin, value.dtSec);
            } else if (!datePattern.isEmpty()) {
                value.dtCustomFormat = ApplyDatePattern(datePattern, value.dtYear, value.dtMonth, value.dtDay,
                                                        value.dtHour, value.dtMin, value.dtSec);
            }
        }
        // For type 21 the date parts are not set above, so the check uses those the value already
        // holds; for type 20 the same goes for the time parts.
        usable = IsValidDate(value.dtDay, value.dtMonth, value.dtYear) && value.dtHour < 24
            && value.dtMin < 60 && value.dtSec < 60;
    }
    // Empty text and "0" arrive here as well, without any part having been read.
    if (!usable)
        value.setDateTimeToNow();
    return usable;
}

QString FormatTime12h(int hour, int minute, const QString &prefix)
{
    TraceProcedure(procFormatTime12h);
    const QString m = QString::number(minute).rightJustified(2, QLatin1Char('0'));
    QString text;
    // With prefix "0" and minute 5, hour 0 gives "12:05 am", 9 gives "09:05 am", 13 gives "01:05
    // pm" and 22 gives "10:05 pm". Two-digit results take no prefix, which keeps the width even.
    if (hour == 0)
        text = QStringLiteral("12:") + m;
    else if (hour >= 1 && hour <= 9)
        text = prefix + QString::number(hour) + QLatin1Char(':') + m;
    else if (hour >= 10 && hour <= 12)
        text = QString::number(hour) + QLatin1Char(':') + m;
    else if (hour >= 13 && hour <= 21)
        text = prefix + QString::number(hour - 12) + QLatin1Char(':') + m;
    else if (hour == 22 || hour == 23)
        text = QString::number(hour - 12) + QLatin1Char(':') + m;
    return text + (hour < 12 ? QStringLiteral(" am") : QStringLiteral(" pm"));
}

int To24Hour(int hour, bool afterNoon)
{
    TraceProcedure(procTo24Hour);
    // Twelve is the one hour that does not follow the add-12 rule: 12 am is 0 and 12 pm stays 12,
    // while 3 pm becomes 15.
    if (hour == 12)
        return afterNoon ? 12 : 0;
    // An hour beyond the clock stays within the whole numbers.
    if (afterNoon && hour > std::numeric_limits<int>::max() - 12)
        return std::numeric_limits<int>::max();
    return afterNoon ? hour + 12 : hour;
}

bool IsValidDate(int day, int month, int year)
{
    TraceProcedure(procIsValidDate);
    // The month range must be settled here, since the month indexes the table below.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1000 || year > 9999)
        return false;
    // Every month has at least 28 days, so only days 29 to 31 need the table and the leap year
    // rule.
    if (day <= 28)
        return true;
    // The Gregorian calendar's month lengths (every date read or written passes here).
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= monthDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidTime(int hour, int minute, int second)
{
    TraceProcedure(procIsValidTime);
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}
