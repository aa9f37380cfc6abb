#pragma once

#include <QDateTime>
#include <QString>

class QSqlDatabase;

// Writes checked snapshots and copies of a local database file. A copy is written with
// VACUUM INTO under a name of this process ("<snapshot>.<pid>.part"), checked (integrity and the
// number of tables) and synced, and only then takes a snapshot's name, in one step: no file
// named like a snapshot is ever incomplete, and a snapshot of the same second made by another
// process is never touched. A failed copy leaves no file behind. Snapshots of one process are
// written one at a time.
//
// A writer touches no process-wide state (the clock, the trace, the last error text): it may run
// on a thread of its own, with a connection of its own, while the program works on the database.
class SnapshotWriter
{
public:
    // Snapshots go to `folder` (a path ending in "/"); the writer's connections wait up to
    // busyTimeoutMs for a lock and are named after connectionPrefix.
    SnapshotWriter(const QString &folder, int busyTimeoutMs, const QString &connectionPrefix);

    // Writes a snapshot of the database (read through `open`, or else from the file sourcePath)
    // named "<base>_<stamp>.bak" for `when`, or for the first free second after it. 1, or -1 with
    // the reason in error().
    int take(QSqlDatabase *open, const QString &sourcePath, const QDateTime &when);
    // Writes a checked and synced copy of the database into target (a new or empty file), read
    // through `open` or else from the file source. 1, or -1 with the reason in error() (target
    // is left to the caller).
    int writeCopy(QSqlDatabase *open, const QString &source, const QString &target);
    // Why the last call failed.
    QString error() const { return m_error; }
    // The snapshot the last successful take() wrote.
    QString written() const { return m_written; }

    // Forces a file's (or folder's) contents to the disk; false when it cannot be opened.
    static bool syncFile(const QString &path);
    // Removes a database file and its rollback journal.
    static void removeWithJournal(const QString &path);
    // What a snapshot is written as until it has been checked: "<snapshot name>.<pid>.part".
    static QString partSuffix();
    // Date-time digits yyyymmddhhnnss of a plain calendar value.
    static QString toDigits(const QDateTime &value);

private:
    // "" when the copy passes the integrity check and holds expectedTables tables; else why not.
    QString checkCopy(const QString &path, int expectedTables);
    int fail(const QString &why);

    const QString m_folder;
    const int m_busyTimeoutMs;
    const QString m_connectionPrefix;
    QString m_error;
    QString m_written;
};
