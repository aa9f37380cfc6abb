// The file field's editor on stored files: what it shows for each file, mode and state, the
// thumbnail's size, the fitted name, the clicks and attaching files and folders. Screenshots
// under build/screenshots/files/.

#include "../files/FilesFixture.h"
#include "CatalogBuilder.h"
#include "EditorTestHost.h"
#include "PromptResponder.h"
#include "ShownTextCheck.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "common/NumberHelpers.h"
#include "common/PathHelpers.h"
#include "common/PromptInterface.h"
#include "data/model/dbDataSet.h"
#include "files/StoredFileLimit.h"
#include "files/UploadFailureNote.h"
#include "files/dbFile.h"
#include "records/editors/ucFileBox.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "ui/WindowsColour.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The number ColourNumber must give for the caption of a box without a file. The data rows compare
// it with colourOf, so both sides are in the same number form.
constexpr qint64 linkBlue = 14499599;

// The stored file row of a gallery file linked at the path, in that upload state.
int storedLink(const QString &path, int uploadStatus = 3, bool shared = true)
{
    // The row is written by storeAsLink, and 0 is returned when that fails, so callers can check
    // for an ID above 0. State 3 is taken as what storing leaves behind. Any other state is set
    // straight in the table afterwards, so a test can have a queued (1), running (2) or failed (8)
    // file without a transfer. The box sees that state because it loads the file by its ID.
    dbFile file;
    file.storeMode = 1;
    file.originalFullPath = path;
    file.originalFileName = GetPathLastPart(path);
    file.dataSubFolder = QStringLiteral("001");
    file.dataFileName = FilesFixture::newBaseName();
    file.isShared = shared;
    if (file.storeAsLink(4, nullptr) != 1)
        return 0;
    if (uploadStatus != 3)
        CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus = %1 WHERE ID = %2")
                                 .arg(uploadStatus)
                                 .arg(file.ID)},
                            nullptr);
    return file.ID;
}

// The counterpart of storedLink for a folder: store mode 4 instead of 1, no data folder or data
// file name, and always shared. It returns 0 when storing fails.
int storedFolder(const QString &path)
{
    dbFile file;
    file.storeMode = 4;
    file.originalFullPath = path;
    file.originalFileName = GetPathLastPart(path);
    file.isShared = true;
    return file.storeAsLink(4, nullptr) == 1 ? file.ID : 0;
}

qint64 colourOf(const QLabel *label)
{
    // The palette group is named outright, so the result doesn't depend on whether the test window
    // is active at that moment.
    return ColourNumber(label->palette().color(QPalette::Active, QPalette::WindowText));
}

} // namespace

