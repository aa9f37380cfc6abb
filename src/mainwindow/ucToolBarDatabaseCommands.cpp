// The commands of the Users, Database and Help menus: the user, group and access-right lists,
// the password change, the catalog list, the maintenance dialog with the reconnect it may ask
// for, the report manager, the preferences, the template gallery, a new database, the About
// window and the feedback page.

#include "mainwindow/ucToolBar.h"

#include "common/ConnectAndLoginHook.h"
#include "common/DeveloperMode.h"
#include "common/MessageBox.h"
#include "common/TracedRun.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "mainwindow/CatalogCommandRules.h"
#include "mainwindow/DialogPlacer.h"
#include "mainwindow/frmMain.h"
#include "system/Registry.h"
#include "system/ShellServices.h"
#include "templates/DatabaseFromFile.h"
#include "ui/CurrentPrinter.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QPrinterInfo>

namespace {

enum : int {
    procSecurity = 62160,
    procDatabaseConfig = 62161,
    procDatabaseCommand = 62162,
    procCreateNewDatabase = 62163,
    procHelp = 62164
};

constexpr int pageBackupRestore = 31;
constexpr int pageInformation = 32;

constexpr int msgCritical = 2;
constexpr int msgQuestion = 3;
constexpr int buttonsOK = 0;
constexpr int buttonsYesNo = 2;
constexpr int answerYes = 4;
constexpr int answerNo = 5;

QString handedKey(const char *name)
{
    return QString::fromLatin1(name);
}

// Printers the report manager can print to: the system's, and the PDF output that stands in
// for a printer where there is none.
int printerCount()
{
    return int(QPrinterInfo::availablePrinters().size()) + (currentPrinter() ? 1 : 0);
}

} // namespace

// ---- users and rights ----------------------------------------------------------------------

void ucToolBar::openUserList(bool groupsTab)
{
    {
        DialogPlacer placer(ownerForm(), 2000, 800);
        DialogRegistry::Values handed;
        if (groupsTab)
            handed.insert(handedKey("initUserGroupsTab"), true);
        DialogRegistry::open(QStringLiteral("frmDBUserList"), ownerForm(), handed);
    }
}

void ucToolBar::MainMenu_mnuSecUsers()
{
    TraceProcedure(procSecurity);
    TracedRun(procSecurity, [this] {
        openUserList(false);
        reloadStep(QStringLiteral("rights"));
    });
}

void ucToolBar::MainMenu_mnuSecUserGroups()
{
    TraceProcedure(procSecurity);
    TracedRun(procSecurity, [this] {
        openUserList(true);
        reloadStep(QStringLiteral("groups"));
        reloadStep(QStringLiteral("users"));
    });
}

void ucToolBar::MainMenu_mnuSecAccessRights()
{
    TraceProcedure(procSecurity);
    TracedRun(procSecurity, [this] {
        DialogRegistry::open(QStringLiteral("frmAccessRightList"), ownerForm());
        reloadStep(QStringLiteral("rights"));
    });
}

void ucToolBar::MainMenu_mnuSecChangePassword()
{
    TraceProcedure(procSecurity);
    TracedRun(procSecurity, [] { currentUser().RequestChangeUserPassword(); });
}

// ---- the database ------------------------------------------------------------------------

void ucToolBar::MainMenu_mnuDBCatalogConfig()
{
    TraceProcedure(procDatabaseCommand);
    TracedRun(procDatabaseCommand, [this] {
        if (!ConfirmLeaveUnsaved())
            return;
        {
            DialogPlacer placer(ownerForm(), 1500, 800);
            DialogRegistry::open(QStringLiteral("frmDBTableList"), ownerForm());
        }
        modelReload();
    });
}

