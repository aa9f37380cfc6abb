#pragma once

#include <QStringList>

// The local database files of a data folder, as the connection page of the maintenance dialog
// offers them.
class DatabaseFileList
{
public:
    // The base names (without ".ksdb") of the files matching "db/*.ksdb" below the data folder
    // (ending with "/"): in name order without regard to case, or with byTime the most recently
    // written first. Empty when the folder does not exist; a missing network folder (a path
    // beginning with "//") is also told to the user ("Network folder not available").
    static QStringList Read(const QString &dataFolder, bool byTime);
};
