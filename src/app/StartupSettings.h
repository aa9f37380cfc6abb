#pragma once

#include <QString>

#include <functional>

// Reads one key of the section [application] of startup.ini; a missing file or key gives "".
using StartupIniReader = std::function<QString(const QString &key)>;

// The switches of startup.ini and of the command line, read once at start-up.
struct StartupSettings {
    bool LogSQLerrors = false;          // failed statements go to the SQL error log
    bool developerExceptions = false;   // developer mode (handed to common/DeveloperMode)
    bool disableSubClassing = false;    // no wheel scrolling or hover tracking hooks
    bool DisplayBugReports = false;     // the error reporter shows its dialog
    bool EnableScheduledTasks = true;   // the global tick runs its scheduled work
    bool bRecoverMode = false;          // "/recover": the connection dialog opens on its restore page
};

// The process-wide switches. The connection failure dialog clears bRecoverMode.
StartupSettings &startupSettings();

// Reads the five flags of startup.ini through the reader (no reader: every key missing) and
// hands the developer mode, the error dialog and the SQL error log their switches. The first
// four are on only for exactly "1"; EnableScheduledTasks is on unless exactly "0".
void LoadStartupFlags(const StartupIniReader &readIniValue);
// Sets bRecoverMode from the command-line switch "/recover".
void ReadCommandLineSwitches();
// The command-line switch "/tray": start in the notification area.
bool StartInTray();
// The value of "/db:" on the command line (a name in double quotes may hold blanks); "" when absent.
QString CommandLineDatabaseName();
