// The catalog and view commands of the catalog tree on the main window's command bar: the
// design-tool frame (right, unsaved-records question, dialog and what it is handed, the reloads
// in their order), a new catalog and a new field, the template import, the recalculation of
// computed fields and the view commands with their rights, questions and reloads.

#include "CatalogCommandBar.h"
#include "CommandContacts.h"
#include "CommandFixture.h"
#include "DataWindowDoubles.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "TestMain.h"

#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "mainwindow/CatalogCommandRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "system/Environment.h"
#include "templates/ApplicationTemplateImport.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"

#include <QDir>

using namespace CommandFixture;

namespace {

// The first argument of updateRow in newField, where it goes with the identifier of a row that was
// inserted as a field.
constexpr int codeColumns = 2;

// Runs a command of the bar by its name.
void runCommand(ucToolBar *bar, const QString &name, int argument = 0)
{
    // Built once, on the first call. The wrappers give commands with and without a catalog
    // identifier one signature: "fields", "form", "menu" and "erase" pass the argument on, the
    // others drop it. An argument of 0 leaves the choice of catalog to the node selected in the
    // tree.
    static const QHash<QString, std::function<void(ucToolBar *, int)>> commands = {
        {"create", [](ucToolBar *b, int) { b->PopUpMenu_mnuTvAllCatCreate(); }},
        {"properties", [](ucToolBar *b, int) { b->PopUpMenu_mnuTvCatProperties(); }},
        {"fields", [](ucToolBar *b, int id) { b->PopUpMenu_mnuTvCatFields(id); }},
        {"form", [](ucToolBar *b, int id) { b->PopUpMenu_mnuTvCatDesignForm(id); }},
        {"menu", [](ucToolBar *b, int id) { b->PopUpMenu_mnuTvCatDesignMenu(id); }},
        {"toolbar", [](ucToolBar *b, int) { b->PopUpMenu_mnuTvCatDesignToolbar(); }},
        {"import", [](ucToolBar *b, int) { b->PopUpMenu_mnuTvAllCatImportTemplate(); }},
        {"export", [](ucToolBar *b, int) { b->PopUpMenu_mnuTvAllCatExportTemplate(); }},
        {"delete records", [](ucToolBar *b, int) { b->PopUpMenu_mnuTvCatDeleteRecords(); }},
        {"erase", [](ucToolBar *b, int id) { b->PopUpMenu_mnuTvCatDeleteCatalog(id); }},
    };
    // A name that is not a key yields an empty std::function, and calling that throws
    // std::bad_function_call. A name added to one of the data functions below therefore needs an
    // entry in this table too.
    commands.value(name)(bar, argument);
}

// A template service that records what it is asked and answers as told.
struct TemplateRecord {
    // One entry for each call, in call order: "load", the file name and the suppressErrors flag,
    // or "import". Comparing the whole list checks the order and also that no further call was
    // made.
    QStringList calls;
    // Both results start as success. The import case sets loadResult to -1 for an unreadable file
    // and importResult to -3 for an import that ran with errors.
    int loadResult = 1;
    int importResult = 1;
};

// The installed factory makes a new service each time it is called, so the calls and the prepared
// answers live in a record outside the service. The test can then read them after the service is
// gone and change the answers between two commands.
class RecordingTemplateImport : public ApplicationTemplateImport
{
public:
    explicit RecordingTemplateImport(TemplateRecord &record) : m_record(record) {}
    int LoadApplicationTemplate(const QString &path, bool suppressErrors) override
    {
        // The folder is cut off and the flag is written as a number: "/tmp/bad.kstp" with errors
        // not suppressed becomes "load bad.kstp 0". The file is not opened, so the paths used in
        // the tests need not exist.
        m_record.calls << QStringLiteral("load %1 %2").arg(QFileInfo(path).fileName()).arg(suppressErrors);
        return m_record.loadResult;
    }
    int ImportApplicationTemplate() override
    {
        m_record.calls << QStringLiteral("import");
        return m_record.importResult;
    }

private:
    // Not owned. The record has to outlive each service made on it, and the factory has to be
    // uninstalled before the record goes out of scope.
    TemplateRecord &m_record;
};

// The titles in the order the questions were asked, so one comparison checks their number, order
// and wording.
QStringList titles(const PromptResponder &user)
{
    QStringList result;
    for (const PromptRequest &request : user.asked())
        result << request.title;
    return result;
}

} // namespace

// The cases share one contacts fixture and process-wide state: the current user's rights, the
// connection, the installed import service and the registered data windows. A failed QVERIFY or
// QCOMPARE returns from the test function at once, so a case that changes state which init() does
// not reset has to put it back before its first check, or the cases after it run under wrong
// conditions.
class tst_mainwindow_catalogcommands : public QObject
{
    Q_OBJECT

    CommandContacts m_contacts;
    std::unique_ptr<frmHiddenTools> m_tools;
    // Numbers the fields made by newField. It counts on over all data rows, because they add their
    // columns to the same table and a repeated name such as KC_New1 would make ALTER TABLE fail.
    int m_made = 0;

    // Catalogs are looked up through the fixture at each use. A command can reload the model and
    // replace its objects, so keep an identifier across a command and not a pointer.
    ContactsFixture &contacts() { return m_contacts.get(false); }
    dbTable *people() { return contacts().catalog(QStringLiteral("KT_Contacts")); }
    dbTable *companies() { return contacts().catalog(QStringLiteral("KT_Companies")); }

