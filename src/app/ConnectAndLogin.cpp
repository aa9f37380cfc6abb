/*
 * Runs passes of closing, checking, connecting, upgrading, loading and logging on until a pass
 * reaches the logon or the run ends. Dialogs and message boxes can outlast the run that opened
 * them, because a newer run may start or the program may stop meanwhile, so the run is checked
 * again after they return. A failed step leads to the recovery question: an answer of 1 begins the
 * next pass from the top, which reads the saved settings afresh, and other answers shut the
 * program down. The recover mode flag is shared by the file check, the pass and the question.
 */
#include "app/ConnectAndLogin.h"

#include "app/LoadSessionAfterLogin.h"
#include "app/RememberedLogin.h"
#include "app/ShutdownApplication.h"
#include "app/StartupSettings.h"
#include "app/StartupWindows.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/FileHelpers.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/ServerMigration.h"
#include "data/model/dbDatabase.h"
#include "notify/NotificationPopups.h"
#include "system/Environment.h"
#include "templates/DatabaseFromFile.h"
#include "templates/SystemSchema.h"
#include "users/CurrentUser.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

namespace {

enum : int {
    procConnectAndLogin = 2118,
    procCheckDatabaseFile = 2123,
    procShowConnectionFailureDialog = 2124
};

enum : int { taskConnectionSettings = 30, taskRestore = 31 };

constexpr int fileRetryMs = 1000;
const QString connectionFailure = QStringLiteral("Connection Failure");

// The number of the latest run. A run started from one of the dialogs of an earlier run (the
// restore of the connection dialog) takes over: when the dialog closes, the earlier run ends.
int latestRun = 0;

// Compares the caller's own number with the latest one: if run 1 opens a dialog from which run 2
// starts, latestRun is 2 and run 1 counts as ended, even after run 2 has finished.
bool runEnded(int run)
{
    return !bAppRunning() || latestRun != run;
}

QString recoveryMessage()
{
    return QStringList{QStringLiteral("Database connection failed! You may try;"),
                       QStringLiteral("- Adjusting connection settings,"),
                       QStringLiteral("- Restoring from an older database backup,"),
                       QStringLiteral("- Creating a new empty database, "),
                       QStringLiteral("- Exit application for manual troubleshooting."),
                       QString(),
                       QStringLiteral("WARNING!"),
                       QStringLiteral("Avoid creating a new database if you have valuable information "
                                      "on your current database.")}
        .join(QLatin1Char('\n'));
}

void showConnectionDialog(int task)
{
    if (StartupWindows *windows = startupWindows())
        windows->showConnectionDialog(task);
}

// After a failed step: the recovery question. True when the run goes on with its next pass;
// otherwise the program has been shut down, or a later run has taken over.
bool recoverFromFailure(int run)
{
    const int choice = ShowConnectionFailureDialog();
    // Tested before the choice is used: a choice of 1 from a dialog that started a newer run must
    // not send this run into another pass, nor may this run shut down a program the newer one has
    // logged on to.
    if (runEnded(run))
        return false;
    // Only 1 goes on. A failed creation (-1), an unexpected answer (0) and giving up (-2) all end
    // in the shutdown.
    if (choice == 1)
        return true;
    ShutdownApplication();
    return false;
}

// The logon at the end of a pass: the remembered name and password when both are remembered,
// else the login window. A start in the tray logs nobody on without a password.
void logOn(int run)
{
    const EnvironmentValues &env = environmentValues();
    if (env.RememberUID && env.RememberPass) {
        const std::optional<QString> password = RememberedPassword();
        // A missing password or a refused logon falls through to the login window, so outdated
        // remembered values do not end the run.
        if (password && currentDatabase().TryLogin(RememberedUserName(builtInAdminLoginName()), *password) == 1) {
            LoadSessionAfterLogin();
            return;
        }
    }
    if (StartupWindows *windows = startupWindows())
        windows->showLoginWindow();
    if (runEnded(run))
        return;
    // The run cleared this flag at its start, so if it is still false here nobody has logged on,
    // which is also the case when there are no windows to show.
    if (bLoginSucceeded())
        LoadSessionAfterLogin();
    else
        ShutdownApplication();
}

} // namespace

int CheckDatabaseFile()
{
    TraceProcedure(procCheckDatabaseFile);
    dbConnection &conn = currentConnection();
    // Must come before the provider and the path are read, since a dialog of the previous pass may
    // have saved other settings.
    conn.ReloadSavedConnectionInfo();
    if (conn.dbProvider == 2)
        return 1;
    const QString path = conn.getLocalDBfullPath();
    if (FileExists(path))
        return 1;
    if (startupSettings().bRecoverMode)
        return -1;
    // Gives a file that is briefly absent one second to appear. The program may be closed during
    // the wait, hence the test that follows.
    currentClock().wait(fileRetryMs);
    if (!bAppRunning())
        return -1;
    if (FileExists(path))
        return 1;
    ShowMessageBox(QStringLiteral("Could not connect to database, file not found!"), 1, 0,
                   QStringLiteral("Missing Database File"), ibrOk);
    return -1;
}

