#pragma once

#include "files/FileBoxTarget.h"

#include <QString>

// The editor of a file field (data type 60) as the field menu's file commands use it: the
// field, the record and the stored file it shows (FileBoxTarget), whether the user may change
// the file now, and the box's own ways to load, attach and link a file. The file box implements
// it; an editor that does not is no file box, and the file commands leave it alone.
class FileFieldEditor : public FileBoxTarget
{
public:
    // True when the user may change the field's file now (an active record and the write right).
    virtual bool isWritable() const = 0;
    // Loads the file row of that identifier into currentFile (0: no file) and shows it.
    virtual void ReloadFileDataFromDB(int lFileID) = 0;
    // With an empty path asks the user for a file; stores it by the field's store mode for the
    // box's record and shows it.
    virtual void UploadNewFileByUser(const QString &sFilePath) = 0;
    // With an empty path asks the user for a folder; stores a link to it for the box's record.
    virtual void CreateNewFolderShortCut(const QString &sFolderPath) = 0;
};
