/*
 * Moves the connection values between the settings branch, the desktop's secret store and the
 * members of one object, and runs the page's commands on them. Loading fills the members for both
 * providers, while saving writes only the chosen provider's group. Save and Reset load again after
 * success, so the members then show what is really stored. The test opens a connection of its own
 * from the members, so edits can be tried before they are saved.
 */
#include "data/model/ConnectionSettings.h"

#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "common/qvApplication.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "system/CommonDialogs.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/SecretStore.h"

namespace {

enum : int {
    procLoad = 4141,
    procSave = 4142,
    procReset = 4143,
    procTest = 4144,
    procPasswordLeft = 4145,
    procChooseDataFolder = 4149
};

const QString lineBreak = QStringLiteral("\r\n");
// databaseFile is kept without this ending, which is added again wherever a file name is stored or
// opened.
const QString databaseExtension = QStringLiteral(".ksdb");
// Protected values are filled up to this length before they are enciphered.
constexpr int protectedLength = 16;
// The server's defaults.
const QString defaultPort = QStringLiteral("5432");
// The code of the configuration table, bound once a database is loaded.
constexpr int configTableCode = 3;

// Asked for on each access instead of being kept, so a read or write uses the branch that applies
// at that moment.
QString branch()
{
    return dbConnection::regProfileBranch();
}

QString readPlain(const char *name, const QString &defaultValue = QString())
{
    return GetRegistrySetting(QString::fromLatin1(name), defaultValue, branch());
}

// Counterpart of writeProtected: both use the same pass phrase, and changing it on one side alone
// would leave stored values unreadable.
QString readProtected(const char *name, const QString &defaultValue = QString())
{
    return GetRegistrySetting(QString::fromLatin1(name), defaultValue, branch(), ProtectedValuePassPhrase(), true);
}

bool writePlain(const char *name, const QString &value)
{
    return SaveRegistrySetting(QString::fromLatin1(name), value, branch()) == 1;
}

bool writeProtected(const char *name, const QString &value)
{
    return SaveRegistrySetting(QString::fromLatin1(name), value, branch(), ProtectedValuePassPhrase(),
                               protectedLength)
           == 1;
}

} // namespace

QString ConnectionSettings::defaultDataFolder()
{
    return dataRootFolder();
}

// A provider other than 1 or 2 has no password and gives an empty string.
QString ConnectionSettings::rememberedPassword(int forProvider) const
{
    return forProvider == 2 ? m_serverPassword : forProvider == 1 ? m_localPassword : QString();
}

// Only the member changes here. The password is stored by the next save, and a load before that
// replaces it with the stored one.
void ConnectionSettings::PasswordFieldLeft(const QString &typed)
{
    TraceProcedure(procPasswordLeft);
    // Each provider keeps its own password: the local file password never becomes the server's.
    if (typed.isEmpty())
        return;
    if (provider == 2)
        m_serverPassword = typed;
    else if (provider == 1)
        m_localPassword = typed;
}

// Reads the values of both providers whichever is chosen, so the page can switch between them
// without another load. Edits that were not saved are overwritten.
void ConnectionSettings::LoadConnectionSettings()
{
    TraceProcedure(procLoad);
    // Text that is no number becomes 0, and anything except 1 and 2 falls back to the local
    // provider: "2" stays 2, while "7" and "abc" both give 1.
    const int saved = readPlain("Provider", QStringLiteral("1")).trimmed().toInt();
    provider = (saved == 1 || saved == 2) ? saved : 1;
    // The final separator is needed later: the save appends "backup/" directly to this text.
    dataFolder = AddTrailingBackslash(readPlain("LocalDataFolder", defaultDataFolder()));
    // A stored "archive.ksdb" becomes "archive". The default is built with the ending too, so it
    // passes through the same step.
    databaseFile = RemoveExtension(readPlain("LocalDBName", currentApplication().sDBname() + databaseExtension));
    hostName = readPlain("RemoteHostName");
    serviceName = readPlain("RemoteServiceName");
    port = readPlain("RemotePort", defaultPort);
    databaseName = readPlain("RemoteDBName");
    userName = readProtected("RemoteUname");
    m_localPassword = readProtected("LocalDBPass", currentDatabase().GetDefaultDatabasePassword());
    // The server password: from the desktop's secret service first.
    m_serverPassword = GetSecretSetting(QStringLiteral("RemoteDBPass"), branch());
}

