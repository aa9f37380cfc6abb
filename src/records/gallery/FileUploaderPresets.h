#pragma once

#include <QString>

class dbColumn;
class dbFile;

// What the file manager shows when it opens, by its purpose: the gallery box (checked,
// enabled), the storage method selected (1 link, 2 local copy, 3 server database), the
// low-resolution choice and the description. The server method is never offered on a local
// database file, and is shown only when the field or the replaced file already uses it.
struct FileUploaderPresets {
    bool addToGallery = false;
    bool galleryEnabled = true;
    int storeMethod = 1;
    bool saveLowRes = false;
    QString description;
    bool serverMethodEnabled = true;

    // currentTask 4 a new gallery file, 5 a file for the field's record, 6 the replaced file;
    // other tasks keep the defaults. field is read for 5, file for 6; dbProvider 1 is a local
    // database file.
    static FileUploaderPresets forTask(int currentTask, const dbColumn *field, const dbFile *file, int dbProvider);
};