    // The window with the tree's node on the contacts, whose model reload reloads the fixture.
    std::unique_ptr<CatalogCommandWindow> window(int nodeType = 1, int nodeID = 0)
    {
        // Node type 1 selects a catalog and 12 a view. A nodeID of 0 stands for the contacts
        // catalog, which is why callers can pass 0 when they want the default.
        auto made = std::make_unique<CatalogCommandWindow>();
        made->bar->setTreeSelection(nodeType, nodeID ? nodeID : people()->ID);
        // A failed QVERIFY in here marks the test as failed but leaves just this lambda; the
        // command that asked for the reload runs on.
        made->bar->modelReloader = [this] { QVERIFY(contacts().reload()); };
        // Cleared last, so that what the set-up itself recorded does not show up in the step lists
        // the cases compare.
        made->bar->steps.clear();
        return made;
    }

    // A field row of the catalog made as the field list would; its identifier.
    int newField(int tableID, int dataType, int kind, int relatedID)
    {
        // Gives 0 on any failure, which callers catch by checking for an identifier above 0. The
        // insert has to report exactly one row.
        sqlQuery q;
        const QString name = QStringLiteral("KC_New%1").arg(++m_made);
        if (q.directInsertIntoSysColumns(QStringLiteral("New %1").arg(m_made), name, tableID, dataType, 0, QString()) != 1)
            return 0;
        // Read straight after the insert, before another statement can change what counts as the
        // last inserted row.
        const int id = q.lastInsertedID();
        // Lists of the catalog read every field it has: the column is made as well.
        const bool column = dataType != 40 || kind == 4;
        // Type 40 is a relation, and of the relations just kind 4 (many to one) has a column of
        // its own, an INTEGER. Type 1 gets a TEXT column, type 40 with kind 4 an INTEGER one, and
        // type 40 with kind 3 none at all.
        if (column && !CatalogBuilder::run({QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                                .arg(GetTableByID(tableID, false)->dbName, name,
                                                     dataType == 40 ? QStringLiteral("INTEGER") : QStringLiteral("TEXT"))},
                                           nullptr))
            return 0;
        // A relation also needs its kind and the catalog it points to. The insert above does not
        // take them, so they are written to the row afterwards.
        if (dataType == 40) {
            CatalogBuilder rows;
            if (!rows.updateRow(codeColumns, id, {{QStringLiteral("xRefType"), kind}, {QStringLiteral("xTableID"), relatedID}}))
                return 0;
        }
        return id;
    }

private slots:
    void initTestCase()
    {
        setAppRunning(true);
        m_tools = std::make_unique<frmHiddenTools>();
        globalConfig().toolbarButtonStyle = 4;
        contacts();
    }

    void init()
    {
        // Runs before each test function and each data row. It restores the two view rights, so
        // cases may leave those withdrawn; allowDBconfig is not restored here, and cases that
        // clear it have to set it again themselves.
        contacts();
        setActiveFormHook({});
        currentUser().allowPrivateViews = true;
        currentUser().allowPublicViews = true;
    }

    // ---- the design-tool frame ---------------------------------------------------------------

