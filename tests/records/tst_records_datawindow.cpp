// The record window on a catalog of two tabs with drawings, relationships of every kind, a
// picture field and two data menus, on both engines: loading new, linked and existing records,
// the titles, a record that vanished, the related lists, the rebinding after a model reload, the
// full reload, the empty-form prompt, the layout applied to the widgets, the keyboard order and
// identifiers above 40000. Screenshots under build/screenshots/records/.

#include "ControllerStub.h"
#include "DataWindowFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "common/OneTimeTip.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "records/editors/FieldEditor.h"
#include "records/editors/ucDateBox.h"
#include "files/dbFile.h"
#include "records/editors/ucFileBox.h"
#include "records/editors/ucTextGuided.h"
#include "records/editors/ucTextSimple.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/RecordListController.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/dataWindowHost.h"
#include "records/windows/FormTabPanel.h"
#include "records/windows/dataWindowLayout.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/ControlEnvironment.h"
#include "ui/ImageStore.h"
#include "ui/ucCommandButton.h"
#include "users/CurrentUser.h"
#include "values/DateSettings.h"
#include "values/dateData.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

const QString P = QStringLiteral("KT_Projects");

QString pf(const char *column)
{
    return P + QLatin1Char('.') + QLatin1String(column);
}

// Stands for the separate record window: records what the record window asks of it.
class RecordingHost : public dataWindowHost
{
public:
    void stateChange() override { calls << QStringLiteral("stateChange"); }
    void focusChange() override { calls << QStringLiteral("focusChange"); }
    void RefreshToolbarPermissions() override { calls << QStringLiteral("RefreshToolbarPermissions"); }
    void CloseSelf() override { calls << QStringLiteral("CloseSelf"); }
    void RefreshFormTitle() override { calls << QStringLiteral("RefreshFormTitle"); }
    void EnlargeToDataWindowOnDemand(dataWindowInterface *) override { calls << QStringLiteral("Enlarge"); }
    QLabel *picDWicon() const override { return nullptr; }
    bool bIsModalForm() const override { return modal; }
    void SetStatusPanelText(const QString &text) override { status = text; }
    bool isMainWindow() const override { return false; }
    bool isHostEnabled() const override { return enabled; }
    bool isActiveForm() const override { return true; }
    void RefreshTabCaption() override {}
    QWidget *GetTabDataObject() const override { return nullptr; }
    void closeDataBrowserTab(bool) override { calls << QStringLiteral("closeDataBrowserTab"); }

    QStringList calls;
    QString status = QStringLiteral("before");
    bool modal = false;
    bool enabled = true;
};

// Counts the catalog commands the empty-form prompt reaches.
class SpyController : public RecordListControllerStub
{
public:
    SpyController() { install(this); }
    ~SpyController() override { install(nullptr); }
    void PopUpMenu_mnuTvCatFields(int id) override { fields << id; }
    void PopUpMenu_mnuTvCatDesignForm(int id) override { designs << id; }
    QList<int> fields, designs;
};

int traceCount(int procNo)
{
    const std::vector<int> numbers = traceRingNumbers();
    return int(std::count(numbers.begin(), numbers.end(), procNo));
}

constexpr int procReloadDataTable = 13202;
constexpr int procSingleRowDataSetByID = 5118;
constexpr int procGetNowDBDateTime = 2005;

QString valueOf(ucDataWindow &window, int fieldID, bool display = false)
{
    auto *editor = dynamic_cast<FieldEditor *>(window.panelItem(fieldID));
    return editor ? editor->currentValue(display) : QStringLiteral("<no editor>");
}

} // namespace

class tst_records_datawindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    static void engineRows()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

