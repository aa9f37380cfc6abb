#pragma once

#include "users/PreferenceChoices.h"

#include <QList>
#include <QString>

class dbConnection;

// The rules of the preferences dialog that do not need its window: which controls depend on
// which, the folders a backup may not go to, and the rows of the long date format picker.

// What the dependent controls follow, as the dialog's controls hold it.
struct DependentInputs {
    bool rememberUID = false;           // "Remember my login name on this computer"
    bool rememberPass = false;          // "Remember my password (bypass login)"
    bool startWithWindows = false;      // "Start Quorvel in the background ..."
    bool useCustomFont = false;
    bool contextTips = false;           // "Show context sensitive tips"
    bool backupPageVisible = false;     // the backup frame is shown
    int backupMode = 0;                 // 0 off, 33 at start, 34 periodic
    int backupFolderTypeRow = -1;       // 0 the default folder, 1 a custom one
    int backupCleanupRow = -1;          // 0 progressive, 1 older than a number of days
};

// The states the dependent controls take, in the order the rules apply.
struct DependentStates {
    bool rememberPassEnabled = false;
    bool rememberPassChecked = false;
    bool fontPickersEnabled = false;    // font name and size with their labels
    bool backupDetailsVisible = false;
    bool backupWarningVisible = false;
    bool backupIntervalEnabled = false;
    bool selectBackupFolderEnabled = false;
    bool showDefaultBackupFolder = false;   // the folder label shows the default folder
    bool cleanupDaysVisible = false;
    bool resetTipHistoryEnabled = false;
    bool startWithWindowsEnabled = false;
    bool startWithWindowsChecked = false;
    bool trayWarningVisible = false;
};

namespace PreferenceRules {

// The ten rules that keep the dependent controls consistent.
DependentStates RefreshDependentStates(const DependentInputs &in);

// The text of the start-up warning shown while the program may not start with the session or
// remember the login name.
QString TrayWarningText();

// True when the folder, given with or without a final separator, is the connection's data root
// or its "db", "bin" or "cache" folder, compared without regard to letter case. Their
// sub-folders are allowed.
bool IsReservedBackupFolder(const QString &folder, const dbConnection &connection);

// Where the folder browser starts for the shown backup folder: the desktop folder for a
// network folder (one beginning with "//"), else the folder itself.
QString BackupBrowseStartFolder(const QString &shownFolder);

// The rows of the long date format picker: 1 April 2002 in the current long date format (row
// value the format), the same date in the system's long date format when that format differs,
// then "Customize..." without a row value.
QList<PreferenceRow> DateFormatRows();

} // namespace PreferenceRules