int ShowConnectionFailureDialog()
{
    TraceProcedure(procShowConnectionFailureDialog);
    dbConnection &conn = currentConnection();
    // The connection is closed before any choice is offered, as restoring or creating a database
    // replaces what it is connected to.
    if (conn.isAlive())
        conn.DisconnectDB();
    if (startupSettings().bRecoverMode) {
        // Cleared before the dialog opens, so that a run started from within it, or the next pass,
        // connects normally instead of opening the restore page again.
        startupSettings().bRecoverMode = false;
        showConnectionDialog(taskRestore);
        return 1;
    }
    const int answer = ShowMessageBox(recoveryMessage(), 1, 5, connectionFailure, 0, false, false,
                                      {QStringLiteral("Connection Settings"), QStringLiteral("Restore From Backup"),
                                       QStringLiteral("Create New Database"), QStringLiteral("Cancel && Exit")});
    if (!bAppRunning())
        return -2;
    switch (answer) {
    case ibrCustom1:
        showConnectionDialog(taskConnectionSettings);
        return 1;
    case ibrCustom2:
        showConnectionDialog(taskRestore);
        return 1;
    case ibrCustom3:
        return CreateDatabaseFromTemplate();
    case ibrCustom4:
    case ibrCancel:
        return -2;
    default:
        return 0;
    }
}

void ConnectAndLogin()
{
    TraceProcedure(procConnectAndLogin);
    if (!bAppRunning())
        return;
    // Taking a new number is what ends an earlier run still waiting in a dialog; it notices at its
    // next runEnded test.
    const int run = ++latestRun;
    if (StartupWindows *windows = startupWindows()) {
        windows->setMainWindowActivated(false);
        windows->showMainWindow();
    }
    ResetCurrentUser();
    setLoginSucceeded(false);
    if (NotificationPopups *popups = notificationPopups())
        popups->closeAll();

    dbConnection &conn = currentConnection();
    dbDatabase &db = currentDatabase();
    for (;;) {
        // A pass can begin with the connection still open, for instance after a failed upgrade or
        // when the database is changed while the program runs.
        if (conn.isAlive())
            conn.DisconnectDB();
        const int fileStatus = CheckDatabaseFile();
        if (runEnded(run))
            return;
        if (fileStatus != 1) {
            if (recoverFromFailure(run))
                continue;
            return;
        }
        // Reached when the file check passed in recover mode. The result can be ignored because
        // the question returns 1 on this path, and the flag is off afterwards, so the loop does
        // not come back here.
        if (startupSettings().bRecoverMode) {
            ShowConnectionFailureDialog();
            if (runEnded(run))
                return;
            continue;
        }
        const bool connected = conn.ConnectDB(false) == 1;
        // A server database that a transfer from a local database left unfinished is incomplete.
        const bool unfinished = connected && conn.dbProvider == 2 && conn.DBMIGRATION_IsMarkedInProgress() == 1;
        // An unfinished target did connect, so it is closed again before the message, and the
        // message names the transfer instead of the last error.
        if (!connected || unfinished) {
            if (unfinished)
                conn.DisconnectDB();
            ShowMessageBox(QStringLiteral("Could not connect to database!\n\n")
                               + (unfinished ? ServerMigration::unfinishedTargetText() : lastErrorText()),
                           1, 0, connectionFailure, ibrOk);
            if (runEnded(run))
                return;
            if (recoverFromFailure(run))
                continue;
            return;
        }
        // An ended run returns without a question, even if the upgrade failed; a run still current
        // asks and may try again.
        if (db.UpgradeDatabaseVersionOnDemand() != 1 || runEnded(run)) {
            if (!runEnded(run) && recoverFromFailure(run))
                continue;
            return;
        }
        if (db.ReloadTableStructures() != 1 || runEnded(run)) {
            if (!runEnded(run) && recoverFromFailure(run))
                continue;
            return;
        }
        db.ReloadAllUsers(false);
        if (runEnded(run))
            return;
        logOn(run);
        return;
    }
}

void ReturnToLoginAfterWithdrawal()
{
    QObject *context = QCoreApplication::instance();
    if (!context)
        return;
    // Later: the reload that found it may run deep inside a window's own work.
    QTimer::singleShot(0, context, [] {
        // Tested when the event fires, not when it was queued: the program may have stopped or
        // someone may have logged on in between, and a second queued call finds nothing to do
        // after a new logon.
        if (!bAppRunning() || bLoginSucceeded())
            return;
        if (StartupWindows *windows = startupWindows())
            windows->setMainWindowActivated(false);
        ShowMessageBox(QStringLiteral("Your user account has been disabled or removed.\n"
                                      "Please log on again."),
                       1, 0, QStringLiteral("Logged Off"), ibrOk);
        // The message box may still be open while the program shuts down, and a new run must not
        // begin then.
        if (bAppRunning())
            ConnectAndLogin();
    });
}
