// The file manager: its presets for each purpose, the picker at the first showing, the path
// and "&Continue...", missing files and folders, replacing a stored file and the bulk run of
// a folder. Screenshots under build/screenshots/files/.

#include "../files/FilesFixture.h"
#include "CatalogBuilder.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "common/PromptInterface.h"
#include "files/dbFile.h"
#include "records/editors/FileFieldEditor.h"
#include "records/gallery/frmFileUploader.h"
#include "schema/dbColumn.h"
#include "system/Environment.h"
#include "ui/DialogRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// A file box for the uploader: the docs' file field of record 1, showing no file.
class BoxDouble : public FileFieldEditor
{
public:
    // Handed out by targetColumn(). It stays null until a test sets it, so a test that gives the
    // box to a window sets the column first.
    dbColumn *column = nullptr;
    // Left as constructed: currentFile() returns its address, so the uploader gets a real pointer
    // to a file that shows nothing. The box owns it, and the pointer ends with the box.
    dbFile empty;
    // The IDs the uploader passed, in call order. The size shows how often the box was told, and
    // the first entry is how a test learns the ID of the new row.
    QList<int> reloads;
    // Counted apart from reloads, so a test can require one reload and one commit independently of
    // each other.
    int committedReferences = 0;
    bool isWritable() const override { return true; }
    dbColumn *targetColumn() const override { return column; }
    int currentRecordID() const override { return 1; }
    // The override is const but has to return a mutable pointer, hence the cast. The boxes in
    // these tests are not const objects, so writing through the pointer is defined.
    dbFile *currentFile() const override { return const_cast<dbFile *>(&empty); }
    int lReservedImgWidth() const override { return 3000; }
    int lReservedImgHeight() const override { return 2000; }
    // Records the ID and loads nothing; the tests check the stored row in the database themselves.
    void ReloadFileDataFromDB(int lFileID) override { reloads << lFileID; }
    void referenceCommitted() override { ++committedReferences; }
    void UploadNewFileByUser(const QString &) override {}
    void CreateNewFolderShortCut(const QString &) override {}
};

// Runs a query that yields one number. toInt() turns text that is no number into 0, so keep the
// queries to a single COUNT value.
int count(const QString &sql)
{
    return FilesFixture::value(sql).toInt();
}

} // namespace

// Qt Test runs initTestCase() first and then the slots in the order they are declared, once for
// each data row. They share one database under m_root and nothing clears it between tests, so
// stored files pile up. Tests that check the number of rows therefore count before the upload and
// compare with that, and the second row of bulkRun() even relies on what the first one left.
class tst_gallery_uploader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a separator, as does m_source, so names are appended directly. Both are empty
    // until initTestCase() sets them.
    QString m_dataRoot;
    QString m_source;

