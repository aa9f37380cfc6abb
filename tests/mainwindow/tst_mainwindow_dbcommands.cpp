// The commands of the Users, Database and Help menus: the dialogs they open with what they hand
// over, the reloads after them, the reconnect question after saved connection settings, the
// report manager's printer check, a new database and the feedback and About windows.

#include "CatalogCommandBar.h"
#include "CommandContacts.h"
#include "CommandFixture.h"
#include "DataWindowDoubles.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "common/PathHelpers.h"
#include "app/DialogRegistrations.h"
#include "app/frmAbout.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/ConnectAndLoginHook.h"
#include "common/DeveloperMode.h"
#include "common/GlobalConfig.h"
#include "common/qvApplication.h"
#include "data/connection/dbConnection.h"
#include "mainwindow/CatalogCommandRules.h"
#include "mainwindow/RecordTabHost.h"
#include "records/windows/DataWindowForms.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "templates/DatabaseFromFile.h"
#include "ui/CurrentPrinter.h"
#include "ui/GuiPrompt.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/frmDBConnection.h"
#include "users/CurrentUser.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

using namespace CommandFixture;

namespace {

// Records the addresses handed to the desktop instead of opening them.
class RecordingShell : public ShellOpener
{
public:
    bool openUrl(const QUrl &url, QObject *) override
    {
        // Claiming success lets the caller go on as if a browser had opened, so the address list
        // is the sole trace of the call.
        urls << url.toString();
        return true;
    }
    QStringList urls;
};

// Gives the task as text so that it compares directly with the string column of the data rows. A
// dialog opened without a currentTask yields "-1", which matches none of the expected "30", "31"
// and "32".
QString handedTask(const Opening &opening)
{
    return QString::number(DialogRegistry::value<int>(opening.handed, QStringLiteral("currentTask"), -1));
}

} // namespace

// Each test builds its own main window through window(), runs a command on its bar or menu, and
// then reads what the doubles, the prompt responder, the bar's step list and the login counter
// recorded. The contacts database, the hidden tools form and the login hook are shared by all
// tests, so a test that changes shared state has to put it back.
class tst_mainwindow_dbcommands : public QObject
{
    Q_OBJECT

    CommandContacts m_contacts;
    std::unique_ptr<frmHiddenTools> m_tools;
    // Counts runs of the connect-and-login hook. The hook does nothing but count, so a command
    // that asks for a new login leaves the connection as the command itself left it.
    int m_logins = 0;

    ContactsFixture &contacts() { return m_contacts.get(false); }

    // Builds a new command window whose model reload goes to the shared contacts fixture. The
    // caller owns it, and it goes with everything in it when the test returns.
    std::unique_ptr<CatalogCommandWindow> window()
    {
        auto made = std::make_unique<CatalogCommandWindow>();
        // QVERIFY inside a lambda returns from the lambda alone: a failed reload marks the test as
        // failed, but the command under test still runs to its end.
        made->bar->modelReloader = [this] { QVERIFY(contacts().reload()); };
        // Tests compare the whole step list, so it has to start empty; a step noted while the
        // window was being set up would break those comparisons.
        made->bar->steps.clear();
        return made;
    }

private slots:
    // Qt Test calls this once, before the first test. The login hook set here stays in place for
    // the whole run.
    void initTestCase()
    {
        setAppRunning(true);
        m_tools = std::make_unique<frmHiddenTools>();
        globalConfig().toolbarButtonStyle = 4;
        contacts();
        setConnectAndLoginHook([this] { ++m_logins; });
    }

    // Qt Test calls this before every test function and again before every data row, so the login
    // count of one row does not add to the next.
    void init()
    {
        contacts();
        setActiveFormHook({});
        setDeveloperMode(false);
        m_logins = 0;
    }

