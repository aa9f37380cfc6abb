#pragma once

#include <QtGlobal>

class StatementInterrupt;

// Work of the program beside its own connections to the local file (the making of indexes on a
// worker) that gives way to them: a connection of the program that has waited a moment for a
// lock the work holds interrupts the work's statement, which is undone and tried again once the
// program has not waited for a while. So the window's thread waits no longer for the work than
// that moment, whatever one step of the work would take (an index of a million records built in
// one statement). One such work at a time in a process.
class YieldingWork
{
public:
    // How long a connection of the program waits for a lock before the work gives way.
    static constexpr int patienceMs = 100;
    // How long the program must not have waited before the work tries again.
    static constexpr int quietMs = 2000;

    // On the work's own thread: its connections wait without interrupting it.
    static void markWorkerThread();
    // The work whose statements give way, from its start to its end.
    static void enter(StatementInterrupt *interrupt);
    static void leave(StatementInterrupt *interrupt);
    // From a connection that has waited waitedMs for a lock: interrupts the work once the wait
    // is past patienceMs (again every tenth of a second while it lasts).
    static void programWaited(int waitedMs);
    // Milliseconds since a connection of the program last made the work give way (very many
    // when it never did).
    static qint64 msSinceGivenWay();
};
