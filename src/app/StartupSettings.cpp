/*
 * Holds the process-wide start-up switches in one object, filled from two sources:
 * LoadStartupFlags reads startup.ini and ReadCommandLineSwitches the command line. Each writes
 * only its own fields, so neither undoes the other. StartInTray and CommandLineDatabaseName store
 * nothing and ask the command line at each call.
 */
#include "app/StartupSettings.h"

#include "common/CommandLine.h"
#include "common/DeveloperMode.h"
#include "common/ErrorReporter.h"
#include "common/Trace.h"
#include "data/connection/SqlErrorLog.h"

namespace {

constexpr int procLoadStartupFlags = 10201;
constexpr int procReadCommandLineSwitches = 10202;

StartupSettings current;

} // namespace

StartupSettings &startupSettings()
{
    return current;
}

void LoadStartupFlags(const StartupIniReader &readIniValue)
{
    TraceProcedure(procLoadStartupFlags);
    // Blanks around a value are dropped, so " 1 " still counts as on. Without a reader each key
    // reads as "", which leaves the first four flags off and EnableScheduledTasks on.
    auto value = [&readIniValue](const char *key) {
        return readIniValue ? readIniValue(QString::fromLatin1(key)).trimmed() : QString();
    };
    // Flags compare the whole value with case: "true" or "yes" is not "1", "00" is not "0".
    current.LogSQLerrors = value("LogSQLerrors") == QLatin1String("1");
    current.developerExceptions = value("developerExceptions") == QLatin1String("1");
    current.disableSubClassing = value("disableSubClassing") == QLatin1String("1");
    current.DisplayBugReports = value("DisplayBugReports") == QLatin1String("1");
    current.EnableScheduledTasks = value("EnableScheduledTasks") != QLatin1String("0");
    // The switches reach the parts that follow them.
    setDeveloperMode(current.developerExceptions);
    setDisplayBugReports(current.DisplayBugReports);
    setLogSqlErrors(current.LogSQLerrors);
}

void ReadCommandLineSwitches()
{
    TraceProcedure(procReadCommandLineSwitches);
    current.bRecoverMode = HasCommandLineSwitch(QStringLiteral("recover"));
}

bool StartInTray()
{
    return HasCommandLineSwitch(QStringLiteral("tray"));
}

QString CommandLineDatabaseName()
{
    return GetCommandLineValue(QStringLiteral("db"));
}
