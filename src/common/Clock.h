#pragma once

#include <QDateTime>

// The one source of "now" for the whole program: the local date and time, a monotonic seconds
// counter, and the pauses the program makes (the start-up delay, the pause after a refused
// login, the retry of a missing database file). Tests install a ManualClock to freeze and move
// time; its pauses only move it on.
class Clock
{
public:
    virtual ~Clock() = default;
    // The current local date and time.
    virtual QDateTime now() const;
    // Seconds since an arbitrary fixed point; never goes backwards.
    virtual double tickSeconds() const;
    // Pauses the calling code for the milliseconds given. The system clock keeps the event loop
    // running meanwhile but holds back the user's input, so timers, the command channel and a
    // request to end are still served while the window does not take clicks or keys; code after
    // a pause must check whether the program is still running.
    virtual void wait(int ms);
};

// The installed clock (the system clock unless a test installed another).
Clock &currentClock();
// Installs a clock (not owned); nullptr restores the system clock.
void setClock(Clock *clock);
