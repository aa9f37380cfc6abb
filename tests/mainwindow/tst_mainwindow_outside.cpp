// What reaches the main window from outside the data browser, driven through the real window:
// commands through the command channel, Restore with its login, the tray icon and its menu,
// the snooze menu of the reminder pop-ups and barcode scans typed into the window.

#include "CatalogBuilder.h"
#include "CommandFixture.h"
#include "DataWindowDoubles.h"
#include "EmptyDatabase.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"
#include "WindowShots.h"

#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "common/PopupCommand.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "notify/AlarmLookup.h"
#include "notify/AlarmQueue.h"
#include "notify/ReminderSnoozer.h"
#include "notify/dbAlarm.h"
#include "records/windows/DataWindowForms.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "system/SystemTime.h"
#include "transfer/channel/ChannelPaths.h"
#include "transfer/channel/ddeSender.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using namespace CommandFixture;

namespace {

// The catalog's table and its two fields, written as CatalogBuilder::fieldID looks them up, table
// name first. The INSERT text in ItemsFixture::build and the expected "KT_Items/..." strings of
// the barcode test spell the table out again, so a renamed table has to be changed there too.
const QString items = QStringLiteral("KT_Items");
const QString barcodeField = QStringLiteral("KT_Items.KC_Barcode");
const QString stockField = QStringLiteral("KT_Items.KC_Stock");

// A catalog of items with a text barcode and an integer stock, on a new database of either
// engine; Ann (7) is the current user with every right on it. Records by identifier:
//   1 "4006381333931" 10, 2 "ABC" 20, 3 "DUP1" 30, 4 "DUP1" 40, 5 "" 12345, 6 "5901234123457" 60.
class ItemsFixture
{
public:
    // The global user table and the current user are given the address of this member, not a user
    // of their own, so the fixture has to stay where it is in memory while they refer to it. The
    // tests therefore hold it through a unique_ptr.
    ItemsFixture()
    {
        ann.ID = 7;
        ann.realName = QStringLiteral("Ann Archer");
        ann.loginName = QStringLiteral("ann");
    }
    ~ItemsFixture()
    {
        // Each global is taken back just when it still points at this fixture's Ann. A user 7 put
        // there by someone else stays, as build() leaves such an entry alone too.
        if (allUsersByID().value(QStringLiteral("7")) == &ann)
            allUsersByID().RemoveByKey(QStringLiteral("7"));
        if (&currentUser() == &ann)
            ResetCurrentUser();
    }

    bool build(const QString &engine, const QString &dataRoot)
    {
        // The PostgreSQL database carries the lower-cased name of the test program, so programs
        // with different names work on different databases. The other engine has its files below
        // the data root given here and needs no such distinction.
        const QString name = engine == QLatin1String("postgres")
                                 ? QStringLiteral("qv_items_") + QCoreApplication::applicationName().toLower()
                                 : QStringLiteral("items");
        if (!EmptyDatabase::open(engine, dataRoot, name))
            return false;
        QString error;
        builder = CatalogBuilder(&error);
        // The catalog's definition, its physical table and its rows are written under one
        // transaction. The && chains stop at the first step that fails, so commit() is reached
        // only when all the steps before it succeeded, and it has to answer 1.
        TransactionScope transaction;
        bool ok = builder.addCatalog(QStringLiteral("Item"), QStringLiteral("Items"), items)
                  && builder.addField(items, QStringLiteral("Barcode"), QStringLiteral("KC_Barcode"), 1)
                  && builder.addField(items, QStringLiteral("Stock"), QStringLiteral("KC_Stock"), 10)
                  && builder.createPhysicalTables();
        QStringList rows;
        // The rows name no identifier, so the table numbers them from 1 in this order, and the
        // tests count on those numbers. New rows belong at the end. Row 5 has an empty barcode and
        // a stock of 12345, so only a lookup by stock can be expected to find it; the owner 7 is
        // Ann's ID.
        for (const auto &[code, stock] : QList<std::pair<const char *, int>>{{"4006381333931", 10}, {"ABC", 20}, {"DUP1", 30},
                                                                            {"DUP1", 40}, {"", 12345}, {"5901234123457", 60}})
            rows << QStringLiteral("INSERT INTO KT_Items (KC_Barcode, KC_Stock, sysStatus, sysOwnerID) VALUES ('%1', %2, 1, 7)")
                        .arg(QLatin1String(code))
                        .arg(stock);
        ok = ok && CatalogBuilder::run(rows, &error) && transaction.commit() == 1;
        if (!ok) {
            qWarning("Items fixture: %s", qPrintable(error));
            return false;
        }
        // An entry for user 7 that is already there is kept. This is why an old fixture must be
        // gone before a new one is built: otherwise the new Ann would not be added, and the old
        // one's destructor would then remove the key altogether.
        if (!allUsersByID().contains(QStringLiteral("7")))
            allUsersByID().Add(&ann, QStringLiteral("7"));
        setCurrentUser(&ann);
        return builder.reloadModel({items});
    }

