#pragma once

#include <QString>

// The gate in front of a local database's roster: one byte of the roster file "<base>.ldb"
// past its slots. A process that opens the database passes the gate (a shared lock held only
// while it takes its roster slot); a compaction closes it (an exclusive lock) from its count of
// the roster to the swap of the file, so that no process opens the database in between. The
// locks are open-file-description locks: they vanish with a process that dies.
class RosterGate
{
public:
    RosterGate() = default;
    ~RosterGate();
    RosterGate(const RosterGate &) = delete;
    RosterGate &operator=(const RosterGate &) = delete;

    // Takes the gate shared, waiting up to waitMs while a compaction holds it closed; false
    // when it stayed closed. True without a lock when the roster file cannot be opened.
    bool pass(const QString &databasePath, int waitMs);
    // Takes the gate exclusively, waiting up to waitMs while others pass; false when it could
    // not be taken.
    bool close(const QString &databasePath, int waitMs);
    // Gives the gate up.
    void release();

private:
    bool take(const QString &databasePath, bool exclusive, int waitMs);
    int m_fd = -1;
};
