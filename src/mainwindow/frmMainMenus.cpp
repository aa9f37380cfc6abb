// The main window's menu bar: Data, Users, Database and Help. Every item calls its command on
// the command bar; which items are shown and enabled is the bar's permission refresh.

#include "mainwindow/frmMain.h"
#include "mainwindow/ShortcutDispatch.h"

#include "mainwindow/ucToolBar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

// One row of a menu: a separator when caption is null.
struct MenuRow {
    const char *name;
    const char *caption;
    QKeySequence shortcut;
    std::function<void(ucToolBar *)> command;
};

} // namespace

void frmMain::createMenuBar()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMainBar"));
    // Captions are shown as stored: "&&" is one ampersand, and none carries an access key.
    bar->setNativeMenuBar(false);

    const auto addMenu = [this, bar](int index, const char *name, const char *caption,
                                     const std::initializer_list<MenuRow> rows) {
        QMenu *menu = bar->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        m_barMenus[index] = menu;
        for (const MenuRow &row : rows) {
            QAction *item = nullptr;
            if (!row.caption) {
                item = menu->addSeparator();
            } else {
                item = menu->addAction(QString::fromLatin1(row.caption));
                if (!row.shortcut.isEmpty()) {
                    item->setShortcut(row.shortcut);
                    item->setShortcutContext(Qt::WindowShortcut);
                    ShortcutDispatch::watch(item);
                }
                if (row.command) {
                    const std::function<void(ucToolBar *)> command = row.command;
                    // The bar is looked up at the click: a handler calls the command once and
                    // ignores what it makes of it.
                    connect(item, &QAction::triggered, this, [this, command] { command(m_toolBar); });
                }
            }
            item->setObjectName(QString::fromLatin1(row.name));
            m_menuItems.insert(item->objectName(), item);
        }
    };

    addMenu(0, "mnuRecords", "Data",
            {{"mnuRecNew", "New Record...", QKeySequence(Qt::CTRL | Qt::Key_N), &ucToolBar::MainMenu_mnuRecNew},
             {"mnuRecSave", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), &ucToolBar::MainMenu_mnuRecSave},
             {"mnuRecClose", "Close", QKeySequence(Qt::CTRL | Qt::Key_Q), &ucToolBar::MainMenu_mnuRecClose},
             {"mnuRecReload", "Reload", QKeySequence(Qt::Key_F5), &ucToolBar::MainMenu_mnuRecReload},
             {"mnuRecSep1", nullptr, {}, {}},
             {"mnuRecCopy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_K), &ucToolBar::MainMenu_mnuRecCopy},
             {"mnuRecPrint", "Print...", QKeySequence(Qt::CTRL | Qt::Key_P), &ucToolBar::MainMenu_mnuRecPrint},
             {"mnuRecSep2", nullptr, {}, {}},
             {"mnuRecActControl", "Deactivate", {}, &ucToolBar::MainMenu_mnuRecActControl},
             {"mnuRecLockControl", "Protect", {}, &ucToolBar::MainMenu_mnuRecLockControl},
             {"mnuRecRemoveProtection", "Remove Protection", {}, &ucToolBar::MainMenu_mnuRecRemoveProtection},
             // The record of a record tab has no Delete button of its own.
             {"mnuRecDelete", "Delete Record...", {}, &ucToolBar::MainMenu_mnuRecDelete},
             {"mnuRecSep4", nullptr, {}, {}},
             {"mnuRecImport", "Import Records...", {}, &ucToolBar::MainMenu_mnuRecImport},
             {"mnuRecExport", "Export Records...", {}, &ucToolBar::MainMenu_mnuRecExport},
             {"mnuRecSep5", nullptr, {}, {}},
             {"mnuRecExitApplication", "Exit", {}, &ucToolBar::MainMenu_mnuRecExitApplication}});

    addMenu(1, "mnuSecurity", "Users",
            {{"mnuSecUsers", "Users Accounts...", {}, &ucToolBar::MainMenu_mnuSecUsers},
             {"mnuSecUserGroups", "User Groups...", {}, &ucToolBar::MainMenu_mnuSecUserGroups},
             {"mnuSecAccessRights", "Access Rights Manager...", {}, &ucToolBar::MainMenu_mnuSecAccessRights},
             {"mnuSecSep1", nullptr, {}, {}},
             {"mnuSecChangePassword", "Change Login Password...", {}, &ucToolBar::MainMenu_mnuSecChangePassword}});

    addMenu(2, "mnuDatabase", "Database",
            {{"mnuDBCatalogConfig", "Catalogs...", {}, &ucToolBar::MainMenu_mnuDBCatalogConfig},
             {"mnuDBPreferences", "Preferences...", {}, &ucToolBar::MainMenu_mnuDBPreferences},
             {"mnuDBBackupRestore", "Backup && Restore...", {}, &ucToolBar::MainMenu_mnuDBBackupRestore},
             {"mnuDBInformation", "Information...", {}, &ucToolBar::MainMenu_mnuDBInformation},
             {"mnuDBSep0", nullptr, {}, {}},
             // Page 30 of the maintenance dialog: the connection settings.
             {"mnuDBDatabaseConfig", "Connection Settings...", {},
              [](ucToolBar *toolBar) { toolBar->MainMenu_mnuDBDatabaseConfig(30); }},
             {"mnuDBReportManager", "Report Manager...", {}, &ucToolBar::MainMenu_mnuDBReportManager},
             {"mnuDBSep1", nullptr, {}, {}},
             {"mnuDBImportApplication", "Import Application Template...", {},
              &ucToolBar::MainMenu_mnuDBImportApplication},
             {"mnuDBExportApplication", "Export Application Template...", {},
              &ucToolBar::PopUpMenu_mnuTvAllCatExportTemplate},
             {"mnuDBSep2", nullptr, {}, {}},
             {"mnuDBCreateNewDatabase", "Create New Database...", {}, &ucToolBar::MainMenu_mnuDBCreateNewDatabase}});

    addMenu(3, "mnuHelp", "Help",
            {{"mnuHelpOnlineHelp", "Online Help", QKeySequence(Qt::Key_F1),
              [this](ucToolBar *) { cmdHelpClick(); }},
             {"mnuHelpFeedback", "Send Feedback", {}, &ucToolBar::MainMenu_mnuHelpFeedback},
             {"mnuHelpSep1", nullptr, {}, {}},
             {"mnuHelpAbout", "About Quorvel", {}, &ucToolBar::MainMenu_mnuHelpAbout}});

    // The Users menu shows from the first permission refresh after the login.
    mnuSecurity()->menuAction()->setVisible(false);
}
