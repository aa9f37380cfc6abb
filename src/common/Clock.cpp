#include "common/Clock.h"

#include <chrono>

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

double Clock::tickSeconds() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {
Clock systemClock;
Clock *installedClock = nullptr;
}

Clock &currentClock()
{
    return installedClock ? *installedClock : systemClock;
}

void setClock(Clock *clock)
{
    installedClock = clock;
}
