#pragma once

#include "app/StartupSettings.h"

#include <QString>

// The seconds of the start-up delay a DelayOnStartUp value asks for: the number its first three
// characters begin with, rounded to a whole number (halves to the even neighbour); 0 when they
// begin with no number or the number is not above 0. At most 999.
int StartupDelaySeconds(const QString &value);

// Reads DelayOnStartUp of startup.ini [application] through the reader and pauses that long
// (currentClock().wait) before anything else of the start-up is done. A missing file, key or
// number gives no delay.
void ApplyStartupDelay(const StartupIniReader &readIniValue);
