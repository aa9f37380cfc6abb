// The real command bar against real record windows, on both engines, with the record in a tab
// of the main window and in a separate record window: a new related record from a sub-list and
// from a data menu's related list (linked to the record on screen, and Save & New linked to the
// same), Copy of a record (its fields in form order on the clipboard, relationship lists as
// their records' titles), Activate, Protect and Remove Protection with their enabling, Delete off
// on a write-protected and a discarded record, Copy, Print and Reload with a related list shown,
// Manage Views of a related list, a record tab's buttons on the bar while records open in
// separate windows, and Remove Protection of a list by its catalog's options.
// Screenshots under build/screenshots/mainwindow/ (recordbar-*.png).

#include "../records/DataWindowFixture.h"
#include "CatalogBuilder.h"
#include "CommandFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/PromptInterface.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "data/model/dataStore.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/RecordCommandRules.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmDataWindow.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "records/editors/FieldEditor.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/RecordListController.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using namespace CommandFixture;

namespace {

const QString P = QStringLiteral("KT_Projects");

QString stored(const QString &sql)
{
    return CatalogBuilder::value(sql);
}

frmDataWindow *lastSeparateWindow()
{
    const QList<dataWindowFormInterface *> &forms = openDataWindowForms();
    return forms.isEmpty() ? nullptr : dynamic_cast<frmDataWindow *>(forms.last());
}

QLineEdit *lineOf(ucDataWindow *record, int fieldID)
{
    auto *editor = record ? dynamic_cast<FieldEditor *>(record->panelItem(fieldID)) : nullptr;
    return editor ? editor->findChild<QLineEdit *>() : nullptr;
}

// Types as the user does: a click into the box, the caret at the end, the keys.
void typeInto(QLineEdit *line, const QString &text)
{
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
    line->end(false);
    QTest::keyClicks(line, text);
}

// The links of the many-to-many field between two records, either way round.
int linksBetween(int fieldA, int fieldB, int projectID, int clientID)
{
    const int field = std::min(fieldA, fieldB);
    const bool projectsFirst = fieldA < fieldB;
    return stored(QStringLiteral("SELECT COUNT(*) FROM KS_sysNtoN WHERE xNtoNColumnID = %1 AND primaryTableRowID = %2 "
                                 "AND secondaryTableRowID = %3")
                      .arg(field)
                      .arg(projectsFirst ? projectID : clientID)
                      .arg(projectsFirst ? clientID : projectID))
        .toInt();
}

} // namespace

class tst_mainwindow_recordbar : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    std::unique_ptr<frmHiddenTools> m_tools;
    std::unique_ptr<DataWindowFixture> m_fx;
    std::unique_ptr<frmMain> m_main;
    QPointer<QWidget> m_activeForm;   // the form the program takes as the active one
    bool m_separate = false;

    DataWindowFixture &fx() { return *m_fx; }
    ucToolBar *bar() { return m_main->uctToolBar(); }
    int fieldID(const char *qualified) { return fx().fieldID(QString::fromLatin1(qualified)); }

    // The engine and the host of the row: the fixture on that engine, Ann keeping records in
    // tabs or in separate windows, every record right, activity and protection on.
    bool prepare(const QString &engine = QStringLiteral("sqlite"), bool separate = false)
    {
        if (engine == QLatin1String("postgres") && !TestPg::configured())
            return false;
        m_separate = separate;
        m_fx = std::make_unique<DataWindowFixture>();
        if (!m_fx->build(engine, m_dataRoot))
            return false;
        dbUser &ann = fx().ann;
        ann.prefNewWinForNewDW = separate;
        ann.allowRemoveProtection = true;
        for (dbTable *table : allTablesByID()) {
            if (table->tableType != 1)
                continue;
            table->optAllowActivity = true;
            table->optAllowProtection = true;
            table->authActivateAnyUser = table->authActivateOwner = true;
            table->authProtectAnyUser = table->authProtectOwner = true;
            table->authExportAnyUser = table->authExportOwner = true;
            table->optDisplayOnDesktop = true;
        }
        RecordTabHost::installFactory();
        frmDataWindow::installFactory();
        m_main = shownWindow();
        m_activeForm = m_main.get();
        setActiveFormHook([this] { return m_activeForm ? m_activeForm.data() : static_cast<QWidget *>(m_main.get()); });
        activate(m_main.get());
        return true;
    }

    void activate(QWidget *form)
    {
        m_activeForm = form;
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
    }

    // The record window the last opening showed, its host the active form.
    ucDataWindow *shownRecord()
    {
        if (m_separate) {
            frmDataWindow *window = lastSeparateWindow();
            if (!window)
                return nullptr;
            activate(window);
            return window->uctDW();
        }
        activate(m_main.get());
        return qobject_cast<ucDataWindow *>(m_main->tbDataBrowser()->GetTabDataObject(0));
    }

    ucDataWindow *open(int recordID)
    {
        bool modal = false;
        m_main->OpenNewDataWindow(fx().catalog(P), recordID, 6, nullptr, 0, nullptr, modal);
        QApplication::processEvents();
        return shownRecord();
    }

    QWidget *host(ucDataWindow *record) { return m_separate ? record->window() : static_cast<QWidget *>(m_main.get()); }

    void snap(ucDataWindow *record, const QString &name)
    {
        QvTest::snap(host(record), QStringLiteral("mainwindow"),
                     QStringLiteral("recordbar-%1-%2").arg(m_separate ? QStringLiteral("window") : QStringLiteral("tab"), name));
    }

    // Clicks the command the user has for the record shown: the bar's button in a tab, the
    // separate window's own button in a window (its Copy and Print reach the bar's commands).
    void press(ucDataWindow *record, ToolbarButton onBar, DataWindowButton inWindow)
    {
        if (m_separate)
            QTest::mouseClick(qobject_cast<frmDataWindow *>(record->window())->button(inWindow), Qt::LeftButton);
        else
            QTest::mouseClick(bar()->button(onBar), Qt::LeftButton);
        QApplication::processEvents();
    }

    // Shows the data menu's related list, as a click on its side-menu button does.
    ucDataTable *showRelatedList(ucDataWindow *record, int menuID)
    {
        record->uctSideMenu_Click(menuID);
        QApplication::processEvents();
        return record->relatedList(menuID);
    }

    void closeAll()
    {
        const QList<dataWindowFormInterface *> forms = openDataWindowForms();
        for (dataWindowFormInterface *form : forms)
            form->CloseSelf();
        if (m_main)
            m_main->CloseAllDataTabs(true, 0);
        QApplication::processEvents();
    }