    // "User Groups..." opens the list on its groups tab; the next "Users Accounts..." opens a
    // fresh one on its first tab. The rights, or the groups and users, reload after it.
    void usersAndGroups()
    {
        auto w = window();
        // For as long as this object lives, openings of the named forms are recorded in order
        // instead of showing the real dialogs.
        DialogDoubles doubles({"frmDBUserList", "frmAccessRightList"});
        w->bar->MainMenu_mnuSecUserGroups();
        w->bar->MainMenu_mnuSecUsers();
        QCOMPARE(doubles.openings.size(), 2);
        QCOMPARE(DialogRegistry::value<bool>(doubles.openings[0].handed, QStringLiteral("initUserGroupsTab")), true);
        // The same form is opened twice in a row so that a tab choice left over from the first
        // opening would show up as true here.
        QCOMPARE(DialogRegistry::value<bool>(doubles.openings[1].handed, QStringLiteral("initUserGroupsTab")), false);
        // QCOMPARE needs both sides to have the same type, hence the cast to the base class
        // pointer.
        QCOMPARE(doubles.openings[0].owner, static_cast<QWidget *>(w->window.get()));
        QCOMPARE(w->bar->steps, (QStringList{"groups", "users", "rights"}));
        // Emptied so that the next comparison sees the steps of the access rights command alone.
        w->bar->steps.clear();
        w->bar->MainMenu_mnuSecAccessRights();
        QCOMPARE(doubles.openings.last().form, QStringLiteral("frmAccessRightList"));
        QCOMPARE(w->bar->steps, QStringList{"rights"});
    }

