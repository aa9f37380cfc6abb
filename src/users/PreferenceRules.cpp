#include "users/PreferenceRules.h"

#include "common/PathHelpers.h"
#include "data/connection/dbConnection.h"
#include "system/Environment.h"
#include "values/DateSettings.h"
#include "values/dateData.h"

namespace PreferenceRules {

DependentStates RefreshDependentStates(const DependentInputs &in)
{
    DependentStates out;
    // 1. The password is remembered only together with the login name.
    out.rememberPassEnabled = in.rememberUID;
    out.rememberPassChecked = in.rememberUID && in.rememberPass;
    // 2. The font pickers follow "Use custom font".
    out.fontPickersEnabled = in.useCustomFont;
    // 3. The backup details while backups run, the warning while they are off.
    out.backupDetailsVisible = in.backupPageVisible && in.backupMode != 0;
    out.backupWarningVisible = in.backupMode == 0;
    // 4. An interval only for periodic backups.
    out.backupIntervalEnabled = in.backupMode == 34;
    // 5. and 6. A folder is chosen only for a custom folder; the default one is shown otherwise.
    out.selectBackupFolderEnabled = in.backupFolderTypeRow == 1;
    out.showDefaultBackupFolder = in.backupFolderTypeRow == 0;
    // 7. Days only for the clean-up by age.
    out.cleanupDaysVisible = in.backupCleanupRow == 1;
    // 8. The tip history is reset only while tips are shown.
    out.resetTipHistoryEnabled = in.contextTips;
    // 9. Starting with the session needs the remembered login name.
    out.startWithWindowsEnabled = in.rememberUID;
    out.startWithWindowsChecked = in.rememberUID && in.startWithWindows;
    // 10. Without both, reminders and messages cannot arrive on time.
    out.trayWarningVisible = !out.startWithWindowsChecked || !in.rememberUID;
    return out;
}

QString TrayWarningText()
{
    return QStringLiteral("Warning!\nQuorvel cannot display reminders or instant messages on time if it is not\n"
                          "allowed to start with Windows and remember your login name.");
}

bool IsReservedBackupFolder(const QString &folder, const dbConnection &connection)
{
    const QString chosen = AddTrailingBackslash(folder).toLower();
    for (const QString &reserved : {connection.sLocalDataRootFolder, connection.sLocalDBFolder,
                                    connection.sLocalFileFolder, connection.sLocalCacheFolder}) {
        if (!reserved.isEmpty() && AddTrailingBackslash(reserved).toLower() == chosen)
            return true;
    }
    return false;
}

QString BackupBrowseStartFolder(const QString &shownFolder)
{
    return shownFolder.startsWith(QLatin1String("//")) ? desktopFolder() : shownFolder;
}

QList<PreferenceRow> DateFormatRows()
{
    const DateSettings &settings = dateSettings();
    QList<PreferenceRow> rows;
    dateData sample;
    rows << PreferenceRow{sample.ConvertDateDMYtoCustomFormat(1, 4, 2002, 3), settings.dateDisplayFormatLong};
    if (settings.systemLongDatePattern != settings.dateDisplayFormatLong)
        rows << PreferenceRow{sample.ConvertDateDMYtoCustomFormat(1, 4, 2002, 2), settings.systemLongDatePattern};
    rows << PreferenceRow{QStringLiteral("Customize..."), QVariant()};
    return rows;
}

} // namespace PreferenceRules
