/*
 * Runs the maintenance commands of the current connection together with their questions and
 * messages. Backup, compacting and the restore check first go through one shared test that turns
 * server connections away with an explanation. Compacting then checks whether the database is in
 * use and lets the user decide. The restore methods only refuse or ask; the restoring itself is
 * left to the caller.
 */
#include "data/connection/MaintenanceCommands.h"

#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/connection/ConnectionRoster.h"
#include "data/connection/dbConnection.h"

namespace {
enum : int {
    procCreateBackup = 4134,
    procDatabaseInUse = 4135,
    procCompact = 4136,
    procConfirmRestore = 4137,
    procRestoreRefused = 4138
};
const QString lineBreak = QStringLiteral("\r\n");
constexpr int serverProvider = 2;

// On a server connection there is no database file of this program to copy or rewrite: the
// command says so instead of working on the local file named in the settings.
bool refusedOnServer(const QString &text, const QString &title)
{
    // The result is true only after the user has been told, so a caller just stops and shows
    // nothing more.
    if (currentConnection().dbProvider != serverProvider)
        return false;
    ShowMessageBox(text, 0, 0, title, ibrOk);
    return true;
}
}

int MaintenanceCommands::CreateBackup()
{
    TraceProcedure(procCreateBackup);
    // This comes before the path is asked for, because the settings can name a local file even
    // while a server is in use.
    if (refusedOnServer(serverBackupText(), QStringLiteral("Backup")))
        return -1;
    dbConnection &conn = currentConnection();
    QString path = conn.getLocalDBfullPath();
    const int result = conn.CreateDatabaseBackup(path);
    // Only success is announced here; any other result goes back to the caller without a message
    // from this method.
    if (result == 1)
        ShowMessageBox(QStringLiteral("A new snapshot backup of your database has been created successfully."), 0, 0,
                       QStringLiteral("Backup"), ibrOk);
    return result;
}

QString MaintenanceCommands::serverBackupText()
{
    return QStringLiteral("The database in use is on a server, and a server database is backed up by its server.")
           + lineBreak + QStringLiteral("Snapshot backups are made of local database files only; no backup was made.");
}

QString MaintenanceCommands::serverCompactText()
{
    return QStringLiteral("The database in use is on a server, and a server database is maintained by its server.")
           + lineBreak + QStringLiteral("Only local database files are compacted here; nothing was changed.");
}

QString MaintenanceCommands::serverRestoreText()
{
    return QStringLiteral("The database in use is on a server, and a server database is restored by its server.")
           + lineBreak
           + QStringLiteral("A snapshot backup restores a local database file only; nothing was restored, and the "
                            "server database stays in use.");
}

bool MaintenanceCommands::RestoreRefusedOnServer()
{
    // Must be asked before a restore begins: true means that the message has been shown and the
    // restore has to be dropped.
    TraceProcedure(procRestoreRefused);
    return refusedOnServer(serverRestoreText(), QStringLiteral("Restore Backup"));
}

bool MaintenanceCommands::DatabaseInUse()
{
    TraceProcedure(procDatabaseInUse);
    const dbConnection &conn = currentConnection();
    // An open connection is itself among those counted, so it takes a count of 2 to show another
    // user. When it is closed, a single holder in the roster is already somebody else, and a
    // missing roster gives 0, not in use.
    if (conn.isAlive())
        return conn.GetConnectionCount() > 1;
    return ConnectionRoster::countHolders(conn.getLocalDBfullPath()) > 0;
}

int MaintenanceCommands::Compact()
{
    TraceProcedure(procCompact);
    if (refusedOnServer(serverCompactText(), QStringLiteral("Compact / Repair Database")))
        return -1;
    if (DatabaseInUse()) {
        const QString question = QStringLiteral("The system reports that the database file is in use. ") + lineBreak
                                 + QStringLiteral("Compact/Repair operation cannot be completed if any other user is "
                                                  "connected to the database. ")
                                 + lineBreak + QStringLiteral("Proceed with compact anyway?");
        // Any answer but OK stops here with 0, which tells a user's refusal apart from the -1 of a
        // server connection or a failure. Nothing has been changed by then.
        if (ShowMessageBox(question, 1, 1, QStringLiteral("Warning"), ibrOk) != ibrOk)
            return 0;
    }
    // The pointer is set only after the question is answered and is restored before either closing
    // message, so each push meets its pop on both ways out.
    PushPopMousePointer(11);
    const int result = currentConnection().CompactDatabase();
    PushPopMousePointer(-1);
    if (result == 1) {
        ShowMessageBox(QStringLiteral("Compact/Repair completed successfully."), 0, 0, QStringLiteral("Info"), ibrOk);
        return 1;
    }
    ShowMessageBox(QStringLiteral("Compact failed."), 2, 0, QStringLiteral("Fail"), ibrOk);
    return -1;
}

bool MaintenanceCommands::ConfirmRestore()
{
    TraceProcedure(procConfirmRestore);
    const QString question =
        QStringLiteral("This will drop the current database and restore the selected backup. ") + lineBreak
        + QStringLiteral("If you proceed, you will lose all data created/updated after the time of the backup. ")
        + lineBreak
        + QStringLiteral("All open data panels will be closed and you will lose any unsaved information!") + lineBreak
        + QStringLiteral("Proceed?");
    // True only for OK; closing the message in another way counts as a refusal, and the current
    // database is not touched here in either case.
    return ShowMessageBox(question, 1, 1, QStringLiteral("Restore Backup"), ibrOk) == ibrOk;
}