    void withoutTheRightNothingOpens_data()
    {
        QTest::addColumn<QString>("command");
        // Each string is both the row's name and the key that runCommand looks up, so the spelling
        // has to match that table, blanks included.
        for (const char *name : {"create", "properties", "fields", "form", "menu", "toolbar", "import", "export",
                                 "delete records", "erase"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void withoutTheRightNothingOpens()
    {
        QFETCH(QString, command);
        auto w = window();
        // The doubles stand in for the forms and record each opening. "delete records" and "erase"
        // have no form in this list; for them it is the absence of questions and reload steps that
        // shows the refusal.
        DialogDoubles doubles({"frmDBTableProperties", "frmDBColumnList", "frmDBFormDesigner", "frmDBMenuList",
                               "frmDBToolbarDesigner", "frmApplicationExport"});
        PromptResponder user;
        currentUser().allowDBconfig = false;
        runCommand(w->bar, command);
        // Given back before the checks, because a failing check would return with the right still
        // withdrawn and init() does not restore it.
        currentUser().allowDBconfig = true;
        QVERIFY(doubles.openings.isEmpty());
        QVERIFY(user.asked().isEmpty());
        QVERIFY(w->bar->steps.isEmpty());
    }

    // A modified record in a separate window: the question, and Cancel opens nothing.
    void unsavedRecordsCancelOpensNothing_data()
    {
        QTest::addColumn<QString>("command");
        // "export" and "delete records" are not in this list, unlike in the rights case above, so
        // nothing is stated here about a question before those two.
        for (const char *name : {"create", "properties", "fields", "form", "menu", "toolbar", "import", "erase"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void unsavedRecordsCancelOpensNothing()
    {
        QFETCH(QString, command);
        auto w = window();
        DataWindowFormDouble form;
        // The modified flag on a registered window is what makes the command ask. The window
        // belongs to the double, and the double is registered just for the duration of the
        // command.
        form.window->modified = true;
        addDataWindowForm(&form);
        DialogDoubles doubles({"frmDBTableProperties", "frmDBColumnList", "frmDBFormDesigner", "frmDBMenuList",
                               "frmDBToolbarDesigner"});
        PromptResponder user;
        user.answer(ibrCancel);
        runCommand(w->bar, command);
        // Taken out before the checks: the form is a local variable, and a check that fails would
        // otherwise return with a pointer to it still registered.
        removeDataWindowForm(&form);
        QCOMPARE(titles(user), QStringList{QStringLiteral("Warning")});
        QVERIFY(doubles.openings.isEmpty());
        QVERIFY(w->bar->steps.isEmpty());
    }

    // Each design dialog gets its catalog (the argument, else the tree's node) and its task,
    // modally over the main window; then model, tree, tabs and bar, in this order.
    void designDialogsAndTheModelReload_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("argument");
        QTest::addColumn<QString>("form");
        // The value expected under currentTask. -1 means that no task is handed over, since the
        // lookup below uses -1 as its default for a missing key.
        QTest::addColumn<int>("task");
        QTest::newRow("properties") << "properties" << false << "frmDBTableProperties" << 6;
        QTest::newRow("form designer") << "form" << false << "frmDBFormDesigner" << -1;
        // The rows with an argument pass the companies while the tree's node stays on the
        // contacts, so they show that the argument wins over the selection.
        QTest::newRow("form designer of a window") << "form" << true << "frmDBFormDesigner" << -1;
        QTest::newRow("menu designer") << "menu" << false << "frmDBMenuList" << -1;
        QTest::newRow("menu designer of a window") << "menu" << true << "frmDBMenuList" << -1;
        QTest::newRow("tool box") << "toolbar" << false << "frmDBToolbarDesigner" << -1;
    }

    void designDialogsAndTheModelReload()
    {
        QFETCH(QString, command);
        QFETCH(bool, argument);
        QFETCH(QString, form);
        QFETCH(int, task);
        auto w = window();
        // Taken before the command runs, because its model reload replaces the catalog objects.
        const int expectedID = argument ? companies()->ID : people()->ID;
        DialogDoubles doubles({form});
        // The identifier is copied while the dialog is open; once the command has returned, the
        // model is reloaded and the handed pointer may no longer be valid. Afterwards 0 means the
        // callback did not run and -1 that the dialog opened without a catalog.
        int handedID = 0;
        doubles.onOpen = [&](const Opening &opening) {
            const dbTable *table = DialogRegistry::value<dbTable *>(opening.handed, QStringLiteral("targetTable"));
            handedID = table ? table->ID : -1;
        };
        runCommand(w->bar, command, argument ? companies()->ID : 0);
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(handedID, expectedID);
        QCOMPARE(doubles.openings[0].owner, static_cast<QWidget *>(w->window.get()));
        QVERIFY(doubles.openings[0].modal);
        QCOMPARE(DialogRegistry::value<int>(doubles.openings[0].handed, QStringLiteral("currentTask"), -1), task);
        QCOMPARE(w->bar->steps, (QStringList{"model", "tree", "tabs", "bar"}));
    }

    // A cancelled "Create New Catalog..." still reloads and opens no field list; a catalog made
    // opens its field list at once.
    void createCatalog()
    {
        auto w = window();
        // Two separate doubles, so that the openings of each dialog are counted on their own and
        // each can have its own callback. Without results the first opening acts like a cancelled
        // dialog.
        DialogDoubles properties({"frmDBTableProperties"});
        DialogDoubles fieldList({"frmDBColumnList"});
        w->bar->PopUpMenu_mnuTvAllCatCreate();
        QCOMPARE(properties.openings.size(), 1);
        QCOMPARE(DialogRegistry::value<int>(properties.openings[0].handed, QStringLiteral("currentTask")), 4);
        QVERIFY(fieldList.openings.isEmpty());
        QCOMPARE(w->bar->steps, (QStringList{"model", "tree", "tabs", "bar"}));

        // The dialog creates the catalog through the schema's rows.
        int madeID = 0;
        // Does the real dialog's work: adds the catalog's rows, creates its table and returns the
        // new identifier as lRetNewTableID. A failed check leaves just the lambda, with madeID
        // still 0, and the check on madeID after the command then stops the test.
        properties.onOpen = [&](const Opening &) {
            QString error;
            CatalogBuilder builder(&error);
            QVERIFY2(builder.addCatalog(QStringLiteral("Tool"), QStringLiteral("Tools"), QStringLiteral("KT_Tools"))
                         && builder.createPhysicalTables(),
                     qPrintable(error));
            madeID = builder.catalogID(QStringLiteral("KT_Tools"));
            properties.results = {{QStringLiteral("lRetNewTableID"), madeID}};
        };
        int listedID = 0;
        fieldList.onOpen = [&](const Opening &opening) {
            const dbTable *table = DialogRegistry::value<dbTable *>(opening.handed, QStringLiteral("targetTable"));
            listedID = table ? table->ID : -1;
        };
        w->bar->steps.clear();
        // Read after the cancelled run, so the comparison counts the request of the second run
        // alone.
        const int before = w->bar->catalogCreateRequests;
        w->bar->PopUpMenu_mnuTvAllCatCreate();
        QCOMPARE(w->bar->catalogCreateRequests, before + 1);
        QVERIFY(madeID > 0);
        QCOMPARE(fieldList.openings.size(), 1);
        QCOMPARE(listedID, madeID);
        // The cancelled run with its one dialog gave one round of reloads; here two dialogs open
        // and the whole round is recorded twice.
        QCOMPARE(w->bar->steps, (QStringList{"model", "tree", "tabs", "bar", "model", "tree", "tabs", "bar"}));
    }

    // A new field opens the form designer on the catalog whose form shows it.
    void newFieldOpensTheFormDesigner_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("kind");
        // Which catalog the designer is expected to open on: the one the field was added to, the
        // one it points to, or none.
        QTest::addColumn<QString>("designed");   // "own", "related" or "" (none)
        QTest::newRow("text field") << 1 << 0 << "own";
        QTest::newRow("one to one (1)") << 40 << 1 << "own";
        QTest::newRow("one to one (2)") << 40 << 2 << "own";
        // The "many" side carries the reference, so such a field is designed on the form of the
        // related catalog, here the companies, although the field list was opened on the calls.
        QTest::newRow("one to many") << 40 << 3 << "related";
        QTest::newRow("many to one") << 40 << 4 << "own";
        QTest::newRow("many to many") << 40 << 5 << "";
    }

    void newFieldOpensTheFormDesigner()
    {
        QFETCH(int, dataType);
        QFETCH(int, kind);
        QFETCH(QString, designed);
        // On the calls, whose records no other case reads.
        const int ownID = contacts().catalog(QStringLiteral("KT_Calls"))->ID;
        const int relatedID = companies()->ID;
        auto w = window(1, ownID);
        DialogDoubles fieldList({"frmDBColumnList"});
        DialogDoubles designer({"frmDBFormDesigner"});
        // The field is created while the list is open, as a user would do it, and its identifier
        // goes back as retNewFieldID. The command has to find its type and kind from that
        // identifier alone.
        fieldList.onOpen = [&](const Opening &) {
            const int id = newField(ownID, dataType, kind, relatedID);
            QVERIFY(id > 0);
            fieldList.results = {{QStringLiteral("retNewFieldID"), id}};
        };
        int designedID = 0;
        designer.onOpen = [&](const Opening &opening) {
            const dbTable *table = DialogRegistry::value<dbTable *>(opening.handed, QStringLiteral("targetTable"));
            designedID = table ? table->ID : -1;
        };
        w->bar->PopUpMenu_mnuTvCatFields();
        QCOMPARE(fieldList.openings.size(), 1);
        // Without a designer there is one round of reloads. With one, the model is reloaded one
        // extra time, while tree, tabs and bar still reload once at the end.
        if (designed.isEmpty()) {
            QVERIFY(designer.openings.isEmpty());
            QCOMPARE(w->bar->steps, (QStringList{"model", "tree", "tabs", "bar"}));
        } else {
            QCOMPARE(designer.openings.size(), 1);
            QCOMPARE(designedID, designed == QLatin1String("own") ? ownID : relatedID);
            QCOMPARE(w->bar->steps, (QStringList{"model", "model", "tree", "tabs", "bar"}));
        }
    }

    // ---- template import ---------------------------------------------------------------------

    void templateImport()
    {
        auto w = window();
        TemplateRecord record;
        // The factory captures a local record by reference, so it must be uninstalled before this
        // function ends; the last step of the case does that.
        setApplicationTemplateImport([&record] { return std::make_unique<RecordingTemplateImport>(record); });
        const QString backups = dbBackupFolder();
        // Counts the backup files instead of naming them. Comparing with the count at the start
        // keeps the case independent of snapshots that are already in the folder.
        const auto snapshots = [&backups] { return QDir(backups).entryList({QStringLiteral("*.bak")}, QDir::Files).size(); };
        const qsizetype before = snapshots();
        PromptResponder user;

        // Cancelled file dialog: 0, nothing else.
        user.answer(ibrCancel);
        QCOMPARE(w->bar->PopUpMenu_mnuTvAllCatImportTemplate(), 0);
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest &chooser = user.asked()[0];
        QCOMPARE(int(chooser.kind), int(PromptKind::FileChoice));
        QCOMPARE(chooser.context.toInt(), 1);
        QCOMPARE(chooser.choices, QStringList{QStringLiteral("Application Templates (*.kstp)")});
        QVERIFY(record.calls.isEmpty());
        QVERIFY(w->bar->steps.isEmpty());

        // Unreadable: 0, tree, tabs and bar reloaded, no snapshot.
        record.loadResult = -1;
        user.answer(ibrOkValue, QStringLiteral("/tmp/bad.kstp"));
        QCOMPARE(w->bar->PopUpMenu_mnuTvAllCatImportTemplate(), 0);
        // A single "load" entry shows that a failed load is not followed by an import. The 0 is
        // suppressErrors, so the service is allowed to report the problem itself.
        QCOMPARE(record.calls, QStringList{QStringLiteral("load bad.kstp 0")});
        QCOMPARE(w->bar->steps, (QStringList{"tree", "tabs", "bar"}));
        QCOMPARE(snapshots(), before);

        // Good file: a snapshot of the local database first, the import, the message, 1.
        record = TemplateRecord();
        // The record is reset by assignment, which keeps the object the factory refers to and sets
        // both results back to 1. Steps and questions are cleared too, so that question 0 below is
        // the file choice and question 1 the closing message of this run.
        w->bar->steps.clear();
        user.clear();
        user.answer(ibrOkValue, QStringLiteral("/tmp/good.kstp"));
        user.answer(ibrOk);
        QCOMPARE(w->bar->PopUpMenu_mnuTvAllCatImportTemplate(), 1);
        QCOMPARE(record.calls, (QStringList{"load good.kstp 0", "import"}));
        QCOMPARE(snapshots(), before + 1);
        QCOMPARE(user.asked().size(), 2);
        QCOMPARE(user.asked()[1].message, QStringLiteral("Import completed successfully."));
        QCOMPARE(user.asked()[1].title, QStringLiteral("Import"));
        QCOMPARE(user.asked()[1].msgType, 0);
        QCOMPARE(w->bar->steps, (QStringList{"tree", "tabs", "bar"}));

        // Completed with errors: still 1.
        record.importResult = -3;
        // Compared with the run before, just the message and its type change, from 0 to 1. The
        // return value tells that the import was carried out, not that it had no errors.
        user.clear();
        user.answer(ibrOkValue, QStringLiteral("/tmp/good.kstp"));
        user.answer(ibrOk);
        QCOMPARE(w->bar->PopUpMenu_mnuTvAllCatImportTemplate(), 1);
        QCOMPARE(user.asked()[1].message, QStringLiteral("Import completed with errors."));
        QCOMPARE(user.asked()[1].msgType, 1);

        // No service installed: the load fails silently.
        setApplicationTemplateImport({});
        user.clear();
        user.answer(ibrOkValue, QStringLiteral("/tmp/good.kstp"));
        QCOMPARE(w->bar->PopUpMenu_mnuTvAllCatImportTemplate(), 0);
        // Just the file choice was asked: neither an error nor a completion message follows when
        // there is no service.
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.unexpected(), 0);
    }

    // On the server database the import makes no snapshot of a local file.
    void templateImportOnTheServerMakesNoSnapshot()
    {
        auto w = window();
        TemplateRecord record;
        setApplicationTemplateImport([&record] { return std::make_unique<RecordingTemplateImport>(record); });
        const QString backups = dbBackupFolder();
        const qsizetype before = QDir(backups).entryList({QStringLiteral("*.bak")}, QDir::Files).size();
        dbConnection &connection = currentConnection();
        connection.dbProvider = 2;   // what the command reads; the open connection stays as it is
        PromptResponder user;
        user.answer(ibrOkValue, QStringLiteral("/tmp/good.kstp"));
        user.answer(ibrOk);
        // Kept in a variable so that provider and service can be put back before the first check.
        // A failing check would otherwise leave provider 2 set for later cases, and a factory that
        // refers to a record which no longer exists.
        const int result = w->bar->PopUpMenu_mnuTvAllCatImportTemplate();
        connection.dbProvider = 1;
        setApplicationTemplateImport({});
        QCOMPARE(result, 1);
        QCOMPARE(record.calls, (QStringList{"load good.kstp 0", "import"}));
        QCOMPARE(QDir(backups).entryList({QStringLiteral("*.bak")}, QDir::Files).size(), before);
    }

    void templateExport()
    {
        auto w = window();
        DialogDoubles doubles({"frmApplicationExport"});
        w->bar->PopUpMenu_mnuTvAllCatExportTemplate();
        QCOMPARE(doubles.openings.size(), 1);
        QVERIFY(doubles.openings[0].modal);
        // Unlike the design dialogs, the export is followed by no reload at all.
        QVERIFY(w->bar->steps.isEmpty());
    }

    // ---- recalculation -----------------------------------------------------------------------

    void recalculation_data()
    {
        QTest::addColumn<bool>("allCatalogs");
        QTest::addColumn<int>("node");          // 0 the contacts, 1 the calls (no computed field)
        QTest::addColumn<double>("cancelAt");   // 0: no cancel
        // The number of progress tasks recorded. The contacts give 2 when the recalculation runs
        // to its end; a cancel at value 1 stops it during the first, which leaves 1; the calls
        // have nothing to compute and give 0. Running over all catalogs still gives 2, as the
        // others add none.
        QTest::addColumn<int>("runs");
        // An empty text means that no message is shown at all, which is what a finished
        // recalculation does.
        QTest::addColumn<QString>("message");
        QTest::newRow("no computed field here") << false << 1 << 0.0 << 0 << "No computed fields found on this catalog!";
        QTest::newRow("finished") << false << 0 << 0.0 << 2 << "";
        QTest::newRow("cancelled") << false << 0 << 1.0 << 1 << "Recalculation canceled!";
        QTest::newRow("all finished") << true << 0 << 0.0 << 2 << "";
        // A cancel ends that catalog's walk; the other catalogs have no computed field, so the
        // last result stays the cancel.
        QTest::newRow("all, cancelled") << true << 0 << 1.0 << 1 << "Recalculation canceled!";
    }

    void recalculation()
    {
        QFETCH(bool, allCatalogs);
        QFETCH(int, node);
        QFETCH(double, cancelAt);
        QFETCH(int, runs);
        QFETCH(QString, message);
        dbTable *calls = contacts().catalog(QStringLiteral("KT_Calls"));
        // The 0 makes window() fall back to the contacts.
        auto w = window(1, node == 1 ? calls->ID : 0);
        // The right to configure is not needed.
        currentUser().allowDBconfig = false;
        ProgressRecorder progress;
        if (cancelAt > 0)
            progress.cancelAtValue(cancelAt);
        PromptResponder user;
        // An answer is prepared just when a message is expected; the checks below then require
        // either no question or exactly one.
        if (!message.isEmpty())
            user.answer(ibrOk);
        if (allCatalogs)
            w->bar->PopUpMenu_mnuTvAllCatRecalculate();
        else
            w->bar->PopUpMenu_mnuTvCatRecalculate();
        currentUser().allowDBconfig = true;
        QCOMPARE(int(progress.tasks.size()), runs);
        if (message.isEmpty()) {
            QVERIFY(user.asked().isEmpty());
        } else {
            QCOMPARE(user.asked().size(), 1);
            QCOMPARE(user.asked()[0].message, message);
            QCOMPARE(user.asked()[0].title, QStringLiteral("Info"));
        }
    }

    void recalculationOfEmptyModel()
    {
        // Checked on the rule directly, because the fixture's contacts have computed fields and
        // the command over all catalogs therefore cannot produce this text. The first argument is
        // the result of the run (0 nothing found, negative not completed, positive done), the
        // second tells whether all catalogs were meant.
        QCOMPARE(CatalogCommandRules::recalculationMessage(0, true).text, QStringLiteral("No computed fields found!"));
        QCOMPARE(CatalogCommandRules::recalculationMessage(0, true).msgType, 0);
        QCOMPARE(CatalogCommandRules::recalculationMessage(-2, false).msgType, 1);
        QVERIFY(CatalogCommandRules::recalculationMessage(1, true).text.isEmpty());
    }

    // ---- views -------------------------------------------------------------------------------

    // The view editor's task by command, view kind and rights (0: nothing opens).
    void viewEditorTask_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("vwType");
        QTest::addColumn<bool>("isProtected");
        QTest::addColumn<bool>("Pr");
        QTest::addColumn<bool>("Pu");
        // In these rows 8 goes with a new shared view, 11 with a new personal one, 9 and 12 with
        // modifying a shared or a personal one, and 10 with a personal copy of a shared or
        // built-in view.
        QTest::addColumn<int>("task");
        using C = CatalogCommandRules::ViewEditorCommand;
        QTest::newRow("new, both rights") << int(C::NewView) << 0 << false << true << true << 8;
        QTest::newRow("new, personal only") << int(C::NewView) << 0 << false << true << false << 11;
        // Pr is the basic right: Pu alone opens nothing. Without Pu the general command falls back
        // to a personal view (11), while the explicitly public one two rows further down is
        // refused (0).
        QTest::newRow("new, no right") << int(C::NewView) << 0 << false << false << true << 0;
        QTest::newRow("new private") << int(C::NewViewPrivate) << 0 << false << true << true << 11;
        QTest::newRow("new public without Pu") << int(C::NewViewPublic) << 0 << false << true << false << 0;
        QTest::newRow("new public") << int(C::NewViewPublic) << 0 << false << true << true << 8;
        QTest::newRow("modify shared") << int(C::Modify) << 0 << false << true << true << 9;
        QTest::newRow("modify shared without Pu") << int(C::Modify) << 0 << false << true << false << 0;
        QTest::newRow("modify personal") << int(C::Modify) << 2 << false << true << false << 12;
        QTest::newRow("copy personal, Pu") << int(C::CopyNew) << 2 << false << true << true << 8;
        QTest::newRow("copy personal") << int(C::CopyNew) << 2 << false << true << false << 11;
        QTest::newRow("copy shared, Pu") << int(C::CopyNew) << 0 << false << true << true << 8;
        QTest::newRow("copy shared, no Pu") << int(C::CopyNew) << 0 << false << true << false << 10;
        // Being built in outweighs the right: even with Pu the copy gets 10 and not the 8 of an
        // ordinary shared view.
        QTest::newRow("customise built-in, Pu") << int(C::CopyNew) << 0 << true << true << true << 10;
        QTest::newRow("copy, other kind") << int(C::CopyNew) << 3 << false << true << true << 0;
        QTest::newRow("copy, no Pr") << int(C::CopyNew) << 0 << false << false << true << 0;
        // The explicitly private copy gets 11 whatever its source is, so a built-in view does not
        // lead to 10 here.
        QTest::newRow("copy private") << int(C::CopyNewPrivate) << 0 << true << true << true << 11;
        QTest::newRow("copy public") << int(C::CopyNewPublic) << 2 << false << true << true << 8;
    }

    void viewEditorTask()
    {
        QFETCH(int, command);
        QFETCH(int, vwType);
        QFETCH(bool, isProtected);
        QFETCH(bool, Pr);
        QFETCH(bool, Pu);
        QFETCH(int, task);
        QCOMPARE(CatalogCommandRules::viewEditorTask(CatalogCommandRules::ViewEditorCommand(command), vwType, isProtected,
                                                     Pr, Pu),
                 task);
    }

    // The editor gets its owner (the catalog), the view and the task; then the views, the tree,
    // the tabs and the bar reload. A missing right opens nothing.
    void viewEditorCommands()
    {
        dbView *view = contacts().contactsView();
        auto w = window(12, view->ID);
        DialogDoubles doubles({"frmDBViewConfig", "frmDBViewList"});
        w->bar->PopUpMenu_mnuTvViewCopyNew();
        QCOMPARE(doubles.openings.size(), 1);
        // A reference into the list of openings; it is used up before the next command adds an
        // opening, which could move the elements.
        const DialogRegistry::Values &handed = doubles.openings[0].handed;
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("currentTask")), 8);
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentObjectLoc")), 7);
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentTableID")), people()->ID);
        // With -1 as the default, a 0 here proves that the key was handed over with the value 0
        // and not left out. The same holds for the menu and, further down, for the view identifier
        // of a new view.
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentColumnID"), -1), 0);
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentMenuID"), -1), 0);
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("modifyViewID")), view->ID);
        QCOMPARE(w->bar->steps, (QStringList{"views", "tree", "tabs", "bar"}));

        // A user without Pu gets the personal task on a new view of the catalog.
        w->bar->setTreeSelection(1, people()->ID);
        // Stays withdrawn for the rest of the case. The general command then falls back to task
        // 11, and the explicitly public one after it leaves the number of openings at 2.
        currentUser().allowPublicViews = false;
        w->bar->PopUpMenu_mnuTvCatNewView();
        QCOMPARE(DialogRegistry::value<int>(doubles.openings.last().handed, QStringLiteral("currentTask")), 11);
        QCOMPARE(DialogRegistry::value<int>(doubles.openings.last().handed, QStringLiteral("modifyViewID"), -1), 0);
        w->bar->PopUpMenu_mnuTvCatNewViewPublic();
        QCOMPARE(doubles.openings.size(), 2);

        // The views list of the catalog.
        w->bar->steps.clear();
        w->bar->PopUpMenu_mnuTvCatManageViews();
        QCOMPARE(doubles.openings.last().form, QStringLiteral("frmDBViewList"));
        QCOMPARE(DialogRegistry::value<int>(doubles.openings.last().handed, QStringLiteral("parentTableID")), people()->ID);
        const QPoint corner = w->window->frameGeometry().topLeft();
        // The list is placed relative to the main window's corner, scaled by 15 and shifted. A
        // window at (100, 40) gives Left 100 * 15 + 2000 = 3500 and Top 40 * 15 + 1400 = 2000.
        QCOMPARE(DialogRegistry::value<int>(doubles.openings.last().handed, QStringLiteral("Left")), corner.x() * 15 + 2000);
        QCOMPARE(DialogRegistry::value<int>(doubles.openings.last().handed, QStringLiteral("Top")), corner.y() * 15 + 1400);
        QCOMPARE(w->bar->steps, (QStringList{"views", "tree", "tabs", "bar"}));
        // The list opened above although Pu was missing, so it depends on Pr. With Pr gone as
        // well, neither the list nor the private editor opens and the count stays at 3.
        currentUser().allowPrivateViews = false;
        w->bar->PopUpMenu_mnuTvCatManageViews();
        w->bar->PopUpMenu_mnuTvCatNewViewPrivate();
        QCOMPARE(doubles.openings.size(), 3);

        // With a modified record open, Cancel to the question leaves the editor closed.
        currentUser().allowPrivateViews = true;
        // Both commands below would be allowed again now that Pr is back, so it is the answer to
        // the question that keeps the editor closed. The form is a local and is unregistered
        // before the checks.
        DataWindowFormDouble form;
        form.window->modified = true;
        addDataWindowForm(&form);
        PromptResponder user;
        user.answer(ibrCancel);
        w->bar->PopUpMenu_mnuTvCatNewViewPrivate();
        removeDataWindowForm(&form);
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(doubles.openings.size(), 3);
    }

    // "Set As Default", "Filter Settings..." and "Delete" are allowed as the tree's menu offers them.
    void viewCommandRights_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("vwType");
        QTest::addColumn<bool>("isProtected");
        QTest::addColumn<bool>("Pr");
        QTest::addColumn<bool>("Pu");
        QTest::addColumn<bool>("allowed");
        using C = CatalogCommandRules::ViewCommand;
        // The same seven situations for each of the three commands; the command's number in front
        // keeps the row names distinct. A personal view (kind 2) needs just Pr, a shared one (kind
        // 0) both rights, and kind 3 is refused even with both.
        for (int command : {int(C::SetAsDefault), int(C::FilterSettings), int(C::Delete)}) {
            const QByteArray n = QByteArray::number(command);
            QTest::newRow(n + " personal") << command << 2 << false << true << false << true;
            QTest::newRow(n + " personal, no Pr") << command << 2 << false << false << true << false;
            QTest::newRow(n + " shared") << command << 0 << false << true << true << true;
            QTest::newRow(n + " shared, no Pu") << command << 0 << false << true << false << false;
            QTest::newRow(n + " shared, no Pr") << command << 0 << false << false << true << false;
            // A built-in view can be made the default but neither filtered nor deleted, even with
            // both rights.
            QTest::newRow(n + " built in") << command << 0 << true << true << true << (command == int(C::SetAsDefault));
            QTest::newRow(n + " other kind") << command << 3 << false << true << true << false;
        }
    }

    void viewCommandRights()
    {
        QFETCH(int, command);
        QFETCH(int, vwType);
        QFETCH(bool, isProtected);
        QFETCH(bool, Pr);
        QFETCH(bool, Pu);
        QFETCH(bool, allowed);
        QCOMPARE(CatalogCommandRules::viewCommandAllowed(CatalogCommandRules::ViewCommand(command), vwType, isProtected,
                                                         Pr, Pu),
                 allowed);
    }

    // The commands themselves refuse without the right: nothing asked, nothing opened.
    void viewCommandsCheckTheirRights()
    {
        dbView *view = contacts().contactsView();
        auto w = window(12, view->ID);
        DialogDoubles doubles({"frmDBFilterSettings"});
        PromptResponder user;
        // The fixture's view is shared and needs both rights, so each is withdrawn in turn while
        // the other is held. The last delete is handed the view directly, which shows that the
        // check does not depend on the tree's selection. init() restores Pr for the next case.
        currentUser().allowPublicViews = false;
        w->bar->PopUpMenu_mnuTvViewSetAsDefault();
        w->bar->PopUpMenu_mnuTvViewFilterSetting();
        w->bar->PopUpMenu_mnuTvViewDelete();
        currentUser().allowPublicViews = true;
        currentUser().allowPrivateViews = false;
        w->bar->PopUpMenu_mnuTvViewSetAsDefault();
        w->bar->PopUpMenu_mnuTvViewFilterSetting();
        w->bar->PopUpMenu_mnuTvViewDelete(view);
        QVERIFY(user.asked().isEmpty());
        QVERIFY(doubles.openings.isEmpty());
        QVERIFY(w->bar->steps.isEmpty());
    }

    // The filter editor opens on the view; the views reload after it, also after Cancel.
    void filterSettings()
    {
        dbView *view = contacts().contactsView();
        // Kept because the command replaces the view object. Afterwards the old pointer is just
        // compared with the new one and not read through.
        const int viewID = view->ID;
        auto w = window(12, viewID);
        DialogDoubles doubles({"frmDBFilterSettings"});
        dbView *handed = nullptr;
        doubles.onOpen = [&](const Opening &opening) {
            handed = DialogRegistry::value<dbView *>(opening.handed, QStringLiteral("targetView"));
        };
        w->bar->PopUpMenu_mnuTvViewFilterSetting();
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(handed, view);
        QVERIFY(GetViewByID(viewID, false) != view);   // reloaded
        // The reload of the views shows in the replaced object and not as a "views" step; the bar
        // is the one step recorded.
        QCOMPARE(w->bar->steps, QStringList{"bar"});
    }

    // The first scope change asks, later ones do not; Cancel leaves the flag unset; the view loses
    // its default mark; without Pu nothing changes either way.
    void scopeChange()
    {
        dbView *view = contacts().contactsView();
        const int viewID = view->ID;
        // The conditions the rest relies on: a shared view (0) that is the default. The end of the
        // case restores both, because other cases use the same view.
        QVERIFY(view->isDefault);
        QCOMPARE(view->vwType, 0);
        auto w = window(12, viewID);
        PromptResponder user;

        // Cancel must leave the confirmation flag unset. If it were set here, the next call would
        // convert the view without asking and the count of questions below would be wrong.
        user.answer(ibrCancel);
        w->bar->PopUpMenu_mnuTvViewConvert();
        QVERIFY(!w->bar->bScopeChangeConfirmed);
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest &asked = user.asked()[0];
        QCOMPARE(asked.title, QStringLiteral("Change View Scope"));
        QCOMPARE(asked.message, QStringLiteral("The selected view \"%1\" will be converted to a private view. \r\n"
                                               "This view will be no more available to other users in your team, proceed?")
                                    .arg(view->vwName));
        QCOMPARE(asked.msgType, 3);
        QCOMPARE(asked.buttonSet, 1);
        QCOMPARE(GetViewByID(viewID, false)->vwType, 0);
        QVERIFY(w->bar->steps.isEmpty());

        user.answer(ibrOk);
        w->bar->PopUpMenu_mnuTvViewConvert();
        QVERIFY(w->bar->bScopeChangeConfirmed);
        // No "tabs" step here, in contrast to the view editor commands.
        QCOMPARE(w->bar->steps, (QStringList{"views", "tree", "bar"}));
        // Looked up again by its identifier, since the reload may have replaced the object. Shared
        // has become personal (0 to 2) and the default mark is gone.
        view = GetViewByID(viewID, false);
        QVERIFY(view);
        QCOMPARE(view->vwType, 2);
        QVERIFY(!view->isDefault);

        // Without Pu: no change in either direction.
        currentUser().allowPublicViews = false;
        w->bar->PopUpMenu_mnuTvViewConvert(view);
        QCOMPARE(GetViewByID(viewID, false)->vwType, 2);
        currentUser().allowPublicViews = true;

        // The second change asks nothing.
        w->bar->PopUpMenu_mnuTvViewConvert(GetViewByID(viewID, false));
        // Still the two questions from the start, so neither the refused call nor the second
        // conversion asked anything.
        QCOMPARE(user.asked().size(), 2);
        view = GetViewByID(viewID, false);
        QCOMPARE(view->vwType, 0);
        QCOMPARE(user.unexpected(), 0);

        // Back to the fixture's default.
        w->bar->PopUpMenu_mnuTvViewSetAsDefault();
        // Converting back does not bring the default mark back, so it is set again by its own
        // command, which works on the view still selected in the tree.
        QVERIFY(GetViewByID(viewID, false)->isDefault);
    }

    // The two delete questions; a failed delete shows its message and still reloads.
    void deleteView()
    {
        dbView *view = contacts().contactsView();
        const int viewID = view->ID;
        auto w = window(12, viewID);
        PromptResponder user;
        user.answer(ibrNo);
        w->bar->PopUpMenu_mnuTvViewDelete();
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked()[0].title, QStringLiteral("Delete Shared View"));
        QCOMPARE(user.asked()[0].message,
                 QStringLiteral("The public view \"%1\" will be deleted.\r\nThis view is a shared view and will become "
                                "unavailable for all users. \r\nThe associated filter (if any) will also be deleted.\r\n"
                                "Are you sure?")
                     .arg(view->vwName));
        QCOMPARE(user.asked()[0].buttonSet, 2);
        QCOMPARE(user.asked()[0].defaultButton, int(ibrNo));
        QVERIFY(w->bar->steps.isEmpty());
        // The fixture's view is shared, so the wording for a personal view is checked on the rules
        // directly.
        QCOMPARE(CatalogCommandRules::deleteViewTitle(false), QStringLiteral("Delete User View"));
        QCOMPARE(CatalogCommandRules::deleteViewQuestion(QStringLiteral("Mine"), false),
                 QStringLiteral("The private view \"Mine\" will be deleted. \r\nThe associated filter (if any) will also "
                                "be deleted.\r\nAre you sure?"));

        QString error;
        // Makes SQLite abort each delete on the views table, which drives the command into its
        // error path while the row stays in place.
        QVERIFY2(CatalogBuilder::run({QStringLiteral("CREATE TRIGGER qv_keep_views BEFORE DELETE ON KS_sysViews "
                                                     "BEGIN SELECT RAISE(ABORT, 'kept'); END")},
                                     &error),
                 qPrintable(error));
        user.clear();
        user.answer(ibrYes);
        // Spare answers for the error messages. Their number is not fixed here; the checks look
        // for one titled "Error" and at the text of the last one.
        for (int i = 0; i < 4; ++i)
            user.answer(ibrOk);
        w->bar->PopUpMenu_mnuTvViewDelete(view);
        // Dropped before the result is checked, so that a failing check does not leave deletes
        // blocked in the shared database.
        QVERIFY(CatalogBuilder::run({QStringLiteral("DROP TRIGGER qv_keep_views")}, &error));
        QVERIFY(titles(user).contains(QStringLiteral("Error")));
        QCOMPARE(user.asked().last().message, QStringLiteral("Database error, unable to delete selected view"));
        QCOMPARE(user.asked().last().msgType, 2);
        QCOMPARE(w->bar->steps, (QStringList{"views", "tree", "tabs", "bar"}));
        // The view is still found after the reload, so its row survived the failed delete.
        QVERIFY(GetViewByID(viewID, false));
    }
};

QV_TEST_MAIN(tst_mainwindow_catalogcommands)
#include "tst_mainwindow_catalogcommands.moc"
