#pragma once

// The commands of the backup page of the maintenance dialog on the open database
// (currentConnection()), with their questions and messages.
#include <QString>

class MaintenanceCommands
{
public:
    // "Backup Now!": a snapshot of the open local database file; "Backup" tells the user when
    // it was made (a failure shows nothing). CreateDatabaseBackup's result. On a server
    // connection nothing is copied: the user is told that the server backs its database up
    // (serverBackupText()), -1.
    static int CreateBackup();
    // True when another connection has the database open: while connected, more than one
    // connection in its roster; while closed, any holder at all (the roster file itself stays
    // on disk after its holders ended, so its existence says nothing).
    static bool DatabaseInUse();
    // "Compact / Repair Database": asks first while the database is in use, then compacts
    // under the busy pointer. 1 compacted ("Info"), 0 declined, -1 failed ("Compact failed.").
    // On a server connection nothing is compacted or closed: the user is told that the server
    // maintains its database (serverCompactText()), -1.
    static int Compact();
    // The messages of the three commands on a server connection.
    static QString serverBackupText();
    static QString serverCompactText();
    static QString serverRestoreText();
    // "Restore Selected" on a server connection: a snapshot would replace the server database
    // by a local file, so nothing is closed, copied or pointed at; the user is told so
    // (serverRestoreText()) and true returned. False elsewhere.
    static bool RestoreRefusedOnServer();
    // The question before a restore replaces the open database; true when confirmed.
    static bool ConfirmRestore();
};
