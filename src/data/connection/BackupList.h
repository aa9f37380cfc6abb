#pragma once

#include <QList>
#include <QString>

// One snapshot backup "<database>_<yyyymmddhhnnss>.bak" as the maintenance dialog lists it.
struct BackupListEntry {
    QString stamp;          // the 14 digits of the name
    QString databaseName;   // the name without "_", the stamp and ".bak"
    QString createdOn;      // the stamp as "yyyy-mm-dd   hh:nn"
    QString fileName;       // the whole file name, ".bak" included
};

// The snapshot backups of a folder as the names tell them: the name longer than 18 characters,
// its 14 characters before ".bak" a valid date and time.
class BackupList
{
public:
    // The backups of every database in the folder (ending with "/"), newest first by the stamp
    // in the name (not the file time). Other files are skipped.
    static QList<BackupListEntry> ReadFolder(const QString &folder);
    // The newest stamp among the folder's backups of the database file (its name with
    // extension, compared without regard to case); "" when it has none.
    static QString LastBackupStamp(const QString &folder, const QString &databaseFileName);
};