#define BUILD(fixture, engine, ...)                                                                \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(fixture.build(engine, m_dataRoot __VA_OPT__(, ) __VA_ARGS__));                     \
    } while (false)

    // A record window in a recording host, laid out for the task and loaded, at a size that
    // shows the whole form.
    std::unique_ptr<ucDataWindow> openWindow(RecordingHost &host, dbTable *table, int task, int recordID,
                                             dbColumn *link = nullptr, int parentID = 0, QSize size = QSize(820, 560))
    {
        auto window = std::make_unique<ucDataWindow>();
        window->setHost(&host);
        window->resize(size);
        window->InitializeDataWindow(table, task, recordID);
        if (task == 5)
            window->setAddToX(link, parentID);
        window->ReloadDataWindow(recordID, -1, false);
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
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        for (const char *icon : {"browse", "xicon14", "xicon14-disabled", "save1", "settings", "dtmenu",
                                 "dw-arrow-blue-trans", "dw-arrow-red-trans", "down-arrow-red"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
    }

    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues().screenScaleFactor = 1.0;
        globalConfig().formLabelAlignment = 3;
    }

    // ---- loading by task --------------------------------------------------------------------

    void loadsByTask_data() { engineRows(); }

    // A new record shows the default values (the picture field's too); a new linked record
    // shows its parent in the link field and no default in the picture field; neither reads
    // the database nor loads a sub-list.
    void loadsByTask()
    {
        QFETCH(QString, engine);
        DataWindowFixture fx;
        BUILD(fx, engine);
        dbTable *projects = fx.catalog(P);
        RecordingHost host;
        clearTraceRing();
        auto fresh = openWindow(host, projects, 4, 0);
        QCOMPARE(valueOf(*fresh, fx.fieldID(pf("KC_Budget"))), QStringLiteral("100"));
        // A file field has no default file.
        QCOMPARE(valueOf(*fresh, fx.fieldID(pf("KC_Photo"))), QStringLiteral("0"));
        QCOMPARE(fresh->shortTitle(), QStringLiteral("New Project"));
        QCOMPARE(fresh->pathTitle, QStringLiteral("Projects > New Project"));
        QCOMPARE(fresh->recordOwnerID(), fx.ann.ID);
        QCOMPARE(fresh->recordRetrieveTime(), qint64(0));
        QCOMPARE(traceCount(procSingleRowDataSetByID), 0);
        QCOMPARE(traceCount(procReloadDataTable), 0);
        QVERIFY(!fresh->sideMenuButton(fx.tasksMenuID())->Enabled());

        // Task 5: a new project of client 2, opened from the client's project list.
        auto linked = openWindow(host, projects, 5, 0, fx.field(QStringLiteral("KT_Clients.KC_Projects")), 2);
        QCOMPARE(valueOf(*linked, fx.fieldID(pf("KC_Client"))), QStringLiteral("2"));
        QCOMPARE(valueOf(*linked, fx.fieldID(pf("KC_Budget"))), QStringLiteral("100"));
        QCOMPARE(valueOf(*linked, fx.fieldID(pf("KC_Photo"))), QStringLiteral("0"));
        QCOMPARE(linked->addToXRecordID(), 2);
        QCOMPARE(linked->shortTitle(), QStringLiteral("New Project"));

        // The link set before the layout is lost; after it, it holds.
        ucDataWindow early;
        early.setAddToX(fx.field(QStringLiteral("KT_Clients.KC_Projects")), 2);
        early.InitializeDataWindow(projects, 5, 0);
        QCOMPARE(early.addToXColumn(), nullptr);
        QCOMPARE(early.addToXRecordID(), 0);
    }

    void loadsExistingRecord_data() { engineRows(); }

    // An existing record is read twice, the time of reading taken between the two reads; the
    // owner, state and values come from the record, sub-lists are loaded, menus enabled.
    void loadsExistingRecord()
    {
        QFETCH(QString, engine);
        DataWindowFixture fx;
        BUILD(fx, engine);
        ManualClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        setClock(&clock);
        RecordingHost host;
        clearTraceRing();
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        setClock(nullptr);

        const std::vector<int> trace = traceRingNumbers();
        const auto firstRead = std::find(trace.begin(), trace.end(), procSingleRowDataSetByID);
        QVERIFY(firstRead != trace.end());
        const auto now = std::find(firstRead, trace.end(), procGetNowDBDateTime);
        QVERIFY(now != trace.end());
        QVERIFY(std::find(now, trace.end(), procSingleRowDataSetByID) != trace.end());
        QCOMPARE(traceCount(procSingleRowDataSetByID), 2);
        QCOMPARE(window->recordRetrieveTime(), Q_INT64_C(20240506070809));

        QCOMPARE(window->targetRowID(), 1);
        QCOMPARE(window->recordOwnerID(), 7);
        QCOMPARE(window->actStatus(), 1);
        QCOMPARE(valueOf(*window, fx.fieldID(pf("KC_Name"))), QStringLiteral("Apollo"));
        QCOMPARE(valueOf(*window, fx.fieldID(pf("KC_Budget"))), QStringLiteral("250"));
        QCOMPARE(valueOf(*window, fx.fieldID(pf("KC_Start"))), QStringLiteral("20240301"));
        QCOMPARE(valueOf(*window, fx.fieldID(pf("KC_Client"))), QStringLiteral("1"));
        QCOMPARE(valueOf(*window, fx.fieldID(pf("KC_Client")), true), QStringLiteral("Acme"));
        QCOMPARE(valueOf(*window, fx.fieldID(pf("KC_Status")), true), QStringLiteral("Running"));
        auto *tasks = dynamic_cast<ucDataTable *>(window->panelItem(fx.fieldID(pf("KC_Tasks"))));
        QVERIFY(tasks);
        QVERIFY(tasks->isLoaded);
        QCOMPARE(tasks->xFilterRecordID(), 1);
        QCOMPARE(tasks->gridControl()->Rows() - 1, 3);
        auto *members = dynamic_cast<ucDataTable *>(window->panelItem(fx.fieldID(pf("KC_Members"))));
        QVERIFY(members && members->isLoaded);
        QCOMPARE(members->gridControl()->Rows() - 1, 2);
        QVERIFY(window->sideMenuButton(fx.tasksMenuID())->Enabled());
        QVERIFY(window->sideMenuButton(fx.teamMenuID())->Enabled());
        QCOMPARE(window->shortTitle(), QStringLiteral("Apollo"));
        QCOMPARE(window->pathTitle, QStringLiteral("Projects > Apollo"));
        QVERIFY(window->taskTimer()->isActive());
        window->Kill();
        QVERIFY(!window->taskTimer()->isActive());
        QVERIFY(window->clPanelItems.isEmpty());
    }

    void recordTitles_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("title");
        const QString setName = QStringLiteral("UPDATE KT_Projects SET KC_Name = '%1' WHERE ID = 1");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            const char *e = engine == QLatin1String("sqlite") ? "sqlite" : "postgres";
            QTest::addRow("%s identifier", e) << engine << QStringLiteral("ID") << QString() << QStringLiteral("Project [1]");
            QTest::addRow("%s long name", e) << engine << QStringLiteral("KC_Name")
                                             << setName.arg(QString(200, QLatin1Char('x'))) << QString(150, QLatin1Char('x'));
            QTest::addRow("%s ampersand", e) << engine << QStringLiteral("KC_Name") << setName.arg(QStringLiteral("R&D"))
                                             << QStringLiteral("R&D");
            QTest::addRow("%s date", e) << engine << QStringLiteral("KC_Start") << QString()
                                        << QStringLiteral("<1 March 2024>");
            QTest::addRow("%s no date", e) << engine << QStringLiteral("KC_Start")
                                           << QStringLiteral("UPDATE KT_Projects SET KC_Start = 0 WHERE ID = 1")
                                           << QStringLiteral("?");
        }
    }

    // The record title by the catalog's primary field: the identifier with the item name, a
    // text cut to 150 characters, a date in format 1 or "?".
    void recordTitles()
    {
        QFETCH(QString, engine);
        QFETCH(QString, primary);
        QFETCH(QString, sql);
        QFETCH(QString, title);
        if (title == QLatin1String("<1 March 2024>")) {
            dateData date;
            QVERIFY(date.SetDateTimeFromDB(QStringLiteral("20240301"), 20));
            title = date.GetFormattedDateTime(1);
        }
        DataWindowFixture fx;
        BUILD(fx, engine);
        if (!sql.isEmpty())
            QVERIFY(CatalogBuilder::run({sql}, nullptr));
        dbTable *projects = fx.catalog(P);
        projects->primaryColumn = primary == QLatin1String("ID") ? projects->IDColumn : fx.field(pf(qPrintable(primary)));
        RecordingHost host;
        auto window = openWindow(host, projects, 6, 1);
        QCOMPARE(window->shortTitle(), title);
        QCOMPARE(window->pathTitle, QStringLiteral("Projects > ") + title);
        QVERIFY(window->headerLabel(2)->isVisibleTo(window.get()));
        QCOMPARE(window->headerLabel(1)->text(), QStringLiteral("Projects"));
    }

    void vanishedRecordCloses_data() { engineRows(); }

    // A record deleted meanwhile: "Record Not Found" and the host is told to close; nothing is
    // loaded after that.
    void vanishedRecordCloses()
    {
        QFETCH(QString, engine);
        DataWindowFixture fx;
        BUILD(fx, engine);
        RecordingHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 2);
        QVERIFY(!host.calls.contains(QStringLiteral("CloseSelf")));
        QVERIFY(CatalogBuilder::run({QStringLiteral("DELETE FROM KT_Projects WHERE ID = 2")}, nullptr));
        PromptResponder prompts;
        prompts.answer(ibrOk);
        clearTraceRing();
        window->ReloadDataWindow(0, -1, false);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Record Not Found"));
        QCOMPARE(prompts.asked().first().message,
                 QStringLiteral("Requested record not found on database!\nRecord may have been deleted."));
        QCOMPARE(prompts.asked().first().msgType, 2);
        QCOMPARE(host.calls.count(QStringLiteral("CloseSelf")), 1);
        QCOMPARE(traceCount(procSingleRowDataSetByID), 0);
    }

    // ---- side menu and related lists --------------------------------------------------------

    void relatedListsLoadOnce_data() { engineRows(); }

    // The first click on a menu button creates its list and loads it with the record; a later
    // click shows it without loading again. The form-page button brings the first tab back.
    void relatedListsLoadOnce()
    {
        QFETCH(QString, engine);
        DataWindowFixture fx;
        BUILD(fx, engine);
        RecordingHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->show();
        QVERIFY(window->menuFrame()->isVisibleTo(window.get()));
        QCOMPARE(window->relatedList(fx.tasksMenuID()), nullptr);
        window->selectTab(1);

        clearTraceRing();
        window->uctSideMenu_Click(fx.tasksMenuID());
        ucDataTable *list = window->relatedList(fx.tasksMenuID());
        QVERIFY(list);
        QCOMPARE(traceCount(procReloadDataTable), 1);
        QCOMPARE(list->xFilterRecordID(), 1);
        QCOMPARE(list->targetMenu(), fx.tasksMenu());
        QCOMPARE(list->targetColumn(), fx.field(pf("KC_Tasks")));
        QCOMPARE(list->gridControl()->Rows() - 1, 3);
        QCOMPARE(window->activeMenuIndex(), fx.tasksMenuID());
        QCOMPARE(window->ActiveMenu(), fx.tasksMenu());
        QCOMPARE(window->activeDT(), list);
        QVERIFY(window->listBackground()->isVisible());
        QVERIFY(!window->tabButton()->isVisible());
        QVERIFY(window->sideMenuButton(fx.tasksMenuID())->Selected());
        QVERIFY(!window->sideMenuButton(0)->Selected());
        QVERIFY(list->isVisible());
        QVERIFY(!window->tabPage(2)->isVisible());
        QvTest::snap(window.get(), QStringLiteral("records"), QStringLiteral("datawindow-related-list"));

        window->uctSideMenu_Click(0);
        QCOMPARE(window->selectedTab(), 0);
        QVERIFY(window->tabPage(1)->isVisible());
        QVERIFY(!list->isVisible());
        QVERIFY(window->tabButton()->isVisible());
        QCOMPARE(host.status, QString());
        QCOMPARE(window->activeDT(), nullptr);
        window->uctSideMenu_Click(fx.tasksMenuID());
        QCOMPARE(window->relatedList(fx.tasksMenuID()), list);
        QCOMPARE(traceCount(procReloadDataTable), 1);
        // While a list is shown a reload refreshes only the list; a reload after a save reads
        // the record again and keeps the list shown.
        window->ReloadDataWindow(0, -1, false);
        QCOMPARE(traceCount(procReloadDataTable), 2);
        const int reads = traceCount(procSingleRowDataSetByID);
        window->ReloadDataWindow(0, -1, true);
        QCOMPARE(traceCount(procSingleRowDataSetByID), reads + 2);
        QCOMPARE(window->activeMenuIndex(), fx.tasksMenuID());
        QVERIFY(list->isVisible());
        QCOMPARE(window->AllDataTables().size(), 3);
    }

    // A new record's menu buttons are disabled: a click does nothing. A modal separate window
    // hides the side menu.
    void newRecordAndModalWindowMenus()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        RecordingHost host;
        auto window = openWindow(host, fx.catalog(P), 4, 0);
        window->uctSideMenu_Click(fx.tasksMenuID());
        QCOMPARE(window->activeMenuIndex(), 0);
        QCOMPARE(window->relatedList(fx.tasksMenuID()), nullptr);
        const int withMenu = window->GetRequiredWidth();

        RecordingHost modalHost;
        modalHost.modal = true;
        auto modal = openWindow(modalHost, fx.catalog(P), 6, 1);
        QVERIFY(!modal->ShowMenuItems());
        QVERIFY(!modal->menuFrame()->isVisibleTo(modal.get()));
        const double frameWidth = window->twipsGeometry(window->menuFrame()).width();
        QCOMPARE(withMenu - modal->GetRequiredWidth(), qRound(frameWidth + 240 - 120));
    }

    // ---- rebinding and full reload ------------------------------------------------------------

    void rebinding_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<int>("result");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            QTest::addRow("%s nothing", qPrintable(engine)) << engine << QString() << 1;
            QTest::addRow("%s field", qPrintable(engine)) << engine << QStringLiteral("field") << -4;
            QTest::addRow("%s menu", qPrintable(engine)) << engine << QStringLiteral("menu") << -4;
            QTest::addRow("%s catalog", qPrintable(engine)) << engine << QStringLiteral("catalog") << -4;
        }
    }

    // After a model reload the window rebinds by identifier: 1 while everything it shows is
    // there, -4 once its field, data menu or catalog was dropped.
    void rebinding()
    {
        QFETCH(QString, engine);
        QFETCH(QString, dropped);
        QFETCH(int, result);
        DataWindowFixture fx;
        BUILD(fx, engine);
        RecordingHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->uctSideMenu_Click(fx.teamMenuID());
        PromptResponder prompts;
        if (dropped == QLatin1String("field"))
            QCOMPARE(fx.field(pf("KC_Budget"))->DropColumnFromDB(), 1);
        else if (dropped == QLatin1String("menu"))
            QCOMPARE(fx.teamMenu()->DeleteMenuFromDB(), 1);
        else if (dropped == QLatin1String("catalog"))
            QCOMPARE(fx.catalog(P)->DropTableFromDB(), 1);
        QVERIFY(fx.reload());
        QCOMPARE(window->RefreshModuleObjects(), result);
        if (result == 1) {
            QCOMPARE(window->targetTable(), fx.catalog(P));
            QCOMPARE(window->panelItem(fx.fieldID(pf("KC_Name")))->formColumn(), fx.field(pf("KC_Name")));
        }
    }

    void fullReloadKeepsPlace_data() { engineRows(); }

    // The rebuilt form shows the tab, the related list and the parent link it had.
    void fullReloadKeepsPlace()
    {
        QFETCH(QString, engine);
        DataWindowFixture fx;
        BUILD(fx, engine);
        RecordingHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->selectTab(1);
        ucDataTable *before = dynamic_cast<ucDataTable *>(window->panelItem(fx.fieldID(pf("KC_Tasks"))));
        QVERIFY(fx.reload());
        QCOMPARE(window->RefreshModuleObjects(), 1);
        window->FullReloadDataWindow();
        QCOMPARE(window->selectedTab(), 1);
        QVERIFY(window->panelItem(fx.fieldID(pf("KC_Tasks"))) != before);
        QCOMPARE(window->targetTable(), fx.catalog(P));
        QVERIFY(host.calls.contains(QStringLiteral("Enlarge")));
        QVERIFY(host.calls.contains(QStringLiteral("RefreshToolbarPermissions")));

        window->uctSideMenu_Click(fx.teamMenuID());
        window->FullReloadDataWindow();
        QCOMPARE(window->activeMenuIndex(), fx.teamMenuID());
        QVERIFY(window->relatedList(fx.teamMenuID()));
        QVERIFY(window->relatedList(fx.teamMenuID())->isLoaded);

        // A data menu deleted meanwhile: back on the form page.
        QCOMPARE(fx.teamMenu()->DeleteMenuFromDB(), 1);
        QVERIFY(fx.reload());
        window->setTargetTable(fx.catalog(P));
        window->FullReloadDataWindow();
        QCOMPARE(window->activeMenuIndex(), 0);
        QCOMPARE(window->sideMenuButton(fx.teamMenuID()), nullptr);

        RecordingHost linkedHost;
        auto linked = openWindow(linkedHost, fx.catalog(P), 5, 0, fx.field(QStringLiteral("KT_Clients.KC_Projects")), 2);
        linked->FullReloadDataWindow();
        QCOMPARE(linked->addToXColumn(), fx.field(QStringLiteral("KT_Clients.KC_Projects")));
        QCOMPARE(linked->addToXRecordID(), 2);
        QCOMPARE(valueOf(*linked, fx.fieldID(pf("KC_Client"))), QStringLiteral("2"));
    }

    // ---- empty form prompt --------------------------------------------------------------------

    void emptyFormPrompt_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("configRight");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("designs");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            const char *e = engine == QLatin1String("sqlite") ? "sqlite" : "postgres";
            QTest::addRow("%s create fields", e) << engine << true << int(ibrCustom1) << 1 << 1 << 0;
            QTest::addRow("%s form designer", e) << engine << true << int(ibrCustom2) << 1 << 0 << 1;
            QTest::addRow("%s cancel", e) << engine << true << int(ibrCustom3) << 1 << 0 << 0;
            QTest::addRow("%s no right", e) << engine << false << 0 << 0 << 0 << 0;
        }
    }

    // A form without editors offers, once and only to a user with the configuration right, to
    // create fields or open the form designer.
    void emptyFormPrompt()
    {
        QFETCH(QString, engine);
        QFETCH(bool, configRight);
        QFETCH(int, answer);
        QFETCH(int, asked);
        QFETCH(int, fields);
        QFETCH(int, designs);
        DataWindowFixture fx;
        BUILD(fx, engine);
        fx.ann.allowDBconfig = configRight;
        dbTable *clients = fx.catalog(QStringLiteral("KT_Clients"));
        for (dbDesObject *object : clients->dbDesignItemsByID)
            object->isVisible = false;
        SpyController spy;
        PromptResponder prompts;
        if (asked)
            prompts.answer(answer);
        RecordingHost host;
        auto window = openWindow(host, clients, 6, 1);
        QVERIFY(window->clPanelItems.isEmpty());
        window->show();
        window->hide();
        window->show();
        QCOMPARE(prompts.asked().size(), asked);
        QCOMPARE(spy.fields.size(), fields);
        QCOMPARE(spy.designs.size(), designs);
        if (fields)
            QCOMPARE(spy.fields.first(), clients->ID);
        if (designs)
            QCOMPARE(spy.designs.first(), clients->ID);
        if (asked) {
            const PromptRequest &request = prompts.asked().first();
            QCOMPARE(request.title, QStringLiteral("Design Data Input Form"));
            QCOMPARE(request.buttonSet, 5);
            QCOMPARE(request.msgType, 1);
            QCOMPARE(request.customButtons,
                     QStringList({QStringLiteral("Create New Fields"), QStringLiteral("Open Form Designer"),
                                  QStringLiteral("Cancel")}));
            QCOMPARE(request.message.split(QLatin1Char('\n')).size(), 6);
            QVERIFY(request.message.startsWith(QStringLiteral("There are no field placements on 'Data Input Form'.")));
            QVERIFY(request.message.endsWith(QStringLiteral("Click \"Open Form Designer\" to design this form. ")));
        }
        // A form with editors never asks.
        PromptResponder quiet;
        auto full = openWindow(host, fx.catalog(P), 6, 1);
        full->show();
        QCOMPARE(quiet.asked().size(), 0);
    }

    // ---- layout on the widgets ----------------------------------------------------------------

    // Pages, captions, editors per data type (a stand-in for the file editor to come), caption
    // labels, the date editor's minimum size, drawings and the keyboard order.
    void layoutOnWidgets()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        RecordingHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->show();
        QCOMPARE(window->tabPageCount(), 2);
        QCOMPARE(window->tabCount(), 2);
        QCOMPARE(window->tabsPerRow(), 3);
        QCOMPARE(window->tabCaption(0), QStringLiteral("General"));
        QCOMPARE(window->tabCaption(1), QStringLiteral("Details"));
        QVERIFY(dynamic_cast<ucTextSimple *>(window->panelItem(fx.fieldID(pf("KC_Name")))));
        QVERIFY(dynamic_cast<ucDateBox *>(window->panelItem(fx.fieldID(pf("KC_Start")))));
        QVERIFY(dynamic_cast<ucTextGuided *>(window->panelItem(fx.fieldID(pf("KC_Client")))));
        QVERIFY(dynamic_cast<ucFileBox *>(window->panelItem(fx.fieldID(pf("KC_Photo")))));
        QVERIFY(dynamic_cast<ucDataTable *>(window->panelItem(fx.fieldID(pf("KC_Members")))));

        // A date at 300, 750 of 3000 x 315 with a 1500 box: 4050 wide, at least 2775 high.
        const QRectF start = window->twipsGeometry(window->panelItem(fx.fieldID(pf("KC_Start")))->formWidget());
        QCOMPARE(start, QRectF(300, 750, 4050, 2775));
        // A relationship picker: 1500 higher than designed.
        const QRectF client = window->twipsGeometry(window->panelItem(fx.fieldID(pf("KC_Client")))->formWidget());
        QCOMPARE(client, QRectF(300, 2100, 4875, 1815));
        // The caption ends 75 before the data box.
        QLabel *nameLabel = window->columnLabel(fx.fieldID(pf("KC_Name")));
        QCOMPARE(nameLabel->text(), QStringLiteral("Name:"));
        const QRectF label = window->twipsGeometry(nameLabel);
        QCOMPARE(label.left() + label.width(), 300 + 1500 - 75.0);
        QCOMPARE(label.top(), 375.0);
        for (int id : fx.drawingIDs())
            QVERIFY2(window->drawing(id), qPrintable(QString::number(id)));
        // A rectangle of border 2 at 5250, 150 of 2700 x 2100 lies inset by half its border.
        QCOMPARE(window->twipsGeometry(window->drawing(fx.drawingIDs().at(0))), QRectF(5265, 165, 2670, 2070));
        // Labels lie above shapes; the field captions above everything.
        QWidget *page = window->tabPage(1);
        const QObjectList children = page->children();
        QVERIFY(children.indexOf(window->drawing(fx.drawingIDs().at(4))) > children.indexOf(window->drawing(fx.drawingIDs().at(3))));
        QCOMPARE(children.last(), window->columnLabel(fx.fieldID(pf("KC_Photo"))));

        // Keyboard order by position, top to bottom, then left to right, whatever the tab: the
        // notes on the second tab lie where the name lies on the first and follow it.
        QList<int> order;
        for (RecordFormItem *item : window->keyboardOrder())
            order << item->formColumn()->ID;
        QCOMPARE(order.mid(0, 4), QList<int>({fx.fieldID(pf("KC_Name")), fx.fieldID(pf("KC_Notes")),
                                              fx.fieldID(pf("KC_Photo")), fx.fieldID(pf("KC_Start"))}));
        // The content size counts every placement and drawing before scaling.
        QVERIFY(window->GetRequiredWidth() > 7950);
        QvTest::snap(window.get(), QStringLiteral("records"), QStringLiteral("datawindow-form-page"));
    }

    // Fields and labels lie as the catalog stacks them (RefreshFormItemZorder): a label brought to
    // the front in the form designer covers a field, one sent to the back lies under it.
    void formStacksAsTheCatalogOrders_data()
    {
        QTest::addColumn<int>("direction");
        QTest::newRow("label to the front") << 1;
        QTest::newRow("label to the back") << 4;
    }

    void formStacksAsTheCatalogOrders()
    {
        QFETCH(int, direction);
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        RecordingHost host;
        dbTable *projects = fx.catalog(P);
        dbDesObject *label = allDesObjectsByID().value(QString::number(fx.drawingIDs().at(4)));
        QVERIFY(label && label->desObjectType == 26);
        projects->RefreshFormItemZorder(label, direction);
        auto window = openWindow(host, projects, 6, 1);
        window->show();
        QWidget *drawn = window->drawing(label->ID);
        QWidget *editor = window->panelItem(fx.fieldID(pf("KC_Name")))->formWidget();
        QVERIFY(drawn && editor);
        QCOMPARE(drawn->parentWidget(), editor->parentWidget());
        const QObjectList children = drawn->parentWidget()->children();
        QCOMPARE(children.indexOf(drawn) > children.indexOf(editor), direction == 1);
    }

    // A field the user may not see gets no editor, caption or page of its own; a field he may
    // write is read only on an existing record he may not update, and writable on a new one.
    void accessRights()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        dbTable *projects = fx.catalog(P);
        dbColumn *budget = fx.field(pf("KC_Budget"));
        budget->authOwner = 0;
        budget->authAnyUser = 0;
        projects->authUpdateOwner = false;
        projects->authUpdateAnyUser = false;
        RecordingHost host;
        auto existing = openWindow(host, projects, 6, 1);
        QCOMPARE(existing->panelItem(budget->ID), nullptr);
        QCOMPARE(existing->columnLabel(budget->ID), nullptr);
        RecordFormItem *name = existing->panelItem(fx.fieldID(pf("KC_Name")));
        QVERIFY(name);
        QVERIFY(!name->isWritable());
        QCOMPARE(dynamic_cast<FieldEditor *>(name)->fieldAccessRight(), 1);
        auto fresh = openWindow(host, projects, 4, 0);
        QVERIFY(fresh->panelItem(fx.fieldID(pf("KC_Name")))->isWritable());
        QCOMPARE(fresh->panelItem(budget->ID), nullptr);
    }

    // The Enter move skips date fields and wraps after the last editor; the first focus goes to
    // the first editor that is no date.
    void focusMoves()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        RecordingHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        QSignalSpy focusChanges(window.get(), &ucDataWindow::focusChange);
        window->show();
        QApplication::setActiveWindow(window.get());
        window->SetFocusToTopMostDataControl();
        QCOMPARE(window->activeObject(), window->panelItem(fx.fieldID(pf("KC_Name")))->formWidget());
        window->FocusNextEditor();
        QCOMPARE(window->activeObject(), window->panelItem(fx.fieldID(pf("KC_Photo")))->formWidget());
        window->FocusNextEditor();
        QCOMPARE(window->activeObject(), window->panelItem(fx.fieldID(pf("KC_Status")))->formWidget());
        window->FocusNextEditor();
        window->FocusNextEditor();
        QCOMPARE(window->activeObject(), window->panelItem(fx.fieldID(pf("KC_Client")))->formWidget());
        window->FocusNextEditor();
        QCOMPARE(window->activeObject(), window->panelItem(fx.fieldID(pf("KC_Name")))->formWidget());
        // Shown, the form put the focus on its first field; the first focus passes through the
        // tab page's button, and each move reaches the next field: every arrival is reported.
        QCOMPARE(focusChanges.size(), 7);

        // The focus leaves the field for another part of the form and comes back to the same
        // field: it receives the focus again, the host is told and the field-menu button that
        // the mouse had placed meanwhile leaves the form again.
        QWidget *name = window->panelItem(fx.fieldID(pf("KC_Name")))->formWidget();
        window->ShowFieldMenuButton(fx.fieldID(pf("KC_Status")));
        QVERIFY(window->fieldMenuButton()->x() >= 0);
        window->tabButton()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(focusChanges.size(), 7);
        name->setFocus(Qt::MouseFocusReason);
        QCOMPARE(window->activeObject(), name);
        QCOMPARE(focusChanges.size(), 8);
        QVERIFY(window->fieldMenuButton()->x() < 0);
    }

    // The same form at two widths: the expanding notes field follows the page, the others keep
    // their designed size; a narrow window keeps a title label at least 1 wide.
    void twoWidths()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        RecordingHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        window->show();
        window->selectTab(1);
        QWidget *notes = window->panelItem(fx.fieldID(pf("KC_Notes")))->formWidget();
        QWidget *tasks = window->panelItem(fx.fieldID(pf("KC_Tasks")))->formWidget();
        const QRectF tasksBefore = window->twipsGeometry(tasks);
        QvTest::snap(window.get(), QStringLiteral("records"), QStringLiteral("datawindow-details-820"));
        const double narrow = window->twipsGeometry(notes).width();
        window->resize(1100, 640);
        QCoreApplication::processEvents();
        const double wide = window->twipsGeometry(notes).width();
        QVERIFY2(wide > narrow, qPrintable(QStringLiteral("%1 -> %2").arg(narrow).arg(wide)));
        QCOMPARE(window->twipsGeometry(tasks), tasksBefore);
        QvTest::snap(window.get(), QStringLiteral("records"), QStringLiteral("datawindow-details-1100"));
        // Resizing back gives the same place: growth never accumulates.
        window->resize(820, 560);
        QCoreApplication::processEvents();
        QCOMPARE(window->twipsGeometry(notes).width(), narrow);

        // Lower than 2000 twips: the arrangement stays as it was.
        QWidget *tabs = window->tbTabPanel;
        const QRectF arranged = window->twipsGeometry(tabs);
        window->resize(820, 120);
        QCoreApplication::processEvents();
        QCOMPARE(window->twipsGeometry(tabs), arranged);
        // Very narrow: the record title keeps a width of 1 and ends in "...".
        window->resize(40, 560);
        QCoreApplication::processEvents();
        QCOMPARE(window->twipsGeometry(window->headerLabel(2)).width(), 1.0);
        QVERIFY(window->headerLabel(2)->text().endsWith(QStringLiteral("...")));
        // Without a running program nothing is arranged.
        setAppRunning(false);
        window->resize(900, 600);
        QCoreApplication::processEvents();
        setAppRunning(true);
        QCOMPARE(window->twipsGeometry(window->headerLabel(2)).width(), 1.0);
    }

    // The file editor shows a missing file row as an empty field. The date and guided editors let the mouse through the room kept below their boxes
    // for the calendar and the guide, and the window's change notice hands a waiting picker the
    // record saved meanwhile.
    void editorsOnTheForm()
    {
        DataWindowFixture fx;
        BUILD(fx, QStringLiteral("sqlite"));
        RecordingHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        auto *photo = dynamic_cast<ucFileBox *>(window->panelItem(fx.fieldID(pf("KC_Photo"))));
        QVERIFY(photo);
        photo->ReloadFileDataFromDB(17);
        QCOMPARE(photo->currentFile()->ID, 0);
        QCOMPARE(photo->fileLabel()->text(), QStringLiteral("New Image"));
        QVERIFY(!photo->isModified);
        // The picture's caption lies above its picture and its caption, not over them.
        const QRectF caption = window->twipsGeometry(window->columnLabel(fx.fieldID(pf("KC_Photo"))));
        QVERIFY(photo->twipsGeometry(photo->pictureViewer()).top() >= caption.height());
        QVERIFY(photo->twipsGeometry(photo->fileLabel()).top() >= caption.height());

        auto *start = dynamic_cast<ucDateBox *>(window->panelItem(fx.fieldID(pf("KC_Start"))));
        QVERIFY(start);
        QCOMPARE(start->currentValue(), QStringLiteral("20240301"));
        QVERIFY(start->mask().contains(start->editBox()->geometry().center()));
        QVERIFY(!start->mask().contains(QPoint(start->editBox()->x() + 5, start->height() - 5)));

        auto *client = dynamic_cast<ucTextGuided *>(window->panelItem(fx.fieldID(pf("KC_Client"))));
        QVERIFY(client);
        QCOMPARE(client->currentValue(), QStringLiteral("1"));
        QCOMPARE(client->currentValue(true), QStringLiteral("Acme"));
        QVERIFY(!client->mask().contains(QPoint(client->textBox()->x() + 5, client->height() - 5)));
        QSignalSpy changes(client, &FieldEditor::stateChange);
        client->bWaitingForXData = true;
        window->RefreshDataWindowOnChange(fx.catalog(QStringLiteral("KT_Clients")), 2);
        QCOMPARE(client->currentValue(), QStringLiteral("2"));
        QCOMPARE(client->currentValue(true), QStringLiteral("Globex"));
        QVERIFY(client->isModified);
        QVERIFY(window->isModified());
        QCOMPARE(changes.size(), 1);
    }

    // ---- identifiers above 40000 -------------------------------------------------------------

    void highIdentifiers_data() { engineRows(); }

    // Fields and design objects above 40000, a sub-list whose field identifier is a data menu's
    // identifier + 20000: both lists open, each its own.
    void highIdentifiers()
    {
        QFETCH(QString, engine);
        DataWindowFixture fx;
        BUILD(fx, engine, true);
        const int tasksField = fx.fieldID(pf("KC_Tasks"));
        QVERIFY(tasksField > 40000);
        QCOMPARE(fx.tasksMenuID() + 20000, tasksField);
        for (int id : fx.drawingIDs())
            QVERIFY(id > 40000);
        RecordingHost host;
        auto window = openWindow(host, fx.catalog(P), 6, 1);
        auto *subList = dynamic_cast<ucDataTable *>(window->panelItem(tasksField));
        QVERIFY(subList && subList->isLoaded);
        QCOMPARE(subList->gridControl()->Rows() - 1, 3);
        window->uctSideMenu_Click(fx.tasksMenuID());
        ucDataTable *related = window->relatedList(fx.tasksMenuID());
        QVERIFY(related && related->isLoaded);
        QVERIFY(related != subList);
        QCOMPARE(related->gridControl()->Rows() - 1, 3);
        QCOMPARE(window->panelItem(tasksField), subList);
        for (int id : fx.drawingIDs())
            QVERIFY(window->drawing(id));
        QCOMPARE(window->AllDataTables().size(), 3);
    }
};

QV_TEST_MAIN(tst_records_datawindow)
#include "tst_records_datawindow.moc"
