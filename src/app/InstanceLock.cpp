#include "app/InstanceLock.h"

#include "common/Trace.h"
#include "transfer/channel/ChannelPaths.h"

#include <QLockFile>

namespace {
enum : int { procTakeInstanceLock = 61011 };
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