    void changePassword()
    {
        auto w = window();
        PromptResponder user;
        // The answer is queued before the command runs, because the command waits inside the
        // question and control comes back here when it is over.
        user.answer(ibrCancel);
        w->bar->MainMenu_mnuSecChangePassword();
        // Exactly one question: after Cancel there is no second one, for a new password or an
        // error.
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked()[0].title, QStringLiteral("Change Login Password"));
    }

    // The catalog list after the unsaved-records question, then the model reload; Cancel opens
    // nothing. The same question stands before the template gallery.
    void catalogListAndGallery()
    {
        auto w = window();
        DialogDoubles doubles({"frmDBTableList", "frmDBDesigner"});
        w->bar->MainMenu_mnuDBCatalogConfig();
        w->bar->MainMenu_mnuDBImportApplication();
        QCOMPARE(doubles.openings.size(), 2);
        QCOMPARE(doubles.openings[1].form, QStringLiteral("frmDBDesigner"));
        // Two commands have run, yet each step stands here once, so the reload happens for one of
        // them and not after both.
        QCOMPARE(w->bar->steps, (QStringList{"model", "tree", "tabs", "bar"}));

        DataWindowFormDouble form;
        // The modified flag on the registered form is what makes both commands ask. In the first
        // half no such form was registered by this test, so the dialogs opened directly.
        form.window->modified = true;
        addDataWindowForm(&form);
        PromptResponder user;
        // One Cancel for each of the two commands below.
        user.answer(ibrCancel);
        user.answer(ibrCancel);
        w->bar->steps.clear();
        w->bar->MainMenu_mnuDBCatalogConfig();
        w->bar->MainMenu_mnuDBImportApplication();
        // The registered pointer refers to a local object. It is taken out before the comparisons,
        // since a failing one returns at once and would leave a dangling pointer in the list.
        removeDataWindowForm(&form);
        QCOMPARE(user.asked().size(), 2);
        // Still the two openings from the first half: Cancel added none.
        QCOMPARE(doubles.openings.size(), 2);
        QVERIFY(w->bar->steps.isEmpty());
    }

    // Where the lists stand: the catalog list at +1500, +800 twips from the main window's corner,
    // the menu designer centred over it.
    void placement()
    {
        auto w = window();
        QPoint placed;
        QSize size;
        // Stands in for both lists with a real dialog, because the position has to be read from an
        // actual window. The position and size are written to the test's locals through
        // references.
        const auto placedDialog = [&placed, &size](QWidget *owner, bool, const DialogRegistry::Values &) {
            QDialog dialog(owner);
            dialog.resize(300, 200);
            // The zero timer fires inside the event loop of exec(), when the dialog is already on
            // screen. Reading the geometry before exec() would miss its final place.
            QTimer::singleShot(0, &dialog, [&] {
                placed = dialog.frameGeometry().topLeft();
                size = dialog.frameGeometry().size();
                // Ends exec(), without which the command would never return to the test.
                dialog.reject();
            });
            dialog.exec();
            return DialogRegistry::Values();
        };
        DialogRegistry::registerForm(QStringLiteral("frmDBTableList"), placedDialog);
        DialogRegistry::registerForm(QStringLiteral("frmDBMenuList"), placedDialog);
        const QRect main = w->window->frameGeometry();
        w->bar->MainMenu_mnuDBCatalogConfig();
        // Twips are 1/1440 inch, so at 96 dpi 15 of them make a pixel and 1500 twips are 100
        // pixels.
        QCOMPARE(placed, main.topLeft() + QPoint(TwipsToPixels(1500), TwipsToPixels(800)));
        // Reset so that a menu designer that never opens cannot pass with the position left by the
        // catalog list.
        placed = QPoint();
        w->bar->PopUpMenu_mnuTvCatDesignMenu(contacts().catalog(QStringLiteral("KT_Companies"))->ID);
        // Half the difference of the frame sizes is the offset: a main window 1000 pixels wide and
        // a dialog frame 300 wide give 350. The measured frame is used instead of the 300 by 200
        // asked for, since the window system may add borders and a title bar.
        QCOMPARE(placed, QPoint(main.left() + (main.width() - size.width()) / 2,
                                main.top() + (main.height() - size.height()) / 2));
        // The registered function holds references to this test's locals, so it must be replaced
        // before the test returns.
        DialogRegistry::registerForm(QStringLiteral("frmDBTableList"), {});
        DialogRegistry::registerForm(QStringLiteral("frmDBMenuList"), {});
    }

    // The reconnect question only after saved settings and never in developer mode; any answer
    // but No runs the connect-and-login cycle. "Information..." never asks.
    void connectionSettingsAndTheReconnect_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("developer");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("task");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("logins");
        // An answer of 0 in these rows means that no answer is queued, because no question is
        // expected.
        QTest::newRow("not saved") << "settings" << false << false << 0 << "30" << false << 0;
        QTest::newRow("saved, yes") << "settings" << true << false << int(ibrYes) << "30" << true << 1;
        QTest::newRow("saved, no") << "settings" << true << false << int(ibrNo) << "30" << true << 0;
        // Developer mode skips the question, not the reconnect: the login cycle still runs once.
        QTest::newRow("saved, developer") << "settings" << true << true << 0 << "30" << false << 1;
        QTest::newRow("backup and restore") << "backup" << true << false << int(ibrYes) << "31" << true << 1;
        // The dialog reports modified settings here too, so it is the command and not the flag
        // that keeps the question away.
        QTest::newRow("information") << "information" << true << false << 0 << "32" << false << 0;
    }

    void connectionSettingsAndTheReconnect()
    {
        QFETCH(QString, command);
        QFETCH(bool, modified);
        QFETCH(bool, developer);
        QFETCH(int, answer);
        QFETCH(QString, task);
        QFETCH(bool, asked);
        QFETCH(int, logins);
        auto w = window();
        DialogDoubles doubles({"frmDBConnection"});
        // What the doubled dialog hands back on closing; the command decides from this value
        // whether a reconnect is due.
        doubles.results = {{QStringLiteral("conSettingsIsModified"), modified}};
        setDeveloperMode(developer);
        PromptResponder user;
        if (answer)
            user.answer(answer);
        // The settings command goes through its menu item, which also tests that the item is wired
        // to the handler; the other two call the handlers directly.
        if (command == QLatin1String("settings"))
            w->window->menuItem(QStringLiteral("mnuDBDatabaseConfig"))->trigger();
        else if (command == QLatin1String("backup"))
            w->bar->MainMenu_mnuDBBackupRestore();
        else
            w->bar->MainMenu_mnuDBInformation();
        // Switched off before the first comparison, because a failing one returns from the
        // function at once.
        setDeveloperMode(false);
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(handedTask(doubles.openings[0]), task);
        QCOMPARE(user.asked().size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(user.asked()[0].title, QStringLiteral("Refresh Connection"));
            QCOMPARE(user.asked()[0].message, CatalogCommandRules::refreshConnectionQuestion());
            QCOMPARE(user.asked()[0].msgType, 3);
            QCOMPARE(user.asked()[0].buttonSet, 2);
            QCOMPARE(user.asked()[0].defaultButton, int(ibrYes));
        }
        QCOMPARE(m_logins, logins);
    }

    void reconnectQuestionText()
    {
        // The text is pinned in full, including its \r\n line ends, because the test above
        // compares the message with this same function and so would not notice a change of
        // wording.
        QCOMPARE(CatalogCommandRules::refreshConnectionQuestion(),
                 QStringLiteral("You have modified database connection settings. \r\nDo you wish to drop current "
                                "connection and reconnect using new settings?\r\n\r\nIf you proceed, all open data "
                                "panels will be closed and you will lose any unsaved information!\r\nClick 'NO' to keep "
                                "current connection and let the new settings take effect after next restart"));
    }

    // The question as the user sees it.
    void reconnectQuestionPicture()
    {
        auto w = window();
        DialogDoubles doubles({"frmDBConnection"});
        doubles.results = {{QStringLiteral("conSettingsIsModified"), true}};
        GuiPrompt::install();
        QString cut;
        // An empty list of cut captions looks the same whether the box was fine or never appeared;
        // this flag tells the two apart.
        bool seen = false;
        // Has to be set up before the command, which blocks while the box is open. The findings
        // are stored and checked afterwards, as a QVERIFY in the callback would leave just the
        // callback.
        QvTest::whenModal([&](QDialog *box) {
            seen = true;
            cut = QvTest::cutCaptions(box).join(QLatin1Char(','));
            QvTest::snap(box, QStringLiteral("mainwindow"), QStringLiteral("refresh_connection_question"));
            box->reject();
        });
        w->bar->MainMenu_mnuDBDatabaseConfig(30);
        // Takes the real message boxes out again, so that a later prompt does not stop the run
        // waiting for a user.
        setPromptInterface(nullptr);
        QVERIFY(seen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // The real maintenance dialog: on its connection page from the Database menu, on page 31
    // from "Backup && Restore...".
    void realMaintenanceDialog_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("task");
        QTest::newRow("connection settings") << "mnuDBDatabaseConfig" << 30;
        QTest::newRow("backup and restore") << "mnuDBBackupRestore" << 31;
    }

    void realMaintenanceDialog()
    {
        QFETCH(QString, item);
        QFETCH(int, task);
        auto w = window();
        // The real windows, as the program registers them (earlier doubles replaced them).
        RegisterAllDialogs();
        QVERIFY(DialogRegistry::isRegistered(QStringLiteral("frmDBConnection")));
        // Zero is neither 30 nor 31, so a dialog that never appears fails the comparison below.
        int shownTask = 0;
        QString cut;
        // The type test passes over any other modal window and acts on the connection dialog
        // alone.
        QvTest::whenModalShown([](QWidget *box) { return qobject_cast<frmDBConnection *>(box) != nullptr; },
                               [&](QWidget *box) {
                                   auto *dialog = qobject_cast<frmDBConnection *>(box);
                                   shownTask = dialog->currentTask;
                                   // The data folder's link shows a long path shortened in
                                   // the middle on purpose.
                                   QStringList cutNames = QvTest::cutCaptions(box);
                                   cutNames.removeAll(QStringLiteral("cmdShowDataFolder"));
                                   cut = cutNames.join(QLatin1Char(','));
                                   if (task == 30)
                                       QvTest::snap(box, QStringLiteral("mainwindow"),
                                                    QStringLiteral("connection_settings_from_menu"));
                                   dialog->reject();
                               },
                               10000);
        PromptResponder user;
        w->window->menuItem(item)->trigger();
        QCOMPARE(shownTask, task);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // The dialog was rejected with nothing saved, so neither the reconnect question nor a
        // login may follow.
        QVERIFY(user.asked().isEmpty());
        QCOMPARE(m_logins, 0);
    }

    // The PDF output counts as a printer: the list opens without a system printer.
    void reportManager()
    {
        auto w = window();
        DialogDoubles doubles({"frmDBReportList"});
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        // The program keeps a pointer to this local printer, so it has to be cleared before the
        // test returns.
        setCurrentPrinter(&pdf);
        PromptResponder user;
        w->bar->MainMenu_mnuDBReportManager();
        QCOMPARE(doubles.openings.size(), 1);
        QVERIFY(user.asked().isEmpty());
        setCurrentPrinter(nullptr);

        // No printer at all (no PDF output either): the message, no list.
        if (!QPrinterInfo::availablePrinters().isEmpty() || currentPrinter())
            return;
        // Reached just on a machine with no printer at all; elsewhere the test has already ended
        // as passed, with the message untested.
        user.answer(ibrOk);
        w->bar->MainMenu_mnuDBReportManager();
        // The count is still the one from the PDF half, so the list did not open a second time.
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked()[0].title, QStringLiteral("Printer Error"));
        QCOMPARE(user.asked()[0].message,
                 QStringLiteral("No printers found on this system. Install a printing device to continue."));
    }

    void preferences()
    {
        auto w = window();
        DialogDoubles doubles({"frmSysOptionsGlobal"});
        w->bar->MainMenu_mnuDBPreferences();
        QCOMPARE(doubles.openings.size(), 1);
        // A single step: closing the preferences refreshes the bar but does not reload the model,
        // the tree or the tabs.
        QCOMPARE(w->bar->steps, QStringList{"bar"});
    }

    // The feedback page without product information; without a web service nothing opens and
    // the user is told why in the program's message window.
    void feedback()
    {
        auto w = window();
        RecordingShell shell;
        // The program keeps the pointer to this local recorder until it is set back to null
        // further down.
        setShellOpener(&shell);
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
        GuiPrompt::install();
        QString said;
        // Waits for the box by its title. The callback reads the message and then clicks OK, which
        // lets the blocked menu command return.
        QvTest::whenModalShown([](QWidget *box) { return box->windowTitle() == QLatin1String("Online Help"); },
                               [&said](QWidget *box) {
                                   if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblMessage")))
                                       said = label->text();
                                   QvTest::snap(box, QStringLiteral("mainwindow"), QStringLiteral("feedback_without_address"));
                                   box->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
                               },
                               5000);
        w->window->menuItem(QStringLiteral("mnuHelpFeedback"))->trigger();
        setPromptInterface(nullptr);
        QVERIFY(shell.urls.isEmpty());
        QCOMPARE(said, QStringLiteral("No help address is set; see the README at ") + readmePath());
        SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://service.example/"));
        w->window->menuItem(QStringLiteral("mnuHelpFeedback"))->trigger();
        // The setting and the shell are shared by the whole program, so both are put back ahead of
        // the last comparison, which would return on failure.
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
        setShellOpener(nullptr);
        // The whole list is compared: one address from the second call, with the page name as its
        // sole query part.
        QCOMPARE(shell.urls, QStringList{QStringLiteral("https://service.example/appredirect.php?page=feedback")});
    }

    // The real About window from the Help menu.
    void about()
    {
        auto w = window();
        QString cut;
        bool seen = false;
        QvTest::whenModal([&](QDialog *box) {
            // Set by type, so some other modal box opened by the menu item is closed but still
            // fails the test.
            seen = qobject_cast<frmAbout *>(box) != nullptr;
            cut = QvTest::cutCaptions(box).join(QLatin1Char(','));
            QvTest::snap(box, QStringLiteral("mainwindow"), QStringLiteral("about_from_help_menu"));
            box->reject();
        });
        w->window->menuItem(QStringLiteral("mnuHelpAbout"))->trigger();
        QVERIFY(seen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // A modified record open: asked to save first, and Cancel changes nothing.
    void newDatabaseKeepsAModifiedRecord()
    {
        auto w = window();
        DataWindowFormDouble form;
        form.window->modified = true;
        // The form double answers the save question itself, which is why the prompt responder
        // below expects to be asked nothing.
        form.saveAnswer = -2;
        addDataWindowForm(&form);
        PromptResponder user;
        w->bar->MainMenu_mnuDBCreateNewDatabase();
        removeDataWindowForm(&form);
        QVERIFY(user.asked().isEmpty());
        // The connection is still up and no login ran, so the command stopped before it touched
        // the database.
        QVERIFY(currentConnection().isAlive());
        QCOMPARE(m_logins, 0);
        QVERIFY(!form.closed);
    }

    // The template cannot be copied: the previous database is connected again, no login cycle,
    // and the browser shows its tabs again (the desktop page, a record list, a stored record),
    // the same one selected.
    void newDatabaseFailsAndReconnects()
    {
        auto w = window();
        frmMain &main = *w->window;
        dbTable *companies = contacts().catalog(QStringLiteral("KT_Companies"));
        dbTable *calls = contacts().catalog(QStringLiteral("KT_Calls"));
        // These preferences belong to the shared current user. The old values are kept here and
        // written back near the end, so later tests see them unchanged.
        const bool newWindows = currentUser().prefNewWinForNewDW, newTabs = currentUser().prefNewTabForNewDT;
        currentUser().prefNewWinForNewDW = false;
        currentUser().prefNewTabForNewDT = true;
        RecordTabHost::installFactory();
        // The record's form offers to place its fields: the field list stands by.
        DialogDoubles doubles({"frmDBColumnList"});
        main.OpenNewDataTable(calls, 0);
        main.OpenNewDataTable(companies, 0);
        bool modal = false;
        main.OpenNewDataWindow(calls, 2, 6, nullptr, 0, nullptr, modal);
        // Opened last and therefore the selected tab, which the star in "3:0:0:0*" below confirms.
        main.openDesktopPage();
        // Turns each tab into text as type:table:view:row, with a star on the selected one.
        // Comparing two such lists checks the tabs, their order and the selection at once.
        const auto described = [](const QList<frmMain::BrowserTab> &tabs) {
            QStringList texts;
            for (const frmMain::BrowserTab &tab : tabs)
                texts << QStringLiteral("%1:%2:%3:%4%5").arg(tab.objectType).arg(tab.tableID).arg(tab.viewID).arg(tab.rowID)
                             .arg(tab.selected ? QStringLiteral("*") : QString());
            return texts;
        };
        const QStringList before = described(main.browserTabs());
        QVERIFY2(before.size() >= 4, qPrintable(before.join(u' ')));
        QVERIFY2(before.contains(QStringLiteral("3:0:0:0*")), qPrintable(before.join(u' ')));
        // No star here: the record tab for row 2 is open but not selected.
        QVERIFY(before.contains(QStringLiteral("5:%1:0:2").arg(calls->ID)));
        const QString target = dataRootFolder() + QStringLiteral("db/") + currentApplication().sDBname()
                               + QStringLiteral(".ksdb");
        // Puts a folder where the new database file would go. It is not empty, so a plain delete
        // cannot clear it and the copy is bound to fail.
        QVERIFY(QDir().mkpath(target + QStringLiteral("/blocked")));
        PromptResponder user;
        // More answers than the failure message needs, since the form's own offer can follow when
        // the record tab opens again.
        for (int i = 0; i < 3; ++i)
            user.answer(ibrOk);
        setOpenTemplateGallery(false);
        w->bar->MainMenu_mnuDBCreateNewDatabase();
        // Cleared straight away, because newDatabaseRunsTheLogin() later needs the same path for a
        // real file.
        QDir(target).removeRecursively();
        QVERIFY(user.asked().size() >= 1);
        // The failure, then (the record tab opening again) the form's own offer to place fields.
        QCOMPARE(user.asked().first().message.section(QLatin1Char('\r'), 0, 0),
                 QStringLiteral("Could not create new database!"));
        QVERIFY(currentConnection().isAlive());
        // The flag was set to false before the command; a failed copy must not leave the gallery
        // due at the next login.
        QVERIFY(!bOpenTemplateGallery());
        QCOMPARE(m_logins, 0);
        // A live connection could belong to any database; the five stored companies show that it
        // is the contacts database again.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Companies")), QStringLiteral("5"));
        currentUser().prefNewWinForNewDW = newWindows;
        currentUser().prefNewTabForNewDT = newTabs;
        setDataWindowFactory({});
        // Compared after the preferences and the factory have been put back, so a failure here
        // leaves nothing behind for the next test.
        QCOMPARE(described(main.browserTabs()), before);
        QvTest::snap(&main, QStringLiteral("mainwindow"), QStringLiteral("new_database_failed_browser_back"));
    }

    // The copy made: the gallery is due after the next login, and the login cycle runs.
    void newDatabaseRunsTheLogin()
    {
        auto w = window();
        dbConnection &connection = currentConnection();
        // The command points the connection at the new file, so the settings of the contacts
        // database are saved first for the way back.
        const dbConnection::LocalFileSettings before = connection.localFileSettings();
        QVERIFY(QDir().mkpath(dataRootFolder() + QStringLiteral("db")));
        PromptResponder user;
        user.answer(ibrOk);
        setOpenTemplateGallery(false);
        w->bar->MainMenu_mnuDBCreateNewDatabase();
        // Read and then reset before any comparison, so that a failing one cannot leave the
        // gallery due for later code.
        const bool gallery = bOpenTemplateGallery();
        setOpenTemplateGallery(false);
        // The hook merely counts, so no real login follows, and the test has to reconnect by
        // itself at the end.
        QCOMPARE(m_logins, 1);
        QVERIFY(gallery);
        QVERIFY(QFileInfo::exists(dataRootFolder() + QStringLiteral("db/") + currentApplication().sDBname()
                                  + QStringLiteral(".ksdb")));
        // Back to the contacts for whatever follows.
        connection.DisconnectDB();
        // The settings are changed while disconnected and take effect with the ConnectDB() call
        // that follows.
        connection.setLocalFileSettings(before);
        QCOMPARE(connection.ConnectDB(false), 1);
    }
};

QV_TEST_MAIN(tst_mainwindow_dbcommands)
#include "tst_mainwindow_dbcommands.moc"
