#pragma once

#include <QRect>
#include <QString>

// The folders the program works in, prepared once at start-up by InitializeEnvironment.
// Every folder path ends with "/". The program folder is programFolder() of common/PathHelpers.h.

// The user's documents folder (where the file and folder choices start before one was used).
QString documentsFolder();
// Documents + "Quorvel/data/": holds db/, bin/, cache/ and backup/.
QString dataRootFolder();
// The folder that holds the installation key ("Quorvel/" under the shared application data).
QString commonAppDataFolder();
// "Quorvel/" under the user's application data: the SQL error log.
QString userAppDataFolder();
// Documents + "Quorvel/import/": where the files to import are kept (made at start-up).
QString importFolder();
// A private temporary folder of the user (mode 0700).
QString tempFolderPath();
// The desktop folder.
QString desktopFolder();

// Overrides the data root (tests, and the "/db:" handling of a connection).
void setDataRootFolder(const QString &folder);

// Creates the data folder tree under the root (the data root when none is given): the root
// with "db", "bin", "cache" and "backup", each readable by the owner only. 1, or -1 when a
// folder cannot be made.
int CreateDataFolders(const QString &dataRoot = QString());

// Creates the folder with its parents and makes it readable by the owner only (also when it
// existed); false when that fails.
bool CreateOwnerFolder(const QString &path);

// Creates the one folder the path names, readable by the owner only like the data folders, when
// nothing exists there yet (its parent must exist; an existing folder is left as it is). 1, or
// -1 when it cannot be made.
int CreateOwnerSubFolder(const QString &path);

// Creates the temporary folder (owner only) and returns its path, "" when it cannot be made.
QString EnsureTempFolder();

// Values prepared by InitializeEnvironment: the screen work area and the "Pref" values read at
// start-up. Sizes and positions in twips unless noted.
struct EnvironmentValues {
    QRect workAreaRect;          // pixels (left, top, right, bottom from the rectangle)
    int workAreaWidth = 0;       // twips
    int workAreaHeight = 0;      // twips
    int screenWidth = 0;         // twips, the whole screen
    int screenHeight = 0;
    int twipsPerPixel = 15;
    double screenScaleFactor = 1.0;

    bool RememberUID = true;
    bool RememberPass = false;
    bool ShowOneTimeTips = true;
    QString OneTimeTipHistory = QString(40, QLatin1Char('0'));
    bool StartWithWindows = true;    // start at logon
    QString lastUsedOpenDir;
    QString lastUsedSaveDir;
    int initFormWidth = 15300;
    int initFormHeight = 9750;
    int initFormPosX = 0;
    int initFormPosY = 0;
    int initFormTVWidth = 3000;
    bool initFormMaximized = false;
};

// The process-wide environment values.
EnvironmentValues &environmentValues();

// The start-up preparation, run at start and again after the user's preferences are saved:
// the folders and the data folder tree, the locale values (with the startup.ini
// [application] LocalCharSet override), the screen work area (when a GUI application runs),
// and the "Pref" values; "StartWithWindows" never set writes the autostart entry "Quorvel"
// (the program with "/tray"), stores "1" once it is written, and counts as on; a stored value
// other than "0" counts as on only while the entry is there and not switched off.
void InitializeEnvironment();

// Brings the settings of older program versions to the current layout and records the running
// version as "CurrentVersion". 1, or -1 after telling the user what failed.
int MigrateOldSettings();
