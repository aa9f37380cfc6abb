// The record window's own side of its record state and its saves, driven through the real
// widgets offscreen: the modified state and its header, the record-state picture on a separate
// window's stand-in and on the main window, the activity steps, the change notices, the editor
// events tick by tick, and a save through the window with the "Record Changed" question.
// Screenshots under build/screenshots/records/.

#include "DataWindowFixture.h"
#include "DatabaseOutage.h"
#include "PromptResponder.h"
#include "ShownPrompts.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"
#include "UserLocale.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "common/OneTimeTip.h"
#include "common/PromptInterface.h"
#include "common/ShutdownHook.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "data/query/sqlQuery.h"
#include "files/dbFile.h"
#include "mainwindow/frmMain.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/ucOptionListBox.h"
#include "records/editors/ucFileBox.h"
#include "records/editors/ucTextGuided.h"
#include "records/windows/RecordSaveCycle.h"
#include "records/windows/RecordStateRules.h"
#include "records/windows/dataWindowHost.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/ControlEnvironment.h"
#include "ui/GuiPrompt.h"
#include "ui/ImageStore.h"
#include "ui/WindowsColour.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Both names serve as the key for fx.catalog and as the table name in the SQL the tests run
// directly, so they must match the fixture's tables letter for letter.
const QString P = QStringLiteral("KT_Projects");
const QString C = QStringLiteral("KT_Clients");

// Joins table and field to the full name that fx.field and fx.fieldID look up: "KC_Name" becomes
// "KT_Projects.KC_Name". It covers project fields only; a client field is joined by hand from C.
QString pf(const char *column)
{
    return P + QLatin1Char('.') + QLatin1String(column);
}

// Stands for the separate record window (or, with mainWindow, for a record tab of the main
// window): a small form with its own record-state picture.
class TestHost : public dataWindowHost
{
public:
    // The picture starts hidden, so a visible one later proves that the window under test has
    // shown it. The label is a child of the form, which deletes it; the plain pointer needs no
    // cleanup.
    TestHost()
    {
        form.setObjectName(QStringLiteral("testHost"));
        form.resize(160, 90);
        icon = new QLabel(&form);
        icon->setObjectName(QStringLiteral("picDWicon"));
        icon->setGeometry(60, 20, 48, 48);
        icon->setAlignment(Qt::AlignCenter);
        icon->hide();
    }
    // The calls that matter to the tests only leave their name in calls, so a test can count them
    // or check that one did not come. openWindow forwards the window's signal of the same name to
    // this method.
    void stateChange() override { calls << QStringLiteral("stateChange"); }
    void focusChange() override { calls << QStringLiteral("focusChange"); }
    void RefreshToolbarPermissions() override {}
    void CloseSelf() override { calls << QStringLiteral("CloseSelf"); }
    void RefreshFormTitle() override { calls << QStringLiteral("RefreshFormTitle"); }
    void EnlargeToDataWindowOnDemand(dataWindowInterface *) override {}
    // Setting mainIcon switches two answers at once: the picture the window is given and
    // isMainWindow below. A test therefore turns the host from a separate window into the main
    // window, and back, with one assignment.
    QLabel *picDWicon() const override { return mainIcon ? mainIcon : icon; }
    bool bIsModalForm() const override { return false; }
    void SetStatusPanelText(const QString &) override {}
    bool isMainWindow() const override { return mainIcon != nullptr; }
    bool isHostEnabled() const override { return true; }
    bool isActiveForm() const override { return true; }
    void RefreshTabCaption() override { calls << QStringLiteral("RefreshTabCaption"); }
    // The test decides what the current tab holds. Null, the starting value, stands for a tab
    // without a record window, the case in which the main window's picture has to stay hidden.
    QWidget *GetTabDataObject() const override { return tabObject; }
    void closeDataBrowserTab(bool) override { calls << QStringLiteral("closeDataBrowserTab"); }

    // Declared as a value, so it lives as long as the host. openShownWindow makes the record
    // window a child of it, which is why the host has to be declared before the window in a test.
    QWidget form;
    QLabel *icon = nullptr;
    QLabel *mainIcon = nullptr;   // set: the host is the main window
    QWidget *tabObject = nullptr;
    QStringList calls;
};

// Numbers that traceCount looks up in the trace ring. A test takes the count before and after a
// step, and the difference tells how often the step was recorded.
constexpr int procLoadValues = 15105, procComputedFields = 15106;

// Counts how many entries of the ring carry the number. The result depends on what the ring still
// holds, so the tests call clearTraceRing before they take their first count and compare only with
// counts taken after it.
int traceCount(int procNo)
{
    const std::vector<int> numbers = traceRingNumbers();
    return int(std::count(numbers.begin(), numbers.end(), procNo));
}

// The cast yields null when the panel has no item for that field or the item is no FieldEditor.
// lineOf passes that null on instead of searching below it.
FieldEditor *editorOf(ucDataWindow &window, int fieldID)
{
    return dynamic_cast<FieldEditor *>(window.panelItem(fieldID));
}

// findChild searches the whole tree below the editor, so the line edit is found however deep the
// editor nests it. The result is null both for a missing editor and for one without a line edit.
QLineEdit *lineOf(ucDataWindow &window, int fieldID)
{
    FieldEditor *editor = editorOf(window, fieldID);
    return editor ? editor->findChild<QLineEdit *>() : nullptr;
}

// A gallery file linked at a new text file below the folder, in that upload state.
int storedTextFile(const QString &folder, const QString &name, int uploadStatus)
{
    const QString path = folder + QStringLiteral("/") + name;
    // The folder has to exist first: opening a QFile for writing creates the file but not the
    // folders above it.
    QDir().mkpath(folder);
    QFile text(path);
    if (!text.open(QIODevice::WriteOnly) || text.write("text") != 4)
        return 0;
    // Closing writes the buffered text out, so the complete file is on disk before storeAsLink is
    // given its path.
    text.close();
    dbFile file;
    file.storeMode = 1;
    file.originalFullPath = path;
    file.originalFileName = name;
    file.isShared = true;
    if (file.storeAsLink(4, nullptr) != 1)
        return 0;
    // The upload state is written straight into the table after the file is linked, so the row
    // ends in the state the test asked for, whatever storeAsLink left there. An editor learns of
    // it only when it reads the file's row again.
    if (!CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus = %1 WHERE ID = %2").arg(uploadStatus).arg(file.ID)},
                             nullptr))
        return 0;
    // The ID of the new file row. The failures above return 0, so callers check for a value
    // greater than 0 before they use it.
    return file.ID;
}

// Types into an editor's text box as the user does (the caret at the end).
void typeInto(QLineEdit *line, const QString &text)
{
    // The focus comes first, since taking it can select the text. end(false) then moves the caret
    // behind the last character and drops the selection, so the keys add to the text: "Apollo" and
    // " II" give "Apollo II" instead of " II" alone.
    line->setFocus();
    line->end(false);
    QTest::keyClicks(line, text);
}

} // namespace

// QtTest runs initTestCase once, then init before each test function and each of its data rows,
// and cleanupTestCase at the end. The tests build their own fixture, host and windows, in that
// order, so that the windows go first. What they share is the temporary folder, the clock and the
// application-wide settings that init puts back.
class tst_records_datawindow_save : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends in a slash, since the folder "db" is appended to it directly. The fixture gets the same
    // string when it builds its database.
    QString m_dataRoot;
    // The application's clock while these tests run, moved on by advance. init does not set it
    // back, so the seconds one test adds are still there for the next.
    ManualClock m_clock{QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0))};

    // Gives a test one run per engine. The column name "engine" has to match the QFETCH in the
    // test that uses these rows.
    static void engineRows()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

