/*
 * Supplies time and pauses through one replaceable object, falling back to a built-in clock when
 * none is installed.
 */
#include "common/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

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

void Clock::wait(int ms)
{
    if (ms <= 0)
        return;
    // Without an application, or on another thread, there is no main event loop to keep alive, so
    // the thread simply sleeps.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QThread::msleep(ulong(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Input held back is not lost: Qt delivers it once events are processed without this flag.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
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