    dbTable *catalog() const { return builder.catalog(items); }
    int fieldID(const QString &name) const { return builder.fieldID(name); }

    dbUser ann;
    CatalogBuilder builder;
};

// Takes the place of the shell opener for as long as it lives and notes each address instead of
// opening it, answering that it worked. The destructor sets no opener rather than the previous
// one, so two of these must not overlap.
class RecordingShellOpener : public ShellOpener
{
public:
    RecordingShellOpener() { setShellOpener(this); }
    ~RecordingShellOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        opened << url.toString();
        return true;
    }
    QStringList opened;
};

// The login window as the start-up shows it, scripted: counts its showings and logs the user on
// or not.
struct ScriptedLogin {
    explicit ScriptedLogin(bool succeeds) : succeeds(succeeds)
    {
        // The hook captures this object, so the destructor has to clear it. It reads
        // this->succeeds because the plain name would mean the constructor's parameter, which is
        // not captured and is gone by the time a login is shown.
        frmMain::setLoginWindowHook([this] {
            ++shown;
            setLoginSucceeded(this->succeeds);
        });
    }
    ~ScriptedLogin() { frmMain::setLoginWindowHook({}); }
    bool succeeds;
    int shown = 0;
};

// A snoozer that records what it is handed and answers as told.
struct RecordingSnoozer {
    explicit RecordingSnoozer(int answer = 1)
    {
        // Each call is noted as "ID:value:unit:dayStart": the item "Tomorrow morning" for reminder
        // 501 gives "501:1:5:1". The answer is captured by value and returned for each call; the
        // tests use 1 for a snooze that was written and -3 for one that failed.
        setReminderSnoozer([this, answer](dbAlarm &alarm, int value, int unit, bool dayStart) {
            calls << QStringLiteral("%1:%2:%3:%4").arg(alarm.ID).arg(value).arg(unit).arg(dayStart ? 1 : 0);
            return answer;
        });
    }
    ~RecordingSnoozer() { setReminderSnoozer({}); }
    QStringList calls;
};

// A reminder in the due queue while it lives.
struct QueuedReminder {
    explicit QueuedReminder(int id)
    {
        alarm.ID = id;
        // The queue gets the address of the member, filed under the identifier as decimal text.
        // The destructor builds the same key from alarm.ID again, so the ID must not change while
        // the reminder is queued.
        userAlarmsByID().Add(&alarm, QString::number(id));
    }
    ~QueuedReminder() { userAlarmsByID().RemoveByKey(QString::number(alarm.ID)); }
    dbAlarm alarm;
};

// Answers the questions as queued and notes whether the main window was visible at each.
class WatchingResponder : public PromptResponder
{
public:
    explicit WatchingResponder(const QWidget *window) : m_window(window) {}
    PromptAnswer ask(const PromptRequest &request) override
    {
        // Qt counts a minimised window as visible, so isVisible() alone would not tell whether the
        // user can see the window behind the question. The note is taken before the answer, as the
        // answer may change the window.
        windowShown << (m_window->isVisible() && !m_window->isMinimized());
        return PromptResponder::ask(request);
    }
    QList<bool> windowShown;

private:
    const QWidget *m_window;
};

// The window hidden as the tray does it.
void hideAsTheTray(frmMain *window)
{
    window->hide();
    // A failed QVERIFY marks the running test as failed but returns from this helper only; the
    // calling test goes on to its next line.
    QVERIFY(!window->isVisible());
}

QStringList captionsOf(const QMenu *menu)
{
    // Separators become "-", so one comparison covers the texts, the order and the grouping of a
    // menu.
    QStringList captions;
    for (const QAction *item : menu->actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return captions;
}

} // namespace

// The tests share one temporary folder and one items fixture, which is built when a test first
// needs it and kept until another engine is asked for. Each test makes its own window and its own
// doubles as locals, while init() puts the global hooks, factories and settings back before every
// test and data row.
class tst_mainwindow_outside : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    // Empty until a test calls fixture(); the tests of Restore, the tray and the snooze menu that
    // need no records never build a database of their own. m_engine names the engine it was built
    // for.
    std::unique_ptr<ItemsFixture> m_items;
    QString m_engine;

    ItemsFixture &fixture(const QString &engine = QStringLiteral("sqlite"))
    {
        if (!m_items || m_engine != engine) {
            // The old fixture goes first, because its destructor takes its Ann out of the user
            // table. Built earlier, the new fixture would find user 7 present, not add its own,
            // and be left without an entry once the old one was destroyed.
            m_items.reset();
            auto made = std::make_unique<ItemsFixture>();
            if (!made->build(engine, m_dataRoot))
                qFatal("The items fixture could not be built.");
            // Kept only after a successful build; a failed one ends the whole program through
            // qFatal, since no later test could rely on the records.
            m_items = std::move(made);
            m_engine = engine;
        }
        // Done on every call, also when the fixture is reused, so a test gets Ann and her rights
        // whatever the tests before it did with the current user.
        setCurrentUser(&m_items->ann);
        m_items->builder.grantAll({items});
        return *m_items;
    }

    // The window with a record tab of each identifier (record-window doubles).
    std::unique_ptr<frmMain> windowWithTabs(QList<DataWindowDouble *> &made, const QList<int> &records)
    {
        // The doubles are recorded before the window exists, so that each record window opened
        // below is a double listed in made, in the order of the identifiers. With no identifiers
        // the loop never runs and fixture() is not called at all.
        recordDataWindows(made);
        auto window = shownWindow();
        bool modal = false;
        for (int id : records)
            window->OpenNewDataWindow(fixture().catalog(), id, 6, nullptr, 0, nullptr, modal);
        return window;
    }