private slots:
    // When a check fails here Qt Test skips the test functions, so none of them runs without its
    // database.
    void initTestCase()
    {
        // Comes first because the other paths are built from this folder; it is removed with its
        // content when the test object goes.
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        m_source = m_root.path() + QStringLiteral("/picked/");
        // mkpath() creates the data folder and its db folder in one call, before the database is
        // opened there.
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        // A twip is 1/1440 inch, so 15 twips per pixel mean 1440 / 15 = 96 pixels per inch. Fixing
        // the value before a window is built keeps layouts and screenshots independent of the
        // machine's screen.
        environmentValues().twipsPerPixel = 15;
        QVERIFY(FilesFixture::open(QStringLiteral("sqlite"), m_dataRoot));
    }

    // ---- presets -------------------------------------------------------------------------------

    void presets_data()
    {
        // The task number selects the purpose: presets() gives task 5 a file box and task 6 a file
        // to replace, while task 4 gets neither. The method column holds the number passed to
        // methodButton().
        QTest::addColumn<int>("task");
        QTest::addColumn<bool>("bulk");
        QTest::addColumn<bool>("gallery");
        QTest::addColumn<bool>("galleryEnabled");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("pathLabel");
        QTest::newRow("gallery file") << 4 << false << true << false << 1 << "" << "Select File";
        QTest::newRow("bulk") << 4 << true << true << false << 1 << "" << "Select Folder";
        // Method 3 and the unchecked gallery box match the options presets() sets on the field.
        // This is the one row where the gallery box may be changed by the user.
        QTest::newRow("file field") << 5 << false << false << true << 3 << "" << "Select File";
        // Method and description match those of the file being replaced, not the field's options.
        QTest::newRow("replace") << 6 << false << true << false << 2 << "the old scan" << "Select File";
    }
    void presets()
    {
        QFETCH(int, task);
        QFETCH(bool, bulk);
        QFETCH(bool, gallery);
        QFETCH(bool, galleryEnabled);
        QFETCH(int, method);
        QFETCH(QString, description);
        QFETCH(QString, pathLabel);
        // Set anew in each test that uses the field, because uploadForTheFileBox() needs a
        // different store mode and neither test should depend on the other.
        dbColumn *field = FilesFixture::docsScan();
        field->optStoreMode = 3;
        field->optSaveLowResImage = true;
        field->optAddToGallery = false;
        // box and replaced are declared before the window. Locals are destroyed in reverse order,
        // so the raw pointers the window holds stay valid until it is gone.
        BoxDouble box;
        box.column = field;
        dbFile replaced;
        replaced.storeMode = 2;
        replaced.sDescription = QStringLiteral("the old scan");

        frmFileUploader window;
        // Purpose, mode and pointers are plain members that have to be set before show(): the
        // checks follow it directly, so the presets must be in place when it returns.
        window.currentTask = task;
        window.bulkUploadMode = bulk;
        // Keeps the picker from opening at the first showing; this test has no PromptResponder to
        // answer one.
        window.bNoAutoFileOpen = true;
        window.targetFileBox = task == 5 ? &box : nullptr;
        window.replaceFile = task == 6 ? &replaced : nullptr;
        window.show();
        QCOMPARE(window.galleryBox()->isChecked(), gallery);
        QCOMPARE(window.galleryBox()->isEnabled(), galleryEnabled);
        // Checked does not mean visible: in the "file field" row method 3 is checked here and yet
        // has to be hidden, as required below.
        QVERIFY(window.methodButton(method)->isChecked());
        QCOMPARE(window.descriptionBox()->text(), description);
        QCOMPARE(window.pathLabel()->text(), pathLabel);
        // The server method and the reduced copy are never offered.
        QVERIFY(!window.methodButton(3)->isVisible());
        QVERIFY(!window.lowResBox()->isVisible());
        // True for the "file field" row alone, whose field has optSaveLowResImage set; for methods
        // 1 and 2 the hidden box has to be off.
        QCOMPARE(window.lowResBox()->isChecked(), method == 3);
        // No path has been entered yet, and the presets must not enable the button by themselves.
        QVERIFY(!window.continueButton()->isEnabled());
        QCOMPARE(QvTest::cutCaptions(&window), QStringList());
        // The data tag becomes part of the file name with its blanks turned into hyphens: "gallery
        // file" gives uploader-gallery-file.
        QvTest::snap(&window, QStringLiteral("files"),
                     QStringLiteral("uploader-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    }

    // From the gallery the picker opens at once (the folder picker in bulk mode); from the field
    // menu it does not. A cancelled picker leaves the path empty and "&Continue..." off.
    void pickerAtFirstShowing_data()
    {
        QTest::addColumn<bool>("noAutoOpen");
        QTest::addColumn<bool>("bulk");
        QTest::addColumn<int>("asked");   // -1 none, else the prompt kind
        // This row and the next differ in the bulk flag alone, so that flag decides which kind of
        // picker is asked for.
        QTest::newRow("gallery") << false << false << int(PromptKind::FileChoice);
        QTest::newRow("bulk") << false << true << int(PromptKind::FolderChoice);
        QTest::newRow("field menu") << true << false << -1;
    }
    void pickerAtFirstShowing()
    {
        QFETCH(bool, noAutoOpen);
        QFETCH(bool, bulk);
        QFETCH(int, asked);
        PromptResponder prompts;
        // An answer is queued only where a prompt is expected; the "field menu" row has to get by
        // without one.
        if (asked >= 0)
            prompts.answer(ibrCancel);
        frmFileUploader window;
        window.currentTask = 4;
        window.bulkUploadMode = bulk;
        window.bNoAutoFileOpen = noAutoOpen;
        // Shown, hidden and shown again: the count of one prompt below proves that the second
        // showing does not open the picker again.
        window.show();
        window.hide();
        window.show();
        QCOMPARE(prompts.asked().size(), asked >= 0 ? 1 : 0);
        if (asked >= 0)
            QCOMPARE(int(prompts.asked().first().kind), asked);
        QCOMPARE(window.pathBox()->text(), QString());
        QVERIFY(!window.continueButton()->isEnabled());
        // Text is enough to enable the button, whether or not the path exists; that is checked at
        // the click, see missingPathKeepsTheWindow().
        window.pathBox()->setText(QStringLiteral("x"));
        QVERIFY(window.continueButton()->isEnabled());
        window.pathBox()->clear();
        QVERIFY(!window.continueButton()->isEnabled());
    }

    // ---- continue ------------------------------------------------------------------------------

    void missingPathKeepsTheWindow_data()
    {
        // Both rows enter the same path, so the difference in the message comes from the bulk
        // flag.
        QTest::addColumn<bool>("bulk");
        QTest::addColumn<QString>("message");
        QTest::newRow("file") << false << "File not found!";
        QTest::newRow("folder") << true << "Could not read from selected folder!";
    }
    void missingPathKeepsTheWindow()
    {
        QFETCH(bool, bulk);
        QFETCH(QString, message);
        PromptResponder prompts;
        frmFileUploader window;
        window.currentTask = 4;
        window.bulkUploadMode = bulk;
        window.bNoAutoFileOpen = true;
        window.show();
        // Neither the folder "nowhere" nor the file in it is created, so the path fails as a file
        // and as a folder.
        window.pathBox()->setText(m_source + QStringLiteral("nowhere/missing"));
        // A real click instead of a call to Continue(): a disabled button ignores clicks, so this
        // also shows that entering the path enabled it.
        QTest::mouseClick(window.continueButton(), Qt::LeftButton);
        // A failed QCOMPARE leaves the test function, so checking the size here guards the calls
        // to first() below.
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, message);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("File Access Error"));
        QCOMPARE(prompts.asked().first().msgType, 2);
        QVERIFY(window.isVisible());
        QCOMPARE(window.uploadCount, 0);
    }

    // One file for a file box: stored for the box's record, the box told, counted once.
    void uploadForTheFileBox()
    {
        dbColumn *field = FilesFixture::docsScan();
        // Differs from the 3 used in presets(); together with optAddToGallery off it leads to the
        // 0 expected for fIsShared at the end.
        field->optStoreMode = 1;
        field->optAddToGallery = false;
        BoxDouble box;
        box.column = field;
        const QString path = m_source + QStringLiteral("invoice.txt");
        QVERIFY(FilesFixture::writeFile(path, "invoice"));
        // The window lives only inside the lambda. Its count is copied into the result first, and
        // the database and the box are examined after the window is destroyed, so nothing checked
        // below may depend on it still existing.
        const DialogRegistry::Values results = [&] {
            frmFileUploader window;
            window.currentTask = 5;
            window.bNoAutoFileOpen = true;
            window.targetFileBox = &box;
            window.show();
            window.pathBox()->setText(path);
            // The blanks on both sides are deliberate: the stored description has to be "March
            // invoice" without them.
            window.descriptionBox()->setText(QStringLiteral("  March invoice  "));
            window.Continue();
            return DialogRegistry::Values{{QStringLiteral("uploadCount"), window.uploadCount}};
        }();
        QCOMPARE(DialogRegistry::value<int>(results, QStringLiteral("uploadCount")), 1);
        QCOMPARE(box.reloads.size(), 1);
        QCOMPARE(box.committedReferences, 1);
        // The ID reported to the box leads to the new row; the size check above makes first()
        // valid.
        const int fileID = box.reloads.first();
        // Record 1 because currentRecordID() of the box returns 1. The column has to hold the new
        // file's ID, so the upload also wrote the reference.
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 1")), QString::number(fileID));
        QCOMPARE(FilesFixture::fileRow(fileID, {QStringLiteral("fDescription"), QStringLiteral("fIsShared")}),
                 QStringLiteral("March invoice|0"));
    }

    // A replace stores into the same row and keeps its sub folder, base name and gallery state.
    void replaceKeepsTheRow()
    {
        const QString first = m_source + QStringLiteral("logo-old.png");
        const QString second = m_source + QStringLiteral("logo-new.png");
        // The two pictures differ in width, 20 against 30, so their contents differ and the last
        // comparison cannot pass with the old one.
        QVERIFY(FilesFixture::writePicture(first, 20, 10) && FilesFixture::writePicture(second, 30, 10));
        dbFile file;
        file.storeMode = 2;
        file.originalFullPath = first;
        file.originalFileName = QStringLiteral("logo-old.png");
        file.dataSubFolder = QStringLiteral("001");
        file.dataFileName = FilesFixture::newBaseName();
        file.isShared = true;
        // Stores the first picture without the window, so the replace starts from a row whose sub
        // folder, base name and gallery state are known.
        QCOMPARE(file.storeOnLocalStorage(4, nullptr, false), 1);
        // Copied before the replace, because the window works on this same object through a
        // pointer and might change the name in it.
        const QString base = file.dataFileName;
        // Counted after the first store, so a replace that added a row instead of reusing the old
        // one would show.
        const int rows = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles"));

        frmFileUploader window;
        window.currentTask = 6;
        window.bNoAutoFileOpen = true;
        window.replaceFile = &file;
        window.show();
        QVERIFY(window.methodButton(2)->isChecked());
        window.pathBox()->setText(second);
        window.Continue();
        QCOMPARE(window.uploadCount, 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")), rows);
        // Only the original name may change; sub folder 001, the base name and the shared flag 1
        // have to be those of the first store.
        QCOMPARE(FilesFixture::fileRow(file.ID, {QStringLiteral("fOrigFileName"), QStringLiteral("fDataSubFolder"),
                                                 QStringLiteral("fDataFileName"), QStringLiteral("fIsShared")}),
                 QStringLiteral("logo-new.png|001|%1|1").arg(base));
        // Compares whole contents: the file under the unchanged base name now holds the new
        // picture, byte for byte.
        QCOMPARE(FilesFixture::readFile(file.storePath(QStringLiteral(".dbb"))), FilesFixture::readFile(second));
    }

    // ---- the bulk run --------------------------------------------------------------------------

    void bulkRun_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("report");
        QTest::newRow("local") << false << "3 of 10 files uploaded successfully.";
        QTest::newRow("server") << true << "3 of 10 files sent to upload queue.";
    }
    // Ten files, cancelled while the third is stored: three stored, the report counts ten; a
    // link in the folder is not stored.
    void bulkRun()
    {
        QFETCH(bool, server);
        QFETCH(QString, report);
        // The flag is part of the name, so each data row gets a folder of its own. QFile::link()
        // fails where the link already exists, so a second run in the same folder would stop
        // there.
        const QString folder = m_root.path() + QStringLiteral("/bulk-%1").arg(server);
        for (int i = 1; i <= 10; ++i)
            QVERIFY(FilesFixture::writeFile(folder + QStringLiteral("/page%1.txt").arg(i), QByteArray::number(i)));
        QVERIFY(FilesFixture::writeFile(m_root.path() + QStringLiteral("/secret.txt"), "secret"));
        QVERIFY(QFile::link(m_root.path() + QStringLiteral("/secret.txt"), folder + QStringLiteral("/link.txt")));
        // With the link and this sub folder there are twelve entries in the folder, but the report
        // speaks of ten: neither of the two counts as a file.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        ProgressRecorder runner;
        // The cancel comes at value 3 and the third file is still finished, hence three rows and
        // not two.
        runner.cancelAtValue(3);
        TransferSpy spy;
        PromptResponder prompts;
        prompts.answer(ibrOk);
        // Rows of earlier tests, and of the first data row, are still in the table.
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles"));

        frmFileUploader window;
        window.currentTask = 4;
        window.bulkUploadMode = true;
        window.bNoAutoFileOpen = true;
        window.show();
        // presets() shows that this button is hidden in bulk mode too, so it is checked from code
        // and not by a click.
        if (server)
            window.methodButton(3)->setChecked(true);
        window.descriptionBox()->setText(QStringLiteral("scanned pages"));
        window.pathBox()->setText(folder);   // no final separator
        window.Continue();
        // One progress run for the whole folder, not one for each file.
        QCOMPARE(runner.tasks, QList<int>{24});
        QCOMPARE(runner.infos.size(), 3);
        // The start of the text is compared without a page number, so the test does not fix which
        // page comes first.
        QVERIFY(runner.infos.first().startsWith(QLatin1String("Uploading page")));
        QCOMPARE(window.uploadCount, 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")), before + 3);
        // Both data rows use the same description and the local files stay in the table: 3 after
        // the first run, 3 + 3 = 6 after the second. The server row therefore has to follow the
        // local one.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles WHERE fDescription = 'scanned pages'")),
                 server ? 6 : 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles WHERE fOrigFileName = 'link.txt'")), 0);
        QCOMPARE(prompts.asked().last().message, report);
        QCOMPARE(prompts.asked().last().title, QStringLiteral("Upload Report"));
        // The window closes after the report although the run was cancelled, unlike after a path
        // error, where it stays open.
        QVERIFY(!window.isVisible());
    }

    // An existing folder without files gives the message for a missing file, not the one for an
    // unreadable folder.
    void bulkRunOfAnEmptyFolder()
    {
        const QString folder = m_root.path() + QStringLiteral("/empty/");
        QVERIFY(QDir().mkpath(folder));
        ProgressRecorder runner;
        PromptResponder prompts;
        frmFileUploader window;
        window.currentTask = 4;
        window.bulkUploadMode = true;
        window.bNoAutoFileOpen = true;
        window.show();
        window.pathBox()->setText(folder);
        window.Continue();
        // One prompt in total, so no upload report follows the message.
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("File not found!"));
        QCOMPARE(window.uploadCount, 0);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after the
// class; without that its meta object would not be linked.
QV_TEST_MAIN(tst_gallery_uploader)
#include "tst_gallery_uploader.moc"
