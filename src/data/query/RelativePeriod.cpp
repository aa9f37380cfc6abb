/*
 * Works out the comparison and the digit strings that a stored date is compared with, for a period
 * code and a moment. forCode() shifts the moment by whole units, cuts its digits to the unit's
 * length and pads them, through small lambdas that fill the one result. Weeks have no digit length
 * of their own, so they are reached in day steps from the weekday. A last check turns an
 * incomplete period into an empty one.
 */
#include "data/query/RelativePeriod.h"

#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "values/dateData.h"

#include <cmath>

namespace {

// The leading digits of a moment: 4 year, 6 month, 8 day, 10 hour, 12 minute, 14 second.
QString digitsOf(const QDateTime &t, int length)
{
    return t.toString(QStringLiteral("yyyyMMddHHmmss")).left(length);
}

// The weekday of a date counted from the first day of the week (1 ... 7).
int weekdayFrom(const QDate &date, int firstDayOfWeek)
{
    const int sundayBased = date.dayOfWeek() % 7 + 1;  // 1 Sunday ... 7 Saturday
    int first = firstDayOfWeek;
    if (first < 1 || first > 7)
        first = 1;
    // A Wednesday (4) in a week that starts on Monday (2) gives (4 - 2 + 7) % 7 + 1 = 3. The added
    // 7 keeps the remainder from going negative.
    return (sundayBased - first + 7) % 7 + 1;
}

} // namespace

int RelativePeriod::digitLength(int dataType)
{
    switch (dataType) {
    case 20:
        return 8;
    case 22:
        return 14;
    default:
        return 0;
    }
}

RelativePeriod RelativePeriod::forCode(int compType, const QString &value, int dataType, const QDateTime &now,
                                       int firstDayOfWeek)
{
    RelativePeriod period;
    if (!isPeriodCode(compType) || !now.isValid())
        return period;
    const int L = digitLength(dataType);
    const double leading = LeadingNumber(value);
    // A number that is not finite, or is a million or more either way, counts as 0, which keeps
    // the conversion to int in range. Fractions are cut: 2.9 gives 2.
    const int X = std::isfinite(leading) && std::fabs(leading) < 1e6 ? int(leading) : 0;
    const int wd = weekdayFrom(now.date(), firstDayOfWeek);
    dateData moment;
    moment.setDataType(dataType);
    moment.SetDate(now);
    const QString NOW = moment.GetDBDateTime(dataType);

    auto pad0 = [L](const QString &x) { return PadRight(x, QStringLiteral("0"), L); };
    auto pad9 = [L](const QString &x) { return PadRight(x, QStringLiteral("9"), L); };
    // One whole unit: the moment's digits of that length, padded both ways.
    auto whole = [&](const QDateTime &t, int length) {
        // For a Date field and a moment in 2024, length 4 gives 20240000 to 20249999: the bounds
        // need not be real dates, as long as the year's dates lie between them.
        period.lower = pad0(digitsOf(t, length));
        period.upper = pad9(digitsOf(t, length));
    };
    auto sinceStartOf = [&](const QDateTime &t, int length) {
        period.lower = pad0(digitsOf(t, length));
        period.upper = NOW;
    };
    auto untilEndOf = [&](const QDateTime &t, int length) {
        period.lower = NOW;
        period.upper = pad9(digitsOf(t, length));
    };
    auto single = [&](const char *op, const QString &bound) {
        period.op = QLatin1String(op);
        period.lower = bound;
    };

    period.op = QStringLiteral("BETWEEN");
    switch (compType) {
    // The current unit counts as the first of the X: in 2024, X = 3 starts at 2022. X = 0 would
    // start at 2025, above the upper bound, and BETWEEN then matches nothing.
    case 21: sinceStartOf(now.addYears(-(X - 1)), 4); break;
    case 22: whole(now.addYears(-1), 4); break;
    case 23: sinceStartOf(now.addMonths(-(X - 1)), 6); break;
    case 24: whole(now.addMonths(-1), 6); break;
    // 1 - wd steps back to the first day of this week, and each further week takes 7 days more: wd
    // = 3 and X = 2 give -9 days.
    case 25: sinceStartOf(now.addDays(1 - wd - 7 * qint64(X - 1)), 8); break;
    case 26:
        // With wd = 3 last week runs from 9 to 3 days ago. Its two ends have different digits, so
        // whole() cannot write it.
        period.lower = pad0(digitsOf(now.addDays(-(wd + 6)), 8));
        period.upper = pad9(digitsOf(now.addDays(-wd), 8));
        break;
    case 27: sinceStartOf(now.addDays(-(X - 1)), 8); break;
    case 28: whole(now.addDays(-1), 8); break;
    // X can reach 999999, and 3600 times that does not fit in 32 bits, hence the qint64.
    case 29: sinceStartOf(now.addSecs(-3600 * qint64(X - 1)), 10); break;
    case 30: whole(now.addSecs(-3600), 10); break;
    case 31: sinceStartOf(now.addSecs(-60 * qint64(X - 1)), 12); break;
    case 32: whole(now.addSecs(-60), 12); break;
    case 33:
        period.lower = digitsOf(now.addSecs(-qint64(X - 1)), 14);
        period.upper = NOW;
        break;
    case 34: single("=", digitsOf(now.addSecs(-1), 14)); break;
    case 35: single("<", NOW); break;
    case 36: period.op.clear(); break;
    case 37: single(">", NOW); break;
    case 38: single("=", digitsOf(now.addSecs(1), 14)); break;
    case 39:
        period.lower = NOW;
        period.upper = digitsOf(now.addSecs(qint64(X - 1)), 14);
        break;
    case 40: whole(now, 12); break;
    case 41: whole(now.addSecs(60), 12); break;
    case 42: untilEndOf(now.addSecs(60 * qint64(X - 1)), 12); break;
    case 43: whole(now, 10); break;
    case 44: whole(now.addSecs(3600), 10); break;
    case 45: untilEndOf(now.addSecs(3600 * qint64(X - 1)), 10); break;
    case 46: whole(now, 8); break;
    case 47: whole(now.addDays(1), 8); break;
    case 48: untilEndOf(now.addDays(X - 1), 8); break;
    case 49:
        period.lower = pad0(digitsOf(now.addDays(1 - wd), 8));
        period.upper = pad9(digitsOf(now.addDays(7 - wd), 8));
        break;
    case 50:
        period.lower = pad0(digitsOf(now.addDays(8 - wd), 8));
        period.upper = pad9(digitsOf(now.addDays(14 - wd), 8));
        break;
    // 7 - wd reaches the last day of this week, so X = 1 ends there and X = 2 a week later.
    case 51: untilEndOf(now.addDays(7 * qint64(X - 1) + 7 - wd), 8); break;
    case 52: whole(now, 6); break;
    case 53: whole(now.addMonths(1), 6); break;
    case 54: untilEndOf(now.addMonths(X - 1), 6); break;
    case 55: whole(now, 4); break;
    case 56: whole(now.addYears(1), 4); break;
    case 57: untilEndOf(now.addYears(X - 1), 4); break;
    default: period.op.clear(); break;
    }
    // The single comparisons leave the upper bound empty, so it is required for BETWEEN alone.
    const bool complete = !period.lower.isEmpty() && (period.op != QLatin1String("BETWEEN") || !period.upper.isEmpty());
    if (period.op.isEmpty() || !complete)
        return RelativePeriod();
    return period;
}
