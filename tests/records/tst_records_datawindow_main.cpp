// Record windows in the tabs of the real main window: opening a record puts a record window in
// a tab captioned with its title, typing into it marks nothing saved, and a record deleted
// meanwhile closes its tab on the next reload. Screenshots under build/screenshots/records/.

#include "CatalogBuilder.h"
#include "DataWindowFixture.h"
#include "PromptResponder.h"
#include "ShownMainWindow.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/OneTimeTip.h"
#include "data/model/dataStore.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/SimpleTextBox.h"
#include "records/editors/ucTextSimple.h"
#include "records/lists/FindFormOfGrid.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/RecordListWindow.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/ControlEnvironment.h"
#include "ui/ImageStore.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString P = QStringLiteral("KT_Projects");

using QvTest::shownWindow;

ucDataWindow *selectedRecordWindow(frmMain &window)
{
    return qobject_cast<ucDataWindow *>(window.tbDataBrowser()->GetTabDataObject(0));
}

} // namespace

class tst_records_datawindow_main : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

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
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        for (const char *icon : {"folderoff", "folderontv", "viewglobal", "viewprivate", "browse", "xicon14",
                                 "xicon14-disabled", "save1", "settings", "dtmenu", "brasquin", "dw-arrow-blue-trans",
                                 "dw-arrow-red-trans", "down-arrow-red"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
        imgIconStore32px().setImage(QStringLiteral("question-left"), QPixmap(QStringLiteral(":/icons/32/question-left.png")));
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues() = EnvironmentValues();
        setDataWindowFactory({});
        setDataWindowFormFactory({});
        setKeyPressedHook({});
        setActiveFormHook({});
    }

    void cleanup()
    {
        setDataWindowFactory({});
    }

    void engines_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

    // Opening an existing record puts a record window in a tab captioned with the record's
    // title; the user types into its name field and sees it; a second open selects the tab.
    void recordTabShowsAndTakesInput()
    {
        DataWindowFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        fx.ann.prefNewWinForNewDW = false;
        for (dbTable *table : allTablesByID())
            table->optDisplayOnDesktop = table->tableType == 1;
        RecordTabHost::installFactory();
        auto window = shownWindow();
        window->ReloadTreeView();
        bool modal = false;
        window->OpenNewDataWindow(fx.catalog(P), 1, 6, nullptr, 0, nullptr, modal);
        ucDataWindow *record = selectedRecordWindow(*window);
        QVERIFY(record);
        QCOMPARE(window->tbDataBrowser()->shownCaption(window->tbDataBrowser()->TabControl()->currentIndex()),
                 QStringLiteral("Apollo"));
        QVERIFY(record->isVisible());
        QCOMPARE(record->host()->isMainWindow(), true);

        auto *name = dynamic_cast<ucTextSimple *>(record->panelItem(fx.fieldID(P + QStringLiteral(".KC_Name"))));
        QVERIFY(name);
        auto *box = qobject_cast<SimpleTextBox *>(name->dataControl());
        QVERIFY(box);
        auto *edit = qobject_cast<QLineEdit *>(box->editWidget());
        QVERIFY(edit);
        QApplication::setActiveWindow(window.get());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Apollo Mission"));
        QCOMPARE(name->currentValue(), QStringLiteral("Apollo Mission"));
        QVERIFY(name->isModified);
        QCOMPARE(record->activeObject(), name->formWidget());
        // The editor came forward with the focus; its caption still stands in front of it.
        QLabel *caption = record->columnLabel(fx.fieldID(P + QStringLiteral(".KC_Name")));
        QVERIFY(caption && caption->isVisible());
        const QObjectList stack = caption->parentWidget()->children();
        QVERIFY(stack.indexOf(caption) > stack.indexOf(name->formWidget()));
        QvTest::snap(window.get(), QStringLiteral("records"), QStringLiteral("datawindow-main-tab"));

        // The related list of a data menu finds its record window through the main window.
        record->uctSideMenu_Click(fx.tasksMenuID());
        ucDataTable *list = record->relatedList(fx.tasksMenuID());
        QVERIFY(list && list->isLoaded);
        QCOMPARE(FindDataWindowOfGrid(list->gridControl()), static_cast<RecordListWindow *>(record));
        QCOMPARE(window->statusPanelText(), QStringLiteral("3 records found. 3 records shown."));
        QvTest::snap(window.get(), QStringLiteral("records"), QStringLiteral("datawindow-main-related-list"));
        // Back on the form the list's status text goes.
        record->uctSideMenu_Click(0);
        QCOMPARE(window->statusPanelText(), QString());

        window->OpenNewDataWindow(fx.catalog(P), 1, 6, nullptr, 0, nullptr, modal);
        QCOMPARE(selectedRecordWindow(*window), record);
    }

    // Only the list the user sees writes the status bar: a list tab opened writes its count,
    // but a list tab behind the one shown and the sub-lists on a form tab not shown reload
    // without touching it; a sub-list on the form tab shown writes its own.
    void hiddenListsLeaveTheStatusBar()
    {
        DataWindowFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        fx.ann.prefNewWinForNewDW = false;
        fx.ann.prefNewTabForNewDT = true;
        for (dbTable *table : allTablesByID())
            table->optDisplayOnDesktop = table->tableType == 1;
        RecordTabHost::installFactory();
        auto window = shownWindow();
        window->ReloadTreeView();
        dbTable *tasks = fx.catalog(QStringLiteral("KT_Tasks"));
        window->OpenNewDataTable(tasks, 0);
        QCOMPARE(window->statusPanelText(), QStringLiteral("3 records found. 3 records shown."));

        // The record's sub-lists lie on the "Details" tab, behind "General".
        bool modal = false;
        window->OpenNewDataWindow(fx.catalog(P), 1, 6, nullptr, 0, nullptr, modal);
        ucDataWindow *record = selectedRecordWindow(*window);
        QVERIFY(record);
        QCOMPARE(record->selectedTab(), 0);
        auto *taskList = dynamic_cast<ucDataTable *>(record->panelItem(fx.fieldID(P + QStringLiteral(".KC_Tasks"))));
        QVERIFY(taskList && taskList->isLoaded);
        QVERIFY(!taskList->isVisible());
        QVERIFY(!window->statusPanelText().contains(QStringLiteral("found")));

        // Tasks changed: the list tab behind and the sub-list out of sight reload quietly.
        window->SetStatusPanelText(QStringLiteral("Apollo opened"));
        QVERIFY(CatalogBuilder::run({QStringLiteral("DELETE FROM KT_Tasks WHERE ID = 3")}, nullptr));
        window->NotifyDataObjectsOnChange(tasks, 0);
        QCOMPARE(taskList->gridControl()->Rows() - 1, 2);
        QCOMPARE(window->statusPanelText(), QStringLiteral("Apollo opened"));

        // On the "Details" tab the sub-list is seen, and its reload writes its count.
        record->selectTab(1);
        QVERIFY(taskList->isVisible());
        QVERIFY(CatalogBuilder::run({QStringLiteral("DELETE FROM KT_Tasks WHERE ID = 2")}, nullptr));
        window->NotifyDataObjectsOnChange(tasks, 0);
        QCOMPARE(window->statusPanelText(), QStringLiteral("1 record found. 1 record shown."));
        QvTest::snap(window.get(), QStringLiteral("records"), QStringLiteral("datawindow-main-sublist-status"));
    }

    void deletedRecordClosesItsTab_data() { engines_data(); }

    // A record deleted meanwhile: the reload says "Record Not Found" and closes the tab through
    // the main window; with no tab left the default catalog opens.
    void deletedRecordClosesItsTab()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        DataWindowFixture fx;
        QVERIFY(fx.build(engine, m_dataRoot));
        fx.ann.prefNewWinForNewDW = false;
        for (dbTable *table : allTablesByID())
            table->optDisplayOnDesktop = table->tableType == 1;
        RecordTabHost::installFactory();
        auto window = shownWindow();
        window->ReloadTreeView();
        bool modal = false;
        window->OpenNewDataWindow(fx.catalog(P), 2, 6, nullptr, 0, nullptr, modal);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 1);
        ucDataWindow *record = selectedRecordWindow(*window);
        QVERIFY(record);
        QVERIFY(CatalogBuilder::run({QStringLiteral("DELETE FROM KT_Projects WHERE ID = 2")}, nullptr));
        PromptResponder prompts;
        prompts.answer(ibrOk);
        record->ReloadDataWindow(0, -1, false);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Record Not Found"));
        QCOMPARE(window->tbDataBrowser()->tabCount(), 1);
        const dataStore *left = window->tbDataBrowser()->GetTabInfoByID(0);
        QVERIFY(left);
        QVERIFY(left->tabObjectType != 5);
    }
};

QV_TEST_MAIN(tst_records_datawindow_main)
#include "tst_records_datawindow_main.moc"