private slots:
    void initTestCase()
    {
        // The temporary folder is deleted together with this object, and the databases with it.
        // The db folder is created here, once, before the first fixture can be built in it.
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
    }

    void init()
    {
        // Qt Test calls this before each test function and again before each data row, so nothing
        // set by one row reaches the next. A test that wants doubles, a scripted login or a
        // barcode field sets them up itself after this point.
        QueryResultCache::clear();
        environmentValues() = EnvironmentValues();
        DataWindowDouble::sharedLog().clear();
        setDataWindowFactory({});
        setDataWindowFormFactory({});
        openDataWindowForms().clear();
        // No hook means that there is no login window to show. restoreWithoutALoginToShow relies
        // on starting in this state; the other tests install a ScriptedLogin where they need one.
        frmMain::setLoginWindowHook({});
        setLoginSucceeded(true);
        globalConfig().barcodeColumnID = 0;
        // Guarded because Ann becomes the current user only when the fixture is first built;
        // before that there is no preference of hers to put back.
        if (m_items)
            currentUser().prefNewWinForNewDW = false;
    }

    // ---- the command channel -----------------------------------------------------------------

    // Commands from another program: RESTORE in any letter case and alone restores; Vespo's
    // notices reach the record windows of the tabs, first tab first, with the leading number of
    // their argument.
    void commandsThroughTheChannel_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<int>>("tabs");
        QTest::addColumn<bool>("restores");
        QTest::addColumn<QStringList>("told");
        const QList<int> two{1, 2};
        // What the log must hold when both record windows are told: the tab's name, 1 for an
        // upload or 2 for a download, then the number. "UploadNotify@12ab" gives "file:Record
        // 1:1:12" and the same for Record 2; without an argument the number is 0.
        const auto both = [](int task, int file) {
            return QStringList{QStringLiteral("file:Record 1:%1:%2").arg(task).arg(file),
                               QStringLiteral("file:Record 2:%1:%2").arg(task).arg(file)};
        };
        QTest::newRow("restore") << QStringLiteral("restore") << two << true << QStringList();
        QTest::newRow("Restore") << QStringLiteral("Restore") << two << true << QStringList();
        QTest::newRow("leading blank") << QStringLiteral(" RESTORE") << two << false << QStringList();
        QTest::newRow("with an argument") << QStringLiteral("RESTORE@x") << two << false << QStringList();
        QTest::newRow("upload, no argument") << QStringLiteral("UploadNotify") << two << false << both(1, 0);
        QTest::newRow("upload, digits then letters") << QStringLiteral("UploadNotify@12ab") << two << false << both(1, 12);
        QTest::newRow("download") << QStringLiteral("DownloadNotify@7") << two << false << both(2, 7);
        // Unlike RESTORE, the notices count in their exact spelling only: in lower case the
        // command is still taken by the channel, but no record window hears of it.
        QTest::newRow("lower case notice") << QStringLiteral("uploadnotify@5") << two << false << QStringList();
        QTest::newRow("no record tab") << QStringLiteral("UploadNotify@5") << QList<int>() << false << QStringList();
    }

    void commandsThroughTheChannel()
    {
        QFETCH(QString, command);
        QFETCH(QList<int>, tabs);
        QFETCH(bool, restores);
        QFETCH(QStringList, told);
        QList<DataWindowDouble *> made;
        auto window = windowWithTabs(made, tabs);
        // The window starts minimised so that a restore can be told from no restore. The log is
        // cleared after the tabs are open, which leaves only what the command itself causes.
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        DataWindowDouble::sharedLog().clear();

        std::atomic<int> status{0};
        const QString path = QuorvelNotifyServerPath();
        // The command is sent from a second thread while QTRY_VERIFY keeps this thread's event
        // loop turning, as the window can act on a command only when its events are handled. The
        // status is atomic because both threads use it, and 0 stands for "not answered yet".
        std::thread sender([&] { status = ddeSender::execute(path, {command}); });
        QTRY_VERIFY_WITH_TIMEOUT(status != 0, 10000);
        sender.join();
        QCOMPARE(int(status), 1);
        // The sender may have its answer before the window has acted. The pause also gives an
        // unwanted restore or notice the time to show up in the rows that expect none.
        QTest::qWait(50);
        QCOMPARE(window->restoreCount(), restores ? 1 : 0);
        QCOMPARE(window->isMinimized(), !restores);
        QCOMPARE(DataWindowDouble::sharedLog(), told);
    }

    // ---- Restore and its login ---------------------------------------------------------------

    void restoreLogsOnFirst_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<bool>("loginSucceeds");
        QTest::newRow("hidden, login cancelled") << false << false;
        QTest::newRow("hidden, logged on") << false << true;
        QTest::newRow("minimised, login cancelled") << true << false;
        QTest::newRow("minimised, logged on") << true << true;
    }

    void restoreLogsOnFirst()
    {
        QFETCH(bool, minimised);
        QFETCH(bool, loginSucceeds);
        auto window = shownWindow();
        if (minimised) {
            window->showMinimized();
            QTRY_VERIFY(window->isMinimized());
        } else {
            hideAsTheTray(window.get());
        }
        // Logged off only after the window is up, so the login counted below belongs to Restore
        // and not to the showing of the window.
        setLoginSucceeded(false);
        ScriptedLogin login(loginSucceeds);
        QCOMPARE(window->Restore(), loginSucceeds ? 1 : 0);
        QCOMPARE(login.shown, 1);
        QCOMPARE(bLoginSucceeded(), loginSucceeds);
        // Restore answers 1 and shows the window only after a successful login. A cancelled one
        // leaves the window as it was: a hidden window stays hidden and does not turn into a
        // minimised one, and a minimised one stays minimised.
        QCOMPARE(window->isVisible() && !window->isMinimized(), loginSucceeds);
        if (!loginSucceeds)
            QCOMPARE(window->isMinimized(), minimised);
        // Logged on, no second login.
        setLoginSucceeded(true);
        QCOMPARE(window->Restore(), 1);
        QCOMPARE(login.shown, 1);
    }

    // Without a login window to show nobody can log on; a login window already shown is not
    // shown a second time.
    void restoreWithoutALoginToShow()
    {
        // init() has removed the login hook, so this first Restore finds nothing to show, answers
        // 0 and leaves the window hidden.
        auto window = shownWindow();
        hideAsTheTray(window.get());
        setLoginSucceeded(false);
        QCOMPARE(window->Restore(), 0);
        QVERIFY(!window->isVisible());

        ScriptedLogin login(true);
        // The login window is recognised by its object name in any letter case, so a plain dialog
        // of that name is enough to stand for it. Only a visible one counts: once hidden it no
        // longer blocks, although the dialog still exists.
        QDialog shownLogin;
        shownLogin.setObjectName(QStringLiteral("frmLogin"));
        shownLogin.show();
        QVERIFY(IsFormVisible(QStringLiteral("FRMLOGIN")));
        QCOMPARE(window->Restore(), 0);
        QCOMPARE(login.shown, 0);
        QVERIFY(!window->isVisible());
        shownLogin.hide();
        // With the login out of the way, Restore(true) shows the window without asking for one. It
        // does not log anybody on either: bLoginSucceeded() is still false afterwards.
        QVERIFY(!IsFormVisible(QStringLiteral("frmLogin")));
        // The Exit of the tray menu restores without a login.
        QCOMPARE(window->Restore(true), 1);
        QCOMPARE(login.shown, 0);
        QVERIFY(!bLoginSucceeded());
        QVERIFY(window->isVisible());
    }

    void restoreBringsBackTheLastState_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("hidden from maximised") << true << false;
        QTest::newRow("hidden from normal") << false << false;
        QTest::newRow("minimised from maximised") << true << true;
        QTest::newRow("minimised from normal") << false << true;
    }

    void restoreBringsBackTheLastState()
    {
        QFETCH(bool, maximised);
        QFETCH(bool, minimised);
        auto window = shownWindow();
        if (maximised) {
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
        }
        // Called while the window still has the state that Restore is expected to bring back,
        // before it is minimised or hidden.
        window->ArrangeMainWindow();
        if (minimised) {
            window->showMinimized();
            QTRY_VERIFY(window->isMinimized());
        } else {
            hideAsTheTray(window.get());
            // Out of sight the window forgets how it was shown; Restore remembers.
            window->setWindowState(Qt::WindowNoState);
        }
        QCOMPARE(window->Restore(), 1);
        // The window system may carry out a change of state some time after it was asked for, so
        // the test waits for the window to appear before it compares the maximised state.
        QTRY_VERIFY(window->isVisible() && !window->isMinimized());
        QCOMPARE(window->isMaximized(), maximised);
    }

    // ---- the tray icon and its menu ----------------------------------------------------------

    void trayIconWaitsForTheLoginWindow()
    {
        auto window = shownWindow();
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        QDialog shownLogin;
        shownLogin.setObjectName(QStringLiteral("frmLogin"));
        shownLogin.show();
        // While the login window is shown, neither a click on the tray icon nor a request for its
        // menu has an effect. The same click works as soon as the dialog is hidden, which shows
        // that the dialog alone held it back.
        window->sysTrayActivated();
        window->sysTrayContextRequest(QPoint(40, 40));
        QVERIFY(window->isMinimized());
        QVERIFY(!window->mnuPopUpSysTray()->isVisible());
        shownLogin.hide();
        window->sysTrayActivated();
        QTRY_VERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
    }

    void trayMenuItemsFollowTheWindow()
    {
        auto window = shownWindow();
        QMenu *tray = window->mnuPopUpSysTray();
        QCOMPARE(captionsOf(tray), (QStringList{QStringLiteral("New Reminder..."), QStringLiteral("-"), QStringLiteral("Show"),
                                                QStringLiteral("Hide"), QStringLiteral("-"), QStringLiteral("Exit")}));
        QStringList names;
        for (const QAction *item : tray->actions())
            names << item->objectName();
        QCOMPARE(names, (QStringList{QStringLiteral("mnuSysTrayNewReminder"), QStringLiteral("mnuSysTraySep1"),
                                     QStringLiteral("mnuSysTrayShow"), QStringLiteral("mnuSysTrayHide"),
                                     QStringLiteral("mnuSysTraySep2"), QStringLiteral("mnuSysTrayExit")}));
        QAction *hide = window->menuItem(QStringLiteral("mnuSysTrayHide"));
        QAction *exit = window->menuItem(QStringLiteral("mnuSysTrayExit"));

        window->sysTrayContextRequest(QPoint(60, 60));
        QTRY_VERIFY(tray->isVisible());
        QVERIFY(hide->isEnabled() && exit->isEnabled());
        QvTest::snap(tray, QStringLiteral("mainwindow"), QStringLiteral("tray-menu"));
        tray->hide();

        hideAsTheTray(window.get());
        // The tray menu sets its items each time it is asked for: Hide is enabled only while the
        // window is shown, and Exit follows the Exit item of the main menu. In the first request
        // both are enabled, in this one neither is.
        window->menuItem(QStringLiteral("mnuRecExitApplication"))->setEnabled(false);
        window->sysTrayContextRequest(QPoint(60, 60));
        QTRY_VERIFY(tray->isVisible());
        QVERIFY(!hide->isEnabled());
        QVERIFY(!exit->isEnabled());
        tray->hide();
        // A disabled Exit does nothing, also when reached another way.
        QSignalSpy closing(window.get(), &frmMain::closingForGood);
        // QAction::trigger() does nothing on a disabled action, so the item is enabled by hand.
        // The main menu's Exit is still disabled, and the handler has to find that out by itself.
        exit->setEnabled(true);
        exit->trigger();
        QCOMPARE(closing.count(), 0);
        QVERIFY(!window->isVisible());

        // Show restores; Hide sends the window away (minimised where there is no tray).
        window->menuItem(QStringLiteral("mnuSysTrayShow"))->trigger();
        QVERIFY(window->isVisible() && !window->isMinimized());
        // The item was last set while the window was hidden and is still disabled although Show
        // has brought the window back; without this line the trigger would have no effect.
        hide->setEnabled(true);
        hide->trigger();
        QTRY_VERIFY(window->isMinimized() || window->restingInTray());
    }

    void newReminderOnlyAfterARestore()
    {
        fixture();
        auto window = shownWindow();
        DialogDoubles doubles({QStringLiteral("frmDBAlarmSettings")});
        QAction *newReminder = window->menuItem(QStringLiteral("mnuSysTrayNewReminder"));
        hideAsTheTray(window.get());
        setLoginSucceeded(false);
        {
            // The block ends the cancelled login before the next one is made. If both lived at
            // once, the destructor of the first would clear the hook that the second had
            // installed.
            ScriptedLogin cancelled(false);
            newReminder->trigger();
            QCOMPARE(cancelled.shown, 1);
            QVERIFY(doubles.openings.isEmpty());
            QVERIFY(!window->isVisible());
        }
        ScriptedLogin login(true);
        newReminder->trigger();
        QCOMPARE(login.shown, 1);
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(doubles.openings[0].owner, static_cast<QWidget *>(window.get()));
        // The dialog receives a reminder to fill in under the name "targetAlarm", never a null
        // pointer, and it is owned by the main window, which the login before it has made visible.
        QVERIFY(DialogRegistry::value<std::shared_ptr<dbAlarm>>(doubles.openings[0].handed, QStringLiteral("targetAlarm")));
        QVERIFY(window->isVisible());
    }

    // Exit from the tray shows the window before the save question and marks nobody as logged
    // on: cancelled there, the program goes on as it was.
    void exitFromTheTrayShowsTheQuestion()
    {
        QList<DataWindowDouble *> made;
        auto window = windowWithTabs(made, {1});
        // The changed record is what makes Exit ask whether to save. The list compared below holds
        // exactly one true, so there was one question and the window was on the screen when it
        // came.
        made[0]->modified = true;
        QSignalSpy closing(window.get(), &frmMain::closingForGood);
        hideAsTheTray(window.get());
        setLoginSucceeded(false);
        ScriptedLogin login(true);
        WatchingResponder prompts(window.get());
        prompts.answer(3);
        window->menuItem(QStringLiteral("mnuSysTrayExit"))->trigger();
        QCOMPARE(prompts.windowShown, QList<bool>{true});
        // The scripted login would have succeeded, so a count of 0 shows that Exit did not ask for
        // one. After the cancelled question the record window has not been told to close and the
        // program is not ending.
        QCOMPARE(login.shown, 0);
        QVERIFY(!bLoginSucceeded());
        QCOMPARE(closing.count(), 0);
        QCOMPARE(made[0]->selfCloses, 0);
    }

    // A modal window open: no tray menu, and Exit does nothing.
    void modalWindowHoldsTheTrayMenu()
    {
        auto window = shownWindow();
        hideAsTheTray(window.get());
        QDialog modal;
        // Set before show(), because Qt does not apply a new modality to a window that is already
        // visible.
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        QVERIFY(QApplication::activeModalWidget());
        window->sysTrayContextRequest(QPoint(60, 60));
        QTest::qWait(20);
        QVERIFY(!window->mnuPopUpSysTray()->isVisible());
        QSignalSpy closing(window.get(), &frmMain::closingForGood);
        // No answer is queued: Exit has to stop before it asks anything, and the window must not
        // have been restored on the way.
        PromptResponder prompts;
        window->menuItem(QStringLiteral("mnuSysTrayExit"))->trigger();
        QCOMPARE(closing.count(), 0);
        QVERIFY(prompts.asked().isEmpty());
        QVERIFY(!window->isVisible());
        modal.hide();
    }

    // ---- the snooze menu ---------------------------------------------------------------------

    void snoozeItemsHandTheirTime_data()
    {
        // The expected text is what RecordingSnoozer notes: the reminder, the amount, the unit and
        // whether to go to the start of the day. The captions show the units: 3 is minutes, 4
        // hours, 5 days, 6 weeks and 7 months. Only "Tomorrow morning" sets the last flag, being
        // one day on and then the start of that day.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("handed");
        QTest::newRow("1") << 1 << QStringLiteral("5 minutes") << QStringLiteral("501:5:3:0");
        QTest::newRow("2") << 2 << QStringLiteral("15 minutes") << QStringLiteral("501:15:3:0");
        QTest::newRow("3") << 3 << QStringLiteral("30 minutes") << QStringLiteral("501:30:3:0");
        QTest::newRow("4") << 4 << QStringLiteral("1 hour") << QStringLiteral("501:1:4:0");
        QTest::newRow("5") << 5 << QStringLiteral("2 hours") << QStringLiteral("501:2:4:0");
        QTest::newRow("6") << 6 << QStringLiteral("4 hours") << QStringLiteral("501:4:4:0");
        QTest::newRow("7") << 7 << QStringLiteral("Tomorrow morning") << QStringLiteral("501:1:5:1");
        QTest::newRow("8") << 8 << QStringLiteral("2 days") << QStringLiteral("501:2:5:0");
        QTest::newRow("9") << 9 << QStringLiteral("1 week") << QStringLiteral("501:1:6:0");
        QTest::newRow("10") << 10 << QStringLiteral("1 month") << QStringLiteral("501:1:7:0");
    }

    void snoozeItemsHandTheirTime()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, handed);
        auto window = shownWindow();
        QueuedReminder reminder(501);
        RecordingSnoozer snoozer;
        QMenu *menu = window->mnuPopUpSnooze();
        QAction *item = window->mnuSnoozeTime(index);
        QVERIFY(item);
        QCOMPARE(item->text(), caption);
        // The items are numbered from 1 and come first in the menu, so item 1 stands at position 0
        // and item 10 at position 9.
        QCOMPARE(menu->actions().indexOf(item), index - 1);
        // The menu learns which reminder it is for from this property, which holds the reminder's
        // key in the queue as text. A successful snooze empties it, and the next choice needs it
        // set again.
        menu->setProperty("target", QStringLiteral("501"));
        item->trigger();
        QCOMPARE(snoozer.calls, QStringList{handed});
        QCOMPARE(menu->property("target").toString(), QString());
    }

    // Nothing snoozed keeps the target, so the reminder's pop-up stays open.
    void snoozeThatDoesNothingKeepsTheTarget()
    {
        auto window = shownWindow();
        QMenu *menu = window->mnuPopUpSnooze();
        QueuedReminder reminder(502);
        {
            // A reminder no longer queued: reported, not snoozed.
            RecordingSnoozer snoozer;
            TraceReports reports;
            menu->setProperty("target", QStringLiteral("999"));
            window->mnuSnoozeTime(1)->trigger();
            QVERIFY(snoozer.calls.isEmpty());
            QCOMPARE(menu->property("target").toString(), QStringLiteral("999"));
            QCOMPARE(reports.count(), 1);
        }
        {
            // No snoozer installed: one trace entry, nothing else.
            TraceReports reports;
            clearTraceRing();
            menu->setProperty("target", QStringLiteral("502"));
            window->mnuSnoozeTime(2)->trigger();
            QCOMPARE(menu->property("target").toString(), QStringLiteral("502"));
            const std::vector<int> entered = traceRingNumbers();
            QCOMPARE(std::count(entered.begin(), entered.end(), 26123), 1);
            QCOMPARE(reports.count(), 0);
        }
        {
            // A snooze that could not be written.
            RecordingSnoozer failing(-3);
            // The target 502 is still set from the block before, because the choice made there
            // changed nothing. This time a snoozer is called and answers with a failure, which
            // must keep the target as well.
            window->mnuSnoozeTime(3)->trigger();
            QCOMPARE(failing.calls.size(), 1);
            QCOMPARE(menu->property("target").toString(), QStringLiteral("502"));
        }
        // The menu closed without a choice keeps the target too.
        menu->popup(QPoint(80, 80));
        QTRY_VERIFY(menu->isVisible());
        // The first ten captions are the snooze times, which snoozeItemsHandTheirTime checks one
        // by one; from position 10 on come the separator and the settings item.
        QCOMPARE(captionsOf(menu).mid(10), (QStringList{QStringLiteral("-"), QStringLiteral("Open reminder settings...")}));
        QvTest::snap(menu, QStringLiteral("mainwindow"), QStringLiteral("snooze-menu"));
        menu->hide();
        QCOMPARE(menu->property("target").toString(), QStringLiteral("502"));
    }

    // The settings item hands the queued reminder to the dialog over the main window and
    // clears the target whatever the user did there (the double answers as Cancel does).
    void snoozeSettingsHandTheReminder()
    {
        auto window = shownWindow();
        QMenu *menu = window->mnuPopUpSnooze();
        QueuedReminder reminder(503);
        DialogDoubles doubles({QStringLiteral("frmDBAlarmSettings")});
        menu->setProperty("target", QStringLiteral("503"));
        window->menuItem(QStringLiteral("mnuSnoozeCustom"))->trigger();
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(doubles.openings[0].owner, static_cast<QWidget *>(window.get()));
        QVERIFY(doubles.openings[0].modal);
        const auto handed =
            DialogRegistry::value<std::shared_ptr<dbAlarm>>(doubles.openings[0].handed, QStringLiteral("targetAlarm"));
        // The dialog must work on the queued reminder itself and not on a copy. That reminder is a
        // member of a local object here, so the shared pointer handed over may refer to it but
        // must not delete it.
        QCOMPARE(handed.get(), &reminder.alarm);
        QCOMPARE(menu->property("target").toString(), QString());
        // The queue still owns its reminder.
        QCOMPARE(GetAlarmByID(QStringLiteral("503"), false), &reminder.alarm);
    }

    // ---- keys and barcode scans --------------------------------------------------------------

    void barcodeScans_data()
    {
        TestPg::addEngineRows();
    }

    void barcodeScans()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ItemsFixture &f = fixture(engine);
        currentUser().prefNewWinForNewDW = false;
        // The time between keys is read from this clock and moves only when the test moves it,
        // whereas the delay before a lookup runs in real time. The day timer is reset after the
        // clock is installed, so that the jump to another date does not count as a new day.
        ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
        setClock(&clock);
        ResetDayRolloverTimer();
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        QWidget *tree = window->tviewData();
        ucToolBar *bar = window->uctToolBar();
        bar->setBarcodeActivated(true);
        globalConfig().barcodeColumnID = f.fieldID(barcodeField);
        PromptResponder prompts;
        TraceReports reports;
        // Lists the record windows opened so far as table/record/task: the item with identifier 1
        // shows as "KT_Items/1/6". The list grows through the whole test, so each step compares
        // its size or its last entry.
        const auto opened = [&made] {
            QStringList records;
            for (const DataWindowDouble *w : made)
                records << QStringLiteral("%1/%2/%3").arg(w->table ? w->table->dbName : QString()).arg(w->rowID).arg(w->task);
            return records;
        };
        const auto scan = [&](const QString &digits, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            // Two seconds of silence are longer than the 0.5 s that end a scan, so the first key
            // starts a new buffer. The 0.04 s after each key keep the rest together.
            clock.advance(2);
            for (const QChar c : digits) {
                QTest::keyClick(tree, c.toLatin1(), modifiers);
                clock.advance(0.04);
            }
        };
        // The lookup's own tick, at once rather than 500 ms later.
        const auto lookUp = [] {
            // Checks first that the keys have left the lookup, command 50, pending. Keys that
            // scheduled nothing fail here and not later as a record that did not open.
            QCOMPARE(pendingPopupCommand(), 50);
            SchedulePopupCommand(0);
        };

        // 13 digits and Enter: the record opens 500 ms after the last key.
        scan(QStringLiteral("4006381333931"));
        QTest::keyClick(tree, Qt::Key_Return);
        // Enter is not added to the buffer, and nothing is open yet. This is the one lookup in the
        // test that waits for the real delay; the later ones are run at once through lookUp.
        QCOMPARE(window->sBarcodeBuffer(), QStringLiteral("4006381333931"));
        QVERIFY(made.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(opened(), QStringList{QStringLiteral("KT_Items/1/6")}, 3000);

        // The keypad's digits are digits.
        clock.advance(2);
        for (const Qt::Key key : {Qt::Key_5, Qt::Key_9, Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_1,
                                  Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_7, Qt::Key_Enter})
            QTest::keyClick(tree, key, Qt::KeypadModifier);
        QCOMPARE(window->sBarcodeBuffer(), QStringLiteral("5901234123457"));
        lookUp();
        QCOMPARE(opened().size(), 2);
        QCOMPARE(opened().last(), QStringLiteral("KT_Items/6/6"));

        // Two scans less than 0.5 s apart are one and find nothing.
        scan(QStringLiteral("4006381333931"));
        // The last key was 0.04 s ago, so the gap is 0.34 s and the digits are added to the first
        // scan. From the first key to the last it is 0.82 s, so what counts is the time since the
        // previous key. The 26 characters match no barcode.
        clock.advance(0.3);
        QTest::keyClicks(tree, QStringLiteral("5901234123457"));
        QCOMPARE(window->sBarcodeBuffer().size(), 26);
        lookUp();
        QCOMPARE(opened().size(), 2);

        // Two records with the same barcode: nothing. Letters in any case find their barcode.
        scan(QStringLiteral("DUP1"));
        lookUp();
        QCOMPARE(opened().size(), 2);
        scan(QStringLiteral("abc"));
        QCOMPARE(window->sBarcodeBuffer(), QStringLiteral("abc"));
        lookUp();
        QCOMPARE(opened().size(), 3);
        QCOMPARE(opened().last(), QStringLiteral("KT_Items/2/6"));

        // An Integer barcode field: digits find their record, letters nothing.
        globalConfig().barcodeColumnID = f.fieldID(stockField);
        scan(QStringLiteral("ab"));
        lookUp();
        // A number beyond the range of a 32-bit integer, read from a barcode that does exist in
        // the other field. The lookup finds nothing and neither reports nor asks. The 12345 that
        // follows finds record 5 by its stock.
        scan(QStringLiteral("4006381333931"));
        lookUp();
        QCOMPARE(opened().size(), 3);
        scan(QStringLiteral("12345"));
        lookUp();
        QCOMPARE(opened().last(), QStringLiteral("KT_Items/5/6"));

        // An unset or unknown barcode field: nothing.
        for (int fieldID : {0, 987654}) {
            globalConfig().barcodeColumnID = fieldID;
            scan(QStringLiteral("ABC"));
            lookUp();
        }
        // Four in the whole test: records 1, 6, 2 and 5. All the scans that found nothing did so
        // silently, without a question to the user and without a trace report.
        QCOMPARE(opened().size(), 4);
        QVERIFY(prompts.asked().isEmpty());
        QCOMPARE(reports.count(), 0);
        setClock(nullptr);
    }

    // Keys reach the focused control while barcode mode is off and none while it is on; other
    // windows are not previewed. F1 opens the help centre once also in barcode mode.
    void keysWithAndWithoutBarcodeMode()
    {
        QList<DataWindowDouble *> made;
        auto window = windowWithTabs(made, {2});
        QCOMPARE(made.size(), 1);
        // The editor is a child of the record window in the tab and so belongs to the main window.
        // Its keys therefore pass the main window first, unlike those of the separate window
        // further down.
        auto *editor = new QLineEdit(made[0]);
        editor->show();
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("12"));
        QCOMPARE(editor->text(), QStringLiteral("12"));
        QCOMPARE(pendingPopupCommand(), 0);

        window->uctToolBar()->setBarcodeActivated(true);
        QTest::keyClicks(editor, QStringLiteral("34"));
        QCOMPARE(editor->text(), QStringLiteral("12"));
        // Only the end of the buffer is compared, so the check does not depend on what was in it
        // before barcode mode was switched on. The editor still shows "12": the keys went to the
        // buffer instead.
        QVERIFY(window->sBarcodeBuffer().endsWith(QStringLiteral("34")));
        QCOMPARE(pendingPopupCommand(), 50);
        // Nothing may be left pending here, or the check after typing into the separate window
        // could not tell whether those keys had scheduled a lookup.
        SchedulePopupCommand(0);

        QWidget separate;
        auto *other = new QLineEdit(&separate);
        separate.show();
        QTest::keyClicks(other, QStringLiteral("56"));
        QCOMPARE(other->text(), QStringLiteral("56"));
        QCOMPARE(pendingPopupCommand(), 0);

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        RecordingShellOpener opener;
        SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://service.example"));
        const QString before = window->sBarcodeBuffer();
        QTest::keyClick(window.get(), Qt::Key_F1);
        // The address is the base set above with the path of the help page behind it. Comparing
        // the whole list shows that F1 opened it once, and the unchanged buffer shows that the key
        // was not taken for part of a scan.
        QCOMPARE(opener.opened, QStringList{QStringLiteral("https://service.example/appredirect.php?page=helpcenter")});
        QCOMPARE(window->sBarcodeBuffer(), before);
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
        window->uctToolBar()->setBarcodeActivated(false);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the code that
// moc generates for it has to be included here, after the class.
QV_TEST_MAIN(tst_mainwindow_outside)
#include "tst_mainwindow_outside.moc"