// The tests share one database and one field, both set up in initTestCase. A test usually stores a
// file row, builds a box with newBox, fills it with load and then checks the caption, the picture
// or the database. Rows stay in the database from one test to the next, so tests compare IDs and
// counts with values taken earlier and don't expect fixed numbers.
class tst_editors_file : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // This path and m_source end in a slash, because file names are appended to them directly.
    QString m_dataRoot;
    QString m_source;
    // The one field object used by all tests. Its options are changed in place, so whatever a test
    // sets has to be put back in cleanup.
    dbColumn *m_field = nullptr;
    // Declared before m_host, so it is destroyed after it: the host's editor is given a plain
    // pointer to this placement.
    std::unique_ptr<dbDesObject> m_placement;
    std::unique_ptr<EditorTestHost> m_host;

    // A box for the docs' file field shown as a link (2) or a picture (4), placed 3000 wide
    // (1500 of it the value column); pictures get a 3000 x 2000 thumbnail area.
    ucFileBox *newBox(int displayType, int accessRight = 2)
    {
        // The old host goes first, since its editor was built on the placement that is replaced
        // below. A box returned by an earlier call is gone from here on.
        m_host.reset();
        // Set before the editor is created, so the box is built for this display type. It needs no
        // reset in cleanup because each new box sets it again.
        m_field->displayType = displayType;
        m_placement = std::make_unique<dbDesObject>();
        m_placement->desObjectType = 2;
        m_placement->dataObjectID = m_field->ID;
        m_placement->posX = 120;
        m_placement->posY = 120;
        m_placement->totWidth = 3000;
        // In a picture field the thumbnail area is lower than the whole box: of these 2285 twips
        // 2000 are left for the picture, which thumbnails() checks.
        m_placement->totHeight = displayType == 4 ? 2285 : 390;
        m_placement->controlWidth = 1500;
        m_host = std::make_unique<EditorTestHost>(m_field->parentTable);
        // The cast gives null if the host made some other kind of editor for the field. The box
        // belongs to the host, so callers must not delete it.
        auto *box = qobject_cast<ucFileBox *>(m_host->addEditor(m_field, m_placement.get(), accessRight));
        m_host->placeAll();
        m_host->show();
        return box;
    }

    // Loads record 1 of the docs holding that file (0 none) in that record state.
    void load(int fileID, int state = 1, int recordID = 1)
    {
        // Only the editor is filled here; the record in the database stays as it is. A test that
        // needs the stored record to hold the file must update KT_Docs itself.
        dbTable *docs = m_field->parentTable;
        const QList<dbColumn *> columns{docs->IDColumn, docs->recStatusColumn, m_field};
        // The matrix is ordered by column: one list for each entry of columns, in the same order,
        // each with the single row's value. A file ID of 0 becomes an empty value, as in a record
        // without a file.
        const QList<QVariantList> matrix{{recordID}, {state}, {fileID > 0 ? QString::number(fileID) : QString()}};
        // The host takes the record twice, as display values and as original values. The last
        // argument of LoadDataMatrix tells the two apart.
        dbDataSet disp, orig;
        disp.LoadDataMatrix(docs, matrix, columns, true);
        orig.LoadDataMatrix(docs, matrix, columns, false);
        m_host->loadExisting(disp, orig);
    }

    QString docsScan(int recordID = 1) const
    {
        // Reads the column from the database and not from the box, so a test can prove that an
        // attached file was really saved in the record.
        return FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = %1").arg(recordID));
    }

    void snap(const QString &name) { QvTest::snap(m_host.get(), QStringLiteral("files"), name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        m_source = m_root.path() + QStringLiteral("/picked/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        // Fixed so that sizes in twips come out the same on each screen: 15 twips are one pixel,
        // and a box 3000 wide takes 200 pixels.
        environmentValues().twipsPerPixel = 15;
        QVERIFY(FilesFixture::open(QStringLiteral("sqlite"), m_dataRoot));
        m_field = FilesFixture::docsScan();
        QVERIFY(m_field);
        // Link mode and open on click are the starting point of each test; cleanup restores the
        // same two values.
        m_field->optStoreMode = 1;
        m_field->optClickAction = 1;
        // Records of the docs may be protected and discarded.
        m_field->parentTable->optAllowProtection = true;
        m_field->parentTable->optAllowActivity = true;
        // The boxes lie on the input colour a user has from the start (the link colours are
        // made readable on the colour they lie on).
        currentUser().prefBackColorDataInput = dbUser::systemButtonFaceColour;
    }

    void cleanup()
    {
        // Runs after each data row, also after a failed one. A failed check leaves the test
        // function at once, so resets at the end of a test can't be relied on. The host is dropped
        // before the options change, so no living box sees them change.
        m_host.reset();
        m_field->optStoreMode = 1;
        m_field->optClickAction = 1;
        m_field->optAddToGallery = false;
    }

    // ---- what the box shows ------------------------------------------------------------------

    void captionsAndColours_data()
    {
        QTest::addColumn<int>("displayType");
        QTest::addColumn<int>("uploadStatus");   // -1: no file
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("accessRight");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qint64>("colour");
        QTest::addColumn<bool>("visible");
        QTest::newRow("empty file") << 2 << -1 << 1 << 2 << "New File" << linkBlue << true;
        QTest::newRow("empty image") << 4 << -1 << 1 << 2 << "New Image" << linkBlue << true;
        // The caption text is set although the label is hidden: without a file there is nothing to
        // offer when the user may only read (access 1) or the record is protected (state 2).
        QTest::newRow("empty, read only") << 2 << -1 << 1 << 1 << "New File" << linkBlue << false;
        QTest::newRow("empty, protected") << 2 << -1 << 2 << 2 << "New File" << linkBlue << false;
        QTest::newRow("in queue") << 2 << 1 << 1 << 2 << "Upload In Queue" << qint64(33023) << true;
        QTest::newRow("in progress") << 4 << 2 << 1 << 2 << "Upload In Progress" << qint64(1073407) << true;
        // Read only access hides the caption of an empty box only; the state of an existing file
        // is still shown.
        QTest::newRow("failed") << 2 << 8 << 1 << 1 << "Upload Failed!" << qint64(1065162) << true;
        QTest::newRow("shown, discarded") << 2 << 3 << 3 << 2 << "notes.txt" << qint64(8421504) << true;
        // The discarded colour wins over the colour of the upload state: the same queued file has
        // 33023 in an active record and 8421504 here. The caption still tells the upload state.
        QTest::newRow("queued, discarded") << 2 << 1 << 3 << 2 << "Upload In Queue" << qint64(8421504) << true;
    }
    void captionsAndColours()
    {
        QFETCH(int, displayType);
        QFETCH(int, uploadStatus);
        QFETCH(int, state);
        QFETCH(int, accessRight);
        QFETCH(QString, caption);
        QFETCH(qint64, colour);
        QFETCH(bool, visible);
        const QString path = m_source + QStringLiteral("notes.txt");
        QVERIFY(FilesFixture::writeFile(path, "some notes"));
        // -1 stands for no file, so nothing is stored and load gets 0. The check below then asks
        // for a valid ID only where a file was wanted.
        const int fileID = uploadStatus < 0 ? 0 : storedLink(path, uploadStatus);
        QVERIFY(uploadStatus < 0 || fileID > 0);
        ucFileBox *box = newBox(displayType, accessRight);
        QVERIFY(box);
        load(fileID, state);
        QCOMPARE(box->fileLabel()->text(), caption);
        QCOMPARE(colourOf(box->fileLabel()), colour);
        QCOMPARE(box->fileLabel()->isVisible(), visible);
        // Holds for the picture field rows as well: without a file, or while the upload runs, the
        // caption takes the picture's place.
        QVERIFY(!box->pictureViewer()->isVisible());
        QVERIFY(!box->isModified);
        // An empty field is loaded as an empty value, but the box reports it as "0".
        QCOMPARE(box->currentValue(), QString::number(fileID));
        // The box has a file object even without a file; its ID is then 0, so tests can read
        // currentFile()->ID directly.
        QVERIFY(box->currentFile());
        // Makes the row's tag fit for a file name: "empty, read only" becomes "empty-read-only".
        snap(QStringLiteral("filebox-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(','))));
    }

    // The thumbnail: each side raised to 300 twips within the area, then the picture's
    // proportions; a document or a folder in a picture field shows its name.
    void thumbnails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("shown");   // empty: the name is shown
        // 10 x 5 pixels are 150 x 75 twips. Both sides are raised to 300, and the 2:1 proportion
        // then brings the height down to 150.
        QTest::newRow("tiny") << "dot.png" << QSize(10, 5) << QSizeF(300, 150);
        // 400 x 200 pixels are 6000 x 3000 twips, more than the area of 3000 x 2000. The width is
        // the tighter limit, so 3000 wide gives 1500 high.
        QTest::newRow("landscape") << "wide.png" << QSize(400, 200) << QSizeF(3000, 1500);
        // 200 x 400 pixels are 3000 x 6000 twips. Here the height is the limit: 2000 high gives
        // 1000 wide.
        QTest::newRow("portrait") << "tall.png" << QSize(200, 400) << QSizeF(1000, 2000);
        QTest::newRow("document") << "letter.txt" << QSize() << QSizeF();
    }
    void thumbnails()
    {
        QFETCH(QString, name);
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, shown);
        const QString path = m_source + name;
        // A row without a pixel size gets a text file instead of a picture, and its empty shown
        // size selects the branch that expects the name.
        QVERIFY(pixels.isEmpty() ? FilesFixture::writeFile(path, "a letter")
                                 : FilesFixture::writePicture(path, pixels.width(), pixels.height()));
        const int fileID = storedLink(path);
        ucFileBox *box = newBox(4);
        QCOMPARE(box->lReservedImgWidth(), 3000);
        QCOMPARE(box->lReservedImgHeight(), 2000);
        load(fileID);
        if (shown.isEmpty()) {
            QCOMPARE(box->shown(), ucFileBox::Shown::Link);
            QCOMPARE(box->fileLabel()->text(), name);
            QVERIFY(!box->pictureViewer()->isVisible());
        } else {
            QCOMPARE(box->shown(), ucFileBox::Shown::Thumbnail);
            QCOMPARE(box->twipsGeometry(box->pictureViewer()).size(), shown);
            QVERIFY(box->pictureViewer()->isVisible());
            QVERIFY(!box->fileLabel()->isVisible());
            // By the time the thumbnail is on screen, its .ccp file must exist at the file's cache
            // path.
            QVERIFY(QFileInfo::exists(box->currentFile()->cachePath(QStringLiteral(".ccp"))));
            // The menu button follows the picture's own right edge, not that of the reserved area:
            // for the portrait row it stands 1000 twips from the picture's left side, not 3000.
            QCOMPARE(box->FieldMenuButtonPosX(), box->twipsGeometry(box->pictureViewer()).right());
        }
        snap(QStringLiteral("filebox-picture-field-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    void folderShowsItsName()
    {
        // Ends in a slash on purpose: the caption must still be the folder's name alone.
        const QString folder = m_source + QStringLiteral("Projects/");
        QVERIFY(QDir().mkpath(folder));
        const int fileID = storedFolder(folder);
        QVERIFY(fileID > 0);
        ucFileBox *box = newBox(4);
        load(fileID);
        QCOMPARE(box->shown(), ucFileBox::Shown::Link);
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("Projects"));
        // The tool tip of a folder is its path, where a file has its size. Cleaning both paths
        // removes a closing slash, so its presence makes no difference.
        QCOMPARE(QDir::cleanPath(box->fileLabel()->toolTip()), QDir::cleanPath(folder));
        QVERIFY(!box->pictureViewer()->isVisible());
    }

    // A name wider than the box ends in ".." with the whole name and the size as tool tip; one
    // that fits shows the size alone. More width fits the name again; "New File" stays.
    void namesAreFitted()
    {
        const QString longName = QStringLiteral("quarterly-report-of-the-northern-region-final-version.txt");
        QVERIFY(FilesFixture::writeFile(m_source + longName, QByteArray(2048, 'x')));
        const int fileID = storedLink(m_source + longName);
        ucFileBox *box = newBox(2);
        load(fileID);
        const QString clipped = box->fileLabel()->text();
        QVERIFY2(clipped.endsWith(QLatin1String("..")) && clipped.size() < longName.size(), qPrintable(clipped));
        QCOMPARE(box->fileLabel()->toolTip(), QStringLiteral("%1 (%2)").arg(longName, FormatFileSize(2048)));
        // The label must end 75 twips before the box's right edge, with one pixel (15) allowed for
        // rounding. For a box of 200 pixels that is 3000 - 75 + 15 = 2940.
        QVERIFY(box->twipsGeometry(box->fileLabel()).right() <= box->width() * 15 - 75 + 15);
        snap(QStringLiteral("filebox-clipped-name"));

        // The full name has to come back from the file's data, since the label itself held only
        // the clipped text. The size then stands alone in the tip because the name is readable
        // again.
        m_host->expand(box, 6000, std::nullopt);
        QCOMPARE(box->fileLabel()->text(), longName);
        QCOMPARE(box->fileLabel()->toolTip(), FormatFileSize(2048));
        snap(QStringLiteral("filebox-name-after-growing"));

        // This destroys the first box, so only the new one may be used from here on.
        ucFileBox *empty = newBox(2);
        load(0);
        m_host->expand(empty, 6000, std::nullopt);
        QCOMPARE(empty->fileLabel()->text(), QStringLiteral("New File"));
    }

    void namesFromDataShowAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("image") << QvTest::imageMarkup(m_source + QStringLiteral("dot.png"));
        QTest::newRow("link") << QvTest::linkMarkup();
        QTest::newRow("bold") << QvTest::boldMarkup();
        QTest::newRow("table") << QvTest::megabyteTable();
    }

    // A stored file's name is data (another workstation named it): holding markup, it shows as
    // typed in the box's caption, cut to its room, and in full in the tool tip.
    void namesFromDataShowAsTyped()
    {
        QFETCH(QString, name);
        const QString path = m_source + QStringLiteral("scan.txt");
        QVERIFY(FilesFixture::writeFile(path, QByteArray(2048, 'x')));
        // The picture that the image row's markup points to really exists, so a label that took
        // the name as markup would have something to show.
        QVERIFY(FilesFixture::writePicture(m_source + QStringLiteral("dot.png"), 16, 16));
        const int fileID = storedLink(path);
        // The name is put into the stored row only; the file on the disk keeps its plain name.
        // Single quotes are doubled so that a name holding them doesn't end the SQL text early.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fOrigFileName = '%1' WHERE ID = %2")
                                         .arg(QString(name).replace(QLatin1Char('\''), QLatin1String("''")))
                                         .arg(fileID)},
                                    nullptr));
        ucFileBox *box = newBox(2);
        load(fileID);
        QString caption = QvTest::shownText(box->fileLabel());
        QVERIFY(caption.endsWith(QLatin1String("..")));
        // Removes the two dots of the cut and also dots of the name that happen to stand right
        // before it. What is left must still be the beginning of the name.
        while (caption.endsWith(QLatin1Char('.')))
            caption.chop(1);
        // The check for an empty caption is needed because each name starts with an empty string.
        // The failure message is cut to 200 characters, as a name may be very long.
        QVERIFY2(!caption.isEmpty() && name.startsWith(caption), qPrintable(caption.left(200)));
        QCOMPARE(QvTest::shownToolTip(box->fileLabel()->toolTip()),
                 QStringLiteral("%1 (%2)").arg(name, FormatFileSize(2048)));
        QCOMPARE(QvTest::labelsShowingMarkup(m_host.get()), QStringList());
        snap(QStringLiteral("filebox-markup-name-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    // ---- clicks --------------------------------------------------------------------------------

    void clicks_data()
    {
        QTest::addColumn<int>("clickAction");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("asksWhere");
        QTest::newRow("open") << 1 << int(Qt::LeftButton) << true << false;
        QTest::newRow("save as") << 2 << int(Qt::LeftButton) << false << true;
        QTest::newRow("save as and open") << 3 << int(Qt::LeftButton) << true << true;
        QTest::newRow("no action") << 0 << int(Qt::LeftButton) << false << false;
        // Uses the same action as the first row, so the button alone is the reason that nothing
        // opens.
        QTest::newRow("right button") << 1 << int(Qt::RightButton) << false << false;
    }
    void clicks()
    {
        QFETCH(int, clickAction);
        QFETCH(int, button);
        QFETCH(bool, opens);
        QFETCH(bool, asksWhere);
        const QString path = m_source + QStringLiteral("plan.txt");
        QVERIFY(FilesFixture::writeFile(path, "the plan"));
        const int fileID = storedLink(path);
        // Set before the box is built; cleanup puts it back to 1.
        m_field->optClickAction = clickAction;
        ucFileBox *box = newBox(2);
        load(fileID);
        RecordingOpener opener;
        PromptResponder prompts;
        const QString target = m_root.path() + QStringLiteral("/saved/plan-copy.txt");
        QDir().mkpath(QFileInfo(target).path());
        // The answer must be ready before the click, because the question comes up while the click
        // is being handled.
        if (asksWhere)
            prompts.answer(ibrOkValue, target);
        QTest::mouseClick(box->fileLabel(), Qt::MouseButton(button), Qt::NoModifier, QPoint(3, 3));
        // Checks both directions: a question where one is due, and none at all in the other rows.
        QCOMPARE(prompts.asked().isEmpty(), !asksWhere);
        if (asksWhere)
            QCOMPARE(prompts.asked().first().kind, PromptKind::FileChoice);
        if (asksWhere)
            QCOMPARE(FilesFixture::readFile(target), QByteArray("the plan"));
        QCOMPARE(opener.opened.size(), opens ? 1 : 0);
        // After "save as and open" it is the new copy that opens, not the file the link points to.
        if (opens)
            QCOMPARE(opener.opened.first(), asksWhere ? target : path);
    }

    void folderClickOpensIt()
    {
        const QString folder = m_source + QStringLiteral("Archive/");
        QVERIFY(QDir().mkpath(folder));
        ucFileBox *box = newBox(2);
        // The click action is still 1 here, the value that initTestCase and cleanup leave.
        load(storedFolder(folder));
        RecordingOpener opener;
        QTest::mouseClick(box->fileLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(QDir::cleanPath(opener.opened.first()), QDir::cleanPath(folder));
    }

    // An unsaved record warns and stores nothing; a saved one asks for the file.
    void emptyClickAttaches()
    {
        ucFileBox *box = newBox(4);
        m_host->loadNew();
        QVERIFY(box->fileLabel()->isVisible());
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("New Image"));
        snap(QStringLiteral("filebox-new-record"));
        PromptResponder prompts;
        QTest::mouseClick(box->fileLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("New records should be saved first to accept file attachments!"));
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Attach New Image"));
        QCOMPARE(prompts.asked().first().msgType, 1);
        // The warning ends the attempt: no file choice follows, and the box still has no file.
        QCOMPARE(box->currentFile()->ID, 0);

        // The same box now gets an existing record, number 2. The earlier questions are cleared
        // below, so the count starts again at the file choice.
        load(0, 1, 2);
        prompts.clear();
        prompts.answer(ibrCancel);
        QTest::mouseClick(box->fileLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().kind, PromptKind::FileChoice);
        // A picture field offers the image types first in the file choice.
        QCOMPARE(prompts.asked().first().choices.first(), QStringLiteral("Image Files (*.jpg *.png *.gif *.bmp)"));
        // An empty column and a stored 0 both read as 0, so either counts as nothing attached.
        QCOMPARE(docsScan(2).toInt(), 0);
        QCOMPARE(box->currentFile()->ID, 0);
    }

    // ---- attaching -----------------------------------------------------------------------------

    void attachInEachMode_data()
    {
        QTest::addColumn<int>("storeMode");
        QTest::newRow("link") << 1;
        QTest::newRow("local copy") << 2;
        QTest::newRow("database") << 3;
    }
    void attachInEachMode()
    {
        QFETCH(int, storeMode);
        TransferSpy spy;
        const QString before = m_source + QStringLiteral("before.txt");
        QVERIFY(FilesFixture::writeFile(before, "old"));
        // Stored as not shared: the test expects the row of this file to disappear once another
        // file takes its place.
        const int oldID = storedLink(before, 3, false);
        QVERIFY(oldID > 0);
        // load fills the editor only, so the record itself has to hold the old file for the
        // replacement to be a real one.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Docs SET KC_Scan = %1 WHERE ID = 1").arg(oldID)}, nullptr));
        m_field->optStoreMode = storeMode;
        ucFileBox *box = newBox(2);
        load(oldID);
        // Created after loading, so it counts only the signals of the attach.
        QSignalSpy changes(box, &FieldEditor::dataChange);

        QString path = m_source + QStringLiteral("contract-%1.txt").arg(storeMode);
        QVERIFY(FilesFixture::writeFile(path, "the contract"));
        QCOMPARE(box->attachFile(path), 1);
        const int newID = box->currentFile()->ID;
        QVERIFY(newID > oldID);
        // Attaching writes the new ID to the record at once, without a separate save. The box
        // still counts as modified and announces one change.
        QCOMPARE(docsScan(), QString::number(newID));
        // An empty result means that the row no longer exists.
        QCOMPARE(FilesFixture::fileRow(oldID, {QStringLiteral("ID")}), QString());
        QCOMPARE(FilesFixture::fileRow(newID, {QStringLiteral("fStoreMode")}), QString::number(storeMode));
        // Only a file meant for the database (mode 3) waits for an upload. A link or a local copy
        // is complete at once and shows its name.
        QCOMPARE(box->fileLabel()->text(), storeMode == 3 ? QStringLiteral("Upload In Queue")
                                                          : QStringLiteral("contract-%1.txt").arg(storeMode));
        QVERIFY(box->isModified);
        QCOMPARE(changes.size(), 1);
        snap(QStringLiteral("filebox-attached-mode-%1").arg(storeMode));
    }

    // The field's file left in progress by a transfer program that ended is replaced by the
    // same file attached again: the new row is queued, the old row and its task are gone.
    void replacingAFileLeftInProgressLeavesNoOldRow()
    {
        TransferSpy spy;
        m_field->optStoreMode = 3;
        ucFileBox *box = newBox(2);
        load(0);
        QString path = m_source + QStringLiteral("scan.pdf");
        QVERIFY(FilesFixture::writeFile(path, "the scan"));
        // Counted before the first attach, so the first file's own row is not part of it.
        const int rowsBefore = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")).toInt();
        QCOMPARE(box->attachFile(path), 1);
        const int oldID = box->currentFile()->ID;
        // Puts both the file row and its task in progress, the state a transfer program leaves
        // when it ends halfway. The box learns of it only through the reload below.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fUploadStatus = 2 WHERE ID = %1").arg(oldID),
                                     QStringLiteral("UPDATE KS_sysTasks SET taskStatus = 2 WHERE taskObjectID = %1").arg(oldID)},
                                    nullptr));
        box->ReloadFileDataFromDB(oldID);
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("Upload In Progress"));
        QCOMPARE(box->attachFile(path), 1);
        const int newID = box->currentFile()->ID;
        QVERIFY(newID > oldID);
        QCOMPARE(docsScan(), QString::number(newID));
        QCOMPARE(FilesFixture::fileRow(oldID, {QStringLiteral("ID")}), QString());
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysTasks WHERE taskObjectID = %1").arg(oldID)),
                 QStringLiteral("0"));
        // The first attach adds a row, and the second adds one and removes the first: rowsBefore +
        // 1 - 1 + 1, so one more than at the start.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")).toInt(), rowsBefore + 1);
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("Upload In Queue"));
        m_field->optStoreMode = 1;
    }

    // A file larger than the database stores is refused before anything of it is stored, with
    // a message that names the limit.
    void fileBeyondTheDatabaseLimitIsRefused()
    {
        TransferSpy spy;
        PromptResponder prompts;
        m_field->optStoreMode = 3;
        ucFileBox *box = newBox(2);
        load(0);
        QString path = m_source + QStringLiteral("huge.iso");
        const QString rowsBefore = CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles"));
        {
            // As long as the limit and one byte more, without its bytes on the disk.
            QFile huge(path);
            // The inner block closes the file before attachFile looks at it. One byte above the
            // limit is the smallest size that must be refused.
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(StoredFileLimit::maxBytes + 1));
        }
        // attachFile returns 1 when the file is attached, 0 when the user cancels the choice and
        // -1 when it is refused or fails.
        QCOMPARE(box->attachFile(path), -1);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().title, QStringLiteral("File Too Large"));
        QCOMPARE(prompts.asked().first().message, StoredFileLimit::refusal(StoredFileLimit::maxBytes + 1));
        // The comparison above only shows that the box uses the common refusal text; this one
        // shows that the text names the limit.
        QVERIFY(prompts.asked().first().message.contains(StoredFileLimit::limitText()));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")), rowsBefore);
        // No transfer may have been started, and the unchanged row count shows that no file row
        // was left behind.
        QVERIFY(spy.starts.isEmpty());
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("New File"));
        QFile::remove(path);
        m_field->optStoreMode = 1;
    }

    // A failed upload tells why where this computer knows it (the transfer program's note beside
    // the file's cache files): in the tip of the caption, which stays whole.
    void failedUploadTellsWhy()
    {
        const QString path = m_source + QStringLiteral("notes.txt");
        QVERIFY(FilesFixture::writeFile(path, "some notes"));
        const int fileID = storedLink(path, 8);
        dbFile file;
        // storedLink gives only the ID, so the file is read back from its row to find its cache
        // path, from which the note's path is made.
        QCOMPARE(file.LoadPropertiesFromDB(fileID), 1);
        const QString base = file.cachePath(QString());
        QVERIFY(QDir().mkpath(QFileInfo(base).path()));
        const QString why = QStringLiteral("The database refused the file: could not extend file");
        QVERIFY(UploadFailureNote::write(UploadFailureNote::pathFor(base), why));
        ucFileBox *box = newBox(2, 1);
        load(fileID);
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("Upload Failed!"));
        QCOMPARE(box->fileLabel()->toolTip(), QStringLiteral("Upload Failed: ") + why);
        // The label is at least as wide as its text needs, so the caption isn't clipped; the
        // longer reason goes into the tip only.
        QVERIFY(box->fileLabel()->width() >= box->fileLabel()->sizeHint().width());
        snap(QStringLiteral("filebox-failed-with-reason"));
        UploadFailureNote::remove(UploadFailureNote::pathFor(base));
        // Loading again after the note is removed must clear the tip: the reason is looked up on
        // each load and not kept from the last one.
        load(fileID);
        QCOMPARE(box->fileLabel()->toolTip(), QString());
    }

    void reloadingTheLoadedFileClearsModified()
    {
        const QString first = m_source + QStringLiteral("first.txt");
        const QString second = m_source + QStringLiteral("second.txt");
        QVERIFY(FilesFixture::writeFile(first, "1") && FilesFixture::writeFile(second, "2"));
        const int firstID = storedLink(first);
        const int secondID = storedLink(second);
        ucFileBox *box = newBox(2);
        load(firstID);
        QSignalSpy changes(box, &FieldEditor::dataChange);
        box->ReloadFileDataFromDB(secondID);
        QVERIFY(box->isModified);
        // Modified means different from the value loaded with the record, not that something was
        // changed once. Going back to the first file clears it, yet this step is announced too,
        // which makes two signals.
        box->ReloadFileDataFromDB(firstID);
        QVERIFY(!box->isModified);
        QCOMPARE(changes.size(), 2);
    }

    void attachFailuresAndCancels()
    {
        PromptResponder prompts;
        ucFileBox *box = newBox(2);
        load(0);
        prompts.answer(ibrCancel);
        // An empty path makes attachFile and attachFolderLink ask the user. Each call uses up one
        // prepared answer, so the cancel is given twice.
        QString path;
        QCOMPARE(box->attachFile(path), 0);
        prompts.answer(ibrCancel);
        QCOMPARE(box->attachFolderLink(path), 0);
        // None of the modes 1 to 3 that attachInEachMode covers. The path is given this time, so
        // -1 comes from the mode and not from a cancelled choice.
        m_field->optStoreMode = 7;
        path = m_source + QStringLiteral("odd.txt");
        QVERIFY(FilesFixture::writeFile(path, "odd"));
        QCOMPARE(box->attachFile(path), -1);
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("New File"));
    }

    void attachFolderLink()
    {
        const QString folder = m_source + QStringLiteral("Drawings/");
        QVERIFY(QDir().mkpath(folder));
        // With this option the attached folder is expected to be shared, which is checked on the
        // stored file below.
        m_field->optAddToGallery = true;
        ucFileBox *box = newBox(4);
        load(0);
        PromptResponder prompts;
        prompts.answer(ibrOkValue, folder);
        // Starts empty so that the folder is asked for; the call then hands the chosen folder back
        // in it.
        QString path;
        QCOMPARE(box->attachFolderLink(path), 1);
        QCOMPARE(path, folder);
        QCOMPARE(prompts.asked().first().kind, PromptKind::FolderChoice);
        QCOMPARE(box->fileLabel()->text(), QStringLiteral("Drawings"));
        // A folder gets store mode 4 whatever the field's own mode is, which is 1 here.
        QCOMPARE(box->currentFile()->storeMode, 4);
        QVERIFY(box->currentFile()->isShared);
        QCOMPARE(docsScan(), QString::number(box->currentFile()->ID));
        snap(QStringLiteral("filebox-folder-link"));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc file has to be included after
// it; without that its meta-object code would be missing when linking.
QV_TEST_MAIN(tst_editors_file)
#include "tst_editors_file.moc"
