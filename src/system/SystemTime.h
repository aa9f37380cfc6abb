#pragma once

#include <QDateTime>
#include <QString>

// Seconds counters of the program, all read from currentClock().

// Seconds from a fixed point (the system start); never goes backwards.
double GetTickSeconds();

// Records the program start for GetSecondsSinceStart (called once at start-up).
void MarkProgramStart();
// Seconds since MarkProgramStart; before it, since the first call of this function.
double GetSecondsSinceStart();

// Seconds since midnight, plus 86400 for each midnight passed since the first call.
double GetDayRolloverTimer();
// Forgets the first call of GetDayRolloverTimer (tests).
void ResetDayRolloverTimer();

// The file's last-write time in local time; the current time when the file cannot be read.
void GetFileLocalTime(const QString &path, QDateTime &time);
QDateTime GetFileLocalTime(const QString &path);
