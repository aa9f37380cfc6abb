#pragma once

#include <QString>

#include <sys/types.h>

// Another program with a local database file open: a child process that holds one slot of the
// database's roster (ConnectionRoster) until release() or the end of this object.
class RosterHolder
{
public:
    explicit RosterHolder(const QString &databasePath);
    ~RosterHolder();
    RosterHolder(const RosterHolder &) = delete;
    RosterHolder &operator=(const RosterHolder &) = delete;

    // True once the child holds its slot.
    bool holding() const { return m_holding; }
    // Lets the child end and waits for it.
    void release();

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_holding = false;
};