// A macro and not a method, because QVERIFY leaves a failed test by returning from the function it
// stands in; inside a helper it would leave only the helper and the test would go on without a
// database. The do/while wrapper makes the whole a single statement that ends with the caller's
// semicolon.
#define BUILD(fixture, engine)                                                                     \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(fixture.build(engine, m_dataRoot));                                                \
    } while (false)

    // Builds a window in the order the tests rely on: host, signal connections, then the load, so
    // that a notice raised while loading is logged in host.calls too. The tests pass task 6 with
    // the ID of an existing record and task 4 with ID 0 for a new one. The window keeps a pointer
    // to the host and the lambdas a reference, so the host must outlive it.
    std::unique_ptr<ucDataWindow> openWindow(TestHost &host, dbTable *table, int task, int recordID)
    {
        auto window = std::make_unique<ucDataWindow>();
        window->setHost(&host);
        QObject::connect(window.get(), &ucDataWindow::stateChange, [&host] { host.stateChange(); });
        QObject::connect(window.get(), &ucDataWindow::focusChange, [&host] { host.focusChange(); });
        window->resize(820, 560);
        window->InitializeDataWindow(table, task, recordID);
        window->ReloadDataWindow(recordID, -1, false);
        return window;
    }

    // The record window on its window's stand-in, shown and active.
    std::unique_ptr<ucDataWindow> openShownWindow(TestHost &host, dbTable *table, int task, int recordID)
    {
        // The form starts at 160 by 90; without this it would cut off the record window, which is
        // 820 by 560 and becomes its child.
        host.form.resize(820, 560);
        auto window = openWindow(host, table, task, recordID);
        // The window now has two owners, the unique_ptr and its Qt parent. That works because the
        // tests declare the host first: the unique_ptr deletes the window earlier, which takes it
        // off the form's list of children before the form deletes what is left there.
        window->setParent(&host.form);
        host.form.show();
        // setParent hides a widget, even one that was visible before, so the window needs its own
        // show besides that of the form.
        window->show();
        QApplication::setActiveWindow(&host.form);
        // Qt gives the keyboard focus only to widgets of the active window, so the tests that
        // check hasFocus could not work before this point. If the form does not become active in
        // time the result is null, which those tests catch with QVERIFY.
        if (!QTest::qWaitForWindowActive(&host.form))
            return nullptr;
        return window;
    }

    // Project 1 takes the activity state in its table, and the window reads it again.
    static bool readState(ucDataWindow &window, int state)
    {
        // The state goes into the table behind the window's back, without setActivityState, so
        // hotLocked is not touched by a state step. The statement names project 1, so this helper
        // fits only a window that shows that project.
        if (!CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET sysStatus = %1 WHERE ID = 1").arg(state)}, nullptr))
            return false;
        // Record ID 0 asks for the record the window already shows. The return value then confirms
        // that the window has really taken the state from the table.
        window.ReloadDataWindow(0, -1, false);
        return window.actStatus() == state;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        // The application gets a pointer to a member of this object, so cleanupTestCase has to
        // take it back before the object goes.
        setClock(&m_clock);
        controlEnvironment().shownInTaskList = true;
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        // Each name is the key in the store and the file name in the resources as well: "browse"
        // is loaded from ":/icons/16/browse.png". The 32-pixel pictures below follow the same
        // pattern in their own folder.
        for (const char *icon : {"browse", "xicon14", "xicon14-disabled", "save1", "settings", "dtmenu",
                                 "dw-arrow-blue-trans", "dw-arrow-red-trans", "down-arrow-red"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
        for (const char *icon : {"freeze", "document", "lock", "recycle", "warning", "critical", "info"})
            imgIconStore32px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/32/%1.png").arg(QLatin1String(icon))));
    }

    // Takes back the pointer to m_clock while the member still exists; code that asks for the time
    // during the exit would otherwise read a destroyed object.
    void cleanupTestCase() { setClock(nullptr); }

    void init()
    {
        // Each fixture builds its data afresh and the tests change rows by direct SQL. A result
        // cached in an earlier test could otherwise be handed to the next one.
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues().screenScaleFactor = 1.0;
        globalConfig().formLabelAlignment = 3;
        // delayedRecalculation switches this off for a while. If a check fails there, the test
        // returns before it switches it on again, and the tests after it would run as if the
        // program were shutting down.
        setAppRunning(true);
    }

    // ---- rules -----------------------------------------------------------------------------

    void stateRules_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("hot");
        // In these rows the lock is raised by the steps 1 to 2 and 2 to 3 only. Going down does
        // not raise it, and neither does the jump from 1 to 3, although that goes up as well.
        QTest::newRow("0 to 1") << 0 << 1 << false;
        QTest::newRow("2 to 1") << 2 << 1 << false;
        QTest::newRow("1 to 2") << 1 << 2 << true;
        QTest::newRow("2 to 3") << 2 << 3 << true;
        QTest::newRow("1 to 3") << 1 << 3 << false;
    }

    void stateRules()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, hot);
        QCOMPARE(RecordStateRules::raisesHotLock(from, to), hot);
        // Both strings start with a marker text, so the check after the call shows whether they
        // were touched. State 7 has no picture: the call returns false and must leave the strings
        // as they are.
        QString key = QStringLiteral("kept"), tip = QStringLiteral("kept");
        QVERIFY(!RecordStateRules::statePicture(7, &key, &tip));
        QCOMPARE(key, QStringLiteral("kept"));
        QVERIFY(RecordStateRules::statePicture(2, &key, &tip));
        QCOMPARE(tip, QStringLiteral("This record is write protected"));
        // A burst of changes: the third tick after the last one is due, once.
        int delay = 0;
        // The counter at 0 means that no change is waiting, and a tick then reports nothing due.
        QVERIFY(!RecordStateRules::tickDelay(delay));
        RecordStateRules::restartDelay(delay);
        QVERIFY(!RecordStateRules::tickDelay(delay));
        // The second change starts the count again after one tick has gone by. Without this
        // restart the ticks would add up to three at the second one below, and the recalculation
        // would be due one tick too early.
        RecordStateRules::restartDelay(delay);
        QVERIFY(!RecordStateRules::tickDelay(delay));
        QVERIFY(!RecordStateRules::tickDelay(delay));
        QVERIFY(RecordStateRules::tickDelay(delay));
        // The due tick has used the counter up, so the next one reports nothing until another
        // change restarts it.
        QVERIFY(!RecordStateRules::tickDelay(delay));
    }

    // ---- modified state --------------------------------------------------------------------

    // Changing a field and back raises stateChange twice, with the header's colours; a picture
    // field never does.
    void modifiedStateAndHeader()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        TestHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->show();
        // The spy counts from here on, while host.calls has been logging since the window was
        // opened. Both are expected to hold 2 at the end, which also shows that loading a record
        // raises no stateChange.
        QSignalSpy spy(window.get(), &ucDataWindow::stateChange);
        QVERIFY(!window->isModified());
        QvTest::snap(window.get(), QStringLiteral("records"), QStringLiteral("datawindow-header-unmodified"));
        QVERIFY(QvTest::nearColour(window->headerLabel(1)->palette().color(QPalette::WindowText), ColourFromNumber(14639161), 2));

        QLineEdit *name = lineOf(*window, fx.fieldID(pf("KC_Name")));
        QVERIFY(name);
        typeInto(name, QStringLiteral("X"));
        // The single letter turns "Apollo" into "ApolloX", and the window changes from unmodified
        // to modified once.
        QCOMPARE(spy.count(), 1);
        QVERIFY(window->isModified());
        QVERIFY(QvTest::nearColour(window->headerLabel(1)->palette().color(QPalette::WindowText), ColourFromNumber(3289840), 2));
        QVERIFY(QvTest::nearColour(window->headerLabel(2)->palette().color(QPalette::WindowText), ColourFromNumber(3289840), 2));
        QvTest::snap(window.get(), QStringLiteral("records"), QStringLiteral("datawindow-header-modified"));
        // Removing the X brings back the value that was read. The window goes back to unmodified
        // and signals again, so the state follows the comparison with the stored value and not the
        // fact that a key was pressed.
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(spy.count(), 2);
        QVERIFY(!window->isModified());
        QCOMPARE(host.calls.count(QStringLiteral("stateChange")), 2);

        // The picture field (a file field): neither modified state nor delay.
        auto *photo = dynamic_cast<ucFileBox *>(window->panelItem(fx.fieldID(pf("KC_Photo"))));
        QVERIFY(photo);
        // Typing into the name has left a recalculation waiting, due on the third tick. Four ticks
        // use it up here, so that it cannot be counted against the picture field further down.
        for (int tick = 0; tick < 4; ++tick)
            window->runTaskTimerTick();  // the name's pending recalculation
        clearTraceRing();
        const int computedBefore = traceCount(procComputedFields);
        const int shownFile = storedTextFile(m_root.path() + QStringLiteral("/picked"), QStringLiteral("plan.txt"), 3);
        QVERIFY(shownFile > 0);
        // Reading another file into the editor marks the editor itself as modified. The checks
        // below show that this does not pass on to the window: no further signal, and still
        // unmodified.
        photo->ReloadFileDataFromDB(shownFile);
        QVERIFY(photo->isModified);
        QCOMPARE(spy.count(), 2);
        QVERIFY(!window->isModified());
        // One tick more than a waiting recalculation needs. If the picture field had started the
        // delay, the computed fields would have run by now and the count would have grown.
        for (int tick = 0; tick < 4; ++tick)
            window->runTaskTimerTick();
        QCOMPARE(traceCount(procComputedFields), computedBefore);
    }

    // ---- the task timer --------------------------------------------------------------------

    // Changes closer than two ticks recalculate once, on the third tick after the last change;
    // during the shutdown a pending recalculation does not run.
    void delayedRecalculation()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        TestHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->show();
        QLineEdit *name = lineOf(*window, fx.fieldID(pf("KC_Name")));
        // Loading the record has left entries in the ring, so it is emptied and the count taken
        // before the first key. The checks below are made against this number.
        clearTraceRing();
        const int before = traceCount(procComputedFields);
        typeInto(name, QStringLiteral("a"));
        window->runTaskTimerTick();
        typeInto(name, QStringLiteral("b"));
        window->runTaskTimerTick();
        typeInto(name, QStringLiteral("c"));
        // Each key restarts the delay, so the ticks after "a" and "b" no longer count. These are
        // the first and second tick after "c", and nothing may have run yet; the one after the
        // check is the third and brings the single recalculation.
        window->runTaskTimerTick();
        window->runTaskTimerTick();
        QCOMPARE(traceCount(procComputedFields), before);
        window->runTaskTimerTick();
        QCOMPARE(traceCount(procComputedFields), before + 1);
        // Two more ticks with no change in between: the three keys together cost one
        // recalculation, not one each.
        window->runTaskTimerTick();
        window->runTaskTimerTick();
        QCOMPARE(traceCount(procComputedFields), before + 1);

        // The new key makes a recalculation wait while the program is still running. The flag is
        // switched off only afterwards, so the five ticks meet a waiting change and still must not
        // run it.
        typeInto(name, QStringLiteral("d"));
        setAppRunning(false);
        for (int tick = 0; tick < 5; ++tick)
            window->runTaskTimerTick();
        QCOMPARE(traceCount(procComputedFields), before + 1);
        setAppRunning(true);
    }

    // Hover polling shows the field-menu button only while the host form is active; any focus
    // received parks the button.
    void hoverAndFocus()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        TestHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *status = dynamic_cast<ucOptionListBox *>(window->panelItem(fx.fieldID(pf("KC_Status"))));
        QVERIFY(status && status->dataControl());
        QWidget *list = status->dataControl();
        // The mouse is really placed over the middle of the status list, because the hover check
        // looks at where the pointer is and gets no mouse event in this test.
        QCursor::setPos(list->mapToGlobal(list->rect().center()));

        // A second window takes the front. The pointer still lies over the list, so a target of 0
        // after the tick can only come from the record window not being active.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        window->runTaskTimerTick();
        QCOMPARE(window->fieldMenuTarget(), 0);

        QApplication::setActiveWindow(window.get());
        window->runTaskTimerTick();
        QCOMPARE(window->fieldMenuTarget(), fx.fieldID(pf("KC_Status")));
        // A parked button lies at -600, so a left edge above 0 shows that it has been moved onto
        // the form.
        QVERIFY(window->twipsGeometry(window->fieldMenuButton()).left() > 0);

        // The focus parks the button outside the form (a later mouse move over a field may show
        // it again): where it is when the focus change is told.
        window->taskTimer()->stop();
        QPointF parkedAt;
        // The position is noted inside the signal, at the moment the focus change is told. Read
        // after the events had run, it could already be that of a button shown again, as the
        // pointer still lies over the status list.
        connect(window.get(), &ucDataWindow::focusChange, window.get(),
                [&] { parkedAt = window->twipsGeometry(window->fieldMenuButton()).topLeft(); });
        lineOf(*window, fx.fieldID(pf("KC_Budget")))->setFocus();
        QApplication::processEvents();
        QCOMPARE(parkedAt, QPointF(-600, -600));
        QVERIFY(host.calls.contains(QStringLiteral("focusChange")));
    }

    // ---- activity state and picture ----------------------------------------------------------

    void activitySteps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("hot");
        QTest::newRow("0 to 1") << 0 << 1 << false;
        QTest::newRow("2 to 1") << 2 << 1 << false;
        QTest::newRow("1 to 2") << 1 << 2 << true;
        QTest::newRow("2 to 3") << 2 << 3 << true;
    }

    void activitySteps()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, hot);
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        fx.catalog(P)->optAllowActivity = true;
        fx.catalog(P)->optAllowProtection = true;
        TestHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        // hotLocked the other way round before the step: a raising write first when the step
        // lowers the state.
        QVERIFY(!window->hotLocked());
        // For a step that expects no lock, the lock is switched on first, since a lock that was
        // off all along would pass without proving anything. In the row "0 to 1" the window writes
        // 2 and is locked, the table is set to 0 and read again, and writing 1 must then release
        // the lock.
        if (!hot)
            QVERIFY(window->setActivityState(2) && window->hotLocked());
        QVERIFY(readState(*window, from));
        QVERIFY(window->setActivityState(to));
        QCOMPARE(window->hotLocked(), hot);
        // The window shows the written state after its next reading.
        QCOMPARE(window->actStatus(), from);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT sysStatus FROM KT_Projects WHERE ID = 1")), QString::number(to));

        // Without a status field nothing is written and hotLocked stays.
        dbColumn *status = fx.catalog(P)->recStatusColumn;
        // The column is taken out of the catalog in memory only; the table keeps it. The window
        // then finds no field for the state and has to refuse the step.
        fx.catalog(P)->recStatusColumn = nullptr;
        // The state asked for leans against the lock just checked: 1 when it is on, 2 when it is
        // off. A lock that is unchanged afterwards shows that the refused call had no side effect.
        QVERIFY(!window->setActivityState(hot ? 1 : 2));
        QCOMPARE(window->hotLocked(), hot);
        fx.catalog(P)->recStatusColumn = status;
    }

    // The four pictures on the stand-in of the separate window and on the main window; in the
    // main window only while the current tab holds a record window. Another state leaves them.
    void recordStatePictures()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        fx.catalog(P)->optAllowActivity = true;
        fx.catalog(P)->optAllowProtection = true;
        TestHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        // The position in the list is the state, 0 to 3. State 1, the active record, has a picture
        // but an empty tooltip.
        const QStringList tips = {QStringLiteral("This record is deactivated"), QString(),
                                  QStringLiteral("This record is write protected"),
                                  QStringLiteral("This record has been discarded permanently")};
        const QStringList names = {QStringLiteral("deactivated"), QStringLiteral("active"),
                                   QStringLiteral("write-protected"), QStringLiteral("discarded")};
        host.form.show();
        for (int state = 0; state < 4; ++state) {
            QVERIFY(readState(*window, state));
            window->RefreshRecStateIcon();
            QVERIFY(host.icon->isVisible());
            QCOMPARE(host.icon->toolTip(), tips.at(state));
            QVERIFY(!host.icon->pixmap().isNull());
            QvTest::snap(&host.form, QStringLiteral("records"), QStringLiteral("datawindow-state-host-") + names.at(state));
        }
        // The picture of state 3 is kept so that state 9, which has none, can be checked against
        // it. Comparing cache keys shows that the label still holds that very pixmap and was not
        // given another one.
        const QPixmap discarded = host.icon->pixmap();
        QVERIFY(readState(*window, 9));
        window->RefreshRecStateIcon();
        QCOMPARE(host.icon->toolTip(), tips.at(3));
        QCOMPARE(host.icon->pixmap().cacheKey(), discarded.cacheKey());

        frmMain main(false);
        main.resize(900, 600);
        main.show();
        // From here the host acts as the main window, because isMainWindow answers from this
        // pointer as well. The label belongs to main; the host only borrows it.
        host.mainIcon = main.picDWicon();
        host.tabObject = nullptr;
        QVERIFY(readState(*window, 1));
        window->RefreshRecStateIcon();
        // State 1 has a picture, as the loop above has shown, so a hidden label here is due to the
        // tab, which holds no record window.
        QVERIFY(!main.picDWicon()->isVisible());
        host.tabObject = window.get();
        for (int state = 0; state < 4; ++state) {
            QVERIFY(readState(*window, state));
            window->RefreshRecStateIcon();
            QVERIFY(main.picDWicon()->isVisible());
            QCOMPARE(main.picDWicon()->toolTip(), tips.at(state));
            QvTest::snap(main.picDWicon(), QStringLiteral("records"), QStringLiteral("datawindow-state-main-") + names.at(state));
        }
        // The caption: the tab in the main window, the title of a separate window.
        window->RefreshContainerTitle();
        QCOMPARE(host.calls.count(QStringLiteral("RefreshTabCaption")), 1);
        QVERIFY(!host.calls.contains(QStringLiteral("RefreshFormTitle")));
        // The host is a separate window again, so the next call must go to the form title and
        // leave the tab count at 1. It also drops the pointer into main, which is destroyed before
        // the host.
        host.mainIcon = nullptr;
        window->RefreshContainerTitle();
        QCOMPARE(host.calls.count(QStringLiteral("RefreshFormTitle")), 1);
        QCOMPARE(host.calls.count(QStringLiteral("RefreshTabCaption")), 1);
    }

    // ---- change notices ----------------------------------------------------------------------

    void changeNotices_data() { engineRows(); }

    // Record 0 closes an existing-record window whose record is gone, never a new-record
    // window; a modified window is not reloaded while a waiting picker takes the new record; an
    // unmodified one showing the record reloads once; the file notice passes an empty file
    // editor over.
    void changeNotices()
    {
        QFETCH(QString, engine);
        DataWindowFixture fx;
        BUILD(fx, engine);
        TestHost host;
        auto existing = openWindow(host, fx.catalog(P), 6, 2);
        // Both windows share one host. The single CloseSelf expected below therefore covers both
        // at once: a wrong close of the new-record window would make it 2.
        auto fresh = openWindow(host, fx.catalog(P), 4, 0);
        // Direct SQL tells no window that the record is gone. The notices with record ID 0 that
        // follow are what makes the windows look.
        QVERIFY(CatalogBuilder::run({QStringLiteral("DELETE FROM KT_Projects WHERE ID = 2")}, nullptr));
        existing->RefreshDataWindowOnChange(fx.catalog(P), 0);
        fresh->RefreshDataWindowOnChange(fx.catalog(P), 0);
        QCOMPARE(host.calls.count(QStringLiteral("CloseSelf")), 1);

        // A modified window keeps its edits; the waiting picker takes the new client.
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        typeInto(lineOf(*window, fx.fieldID(pf("KC_Name"))), QStringLiteral("!"));
        QVERIFY(window->isModified());
        auto *client = dynamic_cast<ucTextGuided *>(window->panelItem(fx.fieldID(pf("KC_Client"))));
        QVERIFY(client);
        // Marks the picker as waiting for a new record. The notice about client 2 is then taken
        // over as its value, without the window being read again.
        client->bWaitingForXData = true;
        const qint64 readAt = window->recordRetrieveTime();
        // Moves the time on, so that a reload would show as a later retrieve time. With the clock
        // standing still the time would be the same with or without a reload, and the check would
        // prove nothing.
        m_clock.advance(5);
        window->RefreshDataWindowOnChange(fx.catalog(C), 2);
        QCOMPARE(client->currentValue(), QStringLiteral("2"));
        QCOMPARE(editorOf(*window, fx.fieldID(pf("KC_Name")))->currentValue(), QStringLiteral("Apollo!"));
        QCOMPARE(window->recordRetrieveTime(), readAt);

        // Unmodified and showing client 1: read again.
        auto reader = openWindow(host, fx.catalog(P), 6, 1);
        const qint64 firstRead = reader->recordRetrieveTime();
        m_clock.advance(5);
        reader->RefreshDataWindowOnChange(fx.catalog(C), 2);
        QCOMPARE(reader->recordRetrieveTime(), firstRead);
        reader->RefreshDataWindowOnChange(fx.catalog(C), 1);
        QVERIFY(reader->recordRetrieveTime() > firstRead);

        // The file notice: the empty file editor is passed over; the one showing the file reads
        // it again.
        auto *photo = dynamic_cast<ucFileBox *>(reader->panelItem(fx.fieldID(pf("KC_Photo"))));
        QVERIFY(photo);
        QCOMPARE(photo->currentFile()->ID, 0);
        // The empty editor's file ID is 0, the same number as in this notice. It still has to be
        // passed over, since 0 stands for no file and not for a file both sides share.
        reader->NotifyFileBox(1, 0);
        QCOMPARE(photo->currentFile()->ID, 0);
        // State 1 is shown as "Upload In Queue", state 3 as the file name. The label therefore
        // tells whether the editor has read the row again.
        const int queued = storedTextFile(m_root.path() + QStringLiteral("/picked-") + engine, QStringLiteral("brief.txt"), 1);
        QVERIFY(queued > 0);
        photo->ReloadFileDataFromDB(queued);
        QCOMPARE(photo->fileLabel()->text(), QStringLiteral("Upload In Queue"));
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus = 3 WHERE ID = %1").arg(queued)}, nullptr));
        // The table already holds state 3 at this point, but the notice names another file. The
        // old label shows that the editor does not read again for a file that is not its own.
        reader->NotifyFileBox(1, queued + 1);
        QCOMPARE(photo->fileLabel()->text(), QStringLiteral("Upload In Queue"));
        reader->NotifyFileBox(1, queued);
        QCOMPARE(photo->fileLabel()->text(), QStringLiteral("brief.txt"));
    }

    // With two record pickers showing the changed record only one reload runs; the file
    // notice passes the empty file editor before the matching one over.
    void firstMatchesOnly()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        const int projects = fx.catalogID(P), clients = fx.catalogID(C);
        // Enters the field in the catalog only and returns its new ID, or 0 on failure. The
        // columns in the project table itself are added further down with sqlCreateColumn.
        const auto addField = [&](int table, const QString &local, const QString &name, int dataType) {
            sqlQuery q;
            return q.directInsertIntoSysColumns(local, name, table, dataType, 0, QString()) == 1 ? q.lastInsertedID() : 0;
        };
        const int sponsor = addField(projects, QStringLiteral("Sponsor"), QStringLiteral("KC_Sponsor"), 40);
        const int sponsored = addField(clients, QStringLiteral("Sponsored"), QStringLiteral("KC_Sponsored"), 40);
        const int plan = addField(projects, QStringLiteral("Plan"), QStringLiteral("KC_Plan"), 60);
        QVERIFY(sponsor > 0 && sponsored > 0 && plan > 0);
        CatalogBuilder rows;
        // The two link fields name each other as counterpart, so both had to be entered first, to
        // have both IDs. Each row also says which table it points to and which field is shown for
        // the linked record.
        QVERIFY(rows.updateRow(2, sponsor, {{QStringLiteral("xRefType"), 4}, {QStringLiteral("xTableID"), clients},
                                            {QStringLiteral("xCounterColumnID"), sponsored},
                                            {QStringLiteral("xDisplayColumnID"), fx.fieldID(C + QStringLiteral(".KC_Name"))}}));
        QVERIFY(rows.updateRow(2, sponsored, {{QStringLiteral("xRefType"), 3}, {QStringLiteral("xTableID"), projects},
                                              {QStringLiteral("xCounterColumnID"), sponsor},
                                              {QStringLiteral("xDisplayColumnID"), fx.fieldID(pf("KC_Name"))}}));
        // Puts both new fields on the "General" tab at the same left edge. With a height of 315
        // the first ends at 3015, above the second one's top at 3200, so they do not overlap.
        for (const auto &[id, top] : {std::pair{sponsor, 2700}, std::pair{plan, 3200}}) {
            sqlQuery q;
            dbTable *placements = systemTableByCode(16);
            for (const auto &value : QList<std::pair<QString, QVariant>>{
                     {QStringLiteral("isVisible"), 1}, {QStringLiteral("formTabOrder"), 1},
                     {QStringLiteral("formTabName"), QStringLiteral("General")}, {QStringLiteral("itemPosX"), 300},
                     {QStringLiteral("itemPosY"), top}, {QStringLiteral("totWidth"), 4500},
                     {QStringLiteral("totHeight"), 315}, {QStringLiteral("controlWidth"), 3000}})
                q.insertUpdateSetColumnValByName(value.first, value.second, placements);
            q.setWhereConditionByName(placements, QStringLiteral("desObjectID"), 1, id, 1);
            q.setWhereConditionByName(placements, QStringLiteral("desObjectType"), 1, 2, 1);
            QCOMPARE(q.sqlUpdate(placements), 1);
        }
        sqlQuery columns;
        QCOMPARE(columns.sqlCreateColumn(P, QStringLiteral("KC_Sponsor"), 10, QStringLiteral("0"), false), 1);
        QCOMPARE(columns.sqlCreateColumn(P, QStringLiteral("KC_Plan"), 60, QStringLiteral("0"), false), 1);
        const int planFile = storedTextFile(m_root.path() + QStringLiteral("/plans"), QStringLiteral("roadmap.txt"), 1);
        QVERIFY(planFile > 0);
        // Project 1 now names client 1 twice, in KC_Client and in KC_Sponsor, so a notice about
        // client 1 matches two pickers of the same window.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET KC_Sponsor = 1, KC_Plan = %1 WHERE ID = 1").arg(planFile)},
                                    nullptr));
        // The catalog in memory does not know the new fields yet. It has to be read again before
        // the window opens, as the window builds its editors from it.
        QVERIFY(fx.reload());

        TestHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        // Makes sure that the second picker is really on the form. With only one picker there, the
        // single reload checked below would be no evidence.
        QVERIFY(window->panelItem(sponsor));
        auto *planBox = dynamic_cast<ucFileBox *>(window->panelItem(plan));
        QVERIFY(planBox);
        QCOMPARE(planBox->fileLabel()->text(), QStringLiteral("Upload In Queue"));
        // Count from an empty trace ring: the loads so far may have filled it.
        clearTraceRing();
        const int loads = traceCount(procLoadValues);
        window->RefreshDataWindowOnChange(fx.catalog(C), 1);
        QCOMPARE(traceCount(procLoadValues), loads + 1);

        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus = 3 WHERE ID = %1").arg(planFile)}, nullptr));
        // The photo editor is empty and the plan editor holds the file. The notice must get past
        // the first and reach the second, whose label then changes from the queue text to the file
        // name.
        window->NotifyFileBox(1, planFile);
        QCOMPARE(planBox->fileLabel()->text(), QStringLiteral("roadmap.txt"));
        // Reading the file's state again is no edit by the user, so the editor must not count as
        // modified.
        QVERIFY(!planBox->isModified);
    }

    // ---- saving through the window -----------------------------------------------------------

    void saveThroughTheWindow_data() { engineRows(); }

    // The window's editors are what the save writes; another user's change asks "Record
    // Changed", and "Refresh Record" reads the record again; a refused save keeps the edits.
    void saveThroughTheWindow()
    {
        QFETCH(QString, engine);
        DataWindowFixture fx;
        BUILD(fx, engine);
        TestHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->show();
        typeInto(lineOf(*window, fx.fieldID(pf("KC_Name"))), QStringLiteral(" II"));
        m_clock.advance(10);
        {
            // The responder stands in for the user within this block only. No question may come
            // up, because nobody else has changed the record since it was read.
            PromptResponder user;
            QCOMPARE(window->SaveRecord(), 1);
            QCOMPARE(user.asked().size(), 0);
        }
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = 1")), QStringLiteral("Apollo II"));
        window->ReloadDataWindow(0, -1, true);
        QVERIFY(!window->isModified());

        // Another workstation saves meanwhile.
        typeInto(lineOf(*window, fx.fieldID(pf("KC_Name"))), QStringLiteral("I"));
        {
            // A second connection to the same database plays the other workstation, so the change
            // reaches the table without passing through the window or its own connection.
            dbConnection other;
            TestConnection::pointAtOpenDatabase(other);
            QCOMPARE(other.ConnectDB(false), 1);
            sqlQuery q;
            q.ConnectionObject(&other);
            q.insertUpdateSetColumnValByName(QStringLiteral("KC_Name"), QStringLiteral("Artemis"), fx.catalog(P));
            q.insertUpdateSetColumnValByName(QStringLiteral("sysModifiedOn"), QStringLiteral("20240506100005"), fx.catalog(P));
            QCOMPARE(q.sqlUpdateSingleRowByID(fx.catalog(P), 1), 1);
            other.DisconnectDB();
        }
        m_clock.advance(10);
        // Brings in the program's real prompt in place of a scripted answer, since this part looks
        // at the dialog itself, its title and its buttons.
        GuiPrompt::install();
        QString title;
        QStringList buttons;
        // Has to be set up before SaveRecord, because that call does not return while the dialog
        // is open. The function then runs during the dialog and closes it through the button.
        QvTest::whenModal([&](QDialog *dialog) {
            title = dialog->windowTitle();
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                // The dialog also contains buttons that are not in use for this question. Only
                // those the user can see go into the list.
                if (button->isVisible())
                    buttons << button->text();
            }
            QvTest::snap(dialog, QStringLiteral("records"), QStringLiteral("datawindow-record-changed"));
            if (auto *refresh = dialog->findChild<QPushButton *>(QStringLiteral("cmdCustom2")))
                refresh->click();
        });
        const int result = window->SaveRecord();
        setPromptInterface(nullptr);
        QCOMPARE(title, QStringLiteral("Record Changed"));
        // A single "&" in a Qt button text marks the shortcut key, so a visible one is written as
        // "&&". Both spellings are accepted here.
        QVERIFY2(buttons.contains(QStringLiteral("Proceed && Overwrite")) || buttons.contains(QStringLiteral("Proceed & Overwrite")),
                 qPrintable(buttons.join(QLatin1Char('|'))));
        // "Refresh Record" gives the save up: the result is 0, the "I" just typed is gone, and the
        // editor shows the other user's "Artemis".
        QCOMPARE(result, 0);
        QCOMPARE(editorOf(*window, fx.fieldID(pf("KC_Name")))->currentValue(), QStringLiteral("Artemis"));
        QVERIFY(!window->isModified());

        // A uniqueness refusal keeps the edits and the window as it was.
        fx.field(pf("KC_Name"))->dupAction = 2;
        typeInto(lineOf(*window, fx.fieldID(pf("KC_Name"))), QStringLiteral("X"));
        {
            PromptResponder user;
            // The order matters. The new record gets the name "ArtemisX" by hand, then the first
            // window saves "Artemis" with the X added, and only then is the new one saved. At that
            // moment its name is taken and the save is refused.
            auto fresh = openWindow(host, fx.catalog(P), 4, 0);
            typeInto(lineOf(*fresh, fx.fieldID(pf("KC_Name"))), QStringLiteral("ArtemisX"));
            QCOMPARE(window->SaveRecord(), 1);
            QCOMPARE(fresh->SaveRecord(), 0);
            QCOMPARE(user.asked().last().title, QStringLiteral("Uniqueness Violation"));
            // After the refusal the window is still that of a new record: no row ID, the same
            // task, and the typed name in place, so the user can change the name and save again.
            QCOMPARE(fresh->targetRowID(), 0);
            QCOMPARE(fresh->currentTask(), 4);
            QVERIFY(fresh->isModified());
            QCOMPARE(editorOf(*fresh, fx.fieldID(pf("KC_Name")))->currentValue(), QStringLiteral("ArtemisX"));
        }
        fx.field(pf("KC_Name"))->dupAction = 0;
    }

    void saveDuringAnOutageOffersRetry_data()
    {
        QTest::addColumn<bool>("terminate");
        QTest::newRow("Retry until the server answers") << false;
        QTest::newRow("Terminate Application") << true;
    }

    // A save while the way to the server is gone: the "Database Error" window offers "Retry"
    // and "Terminate Application", not a message with OK alone. Retry while the server is still
    // out asks again; once it answers, Retry saves the edits that waited in the window. Terminate
    // Application runs the shutdown and writes nothing.
    void saveDuringAnOutageOffersRetry()
    {
        QFETCH(bool, terminate);
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("postgres"));
        TestHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->show();
        typeInto(lineOf(*window, fx.fieldID(pf("KC_Name"))), QStringLiteral(" II"));
        m_clock.advance(10);
        bool shutdown = false;
        // The hook only sets a flag, which tells the test that the shutdown was started. It refers
        // to a local variable and is therefore taken back as soon as the save is over.
        setShutdownHook([&shutdown] { shutdown = true; });
        // The outage begins after the record is loaded and the name typed, so the save is the
        // first thing to run into it.
        DatabaseOutage outage(currentConnection().sRemoteDBName);
        QVERIFY2(outage.error().isEmpty(), qPrintable(outage.error()));
        QStringList buttons;
        int offered = 0;
        int result = 0;
        {
            ShownPrompts user(QStringLiteral("records"),
                              QStringLiteral("datawindow-save-outage-%1").arg(terminate ? "terminate" : "retry"),
                              [&](QDialog *dialog, const PromptRequest &request) {
                                  if (request.title != QLatin1String("Database Error"))
                                      return QStringLiteral("cmdOK");
                                  // The buttons are noted for the first window only. The retry
                                  // case opens a second one, which would put the same names into
                                  // the list twice.
                                  if (++offered == 1) {
                                      for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                                          if (button->isVisible())
                                              buttons << button->text();
                                      }
                                  }
                                  if (terminate)
                                      return QStringLiteral("cmdCustom2");
                                  // The first Retry meets a server that is still out, so the
                                  // question comes again. At the second window the outage is
                                  // lifted before the answer, and that Retry succeeds: two windows
                                  // and a result of 1, against one window and 0 for Terminate
                                  // Application.
                                  if (offered == 2)
                                      outage.lift();
                                  return QStringLiteral("cmdCustom1");
                              });
            result = window->SaveRecord();
            for (const PromptRequest &request : user.asked()) {
                QCOMPARE(request.title, QStringLiteral("Database Error"));
                QVERIFY2(request.message.contains(currentConnection().LostConnectionText()), qPrintable(request.message));
            }
        }
        setShutdownHook(nullptr);
        // In the terminate case the outage is still in force here. The server must answer again
        // before the stored name can be read below.
        outage.lift();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Retry"), QStringLiteral("Terminate Application")}));
        QCOMPARE(offered, terminate ? 1 : 2);
        QCOMPARE(shutdown, terminate);
        QCOMPARE(result, terminate ? 0 : 1);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = 1")),
                 terminate ? QStringLiteral("Apollo") : QStringLiteral("Apollo II"));
        // The typed name stays in the editor in both cases, also where the table still holds
        // "Apollo".
        QCOMPARE(editorOf(*window, fx.fieldID(pf("KC_Name")))->currentValue(), QStringLiteral("Apollo II"));
        QvTest::snap(window.get(), QStringLiteral("records"),
                     QStringLiteral("datawindow-after-outage-%1").arg(terminate ? "terminate" : "retry"));
    }

    void hiddenClientKeepsItsLink_data() { engineRows(); }

    // A client the user may not read: the project's Client editor shows no name, and saving the
    // project with another change keeps its client as stored.
    void hiddenClientKeepsItsLink()
    {
        QFETCH(QString, engine);
        DataWindowFixture fx;
        BUILD(fx, engine);
        // The clients get another owner, and the rights open to any user are taken from the table
        // and from its fields. This is done before the window opens, so that the picker already
        // meets a client it may not show.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Clients SET sysOwnerID = 8")}, nullptr));
        dbTable *clients = fx.catalog(C);
        clients->authSelectAnyUser = false;
        for (dbColumn *field : clients->dbColsByID)
            field->authAnyUser = 0;
        TestHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->show();
        auto *client = dynamic_cast<ucTextGuided *>(editorOf(*window, fx.fieldID(pf("KC_Client"))));
        QVERIFY(client);
        QCOMPARE(client->textBox()->text(), QString());
        // The text shown and the stored link are separate: the box is empty while the value is
        // still client 1. Taking the empty box for an empty link would wipe the client at the next
        // save.
        QCOMPARE(client->currentValue(), QStringLiteral("1"));
        QvTest::snap(window.get(), QStringLiteral("records"), QStringLiteral("datawindow-hidden-client-%1").arg(engine));
        typeInto(lineOf(*window, fx.fieldID(pf("KC_Name"))), QStringLiteral(" II"));
        m_clock.advance(10);
        PromptResponder user;
        QCOMPARE(window->SaveRecord(), 1);
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = 1")), QStringLiteral("Apollo II"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Client FROM KT_Projects WHERE ID = 1")), QStringLiteral("1"));
        // Read again, it still shows no name and keeps the client.
        window->ReloadDataWindow(0, -1, true);
        // The editor is looked up again, so the checks do not depend on the reload keeping the
        // same object.
        client = dynamic_cast<ucTextGuided *>(editorOf(*window, fx.fieldID(pf("KC_Client"))));
        QVERIFY(client);
        QCOMPARE(client->textBox()->text(), QString());
        QCOMPARE(client->currentValue(), QStringLiteral("1"));
        QVERIFY(!window->isModified());
    }

    void refusedNumberStopsTheSave_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("task");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        for (const char *engine : {"sqlite", "postgres"}) {
            // 99999999999 lies far beyond 2147483647, the largest 32-bit integer. In the German
            // row the comma is the decimal mark, so "1,2,3" has two of them and is no single
            // number.
            QTest::addRow("%s: existing record", engine) << QString::fromLatin1(engine) << 6 << "C" << "99999999999";
            QTest::addRow("%s: new record", engine) << QString::fromLatin1(engine) << 4 << "C" << "99999999999";
            QTest::addRow("%s: two decimal marks", engine) << QString::fromLatin1(engine) << 6 << "de_DE" << "1,2,3";
        }
    }

    // A number too large for its field, or whose marks do not read as one number, stops the
    // save with "Invalid numeric!" and a message naming the field: nothing is written, the
    // focus is in the field and it still shows what was typed.
    void refusedNumberStopsTheSave()
    {
        QFETCH(QString, engine);
        QFETCH(int, task);
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        // Declared first, so the locale is in force while the fixture and the window are built and
        // until they are gone again.
        UserLocale user(locale);
        DataWindowFixture fx;
        BUILD(fx, engine);
        TestHost host;
        auto window = openShownWindow(host, fx.catalog(P), task, task == 6 ? 1 : 0);
        QVERIFY(window);
        const int projects = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Projects")).toInt();
        QLineEdit *budget = lineOf(*window, fx.fieldID(pf("KC_Budget")));
        QVERIFY(budget);
        if (task == 4)
            typeInto(lineOf(*window, fx.fieldID(pf("KC_Name"))), QStringLiteral("Cassini"));
        budget->setFocus();
        budget->selectAll();
        if (locale == QLatin1String("C")) {
            QTest::keyClicks(budget, typed);
        } else {
            // Pasted whole: typed key by key, an integer's decimal marks are not taken.
            QGuiApplication::clipboard()->setText(typed);
            QTest::keyClick(budget, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(budget->text(), typed);
        }
        // The text is read back from the field after input, because the message and the later
        // checks have to match what the user sees there, not the keys that were sent.
        const QString shown = budget->text();
        // The focus is moved to another field on purpose. When it is back in the budget field at
        // the end, the refused save must have put it there.
        lineOf(*window, fx.fieldID(pf("KC_Name")))->setFocus();
        m_clock.advance(10);
        PromptResponder prompts;
        QCOMPARE(window->SaveRecord(), 0);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message,
                 QStringLiteral("Invalid numeric!\r\n\r\nThe value \"%1\" cannot be stored in the field \"Budget\".").arg(shown));
        // For an existing record this is the row being edited; for a new one it shows that project
        // 1 was left alone, while the row count shows that no project was added.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Budget FROM KT_Projects WHERE ID = 1")), QStringLiteral("250"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Projects")).toInt(), projects);
        QCOMPARE(window->targetRowID(), task == 6 ? 1 : 0);
        QCOMPARE(budget->text(), shown);
        QVERIFY(budget->hasFocus());
        QvTest::snap(&host.form, QStringLiteral("records"),
                     QStringLiteral("datawindow-refused-number-%1-%2-%3").arg(engine).arg(task).arg(locale));
    }

    void dateThatIsNoDateStopsTheSave_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("task");
        QTest::addColumn<bool>("messageBox");
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const bool box : {false, true}) {
                // Two engines, with and without the message box, for an existing and a new record
                // make eight rows. This ending keeps their names apart.
                const char *told = box ? ", the message box" : "";
                QTest::addRow("%s: existing record%s", engine, told) << QString::fromLatin1(engine) << 6 << box;
                QTest::addRow("%s: new record%s", engine, told) << QString::fromLatin1(engine) << 4 << box;
            }
        }
    }

    // Under German dates, "31.02.2024" typed into a date field stops the save with a message
    // naming the field: nothing is written, and the date and everything else typed stay. The
    // date typed over (Home, then the digits) is read again and saved; also when the message
    // was the program's own box, behind which the window lost the front and got it back with
    // the focus put into the date.
    void dateThatIsNoDateStopsTheSave()
    {
        QFETCH(QString, engine);
        QFETCH(int, task);
        QFETCH(bool, messageBox);
        UserLocale user(QStringLiteral("de_DE"));
        DataWindowFixture fx;
        BUILD(fx, engine);
        TestHost host;
        auto window = openShownWindow(host, fx.catalog(P), task, task == 6 ? 1 : 0);
        QVERIFY(window);
        const int projects = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Projects")).toInt();
        QLineEdit *name = lineOf(*window, fx.fieldID(pf("KC_Name")));
        typeInto(name, QStringLiteral("Cassini"));
        // Read back, since the text depends on the task: "ApolloCassini" for the existing project,
        // where the keys are added to the name, and "Cassini" for a new one.
        const QString typedName = name->text();
        QLineEdit *start = lineOf(*window, fx.fieldID(pf("KC_Start")));
        QVERIFY(start);
        start->setFocus();
        QTRY_VERIFY(start->hasFocus());
        // Home puts the caret before the first digit. The eight digits then go into the day, month
        // and year places, and the field supplies the dots.
        QTest::keyClick(start, Qt::Key_Home);
        QTest::keyClicks(start, QStringLiteral("31022024"));
        QCOMPARE(start->text(), QStringLiteral("31.02.2024"));
        // Leaving the field must neither correct nor empty the impossible date; the check after it
        // expects the same text.
        name->setFocus();
        QCOMPARE(start->text(), QStringLiteral("31.02.2024"));
        m_clock.advance(10);
        QStringList told;
        {
            // Created only in the rows without the message box; in the others the real prompt is
            // installed. The guard below takes the prompt away at the end of the block, also when
            // a failed check leaves the test early.
            std::optional<PromptResponder> prompts;
            const auto restorePrompt = qScopeGuard([] { setPromptInterface(nullptr); });
            if (messageBox) {
                GuiPrompt::install();
                QvTest::whenModal([&told, engine, task](QDialog *dialog) {
                    auto *text = dialog->findChild<QLabel *>(QStringLiteral("lblMessage"));
                    told << (text ? text->text() : dialog->windowTitle());
                    QvTest::snap(dialog, QStringLiteral("records"), QStringLiteral("datawindow-no-date-box-%1-%2").arg(engine).arg(task));
                    // The box has to be closed in either case, because SaveRecord is waiting for
                    // it. Without an OK button it is rejected, and the noted text then shows which
                    // dialog it was.
                    if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")))
                        ok->click();
                    else
                        dialog->reject();
                });
            } else {
                prompts.emplace();
            }
            QCOMPARE(window->SaveRecord(), 0);
            if (prompts) {
                for (const PromptRequest &request : prompts->asked())
                    told << request.message;
            }
        }
        // Both ways of telling fill the same list, so one check covers the wording and the fact
        // that there was exactly one message.
        QCOMPARE(told, QStringList{QStringLiteral("Invalid date!\r\n\r\nThe value \"31.02.2024\" cannot be stored in the field "
                                                  "\"Start\".")});
        if (messageBox) {
            // The box closed, the desktop brings the record window to the front again.
            QApplication::setActiveWindow(&host.form);
            QVERIFY(QTest::qWaitForWindowActive(&host.form));
        }
        // Dates are stored as year, month, day without separators. Project 1 keeps 1 March 2024
        // and its old name, so nothing of the refused save was written, not even the name, which
        // was fine in itself.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Start FROM KT_Projects WHERE ID = 1")), QStringLiteral("20240301"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = 1")), QStringLiteral("Apollo"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Projects")).toInt(), projects);
        QCOMPARE(window->targetRowID(), task == 6 ? 1 : 0);
        QVERIFY(window->isModified());
        QCOMPARE(name->text(), typedName);
        QCOMPARE(start->text(), QStringLiteral("31.02.2024"));
        // The focus can come back through events that are still waiting, so the check is repeated
        // for a while instead of being made once.
        QTRY_VERIFY(start->hasFocus());
        const QString shot = QStringLiteral("datawindow-no-date-%1-%2%3").arg(engine).arg(task).arg(messageBox ? "-box" : "");
        QvTest::snap(&host.form, QStringLiteral("records"), shot);

        // The date mended, the save goes on.
        QTest::keyClick(start, Qt::Key_Home);
        // 2024 is a leap year, so 29 February exists and is accepted. Typing over the old text
        // from the start shows that the refused field can still be edited.
        QTest::keyClicks(start, QStringLiteral("29022024"));
        QCOMPARE(start->text(), QStringLiteral("29.02.2024"));
        QvTest::snap(&host.form, QStringLiteral("records"), shot + QStringLiteral("-mended"));
        PromptResponder again;
        QCOMPARE(window->SaveRecord(), 1);
        QCOMPARE(again.asked().size(), 0);
        // Project 1 for the existing record, the newly given ID for a new one. The two checks
        // after it thus read the right row in both cases.
        const int saved = window->targetRowID();
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Start FROM KT_Projects WHERE ID = %1").arg(saved)),
                 QStringLiteral("20240229"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = %1").arg(saved)), typedName);
    }

    void typedClientIsNeverLost_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leftBeforeSave");
        QTest::addColumn<int>("client");   // 0: the save is refused
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            // The last value is the client expected in the project. "Rex" and "rex" are both the
            // full name of client 3, whereas "Re" is only the beginning of several names and "Rex
            // Q" of none, so those two expect a refusal.
            QTest::addRow("%s: a name, left by Tab", engine) << e << "Rex" << true << 3;
            QTest::addRow("%s: a name in other case, saved from the field", engine) << e << "rex" << false << 3;
            QTest::addRow("%s: initials of many, left by Tab", engine) << e << "Re" << true << 0;
            QTest::addRow("%s: no name, saved from the field", engine) << e << "Rex Q" << false << 0;
        }
    }

    // A client typed into a new project, where more clients begin with the text than the guide
    // lists: a text that is a client's name is that client, on leaving the field or at once at
    // the save; one that names no client stops the save with a message naming the field and
    // the text, which stays. The field is never stored empty.
    void typedClientIsNeverLost()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(bool, leftBeforeSave);
        QFETCH(int, client);
        DataWindowFixture fx;
        BUILD(fx, engine);
        QStringList clients;
        // Five names begin with "Rex", and the guide is limited to three entries below. An exact
        // name must therefore be found even when the list cannot show every match.
        for (const char *name : {"Rex", "Rex Alpha", "Rex Beta", "Rex Gamma", "Rex Delta"})
            clients << QStringLiteral("INSERT INTO KT_Clients (KC_Name, sysStatus, sysOwnerID) VALUES ('%1', 1, 7)")
                           .arg(QLatin1String(name));
        QVERIFY(CatalogBuilder::run(clients, nullptr));
        // The data rows name the client by its ID 3. This check makes sure that the insert order
        // has really given that ID to "Rex".
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT ID FROM KT_Clients WHERE KC_Name = 'Rex'")), QStringLiteral("3"));
        globalConfig().maxGuideItemCount = 3;
        // The limit is application-wide. The guard puts 200 back also when a failed check ends the
        // test early, so that the next test does not run with three.
        const auto restoreMaximum = qScopeGuard([] { globalConfig().maxGuideItemCount = 200; });
        TestHost host;
        auto window = openShownWindow(host, fx.catalog(P), 4, 0);
        QVERIFY(window);
        m_clock.advance(1);
        const int projects = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Projects")).toInt();
        typeInto(lineOf(*window, fx.fieldID(pf("KC_Name"))), QStringLiteral("Cassini"));
        auto *picker = dynamic_cast<ucTextGuided *>(editorOf(*window, fx.fieldID(pf("KC_Client"))));
        QVERIFY(picker);
        QLineEdit *box = picker->textBox();
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, typed);
        // The timer is still running, so the guide has not looked the text up yet. Leaving the
        // field or saving now has to settle the text itself instead of relying on an earlier
        // search.
        QVERIFY(picker->delayTimer()->isActive());
        // The text becomes part of a file name, so its spaces are replaced. This is done on a
        // copy, as replace changes the string it is called on and typed is still needed for the
        // checks.
        const QString shot = QStringLiteral("datawindow-typed-client-%1-%2-%3")
                                 .arg(engine, QString(typed).replace(QLatin1Char(' '), QLatin1Char('_')),
                                      leftBeforeSave ? "left" : "in-field");
        if (leftBeforeSave) {
            QTest::keyClick(box, Qt::Key_Tab);
            QTRY_VERIFY(!box->hasFocus());
            QVERIFY(picker->guideList()->isHidden());
            // The expected link state is 3 when the text was recognised as a client and 2 when it
            // was not. The value goes with it: "3" for "Rex", "0" for "Re".
            QCOMPARE(picker->linkState(), client > 0 ? 3 : 2);
            QCOMPARE(picker->textBox()->toolTip(), QStringLiteral("Type the initials to see available options"));
            QCOMPARE(picker->currentValue(), QString::number(client));
            QvTest::snap(&host.form, QStringLiteral("records"), shot + QStringLiteral("-before-save"));
        }
        m_clock.advance(10);
        PromptResponder prompts;
        QCOMPARE(window->SaveRecord(), client > 0 ? 1 : 0);
        QVERIFY(picker->guideList()->isHidden());
        if (client > 0) {
            QCOMPARE(prompts.asked().size(), 0);
            QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Client FROM KT_Projects WHERE ID = %1").arg(window->targetRowID())),
                     QString::number(client));
        } else {
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().first().message,
                     QStringLiteral("No matching record!\r\n\r\nThe value \"%1\" cannot be stored in the field \"Client\".")
                         .arg(typed));
            // The refusal leaves no trace in the table, no half-filled project without its client,
            // and the window is still that of a new record.
            QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Projects")).toInt(), projects);
            QCOMPARE(window->targetRowID(), 0);
            QCOMPARE(box->text(), typed);
            // In the row where the field was left by Tab, the focus had gone elsewhere; the
            // refused save brings it back to the text that has to be changed.
            QVERIFY(box->hasFocus());
            QCOMPARE(picker->currentValue(), QStringLiteral("0"));
        }
        QvTest::snap(&host.form, QStringLiteral("records"), shot + QStringLiteral("-saved"));
    }

    // A client typed into a new project and nothing else: the record counts as changed at
    // once, before the guide looks, so that a window closed at that moment asks whether to
    // save it; the text typed away again leaves it unchanged.
    void typedClientChangesTheRecordAtOnce()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        QVERIFY(CatalogBuilder::run({QStringLiteral("INSERT INTO KT_Clients (KC_Name, sysStatus, sysOwnerID) VALUES ('Rex', 1, 7)")},
                                    nullptr));
        TestHost host;
        auto window = openShownWindow(host, fx.catalog(P), 4, 0);
        QVERIFY(window);
        auto *picker = dynamic_cast<ucTextGuided *>(editorOf(*window, fx.fieldID(pf("KC_Client"))));
        QVERIFY(picker);
        QLineEdit *box = picker->textBox();
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        // Checked before the first key, so that the change seen below comes from the typing and
        // not from opening the window or entering the field.
        QVERIFY(!window->isModified());
        QTest::keyClicks(box, QStringLiteral("Re"));
        // With the timer still running the picker has not looked for a client yet. The record
        // already counts as changed, so the typed text alone is enough.
        QVERIFY(picker->delayTimer()->isActive());
        QVERIFY(window->isModified());
        QvTest::snap(&host.form, QStringLiteral("records"), QStringLiteral("datawindow-typed-client-unlooked"));
        // One Backspace for each of the two letters. With the box empty again the text equals the
        // state at opening, and the record goes back to unchanged.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QString());
        QVERIFY(!window->isModified());
    }
};

// The test class with its Q_OBJECT stands in this source file and not in a header, so the moc
// output has to be included here, after the class, for the program to link.
QV_TEST_MAIN(tst_records_datawindow_save)
#include "tst_records_datawindow_save.moc"
