// The main window's menu bar, the commands it and the deferred codes reach on the command bar
// (through a bar that records them), the help centre item, and the dialog registry the
// commands open other windows through.

#include "CommandFixture.h"
#include "TestMain.h"

#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/PopupCommand.h"
#include "ui/DialogRegistry.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QTimer>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUrl>

#include <stdexcept>

using namespace CommandFixture;

namespace {

// Stands in for the system's opener for as long as it lives, so an address that would be opened is
// noted instead. The destructor clears the global pointer, which would otherwise dangle after the
// test.
class RecordingShellOpener : public ShellOpener
{
public:
    RecordingShellOpener() { setShellOpener(this); }
    ~RecordingShellOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        opened << url.toString();
        // Reports success, so the caller goes on as if the address had been opened.
        return true;
    }
    QStringList opened;
};

// A command bar that records the commands that reach it.
class RecordingToolBar : public ucToolBar
{
public:
    using ucToolBar::ucToolBar;
    // The calls in order of arrival, with arguments in brackets where the command takes any. Tests
    // clear it before an action and compare the whole list afterwards, so a doubled or stray call
    // fails as well as a missing one.
    QStringList calls;

// Each generated override notes its own name and does not call the base class, so the real command
// never runs. That is what lets the tests trigger commands such as exit or delete.
#define QV_RECORD(name)                                                                                                \
    void name() override { calls << QStringLiteral(#name); }
    // A command without an entry here or an override below would run for real and leave no trace
    // in calls. Add one when a menu item gains a new command.
    QV_RECORD(MainMenu_mnuRecNew)
    QV_RECORD(MainMenu_mnuRecSave)
    QV_RECORD(MainMenu_mnuRecClose)
    QV_RECORD(MainMenu_mnuRecReload)
    QV_RECORD(MainMenu_mnuRecCopy)
    QV_RECORD(MainMenu_mnuRecPrint)
    QV_RECORD(MainMenu_mnuRecActControl)
    QV_RECORD(MainMenu_mnuRecLockControl)
    QV_RECORD(MainMenu_mnuRecRemoveProtection)
    QV_RECORD(MainMenu_mnuRecDelete)
    QV_RECORD(MainMenu_mnuRecImport)
    QV_RECORD(MainMenu_mnuRecExport)
    QV_RECORD(MainMenu_mnuRecExitApplication)
    QV_RECORD(MainMenu_mnuSecUsers)
    QV_RECORD(MainMenu_mnuSecUserGroups)
    QV_RECORD(MainMenu_mnuSecAccessRights)
    QV_RECORD(MainMenu_mnuSecChangePassword)
    QV_RECORD(MainMenu_mnuDBCatalogConfig)
    QV_RECORD(MainMenu_mnuDBPreferences)
    QV_RECORD(MainMenu_mnuDBBackupRestore)
    QV_RECORD(MainMenu_mnuDBInformation)
    QV_RECORD(MainMenu_mnuDBReportManager)
    QV_RECORD(MainMenu_mnuDBImportApplication)
    QV_RECORD(MainMenu_mnuDBCreateNewDatabase)
    QV_RECORD(MainMenu_mnuHelpFeedback)
    QV_RECORD(MainMenu_mnuHelpAbout)
    QV_RECORD(PopUpMenu_mnuTvAllCatExportTemplate)
    QV_RECORD(PopUpMenu_mnuTvAllCatCreate)
    QV_RECORD(PopUpMenu_mnuFileEdit)
    QV_RECORD(PopUpMenu_mnuFileSelectFromGallery)
    QV_RECORD(PopUpMenu_mnuFileSaveAs)
    QV_RECORD(PopUpMenu_mnuFileOpenUploadPanel)
    QV_RECORD(PopUpMenu_mnuFileDelete)
    QV_RECORD(PopUpMenu_mnuDTManageViews)
#undef QV_RECORD
    void MainMenu_mnuDBDatabaseConfig(int reqTask) override
    {
        // The argument is part of the record, so the test can tell which task the menu asked for,
        // for example "MainMenu_mnuDBDatabaseConfig(30)".
        calls << QStringLiteral("MainMenu_mnuDBDatabaseConfig(%1)").arg(reqTask);
    }
    void PopUpMenu_mnuFileAttachFileFolder(bool folder) override
    {
        // The flag is written as a number: 0 for false, 1 for true.
        calls << QStringLiteral("PopUpMenu_mnuFileAttachFileFolder(%1)").arg(folder);
    }
    void PopUpMenu_mnuTvCatFields(int id) override { calls << QStringLiteral("PopUpMenu_mnuTvCatFields(%1)").arg(id); }
    void PopUpMenu_mnuTvCatDesignForm(int id) override
    {
        calls << QStringLiteral("PopUpMenu_mnuTvCatDesignForm(%1)").arg(id);
    }
    void PopUpMenu_mnuTvCatDesignMenu(int id) override
    {
        calls << QStringLiteral("PopUpMenu_mnuTvCatDesignMenu(%1)").arg(id);
    }
    void TVShowPopUpMenu(QTreeWidgetItem *node) override
    {
        // Unlike the other overrides this one runs the base class first, because the tree test
        // reads the node and selection it leaves behind.
        ucToolBar::TVShowPopUpMenu(node);
        calls << QStringLiteral("TVShowPopUpMenu");
    }
};

// The main window with a recording bar.
struct RecordedWindow {
    // Not owned here: the bar is created with the parent the factory receives. Use it only while
    // the window lives.
    RecordingToolBar *bar = nullptr;
    std::unique_ptr<frmMain> window;

    RecordedWindow()
    {
        // The factory has to be in place before the window is built, since that is when the bar is
        // created. It captures this object, so it is cleared straight afterwards; windows built
        // later then get the ordinary bar.
        ucToolBar::setFactory([this](QWidget *parent) {
            bar = new RecordingToolBar(parent);
            return bar;
        });
        window = shownWindow();
        ucToolBar::setFactory({});
    }
};

} // namespace

class tst_mainwindow_menus : public QObject
{
    Q_OBJECT

