/*
 * Drives the template gallery dialog with real mouse clicks and checks what it lists, what it
 * refuses and what an installation leaves in the database. A temporary folder of small template
 * files is written once for the whole run, while the counters fed by the dialog's callbacks and
 * the designer's right are reset before each test. Tests that expect messages put a ShotPrompt on
 * the stack first, so that a question is recorded and answered instead of holding up the run.
 * Tests that import open a database of their own before building the dialog or an xmlService.
 */
#include "TestMain.h"

#include "EmptyDatabase.h"
#include "ProjectsFixture.h"
#include "ProgressRecorder.h"
#include "TemplateTestSettings.h"
#include "TestPg.h"
#include "WindowShots.h"
#include "CatalogBuilder.h"
#include "common/AppRunning.h"
#include "common/PopupCommand.h"
#include "common/PromptInterface.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "records/windows/dataWindowHost.h"
#include "records/windows/dataWindowInterface.h"
#include "records/windows/ucDataWindow.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "templates/TemplateGallery.h"
#include "templates/xmlService.h"
#include "ui/GuiPrompt.h"
#include "ui/frmDBDesigner.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

const QString area = QStringLiteral("templates");

// Shows every message in the real message box, which is photographed under the name given
// for it and closed with its default button.
class ShotPrompt : public PromptInterface
{
public:
    // Registered for as long as it lives. The destructor registers null instead of an earlier
    // interface, so two of these must not overlap; a test that needs two puts the first into a
    // block of its own.
    ShotPrompt() { setPromptInterface(this); }
    ~ShotPrompt() override { setPromptInterface(nullptr); }

    PromptAnswer ask(const PromptRequest &request) override
    {
        // Recorded before anything else, so silent answers count in asked too. A name is then used
        // up for each request; once the list runs out the name is empty and the request is
        // answered without a window.
        asked << request;
        const QString name = shotNames.isEmpty() ? QString() : shotNames.takeFirst();
        if (name.isEmpty()) {
            PromptAnswer answer;
            answer.result = request.defaultButton ? request.defaultButton : int(ibrOk);
            return answer;
        }
        // Set up before the request is asked: ask returns only once the box has been closed, so
        // the picture, the check for cut captions and the closing have to happen from within that
        // call.
        QvTest::whenModal([name, this](QDialog *box) {
            QvTest::snap(box, area, name);
            cut << QvTest::cutCaptions(box);
            box->accept();
        });
        // The real prompt takes over the registration for one question and hands it back before it
        // goes out of scope. Without the second call the registered pointer would be left on a
        // destroyed local object, and later messages would not be recorded here.
        GuiPrompt windowed;
        setPromptInterface(&windowed);
        const PromptAnswer answer = windowed.ask(request);
        setPromptInterface(this);
        return answer;
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const PromptRequest &request : asked)
            texts << request.title + QStringLiteral(": ") + request.message;
        return texts;
    }

    QStringList shotNames;   // one a request, in order; "" answers without a window
    QList<PromptRequest> asked;
    QStringList cut;
};

// A host that asks nothing of the record window.
class QuietHost : public dataWindowHost
{
public:
    void stateChange() override {}
    void focusChange() override {}
    void RefreshToolbarPermissions() override {}
    void CloseSelf() override {}
    void RefreshFormTitle() override {}
    void EnlargeToDataWindowOnDemand(dataWindowInterface *) override {}
    QLabel *picDWicon() const override { return nullptr; }
    bool bIsModalForm() const override { return false; }
    void SetStatusPanelText(const QString &) override {}
    bool isMainWindow() const override { return false; }
    bool isHostEnabled() const override { return true; }
    bool isActiveForm() const override { return true; }
    void RefreshTabCaption() override {}
    QWidget *GetTabDataObject() const override { return nullptr; }
    void closeDataBrowserTab(bool) override {}
};

