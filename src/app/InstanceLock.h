#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLockFile;

// The sign that a copy of the program runs: the lock file "Quorvel.lock" in the channel's
// runtime folder, taken before anything else of the start-up is prepared and held until the
// shutdown ends. A lock left by a process that has died is taken over.
class InstanceLock
{
public:
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // 1 taken (or already held); 0 another live copy holds it; -1 the lock cannot be made (no
    // runtime folder), and then no copy can be told apart from another.
    int take(const QString &folder = QString());
    // The lock of a start: taken at once, or, while another copy holds it, handOver is offered
    // each retryMs (true when that copy took the start over: it answered and comes back to the
    // screen) until the lock is free, as it is once a copy that was ending has ended. The
    // program's events go on meanwhile. 1 taken; 0 handed over; -1 the lock cannot be made; -2
    // the copy neither answered nor ended within limitMs; -3 the program was ended meanwhile.
    int takeOrHandOver(const std::function<bool()> &handOver, int limitMs, int retryMs,
                       const QString &folder = QString());
    // Gives the lock up; nothing when it is not held.
    void release();
    bool isHeld() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};

// The lock of this process.
InstanceLock &instanceLock();
