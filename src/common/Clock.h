#pragma once

#include <QDateTime>

// The one source of "now" for the whole program: the local date and time, and a
// monotonic seconds counter. Tests install a ManualClock to freeze and move time.
class Clock
{
public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual QDateTime now() const;
    // Seconds since an arbitrary fixed point; never goes backwards.
    virtual double tickSeconds() const;
};

// The installed clock (the system clock unless a test installed another).
Clock &currentClock();
// Installs a clock (not owned); nullptr restores the system clock.
void setClock(Clock *clock);
