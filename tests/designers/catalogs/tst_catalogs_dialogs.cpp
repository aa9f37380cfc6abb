// The catalog list through its real widgets (offscreen) on the projects of ProjectsFixture, on
// both engines: the rows and their cells, the selection, the system catalogs, moving and the
// stored order, and the catalog commands reaching a recording controller with the selected
// catalog as the remembered node. Screenshots under build/screenshots/designers/.

#include "ControllerStub.h"
#include "ProjectsFixture.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "designers/catalogs/ColumnListRules.h"
#include "designers/catalogs/frmDBColumnList.h"
#include "designers/catalogs/frmDBTableList.h"
#include "designers/catalogs/frmDBTableProperties.h"
#include "records/lists/RecordListController.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include "PromptResponder.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Keeps every screenshot of this suite in the designers folder, so callers pass only the window
// and a picture name.
void snap(QWidget *window, const QString &name)
{
    QvTest::snap(window, QStringLiteral("designers"), name);
}

// Records the catalog commands that reach it and the node remembered before each.
class RecordingController : public RecordListControllerStub
{
public:
    // One entry per command in the order of arrival, each with the node or ID it was aimed at, so
    // a single list comparison checks which commands ran, in what order and on which catalog.
    QStringList calls;
    // Only the last remembered node is kept; 0 means that none was set yet.
    int nodeType = 0;
    int nodeID = 0;

    // The commands without an argument find their catalog through the node set here, so their log
    // entries carry nodeID. If the list skipped this call, those entries would show 0 or the node
    // of an earlier command.
    void setTreeSelection(int objectType, int objectID) override
    {
        nodeType = objectType;
        nodeID = objectID;
    }
    void PopUpMenu_mnuTvCatProperties() override { calls << QStringLiteral("Properties node %1").arg(nodeID); }
    void PopUpMenu_mnuTvCatManageViews() override { calls << QStringLiteral("Views node %1").arg(nodeID); }
    void PopUpMenu_mnuTvCatDesignToolbar() override { calls << QStringLiteral("Toolbar node %1").arg(nodeID); }
    void PopUpMenu_mnuTvCatDesignForm(int id) override { calls << QStringLiteral("Form %1").arg(id); }
    void PopUpMenu_mnuTvCatDesignMenu(int id) override { calls << QStringLiteral("Menus %1").arg(id); }
    void PopUpMenu_mnuTvCatDeleteCatalog(int id) override { calls << QStringLiteral("Drop %1").arg(id); }
    // This command hands over the catalog object instead of its ID; a null pointer is logged as 0
    // rather than followed.
    void PopUpMenu_mnuTvCatDeleteRecords(dbTable *t) override
    {
        calls << QStringLiteral("Erase %1").arg(t ? t->ID : 0);
    }
};

// The catalogs of the cache of the kinds, in the cache's order.
QList<int> cachedIDs(QList<int> kinds)
{
    // Kind 1 is a user catalog, 2 a system catalog and 3 a system table. Expected rows are taken
    // from the cache this way, so the tests hold no fixed IDs and also check the order.
    QList<int> ids;
    const KeyedCollection<dbTable *> &tables = allTablesByID();
    for (int i = 0; i < tables.Count(); ++i) {
        if (kinds.contains(tables.at(i)->tableType))
            ids << tables.at(i)->ID;
    }
    return ids;
}

QStringList enabledButtons(const frmDBTableList &list)
{
    QStringList names;
    // Only direct children count, so buttons inside nested widgets are left out, as are buttons
    // whose name does not start with cmd. The names are sorted afterwards, which makes the result
    // independent of the order in which the buttons were created.
    for (const QPushButton *b : list.findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (b->isEnabled() && b->objectName().startsWith(QLatin1String("cmd")))
            names << b->objectName();
    }
    names.sort();
    return names;
}

} // namespace