bool ConnectionSettings::SaveConnectionSettings(bool *backupFolderMoved)
{
    TraceProcedure(procSave);
    // Cleared first, so the caller has a definite answer even when the branch for the backup
    // folder is not reached.
    if (backupFolderMoved)
        *backupFolderMoved = false;
    bool saved = true;
    if (CreateDataFolders(dataFolder) != 1) {
        ShowMessageBox(QStringLiteral("Could not write to the selected data folder!") + lineBreak
                           + QStringLiteral("Make sure that you have write permissions to this folder") + lineBreak
                           + dataFolder,
                       2, 0, QStringLiteral("Invalid Data Folder"), ibrOk);
        // The values are still written.
        saved = false;
    }
    // The write stands to the left of && on purpose: it runs even when an earlier one failed. With
    // the operands swapped, the first failure would skip every later write.
    saved = writePlain("LocalDataFolder", dataFolder) && saved;
    saved = writePlain("Provider", QString::number(provider)) && saved;
    // The other provider's stored values stay as they were, so edits made to them are gone once
    // Save loads again.
    if (provider == 1) {
        saved = writePlain("LocalDBName", databaseFile + databaseExtension) && saved;
        // An empty password is not written, which leaves the stored one in place.
        if (!m_localPassword.isEmpty())
            saved = writeProtected("LocalDBPass", m_localPassword) && saved;
        // The backup folder follows the data folder only when it was the open data folder's.
        if (dbBackupFolder() == currentConnection().sDefaultBackupFolder) {
            // With the data folder "/home/data/" this gives "/home/data/backup/". A backup folder
            // that was set to some other place never gets here and stays unchanged.
            const QString folder = dataFolder + QStringLiteral("backup/");
            // The running program uses the new folder from here on, whereas the connection values
            // wait for the next opening. The folder is then stored twice, in the database and in
            // the "Pref" branch.
            setDbBackupFolder(folder);
            // While no database is loaded the table is not bound and this write is left out. That
            // is no failure, and the entry in the "Pref" branch is still written.
            if (systemTableByCode(configTableCode))
                saved = currentDatabase().WriteGlobalPrefToDB(QStringLiteral("dbBackupFolder"), folder) == 1 && saved;
            saved = SaveRegistrySetting(QStringLiteral("dbBackupFolder"), folder, QStringLiteral("Pref")) == 1 && saved;
            // Set even when one of the two writes failed, because the program is already using the
            // new folder.
            if (backupFolderMoved)
                *backupFolderMoved = true;
        }
    } else if (provider == 2) {
        saved = writePlain("RemoteHostName", hostName) && saved;
        saved = writePlain("RemoteServiceName", serviceName) && saved;
        saved = writePlain("RemotePort", port) && saved;
        saved = writePlain("RemoteDBName", databaseName) && saved;
        if (!userName.isEmpty())
            saved = writeProtected("RemoteUname", userName) && saved;
        // lastSecretLocked() is asked only after a save that did not return 1, so its answer
        // belongs to that attempt. Any failure other than a locked keyring makes the whole save
        // fail.
        if (!m_serverPassword.isEmpty()
            && SaveSecretSetting(QStringLiteral("RemoteDBPass"), m_serverPassword, branch(), protectedLength) != 1
            && !lastSecretLocked())
            saved = false;
    }
    return saved;
}

// Works on the stored values alone. An object keeps its old members until it loads again, as Reset
// does.
int ConnectionSettings::ResetConnectionSettings()
{
    TraceProcedure(procReset);
    // The server password kept in the desktop's keyring goes too: read again, it would come
    // back. A keyring that stays locked keeps it, and then the rest stays as it is as well.
    const int removed = RemoveSecretSetting(QStringLiteral("RemoteDBPass"), branch());
    if (removed == 0)
        return 0;
    // A removal that failed for another reason still lets the defaults be written, so -1 can mean
    // that part of the values was reset.
    bool reset = removed == 1;
    // The names have to match those that LoadConnectionSettings reads; a value added there needs
    // its entry here, or a reset leaves it as it was.
    const QList<QPair<const char *, QString>> defaults = {
        {"Provider", QStringLiteral("1")},
        {"LocalDataFolder", defaultDataFolder()},
        {"LocalDBName", currentApplication().sDBname() + databaseExtension},
        {"LocalDBPass", QString()},
        {"RemoteHostName", QString()},
        {"RemoteServiceName", QString()},
        {"RemotePort", defaultPort},
        {"RemoteDBName", QString()},
        {"RemoteUname", QString()},
        {"RemoteDBPass", QString()}};
    for (const auto &value : defaults)
        reset = writePlain(value.first, value.second) && reset;
    return reset ? 1 : -1;
}

bool ConnectionSettings::TestConnectionSettings() const
{
    TraceProcedure(procTest);
    // A separate object keeps the open connection out of the test. The fields of both providers
    // are filled whichever one is being tested.
    dbConnection test;
    test.dbProvider = provider;
    test.setLocalDataPath(dataFolder);
    test.sLocalDBName = databaseFile + databaseExtension;
    test.sLocalPass = currentDatabase().GetDefaultDatabasePassword();
    test.sRemoteHostName = hostName;
    test.sRemoteServiceName = serviceName;
    test.sRemotePort = port;
    test.sRemoteDBName = databaseName;
    test.sRemoteUname = userName;
    test.sRemotePass = m_serverPassword;
    if (test.ConnectDB(false) != 1)
        return false;
    // Reached only after a successful opening, so there is always a connection to close.
    test.DisconnectDB();
    return true;
}