void ucToolBar::MainMenu_mnuDBDatabaseConfig(int reqTask)
{
    TraceProcedure(procDatabaseConfig);
    TracedRun(procDatabaseConfig, [this, reqTask] {
        const DialogRegistry::Outcome outcome =
            DialogRegistry::open(QStringLiteral("frmDBConnection"), ownerForm(), {{handedKey("currentTask"), reqTask}});
        if (!DialogRegistry::value<bool>(outcome.results, QStringLiteral("conSettingsIsModified"), false))
            return;
        // New settings saved: reconnect on them unless the user keeps the connection until the
        // next start. Developers are not asked.
        if (!developerMode()
            && ShowMessageBox(CatalogCommandRules::refreshConnectionQuestion(), msgQuestion, buttonsYesNo,
                              QStringLiteral("Refresh Connection"), answerYes)
                   == answerNo)
            return;
        RunConnectAndLogin();
    });
}

void ucToolBar::MainMenu_mnuDBBackupRestore()
{
    MainMenu_mnuDBDatabaseConfig(pageBackupRestore);
}

void ucToolBar::MainMenu_mnuDBInformation()
{
    TraceProcedure(procDatabaseCommand);
    TracedRun(procDatabaseCommand, [this] {
        DialogRegistry::open(QStringLiteral("frmDBConnection"), ownerForm(),
                             {{handedKey("currentTask"), pageInformation}});
    });
}

void ucToolBar::MainMenu_mnuDBReportManager()
{
    TraceProcedure(procDatabaseCommand);
    TracedRun(procDatabaseCommand, [this] {
        if (printerCount() == 0) {
            ShowMessageBox(QStringLiteral("No printers found on this system. Install a printing device to continue."),
                           msgCritical, buttonsOK, QStringLiteral("Printer Error"));
            return;
        }
        DialogRegistry::open(QStringLiteral("frmDBReportList"), ownerForm());
    });
}

void ucToolBar::MainMenu_mnuDBPreferences()
{
    TraceProcedure(procDatabaseCommand);
    TracedRun(procDatabaseCommand, [this] {
        DialogRegistry::open(QStringLiteral("frmSysOptionsGlobal"), ownerForm());
        reloadStep(QStringLiteral("bar"));
    });
}

void ucToolBar::MainMenu_mnuDBImportApplication()
{
    TraceProcedure(procDatabaseCommand);
    TracedRun(procDatabaseCommand, [this] {
        if (!ConfirmLeaveUnsaved())
            return;
        DialogRegistry::open(QStringLiteral("frmDBDesigner"), ownerForm());
    });
}

void ucToolBar::MainMenu_mnuDBCreateNewDatabase()
{
    TraceProcedure(procCreateNewDatabase);
    TracedRun(procCreateNewDatabase, [this] {
        // The open records are closed with their save questions first, as on exit; a record the
        // user keeps ends the command with the connection untouched.
        frmMain *main = mainForm();
        const QList<frmMain::BrowserTab> shown = main ? main->browserTabs() : QList<frmMain::BrowserTab>();
        if (main && (main->CloseAllExternalDataWindows(false) == -2 || main->CloseAllDataTabs(false, 0) == -2))
            return;
        dbConnection &connection = currentConnection();
        connection.DisconnectDB();
        if (CreateDatabaseFromTemplate() == 1) {
            setOpenTemplateGallery(true);
            RunConnectAndLogin();
            return;
        }
        // The previous database (its saved settings are unchanged), and the browser as it was.
        if (connection.ConnectDB(false) == 1 && main)
            main->reopenBrowserTabs(shown);
    });
}

// ---- help --------------------------------------------------------------------------------

void ucToolBar::MainMenu_mnuHelpAbout()
{
    TraceProcedure(procHelp);
    TracedRun(procHelp, [this] { DialogRegistry::open(QStringLiteral("frmAbout"), ownerForm()); });
}

void ucToolBar::MainMenu_mnuHelpFeedback()
{
    TraceProcedure(procHelp);
    // Without a web-service address the user is told why nothing opens.
    TracedRun(procHelp, [this] { OpenWebServicePage(ownerForm(), QStringLiteral("feedback"), false); });
}
