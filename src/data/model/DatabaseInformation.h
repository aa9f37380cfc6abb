#pragma once

#include <QString>
#include <QStringList>

// The figures of the information page of the maintenance dialog, as the captions of its value
// labels show them; an empty caption is a figure whose step failed.
struct DatabaseFigures {
    QString version;
    QString currentUser;      // login name and, in parentheses, the real name
    QString databaseName;     // the local database file name, whatever the provider
    QString catalogs;
    QString fields;           // of the user catalogs
    QString files;            // stored files held as local copies or in the database
    QString records;          // every row of every user catalog
    QString connections;
    QString lastBackup;       // the newest backup of this database, or "None"
    QStringList connectedUsers;   // real names of the users online, in the users' order
};

// The figures about the open database and its users. Each figure is a step of its own: one that
// fails stays empty and the others are still taken. Counts are separate statements, not one
// snapshot.
class DatabaseInformation
{
public:
    // Takes every figure anew (the users' online states reread first). False, the figures
    // untouched, when the current user has not the right to configure the database.
    static bool RefreshInformation(DatabaseFigures &figures);
    // The nine titled lines of the figures, each ended by CR LF (the users are not copied).
    static QString ClipboardText(const DatabaseFigures &figures);
};