bool ConnectionSettings::ReportMissingFields() const
{
    // Provider 1 with an empty file name is reported, and so is provider 0. Provider 2 passes
    // whatever its fields hold, which leaves their check to the connection attempt.
    if ((provider == 1 && databaseFile.isEmpty()) || (provider != 1 && provider != 2)) {
        ShowMessageBox(QStringLiteral("Please complete the missing connection parameters."), 1, 0,
                       QStringLiteral("Missing Fields"), ibrOk);
        return true;
    }
    return false;
}

int ConnectionSettings::Save(bool *backupFolderMoved)
{
    if (ReportMissingFields())
        return 0;
    // For a data folder that cannot be made the user sees two messages: the one about the folder
    // from inside the call, then this general one.
    if (!SaveConnectionSettings(backupFolderMoved)) {
        ShowMessageBox(QStringLiteral("Cannot update connection information!"), 2, 0,
                       QStringLiteral("Error Save Settings"), ibrOk);
        return -1;
    }
    LoadConnectionSettings();
    return 1;
}

int ConnectionSettings::Reset()
{
    // Any answer except OK counts as declined, and nothing has been touched by then.
    if (ShowMessageBox(QStringLiteral("All connection information will be set to defaults. Proceed?"), 3, 1,
                       QStringLiteral("Reset"), ibrCancel)
        != ibrOk)
        return 0;
    const int reset = ResetConnectionSettings();
    // The 0 of ResetConnectionSettings means a locked keyring, but the 0 of this method means that
    // the user declined. The locked case therefore becomes -1.
    if (reset == 0) {
        ShowMessageBox(QStringLiteral("The desktop's keyring stays locked, so nothing was reset: the server password "
                                      "kept there could not be removed.")
                           + lineBreak + QStringLiteral("Unlock the keyring and try again."),
                       1, 0, QStringLiteral("Keyring Locked"), ibrOk);
        return -1;
    }
    // The members are not loaded again here, so they still show the old values although some
    // defaults may already be stored.
    if (reset != 1) {
        ShowMessageBox(QStringLiteral("Cannot update database connection information!"), 2, 0,
                       QStringLiteral("Warning"), ibrOk);
        return -1;
    }
    LoadConnectionSettings();
    return 1;
}

bool ConnectionSettings::Test() const
{
    if (ReportMissingFields())
        return false;
    if (TestConnectionSettings()) {
        ShowMessageBox(QStringLiteral("Connection established successfully!"), 0, 0, QStringLiteral("Test Connection"),
                       ibrOk);
        return true;
    }
    // The error text is fetched after the attempt, so a step that might record another error must
    // not come between the test and this message.
    ShowMessageBox(QStringLiteral("Failed to connect to database!") + lineBreak + lineBreak + lastErrorText(), 2, 0,
                   QStringLiteral("Test Connection"), ibrOk);
    return false;
}

void ConnectionSettings::ReportNoDatabaseFiles()
{
    ShowMessageBox(QStringLiteral("Warning!") + lineBreak + QStringLiteral("No database files found."), 1, 0,
                   QStringLiteral("Warning"), ibrOk);
}

ConnectionSettings::FolderChoice ConnectionSettings::ChooseDataFolder()
{
    TraceProcedure(procChooseDataFolder);
    const QString start = dataFolder.startsWith(QStringLiteral("//")) ? desktopFolder() : dataFolder;
    const QString chosen = BrowseForFolder(start);
    if (chosen.isEmpty())
        return FolderCancelled;
    // Compared without letter case and final separator: "/Home/Data" and "/home/data/" are the
    // same folder, and the shown spelling is kept.
    if (RemoveTrailingBackslash(chosen).toLower() == RemoveTrailingBackslash(dataFolder).toLower())
        return FolderUnchanged;
    // Only the member changes; the folder is created and stored by the next save.
    dataFolder = AddTrailingBackslash(chosen);
    return FolderChanged;
}

void ConnectionSettings::ReportDatabaseNotFound()
{
    const QStringList lines = {
        QStringLiteral("Warning!"),
        QStringLiteral("No database files found under the selected data folder."),
        QStringLiteral("Beware that the \"Data\" folder is the parent folder of the database folder!"),
        QString(),
        QStringLiteral("If you want to keep your data anywhere outside your documents folder, you should first move/copy "),
        QStringLiteral("your existing \"Data\" folder to a new location, you can then choose the new data folder here.")};
    ShowMessageBox(lines.join(lineBreak), 1, 0, QStringLiteral("Database not found"), ibrOk);
}

bool ConnectionSettings::offersMigration() const
{
    // Two different states are compared: provider is the choice on the page, open.dbProvider the
    // connection in use. Choosing the server is enough, without saving first.
    const dbConnection &open = currentConnection();
    return provider == 2 && open.dbProvider == 1 && open.isAlive();
}