// The engine and the host of the data row, prepared (the server's rows skip without it).
#define PREPARE_HOST_ROW()                                                                         \
    do {                                                                                           \
        QFETCH(QString, engine);                                                                   \
        QFETCH(bool, separate);                                                                    \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(prepare(engine, separate));                                                        \
    } while (false)

    // Both engines, the record in a tab.
    static void engineRows()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("separate");
        for (const char *engine : {"sqlite", "postgres"})
            QTest::addRow("%s", engine) << QString::fromLatin1(engine) << false;
    }

    // The tab of the browser that shows an object of that type; -1 when none does.
    int tabIndexOfType(int objectType) const
    {
        ucTabControl *tabs = m_main->tbDataBrowser();
        for (int order = 1; order <= tabs->tabCount(); ++order) {
            const dataStore *tab = tabs->GetTabInfoByOrder(order);
            if (tab && tab->tabObjectType == objectType)
                return order - 1;
        }
        return -1;
    }

    void clickTab(int index)
    {
        QTabBar *strip = m_main->tbDataBrowser()->TabControl();
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(index).center());
        QApplication::processEvents();
    }

    static void hostRows()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("separate");
        for (const char *engine : {"sqlite", "postgres"}) {
            QTest::addRow("%s-tab", engine) << QString::fromLatin1(engine) << false;
            QTest::addRow("%s-window", engine) << QString::fromLatin1(engine) << true;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        m_tools = std::make_unique<frmHiddenTools>();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        globalConfig().toolbarButtonStyle = 4;
        environmentValues().workAreaWidth = 1600 * 15;
        environmentValues().workAreaHeight = 1000 * 15;
    }

    void init() { QueryResultCache::clear(); }

    void cleanup()
    {
        closeAll();
        m_main.reset();
        setActiveFormHook({});
        setDataWindowFormFactory({});
        setDataWindowFactory({});
        m_fx.reset();
    }

    // A new record from the Tasks sub-list of the form is a task of the project on screen; one
    // from the Team list of the side menu is a client linked to it, and Save & New on that one
    // opens the next client linked to the same project.
    void newRelatedRecordIsLinked_data() { hostRows(); }
    void newRelatedRecordIsLinked()
    {
        PREPARE_HOST_ROW();
        ucDataWindow *record = open(1);
        QVERIFY(record);

        // The sub-list on the second tab: its new-record button.
        record->selectTab(1);
        auto *tasks = dynamic_cast<ucDataTable *>(record->panelItem(fieldID("KT_Projects.KC_Tasks")));
        QVERIFY(tasks && tasks->isVisible());
        QPushButton *newTask = tasks->ucGridObject()->refNewSubRecButton;
        QVERIFY(newTask);
        QTest::mouseClick(newTask, Qt::LeftButton);
        QApplication::processEvents();
        ucDataWindow *task = shownRecord();
        QVERIFY2(task && task != record, "no new record opened from the sub-list");
        QCOMPARE(task->targetTable(), fx().catalog(QStringLiteral("KT_Tasks")));
        QCOMPARE(task->currentTask(), 5);
        QLineEdit *title = lineOf(task, fieldID("KT_Tasks.KC_Title"));
        QVERIFY(title);
        typeInto(title, QStringLiteral("Review"));
        snap(task, QStringLiteral("new-task"));
        press(task, tbSaveAndClose, dwSaveAndClose);
        QCOMPARE(stored(QStringLiteral("SELECT KC_Project FROM KT_Tasks WHERE KC_Title = 'Review'")), QStringLiteral("1"));

        // The related list of the Team menu: a new client linked to the project.
        record = shownRecord();
        QVERIFY(record);
        QCOMPARE(record->targetRowID(), 1);
        ucDataTable *team = showRelatedList(record, fx().teamMenuID());
        QVERIFY(team && team->isVisible());
        QPushButton *newMember = team->ucGridObject()->refNewSubRecButton;
        QVERIFY(newMember);
        snap(record, QStringLiteral("team-list"));
        QTest::mouseClick(newMember, Qt::LeftButton);
        QApplication::processEvents();
        ucDataWindow *client = shownRecord();
        QVERIFY2(client && client != record, "no new record opened from the related list");
        QCOMPARE(client->targetTable(), fx().catalog(QStringLiteral("KT_Clients")));
        QCOMPARE(client->currentTask(), 5);
        QLineEdit *name = lineOf(client, fieldID("KT_Clients.KC_Name"));
        QVERIFY(name);
        typeInto(name, QStringLiteral("Initech"));
        press(client, tbSaveAndNew, dwSaveAndNew);
        const int initech = stored(QStringLiteral("SELECT ID FROM KT_Clients WHERE KC_Name = 'Initech'")).toInt();
        QVERIFY(initech > 2);
        const int members = fieldID("KT_Projects.KC_Members"), memberOf = fieldID("KT_Clients.KC_MemberOf");
        QCOMPARE(linksBetween(members, memberOf, 1, initech), 1);

        // The next new client, linked to the same project.
        ucDataWindow *next = shownRecord();
        QVERIFY(next && next != record);
        QCOMPARE(next->targetTable(), fx().catalog(QStringLiteral("KT_Clients")));
        QCOMPARE(next->currentTask(), 5);
        name = lineOf(next, fieldID("KT_Clients.KC_Name"));
        QVERIFY(name);
        typeInto(name, QStringLiteral("Umbrella"));
        press(next, tbSaveAndClose, dwSaveAndClose);
        const int umbrella = stored(QStringLiteral("SELECT ID FROM KT_Clients WHERE KC_Name = 'Umbrella'")).toInt();
        QVERIFY(umbrella > initech);
        QCOMPARE(linksBetween(members, memberOf, 1, umbrella), 1);
    }

    // Copy of a record on its form page: the record's fields in the order of the form's tabs
    // and tab indexes, the picture and the relationship lists among them; a list of linked
    // records has no value in the record's row and copies empty, whatever it links; nothing of
    // another record.
    void copyOfARecord_data() { hostRows(); }
    void copyOfARecord()
    {
        PREPARE_HOST_ROW();
        ucDataWindow *record = open(1);
        QVERIFY(record);
        GlobalConfig &prefs = globalConfig();
        const GlobalConfig kept = prefs;
        prefs.copyIncludeHeaders = true;
        prefs.copyUseQuotes = true;
        prefs.copySkipEmptyFields = false;
        prefs.copyUseDisplayFormat = false;
        prefs.copyFieldSeperator = prefs.copyHeaderSeperator = QStringLiteral("\t");
        prefs.copyRecordSeperator = QStringLiteral("\r\n");
        QApplication::clipboard()->setText(QStringLiteral("before"));
        press(record, tbCopy, dwCopy);
        prefs = kept;
        // The one-to-many Tasks and the many-to-many Members link Design, Build, Test and Acme,
        // Globex: their cells stay empty.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Name\tPhoto\tStart\tStatus\tBudget\tClient\tNotes\tTasks\tMembers\r\n"
                                "\"Apollo\"\t\"\"\t\"2024-03-01\"\t\"Running\"\t\"250\"\t\"Acme\"\t"
                                "\"Launch in spring\"\t\"\"\t\"\"\r\n"));
    }

    // Activate and Protect with their enabling, Remove Protection from the Data menu, and the
    // Data menu's Delete, which a write-protected or discarded record does not offer.
    void activityAndProtection_data() { hostRows(); }
    void activityAndProtection()
    {
        PREPARE_HOST_ROW();
        ucDataWindow *record = open(2);
        QVERIFY(record);
        frmDataWindow *window = m_separate ? qobject_cast<frmDataWindow *>(record->window()) : nullptr;
        QToolButton *act = window ? window->button(dwActControl) : bar()->button(tbActControl);
        QToolButton *lock = window ? window->button(dwLockControl) : bar()->button(tbLockControl);
        QAction *deleteItem = m_main->menuItem(QStringLiteral("mnuRecDelete"));
        QAction *removeItem = m_main->menuItem(QStringLiteral("mnuRecRemoveProtection"));
        QToolButton *deleteButton = window ? window->button(dwDelete) : nullptr;
        const auto deleteOffered = [&] {
            bar()->RefreshToolbarPermissions();
            return deleteButton ? deleteButton->isEnabled() : deleteItem->isEnabled();
        };
        const auto status = [] { return stored(QStringLiteral("SELECT sysStatus FROM KT_Projects WHERE ID = 2")); };

        bar()->RefreshToolbarPermissions();
        QVERIFY(act->isEnabled());
        QVERIFY(lock->isEnabled());
        QVERIFY(deleteOffered());
        snap(record, QStringLiteral("active"));
        // Protect, then protect again: the second undoes the first.
        QTest::mouseClick(lock, Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("2"));
        QVERIFY(lock->isEnabled());
        QVERIFY(!act->isEnabled());
        if (!window) {
            QCOMPARE(bar()->buttonTag(tbLockControl), QStringLiteral("Undo"));
            QVERIFY(!removeItem->isEnabled());
        }
        QVERIFY(!deleteOffered());
        snap(record, QStringLiteral("protected-here"));
        QTest::mouseClick(lock, Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("1"));
        QVERIFY(deleteOffered());

        // Deactivate and activate again.
        QTest::mouseClick(act, Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("0"));
        QVERIFY(act->isEnabled());
        QVERIFY(!lock->isEnabled());
        QTest::mouseClick(act, Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("1"));

        // Found protected by someone else: Protect discards, Delete is not offered, Remove
        // Protection asks and sets the record active.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET sysStatus = 2 WHERE ID = 2")}, nullptr));
        record->ReloadDataWindow(0, -1, false);
        bar()->RefreshToolbarPermissions();
        QVERIFY(lock->isEnabled());
        QVERIFY(!deleteOffered());
        if (!window) {
            QCOMPARE(bar()->buttonTag(tbLockControl), QStringLiteral("Discard!"));
            QVERIFY(removeItem->isEnabled());
        }
        snap(record, QStringLiteral("found-protected"));
        if (!window) {
            // Activate on a write-protected record: the menu item does nothing while the button
            // is off; a click reads the record again and writes nothing.
            QVERIFY(!act->isEnabled());
            QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET KC_Budget = 81 WHERE ID = 2")}, nullptr));
            QLineEdit *budget = lineOf(record, fieldID("KT_Projects.KC_Budget"));
            QVERIFY(budget);
            bar()->MainMenu_mnuRecActControl();
            QCOMPARE(budget->text(), QStringLiteral("80"));
            act->setEnabled(true);
            QTest::mouseClick(act, Qt::LeftButton);
            QCOMPARE(status(), QStringLiteral("2"));
            QCOMPARE(budget->text(), QStringLiteral("81"));
        }
        QTest::mouseClick(lock, Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("3"));
        QVERIFY(!deleteOffered());
        {
            PromptResponder prompts;
            prompts.answer(ibrYes);
            bar()->MainMenu_mnuRecRemoveProtection();
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked()[0].title, QStringLiteral("Remove Protection"));
        }
        QCOMPARE(status(), QStringLiteral("1"));
        QVERIFY(deleteOffered());
        record = shownRecord();
        QVERIFY(record);
        snap(record, QStringLiteral("protection-removed"));
    }

    // With a related list shown, Copy and Print take the list's selected rows and Reload
    // reloads the list, keeping the form's edits.
    void commandsFollowTheShownRelatedList_data() { hostRows(); }
    void commandsFollowTheShownRelatedList()
    {
        PREPARE_HOST_ROW();
        ucDataWindow *record = open(1);
        QVERIFY(record);
        QLineEdit *name = lineOf(record, fieldID("KT_Projects.KC_Name"));
        QVERIFY(name);
        typeInto(name, QStringLiteral(" II"));
        QVERIFY(record->isModified());
        ucDataTable *tasks = showRelatedList(record, fx().tasksMenuID());
        QVERIFY(tasks && tasks->isVisible());
        FlexGrid *grid = tasks->gridControl();
        QVERIFY(grid->Rows() > 3);
        grid->setRow(1);
        grid->setRowSel(3);
        bar()->RefreshToolbarPermissions();

        QApplication::clipboard()->setText(QStringLiteral("before"));
        press(record, tbCopy, dwCopy);
        const QString copied = QApplication::clipboard()->text();
        for (const char *title : {"Design", "Build", "Test"})
            QVERIFY2(copied.contains(QLatin1String(title)), qPrintable(copied));
        QVERIFY2(!copied.contains(QStringLiteral("Launch in spring")), qPrintable(copied));

        DialogDoubles doubles({QStringLiteral("frmPrintSettings")});
        int objectType = 0;
        doubles.onOpen = [&objectType](const Opening &opening) {
            auto request = DialogRegistry::value<std::shared_ptr<dataStore>>(opening.handed, QStringLiteral("dsPrintData"));
            objectType = request ? request->dtObjectType : -1;
        };
        press(record, tbPrint, dwPrint);
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(objectType, 4);

        // A task written meanwhile shows after Reload; the edit on the form page stays.
        QVERIFY(CatalogBuilder::run({QStringLiteral("INSERT INTO KT_Tasks (KC_Title, KC_Project, sysStatus, sysOwnerID) "
                                                    "VALUES ('Ship', 1, 1, 7)")},
                                    nullptr));
        const int rowsBefore = grid->Rows();
        if (m_separate)
            bar()->ReloadActiveObject();   // as the maintenance dialog's flush does
        else
            QTest::mouseClick(bar()->button(tbReload), Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(tasks->gridControl()->Rows(), rowsBefore + 1);
        QVERIFY(tasks->isVisible());
        name = lineOf(record, fieldID("KT_Projects.KC_Name"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Apollo II"));
        QVERIFY(record->isModified());
        snap(record, QStringLiteral("related-list-reloaded"));
        name->setText(QStringLiteral("Apollo"));
        record->ReloadDataWindow(0, -1, true);
    }

    // Manage Views of a related list opens the views of its data menu.
    void manageViewsOfARelatedList_data() { hostRows(); }
    void manageViewsOfARelatedList()
    {
        PREPARE_HOST_ROW();
        fx().ann.allowPrivateViews = true;
        ucDataWindow *record = open(1);
        QVERIFY(record);
        QVERIFY(showRelatedList(record, fx().tasksMenuID()));
        DialogDoubles doubles({QStringLiteral("frmDBViewList")});
        bar()->ExecutePopupCommand(11);
        QCOMPARE(doubles.openings.size(), 1);
        const DialogRegistry::Values &handed = doubles.openings[0].handed;
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentObjectLoc"), 0), 2);
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentMenuID"), 0), fx().tasksMenuID());
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentTableID"), 0), fx().catalogID(P));
    }

    // With records opening in separate windows, a record opened in a tab all the same (Ctrl
    // inverts the preference) finds the save, activity and protection buttons off the main bar,
    // as on every other object; the Data menu and Ctrl+S still save and protect it, and Delete
    // Record in the Data menu follows the record and the page shown.
    void recordTabUnderTheSeparateWindowPreference_data() { engineRows(); }
    void recordTabUnderTheSeparateWindowPreference()
    {
        PREPARE_HOST_ROW();
        fx().ann.prefNewWinForNewDW = true;
        const QList<ToolbarButton> recordButtons {tbSaveOnly, tbSaveAndClose, tbSaveAndNew, tbActControl, tbLockControl};
        const auto onBar = [this, &recordButtons] {
            QStringList shown;
            for (ToolbarButton b : recordButtons) {
                if (bar()->button(b)->isVisible())
                    shown << bar()->button(b)->objectName();
            }
            return shown.join(QLatin1Char(' '));
        };
        m_main->OpenNewDataTable(fx().catalog(P), 0);
        QApplication::processEvents();
        QCOMPARE(onBar(), QString());

        setKeyPressedHook([](int key) { return key == 17; });
        ucDataWindow *record = open(2);
        setKeyPressedHook({});
        QVERIFY2(record, "the record did not open in a tab");
        QVERIFY(openDataWindowForms().isEmpty());
        QCOMPARE(onBar(), QString());
        QAction *saveItem = m_main->menuItem(QStringLiteral("mnuRecSave"));
        QAction *lockItem = m_main->menuItem(QStringLiteral("mnuRecLockControl"));
        QAction *deleteItem = m_main->menuItem(QStringLiteral("mnuRecDelete"));
        QVERIFY(!saveItem->isEnabled());
        QVERIFY(lockItem->isEnabled());
        QCOMPARE(lockItem->text(), QStringLiteral("Lock"));
        QVERIFY(deleteItem->isEnabled());
        snap(record, QStringLiteral("preference-separate"));

        // Saved with Ctrl+S; protected and the protection undone from the Data menu.
        QLineEdit *name = lineOf(record, fieldID("KT_Projects.KC_Name"));
        typeInto(name, QStringLiteral(" North"));
        QVERIFY(saveItem->isEnabled());
        QCOMPARE(onBar(), QString());
        QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(stored(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = 2")), QStringLiteral("Borealis North"));
        const auto status = [] { return stored(QStringLiteral("SELECT sysStatus FROM KT_Projects WHERE ID = 2")); };
        QVERIFY(lockItem->isEnabled());
        lockItem->trigger();
        QCOMPARE(status(), QStringLiteral("2"));
        QCOMPARE(lockItem->text(), QStringLiteral("Undo"));
        QVERIFY(!deleteItem->isEnabled());
        QCOMPARE(onBar(), QString());
        snap(record, QStringLiteral("preference-separate-protected"));
        lockItem->trigger();
        QCOMPARE(status(), QStringLiteral("1"));
        QVERIFY(deleteItem->isEnabled());

        // A related list in place of the form: no Delete Record; back on the form it returns.
        QVERIFY(showRelatedList(record, fx().tasksMenuID()));
        bar()->RefreshToolbarPermissions();
        QVERIFY(!deleteItem->isEnabled());
        record->uctSideMenu_Click(0);
        QApplication::processEvents();
        bar()->RefreshToolbarPermissions();
        QVERIFY(deleteItem->isEnabled());

        // Between the list tab and the record's tab the buttons stay off the bar.
        const int listTab = tabIndexOfType(4), recordTab = tabIndexOfType(5);
        QVERIFY(listTab >= 0 && recordTab >= 0);
        clickTab(listTab);
        QCOMPARE(onBar(), QString());
        QVERIFY(!deleteItem->isEnabled());
        clickTab(recordTab);
        QCOMPARE(onBar(), QString());
        QCOMPARE(bar()->GetActiveDataWindow(), static_cast<dataWindowInterface *>(record));
    }

    // The list's Data menu offers "Remove Protection" for one selected record whatever states
    // its catalog keeps: in a catalog without activity control and protection a record left
    // write-protected from before is set active after the question; with two selected rows the
    // item is off and asks nothing.
    void removeProtectionInAListByItsCatalog_data() { engineRows(); }
    void removeProtectionInAListByItsCatalog()
    {
        PREPARE_HOST_ROW();
        dbTable *projects = fx().catalog(P);
        projects->optAllowActivity = projects->optAllowProtection = false;
        m_main->OpenNewDataTable(projects, 0);
        QApplication::processEvents();
        ucDataTable *list = bar()->GetActiveDataTable();
        QVERIFY(list);
        FlexGrid *grid = list->gridControl();
        grid->setRow(1);
        bar()->RefreshToolbarPermissions();
        QCOMPARE(list->rowCount(15), 1);
        const int recordID = std::abs(grid->RowData(1).toInt());
        QVERIFY(recordID > 0);
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET sysStatus = 2 WHERE ID = %1").arg(recordID)}, nullptr));
        QAction *removeItem = m_main->menuItem(QStringLiteral("mnuRecRemoveProtection"));
        QVERIFY(removeItem->isEnabled());
        QMenu *dataMenu = m_main->mnuRecords();
        dataMenu->popup(m_main->mapToGlobal(QPoint(10, 30)));
        QApplication::processEvents();
        QvTest::snap(dataMenu, QStringLiteral("mainwindow"), QStringLiteral("recordbar-list-data-menu-without-record-states"));
        dataMenu->hide();
        PromptResponder prompts;
        prompts.answer(ibrYes);
        removeItem->trigger();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked()[0].title, QStringLiteral("Remove Protection"));
        QCOMPARE(stored(QStringLiteral("SELECT sysStatus FROM KT_Projects WHERE ID = %1").arg(recordID)), QStringLiteral("1"));

        // Two selected rows: nothing to ask.
        prompts.clear();
        QVERIFY(grid->Rows() > 2);
        grid->setRow(1);
        grid->setRowSel(2);
        bar()->RefreshToolbarPermissions();
        QCOMPARE(list->rowCount(15), 2);
        QVERIFY(!removeItem->isEnabled());
        bar()->MainMenu_mnuRecRemoveProtection();
        QVERIFY(prompts.asked().isEmpty());
    }

    // ---- on a record tab of the SQLite database ----------------------------------------------

    // The tab strip takes the focus when the browser is resized, and only then: typing in a
    // record tab, which marks the tab modified and refreshes the bar, leaves the focus in the
    // field; a resize of the main window gives it to the strip.
    void tabStripTakesTheFocusWhenResized()
    {
        QVERIFY(prepare());
        ucDataWindow *record = open(1);
        QVERIFY(record);
        QTest::qWait(100);  // a growing window has been laid out
        QLineEdit *name = lineOf(record, fieldID("KT_Projects.KC_Name"));
        QVERIFY(name);
        typeInto(name, QStringLiteral(" and more"));
        QVERIFY(record->isModified());
        bar()->RefreshToolbarPermissions();
        m_main->ArrangeMainWindow();
        QTest::qWait(100);
        QCOMPARE(QApplication::focusWidget(), name);
        QTabBar *strip = m_main->tbDataBrowser()->TabControl();
        m_main->resize(m_main->width() + 60, m_main->height() + 40);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(strip));
        snap(record, QStringLiteral("strip-focus-after-resize"));
    }

    // The bar on a record tab: the activity and protection captions, tooltips and icons and their
    // Data menu mirrors, Remove Protection by the record's state, the save buttons of a modified
    // record (the state buttons then off, keeping their captions), and the grid buttons of a
    // focused sub-list by its catalog's rights.
    void permissionsOfARecordTab()
    {
        QVERIFY(prepare());
        ucDataWindow *record = open(2);
        QVERIFY(record);
        ucToolBar *b = bar();
        const auto menuText = [this](const char *name) { return m_main->menuItem(QString::fromLatin1(name))->text(); };
        const auto menuOn = [this](const char *name) { return m_main->menuItem(QString::fromLatin1(name))->isEnabled(); };
        QCOMPARE(b->buttonTag(tbActControl), QStringLiteral("Deact"));
        QCOMPARE(b->buttonTag(tbLockControl), QStringLiteral("Lock"));
        QCOMPARE(b->buttonIconKey(tbActControl), QStringLiteral("freeze"));
        QCOMPARE(b->buttonToolTip(tbLockControl), QStringLiteral("Protect current record against accidental modifications"));
        QVERIFY(b->button(tbActControl)->isEnabled() && b->button(tbLockControl)->isEnabled());
        QVERIFY(!b->button(tbSaveOnly)->isEnabled());
        QCOMPARE(menuText("mnuRecActControl"), QStringLiteral("Deact"));
        QCOMPARE(menuText("mnuRecLockControl"), QStringLiteral("Lock"));
        QVERIFY(!menuOn("mnuRecRemoveProtection"));
        QVERIFY(!menuOn("mnuRecImport"));

        // Protected in this window: "Undo"; Remove Protection stays off.
        QTest::mouseClick(b->button(tbLockControl), Qt::LeftButton);
        QCOMPARE(b->buttonTag(tbLockControl), QStringLiteral("Undo"));
        QCOMPARE(b->buttonToolTip(tbLockControl), QStringLiteral("Remove protection"));
        QCOMPARE(b->buttonIconKey(tbLockControl), QStringLiteral("unlock"));
        QVERIFY(!menuOn("mnuRecRemoveProtection"));
        QTest::mouseClick(b->button(tbLockControl), Qt::LeftButton);
        QCOMPARE(b->buttonTag(tbLockControl), QStringLiteral("Lock"));

        // Found protected: "Discard!", and Remove Protection follows the right.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET sysStatus = 2 WHERE ID = 2")}, nullptr));
        record->ReloadDataWindow(0, -1, false);
        b->RefreshToolbarPermissions();
        QCOMPARE(b->buttonTag(tbLockControl), QStringLiteral("Discard!"));
        QCOMPARE(b->buttonIconKey(tbLockControl), QStringLiteral("recycle"));
        QVERIFY(menuOn("mnuRecRemoveProtection"));
        fx().ann.allowRemoveProtection = false;
        b->RefreshToolbarPermissions();
        QVERIFY(!menuOn("mnuRecRemoveProtection"));
        fx().ann.allowRemoveProtection = true;
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET sysStatus = 1 WHERE ID = 2")}, nullptr));
        record->ReloadDataWindow(0, -1, false);
        b->RefreshToolbarPermissions();

        // Modified: the save buttons follow the update right; the state buttons go off but keep
        // their captions, which the Data menu shows.
        typeInto(lineOf(record, fieldID("KT_Projects.KC_Name")), QStringLiteral("!"));
        QVERIFY(b->button(tbSaveOnly)->isEnabled() && b->button(tbSaveAndNew)->isEnabled());
        QVERIFY(menuOn("mnuRecSave"));
        QVERIFY(!b->button(tbLockControl)->isEnabled());
        QCOMPARE(b->buttonTag(tbLockControl), QStringLiteral("Lock"));
        QCOMPARE(menuText("mnuRecLockControl"), QStringLiteral("Lock"));
        snap(record, QStringLiteral("modified"));
        record->ReloadDataWindow(0, -1, false);

        // The focus in the Tasks sub-list: its new-record button follows the task catalog's
        // create right; the state buttons are off.
        record->selectTab(1);
        auto *tasks = dynamic_cast<ucDataTable *>(record->panelItem(fieldID("KT_Projects.KC_Tasks")));
        QVERIFY(tasks);
        QPushButton *newTask = tasks->ucGridObject()->refNewSubRecButton;
        QVERIFY(newTask);
        tasks->gridControl()->setFocus();
        QApplication::processEvents();
        newTask->setEnabled(false);
        b->RefreshToolbarPermissions();
        QVERIFY(newTask->isEnabled());
        QVERIFY(!b->button(tbActControl)->isEnabled());
        fx().catalog(QStringLiteral("KT_Tasks"))->authCreateAnyUser = false;
        b->RefreshToolbarPermissions();
        QVERIFY(!newTask->isEnabled());
        fx().catalog(QStringLiteral("KT_Tasks"))->authCreateAnyUser = true;
    }

    // The save commands: nothing to save on an unmodified record (the Data menu's Save does
    // nothing), Save from the Data menu, a save the form refuses keeps the tab and its entries,
    // Save & Close closes the tab.
    void saveCommands()
    {
        QVERIFY(prepare());
        ucDataWindow *record = open(2);
        QVERIFY(record);
        const auto name = [] { return stored(QStringLiteral("SELECT KC_Name FROM KT_Projects WHERE ID = 2")); };
        QVERIFY(!bar()->button(tbSaveOnly)->isEnabled());
        bar()->MainMenu_mnuRecSave();
        QCOMPARE(bar()->SaveActiveDW(), 0);
        QLineEdit *line = lineOf(record, fieldID("KT_Projects.KC_Name"));
        QVERIFY(line);
        typeInto(line, QStringLiteral(" North"));
        QVERIFY(bar()->button(tbSaveOnly)->isEnabled());
        m_main->menuItem(QStringLiteral("mnuRecSave"))->trigger();
        QCOMPARE(name(), QStringLiteral("Borealis North"));
        QVERIFY(!record->isModified());
        QVERIFY(!bar()->button(tbSaveOnly)->isEnabled());

        // The name of another project in a field that takes no duplicates: refused.
        fx().field(QStringLiteral("KT_Projects.KC_Name"))->dupAction = 2;
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("Apollo"));
        {
            PromptResponder prompts;
            prompts.answer(ibrOk);
            QTest::mouseClick(bar()->button(tbSaveAndClose), Qt::LeftButton);
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked()[0].title, QStringLiteral("Uniqueness Violation"));
        }
        QCOMPARE(shownRecord(), record);
        QCOMPARE(line->text(), QStringLiteral("Apollo"));
        QCOMPARE(name(), QStringLiteral("Borealis North"));
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("Borealis"));
        QTest::mouseClick(bar()->button(tbSaveAndClose), Qt::LeftButton);
        fx().field(QStringLiteral("KT_Projects.KC_Name"))->dupAction = 0;
        QCOMPARE(name(), QStringLiteral("Borealis"));
        QVERIFY(!qobject_cast<ucDataWindow *>(m_main->tbDataBrowser()->GetTabDataObject(0)));
    }

    // Print and Export of a record on its form page: the print dialog takes the one record of
    // the window; the export dialog opens over the main window.
    void printAndExportOfARecord()
    {
        QVERIFY(prepare());
        ucDataWindow *record = open(1);
        QVERIFY(record);
        DialogDoubles doubles({QStringLiteral("frmPrintSettings"), QStringLiteral("frmExport")});
        int objectType = 0, scope = 0, recordID = 0;
        QObject *target = nullptr;
        doubles.onOpen = [&](const Opening &opening) {
            auto request = DialogRegistry::value<std::shared_ptr<dataStore>>(opening.handed, QStringLiteral("dsPrintData"));
            if (!request)
                return;
            objectType = request->dtObjectType;
            scope = request->dtScope;
            recordID = request->dtSelRecList.value(0);
            target = request->dtTargetDW;
        };
        QTest::mouseClick(bar()->button(tbPrint), Qt::LeftButton);
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(objectType, 5);
        QCOMPARE(scope, 15);
        QCOMPARE(recordID, 1);
        QCOMPARE(target, static_cast<QObject *>(record));
        QTest::mouseClick(bar()->button(tbExport), Qt::LeftButton);
        QCOMPARE(doubles.openings.size(), 2);
        QCOMPARE(doubles.openings[1].form, QStringLiteral("frmExport"));
        QCOMPARE(doubles.openings[1].owner, static_cast<QWidget *>(m_main.get()));
    }

    // The list commands on a shown related list: Export hands the dialog the list's selected
    // rows; the deletion asks with the count and tells how many went unless exactly one did;
    // Cancel deletes nothing and without a delete right nothing is asked.
    void listCommandsOnARelatedList()
    {
        QVERIFY(prepare());
        dbTable *tasksCatalog = fx().catalog(QStringLiteral("KT_Tasks"));
        ucDataWindow *record = open(1);
        QVERIFY(record);
        ucDataTable *tasks = showRelatedList(record, fx().tasksMenuID());
        QVERIFY(tasks);
        const auto select = [tasks](int first, int last) {
            tasks->gridControl()->setRow(first);
            tasks->gridControl()->setRowSel(last);
        };
        const auto left = [] { return stored(QStringLiteral("SELECT COUNT(*) FROM KT_Tasks WHERE KC_Project = 1")).toInt(); };
        select(1, 2);
        bar()->RefreshToolbarPermissions();
        QVERIFY(bar()->activeListHasRows());

        DialogDoubles doubles({QStringLiteral("frmExport")});
        int scope = 0;
        dbTable *exported = nullptr;
        doubles.onOpen = [&](const Opening &opening) {
            auto request = DialogRegistry::value<std::shared_ptr<dataStore>>(opening.handed, QStringLiteral("dsExportData"));
            scope = request ? request->dtScope : -1;
            exported = DialogRegistry::value<dbTable *>(opening.handed, QStringLiteral("targetTable"));
        };
        QTest::mouseClick(bar()->button(tbExport), Qt::LeftButton);
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(scope, 15);
        QCOMPARE(exported, tasksCatalog);

        PromptResponder prompts;
        // Cancel, then OK: two go and the count is told.
        prompts.answer(ibrCancel);
        bar()->PopUpMenu_mnuDTDeleteSelectedRecords();
        QCOMPARE(left(), 3);
        QCOMPARE(prompts.asked().last().title, QStringLiteral("Confirm permanent record deletion"));
        QCOMPARE(prompts.asked().last().message,
                 QStringLiteral("2 record(s) on current selection will be DELETED permanently!\n"
                                "This action is irreversible, proceed?"));
        QCOMPARE(prompts.asked().last().defaultButton, 3);
        prompts.answer(ibrOk);
        prompts.answer(ibrOk);
        bar()->PopUpMenu_mnuDTDeleteSelectedRecords();
        QCOMPARE(left(), 1);
        QCOMPARE(prompts.asked().size(), 3);
        QCOMPARE(prompts.asked()[2].title, QStringLiteral("Delete Information"));
        QCOMPARE(prompts.asked()[2].message, QStringLiteral("2 record(s) deleted permanently from database"));

        // A write-protected task is kept: none went, and that is told.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Tasks SET sysStatus = 2 WHERE KC_Project = 1")}, nullptr));
        tasks->ReloadDataTable(1);
        select(1, 1);
        prompts.answer(ibrOk);
        prompts.answer(ibrOk);
        bar()->PopUpMenu_mnuDTDeleteSelectedRecords();
        QCOMPARE(left(), 1);
        QCOMPARE(prompts.asked().size(), 5);
        QCOMPARE(prompts.asked()[4].message, QStringLiteral("0 record(s) deleted permanently from database"));

        // Without a delete right nothing is asked; with it the one task goes without a word.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Tasks SET sysStatus = 1 WHERE KC_Project = 1")}, nullptr));
        tasks->ReloadDataTable(1);
        select(1, 1);
        tasksCatalog->authDeleteAnyUser = tasksCatalog->authDeleteOwner = false;
        bar()->PopUpMenu_mnuDTDeleteSelectedRecords();
        QCOMPARE(prompts.asked().size(), 5);
        tasksCatalog->authDeleteAnyUser = tasksCatalog->authDeleteOwner = true;
        prompts.answer(ibrOk);
        bar()->PopUpMenu_mnuDTDeleteSelectedRecords();
        QCOMPARE(left(), 0);
        QCOMPARE(prompts.asked().size(), 6);
        QCOMPARE(prompts.pending(), 0);
    }

    // The deletion of the record shown: the question names its catalog and its title (clipped,
    // "&" shown as typed); a deletion the database refuses says so and the record stays; a new
    // record is only closed.
    void deleteTheRecordShown()
    {
        QVERIFY(prepare());
        dbTable *projects = fx().catalog(P);
        const QString longName = QStringLiteral("A&B ") + QString(300, QLatin1Char('x'));
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Projects SET KC_Name = '%1' WHERE ID = 2").arg(longName)}, nullptr));
        projects->localName = QStringLiteral("Project & Co");
        ucDataWindow *record = open(2);
        QVERIFY(record);
        const auto exists = [] { return stored(QStringLiteral("SELECT COUNT(*) FROM KT_Projects WHERE ID = 2")) == QLatin1String("1"); };
        PromptResponder prompts;
        prompts.answer(ibrNo);
        bar()->DeleteActiveDW();
        QCOMPARE(prompts.asked().size(), 1);
        const PromptRequest &question = prompts.asked()[0];
        QCOMPARE(question.title, QStringLiteral("Confirm permanent record deletion"));
        QCOMPARE(question.buttonSet, 2);
        QCOMPARE(question.defaultButton, 5);
        const QString clipped = ClipTextToWidth(record->shortTitle(), 4000, 4, QStringLiteral(".."));
        QVERIFY(clipped.endsWith(QStringLiteral("..")));
        QCOMPARE(question.message, RecordCommandRules::deleteRecordQuestion(QStringLiteral("Project & Co"), clipped));
        QVERIFY(question.message.startsWith(QStringLiteral("The following record will be deleted permanently!\n\n"
                                                           "Record Type: \"Project & Co\"\nRecord Title: \"A&B")));
        QVERIFY(exists());

        // The database refuses: it says so, the record and its window stay.
        QVERIFY(CatalogBuilder::run({QStringLiteral("CREATE TRIGGER keepProjects BEFORE DELETE ON KT_Projects "
                                                    "BEGIN SELECT RAISE(ABORT, 'kept'); END")},
                                    nullptr));
        prompts.answer(ibrYes);
        prompts.answer(ibrOk);
        m_main->menuItem(QStringLiteral("mnuRecDelete"))->trigger();
        QCOMPARE(prompts.asked().size(), 3);
        QCOMPARE(prompts.asked()[2].title, QStringLiteral("SQL Error"));
        QCOMPARE(prompts.asked()[2].message, QStringLiteral("Database error, could not delete record"));
        QCOMPARE(prompts.asked()[2].msgType, 2);
        QVERIFY(exists());
        QCOMPARE(shownRecord(), record);
        QVERIFY(CatalogBuilder::run({QStringLiteral("DROP TRIGGER keepProjects")}, nullptr));

        // A new record is only closed.
        const QString count = stored(QStringLiteral("SELECT COUNT(*) FROM KT_Projects"));
        bool modal = false;
        m_main->OpenNewDataWindow(projects, 0, 4, nullptr, 0, nullptr, modal);
        ucDataWindow *fresh = shownRecord();
        QVERIFY(fresh && fresh != record);
        prompts.answer(ibrYes);
        bar()->DeleteActiveDW();
        QCOMPARE(prompts.asked().size(), 4);
        QVERIFY(shownRecord() != fresh);
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM KT_Projects")), count);
        projects->localName = QStringLiteral("Project");
    }

    // Import opens on the list's catalog; the leave-unsaved question comes only with a modified
    // record open; Exit with it asks to save, and Cancel keeps the program running.
    void importLeaveUnsavedAndExit()
    {
        QVERIFY(prepare());
        m_main->OpenNewDataTable(fx().catalog(P), 0);
        {
            DialogDoubles doubles({QStringLiteral("frmImport")});
            bar()->MainMenu_mnuRecImport();
            QCOMPARE(doubles.openings.size(), 1);
            QCOMPARE(DialogRegistry::value<dbTable *>(doubles.openings[0].handed, QStringLiteral("targetTable")), fx().catalog(P));
        }
        PromptResponder prompts;
        ucDataWindow *record = open(1);
        QVERIFY(record);
        QVERIFY(bar()->ConfirmLeaveUnsaved());
        QVERIFY(prompts.asked().isEmpty());
        typeInto(lineOf(record, fieldID("KT_Projects.KC_Name")), QStringLiteral("!"));
        QVERIFY(record->isModified());
        prompts.answer(ibrCancel);
        QVERIFY(!bar()->ConfirmLeaveUnsaved());
        prompts.answer(ibrOk);
        QVERIFY(bar()->ConfirmLeaveUnsaved());
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked()[0].title, QStringLiteral("Warning"));
        QCOMPARE(prompts.asked()[0].message, QStringLiteral("There are unsaved records.\nChanges will be lost if you open "
                                                            "database design tools.\nProceed?"));
        prompts.answer(ibrCancel);
        bar()->MainMenu_mnuRecExitApplication();
        QCOMPARE(prompts.asked().size(), 3);
        QCOMPARE(prompts.asked()[2].title, QStringLiteral("Close record"));
        QVERIFY(m_main->isVisible());
        QCOMPARE(loadedMainWindow(), m_main.get());
        record->ReloadDataWindow(0, -1, false);
        QVERIFY(!record->isModified());
    }

    // New and Reload by the active object: the desktop page makes no record and reloads itself;
    // a list tab makes a new record of its catalog; a record whose focus is in a field editor
    // makes none; Reload on the form page reads the record again while the user's Reload runs;
    // a new record has no Reload.
    void newAndReloadByObject()
    {
        QVERIFY(prepare());
        ucTabControl *tabs = m_main->tbDataBrowser();
        m_main->openDesktopPage();
        int tabCount = tabs->tabCount();
        bar()->CreateNewRecord();
        QCOMPARE(tabs->tabCount(), tabCount);
        const int reloads = bar()->activeObjectReloads;
        QTest::mouseClick(bar()->button(tbReload), Qt::LeftButton);
        QCOMPARE(bar()->activeObjectReloads, reloads + 1);
        QVERIFY(!bar()->bReloadByUser());

        m_main->OpenNewDataTable(fx().catalog(P), 0);
        QTest::mouseClick(bar()->button(tbNewRecord), Qt::LeftButton);
        ucDataWindow *created = shownRecord();
        QVERIFY(created);
        QCOMPARE(created->currentTask(), 4);
        QCOMPARE(created->targetTable(), fx().catalog(P));
        // A new record has no Reload.
        QVERIFY(!bar()->button(tbReload)->isEnabled());
        const int newReloads = bar()->activeObjectReloads;
        bar()->MainMenu_mnuRecReload();
        QCOMPARE(bar()->activeObjectReloads, newReloads);

        ucDataWindow *record = open(1);
        QVERIFY(record && record != created);
        QVERIFY(record->activeObject());
        tabCount = tabs->tabCount();
        bar()->CreateNewRecord();
        QCOMPARE(tabs->tabCount(), tabCount);
        QCOMPARE(shownRecord(), record);

        bool readByUser = false;
        int readings = 0;
        record->betweenReadsHook = [&] {
            ++readings;
            readByUser = RecordListController::installed() && RecordListController::installed()->bReloadByUser();
        };
        QTest::mouseClick(bar()->button(tbReload), Qt::LeftButton);
        record->betweenReadsHook = {};
        QCOMPARE(readings, 1);
        QVERIFY(readByUser);
        QVERIFY(!bar()->bReloadByUser());
    }
};

QV_TEST_MAIN(tst_mainwindow_recordbar)
#include "tst_mainwindow_recordbar.moc"
