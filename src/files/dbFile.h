#pragma once

#include <QString>

// One stored file: a row of KS_sysFiles (a file field holds its identifier) and the files on
// this computer that belong to it, below the store folder (bin/) and the cache folder (cache/)
// of the connection, in the row's sub folder and under its base name: ".dbb" the copy of a
// file kept in the local store, ".ccb" the whole contents and ".ccp" the preview in the cache,
// ".cbb" a picture fetched for printing.
//
// Any user of the database can write the row, so its sub folder and base name reach a path only
// when they are three and thirty-two upper-case hexadecimal digits; a row with other values has
// no local files here (nothing outside the folders is read, written or deleted) and is reported
// once.
class dbFile
{
public:
    int ID = 0;                  // the row; 0 when not stored or not found
    QString originalMachineID;
    QString originalFullPath;    // the original file; for a folder link the folder
    QString originalFileName;    // its last path part
    int originalFileSize = 0;
    QString dataSubFolder;
    QString dataFileName;
    QString sDescription;
    bool isShared = false;       // in the file gallery: kept when a field that refers to it goes
    bool isCompressed = false;
    bool isEncrypted = false;
    int storeMode = 0;           // 1 link to the file, 2 copy in the local store, 3 in the database, 4 link to a folder
    int uploadStatus = 0;        // 1 in queue, 2 in progress, 3 completed, 8 failed

    // Loads the row of that identifier (0 or less: the row of ID again). 1 loaded; 0 when there
    // is no such row (ID becomes 0) or on failure.
    int LoadPropertiesFromDB(int reqFileID);
    // Deletes the row and its transfer tasks that are not completed, in the caller's transaction
    // (none of its own); once that has been committed, the local files go too: the store copy
    // (with the "Disk Access Error" warning when it stays), the cache contents and the preview.
    // A picture fetched for printing stays, and a link's file or folder is never touched. 1 the
    // row was deleted, -3 the delete failed (nothing is deleted on disk), -1 an unexpected failure.
    int DeleteFileData();

private:
    // The path of a local file in the store or the cache folder with the extension; "" (the
    // row reported once) when the row's names may not stand in a path, and for a row without
    // local files.
    QString localFilePath(const QString &folder, const QString &extension) const;
};