    std::unique_ptr<frmHiddenTools> m_tools;
    // The current user is set as a pointer to this member, so it has to stay alive until
    // cleanupTestCase() resets it.
    dbUser m_user;

private slots:
    // Runs once before the tests. The running flag, the hidden tools, the button style and a user
    // with configuration rights are shared by the windows built below.
    void initTestCase()
    {
        setAppRunning(true);
        m_tools = std::make_unique<frmHiddenTools>();
        globalConfig().toolbarButtonStyle = 4;
        m_user.ID = 3;
        m_user.allowDBconfig = true;
        m_user.allowAuthControl = 2;
        setCurrentUser(&m_user);
    }

    void cleanupTestCase() { ResetCurrentUser(); }

    // Qt Test calls this before each test function and each data row, so environment values and
    // the active form hook left by one case do not reach the next.
    void init()
    {
        environmentValues() = EnvironmentValues();
        setActiveFormHook({});
    }

    void menuTree()
    {
        auto window = shownWindow();
        QList<QAction *> top = window->menuBar()->actions();
        QStringList captions;
        for (QAction *menu : top)
            captions << menu->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("Data"), QStringLiteral("Users"), QStringLiteral("Database"),
                                        QStringLiteral("Help")}));
        QCOMPARE(window->mnuRecords()->objectName(), QStringLiteral("mnuRecords"));

        // Separators get the suffix "|-", as in "mnuRecSep1|-", so one comparison checks names,
        // order and which entries are separators.
        QStringList names;
        for (QAction *item : window->mnuRecords()->actions())
            names << item->objectName() + (item->isSeparator() ? QStringLiteral("|-") : QString());
        QCOMPARE(names, (QStringList{QStringLiteral("mnuRecNew"), QStringLiteral("mnuRecSave"), QStringLiteral("mnuRecClose"),
                                     QStringLiteral("mnuRecReload"), QStringLiteral("mnuRecSep1|-"),
                                     QStringLiteral("mnuRecCopy"), QStringLiteral("mnuRecPrint"),
                                     QStringLiteral("mnuRecSep2|-"), QStringLiteral("mnuRecActControl"),
                                     QStringLiteral("mnuRecLockControl"), QStringLiteral("mnuRecRemoveProtection"),
                                     QStringLiteral("mnuRecDelete"), QStringLiteral("mnuRecSep4|-"), QStringLiteral("mnuRecImport"),
                                     QStringLiteral("mnuRecExport"), QStringLiteral("mnuRecSep5|-"),
                                     QStringLiteral("mnuRecExitApplication")}));
        // Pairs item names with their shortcuts. Items are looked up by object name, so renaming
        // one breaks the lookup here as well as the list above.
        const struct {
            const char *name;
            QKeySequence shortcut;
        } shortcuts[] = {{"mnuRecNew", QKeySequence(QStringLiteral("Ctrl+N"))},
                         {"mnuRecSave", QKeySequence(QStringLiteral("Ctrl+S"))},
                         {"mnuRecClose", QKeySequence(QStringLiteral("Ctrl+Q"))},
                         {"mnuRecReload", QKeySequence(QStringLiteral("F5"))},
                         {"mnuRecCopy", QKeySequence(QStringLiteral("Ctrl+K"))},
                         {"mnuRecPrint", QKeySequence(QStringLiteral("Ctrl+P"))},
                         {"mnuHelpOnlineHelp", QKeySequence(QStringLiteral("F1"))}};
        for (const auto &expected : shortcuts)
            QCOMPARE(window->menuItem(QString::fromLatin1(expected.name))->shortcut(), expected.shortcut);

        // Captions as stored: no access keys; "&&" shows one ampersand.
        const QRegularExpression accessKey(QStringLiteral("(^|[^&])&([^&]|$)"));
        for (QMenu *menu : {window->mnuRecords(), window->mnuSecurity(), window->mnuDatabase(), window->mnuHelp()}) {
            for (QAction *item : menu->actions())
                QVERIFY2(!accessKey.match(item->text()).hasMatch(), qPrintable(item->text()));
        }
        QCOMPARE(window->menuItem(QStringLiteral("mnuDBBackupRestore"))->text(), QStringLiteral("Backup && Restore..."));
        QCOMPARE(window->menuItem(QStringLiteral("mnuRecActControl"))->text(), QStringLiteral("Deactivate"));
        QCOMPARE(window->menuItem(QStringLiteral("mnuHelpAbout"))->text(), QStringLiteral("About Quorvel"));
        // The Users menu waits for the first permission refresh.
        QVERIFY(!window->mnuSecurity()->menuAction()->isVisible());
        // Checked next to the hidden Users menu to show that the Database menu does not wait for
        // the refresh.
        QVERIFY(window->mnuDatabase()->menuAction()->isVisible());
    }

    // Walks the four menus and triggers their items one by one, so an item added without a command
    // is caught without extending a list here.
    void everyItemReachesItsCommand()
    {
        RecordedWindow recorded;
        frmMain *window = recorded.window.get();
        QStringList expected;
        for (QMenu *menu : {window->mnuRecords(), window->mnuSecurity(), window->mnuDatabase(), window->mnuHelp()}) {
            for (QAction *item : menu->actions()) {
                const QString name = item->objectName();
                // Online help goes to the shell opener, not to the bar, and has its own test
                // below.
                if (item->isSeparator() || name == QLatin1String("mnuHelpOnlineHelp"))
                    continue;
                recorded.bar->calls.clear();
                // Triggering a disabled action does nothing, so the item is enabled whatever the
                // permissions left behind.
                item->setEnabled(true);
                item->trigger();
                // By rule an item's command is "MainMenu_" plus its object name. The two
                // exceptions follow: exporting an application shares the tree menu's command, and
                // the database configuration carries task 30.
                QString command = QStringLiteral("MainMenu_") + name;
                if (name == QLatin1String("mnuDBExportApplication"))
                    command = QStringLiteral("PopUpMenu_mnuTvAllCatExportTemplate");
                else if (name == QLatin1String("mnuDBDatabaseConfig"))
                    command = QStringLiteral("MainMenu_mnuDBDatabaseConfig(30)");
                // Comparing with a one-entry list demands exactly one call per trigger.
                QCOMPARE(recorded.bar->calls, QStringList{command});
            }
        }
    }

    void shortcutsReachTheirCommands()
    {
        RecordedWindow recorded;
        frmMain *window = recorded.window.get();
        window->activateWindow();
        // Shortcuts are delivered only to an active window, so key presses before this point could
        // be lost.
        QVERIFY(QTest::qWaitForWindowActive(window));
        // A disabled action ignores its shortcut; enabling them all keeps permissions out of this
        // test.
        for (QAction *item : window->mnuRecords()->actions())
            item->setEnabled(true);
        const struct {
            QKeySequence keys;
            const char *command;
        } presses[] = {{QKeySequence(Qt::CTRL | Qt::Key_N), "MainMenu_mnuRecNew"},
                       {QKeySequence(Qt::CTRL | Qt::Key_S), "MainMenu_mnuRecSave"},
                       {QKeySequence(Qt::CTRL | Qt::Key_Q), "MainMenu_mnuRecClose"},
                       {QKeySequence(Qt::Key_F5), "MainMenu_mnuRecReload"},
                       {QKeySequence(Qt::CTRL | Qt::Key_K), "MainMenu_mnuRecCopy"},
                       {QKeySequence(Qt::CTRL | Qt::Key_P), "MainMenu_mnuRecPrint"}};
        for (const auto &press : presses) {
            recorded.bar->calls.clear();
            // Ctrl+Q is among the keys, but the recorded command does nothing, so the window stays
            // open for the presses after it.
            QTest::keySequence(window, press.keys);
            QCOMPARE(recorded.bar->calls, QStringList{QString::fromLatin1(press.command)});
        }
        // A disabled item's shortcut does nothing.
        recorded.bar->calls.clear();
        // Ctrl+S worked in the loop above, so the empty record can only come from the disabled
        // item.
        window->menuItem(QStringLiteral("mnuRecSave"))->setEnabled(false);
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_S));
        QVERIFY(recorded.bar->calls.isEmpty());
    }

    // Counts openings after each press or trigger, so a key handled twice, by the menu shortcut
    // and again elsewhere, would show.
    void onlineHelpOncePerPress()
    {
        auto window = shownWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        RecordingShellOpener opener;
        // Without a service base there is no address to build, and F1 must open nothing.
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
        QTest::keyClick(window.get(), Qt::Key_F1);
        QVERIFY(opener.opened.isEmpty());
        SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://service.example"));
        QTest::keyClick(window.get(), Qt::Key_F1);
        // The address is the stored base followed by the help centre path. Comparing the whole
        // list also proves there was a single opening.
        QCOMPARE(opener.opened, QStringList{QStringLiteral("https://service.example/appredirect.php?page=helpcenter")});
        // Also while barcode mode is on, once.
        window->uctToolBar()->setBarcodeActivated(true);
        QTest::keyClick(window.get(), Qt::Key_F1);
        // One more than before: with barcode mode on, the key press still opens the help once.
        QCOMPARE(opener.opened.size(), 2);
        window->menuItem(QStringLiteral("mnuHelpOnlineHelp"))->trigger();
        QCOMPARE(opener.opened.size(), 3);
        QVERIFY(!opener.opened.last().contains(QStringLiteral("pid=")));
        // Preferences outlive the window, so the base is cleared again for the tests that follow.
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
    }

    // One row per deferred code, with the target stored on the menu beforehand and the command
    // expected on the bar. An empty command means the code is accepted but calls nothing.
    void deferredCodesAndTheTree_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("command");
        QTest::newRow("1") << 1 << QString() << QStringLiteral("PopUpMenu_mnuFileEdit");
        QTest::newRow("2") << 2 << QString() << QStringLiteral("PopUpMenu_mnuFileAttachFileFolder(0)");
        QTest::newRow("3") << 3 << QString() << QStringLiteral("PopUpMenu_mnuFileSelectFromGallery");
        QTest::newRow("4") << 4 << QString() << QStringLiteral("PopUpMenu_mnuFileSaveAs");
        QTest::newRow("5") << 5 << QString() << QStringLiteral("PopUpMenu_mnuFileOpenUploadPanel");
        QTest::newRow("6") << 6 << QString() << QStringLiteral("PopUpMenu_mnuFileDelete");
        // Code 7 has a target of 42 and still passes 0, while code 8 below reaches the same
        // command and does use the target.
        QTest::newRow("7") << 7 << QStringLiteral("42") << QStringLiteral("PopUpMenu_mnuTvCatDesignForm(0)");
        QTest::newRow("8 number") << 8 << QStringLiteral("42") << QStringLiteral("PopUpMenu_mnuTvCatDesignForm(42)");
        // A target that is not a number becomes 0 instead of stopping the command.
        QTest::newRow("8 text") << 8 << QStringLiteral("x1") << QStringLiteral("PopUpMenu_mnuTvCatDesignForm(0)");
        QTest::newRow("9 number") << 9 << QStringLiteral("17") << QStringLiteral("PopUpMenu_mnuTvCatFields(17)");
        QTest::newRow("9 text") << 9 << QStringLiteral("") << QStringLiteral("PopUpMenu_mnuTvCatFields(0)");
        QTest::newRow("10 number") << 10 << QStringLiteral("5") << QStringLiteral("PopUpMenu_mnuTvCatDesignMenu(5)");
        QTest::newRow("10 text") << 10 << QStringLiteral("five") << QStringLiteral("PopUpMenu_mnuTvCatDesignMenu(0)");
        QTest::newRow("11") << 11 << QString() << QStringLiteral("PopUpMenu_mnuDTManageViews");
        QTest::newRow("12") << 12 << QString() << QStringLiteral("PopUpMenu_mnuTvCatFields(0)");
        QTest::newRow("13") << 13 << QString() << QString();
        // The same command as code 2, but with the folder flag set.
        QTest::newRow("14") << 14 << QString() << QStringLiteral("PopUpMenu_mnuFileAttachFileFolder(1)");
        QTest::newRow("15") << 15 << QString() << QStringLiteral("PopUpMenu_mnuTvAllCatCreate");
        QTest::newRow("16") << 16 << QString() << QString();
        QTest::newRow("17") << 17 << QString() << QString();
    }

    void deferredCodesAndTheTree()
    {
        QFETCH(int, code);
        QFETCH(QString, target);
        QFETCH(QString, command);
        RecordedWindow recorded;
        // The target has to be on the menu before the code is scheduled, because the command reads
        // it when it runs.
        recorded.window->mnuPopUpDWconfig()->setProperty("target", target);
        SchedulePopupCommand(code);
        // The code runs later, from the event loop, so this waits up to a second for it to arrive.
        // Without the wait, the rows that expect no call would pass before anything had happened.
        QTRY_COMPARE_WITH_TIMEOUT(recorded.bar->lastPopupCommand, code, 1000);
        QCOMPARE(recorded.bar->calls, command.isEmpty() ? QStringList() : QStringList{command});
    }

    void treeRightButtonReachesItsMenu()
    {
        RecordedWindow recorded;
        frmMain *window = recorded.window.get();
        // The item is added to the tree of the window, which then owns it; the child belongs to
        // its parent item.
        auto *root = new QTreeWidgetItem(window->tviewData(), QStringList{QStringLiteral("Catalogs")});
        root->setData(0, Qt::UserRole, QStringLiteral("61"));
        auto *node = new QTreeWidgetItem(root, QStringList{QStringLiteral("Contacts")});
        // The node's data holds type and ID with a slash between: "1/12" is read back below as
        // object type 1 and ID 12.
        node->setData(0, Qt::UserRole, QStringLiteral("1/12"));
        recorded.bar->TVShowPopUpMenu(node);
        QCOMPARE(recorded.bar->calls, QStringList{QStringLiteral("TVShowPopUpMenu")});
        // Shows that the base class ran and remembered the node, not just that the call was
        // recorded.
        QCOMPARE(recorded.bar->lastPopupNode, node);
        QCOMPARE(recorded.bar->tvSelObjectType(), 1);
        QCOMPARE(recorded.bar->tvSelObjectID(), 12);
        // Sets the selection directly, without a node, and replaces the 1 and 12 read from the
        // tree.
        recorded.bar->setTreeSelection(10, 4);
        QCOMPARE(recorded.bar->tvSelObjectType(), 10);
        QCOMPARE(recorded.bar->tvSelObjectID(), 4);
    }

    // Uses the ordinary bar, not the recording one, so the real commands run and must come back
    // without harm.
    void placeholdersDoNothing()
    {
        auto window = shownWindow();
        ucToolBar *bar = window->uctToolBar();
        // The codes that reach a registered window (the catalog properties of "create a catalog")
        // open it: it is closed unchanged.
        QStringList opened;
        // A modal dialog blocks the call that opened it but keeps handling events, so this timer
        // still fires and can close it. Without it the loop over the codes would hang at the first
        // dialog.
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, &closer, [&opened] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened << modal->windowTitle();
                // Rejecting leaves the dialog as if cancelled, so nothing is saved.
                modal->reject();
            }
        });
        closer.start();
        bar->RefreshDataTableContextMenuPermissions();
        bar->PopUpMenu_mnuDTAddtoXcontent(3);
        bar->PopUpMenu_mnuDTCopySelected();
        bar->PopUpMenu_mnuTvCatDeleteRecords();
        bar->PopUpMenu_mnuTvViewConvert();
        QCOMPARE(bar->PopUpMenu_mnuTvAllCatImportTemplate(), 0);
        // Runs the codes directly, without the delay, over the same range 1 to 17 as the table
        // above.
        for (int code = 1; code <= 17; ++code)
            bar->ExecutePopupCommand(code);
        QCOMPARE(bar->lastPopupCommand, 17);
        closer.stop();
        // The titles were noted before closing. A different window opened by a code would fail
        // here; no window at all is accepted.
        for (const QString &title : std::as_const(opened))
            QCOMPARE(title, QStringLiteral("Catalog Properties"));
    }

    // Follows one form name through its life in the registry: unknown, registered, opened twice,
    // replaced by one that throws, and removed.
    void registryHandsOverAndBack()
    {
        // Not registered: nothing opens, nothing changes.
        DialogRegistry::Outcome none = DialogRegistry::open(QStringLiteral("frmNowhere"), nullptr);
        QVERIFY(!none.opened);
        QVERIFY(none.results.isEmpty());

        QWidget owner;
        // Counts the runs of the registered function, to show that two openings call it twice.
        int built = 0;
        DialogRegistry::registerForm(QStringLiteral("frmSample"),
                                     [&built](QWidget *given, bool modal, const DialogRegistry::Values &handed) {
                                         ++built;
                                         DialogRegistry::Values out;
                                         // Doubles the handed value, so 21 comes back as 42 and
                                         // the result proves that values travel both ways.
                                         out.insert(QStringLiteral("retValue"),
                                                    DialogRegistry::value<int>(handed, QStringLiteral("value")) * 2);
                                         out.insert(QStringLiteral("owner"), given);
                                         out.insert(QStringLiteral("modal"), modal);
                                         return out;
                                     });
        QVERIFY(DialogRegistry::isRegistered(QStringLiteral("frmSample")));
        DialogRegistry::Outcome first =
            DialogRegistry::open(QStringLiteral("frmSample"), &owner, {{QStringLiteral("value"), 21}});
        QVERIFY(first.opened);
        QCOMPARE(DialogRegistry::value<int>(first.results, QStringLiteral("retValue")), 42);
        QCOMPARE(DialogRegistry::value<QWidget *>(first.results, QStringLiteral("owner")), &owner);
        // No modal argument was given in this opening, so a window is modal unless the caller says
        // otherwise.
        QVERIFY(DialogRegistry::value<bool>(first.results, QStringLiteral("modal")));
        // Every opening starts from the defaults: nothing handed, nothing kept.
        DialogRegistry::Outcome second = DialogRegistry::open(QStringLiteral("frmSample"), &owner, {}, false);
        // Nothing was handed over, so the function read 0 and doubled it to 0. The fallback of -1
        // would show if the result were missing, which a plain 0 could not.
        QCOMPARE(DialogRegistry::value<int>(second.results, QStringLiteral("retValue"), -1), 0);
        // The fallback is true, so only a stored false can pass this check.
        QVERIFY(!DialogRegistry::value<bool>(second.results, QStringLiteral("modal"), true));
        QCOMPARE(built, 2);
        // A value of another type reads as the fallback.
        QCOMPARE(DialogRegistry::value<QString>(first.results, QStringLiteral("retValue"), QStringLiteral("x")),
                 QStringLiteral("x"));

        // A window that fails counts as closed without changes.
        DialogRegistry::registerForm(QStringLiteral("frmSample"),
                                     [](QWidget *, bool, const DialogRegistry::Values &) -> DialogRegistry::Values {
                                         // The exception must not leave open(): the caller just
                                         // sees an outcome that did not open.
                                         throw std::runtime_error("no window");
                                     });
        QVERIFY(!DialogRegistry::open(QStringLiteral("frmSample"), &owner).opened);
        // Registering an empty function removes the name, which also keeps this test's form out of
        // later tests.
        DialogRegistry::registerForm(QStringLiteral("frmSample"), {});
        QVERIFY(!DialogRegistry::isRegistered(QStringLiteral("frmSample")));
    }

    void toolButtonsOpenTheirWindows()
    {
        auto window = shownWindow();
        ucToolBar *bar = window->uctToolBar();
        bar->RefreshToolbarPermissions();
        // Unregistered: a click opens nothing and fails nothing.
        DialogRegistry::registerForm(QStringLiteral("frmFileGallery"), {});
        // Clicked before the doubles exist, so it also shows that the button copes with an
        // unregistered form.
        QTest::mouseClick(bar->button(tbGallery), Qt::LeftButton);

        DialogDoubles doubles({QStringLiteral("frmFileGallery"), QStringLiteral("frmDBAlarmList"),
                               QStringLiteral("frmMsgSender")});
        QTest::mouseClick(bar->button(tbGallery), Qt::LeftButton);
        QTest::mouseClick(bar->button(tbAlarmList), Qt::LeftButton);
        QTest::mouseClick(bar->button(tbMessenger), Qt::LeftButton);
        QCOMPARE(doubles.openings.size(), 3);
        QCOMPARE(doubles.openings[0].form, QStringLiteral("frmFileGallery"));
        // The fallback of -1 separates a task of 0 that was really handed over from one that was
        // left out.
        QCOMPARE(DialogRegistry::value<int>(doubles.openings[0].handed, QStringLiteral("currentTask"), -1), 0);
        QCOMPARE(doubles.openings[0].owner, static_cast<QWidget *>(window.get()));
        QVERIFY(doubles.openings[0].modal);
        QCOMPARE(doubles.openings[1].form, QStringLiteral("frmDBAlarmList"));
        QCOMPARE(doubles.openings[2].form, QStringLiteral("frmMsgSender"));
        // The messenger is opened non-modal, unlike the gallery, but has the main window as its
        // owner all the same.
        QVERIFY(!doubles.openings[2].modal);
        QCOMPARE(doubles.openings[2].owner, static_cast<QWidget *>(window.get()));
    }
};

QV_TEST_MAIN(tst_mainwindow_menus)
#include "tst_mainwindow_menus.moc"
