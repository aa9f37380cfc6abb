/*
 * Holds a date-time and a tick count; setNow changes the first alone.
 */
#include "common/ManualClock.h"

#include <cmath>

ManualClock::ManualClock(const QDateTime &start, double tick) : m_now(start), m_tick(tick) {}

QDateTime ManualClock::now() const
{
    return m_now;
}

double ManualClock::tickSeconds() const
{
    return m_tick;
}

void ManualClock::setNow(const QDateTime &now)
{
    m_now = now;
}

void ManualClock::advance(double seconds)
{
    m_tick += seconds;
    // Rounded to whole milliseconds: 0.0004 s moves the tick but not the date-time.
    m_now = m_now.addMSecs(qint64(std::llround(seconds * 1000.0)));
}

void ManualClock::wait(int ms)
{
    if (ms > 0)
        advance(ms / 1000.0);
}
