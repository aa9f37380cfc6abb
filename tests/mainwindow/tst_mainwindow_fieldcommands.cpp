// The field menu's commands on a project's record in a tab of the real main window: copy,
// paste, edit and clear a field's value, rename a field and open its properties; and the file
// commands on a file field's editor (a double of the file box over the real stored files):
// edit and write back, attach, gallery, file manager, save as and delete. Screenshots under
// build/screenshots/mainwindow/.

#include "../files/FilesFixture.h"
#include "../records/DataWindowFixture.h"
#include "CatalogBuilder.h"
#include "CommandFixture.h"
#include "DataWindowDoubles.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "data/query/QueryResultCache.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "files/dbFile.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "records/editors/FileFieldEditor.h"
#include "records/editors/LockableComboBox.h"
#include "records/editors/RecordFormItem.h"
#include "records/editors/ucOptionListBox.h"
#include "records/editors/ucTextGuided.h"
#include "records/editors/ucTextSimple.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/GuiPrompt.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace CommandFixture;

namespace {

const QString P = QStringLiteral("KT_Projects");

// Joins the catalog and the column into the name the fixture looks fields up by: "KC_Name" gives
// "KT_Projects.KC_Name".
QString pf(const char *column)
{
    return P + QLatin1Char('.') + QLatin1String(column);
}

// A file field's editor: the field, the record and the stored file it shows; it records what
// the commands ask of it and loads the file rows it is told to show.
class FileBoxDouble : public QWidget, public RecordFormItem, public FileFieldEditor
{
public:
    dbColumn *column = nullptr;
    int recordID = 0;
    // Starts as a blank file and not as null, so currentFile() has an object to return before
    // anything is stored.
    std::shared_ptr<dbFile> file = std::make_shared<dbFile>();
    bool writable = true;
    QList<int> reloads;
    QStringList uploads;
    QStringList folderLinks;

    // RecordFormItem
    QWidget *formWidget() override { return this; }
    dbDesObject *formDesignObject() const override { return nullptr; }
    dbColumn *formColumn() const override { return column; }
    bool formModified() const override { return false; }
    QLabel *labelObject() const override { return nullptr; }
    double FieldMenuButtonPosX() const override { return 0; }
    double FieldMenuButtonPosY() const override { return 0; }
    bool isWritable() const override { return writable; }
    int RefreshModuleObjects() override { return 1; }
    void AutoExpand(std::optional<double>, std::optional<double>) override {}

    // FileFieldEditor
    dbColumn *targetColumn() const override { return column; }
    int currentRecordID() const override { return recordID; }
    dbFile *currentFile() const override { return file.get(); }
    int lReservedImgWidth() const override { return 0; }
    int lReservedImgHeight() const override { return 0; }
    // Notes the ID first, 0 included, and then puts a new object in place of the old one. An ID of
    // 0 leaves the box with a blank file, which is how a deleted file looks. A test that holds the
    // former shared pointer can go on reading the old file after the reload.
    void ReloadFileDataFromDB(int lFileID) override
    {
        reloads << lFileID;
        file = std::make_shared<dbFile>();
        if (lFileID > 0)
            file->LoadPropertiesFromDB(lFileID);
    }
    // An empty path is recorded as an entry too: it is the request to let the user choose, and the
    // attach test expects exactly one of them.
    void UploadNewFileByUser(const QString &sFilePath) override { uploads << sFilePath; }
    void CreateNewFolderShortCut(const QString &sFolderPath) override { folderLinks << sFolderPath; }
    void referenceCommitted() override { ++committedReferences; }
    int committedReferences = 0;
};

// A user who edits the opened copy of a stored file before answering the write-back question.
class EditingUser : public PromptResponder
{
public:
    // Where the opened copy will lie. Set it before the command runs; while it is empty the class
    // behaves like a plain responder.
    QString editedPath;
    PromptAnswer ask(const PromptRequest &request) override
    {
        // The write-back question comes after the copy has been opened, so changing the file here,
        // before the queued answer is returned, puts the edit between opening and storing back.
        if (request.title == QLatin1String("Update File") && !editedPath.isEmpty())
            FilesFixture::writeFile(editedPath, "edited");
        return PromptResponder::ask(request);
    }
};

// Gives the first prompt with the title, or null when there was none. The pointer leads into the
// responder's list, so use it before the next question or clear().
const PromptRequest *findAsked(const PromptResponder &user, const QString &title)
{
    for (const PromptRequest &request : user.asked()) {
        if (request.title == title)
            return &request;
    }
    return nullptr;
}

// The file ID the record refers to, as text. Callers that expect no file turn it into a number, so
// an empty value and 0 both read as no reference.
QString photoOf(int recordID)
{
    return FilesFixture::value(QStringLiteral("SELECT KC_Photo FROM KT_Projects WHERE ID = %1").arg(recordID));
}

// Shows a prepared menu long enough to take its picture, then closes it.
void snapMenu(QMenu *menu, const QString &name)
{
    // popup returns at once, where exec would wait for a choice; the picture therefore has to wait
    // until the menu is really on the screen.
    menu->popup(QPoint(40, 40));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QvTest::snap(menu, QStringLiteral("mainwindow"), name);
    menu->close();
}

} // namespace

