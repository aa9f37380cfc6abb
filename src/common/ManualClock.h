#pragma once

#include "common/Clock.h"

// A clock that stands still until it is set or advanced; for tests and replays.
class ManualClock : public Clock
{
public:
    explicit ManualClock(const QDateTime &start = QDateTime(QDate(2024, 1, 15), QTime(9, 0)),
                         double tick = 1000.0);
    QDateTime now() const override;
    double tickSeconds() const override;
    // Returns at once, the clock moved on by the pause.
    void wait(int ms) override;
    void setNow(const QDateTime &now);
    // Moves both the date-time and the tick counter forward by the seconds given.
    void advance(double seconds);

private:
    QDateTime m_now;
    double m_tick;
};
