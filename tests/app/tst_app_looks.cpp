// Every window the program registers by form name, opened through the registry as its commands
// open it, and the windows those open in turn (the form designer's tab manager and item
// properties, the report designer), the logon, progress and separate record windows, under a
// dark desktop palette, a 16 point desktop font and the light palette at the test's font. Under
// the dark palette every text reads (4.5:1 at least, measured on the pixels the window paints)
// and the colours a user designed (a drawing's fill on the form, a report item's fill) are drawn
// as designed; under the large font and the test's own font no caption, list header or row is
// cut, and under the light palette the program's own fills are kept. One process walks the
// registry; the screenshots of every window in each look are under build/screenshots/windows/.

#include "../records/DataWindowFixture.h"
#include "CustomReportFixture.h"
#include "DesktopLooks.h"
#include "PrintContactsFixture.h"
#include "PromptResponder.h"
#include "ShownMainWindow.h"
#include "TestMain.h"
#include "TextContrast.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "app/frmLogin.h"
#include "app/ProgressWindowRunner.h"
#include "app/frmProgress.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/OneTimeTip.h"
#include "common/ProgressTaskRunner.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "designers/forms/frmDBFormDesigner.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmDataWindow.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmMsgPopUp.h"
#include "notify/AlarmQueue.h"
#include "notify/dbAlarm.h"
#include "records/windows/DataWindowForms.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/DialogRegistry.h"
#include "ui/frmImport.h"
#include "ui/printing/PrinterServices.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "users/CurrentUser.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

const QString P = QStringLiteral("KT_Projects");

// Fills a user designed: a report item's, and those of the fixture's rounded rectangle and oval
// on the record form.
const QColor designedReportFill(255, 236, 160);
const QColor designedRectangleFill(204, 255, 255);
const QColor designedOvalFill(204, 255, 204);
// The light look's own fills: a designer list's selected row, a field on the form designer, the
// record window's tool bar.
const QColor selectedRowFill(140, 192, 255);
const QColor fieldFill(175, 240, 180);
const QColor recordBarFill(168, 154, 127);

QString shownName(const QString &form, const QString &state)
{
    return state.isEmpty() ? form : form + QLatin1Char('-') + state;
}

} // namespace

