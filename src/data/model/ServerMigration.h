#pragma once

#include <QString>

class ProgressReporter;

// The server database that the open local database is copied into, as the server panel of the
// maintenance dialog describes it at the start of the copy.
struct ServerMigrationTarget {
    QString hostName;
    QString serviceName;   // kept and passed on; the server engine does not use it
    QString port;
    QString databaseName;
    QString userName;
    QString password;      // never shown, logged or traced
};

// The copy of the open local database (currentConnection() and the loaded model) into a
// server database, run inside the progress window with the task ptMigrateToServer. It opens a
// connection of its own to the target, asks before this program's tables there are dropped,
// recreates every table and field, copies every row and the stored files' contents, and tells
// the user the outcome. The local database, currentConnection(), the model and the saved
// connection settings stay as they were, whatever the outcome; the target connection is closed
// at the end and never saved. Nothing is undone after a failure: the messages advise the user
// to start again from an empty target. The target carries a mark from before the drop until
// its copy is complete (every table's rows and every Binary Data field's contents counted);
// the program's opening sequence refuses a database that carries it.
class ServerMigration
{
public:
    // What the opening sequence tells of a database that carries the mark.
    static QString unfinishedTargetText();
    // Runs the copy. 1 copied (no message); 0 declined before anything was dropped; -1 the
    // target could not be reached or emptied; -2 cancelled or stopped by the user; -3 copied
    // after errors were passed over; -4 an unexpected failure.
    static int Run(ProgressReporter &progress, const ServerMigrationTarget &target);
};
