// The date and guided editors in a record tab of the real main window: a typed date and a
// picked related record are saved as their digits and identifier; the new-record button waits
// for the modal record window and takes the record saved meanwhile. Screenshots under
// build/screenshots/editors/.

#include "../mainwindow/DataWindowDoubles.h"
#include "CatalogBuilder.h"
#include "DataWindowFixture.h"
#include "ShownMainWindow.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "common/OneTimeTip.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "records/editors/ucDateBox.h"
#include "records/editors/ucTextGuided.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/ControlEnvironment.h"
#include "ui/ImageStore.h"
#include "ui/WindowHelpers.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs two editors inside a real main window over a freshly built database. Each test calls
// openProject, fetches the record window from the tab and looks its editors up by field ID. One
// test then types into the editors, saves and reads the database back by SQL; the other replaces
// the record form with a double and acts from a timer while the editor waits on it. The clock, the
// factories, the key hook and the query cache are shared by the whole process, so init() and
// cleanup() reset what a test may have changed.
const QString P = QStringLiteral("KT_Projects");
const QString C = QStringLiteral("KT_Clients");

// Gives null when the tab holds no object or one of another type, so both tests verify the result
// before using it.
ucDataWindow *selectedRecordWindow(frmMain &window)
{
    return qobject_cast<ucDataWindow *>(window.tbDataBrowser()->GetTabDataObject(0));
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, initTestCase()
// and cleanupTestCase() once around them all.
class tst_editors_forms : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    // Stands still unless a test advances it.
    ManualClock m_clock;

    // The main window with project 1 open in a record tab.
    std::unique_ptr<frmMain> openProject(DataWindowFixture &fx, const QString &engine)
    {
        // Failure is passed on as null because QVERIFY expands to a plain return, which a function
        // with a return value can't use.
        if (!fx.build(engine, m_dataRoot))
            return nullptr;
        fx.ann.prefNewWinForNewDW = false;
        // Set before the tree is reloaded: true for tableType 1, false for the other tables.
        for (dbTable *table : allTablesByID())
            table->optDisplayOnDesktop = table->tableType == 1;
        // Installed anew for each test, since init() and cleanup() empty the factories.
        RecordTabHost::installFactory();
        auto window = QvTest::shownWindow();
        window->ReloadTreeView();
        bool modal = false;
        // 1 is the project's ID. Task 6 is for an existing record; a new one is opened with 4.
        window->OpenNewDataWindow(fx.catalog(P), 1, 6, nullptr, 0, nullptr, modal);
        QApplication::setActiveWindow(window.get());
        // The user comes to the form after its editors were made.
        m_clock.advance(2);
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        controlEnvironment().shownInTaskList = true;
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        setClock(&m_clock);
        // These settings fix the texts expected below: the stored 20240415 is shown as 15/04/2024,
        // and is typed day first.
        DateSettings &dates = dateSettings();
        dates.dateDisplayOrder = QStringLiteral("DMY");
        dates.numericDatePattern = QStringLiteral("dd/mm/yyyy");
        dates.timeDisplayFormat12Hour = false;
        for (const char *icon : {"folderoff", "folderontv", "viewglobal", "viewprivate", "browse", "xicon14",
                                 "xicon14-disabled", "save1", "settings", "dtmenu", "brasquin", "subdocument", "bell",
                                 "bell-disabled", "hand", "warning"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
    }

    void init()
    {
        // Each data row builds its own database, so results cached from the row before must not
        // answer its queries.
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues() = EnvironmentValues();
        setDataWindowFactory({});
        setDataWindowFormFactory({});
        // Keeps keys really held on the keyboard from changing how the editors react.
        setKeyPressedHook([](int) { return false; });
    }

    void cleanup()
    {
        // newRecordWaitsForTheModalWindow installs a factory that refers to its local list. Qt
        // Test calls cleanup() after a failed check too, so that factory does not reach the next
        // test.
        setDataWindowFactory({});
        setDataWindowFormFactory({});
        setKeyPressedHook({});
    }

    void cleanupTestCase()
    {
        // The clock is a member of this object, so the global pointer to it is cleared before the
        // object goes.
        setClock(nullptr);
        setAppRunning(false);
    }

    void typedDateAndPickedRecordAreSaved_data() { TestPg::addEngineRows(); }

    // A date typed position by position and a client picked by its first letters are saved as
    // the date's digits and the client's identifier. No caption of the form is cut.
    void typedDateAndPickedRecordAreSaved()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        // Declared before the window and therefore destroyed after it, as the window works on the
        // fixture's tables.
        DataWindowFixture fx;
        auto window = openProject(fx, engine);
        QVERIFY(window);
        ucDataWindow *record = selectedRecordWindow(*window);
        QVERIFY(record);
        auto *start = dynamic_cast<ucDateBox *>(record->panelItem(fx.fieldID(P + QStringLiteral(".KC_Start"))));
        auto *client = dynamic_cast<ucTextGuided *>(record->panelItem(fx.fieldID(P + QStringLiteral(".KC_Client"))));
        QVERIFY(start && client);
        QVERIFY(start->isWritable() && client->isWritable());

        start->editBox()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(start->editBox()->hasFocus());
        QCOMPARE(record->activeObject(), start->formWidget());
        QVERIFY(!start->calendar()->isHidden());
        QCOMPARE(start->editBox()->text(), QStringLiteral("01/03/2024"));
        // Only the eight digits are typed. They replace those of 01/03/2024 while the slashes
        // stay, giving 15/04/2024, which currentValue() returns year first as 20240415.
        QTest::keyClicks(start->editBox(), QStringLiteral("15042024"));
        QCOMPARE(start->editBox()->text(), QStringLiteral("15/04/2024"));
        QCOMPARE(start->currentValue(), QStringLiteral("20240415"));
        QVERIFY(record->isModified());

        client->textBox()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(client->textBox()->hasFocus());
        QVERIFY(start->calendar()->isHidden());
        QTest::keyClick(client->textBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(client->textBox(), QStringLiteral("glo"));
        // The ticks are called by hand instead of waiting for the timer: the first completes "glo"
        // to "Globex", the second resolves that text to client 2.
        client->timerDelay_Timer();
        client->timerDelay_Timer();
        QCOMPARE(client->textBox()->text(), QStringLiteral("Globex"));
        QCOMPARE(client->currentValue(), QStringLiteral("2"));
        QvTest::snap(window.get(), QStringLiteral("editors"), QStringLiteral("record-tab"));
        const QStringList cut = QvTest::cutCaptions(record);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char(','))));

        QCOMPARE(window->uctToolBar()->SaveActiveDW(), 1);
        // Read from the database because the editors held these values before the save as well.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Start FROM KT_Projects WHERE ID = 1")),
                 QStringLiteral("20240415"));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Client FROM KT_Projects WHERE ID = 1")),
                 QStringLiteral("2"));
        QVERIFY(!record->isModified());
        // With true, currentValue() gives the display text; without it, the identifier 2.
        QCOMPARE(client->currentValue(true), QStringLiteral("Globex"));
        QCOMPARE(start->currentValue(), QStringLiteral("20240415"));
    }

    // The new-record button opens a new client in a modal separate window and waits for it to
    // close; a client saved meanwhile is chosen for the many-to-one field.
    void newRecordWaitsForTheModalWindow()
    {
        DataWindowFixture fx;
        auto window = openProject(fx, QStringLiteral("sqlite"));
        QVERIFY(window);
        ucDataWindow *record = selectedRecordWindow(*window);
        auto *client = dynamic_cast<ucTextGuided *>(record->panelItem(fx.fieldID(P + QStringLiteral(".KC_Client"))));
        QVERIFY(client);
        QVERIFY(!client->newRecordButton()->isHidden());

        QList<DataWindowFormDouble *> made;
        setDataWindowFormFactory([&made]() -> dataWindowFormInterface * {
            auto *form = new DataWindowFormDouble;
            made << form;
            return form;
        });
        // A failed check inside the callback returns from the callback alone. This flag, set after
        // the checks, shows that they were all reached and passed.
        bool checkedWhileOpen = false;
        // The click below does not return until the modal form closes. The callback is therefore
        // queued first and runs in the event loop that the open form keeps going.
        QTimer::singleShot(0, [&] {
            QCOMPARE(made.size(), 1);
            DataWindowFormDouble *form = made.first();
            QVERIFY(form->isVisible());
            QVERIFY(form->modal);
            QCOMPARE(form->window->table, fx.catalog(C));
            QCOMPARE(form->window->task, 4);
            QVERIFY(client->bWaitingForXData);
            // The new client is saved in the separate window; the main window tells every window.
            QVERIFY(CatalogBuilder::run({QStringLiteral("INSERT INTO KT_Clients (KC_Name, sysStatus, sysOwnerID) "
                                                        "VALUES ('Initech', 1, 7)")},
                                        nullptr));
            // Sent before the form closes, while bWaitingForXData is still set; once the click has
            // returned the flag is down.
            window->NotifyDataObjectsOnChange(fx.catalog(C), 3);
            checkedWhileOpen = true;
            // Ends the modal wait, which lets the mouseClick call return.
            form->CloseSelf();
        });
        QTest::mouseClick(client->newRecordButton(), Qt::LeftButton);
        QVERIFY(checkedWhileOpen);
        QVERIFY(!client->bWaitingForXData);
        QCOMPARE(client->textBox()->text(), QStringLiteral("Initech"));
        // The INSERT names no ID; the database numbers the new client 3.
        QCOMPARE(client->currentValue(), QStringLiteral("3"));
        QVERIFY(record->isModified());
        qDeleteAll(made);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a source file, not in
// a header.
QV_TEST_MAIN(tst_editors_forms)
#include "tst_editors_forms.moc"
