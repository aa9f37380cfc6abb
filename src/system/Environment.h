#pragma once

#include <QString>

// The folders the program works in, prepared once at start-up by InitializeEnvironment.
// Every folder path ends with "/".

// The program folder (beside the executable: startup.ini, dbtemplates, Media).
QString programFolder();
// Documents + "Quorvel/data/": holds db/, bin/, cache/ and backup/.
QString dataRootFolder();
// The folder that holds the installation key ("Quorvel/" under the shared application data).
QString commonAppDataFolder();
// "Quorvel/" under the user's application data: the SQL error log.
QString userAppDataFolder();
// A private temporary folder of the user (mode 0700).
QString tempFolderPath();
// The desktop folder.
QString desktopFolder();

// Overrides the data root (tests, and the "/db:" handling of a connection).
void setDataRootFolder(const QString &folder);
