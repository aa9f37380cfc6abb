/*
 * Keeps one registered interrupt for the whole process and fires it when a waiting connection
 * reports a long enough wait. The registry lock is held while firing, so leave cannot withdraw the
 * interrupt in the middle of it.
 */
#include "data/connection/YieldingWork.h"

#include "data/connection/StatementInterrupt.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <limits>

namespace {

QMutex &registryLock()
{
    static QMutex lock;
    return lock;
}

StatementInterrupt *&registered()
{
    static StatementInterrupt *work = nullptr;
    return work;
}

thread_local bool onWorkerThread = false;

const QElapsedTimer &processClock()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

std::atomic<qint64> givenWayAt{-1};

} // namespace

void YieldingWork::markWorkerThread()
{
    onWorkerThread = true;
}

void YieldingWork::enter(StatementInterrupt *interrupt)
{
    processClock();
    QMutexLocker hold(&registryLock());
    registered() = interrupt;
}

void YieldingWork::leave(StatementInterrupt *interrupt)
{
    QMutexLocker hold(&registryLock());
    if (registered() == interrupt)
        registered() = nullptr;
}

void YieldingWork::programWaited(int waitedMs)
{
    // With patienceMs at 100, waits of 100, 101, 200 and 201 ms pass and 102 to 199 do not, so
    // frequent reports fire about once per 100 ms.
    if (onWorkerThread || waitedMs < patienceMs || (waitedMs - patienceMs) % 100 >= 2)
        return;
    QMutexLocker hold(&registryLock());
    if (!registered())
        return;
    givenWayAt = processClock().elapsed();
    registered()->interrupt();
}

qint64 YieldingWork::msSinceGivenWay()
{
    const qint64 at = givenWayAt.load();
    // Half the maximum leaves a caller room to add to it without overflow.
    return at < 0 ? std::numeric_limits<qint64>::max() / 2 : processClock().elapsed() - at;
}
