/*
 * Turns the configured start-up delay into a wait on the current clock, given in milliseconds.
 */
#include "app/StartupDelay.h"

#include "common/Clock.h"
#include "common/NumberHelpers.h"
#include "common/Trace.h"

namespace {
constexpr int procApplyStartupDelay = 2122;
constexpr int delayCharacters = 3;
}

int StartupDelaySeconds(const QString &value)
{
    // Cutting to three characters caps the wait: "1200" gives 120 seconds, while "-5" ends as 0
    // below.
    const int seconds = LeadingWholeNumber(value.left(delayCharacters));
    return seconds > 0 ? seconds : 0;
}

void ApplyStartupDelay(const StartupIniReader &readIniValue)
{
    TraceProcedure(procApplyStartupDelay);
    if (!readIniValue)
        return;
    const int seconds = StartupDelaySeconds(readIniValue(QStringLiteral("DelayOnStartUp")));
    if (seconds > 0)
        currentClock().wait(seconds * 1000);
}
