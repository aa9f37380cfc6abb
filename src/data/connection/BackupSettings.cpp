/*
 * Holds the backup folder and the pruning age for the whole process; the folder is stored as
 * given, its default and closing slash being worked out at each read.
 */
#include "data/connection/BackupSettings.h"

#include "system/Environment.h"

namespace {
QString backupFolder;
int deleteAfterDays = 0;
}

QString dbBackupFolder()
{
    if (backupFolder.isEmpty())
        return dataRootFolder() + QStringLiteral("backup/");
    return backupFolder.endsWith(QLatin1Char('/')) ? backupFolder : backupFolder + QLatin1Char('/');
}

void setDbBackupFolder(const QString &folder)
{
    backupFolder = folder;
}

int dbAutoBackupDeleteAfter()
{
    return deleteAfterDays;
}

void setDbAutoBackupDeleteAfter(int days)
{
    deleteAfterDays = days;
}