// The current user, the catalog cache and the installed controller are shared by the whole
// process. Each test therefore builds its own ProjectsFixture first, and those that open the list
// set the configuration right before they do so.
class tst_catalogs_dialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash, so folder names such as db are appended directly.
    QString m_dataRoot;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        FillGlobalTables();
        // The icons are stored under their bare names: uparrow2, for example, is loaded from
        // :/icons/16/uparrow2.png.
        for (const char *icon : {"uparrow2", "downarrow2", "question-left"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
    }

    void cleanup()
    {
        // Runs after every test function, also after one that stopped at a failed check. The
        // recording controllers are locals of their tests, so the installed address must be
        // cleared before the next test can use it.
        RecordListController::install(nullptr);
    }

    void rowsSelectionAndSystemCatalogs_data() { ProjectsFixture::engineRows(); }
    void rowsSelectionAndSystemCatalogs()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, engine, m_dataRoot);
        // Must be set before the list is shown, because without this right the list closes as soon
        // as it becomes active.
        currentUser().allowDBconfig = true;

        // Declared after the fixture, so the list is destroyed while the fixture still exists. The
        // same order is kept in the other tests.
        frmDBTableList list;
        list.show();
        QTreeWidget *rows = list.catalogList();
        // Taken before the system catalogs are shown, and used again below to check that hiding
        // them restores exactly this list.
        const QList<int> users = cachedIDs({1});
        QCOMPARE(list.listedCatalogIDs(), users);
        // The first row is selected on opening without any click, and the light blue background
        // marks it.
        QCOMPARE(rows->selectedItems().value(0), rows->topLevelItem(0));
        QCOMPARE(rows->topLevelItem(0)->background(0).color(), QColor(140, 192, 255));
        QCOMPARE(list.header()->text(), QStringLiteral("User Defined Catalogs"));

        // The projects: title, kind, visibility, primary field, every record counted.
        const int projectsRow = int(users.indexOf(fx.catalogID(QStringLiteral("KT_Projects"))));
        // The index in users is also the row number, because the listed IDs were just found equal
        // to users. A catalog missing from the cache gives -1 and stops here, before a null row is
        // read.
        QVERIFY(projectsRow >= 0);
        const QTreeWidgetItem *projects = rows->topLevelItem(projectsRow);
        const dbTable *projectsTable = fx.catalog(QStringLiteral("KT_Projects"));
        QCOMPARE(projects->text(0), projectsTable->localTitleName);
        QCOMPARE(projects->text(1), QStringLiteral("User"));
        // Column 4 holds the record count: three projects here and four tasks in the next check.
        QCOMPARE(projects->text(4), QStringLiteral("3"));
        QCOMPARE(rows->topLevelItem(users.indexOf(fx.catalogID(QStringLiteral("KT_Tasks"))))->text(4),
                 QStringLiteral("4"));
        // A selected user catalog enables 13 command buttons. For comparison, a system catalog
        // leaves six further down, and an empty list leaves five.
        QCOMPARE(enabledButtons(list).size(), 13);
        snap(&list, QStringLiteral("catalog-list"));

        // System catalogs join in cache order, in red; a system table never does.
        list.showSystem()->click();
        QCOMPARE(list.listedCatalogIDs(), cachedIDs({1, 2}));
        QCOMPARE(list.header()->text(), QStringLiteral("System Catalogs"));
        // Finds the row of the first system catalog. Without one, value(0) yields 0, which matches
        // no listed catalog, so indexOf returns -1 and the checks of a system row are skipped.
        const int systemRow = int(cachedIDs({1, 2}).indexOf(cachedIDs({2}).value(0)));
        if (systemRow >= 0) {
            QTreeWidgetItem *system = rows->topLevelItem(systemRow);
            QCOMPARE(system->text(1), QStringLiteral("System"));
            QCOMPARE(system->foreground(0).color(), QColor(255, 0, 0));
            QCOMPARE(system->text(3), QString());
            // Making the row current also selects it, and the enabled buttons follow the kind of
            // the selected catalog.
            rows->setCurrentItem(system);
            // The expected names stand in alphabetical order because enabledButtons sorts its
            // result.
            QCOMPARE(enabledButtons(list),
                     (QStringList{"cmdCreateNewUserTable", "cmdExit", "cmdHelp", "cmdMoveDown", "cmdMoveUp",
                                  "cmdTableProperties"}));
            snap(&list, QStringLiteral("catalog-list-system"));
            // The selected system catalog gives way to the first row when they leave.
            list.showSystem()->click();
            QCOMPARE(list.listedCatalogIDs(), users);
            QCOMPARE(rows->selectedItems().value(0), rows->topLevelItem(0));
        }
        list.reject();
    }

    void moveAndStoredOrder_data() { ProjectsFixture::engineRows(); }
    void moveAndStoredOrder()
    {
        QFETCH(QString, engine);
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, engine, m_dataRoot);
        currentUser().allowDBconfig = true;

        frmDBTableList list;
        list.show();
        const QList<int> before = list.listedCatalogIDs();
        // The move below takes the third row, so fewer than three user catalogs would make the
        // test meaningless.
        QVERIFY(before.size() >= 3);
        // Move up on the first row changes nothing.
        list.button(QStringLiteral("cmdMoveUp"))->click();
        QCOMPARE(list.listedCatalogIDs(), before);

        // With rows A, B, C, the third is selected and moved up, which gives A, C, B. The display
        // orders are counted from 1 and become A 1, C 2, B 3. The list before keeps the old
        // positions, so before.at(1) is B and is expected to have order 3.
        list.catalogList()->setCurrentItem(list.catalogList()->topLevelItem(2));
        list.button(QStringLiteral("cmdMoveUp"))->click();
        QCOMPARE(list.listedCatalogIDs(), (QList<int>{before.at(0), before.at(2), before.at(1)}));
        QCOMPARE(GetTableByID(before.at(0), false)->displayOrder, 1);
        QCOMPARE(GetTableByID(before.at(1), false)->displayOrder, 3);
        QCOMPARE(GetTableByID(before.at(2), false)->displayOrder, 2);
        // The selection travels with the moved catalog, from row 2 to row 1, so repeated clicks
        // keep moving the same one.
        QCOMPARE(list.catalogList()->selectedItems().value(0), list.catalogList()->topLevelItem(1));

        // Closing writes listOrder of every catalog of kinds 1 and 2.
        const QList<int> system = cachedIDs({2});
        // The moves so far were checked in the cache only; accepting the dialog is the step after
        // which the database is read.
        list.accept();
        for (int i = 0; i < 3; ++i) {
            // The expected orders 1, 3, 2 follow the old positions A, B, C, as in the example
            // above. They are read back by SQL and not from the cache, which would hold them even
            // if nothing had been written.
            QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT listOrder FROM KS_sysTables WHERE ID = %1")
                                                .arg(before.at(i))),
                     QString::number(QList<int>{1, 3, 2}.at(i)));
        }
        // The system catalogs were not shown in this list, yet their stored order must also agree
        // with the cache.
        for (int id : system) {
            QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT listOrder FROM KS_sysTables WHERE ID = %1").arg(id)),
                     QString::number(GetTableByID(id, false)->displayOrder));
        }
    }

    void boundCommandsReachTheController()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = true;
        RecordingController controller;
        // Installed before the list is created, so every command it sends ends up in the recorder.
        RecordListController::install(&controller);

        frmDBTableList list;
        list.show();
        // The second row is used because the first is selected by default: a command that ignored
        // the selection would then report the wrong ID.
        const int second = list.listedCatalogIDs().value(1);
        list.catalogList()->setCurrentItem(list.catalogList()->topLevelItem(1));
        // The order of these clicks is the order expected in controller.calls.
        for (const char *name : {"cmdTableProperties", "cmdTableViews", "cmdDTDesigner", "cmdDWDesigner",
                                 "cmdDWMenus", "cmdDeleteTableContent"})
            list.button(QLatin1String(name))->click();
        QCOMPARE(controller.nodeType, 1);
        // If the second catalog had ID 7, the entries would run from Properties node 7 to Erase 7.
        // The first three prove that the node was remembered before the command, the last three
        // that the right ID or object was passed.
        QCOMPARE(controller.calls,
                 (QStringList{QStringLiteral("Properties node %1").arg(second),
                              QStringLiteral("Views node %1").arg(second),
                              QStringLiteral("Toolbar node %1").arg(second), QStringLiteral("Form %1").arg(second),
                              QStringLiteral("Menus %1").arg(second), QStringLiteral("Erase %1").arg(second)}));
        // The list is filled again after each command and keeps its selection.
        QCOMPARE(list.GetSelectedTable()->ID, second);
        list.reject();
    }

    // A field made in the field list opens the form designer on the catalog whose form shows it.
    void newFieldOpensTheFormDesigner_data()
    {
        // listCatalog is the row selected in the list, newField the field reported as created,
        // written as catalog.field, and designCatalog the catalog whose form must open. An empty
        // newField means that nothing was created, an empty designCatalog that no form opens.
        QTest::addColumn<QString>("listCatalog");
        QTest::addColumn<QString>("newField");
        QTest::addColumn<QString>("designCatalog");
        QTest::newRow("ordinary field: its catalog") << "KT_Tasks" << "KT_Tasks.KC_Title" << "KT_Tasks";
        QTest::newRow("one to many: the related catalog") << "KT_Projects" << "KT_Projects.KC_Tasks" << "KT_Tasks";
        QTest::newRow("many to one: its own catalog") << "KT_Tasks" << "KT_Tasks.KC_Project" << "KT_Tasks";
        QTest::newRow("many to many: none") << "KT_Projects" << "KT_Projects.KC_Tags" << "";
        QTest::newRow("nothing created: none") << "KT_Tasks" << "" << "";
    }
    void newFieldOpensTheFormDesigner()
    {
        QFETCH(QString, listCatalog);
        QFETCH(QString, newField);
        QFETCH(QString, designCatalog);
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = true;
        RecordingController controller;
        RecordListController::install(&controller);
        // An empty name is not looked up; it becomes 0, the value for no new field.
        const int fieldID = newField.isEmpty() ? 0 : fx.fieldID(newField);
        // A misspelt field name fails here instead of quietly turning its row into the case where
        // nothing was created.
        QVERIFY(newField.isEmpty() || fieldID > 0);
        // The field list reports the field as made in it.
        int handedTable = 0;
        // Armed before the click, since a modal dialog holds up the click until it closes. The
        // handler rejects whatever dialog appears, so an unexpected one ends in a failed check
        // below and not in a hanging test.
        QvTest::whenModal([&handedTable, fieldID](QDialog *dialog) {
            if (auto *fields = qobject_cast<frmDBColumnList *>(dialog)) {
                handedTable = fields->targetTable() ? fields->targetTable()->ID : 0;
                // Set before the dialog is rejected, because the catalog list can act on the new
                // field only once the dialog has returned.
                fields->retNewFieldID = fieldID;
            }
            dialog->reject();
        });

        frmDBTableList list;
        list.show();
        const int catalogID = fx.catalogID(listCatalog);
        list.catalogList()->setCurrentItem(list.catalogList()->topLevelItem(list.listedCatalogIDs().indexOf(catalogID)));
        list.button(QStringLiteral("cmdTableColumns"))->click();
        QCOMPARE(handedTable, catalogID);
        // For the row KT_Projects.KC_Tasks the only expected call is Form with the ID of KT_Tasks,
        // although KT_Projects is selected. Comparing the whole list also catches a second,
        // unwanted command.
        const QStringList expected = designCatalog.isEmpty()
                                         ? QStringList()
                                         : QStringList{QStringLiteral("Form %1").arg(fx.catalogID(designCatalog))};
        QCOMPARE(controller.calls, expected);
        list.reject();
    }

    // A new catalog made in the properties window is selected; a cancelled one keeps the
    // selection and opens nothing.
    void newCatalogIsSelected()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = true;
        PromptResponder prompts;
        int handedTask = 0;
        // Plays the user in the properties window: notes the task it was opened with, fills in
        // both names and saves. Any other dialog is rejected so that the click can return.
        QvTest::whenModal([&handedTask](QDialog *dialog) {
            auto *properties = qobject_cast<frmDBTableProperties *>(dialog);
            if (!properties) {
                dialog->reject();
                return;
            }
            handedTask = properties->currentTask;
            properties->titleBox()->setText(QStringLiteral("Contacts"));
            properties->itemNameBox()->setText(QStringLiteral("Contact"));
            properties->saveButton()->click();
        });
        // The reload rebinds the current user to his loaded account: this fixture's user has no
        // stored right, so the field list (which asks for it) stays shut here; the new user's
        // road opens it.
        int fieldLists = 0;
        // A separate watcher is needed because the field list may follow the properties window
        // within the same click. The cast relies on the predicate, which lets only a
        // frmDBColumnList through.
        QvTest::whenModalShown([](QWidget *w) { return qobject_cast<frmDBColumnList *>(w) != nullptr; },
                               [&fieldLists](QWidget *w) {
                                   ++fieldLists;
                                   static_cast<QDialog *>(w)->reject();
                               },
                               3000);
        frmDBTableList list;
        list.show();
        const QList<int> before = list.listedCatalogIDs();
        list.button(QStringLiteral("cmdCreateNewUserTable"))->click();
        QCOMPARE(handedTask, 4);
        // value(0) gives an empty entry when no prompt appeared, so a missing message fails this
        // comparison instead of reading past the end.
        QCOMPARE(prompts.asked().value(0).title, QStringLiteral("New catalog created"));
        const dbTable *made = list.GetSelectedTable();
        QVERIFY(made && !before.contains(made->ID));
        QCOMPARE(made->localTitleName, QStringLiteral("Contacts"));
        QCOMPARE(list.listedCatalogIDs().size(), before.size() + 1);
        QCOMPARE(fieldLists, currentUser().allowDBconfig ? 1 : 0);

        // Creating the catalog may have changed the right, so it is granted again before the
        // second round.
        currentUser().allowDBconfig = true;
        list.catalogList()->setCurrentItem(list.catalogList()->topLevelItem(1));
        // Both the selection and the number of rows are noted, since a cancelled window must
        // change neither.
        const int kept = list.GetSelectedTable()->ID;
        const int listed = int(list.listedCatalogIDs().size());
        QvTest::whenModal([](QDialog *dialog) {
            if (auto *properties = qobject_cast<frmDBTableProperties *>(dialog))
                properties->cancelButton()->click();
            else
                dialog->reject();
        });
        list.button(QStringLiteral("cmdCreateNewUserTable"))->click();
        QCOMPARE(list.GetSelectedTable()->ID, kept);
        QCOMPARE(int(list.listedCatalogIDs().size()), listed);
        list.reject();
    }

    // Without the configuration right the list closes as soon as it is active, and still writes
    // the catalog order.
    void closesAtActivationWithoutTheRight()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = false;
        const int first = cachedIDs({1}).value(0);
        // Changed in the cache only. As 42 is not a position that numbering the rows from 1 would
        // give the first catalog, finding it in the database shows that closing wrote the cached
        // value as it was.
        GetTableByID(first, false)->displayOrder = 42;
        frmDBTableList list;
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        // Closing may come some time after activation, so the visibility is polled instead of
        // checked once.
        QTRY_VERIFY(!list.isVisible());
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT listOrder FROM KS_sysTables WHERE ID = %1").arg(first)),
                 QStringLiteral("42"));
    }

    // A double click opens the field list, or with the system catalogs shown the properties.
    void doubleClickFollowsTheBox()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = true;
        RecordingController controller;
        RecordListController::install(&controller);
        int fieldLists = 0;
        QvTest::whenModal([&fieldLists](QDialog *dialog) {
            fieldLists += qobject_cast<frmDBColumnList *>(dialog) ? 1 : 0;
            dialog->reject();
        });
        frmDBTableList list;
        list.show();
        QTreeWidget *rows = list.catalogList();
        // The signal is emitted directly, which needs no mouse position. The dialog it opens is
        // rejected by the handler above, so the count is ready on the next line.
        emit rows->itemDoubleClicked(rows->topLevelItem(0), 0);
        QCOMPARE(fieldLists, 1);
        QVERIFY(controller.calls.isEmpty());
        list.showSystem()->click();
        emit rows->itemDoubleClicked(rows->topLevelItem(0), 0);
        // The count stays at 1, so the second double click opened no field list and went to the
        // controller instead. The expected ID is read after the box was ticked, because the system
        // catalogs may have changed which one comes first.
        QCOMPARE(fieldLists, 1);
        QCOMPARE(controller.calls, QStringList{QStringLiteral("Properties node %1").arg(list.listedCatalogIDs().value(0))});
        list.reject();
    }

    // The project's Name is what the task's Project relationship shows; the task's Hours is
    // nobody's lookup field.
    void lookupFieldUse()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        QString title, name;
        // On a hit the outputs name the user of the field, not the field itself: the title of
        // KT_Tasks and the local name of its KC_Project.
        QVERIFY(ColumnListRules::FindLookupFieldUse(&title, &name, fx.catalog(QStringLiteral("KT_Projects")),
                                                    fx.field(QStringLiteral("KT_Projects"), QStringLiteral("KC_Name"))));
        QCOMPARE(title, fx.catalog(QStringLiteral("KT_Tasks"))->getTitleName(false));
        QCOMPARE(name, fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Project"))->colLocalName);
        // Both outputs may be null when only the answer matters. A null field is accepted too and
        // still gives true for KT_Projects, whereas a null catalog gives false below.
        QVERIFY(ColumnListRules::FindLookupFieldUse(nullptr, nullptr, fx.catalog(QStringLiteral("KT_Projects")), nullptr));
        QVERIFY(!ColumnListRules::FindLookupFieldUse(&title, &name, fx.catalog(QStringLiteral("KT_Tasks")),
                                                     fx.field(QStringLiteral("KT_Tasks"), QStringLiteral("KC_Hours"))));
        QVERIFY(!ColumnListRules::FindLookupFieldUse(&title, &name, nullptr, nullptr));
    }

    // The kind is changed after the fixture has filled the cache and before the list is created,
    // so the list finds nothing to show. The loop runs over a copied list of IDs, which stays
    // intact while the kinds change.
    void emptyDatabaseKeepsOnlyTheAlwaysButtons()
    {
        ProjectsFixture fx;
        QV_BUILD_PROJECTS(fx, QStringLiteral("sqlite"), m_dataRoot);
        currentUser().allowDBconfig = true;
        // Hide the user catalogs from the list by making them system tables in the cache.
        for (int id : cachedIDs({1}))
            GetTableByID(id, false)->tableType = 3;
        frmDBTableList list;
        list.show();
        QCOMPARE(list.catalogList()->topLevelItemCount(), 0);
        // Compared with a selected system catalog, only cmdTableProperties drops out, as it needs
        // a catalog to open.
        QCOMPARE(enabledButtons(list),
                 (QStringList{"cmdCreateNewUserTable", "cmdExit", "cmdHelp", "cmdMoveDown", "cmdMoveUp"}));
        // The move buttons stay enabled without rows, so a click with nothing selected has to be
        // survived.
        list.button(QStringLiteral("cmdMoveDown"))->click();
        snap(&list, QStringLiteral("catalog-list-empty"));
        list.reject();
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QV_TEST_MAIN(tst_catalogs_dialogs)
#include "tst_catalogs_dialogs.moc"