class tst_app_looks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    std::unique_ptr<DataWindowFixture> m_fx;
    std::unique_ptr<frmHiddenTools> m_tools;
    std::unique_ptr<frmMain> m_main;
    TestRecordList m_list;
    std::shared_ptr<sqlQuery> m_listQuery;
    int m_viewID = 0;
    int m_templateID = 0;

    QvTest::DesktopLook m_look = QvTest::DesktopLook::Dark;
    QStringList m_faults;
    QStringList m_seen;

    void check(QWidget *window, const QString &name)
    {
        m_seen << name;
        QvTest::snap(window, QStringLiteral("windows"), QvTest::lookName(m_look) + QLatin1Char('-') + name);
        const QStringList faults = m_look == QvTest::DesktopLook::Dark ? QvTest::unreadableTexts(window)
                                                                        : QvTest::cutCaptions(window);
        for (const QString &fault : faults)
            m_faults << name + QStringLiteral(": ") + fault;
    }

    // A colour the window must show in the look: under the dark palette the colours a user
    // designed, under the light one the fills the program's own look gives.
    void expectColour(QWidget *window, QvTest::DesktopLook look, const QColor &colour, const QString &name)
    {
        if (m_look == look && !QvTest::holdsColour(window->grab().toImage(), window->rect(), colour, 2))
            m_faults << name + QStringLiteral(": %1 is not drawn").arg(colour.name());
    }

    // Closes the window; one that hid itself while a window it opened was shown (the print
    // dialog behind its preview) is closed once it shows again.
    static void closeWindow(QWidget *window)
    {
        const QPointer<QWidget> shown(window);
        const auto close = [shown] {
            if (auto *dialog = qobject_cast<QDialog *>(shown.data()))
                dialog->reject();
            else if (shown)
                shown->close();
        };
        if (window->isVisible()) {
            close();
            return;
        }
        auto *poll = new QTimer(window);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, window, [poll, shown, close] {
            if (shown && shown->isVisible()) {
                poll->stop();
                close();
            }
        });
        poll->start();
    }

    // Runs `open`, which shows the window of that object name modally; checks the window once it
    // is shown, runs `inside` on it and closes it. A window that does not show is a fault.
    void visit(const QString &objectName, const QString &name, const std::function<void()> &open,
               const std::function<void(QWidget *)> &inside = {})
    {
        bool shown = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || !window->isVisible() || window->objectName() != objectName)
                return;
            poll.stop();
            shown = true;
            check(window, name);
            if (inside)
                inside(window);
            closeWindow(window);
        });
        poll.start();
        grantEveryRight();
        open();
        if (!shown)
            m_faults << name + QStringLiteral(": the window did not show");
    }

    // The administrator's rights over users, settings, views and the catalogs: a window that
    // reloads the rights from the database (the directive list does) would take them away.
    void grantEveryRight()
    {
        dbUser &ann = m_fx->ann;
        ann.allowAuthControl = 2;
        ann.allowDBconfig = ann.allowSysSettings = ann.allowRemoveProtection = true;
        ann.allowPublicViews = ann.allowPrivateViews = true;
        m_fx->grantAll();
    }

    std::shared_ptr<dataStore> listRequest()
    {
        auto request = std::make_shared<dataStore>();
        request->dtObjectType = 4;
        request->dtTargetDT = &m_list;
        request->dtQuery = m_listQuery.get();
        request->dtScope = 15;
        request->dtDispColumnList = {m_fx->field(P + QStringLiteral(".KC_Name")), m_fx->field(P + QStringLiteral(".KC_Start"))};
        return request;
    }

    // The hand-overs of the registered windows, as their commands give them, where a window
    // needs more than its defaults; some windows are opened in two states.
    QList<std::pair<QString, DialogRegistry::Values>> openings(const QString &form)
    {
        dbTable *projects = m_fx->catalog(P);
        const auto table = [projects](std::initializer_list<std::pair<const QString, std::any>> more = {}) {
            DialogRegistry::Values values{{QStringLiteral("targetTable"), projects}};
            for (const auto &[key, value] : more)
                values.insert(key, value);
            return values;
        };
        const auto task = [](int number) { return std::pair<const QString, std::any>(QStringLiteral("currentTask"), number); };
        if (form == QLatin1String("frmDBColumnList") || form == QLatin1String("frmDBMenuList")
            || form == QLatin1String("frmDBFormDesigner") || form == QLatin1String("frmDBToolbarDesigner")
            || form == QLatin1String("frmImport"))
            return {{QString(), table()}};
        if (form == QLatin1String("frmDBTableProperties"))
            return {{QStringLiteral("create"), {{QStringLiteral("currentTask"), 4}}}, {QStringLiteral("modify"), table({task(6)})}};
        if (form == QLatin1String("frmDBColumnProperties"))
            return {{QStringLiteral("create"), table({task(4)})},
                    {QStringLiteral("modify"), table({task(6), {QStringLiteral("targetColumn"), m_fx->fieldID(P + QStringLiteral(".KC_Start"))}})}};
        if (form == QLatin1String("frmDBViewList"))
            return {{QString(), {{QStringLiteral("parentObjectLoc"), 7}, {QStringLiteral("parentTableID"), projects->ID}}}};
        if (form == QLatin1String("frmDBViewConfig"))
            return {{QString(), {{QStringLiteral("parentObjectLoc"), 7}, {QStringLiteral("parentTableID"), projects->ID},
                                 {QStringLiteral("modifyViewID"), m_viewID}, {QStringLiteral("currentTask"), 8}}}};
        if (form == QLatin1String("frmDBFilterSettings"))
            return {{QString(), {{QStringLiteral("targetView"), GetViewByID(m_viewID, false)}}}};
        if (form == QLatin1String("frmDBUserProperties"))
            return {{QString(), {task(4)}}};
        if (form == QLatin1String("frmDBUserGrpProperties"))
            return {{QString(), {task(4)}}};
        if (form == QLatin1String("frmAccessRightSettings"))
            return {{QString(), {task(4)}}};
        if (form == QLatin1String("frmExport"))
            return {{QString(), table({{QStringLiteral("dsExportData"), listRequest()}})}};
        if (form == QLatin1String("frmPrintSettings"))
            return {{QString(), table({{QStringLiteral("dsPrintData"), listRequest()}})}};
        if (form == QLatin1String("frmDBAlarmSettings")) {
            auto alarm = std::make_shared<dbAlarm>();
            alarm->alrDescription = QStringLiteral("Call the client");
            return {{QString(), {{QStringLiteral("targetAlarm"), alarm}}}};
        }
        if (form == QLatin1String("frmFileGallery"))
            return {{QString(), {task(0)}}};
        if (form == QLatin1String("frmDBConnection"))
            return {{QStringLiteral("settings"), {task(30)}}, {QStringLiteral("maintenance"), {task(31)}},
                    {QStringLiteral("information"), {task(32)}}};
        if (form == QLatin1String("frmDBReportList"))
            return {{QString(), {{QStringLiteral("selectedReportID"), m_templateID}}}};
        if (form == QLatin1String("frmDBReportProperties"))
            return {{QString(), {task(6), {QStringLiteral("targetReportID"), m_templateID}}}};
        if (form == QLatin1String("frmSectionProperties")) {
            currentReportTemplate().LoadReportTemplateFromDB(m_templateID);
            dbPrintSection *data = nullptr;
            for (dbPrintSection *section : currentReportTemplate().clSections)
                if (section->secType == rstData)
                    data = section;
            return {{QString(), {{QStringLiteral("targetSection"), data}}}};
        }
        return {{QString(), {}}};
    }

    // What is looked at inside a window before it closes: its rows marked, the windows it opens.
    void inside(const QString &form, QWidget *window)
    {
        if (form == QLatin1String("frmImport")) {
            // A sample with accented capitals: its rows show them whole.
            const QString file = m_root.path() + QStringLiteral("/accents.csv");
            QFile csv(file);
            QVERIFY(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
            csv.write(QStringLiteral("Name,Notes\r\n\u00C4rger \u00DCbel,\u00C9t\u00E9 \u00D6l \u00C5\r\n").toUtf8());
            csv.close();
            static_cast<frmImport *>(window)->chooseSourceFile(file);
        }
        if (auto *list = window->findChild<QTreeWidget *>(); list && list->topLevelItemCount() > 0) {
            list->setCurrentItem(list->topLevelItem(0));
            emit list->itemClicked(list->topLevelItem(0), 0);
            check(window, form + QStringLiteral("-row-selected"));
            if (form == QLatin1String("frmDBTableList") || form == QLatin1String("frmDBColumnList")
                || form == QLatin1String("frmDBViewList"))
                expectColour(window, QvTest::DesktopLook::Light, selectedRowFill, form);
        }
        if (form == QLatin1String("frmDBFormDesigner")) {
            expectColour(window, QvTest::DesktopLook::Dark, designedRectangleFill, form);
            expectColour(window, QvTest::DesktopLook::Light, fieldFill, form);
            auto *designer = static_cast<frmDBFormDesigner *>(window);
            const int name = m_fx->field(P + QStringLiteral(".KC_Name"))->designObject()->ID;
            designer->ClickFieldRow(name);
            designer->SelectFormItemIfExists(name);
            visit(QStringLiteral("frmDesignProperties"), QStringLiteral("frmDesignProperties"), [designer] { designer->ItemProperties(); });
            visit(QStringLiteral("frmDBFormTabManager"), QStringLiteral("frmDBFormTabManager"), [designer] { designer->OpenTabManager(); },
                  [this](QWidget *manager) {
                      if (auto *list = manager->findChild<QTreeWidget *>(); list && list->topLevelItemCount() > 0) {
                          list->setCurrentItem(list->topLevelItem(0));
                          emit list->itemClicked(list->topLevelItem(0), 0);
                          check(manager, QStringLiteral("frmDBFormTabManager-row-selected"));
                      }
                  });
        } else if (form == QLatin1String("frmPrintSettings")) {
            visit(QStringLiteral("frmPrintPreview"), QStringLiteral("frmPrintPreview"), [window] {
                if (auto *preview = window->findChild<QPushButton *>(QStringLiteral("cmdOpenPreview")))
                    preview->click();
            });
        } else if (form == QLatin1String("frmDBReportList")) {
            auto *list = window->findChild<QTreeWidget *>();
            const QList<QTreeWidgetItem *> sheet = list->findItems(QStringLiteral("Project Sheet"), Qt::MatchExactly);
            QVERIFY(!sheet.isEmpty());
            list->setCurrentItem(sheet.first());
            emit list->itemClicked(sheet.first(), 0);
            visit(QStringLiteral("frmDBReportDesigner"), QStringLiteral("frmDBReportDesigner"), [window] {
                if (auto *design = window->findChild<QPushButton *>(QStringLiteral("cmdDesignReport")))
                    design->click();
            }, [this](QWidget *designer) {
                expectColour(designer, QvTest::DesktopLook::Dark, designedReportFill, QStringLiteral("frmDBReportDesigner"));
            });
        }
    }

    void buildDatabase()
    {
        m_fx = std::make_unique<DataWindowFixture>();
        QVERIFY(m_fx->build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/data/")));
        m_fx->ann.prefNewWinForNewDW = true;
        dbTable *projects = m_fx->catalog(P);

        dbView view;
        view.vwName = QStringLiteral("Running projects");
        view.vwType = 0;
        view.hostTableID = projects->ID;
        QCOMPARE(view.CreateNewView(), 1);
        m_viewID = view.ID;
        QueryResultCache::clear();
        currentDatabase().ReloadTableViews();

        dbReportTemplate &t = CustomReportBuilder::freshTemplate(projects->ID, QStringLiteral("Project Sheet"));
        dbPrintSection *data = CustomReportBuilder::addSection(rstData, 2);
        dbDesObject *label = CustomReportBuilder::addLabel(data, QStringLiteral("Project"), 0.5f, 0.2f, 4, 0.8f);
        label->backColor = ColourNumber(designedReportFill);
        CustomReportBuilder::addField(data, m_fx->field(P + QStringLiteral(".KC_Name")), 5, 0.2f, 6, 0.8f);
        data->ID = 0;
        for (dbDesObject *item : data->clItems)
            item->ID = 0;
        QCOMPARE(t.WriteReportPropertiesToDB(), 1);
        data->parentReportID = t.ID;
        QCOMPARE(t.WriteReportSectionsToDB(), 1);
        m_templateID = t.ID;
        // A second template: the list shows a row that is not selected.
        CustomReportBuilder::freshTemplate(projects->ID, QStringLiteral("Project Labels"));
        QCOMPARE(currentReportTemplate().WriteReportPropertiesToDB(), 1);

        m_list.table = projects;
        m_listQuery = std::make_shared<sqlQuery>();
        m_listQuery->selectNamedValues = true;
        m_listQuery->AddAllSelectableColumns(projects);
        m_listQuery->setSortParameter(projects->IDColumn, 1);
    }

    void walkRegistry()
    {
        const QStringList forms = DialogRegistry::formNames();
        QVERIFY(forms.size() >= 30);
        for (const QString &form : forms) {
            for (const auto &[state, handed] : openings(form)) {
                const DialogRegistry::Values values = handed;
                visit(form, shownName(form, state), [&] { DialogRegistry::open(form, m_main.get(), values); },
                      [this, form](QWidget *window) { inside(form, window); });
            }
        }
    }

    void walkOtherWindows()
    {
        // The separate record window with its tool bar.
        bool modal = false;
        grantEveryRight();
        m_main->OpenNewDataWindow(m_fx->catalog(P), 1, 6, nullptr, 0, nullptr, modal);
        auto *record = openDataWindowForms().isEmpty() ? nullptr : dynamic_cast<frmDataWindow *>(openDataWindowForms().last());
        QVERIFY(record);
        QVERIFY(QTest::qWaitForWindowExposed(record));
        check(record, QStringLiteral("frmDataWindow"));
        expectColour(record, QvTest::DesktopLook::Dark, designedOvalFill, QStringLiteral("frmDataWindow"));
        expectColour(record, QvTest::DesktopLook::Light, recordBarFill, QStringLiteral("frmDataWindow"));
        record->close();

        frmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        check(&login, QStringLiteral("frmLogin"));
        login.close();

        // A reminder's pop-up, once it has faded in.
        dbAlarm alarm;
        alarm.ID = 9001;
        alarm.alrIsCustom = true;
        alarm.alrStatus = 1;
        alarm.alrEventDateTime = alarm.alrFireDateTime = QStringLiteral("20240315142500");
        alarm.alrDescription = QStringLiteral("Call the client about the offer");
        userAlarmsByID().Add(&alarm, QString::number(alarm.ID));
        const QPointer<frmMsgPopUp> popUp = new frmMsgPopUp();
        QCOMPARE(popUp->LoadAlarmInfo(alarm), 1);
        popUp->DisplayPopUpWithAnimation();
        QTRY_COMPARE_WITH_TIMEOUT(popUp->curPhase, 3, 3000);
        check(popUp, QStringLiteral("frmMsgPopUp"));
        popUp->Unload();
        userAlarmsByID().RemoveByKey(QString::number(alarm.ID));

        // The progress window of a long operation, as the task sees it.
        const ProgressTaskFunction registered = RegisteredProgressTask(ptImportRecords);
        RegisterProgressTask(ptImportRecords, [this](ProgressReporter &progress, const ProgressTaskContext &) {
            progress.topProgressValue(10);
            progress.curProgressValue(4);
            progress.curProgressInfo(QStringLiteral("Reading records..."));
            if (auto *window = dynamic_cast<frmProgress *>(&progress))
                check(window, QStringLiteral("frmProgress"));
            return 1;
        });
        ProgressWindowRunner runner;
        runner.runTask({ptImportRecords, QVariant(), nullptr});
        RegisterProgressTask(ptImportRecords, registered);
        QVERIFY(m_seen.contains(QStringLiteral("frmProgress")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir().mkpath(m_root.path() + QStringLiteral("/data/db")));
        setAppRunning(true);
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        m_tools = std::make_unique<frmHiddenTools>();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        globalConfig().toolbarButtonStyle = 4;
        QVERIFY(SelectCurrentPrinter(pdfPrinterName));
        buildDatabase();
    }

    void cleanupTestCase()
    {
        m_main.reset();
        QvTest::useLook(QvTest::DesktopLook::Light);
    }

    // Under a dark desktop palette every text of every window reads, and the colours of a design
    // are drawn as designed; under a 16 point desktop font no caption is cut.
    void everyWindow_data()
    {
        QTest::addColumn<int>("look");
        QTest::newRow("dark palette") << int(QvTest::DesktopLook::Dark);
        QTest::newRow("16 pt font") << int(QvTest::DesktopLook::LargeFont);
        QTest::newRow("light palette") << int(QvTest::DesktopLook::Light);
    }
    void everyWindow()
    {
        QFETCH(int, look);
        m_look = QvTest::DesktopLook(look);
        QvTest::useLook(m_look);
        m_faults.clear();
        m_seen.clear();
        resetOneTimeTipState();
        PromptResponder prompts;
        RecordTabHost::installFactory();
        frmDataWindow::installFactory();
        m_main = QvTest::shownWindow();
        setActiveFormHook([this] { return m_main.get(); });
        setKeyPressedHook([](int) { return false; });
        walkRegistry();
        walkOtherWindows();
        setActiveFormHook({});
        setKeyPressedHook({});
        setDataWindowFormFactory({});
        m_main->CloseAllDataTabs(true, 0);
        m_main.reset();
        for (const QString &fault : std::as_const(m_faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(m_faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(m_faults.size())));
    }
};

QV_TEST_MAIN(tst_app_looks)
#include "tst_app_looks.moc"
