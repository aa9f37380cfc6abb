/*
 * Derives the program's second counters from currentClock() and keeps two values between calls:
 * the start tick and the first rollover date. Each is filled on first use if still unset.
 */
#include "system/SystemTime.h"

#include "common/Clock.h"
#include "common/Trace.h"

#include <QFileInfo>

#include <optional>

namespace {
enum : int { procGetFileLocalTime = 9441 };

std::optional<double> programStartTick;
QDate firstRolloverDate;
}

double GetTickSeconds()
{
    return currentClock().tickSeconds();
}

void MarkProgramStart()
{
    programStartTick = GetTickSeconds();
}

double GetSecondsSinceStart()
{
    if (!programStartTick)
        MarkProgramStart();
    return GetTickSeconds() - *programStartTick;
}

double GetDayRolloverTimer()
{
    const QDateTime now = currentClock().now();
    if (!firstRolloverDate.isValid())
        firstRolloverDate = now.date();
    const double sinceMidnight = now.time().msecsSinceStartOfDay() / 1000.0;
    // Adding whole days keeps the value rising past midnight: first called on Monday, it gives 10
    // + 86400 = 86410 at 00:00:10 on Tuesday.
    return sinceMidnight + 86400.0 * double(firstRolloverDate.daysTo(now.date()));
}

void ResetDayRolloverTimer()
{
    firstRolloverDate = QDate();
}

void GetFileLocalTime(const QString &path, QDateTime &time)
{
    time = GetFileLocalTime(path);
}

QDateTime GetFileLocalTime(const QString &path)
{
    TraceProcedure(procGetFileLocalTime);
    const QFileInfo info(path);
    // Folders and missing files also take this path, so the caller cannot tell them from a file
    // written just now.
    if (!info.isFile() || !info.isReadable())
        return currentClock().now();
    return info.lastModified().toLocalTime();
}
