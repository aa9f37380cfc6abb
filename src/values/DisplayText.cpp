#include "values/DisplayText.h"

#include "common/Trace.h"
#include "values/DatePattern.h"
#include "values/DateSettings.h"
#include "values/DateTimeText.h"

namespace {
constexpr int procFormatDateParts = 8330;
}

QString FormatDateParts(int day, int month, int year, QString &datePattern)
{
    TraceProcedure(procFormatDateParts);
    if (datePattern.isEmpty())
        datePattern = dateSettings().dateDisplayFormatLong;
    if (!IsValidDate(day, month, year)) {
        TraceProcedure(-procFormatDateParts, 13, __LINE__,
                       QStringLiteral("%1/%2/%3 is not a date.").arg(year).arg(month).arg(day));
        return QString();
    }
    return ApplyDatePatternKeepingSlash(datePattern, year, month, day);
}