// Every record and field right on the catalog, as an administrator has them.
void grantAll(dbTable *table)
{
    // Changes the catalog object in memory only; nothing is stored. The flags are separate bool
    // members, so their addresses are collected to set the seven of them in one loop.
    for (bool *flag : {&table->authSelectAnyUser, &table->authCreateAnyUser, &table->authUpdateAnyUser,
                       &table->authDeleteAnyUser, &table->authSelectOwner, &table->authUpdateOwner, &table->authDeleteOwner})
        *flag = true;
    for (dbColumn *column : table->dbColsByID) {
        column->authOwner = 2;
        column->authAnyUser = 2;
    }
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray templateText(const QString &version, const QString &title, const QString &description = QString())
{
    // The values go into the markup as they are, so callers pass text that is already escaped:
    // "Sales &amp; Orders" is read back as "Sales & Orders". The two catalogs carry only the
    // titles that the description box lists.
    return QStringLiteral("<?xml version='1.0'?><DBTemplate version=\"%1\" title=\"%2\" description=\"%3\">"
                          "<Catalogs><Catalog titleName=\"Projects\"/><Catalog titleName=\"Tasks\"/></Catalogs></DBTemplate>")
        .arg(version, title, description)
        .toUtf8();
}

QString shippedFolder()
{
    return QFileInfo(TemplateTestSettings::fixtureFolder() + QStringLiteral("/../../../resources/dbtemplates")).absoluteFilePath();
}

QStringList rowTexts(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

void selectRow(QTreeWidget *list, int row)
{
    // The click goes to the viewport because that widget takes an item view's mouse events, and
    // visualItemRect is given in its coordinates. The row has to exist and the window has to be
    // shown first.
    QTreeWidgetItem *item = list->topLevelItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace

class tst_templates_gallery : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    QString m_folder;
    // The current user is set to this member's address, so a change of allowDBconfig takes effect
    // without setting the user again; refusals relies on that.
    dbUser m_designer;
    // Counted up before each use, so the first database is gallery1. init leaves it alone, since a
    // reset would give a later test the name of an earlier database.
    int m_databases = 0;
    int m_refreshes = 0;
    // What the file import reports back to the gallery: with 0 it stays open, with 1 it closes as
    // accepted.
    int m_fileResult = 0;
    int m_fileCalls = 0;

    frmDBDesigner::Callbacks callbacks()
    {
        frmDBDesigner::Callbacks calls;
        calls.refreshMainWindow = [this] { ++m_refreshes; };
        calls.installFromFile = [this] {
            ++m_fileCalls;
            return m_fileResult;
        };
        return calls;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        m_folder = m_root.path() + QStringLiteral("/dbtemplates/");
        QVERIFY(QDir().mkpath(m_folder));
        // Each file stands for one rule of the listing: the versions 3.0.1 and 3.3.0 are offered
        // and 3.1.0 is not, a file without a title goes by its file name, and files that are no
        // template or lack the .kstp ending are passed over. The leading letters make the order
        // predictable.
        QVERIFY(writeFile(m_folder + QStringLiteral("a_old.kstp"), templateText(QStringLiteral("3.0.1"), QStringLiteral("Old Style"))));
        QVERIFY(writeFile(m_folder + QStringLiteral("b_other.kstp"), templateText(QStringLiteral("3.1.0"), QStringLiteral("Skipped"))));
        // The line break is written as a character reference, since an XML parser turns a plain
        // line break inside an attribute into a space.
        QVERIFY(writeFile(m_folder + QStringLiteral("c_sales.kstp"),
                          templateText(QStringLiteral("3.3.0"), QStringLiteral("Sales &amp; Orders"), QStringLiteral("Orders&#10;and invoices"))));
        QVERIFY(writeFile(m_folder + QStringLiteral("crm.kstp"), templateText(QStringLiteral("3.3.0"), QString())));
        QVERIFY(writeFile(m_folder + QStringLiteral("d_junk.kstp"), "this is no template"));
        QVERIFY(writeFile(m_folder + QStringLiteral("e_notes.txt"), templateText(QStringLiteral("3.3.0"), QStringLiteral("Text"))));
        TemplateTestSettings::apply();
        setAppRunning(true);
        m_designer.ID = 1;
        m_designer.realName = QStringLiteral("Designer");
        m_designer.allowDBconfig = true;
        setCurrentUser(&m_designer);
    }

    void init()
    {
        // Runs before each test function and each data row. installShipped expects exactly one
        // refresh per engine, and refusals leaves the right switched off, so leftovers of either
        // would spoil what follows.
        m_refreshes = 0;
        m_fileCalls = 0;
        m_fileResult = 0;
        m_designer.allowDBconfig = true;
        setCurrentUser(&m_designer);
    }

    // Only templates of the offered versions, by title or file name, in file-name order; the
    // description box of a row.
    void listing()
    {
        // No shot names: an unexpected message would be answered silently and then show in the
        // count below, which has to stay 0. The junk file is thus passed over without a message.
        ShotPrompt prompts;
        frmDBDesigner window(callbacks(), nullptr, m_folder);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Install Application Template"));
        QCOMPARE(rowTexts(window.templateList()),
                 (QStringList{QStringLiteral("Old Style"), QStringLiteral("Sales & Orders"), QStringLiteral("crm")}));
        QVERIFY(window.descriptionBox()->toPlainText().isEmpty());
        selectRow(window.templateList(), 1);
        // The second row is "Sales & Orders". Its text is compared with plain line feeds, as a
        // text edit returns them, while ShowTemplateDescription itself joins the parts with CR LF.
        QCOMPARE(window.descriptionBox()->toPlainText(),
                 QStringLiteral("Orders\nand invoices\nCatalogs to be installed: \nProjects, Tasks."));
        const QList<TemplateGallery::Entry> entries = TemplateGallery::ListAvailableTemplates(m_folder);
        QCOMPARE(TemplateGallery::ShowTemplateDescription(*entries.at(2).service),
                 QStringLiteral("\r\nCatalogs to be installed: \r\nProjects, Tasks."));
        QCOMPARE(prompts.asked.size(), 0);
        QvTest::snap(&window, area, QStringLiteral("gallery-test-folder"));
        // A missing folder offers nothing.
        QVERIFY(TemplateGallery::ListAvailableTemplates(m_folder + QStringLiteral("none/")).isEmpty());
    }

    // Installing without a row, or without the right to change the design, is refused and
    // leaves the gallery open; so does a file import that did not run.
    void refusals()
    {
        ShotPrompt prompts;
        prompts.shotNames << QStringLiteral("gallery-no-selection");
        frmDBDesigner window(callbacks(), nullptr, m_folder);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.installButton(), Qt::LeftButton);
        QCOMPARE(prompts.messages(),
                 QStringList{QStringLiteral("Select Template: Please select the application template you want to install! ")});
        QCOMPARE(prompts.asked.first().msgType, 1);
        QVERIFY(window.isVisible());

        m_designer.allowDBconfig = false;
        selectRow(window.templateList(), 0);
        QTest::mouseClick(window.installButton(), Qt::LeftButton);
        QCOMPARE(prompts.asked.size(), 2);
        QCOMPARE(prompts.asked.last().title, QStringLiteral("Install Application Template"));
        QVERIFY(window.isVisible());
        QCOMPARE(m_refreshes, 0);

        QTest::mouseClick(window.fileButton(), Qt::LeftButton);
        QCOMPARE(m_fileCalls, 1);
        QVERIFY(window.isVisible());
        m_fileResult = 1;
        QTest::mouseClick(window.fileButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void startFromScratch()
    {
        frmDBDesigner window(callbacks(), nullptr, m_folder);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.scratchButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(pendingPopupCommand(), 15);
    }

    // The shipped template installs into an empty database: a snapshot of a local file first,
    // none of a server database; the catalogs, the success message and the refresh.
    void installShipped_data() { ProjectsFixture::engineRows(); }
    void installShipped()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY(EmptyDatabase::openLoaded(engine, m_dataRoot, QStringLiteral("gallery%1").arg(++m_databases)));
        currentDatabase().ReloadDatabaseObjects();
        setCurrentUser(&m_designer);
        const QString backups = dbBackupFolder();
        // The backup folder may already hold files, so only the difference across the installation
        // is checked: 1 for sqlite, 0 for postgres.
        const int before = QDir(backups).entryList(QDir::Files).size();

        ShotPrompt prompts;
        prompts.shotNames << QStringLiteral("gallery-imported-%1").arg(engine);
        ProgressRecorder recorder;
        frmDBDesigner window(callbacks(), nullptr, shippedFolder());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(rowTexts(window.templateList()), QStringList{QStringLiteral("Contacts")});
        selectRow(window.templateList(), 0);
        QVERIFY(window.descriptionBox()->toPlainText().contains(QStringLiteral("Catalogs to be installed: \nCompanies, People.")));
        if (engine == QLatin1String("sqlite")) {
            QTest::qWait(50);   // the description box lays its text out
            QvTest::snap(&window, area, QStringLiteral("gallery-shipped"));
            const QStringList cut = QvTest::cutCaptions(&window);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        }
        // The import runs within the click: the messages, the refresh and the new catalogs are
        // checked directly afterwards without waiting.
        QTest::mouseClick(window.installButton(), Qt::LeftButton);
        QCOMPARE(prompts.messages(), QStringList{QStringLiteral("Import: Template \"Contacts\" imported successfully.")});
        QVERIFY2(prompts.cut.isEmpty(), qPrintable(prompts.cut.join(QStringLiteral(", "))));
        QCOMPARE(m_refreshes, 1);
        QVERIFY(!window.isVisible());
        QVERIFY(currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_People"), 1));
        QVERIFY(currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Companies"), 1));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns")), QStringLiteral("1"));
        const int after = QDir(backups).entryList(QDir::Files).size();
        QCOMPARE(after - before, engine == QLatin1String("sqlite") ? 1 : 0);

        // A person's record form as the template laid it out, for a new record.
        if (engine == QLatin1String("sqlite")) {
            dbTable *people = currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_People"), 1);
            grantAll(people);
            // Declared before the form, so it is destroyed after it; the form is given its
            // address.
            QuietHost host;
            ucDataWindow form;
            form.setHost(&host);
            form.resize(720, 480);
            form.InitializeDataWindow(people, 4, 0);
            form.ReloadDataWindow(0, -1, false);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QvTest::snap(&form, area, QStringLiteral("contacts-person-form"));
        }
    }

    // The other outcomes: a template file gone since the list was made, and an import that
    // ends with errors; the gallery closes and the main window follows either way.
    void otherOutcomes()
    {
        QVERIFY(EmptyDatabase::openLoaded(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("gallery%1").arg(++m_databases)));
        currentDatabase().ReloadDatabaseObjects();
        setCurrentUser(&m_designer);
        const QString folder = m_root.path() + QStringLiteral("/outcomes/");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("gone.kstp"), templateText(QStringLiteral("3.3.0"), QStringLiteral("Gone &amp; Lost"))));
        // The colType "x" makes the field fail while its catalog is still created, which gives an
        // import that ends with errors instead of one that cannot start.
        QVERIFY(writeFile(folder + QStringLiteral("half.kstp"),
                          "<?xml version='1.0'?><DBTemplate version=\"3.3.0\" title=\"Half\"><Catalogs>"
                          "<Catalog id=\"1\" dbName=\"KT_Half\" singName=\"Half\" titleName=\"Halves\"/></Catalogs><Columns>"
                          "<Column id=\"2\" parentCatalog=\"1\" cLocName=\"Name\" cDbName=\"KC_Name\" colType=\"x\" dataType=\"1\"/>"
                          "</Columns></DBTemplate>"));
        {
            ShotPrompt prompts;
            // The empty first name answers the loader's message silently, so the picture shows the
            // gallery's own message that follows.
            prompts.shotNames << QString() << QStringLiteral("gallery-could-not-load");
            frmDBDesigner window(callbacks(), nullptr, folder);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Removed after the list was filled, so the row is still there to click but the file
            // cannot be opened. The gallery's message takes the title it had read earlier, already
            // unescaped.
            QVERIFY(QFile::remove(folder + QStringLiteral("gone.kstp")));
            selectRow(window.templateList(), 0);
            QTest::mouseClick(window.installButton(), Qt::LeftButton);
            QCOMPARE(prompts.messages(), (QStringList{QStringLiteral("Error: Could not load application template.\r\nFile error."),
                                                      QStringLiteral("Template Error: Could not load the template \"Gone & Lost\"")}));
            QCOMPARE(m_refreshes, 1);
            QVERIFY(!window.isVisible());
        }
        {
            ShotPrompt prompts;
            prompts.shotNames << QString() << QStringLiteral("gallery-completed-with-errors");
            ProgressRecorder recorder;
            frmDBDesigner window(callbacks(), nullptr, folder);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(rowTexts(window.templateList()), QStringList{QStringLiteral("Half")});
            selectRow(window.templateList(), 0);
            QTest::mouseClick(window.installButton(), Qt::LeftButton);
            QCOMPARE(prompts.messages(), (QStringList{QStringLiteral("Import Error: Failed to create database field"),
                                                      QStringLiteral("Import: Import of template \"Half\" completed with errors.")}));
            QCOMPARE(prompts.asked.last().msgType, 1);
            // init does not run between the two blocks, so the refresh of the first is still
            // counted: 1 + 1 = 2. The catalog stays although its field failed.
            QCOMPARE(m_refreshes, 2);
            QVERIFY(currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_Half"), 1));
        }
    }

    // The clash question when a template's catalog exists, in the real dialog.
    void clashQuestion()
    {
        QVERIFY(EmptyDatabase::openLoaded(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("gallery%1").arg(++m_databases)));
        currentDatabase().ReloadDatabaseObjects();
        ProgressRecorder recorder;
        const QString shipped = shippedFolder() + QStringLiteral("/contacts.kstp");
        {
            // The first import only fills the database. Its prompt has to be gone before the
            // second is built, for the destructor clears the registration.
            ShotPrompt quiet;
            xmlService first;
            QCOMPARE(first.LoadApplicationTemplate(shipped, false), 1);
            QCOMPARE(first.ImportApplicationTemplate(), 1);
        }
        ShotPrompt prompts;
        prompts.shotNames << QStringLiteral("clash-question");
        xmlService second;
        QCOMPARE(second.LoadApplicationTemplate(shipped, false), 1);
        QCOMPARE(second.ImportApplicationTemplate(), 1);
        // Both catalogs of the template exist by now, yet the question comes once and its answer
        // holds for the whole import.
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().title, QStringLiteral("Catalog Exists"));
        QVERIFY2(prompts.cut.isEmpty(), qPrintable(prompts.cut.join(QStringLiteral(", "))));
        // The default answer creates new catalogs beside the existing ones.
        QVERIFY(currentDatabase().GetTableObjectFromDBName(QStringLiteral("KT_People2"), 1));
    }
};

QV_TEST_MAIN(tst_templates_gallery)
#include "tst_templates_gallery.moc"
