#pragma once

#include <QString>

// Process-wide settings of the snapshot backups, loaded at start-up by the shell.

// The backup folder, ending with "/"; by default the "backup/" folder of the data root.
QString dbBackupFolder();
void setDbBackupFolder(const QString &folder);

// Pruning rule: 0 or less thins the snapshots out progressively, N > 0 deletes the snapshots
// older than N days.
int dbAutoBackupDeleteAfter();
void setDbAutoBackupDeleteAfter(int days);