class tst_mainwindow_fieldcommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Both folder names end in a slash, so that file and folder names can be appended directly.
    QString m_dataRoot;
    QString m_source;
    std::unique_ptr<DataWindowFixture> m_fx;
    std::unique_ptr<frmHiddenTools> m_tools;

    DataWindowFixture &fx() { return *m_fx; }

    // Project 1 in a record tab of the real main window, its window the active one.
    struct RecordTab {
        // The window is owned here; record and bar are plain pointers into it and end with it.
        std::unique_ptr<frmMain> window;
        ucDataWindow *record = nullptr;
        ucToolBar *bar = nullptr;

        explicit RecordTab(DataWindowFixture &fx)
        {
            // The factory has to be in place before the record is opened, because it supplies the
            // window that goes into the tab.
            RecordTabHost::installFactory();
            window = shownWindow();
            // Makes this window the active form whatever the desktop has in focus. The hook keeps
            // a plain pointer, so the destructor must take it away before the window goes.
            setActiveFormHook([w = window.get()] { return w; });
            bool modal = false;
            window->OpenNewDataWindow(fx.catalog(P), 1, 6, nullptr, 0, nullptr, modal);
            // Null when the tab holds no such window, which is why the tests check t.record before
            // they go on.
            record = qobject_cast<ucDataWindow *>(window->tbDataBrowser()->GetTabDataObject(0));
            bar = window->uctToolBar();
        }
        ~RecordTab()
        {
            // The tabs close while hook and factory are still set. Both are released in this body,
            // before the members, and with them the window, are destroyed.
            window->CloseAllDataTabs(true, 0);
            setActiveFormHook({});
            setDataWindowFactory({});
        }
        // The record again in a new tab, for the test's user with every right.
        void reopen(DataWindowFixture &fx)
        {
            // Pointers to the old record's editors are dead from here on; fetch them again through
            // the new record.
            window->CloseAllDataTabs(true, 0);
            // User and rights are set before the record is opened, so that the new tab is built
            // under them.
            setCurrentUser(&fx.ann);
            fx.ann.allowDBconfig = true;
            fx.grantAll();
            bool modal = false;
            window->OpenNewDataWindow(fx.catalog(P), 1, 6, nullptr, 0, nullptr, modal);
            record = qobject_cast<ucDataWindow *>(window->tbDataBrowser()->GetTabDataObject(0));
        }
        // The menu carries its field as a text property that the commands read. A test can set it
        // directly, without a right click; an empty text or "0" stands for no field.
        void target(const QString &text) { window->mnuPopUpDataField()->setProperty("target", text); }
        void target(int fieldID) { target(QString::number(fieldID)); }
        // Goes through the menu's own action, so the link from the item to its command is tested
        // along with the command.
        void run(const char *item) { window->menuItem(QLatin1String(item))->trigger(); }
    };

    // A record window double in the real main window whose file field's editor is a file box
    // double; the field menu targets the file field.
    struct FileRecord {
        QList<DataWindowDouble *> made;
        std::unique_ptr<frmMain> window;
        DataWindowDouble *record = nullptr;
        ucToolBar *bar = nullptr;
        FileBoxDouble box;

        FileRecord(DataWindowFixture &fx, int recordID)
        {
            // Must come before the record is opened: the doubles it creates are collected in made,
            // from which the newest is taken below.
            recordDataWindows(made);
            window = shownWindow();
            setActiveFormHook([w = window.get()] { return w; });
            bool modal = false;
            // A record ID above 0 opens that record in task 6; 0 starts a new record in task 4.
            window->OpenNewDataWindow(fx.catalog(P), recordID, recordID > 0 ? 6 : 4, nullptr, 0, nullptr, modal);
            record = made.last();
            record->rowID = recordID;
            bar = window->uctToolBar();
            box.column = fx.field(pf("KC_Photo"));
            box.recordID = recordID;
            // The box is registered under the field's ID and the menu names the same ID as its
            // target; through this pair a command finds the box.
            record->items.insert(box.column->ID, &box);
            window->mnuPopUpDataField()->setProperty("target", QString::number(box.column->ID));
        }
        ~FileRecord()
        {
            // The record double holds a plain pointer to the box member, so the tabs have to be
            // closed here, before the members are destroyed.
            window->CloseAllDataTabs(true, 0);
            setActiveFormHook({});
            setDataWindowFactory({});
        }
    };

    // A file of the mode stored for the box's record and shown by the box.
    std::shared_ptr<dbFile> storeInBox(FileBoxDouble &box, int mode, const QString &name, bool shared = false)
    {
        // Returns null when writing or storing fails, and the box then keeps the file it had.
        // Callers check the result before using it.
        auto file = std::make_shared<dbFile>();
        // A folder of its own for each file lets one test store the same name several times, as
        // the edit test does with "plan.txt", without overwriting an earlier source.
        const QString path = m_source + NewUniqueCode(8) + QLatin1Char('/') + name;
        if (!FilesFixture::writeFile(path, "original"))
            return nullptr;
        file->storeMode = mode;
        file->originalFullPath = path;
        file->originalFileName = name;
        // Sub folder and data file name are set before storing; the tests use storePath()
        // afterwards to find the stored copy.
        file->dataSubFolder = QStringLiteral("002");
        file->dataFileName = NewUniqueCode(32);
        file->isShared = shared;
        // Mode 2 goes to local storage, 3 into the database, anything else is kept as a link.
        // Passing the box makes its record refer to the new file, which photoOf() then shows.
        const int result = mode == 2   ? file->storeOnLocalStorage(5, &box, false)
                           : mode == 3 ? file->storeOnDB(5, &box, false)
                                       : file->storeAsLink(5, &box);
        if (result != statusDone)
            return nullptr;
        box.file = file;
        return file;
    }

