#pragma once

#include "data/model/ConnectionSettings.h"
#include "data/model/DatabaseInformation.h"
#include "ui/DBConnectionControls.h"

#include <QDialog>

class ProgressReporter;

// The maintenance dialog "Database Maintenance": the connection settings, the snapshot backups
// with restore, compaction and the copy to a server database, and the database figures. The
// opener gives the task (MaintenanceDialogTask: 30, 31, 32), shows it modally and reads
// conSettingsIsModified afterwards. Its rules live in core classes (ConnectionSettings,
// BackupList, MaintenanceCommands, DatabaseInformation, ServerMigration); the window shows
// their values and wires the controls.
class frmDBConnection : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBConnection(int task, QWidget *owner = nullptr);
    ~frmDBConnection() override;

    // The task of this opening.
    const int currentTask;
    // True once a save or a reset of the connection settings succeeded in this opening.
    bool conSettingsIsModified = false;

    // The copy of the open database into the server database of the server fields; called back
    // by the progress window for the task ptMigrateToServer. Its result (ServerMigration::Run).
    int ProgressMigrateToMSSQL(ProgressReporter &progress);

    const DBConnectionControls &controls() const { return c; }
    // The data folder the connection page shows (its path button may show it shortened).
    QString shownDataFolder() const { return m_settings.dataFolder; }
    // The folder the backup list was last filled from.
    QString backupListFolder() const { return m_backupListFolder; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void openDialog();
    void connectHandlers();
    void setQuickTips();
    void showTaskPages();
    void frontPageChanged();
    void openHelp();

    // connection page
    void LoadConnectionSettings();
    void collectSettings();
    void RefreshConnectionControls();
    void RefreshProviderControls();
    void FillDatabaseFileList();
    void chooseDataFolder();
    void dataFolderTypeChanged();
    void setShownDataFolder(const QString &folder);
    void saveSettings();
    void reloadSettings();
    void resetSettings();
    void testSettings();
    void enableSave() const;

    // backup page
    void FillBackupList(const QString &folder);
    void createBackup();
    void selectRestoreFolder();
    void restoreBackup();
    void compactDatabase();
    void startMigration();

    // information page
    void RefreshInformation();
    void copyInformation();

    DBConnectionControls c;
    ConnectionSettings m_settings;
    QString m_backupListFolder;
    bool m_loading = false;
    bool m_activated = false;
};
