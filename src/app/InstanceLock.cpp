#include "app/InstanceLock.h"

#include "common/AppRunning.h"
#include "common/Trace.h"
#include "transfer/channel/ChannelPaths.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLockFile>
#include <QTimer>

namespace {
enum : int { procTakeInstanceLock = 61011, procTakeOrHandOver = 61012 };
}

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock()
{
    release();
}

int InstanceLock::take(const QString &folder)
{
    TraceProcedure(procTakeInstanceLock);
    if (isHeld())
        return 1;
    QString error;
    const QString lockFolder = folder.isEmpty() ? ChannelRuntimeFolder(&error) : folder;
    if (lockFolder.isEmpty()) {
        TraceProcedure(-procTakeInstanceLock, 1, __LINE__, QStringLiteral("No runtime folder: ") + error);
        return -1;
    }
    auto lock = std::make_unique<QLockFile>(lockFolder + QStringLiteral("/Quorvel.lock"));
    // Only a lock whose process has died is stale, however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return 1;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return 0;
    TraceProcedure(-procTakeInstanceLock, 2, __LINE__, QStringLiteral("The lock file cannot be made."));
    return -1;
}

int InstanceLock::takeOrHandOver(const std::function<bool()> &handOver, int limitMs, int retryMs,
                                 const QString &folder)
{
    TraceProcedure(procTakeOrHandOver);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int taken = take(folder);
        if (taken != 0)
            return taken;
        // A copy that runs answers; one that is ending (its window gone, its lock held until its
        // last step) or still starting (no window yet) does not, and is waited for.
        if (handOver())
            return 0;
        if (waited.elapsed() >= limitMs)
            return -2;
        QEventLoop pause;
        QTimer::singleShot(retryMs, &pause, &QEventLoop::quit);
        pause.exec();
        if (!bAppRunning())
            return -3;
    }
}

void InstanceLock::release()
{
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

bool InstanceLock::isHeld() const
{
    return m_lock && m_lock->isLocked();
}

InstanceLock &instanceLock()
{
    static InstanceLock lock;
    return lock;
}