private slots:
    void initTestCase()
    {
        // An invalid temporary folder has an empty path, and the folders below would then be
        // created at the root of the file system.
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        m_source = m_root.path() + QStringLiteral("/picked/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        setLocaleValues(LocaleValues());
        FillGlobalTables();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        m_tools = std::make_unique<frmHiddenTools>();
        globalConfig().toolbarButtonStyle = 4;
    }

    // Runs before each test and each data row, so a test may change or drop anything in the
    // database without affecting the next.
    void init()
    {
        // Results cached from the previous test's database would otherwise be served for the one
        // built here.
        QueryResultCache::clear();
        setDataWindowFactory({});
        setActiveFormHook({});
        m_fx = std::make_unique<DataWindowFixture>();
        QVERIFY(m_fx->build(QStringLiteral("sqlite"), m_dataRoot));
        // Keeps records in a tab of the main window; the tests look for them in the first tab.
        m_fx->ann.prefNewWinForNewDW = false;
    }

    void cleanup()
    {
        setDataWindowFactory({});
        setActiveFormHook({});
    }

    // ---- the field's value ---------------------------------------------------------------------

    // Copy takes the text the field shows (nothing without a target); paste replaces the text of
    // a plain and of a guided editor, whose guide links the record of the pasted text; "Select
    // None" clears a list, "Delete Content" a long text; Edit moves the focus into the editor.
    void valueCommands()
    {
        RecordTab t(fx());
        QVERIFY(t.record);
        PromptResponder user;
        const int nameID = fx().fieldID(pf("KC_Name"));
        // The panel hands out a general item, so the cast also checks that the field got the
        // expected kind of editor: it gives null for another kind.
        auto *name = dynamic_cast<ucTextSimple *>(t.record->panelItem(nameID));
        QVERIFY(name);
        QClipboard *clipboard = QGuiApplication::clipboard();

        for (const QString &none : {QString(), QStringLiteral("0")}) {
            // A known text is put on the clipboard first; finding it unchanged shows that the
            // command copied nothing, not even an empty text.
            clipboard->setText(QStringLiteral("before"));
            t.target(none);
            t.run("mnuFieldCopy");
            QCOMPARE(clipboard->text(), QStringLiteral("before"));
        }
        t.target(nameID);
        t.run("mnuFieldCopy");
        QCOMPARE(clipboard->text(), QStringLiteral("Apollo"));

        clipboard->setText(QStringLiteral("Apollo Mission"));
        // The target is still the name field from the copy above. The paste changes the editor,
        // and isModified shows that the change counts as unsaved input.
        t.run("mnuFieldPaste");
        QCOMPARE(name->currentValue(), QStringLiteral("Apollo Mission"));
        QVERIFY(name->isModified);

        auto *client = dynamic_cast<ucTextGuided *>(t.record->panelItem(fx().fieldID(pf("KC_Client"))));
        QVERIFY(client);
        // The starting link is checked so that the change can be seen: pasting "Globex" moves it
        // from record 1 to record 2. The box shows the name while the value to be stored is the
        // ID, "2".
        QCOMPARE(client->chosenRecordID(), 1);
        clipboard->setText(QStringLiteral("Globex"));
        t.target(fx().fieldID(pf("KC_Client")));
        t.run("mnuFieldPaste");
        QCOMPARE(client->textBox()->text(), QStringLiteral("Globex"));
        QCOMPARE(client->chosenRecordID(), 2);
        QCOMPARE(client->currentValue(), QStringLiteral("2"));
        QVERIFY(client->isModified);

        auto *status = dynamic_cast<ucOptionListBox *>(t.record->panelItem(fx().fieldID(pf("KC_Status"))));
        // Something must be chosen beforehand, or the -1 after the command would prove nothing.
        QVERIFY(status && status->listControl()->currentIndex() >= 0);
        t.target(fx().fieldID(pf("KC_Status")));
        t.run("mnuFieldDeleteData");
        QCOMPARE(status->listControl()->currentIndex(), -1);

        const int notesID = fx().fieldID(pf("KC_Notes"));
        auto *notes = dynamic_cast<ucTextSimple *>(t.record->panelItem(notesID));
        QVERIFY(notes);
        notes->SetText(QStringLiteral("a draft"));
        QCOMPARE(notes->currentValue(), QStringLiteral("a draft"));
        t.target(notesID);
        t.run("mnuFieldDeleteData");
        QCOMPARE(notes->currentValue(), QString());

        // Qt reports a focus widget just for an active window, so the window is activated first.
        // The change can arrive through the event loop, hence the repeated check, and the focus
        // may sit in a child of the editor.
        QApplication::setActiveWindow(t.window.get());
        t.target(nameID);
        t.run("mnuFieldEdit");
        QTRY_VERIFY(QApplication::focusWidget() && name->isAncestorOf(QApplication::focusWidget()));

        // The file commands leave an editor that is no file box alone.
        t.target(nameID);
        // The popup codes as the tests below use them: 1 edit, 2 attach a file, 3 gallery, 4 save
        // as, 5 file manager, 6 delete, 14 attach a folder.
        for (int code : {1, 2, 3, 4, 5, 6, 14})
            t.bar->ExecutePopupCommand(code);
        // Counts from the start of the test, so it also shows that none of the value commands
        // asked anything.
        QCOMPARE(user.asked().size(), 0);
    }

    // ---- the field's name and properties -------------------------------------------------------

    // The name asked in the "Rename Field" input; Cancel changes and reloads nothing, a new name
    // is written and shown, a failed rename shows "Rename Failed" and still reloads. Nothing
    // without the configuration right or when the user keeps unsaved changes.
    void renameField()
    {
        RecordTab t(fx());
        QVERIFY(t.record);
        const int nameID = fx().fieldID(pf("KC_Name"));
        t.target(nameID);

        // What the user sees.
        GuiPrompt::install();
        QStringList cut;
        QString caption;
        // Prepared before the command, which waits inside the dialog. The findings are copied into
        // outer variables because the dialog is gone when they are checked.
        QvTest::whenModal([&](QDialog *dialog) {
            caption = dialog->windowTitle();
            cut = QvTest::cutCaptions(dialog);
            QvTest::snap(dialog, QStringLiteral("mainwindow"), QStringLiteral("field-rename"));
            dialog->reject();
        });
        t.run("mnuFieldConfigRename");
        setPromptInterface(nullptr);
        QCOMPARE(caption, QStringLiteral("Rename Field"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char(','))));

        PromptResponder user;
        // The right is taken from the fixture's user after the record was opened, so this checks
        // that the command looks at it when it runs.
        fx().ann.allowDBconfig = false;
        t.run("mnuFieldConfigRename");
        QCOMPARE(user.asked().size(), 0);
        fx().ann.allowDBconfig = true;

        // The address serves as a sign of a reload: reading the model again makes new column
        // objects, so the same pointer after Cancel means nothing was reloaded.
        dbColumn *before = GetColumnByID(nameID, false);
        user.answer(ibrCancel);
        t.run("mnuFieldConfigRename");
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest &input = user.asked().first();
        QCOMPARE(int(input.kind), int(PromptKind::TextInput));
        QCOMPARE(input.title, QStringLiteral("Rename Field"));
        QCOMPARE(input.message, QStringLiteral("Field Name:"));
        QCOMPARE(input.defaultText, QStringLiteral("Name"));
        QCOMPARE(input.context.toInt(), 25);
        QCOMPARE(input.inputBoxWidth, 2500);
        QCOMPARE(GetColumnByID(nameID, false), before);
        QCOMPARE(before->colLocalName, QStringLiteral("Name"));

        // A modified record kept: nothing asked after the warning.
        auto *name = dynamic_cast<ucTextSimple *>(t.record->panelItem(nameID));
        QVERIFY(name);
        // Makes the record modified, which brings up the warning about unsaved changes before the
        // rename.
        name->SetText(QStringLiteral("Apollo 2"));
        user.clear();
        user.answer(ibrNo);
        // A spare answer: if the rename input did appear, it would be cancelled and the count
        // below would be 2 instead of 1.
        user.answer(ibrCancel);
        t.run("mnuFieldConfigRename");
        QCOMPARE(user.asked().size(), 1);
        QVERIFY(!findAsked(user, QStringLiteral("Rename Field")));
        // Drops the changed text with the old tab, so that the next rename starts from an
        // unmodified record.
        t.reopen(fx());
        QVERIFY(t.record);

        user.clear();
        // This answer carries the text the user types as well as the button.
        user.answer(ibrOkValue, QStringLiteral("Title"));
        t.run("mnuFieldConfigRename");
        QCOMPARE(user.asked().size(), 1);
        dbColumn *renamed = GetColumnByID(nameID, false);
        // A new object shows the reload. From here on before may be compared as an address but no
        // longer read.
        QVERIFY(renamed && renamed != before);
        QCOMPARE(renamed->colLocalName, QStringLiteral("Title"));
        // The reload bound the user to the account as stored: the test's rights again.
        t.reopen(fx());
        QVERIFY(t.record);

        // The statement refused: the message names the field, and the model is read again.
        QString error;
        // The trigger aborts any update of KS_sysColumns, so the rename gets as far as its
        // statement and fails there, as it would on a real database error.
        QVERIFY2(CatalogBuilder::run({QStringLiteral("CREATE TRIGGER refuse_rename BEFORE UPDATE ON KS_sysColumns "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")},
                                     &error),
                 qPrintable(error));
        user.clear();
        user.answer(ibrOkValue, QStringLiteral("Heading"));
        t.run("mnuFieldConfigRename");
        // Removed straight after the command, before a failing check can leave the test.
        QVERIFY(CatalogBuilder::run({QStringLiteral("DROP TRIGGER refuse_rename")}, &error));
        // Searched by title, since the rename input is recorded in the same list and other
        // messages may stand beside it.
        const PromptRequest *failed = findAsked(user, QStringLiteral("Rename Failed"));
        QVERIFY(failed);
        QCOMPARE(failed->message, QStringLiteral("Could not rename field \"Title\""));
        QCOMPARE(failed->msgType, 2);
        QCOMPARE(failed->buttonSet, 0);
        QVERIFY(GetColumnByID(nameID, false) != renamed);
        // The name comes from the model read after the failure, so "Title" shows that the database
        // kept the old name.
        QCOMPARE(GetColumnByID(nameID, false)->colLocalName, QStringLiteral("Title"));
    }

    // The property editor opens by its form name in task 6 with the field and its catalog, and
    // the model is read again after it; without the form nothing at all happens.
    void fieldProperties()
    {
        RecordTab t(fx());
        QVERIFY(t.record);
        PromptResponder user;
        const int nameID = fx().fieldID(pf("KC_Name"));
        const int projectsID = fx().catalogID(P);
        t.target(nameID);
        // Registering the name with an empty opener takes the form away; the unchanged column
        // pointer below shows that the command then does not even reload.
        DialogRegistry::registerForm(QStringLiteral("frmDBColumnProperties"), {});
        dbColumn *before = GetColumnByID(nameID, false);
        t.run("mnuFieldConfigProperties");
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(GetColumnByID(nameID, false), before);

        DialogDoubles doubles({QStringLiteral("frmDBColumnProperties")});
        int tableSeen = 0;
        // The table is handed over as a pointer, and the model is reloaded once the form closes.
        // Its ID is therefore taken while the form is open; the handed numbers can wait until
        // later.
        doubles.onOpen = [&tableSeen](const Opening &opening) {
            if (dbTable *table = DialogRegistry::value<dbTable *>(opening.handed, QStringLiteral("targetTable")))
                tableSeen = table->ID;
        };
        fx().ann.allowDBconfig = false;
        t.run("mnuFieldConfigProperties");
        QVERIFY(doubles.openings.isEmpty());
        fx().ann.allowDBconfig = true;
        t.run("mnuFieldConfigProperties");
        QCOMPARE(doubles.openings.size(), 1);
        const DialogRegistry::Values &handed = doubles.openings.first().handed;
        // The default of -1 makes a value that was not handed over fail the comparison.
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("currentTask"), -1), 6);
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("targetColumn"), -1), nameID);
        QCOMPARE(tableSeen, projectsID);
        // The cast gives both sides of the comparison the same pointer type.
        QCOMPARE(doubles.openings.first().owner, static_cast<QWidget *>(t.window.get()));
        QVERIFY(GetColumnByID(nameID, false) != before);
        QCOMPARE(user.asked().size(), 0);
    }

    // The real property editor: "Properties..." shows the field under the menu in task 6, and
    // its write buttons change nothing in the database yet.
    void fieldPropertiesOpensTheEditor()
    {
        RecordTab t(fx());
        QVERIFY(t.record);
        PromptResponder user;
        const int nameID = fx().fieldID(pf("KC_Name"));
        t.target(nameID);
        // Connects the form name to the real editor for this test; the last line empties the entry
        // again so that later tests do not open it.
        DialogRegistry::registerForm(QStringLiteral("frmDBColumnProperties"), frmDBColumnProperties::openFromRegistry);
        const QString before = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns"));
        QString header;
        int task = 0;
        int shownType = 0;
        // The first function picks the window by its object name, which is what makes the
        // static_cast in the second one valid.
        QvTest::whenModalShown(
            [](QWidget *w) { return w->objectName() == QLatin1String("frmDBColumnProperties"); },
            [&](QWidget *window) {
                auto *dialog = static_cast<frmDBColumnProperties *>(window);
                header = dialog->control<QLabel>(QStringLiteral("lblFormHeader"))->text();
                task = dialog->currentTask;
                shownType = dialog->SelectedDataType();
                QvTest::snap(dialog, QStringLiteral("designers"), QStringLiteral("modify-from-field-menu"));
                dialog->control<QPushButton>(QStringLiteral("cmdUpdateToDBandExit"))->click();
                // Closes the dialog, so that the menu command below can return.
                dialog->control<QPushButton>(QStringLiteral("cmdCancel"))->click();
            });
        t.run("mnuFieldConfigProperties");
        QCOMPARE(task, 6);
        QCOMPARE(header, QStringLiteral("Properties of Field \"Name\""));
        QCOMPARE(shownType, 1);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysColumns")), before);
        QCOMPARE(user.asked().size(), 0);
        DialogRegistry::registerForm(QStringLiteral("frmDBColumnProperties"), {});
    }

    // ---- the field's stored file ---------------------------------------------------------------

    // A link opens in place and a database-stored file from its cached copy, and neither asks
    // anything; a local copy that cannot be opened asks nothing after "File Not Found".
    void editAsksOnlyForAnOpenedLocalCopy()
    {
        // One opener collects the paths over the whole test, so the expected list grows from step
        // to step and shows at each one that nothing else was opened.
        FileRecord r(fx(), 1);
        RecordingOpener opener;
        TransferSpy transfers;
        PromptResponder user;
        std::shared_ptr<dbFile> link = storeInBox(r.box, 1, QStringLiteral("plan.txt"));
        QVERIFY(link);
        r.bar->ExecutePopupCommand(1);
        // A link has no copy of its own: the path opened is the original file's.
        QCOMPARE(opener.opened, QStringList{link->originalFullPath});
        // Puts a second file of the same name into the box; link still holds the first, so its
        // path can be compared again.
        std::shared_ptr<dbFile> remote = storeInBox(r.box, 3, QStringLiteral("plan.txt"));
        QVERIFY(remote);
        r.bar->ExecutePopupCommand(1);
        QCOMPARE(opener.opened, (QStringList{link->originalFullPath, TempCopyPath(*remote)}));
        QCOMPARE(user.asked().size(), 0);

        std::shared_ptr<dbFile> copy = storeInBox(r.box, 2, QStringLiteral("plan.txt"));
        QVERIFY(copy);
        // Takes the stored copy off the disk while its row stays in the database, so the command
        // finds the file's data but nothing to open.
        QVERIFY(QFile::remove(copy->storePath(QStringLiteral(".dbb"))));
        user.answer(ibrOk);
        r.bar->PopUpMenu_mnuFileEdit();
        // Exactly one prompt: the message is shown and no write-back question follows. The opener
        // still has the two paths from before.
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().first().title, QStringLiteral("File Not Found"));
        QCOMPARE(opener.opened.size(), 2);
    }

    // A local copy opens as a writable copy in the private temporary folder and the user is
    // asked whether to store it back: "Keep" stores nothing; "Update" stores the edited copy as
    // a new file of the same name, path, sub folder and shared flag under a new data file name,
    // which the field then refers to and the box shows; the old file goes unless it is shared.
    void editWritesBackANewCopy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("shared");
        // ibrCustom1 is the first of the two custom buttons, "Update file on database", and
        // ibrCustom2 the second, which keeps the stored version.
        QTest::newRow("keep") << int(ibrCustom2) << false;
        QTest::newRow("update") << int(ibrCustom1) << false;
        QTest::newRow("update shared") << int(ibrCustom1) << true;
    }

    void editWritesBackANewCopy()
    {
        QFETCH(int, answer);
        QFETCH(bool, shared);
        FileRecord r(fx(), 1);
        RecordingOpener opener;
        EditingUser user;
        std::shared_ptr<dbFile> old = storeInBox(r.box, 2, QStringLiteral("report.txt"), shared);
        QVERIFY(old);
        const int oldID = old->ID;
        const QString oldRow = FilesFixture::fileRow(oldID, {QStringLiteral("fDataFileName")});
        // The path of the copy can be worked out before it exists, so the user's edit is arranged
        // ahead of the command.
        user.editedPath = TempCopyPath(*old);
        user.answer(answer);
        r.bar->ExecutePopupCommand(1);

        QCOMPARE(opener.opened, QStringList{TempCopyPath(*old)});
        QVERIFY(opener.opened.first().startsWith(tempFolderPath()));
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest &question = user.asked().first();
        QCOMPARE(question.title, QStringLiteral("Update File"));
        QCOMPARE(question.message, QStringLiteral("Do you want to save this file back to the database?"));
        QCOMPARE(question.msgType, 3);
        QCOMPARE(question.buttonSet, 5);
        QCOMPARE(question.defaultButton, 0);
        QCOMPARE(question.customButtons,
                 (QStringList{"Update file on database", "Keep current version on database"}));

        // The copy was edited in this case too, so finding "original" in the store shows that the
        // edit stayed in the temporary folder. The single row in KS_sysFiles shows that no second
        // file was made.
        if (answer != ibrCustom1) {
            QCOMPARE(photoOf(1), QString::number(oldID));
            QVERIFY(r.box.reloads.isEmpty());
            QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")), QStringLiteral("1"));
            QCOMPARE(FilesFixture::readFile(old->storePath(QStringLiteral(".dbb"))), QByteArray("original"));
            return;
        }
        const int newID = photoOf(1).toInt();
        QVERIFY(newID > 0 && newID != oldID);
        QCOMPARE(r.box.reloads, QList<int>{newID});
        const QStringList columns = {QStringLiteral("fOrigFileName"), QStringLiteral("fOrigLocation"),
                                     QStringLiteral("fDataSubFolder"), QStringLiteral("fIsShared"),
                                     QStringLiteral("fStoreMode"), QStringLiteral("fUploadStatus")};
        // For an unshared file the row reads "report.txt", the folder it was picked from, "002",
        // 0, 2 and 3. The location column holds the folder without the file name, hence path() and
        // not the full path.
        QCOMPARE(FilesFixture::fileRow(newID, columns),
                 QStringLiteral("report.txt|%1|002|%2|2|3")
                     .arg(QFileInfo(old->originalFullPath).path())
                     .arg(shared ? 1 : 0));
        const QString newName = FilesFixture::fileRow(newID, {QStringLiteral("fDataFileName")});
        QCOMPARE(newName.size(), 32);
        // oldRow holds just the old data file name. A new name means the new copy cannot overwrite
        // the old one, which matters when that one is shared and stays.
        QVERIFY(newName != oldRow);
        // The box loaded the new row when it was told to reload, so its file now leads to the new
        // copy.
        QCOMPARE(FilesFixture::readFile(r.box.file->storePath(QStringLiteral(".dbb"))), QByteArray("edited"));
        // A shared file stays in the gallery beside the record's new one.
        QCOMPARE(FilesFixture::fileRow(oldID, {QStringLiteral("ID")}), shared ? QString::number(oldID) : QString());
    }

    // What the user sees when asked to store an edited file back.
    void editQuestionScreenshot()
    {
        FileRecord r(fx(), 1);
        RecordingOpener opener;
        QVERIFY(storeInBox(r.box, 2, QStringLiteral("minutes.txt")));
        GuiPrompt::install();
        QStringList cut;
        QStringList buttons;
        QvTest::whenModal([&](QDialog *dialog) {
            cut = QvTest::cutCaptions(dialog);
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                // findChildren also returns hidden buttons, and just those the user can see are of
                // interest.
                if (button->isVisible())
                    buttons << button->text();
            }
            QvTest::snap(dialog, QStringLiteral("mainwindow"), QStringLiteral("field-update-file"));
            // Clicks the keep button by name. If it is missing, the box is rejected instead, since
            // the command would otherwise wait in it without end.
            if (auto *keep = dialog->findChild<QPushButton *>(QStringLiteral("cmdCustom2")))
                keep->click();
            else
                dialog->reject();
        });
        r.bar->PopUpMenu_mnuFileEdit();
        setPromptInterface(nullptr);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char(','))));
        QVERIFY2(buttons.contains(QStringLiteral("Update file on database")), qPrintable(buttons.join(QLatin1Char('|'))));
        QVERIFY(r.box.reloads.isEmpty());
    }

    // A new record is saved first: No and Cancel attach nothing, a failed save says so. An
    // existing record's box asks for a file or a folder.
    void attachFileOrFolder()
    {
        {
            // The inner block ends before the second record is made: each FileRecord sets the same
            // hook and factory and clears them when it goes, so two must not overlap.
            FileRecord r(fx(), 0);
            PromptResponder user;
            for (int answer : {int(ibrNo), int(ibrCancel)}) {
                user.clear();
                user.answer(answer);
                r.bar->ExecutePopupCommand(2);
                QCOMPARE(user.asked().size(), 1);
                const PromptRequest &question = user.asked().first();
                QCOMPARE(question.title, QStringLiteral("Create New Record"));
                QCOMPARE(question.message, QStringLiteral("New records should be saved first to allow file attachments!\n"
                                                          "Do you want to save changes ?"));
                QCOMPARE(question.msgType, 1);
                QCOMPARE(question.buttonSet, 3);
                QCOMPARE(question.defaultButton, int(ibrCancel));
            }
            // Counts over both answers: neither No nor Cancel led to a save.
            QCOMPARE(r.record->saves, 0);
            // A save result of 0 plays the failed save. The record is marked modified before the
            // toolbar is refreshed, so that the bar works with the changed state.
            r.record->saveResult = 0;
            r.record->modified = true;
            r.bar->RefreshToolbarPermissions();
            user.clear();
            user.answer(ibrYes);
            user.answer(ibrOk);
            r.bar->PopUpMenu_mnuFileAttachFileFolder(true);
            const PromptRequest *notSaved = findAsked(user, QStringLiteral("Save"));
            QVERIFY(notSaved);
            QCOMPARE(notSaved->message, QStringLiteral("Could not save record!"));
            QCOMPARE(notSaved->msgType, 2);
            QVERIFY(r.box.uploads.isEmpty() && r.box.folderLinks.isEmpty());
            // Set back so that closing the tabs at the end of the block finds no unsaved changes.
            r.record->modified = false;
        }
        FileRecord r(fx(), 1);
        PromptResponder user;
        r.bar->ExecutePopupCommand(2);
        r.bar->ExecutePopupCommand(14);
        QCOMPARE(r.box.uploads, QStringList{QString()});
        QCOMPARE(r.box.folderLinks, QStringList{QString()});
        // A box without a field is asked for nothing: the list keeps the single upload from above.
        r.box.column = nullptr;
        r.bar->ExecutePopupCommand(2);
        QCOMPARE(r.box.uploads.size(), 1);
        QCOMPARE(user.asked().size(), 0);
    }

    // The gallery's choice becomes the field's file (the old one stays); the file manager gets
    // the box; save as asks where to.
    void galleryManagerAndSaveAs()
    {
        FileRecord r(fx(), 1);
        PromptResponder user;
        std::shared_ptr<dbFile> old = storeInBox(r.box, 2, QStringLiteral("old.txt"));
        QVERIFY(old);
        auto chosen = std::make_shared<dbFile>();
        const QString path = m_source + QStringLiteral("gallery/chosen.txt");
        QVERIFY(FilesFixture::writeFile(path, "gallery"));
        chosen->storeMode = 2;
        chosen->originalFullPath = path;
        chosen->originalFileName = QStringLiteral("chosen.txt");
        chosen->dataSubFolder = QStringLiteral("002");
        chosen->dataFileName = NewUniqueCode(32);
        chosen->isShared = true;
        // Stored without a box, so the file lies in the gallery while the record still refers to
        // the old one.
        QCOMPARE(chosen->storeOnLocalStorage(4, nullptr, false), int(statusDone));

        DialogDoubles doubles({QStringLiteral("frmFileGallery"), QStringLiteral("frmFileUploader")});
        // The form returns no selection this time, as when the user closes it; the record must
        // keep its file.
        r.bar->ExecutePopupCommand(3);
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(DialogRegistry::value<int>(doubles.openings[0].handed, QStringLiteral("currentTask"), -1), 3);
        QCOMPARE(photoOf(1), QString::number(old->ID));
        // Set for the next opening: the form now returns the chosen file's ID under the name the
        // command reads.
        doubles.results = {{QStringLiteral("retSelectedFileID"), chosen->ID}};
        r.bar->ExecutePopupCommand(3);
        QCOMPARE(photoOf(1), QString::number(chosen->ID));
        // One entry for two visits to the gallery: the first, without a choice, reloaded nothing.
        QCOMPARE(r.box.reloads, QList<int>{chosen->ID});
        QCOMPARE(FilesFixture::fileRow(old->ID, {QStringLiteral("ID")}), QString::number(old->ID));

        r.bar->ExecutePopupCommand(5);
        // Openings add up over the test: two of the gallery, then the uploader, which is why it is
        // read at index 2.
        QCOMPARE(doubles.openings.size(), 3);
        const DialogRegistry::Values &handed = doubles.openings[2].handed;
        QCOMPARE(doubles.openings[2].form, QStringLiteral("frmFileUploader"));
        QCOMPARE(DialogRegistry::value<bool>(handed, QStringLiteral("bNoAutoFileOpen"), false), true);
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("currentTask"), -1), 5);
        // The value is read back as exactly this pointer type. The box has several base classes,
        // so the cast picks its FileFieldEditor part for the comparison.
        QCOMPARE(DialogRegistry::value<FileFieldEditor *>(handed, QStringLiteral("targetFileBox")),
                 static_cast<FileFieldEditor *>(&r.box));

        // Cancelling the file choice ends the command; the kind of the prompt shows that it asked
        // for a path.
        user.answer(ibrCancel);
        r.bar->ExecutePopupCommand(4);
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(int(user.asked().first().kind), int(PromptKind::FileChoice));
    }

    // Deleting asks only for a completely stored copy; a shared file loses only the record's
    // reference; a failure rolls everything back, leaves the stored copy on disk and says so.
    void deleteFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("asks");
        // The columns are the store mode, the shared flag and whether a question is expected; the
        // link alone goes without one.
        QTest::newRow("local copy") << 2 << false << true;
        QTest::newRow("link") << 1 << false << false;
        QTest::newRow("shared copy") << 2 << true << true;
    }

    void deleteFile()
    {
        QFETCH(int, mode);
        QFETCH(bool, shared);
        QFETCH(bool, asks);
        FileRecord r(fx(), 1);
        PromptResponder user;
        std::shared_ptr<dbFile> file = storeInBox(r.box, mode, QStringLiteral("scan.txt"), shared);
        QVERIFY(file);
        const int fileID = file->ID;
        // Worked out while the file still exists in the database, since the row may be gone when
        // the disk is checked.
        const QString stored = file->storePath(QStringLiteral(".dbb"));
        if (asks) {
            // First round: Cancel must leave the reference as it is. The second round then starts
            // from the same state with a cleared list.
            user.answer(ibrCancel);
            r.bar->ExecutePopupCommand(6);
            QCOMPARE(user.asked().size(), 1);
            QCOMPARE(user.asked().first().title, QStringLiteral("Delete File"));
            QCOMPARE(user.asked().first().message, QStringLiteral("Selected file will be removed from database, proceed?"));
            QCOMPARE(user.asked().first().buttonSet, 1);
            QCOMPARE(user.asked().first().defaultButton, int(ibrOk));
            QCOMPARE(photoOf(1), QString::number(fileID));
            user.clear();
            user.answer(ibrOk);
        }
        r.bar->ExecutePopupCommand(6);
        QCOMPARE(user.asked().size(), asks ? 1 : 0);
        QCOMPARE(photoOf(1).toInt(), 0);
        // One reload with 0, so the cancelled round caused none and the box ends up empty.
        QCOMPARE(r.box.reloads, QList<int>{0});
        // An unshared file loses its row, so the query gives an empty text; a shared one keeps it
        // for other users of the gallery.
        QCOMPARE(FilesFixture::fileRow(fileID, {QStringLiteral("ID")}), shared ? QString::number(fileID) : QString());
        // The copy on disk shares the fate of the row: gone for "local copy", still there for
        // "shared copy". A link has no stored copy to look for.
        if (mode == 2)
            QCOMPARE(QFileInfo::exists(stored), shared);
    }

    void deleteFailureRollsBack()
    {
        FileRecord r(fx(), 1);
        PromptResponder user;
        std::shared_ptr<dbFile> file = storeInBox(r.box, 2, QStringLiteral("scan.txt"));
        QVERIFY(file);
        const QString stored = file->storePath(QStringLiteral(".dbb"));
        QString error;
        // Refuses the removal of the file's row, so the command fails inside its database work
        // while the record's own table can still be written.
        QVERIFY2(CatalogBuilder::run({QStringLiteral("CREATE TRIGGER refuse_file_delete BEFORE DELETE ON KS_sysFiles "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")},
                                     &error),
                 qPrintable(error));
        user.answer(ibrOk);
        r.bar->PopUpMenu_mnuFileDelete();
        QVERIFY(CatalogBuilder::run({QStringLiteral("DROP TRIGGER refuse_file_delete")}, &error));
        QVERIFY(!user.asked().isEmpty());
        const PromptRequest &last = user.asked().last();
        QCOMPARE(last.title, QStringLiteral("Error"));
        QCOMPARE(last.message, QStringLiteral("Failed to delete selected file!"));
        QCOMPARE(last.msgType, 2);
        // The record still refers to the file, so any clearing of the reference was undone with
        // the rest. The copy on disk is also there, which a rollback could not have brought back.
        QCOMPARE(photoOf(1), QString::number(file->ID));
        QVERIFY(QFileInfo::exists(stored));
        QVERIFY(r.box.reloads.isEmpty());
    }

    // The field menu of a stored file as a file field shows it.
    void fileMenuScreenshot()
    {
        FileRecord r(fx(), 1);
        QMenu *menu = r.window->mnuPopUpDataField();
        // The menu is put into its file state by hand here, items and captions alike; no file is
        // stored, as the picture and the item list need none.
        for (const char *hidden : {"mnuFieldPaste", "mnuFieldEdit", "mnuFieldDeleteData"})
            r.window->menuItem(QLatin1String(hidden))->setVisible(false);
        r.window->menuItem(QStringLiteral("mnuFieldSep1"))->setVisible(true);
        r.window->menuItem(QStringLiteral("mnuFieldCopy"))->setText(QStringLiteral("Copy File Name"));
        r.window->menuItem(QStringLiteral("mnuFileAttachFile"))->setText(QStringLiteral("Replace File..."));
        r.window->menuItem(QStringLiteral("mnuFileAttachFolder"))->setText(QStringLiteral("Link to Folder..."));
        r.window->menuItem(QStringLiteral("mnuFileSelectFromGallery"))->setText(QStringLiteral("Replace from Gallery..."));
        r.window->menuItem(QStringLiteral("mnuFileDelete"))->setText(QStringLiteral("Delete File from Database"));
        snapMenu(menu, QStringLiteral("menu-field-file"));
        // Compares names in menu order, so an item that is missing, extra or out of place fails
        // the test.
        QCOMPARE(visibleItems(menu),
                 (QStringList{"mnuFieldCopy", "mnuFieldSep1", "mnuFileEdit", "mnuFileAttachFile", "mnuFileAttachFolder",
                              "mnuFileSelectFromGallery", "mnuFileSaveAs", "mnuFileOpenUploadPanel", "mnuFieldSep2",
                              "mnuFileDelete", "mnuFieldSep3", "mnuFieldConfig"}));
    }
};

QV_TEST_MAIN(tst_mainwindow_fieldcommands)
#include "tst_mainwindow_fieldcommands.moc"
