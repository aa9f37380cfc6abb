#pragma once

#include <QString>

// The saved connection values as the connection page of the maintenance dialog edits them: a
// copy of the connection branch (dbConnection::regProfileBranch()) that the page shows, checks
// and writes back. It never touches currentConnection(): saved values take effect when the
// connection is next opened from the settings. Messages and questions of the page's commands
// go through the prompt interface.
class ConnectionSettings
{
public:
    int provider = 1;          // 1 local database file, 2 server database; 0 none chosen
    QString dataFolder;        // the shown data folder, ending with "/"
    QString databaseFile;      // the chosen file's base name (without ".ksdb"); "" none
    QString hostName;
    QString serviceName;       // stored and passed on; the server engine does not use it
    QString port;
    QString databaseName;
    QString userName;

    // How a choice of the data folder ended.
    enum FolderChoice { FolderCancelled, FolderUnchanged, FolderChanged };

    // The process-wide default data folder (the data root).
    static QString defaultDataFolder();
    bool showsDefaultDataFolder() const { return dataFolder == defaultDataFolder(); }

    // ---- passwords: one remembered password per provider, never shown ----------------------
    // The password a save writes for the provider and a test or a copy hands to the
    // connection: provider 1 the local file password, 2 the server password.
    QString rememberedPassword(int forProvider) const;
    // The password field was left: a typed password becomes the remembered one of the selected
    // provider; an empty field keeps the stored one.
    void PasswordFieldLeft(const QString &typed);

    // ---- the page's procedures -------------------------------------------------------------
    // Reads the ten values with their defaults (the protected ones deciphered).
    void LoadConnectionSettings();
    // Creates the data folder tree, then writes the values of the chosen provider; with the
    // local provider the backup folder follows the data folder when it was the open
    // connection's own (backupFolderMoved is then set). Every write is attempted even after a
    // failure; true only when all succeeded. A folder tree that cannot be made is told at once
    // ("Invalid Data Folder"). A server password that the desktop's keyring, staying locked,
    // does not take is no failure: it is used until the program ends and not remembered (the
    // user is told so once in the run).
    bool SaveConnectionSettings(bool *backupFolderMoved = nullptr);
    // Removes the server password from the desktop's keyring first; while the keyring stays
    // locked and keeps it, nothing is written and the result is 0. Otherwise writes the ten
    // default values, all as plain text (every write attempted); the backup folder stays. 1 when
    // the removal and every write succeeded, -1 when one failed.
    static int ResetConnectionSettings();
    // Opens and closes a separate connection with these values; true when it opened.
    bool TestConnectionSettings() const;

    // ---- the page's commands, with their questions and messages ----------------------------
    // "Local" without a file, or no provider: "Missing Fields" is shown and true returned.
    bool ReportMissingFields() const;
    // Save: 1 saved and the values read back; 0 missing fields; -1 a write failed ("Error Save
    // Settings" was shown; the values stay as edited).
    int Save(bool *backupFolderMoved = nullptr);
    // Reset to defaults after the question "Reset": 1 done and the values read back; 0
    // declined; -1 a write failed, or the keyring stayed locked and nothing was reset (told).
    int Reset();
    // Test with the outcome shown; false also for missing fields.
    bool Test() const;
    // The warning after a reset that left the data folder without database files.
    static void ReportNoDatabaseFiles();
    // Lets the user choose the data folder, starting at the shown one (at the desktop for a
    // network folder). A folder that differs from the shown one other than in letter case or a
    // final "/" becomes the shown one.
    FolderChoice ChooseDataFolder();
    // The warning after a folder was chosen that holds no database files.
    static void ReportDatabaseNotFound();
    // The copy to the server is offered while the open database is a local file and the server
    // is the chosen provider.
    bool offersMigration() const;

private:
    QString m_localPassword;
    QString m_serverPassword;
};
