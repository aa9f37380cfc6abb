// The file gallery window over a database of shared files: its first page from the stored
// preferences, paging, the selection of tiles and the attach command in select mode, the
// preferences stored when it closes. Screenshots under build/screenshots/files/.

#include "../files/FilesFixture.h"
#include "CatalogBuilder.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "records/gallery/frmFileGallery.h"
#include "records/gallery/frmFileUploader.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "files/dbFile.h"
#include "system/Environment.h"
#include "ui/MarkupLabel.h"
#include "ui/ucQuickTip.h"
#include "ui/DialogRegistry.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using FileGalleryRules::Button;

// The slots run in the order they are declared and share one database, one user and one set of
// stored preferences, and a closing window writes its preferences back. firstPageFromDefaults()
// has to stay ahead of the tests that write preferences. The thirty files keep their number until
// deleteSelected() removes two; tests after it take a count first instead of assuming one. Tests
// drive the window mostly through its public methods, with a one-shot timer where a modal window
// blocks the caller.
class tst_gallery_window : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    // Writes the files and inserts their rows directly, without the file manager. It returns false
    // at the first file that cannot be written, before a statement has run. Other tests rely on
    // its pattern: names, proportions, descriptions and order all follow from the number i.
    static bool addFiles(const QString &folder, int count)
    {
        QStringList statements;
        for (int i = 1; i <= count; ++i) {
            // Every third file is a text: of thirty files 3, 6, 9 and so on up to 30 are ten
            // texts, and the other twenty are pictures.
            const bool picture = i % 3 != 0;
            // Picture numbers have two digits, so "photo-1" finds 10 to 19 but not 01, which
            // searchAndSortAfterActivation() uses. Text numbers are not padded, and their names
            // are long enough to be clipped in a tile.
            const QString name = picture ? QStringLiteral("holiday-photo-%1.png").arg(i, 2, 10, QLatin1Char('0'))
                                         : QStringLiteral("quarterly report with a long name %1.txt").arg(i);
            const QString path = folder + name;
            // The pictures are wider than high: the first is 70 by 47, and the height stays at or
            // below 40 + 7 * 3 = 61. tilesAndDetails() depends on that.
            if (picture ? !FilesFixture::writePicture(path, 60 + 10 * i, 40 + 7 * (i % 4)) : !FilesFixture::writeFile(path, "text"))
                return false;
            // QString::arg() fills the lowest marker left, so the chained calls have to keep the
            // order size, number, date, base name. The sizes grow with i, and the two digits of i
            // in sysModifiedOn make the dates sort as text in the order the files were added.
            statements << QStringLiteral("INSERT INTO KS_sysFiles (fOrigMachineID, fOrigLocation, fOrigFileName, fOrigFileSize, "
                                         "fStoreMode, fUploadStatus, fIsShared, fDescription, sysModifiedOn, fDataSubFolder, "
                                         "fDataFileName) VALUES "
                                         "('M1', '%1', '%2', %3, 1, 3, 1, 'file %4', '%5', 'A01', '%6')")
                              .arg(folder, name)
                              .arg(1000 * i)
                              .arg(i)
                              .arg(QStringLiteral("202401%1000000").arg(i, 2, 10, QLatin1Char('0')))
                              .arg(FilesFixture::newBaseName());
        }
        QString error;
        const bool ok = CatalogBuilder::run(statements, &error);
        // The caller sees only false, so the cause is printed here. It goes through "%s" so that a
        // percent sign in the message is not read as a format.
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }

    // The page preferences of the next window: rows per page, sort criterion and direction.
    static void pagePrefs(int rows, int criterion, bool ascending)
    {
        // Has to be called before the window that should use the values is loaded. The preview
        // size is not among them: a test that depends on it writes FileGalleryImageSize as well,
        // or works with what the previous window stored.
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGalleryRowsPerPage"), rows);
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGallerySortCriteria"), criterion);
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGallerySortAsc"), ascending ? 1 : 0);
    }

    // Where a stored link points.
    static QString sourceOf(int fileID)
    {
        // Joins folder and name without a separator, which works because addFiles() is given a
        // folder ending with one.
        return FilesFixture::value(QStringLiteral("SELECT fOrigLocation || fOrigFileName FROM KS_sysFiles WHERE ID = %1").arg(fileID));
    }

    // Counts the whole table, shared or not, while the window's status text reports what its query
    // found.
    static int fileCount()
    {
        return FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")).toInt();
    }

    // The tile of the page that shows the file; 0 when none does.
    static int tileOfFile(const frmFileGallery &window, int fileID)
    {
        // Tiles are numbered from 1, which leaves 0 free for "none"; TileButtonReleased() likewise
        // takes 0 for the empty area.
        for (int t = 1; t <= window.tileCount(); ++t) {
            if (window.tileFileID(t) == fileID)
                return t;
        }
        return 0;
    }

    // How often a procedure number stands in the trace ring. Tests call clearTraceRing() first and
    // then use the count to tell whether work was done: 1227 comes with a new query, 1225 with a
    // new layout of the page, 16101 with reading a file's row.
    static int traced(int procNo)
    {
        const std::vector<int> numbers = traceRingNumbers();
        return int(std::count(numbers.begin(), numbers.end(), procNo));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        // Layout values in these tests are in twips and widget sizes in pixels; with 15 the
        // conversion is fixed, for example 2250 / 15 = 150 pixels.
        environmentValues().twipsPerPixel = 15;
        QVERIFY(FilesFixture::open(QStringLiteral("sqlite"), m_dataRoot));
        // The files go into a fresh table in order, so file number i gets ID i. Several tests
        // compare IDs, positions and the descriptions "file i" on that ground.
        QVERIFY(addFiles(m_root.path() + QStringLiteral("/pictures/"), 30));
        // A stored account, so the gallery's preferences have rows of their own.
        currentUser().ID = 1;
    }

    // Runs before a preference has been written, so the five rows, the size of 2250 and the
    // ascending sort by date are the window's own defaults.
    void firstPageFromDefaults()
    {
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isActivated());
        QCOMPARE(window.rowsPerPageCount(), 5);
        QCOMPARE(window.tileSize(), 2250);
        QCOMPARE(window.sortBox()->currentText(), QStringLiteral("Date Added"));
        QVERIFY(window.sortAscending());
        // The attach button and the "&Cancel" caption belong to select mode, see
        // pagingAndSelection(); without a task the window is for browsing.
        QVERIFY(!window.attachButton()->isVisible());
        QCOMPARE(window.exitButton()->text(), QStringLiteral("&Exit"));
        // The help balloon's title is plain text, one "&" as it reads.
        QStringList titles;
        // Gathers the titles of all balloons in the window, since the test does not know which one
        // is the help; the joined list is printed if the title is not among them.
        for (const ucQuickTip *tip : window.findChildren<ucQuickTip *>())
            titles << tip->findChild<QLabel *>(QStringLiteral("lblTitle"))->text();
        QVERIFY2(titles.contains(QStringLiteral("File & Image Gallery")), qPrintable(titles.join(QLatin1Char('|'))));
        // The first page fills the gallery's width, as every later page of the same width does.
        QCOMPARE(window.columnCount(), 4);
        // Five rows of four columns make 20 tiles, so the thirty files need a second page.
        const int perPage = 5 * window.columnCount();
        QCOMPARE(window.tileCount(), qMin(30, perPage));
        // Oldest first: the first file added leads.
        QCOMPARE(window.tileFileID(1), 1);
        // Rounds the page count up in whole numbers: (30 - 1) / 20 + 1 = 2. Taking 1 off first
        // keeps a total that fills its pages exactly from getting an empty page more.
        QCOMPARE(window.pageInfoLabel()->text(), QStringLiteral("Page 1 of %1").arg((30 - 1) / perPage + 1));
        QVERIFY(window.statusText().startsWith(QStringLiteral("30 files found. Displaying 1-")));
        // Captions: the name in the tooltip markup; a name wider than the tile clipped with
        // "..." and whole in the tooltip.
        QCOMPARE(window.tileCaption(1)->text(),
                 BuildTooltipMarkup(QStringLiteral("holiday-photo-01.png"), 1, 8421504, 12648447, 0, 9));
        QVERIFY(window.tileCaption(1)->toolTip().isEmpty());
        // plainText() because text() holds markup. Tile 3 shows file 3, the first text file and so
        // the first long name.
        const QString clipped = window.tileCaption(3)->plainText();
        QVERIFY2(clipped.endsWith(QStringLiteral("...")) && clipped.startsWith(QStringLiteral("quarterly")), qPrintable(clipped));
        // The markup is built around the clipped name. Clipping has to come first, as cutting the
        // finished markup could cut through a tag.
        QCOMPARE(window.tileCaption(3)->text(), BuildTooltipMarkup(clipped, 1, 8421504, 12648447, 0, 9));
        QCOMPARE(window.tileCaption(3)->toolTip(), QStringLiteral("quarterly report with a long name 3.txt"));
        QCOMPARE(QvTest::cutCaptions(&window), QStringList());
        QvTest::snap(&window, QStringLiteral("files"), QStringLiteral("gallery-first-page"));
        // Dragged smaller, the window stays at its minimum; the page is laid out again for it.
        window.resize(200, 150);
        // Whole-number division gives 733 by 533 pixels. The check is retried because the window
        // system may apply the new size a moment later.
        QTRY_COMPARE(window.width(), 11000 / 15);
        QCOMPARE(window.height(), 8000 / 15);
        // Longer than the 100 ms by which the layout follows a resize, so the screenshot shows the
        // page laid out for the minimum size.
        QTest::qWait(200);
        QCOMPARE(QvTest::cutCaptions(&window), QStringList());
        QvTest::snap(&window, QStringLiteral("files"), QStringLiteral("gallery-minimum"));
        window.reject();
    }

    // A tile: the picture box keeps the preview's proportions, centred over its caption; a
    // missing preview is made; the selection frame lies 30 twips beyond picture and caption;
    // the details text names the description only when there is one.
    void tilesAndDetails()
    {
        pagePrefs(5, 3, true);
        // Value 2 stands for tiles of 2250 twips; other tests show 1 as 1500, 3 as 3000 and 4 as
        // 4500.
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGalleryImageSize"), 2);
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int plain = window.tileFileID(1);
        dbFile file;
        // The properties are loaded into a file object of the test's own, because cachePath()
        // needs them to name the preview.
        QVERIFY(file.LoadPropertiesFromDB(plain) > 0);
        const QString preview = file.cachePath(QStringLiteral(".ccp"));
        // remove() returns false for a file that does not exist, so this also proves that the
        // first page had produced the preview.
        QVERIFY(QFile::remove(preview));
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fDescription = '' WHERE ID = %1").arg(plain)}, nullptr));
        // Both the preview and the description were changed behind the window's back. The page is
        // filled again, and the checks below require it to notice the two changes.
        window.FillGalleryPage(false);
        QVERIFY(QFileInfo::exists(preview));

        const int tile = 150;   // 2250 twips
        QLabel *picture = window.tilePicture(1);
        MarkupLabel *caption = window.tileCaption(1);
        // The caption lies directly below the square kept for the picture, so the top of the tile
        // is the caption's top less 150.
        const int top = caption->y() - tile;
        QVERIFY(picture->width() > picture->height());
        // A picture wider than high takes the full width and is centred in height. The first one,
        // 70 by 47, becomes about 100 high with about 25 above it; the one pixel allowed in the
        // check below covers an odd remainder.
        QCOMPARE(picture->width(), tile);
        QCOMPARE(picture->x(), caption->x());
        QVERIFY(qAbs(picture->y() - top - (tile - picture->height()) / 2) <= 1);
        // Proportions are compared with the preview just made, not with the source picture. The
        // tolerance absorbs rounding to whole pixels.
        const QImage made(preview);
        QVERIFY(qAbs(double(picture->width()) / picture->height() - double(made.width()) / made.height()) < 0.05);

        auto *frame = window.findChild<QLabel *>(QStringLiteral("lblImageBG1"));
        QVERIFY(frame);
        // Not selected, the frame covers exactly the tile and its caption: 150 + 20 pixels high.
        QCOMPARE(frame->geometry(), QRect(caption->x(), top, caption->width(), tile + 20));
        window.TileButtonReleased(1, Button::Left, Qt::NoModifier);
        // Selected, it grows by 30 / 15 = 2 pixels on each side, so width and height gain 4: 150 +
        // 24 is the 170 from before plus 4.
        QCOMPARE(frame->geometry(), QRect(caption->x() - 2, top - 2, caption->width() + 4, tile + 24));
        // Ctrl+click on a selected tile takes it out of the selection, and the frame has to return
        // to its former size.
        window.TileButtonReleased(1, Button::Left, Qt::ControlModifier);
        QCOMPARE(frame->geometry(), QRect(caption->x(), top, caption->width(), tile + 20));

        // The expected text comes from the stored size through FormatFileSize(), so the check does
        // not depend on how that function words it.
        const QString size = FormatFileSize(FilesFixture::value(QStringLiteral("SELECT fOrigFileSize FROM KS_sysFiles WHERE ID = %1").arg(plain)).toInt());
        // The description was emptied above, so the text has to end after "Saved As"; tile 2 still
        // has one and shows the further lines.
        QCOMPARE(picture->property("info").toString(),
                 QStringLiteral("File Name: %1\r\nFile Size: %2\r\nSaved As: Link").arg(file.originalFileName, size));
        QVERIFY(window.tilePicture(2)->property("info").toString().endsWith(
            QStringLiteral("\r\nSaved As: Link\r\nDescription: \r\nfile %1").arg(window.tileFileID(2))));
        // Puts the description back for the tests that follow; the single arg() fills both places
        // of %1.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysFiles SET fDescription = 'file %1' WHERE ID = %1").arg(plain)}, nullptr));
        window.reject();
    }

    // Sort order is not written here; it is the one tilesAndDetails() left, criterion 3 ascending,
    // which puts the files in the order of their IDs. With one row a page holds as many files as
    // there are columns.
    void pagingAndSelection()
    {
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGalleryRowsPerPage"), 1);
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGalleryImageSize"), 1);
        frmFileGallery window;
        // Task 3 is select mode. It has to be set before show(), like the uploader's task.
        window.currentTask = 3;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.rowsPerPageCount(), 1);
        QCOMPARE(window.tileSize(), 1500);
        // The argument is the position of the menu item, not the number of rows: item 1 stands for
        // 1 row, but item 3 for 10, see preferencesRoundTrip().
        QVERIFY(window.rowsPerPageItem(1)->isChecked());
        QCOMPARE(window.exitButton()->text(), QStringLiteral("&Cancel"));
        QVERIFY(window.attachButton()->isVisible());
        // Attaching needs exactly one selected tile: off with none here, on after the first click,
        // off again with two.
        QVERIFY(!window.attachButton()->isEnabled());
        const int perPage = window.columnCount();
        QVERIFY(perPage < 30);
        QVERIFY(!window.prevButton()->isEnabled());
        QVERIFY(window.nextButton()->isEnabled());
        window.nextButton()->click();
        QCOMPARE(window.currentPage(), 2);
        // The first page showed IDs 1 to perPage, so the second starts with the next one.
        QCOMPARE(window.tileFileID(1), perPage + 1);
        QVERIFY(window.prevButton()->isEnabled());

        // Click, Ctrl+click, right click on a selected tile keeps both; Ctrl+A; empty area.
        window.TileButtonReleased(1, Button::Left, Qt::NoModifier);
        QVERIFY(window.attachButton()->isEnabled());
        window.TileButtonReleased(2, Button::Left, Qt::ControlModifier);
        QCOMPARE(window.CountSelectedFiles(), 2);
        QVERIFY(!window.attachButton()->isEnabled());
        // Looked up by object name because they are hidden in select mode. Their enabled state
        // follows the selection all the same: deleting allows two files, updating needs one.
        auto *hiddenDelete = window.findChild<QPushButton *>(QStringLiteral("cmdDelete"));
        auto *hiddenUpdate = window.findChild<QPushButton *>(QStringLiteral("cmdUpdate"));
        QVERIFY(hiddenDelete && hiddenUpdate);
        QVERIFY(!hiddenDelete->isVisible());
        QVERIFY(hiddenDelete->isEnabled());
        QVERIFY(!hiddenUpdate->isEnabled());
        // A right click on a tile that is already selected keeps the whole selection, so the
        // menu's commands apply to both files.
        window.TileButtonReleased(2, Button::Right, Qt::NoModifier);
        QCOMPARE(window.CountSelectedFiles(), 2);
        QVERIFY(window.popupItem(QStringLiteral("Open"))->isVisible());
        // The menu was opened over a tile, and there "Select All" is not offered.
        QVERIFY(!window.popupItem(QStringLiteral("Select All"))->isVisible());
        QVERIFY(window.popupItem(QStringLiteral("Delete"))->isEnabled());
        // Closed by hand, so the menu does not stay open during the screenshot and the key press
        // that follow.
        window.popupMenu()->hide();
        QvTest::snap(&window, QStringLiteral("files"), QStringLiteral("gallery-select-two"));
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A selects the tiles of the current page, not the thirty files found.
        QCOMPARE(window.CountSelectedFiles(), window.tileCount());
        // Tile 0 is the empty area. With Ctrl held a click there keeps the selection, without it
        // the selection is cleared.
        window.TileButtonReleased(0, Button::Left, Qt::ControlModifier);
        QCOMPARE(window.CountSelectedFiles(), window.tileCount());
        window.TileButtonReleased(0, Button::Left, Qt::NoModifier);
        QCOMPARE(window.CountSelectedFiles(), 0);

        // Select one and attach it.
        window.TileButtonReleased(2, Button::Left, Qt::NoModifier);
        // Read before the click, because attaching closes the window.
        const int chosen = window.tileFileID(2);
        window.attachButton()->click();
        QCOMPARE(window.retSelectedFileID, chosen);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // Closing by the attach button stores the preferences too, not just a cancel or an exit.
        QCOMPARE(currentUser().ReadUserPrefFromDB(QStringLiteral("FileGalleryRowsPerPage"), QString()), QStringLiteral("1"));
    }

    void searchAndSortAfterActivation()
    {
        // Criterion 1 is the file name, and 0 asks for descending order, the opposite of what the
        // criterion starts with when it is chosen.
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGalleryRowsPerPage"), 25);
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGallerySortCriteria"), 1);
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGallerySortAsc"), 0);
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.sortBox()->currentText(), QStringLiteral("File Name"));
        QVERIFY(!window.sortAscending());   // the stored direction wins over the criterion's usual one
        // Descending by name puts "quarterly" before "holiday", so the first tile alone shows
        // whether the direction was applied to the query.
        QVERIFY(window.tileCaption(1)->plainText().startsWith(QStringLiteral("quarterly")));
        // Typing alone does not search; Enter searches once and closes nothing.
        clearTraceRing();
        // Sends real key presses, so a search tied to text changes would be traced, which
        // setText() in other tests leaves open.
        QTest::keyClicks(window.searchBox(), QStringLiteral("photo-1"));
        QCOMPARE(traced(1227), 0);
        QTest::keyClick(window.searchBox(), Qt::Key_Return);
        QCOMPARE(traced(1227), 1);
        // Return in a QDialog can press a default button, so it has to be checked that the key
        // ended at the search box.
        QVERIFY(window.isVisible());
        // Of the numbers 10 to 19, those divisible by 3, namely 12, 15 and 18, are text files
        // without "photo" in their name, which leaves seven.
        QCOMPARE(window.tileCount(), 7);   // 10, 11, 13, 14, 16, 17, 19
        QCOMPARE(window.statusText(), QStringLiteral("7 files found. Displaying 1-7"));
        // Setting the slider from code is enough to lay the page out again. Larger tiles mean
        // fewer columns, but 25 rows still hold the seven files.
        window.sizeSlider()->setValue(4);
        QTest::qWait(50);
        QCOMPARE(window.tileSize(), 4500);
        QCOMPARE(window.tileCount(), 7);
        QvTest::snap(&window, QStringLiteral("files"), QStringLiteral("gallery-search-largest"));
        window.searchBox()->setText(QStringLiteral("nothing like this"));
        window.Search();
        QCOMPARE(window.tileCount(), 0);
        // An empty result still counts as one page, so the label does not read "of 0", and there
        // is no next page to go to.
        QCOMPARE(window.pageInfoLabel()->text(), QStringLiteral("Page 1 of 1"));
        QVERIFY(!window.nextButton()->isEnabled());
        window.reject();
        // Closing with reject() stores the preferences as well: the 4 is the slider's last
        // position.
        QCOMPARE(currentUser().ReadUserPrefFromDB(QStringLiteral("FileGalleryImageSize"), QString()), QStringLiteral("4"));
    }

    // A page taller than the tile area scrolls by the bar and by half a row per wheel step.
    void scrolling()
    {
        // Ten rows of 2250 twips are 22500 twips or 1500 pixels for the pictures alone, more than
        // the tile area shows.
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGalleryRowsPerPage"), 10);
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGalleryImageSize"), 2);
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.scroller()->isEnabled());
        QCOMPARE(window.scroller()->value(), 0);
        // The first row starts 75 twips, or 5 pixels, below the top of the area; that is the
        // resting position for the checks below.
        QCOMPARE(window.firstRowTop(), 75);
        // Towards the first row at the top: nothing moves.
        window.GalleryWheel(120);
        QCOMPARE(window.firstRowTop(), 75);
        // Qt reports one notch of a usual mouse wheel as 120, and a negative value moves towards
        // the later rows. Half a row is 1388 twips here, so the first row goes from 75 to about
        // -1313; 15 twips, one pixel, are allowed for rounding.
        window.GalleryWheel(-120);
        QVERIFY(qAbs(window.firstRowTop() - (75 - 1388)) <= 15);
        // The wheel and the bar have to move together, or the next use of the bar would start from
        // an old position.
        QVERIFY(window.scroller()->value() > 0);
        QvTest::snap(&window, QStringLiteral("files"), QStringLiteral("gallery-scrolled"));
        window.scroller()->setValue(100);
        // The area's height is in pixels, while lastCaptionBottom() is in twips, hence the factor
        // 15.
        const int view = window.tileArea()->height() * 15;
        // Position 100 puts the first row top at view - content - 75, so the last caption ends
        // 225 above the area's bottom.
        QVERIFY2(qAbs(window.lastCaptionBottom() - (view - 225)) <= 30,
                 qPrintable(QStringLiteral("%1 vs %2").arg(window.lastCaptionBottom()).arg(view - 225)));
        // At the end the wheel does not move further.
        const int bottom = window.lastCaptionBottom();
        window.GalleryWheel(-120);
        QCOMPARE(window.lastCaptionBottom(), bottom);
        // Position 0 has to lead back to the start, so the wheel steps in between leave no offset
        // behind.
        window.scroller()->setValue(0);
        QVERIFY(qAbs(window.firstRowTop() - 75) <= 15);
        window.reject();
    }

    // The registry's factory in select mode hands the attached file back; a cancel hands 0.
    void selectThroughRegistry()
    {
        // The registry opens forms by name through this factory, so the name has to be registered
        // before open() is called.
        DialogRegistry::registerForm(QStringLiteral("frmFileGallery"), frmFileGallery::openFromRegistry);
        int expected = 0;
        // open() blocks until the window closes, so the steps inside it are scheduled beforehand;
        // the timer fires in the event loop the modal window runs. expected is captured by
        // reference, which is sound because open() returns within this function.
        QTimer::singleShot(0, this, [&expected] {
            auto *window = qobject_cast<frmFileGallery *>(QApplication::activeModalWidget());
            // Inside the lambda a failed check leaves only the lambda, so the test function goes
            // on; the result has to be checked again after open().
            QVERIFY(window);
            window->TileButtonReleased(3, Button::Left, Qt::NoModifier);
            expected = window->tileFileID(3);
            window->attachButton()->click();
        });
        DialogRegistry::Outcome outcome = DialogRegistry::open(QStringLiteral("frmFileGallery"), nullptr,
                                                               {{QStringLiteral("currentTask"), 3}});
        // Shows that the lambda reached its tile. Without this, 0 would be compared with 0 if
        // nothing had been attached.
        QVERIFY(expected > 0);
        QCOMPARE(DialogRegistry::value<int>(outcome.results, QStringLiteral("retSelectedFileID")), expected);

        QTimer::singleShot(0, this, [] {
            auto *window = qobject_cast<frmFileGallery *>(QApplication::activeModalWidget());
            QVERIFY(window);
            // A tile is selected before the exit, so the 0 expected below proves that a cancel
            // drops the selection instead of returning it.
            window->TileButtonReleased(1, Button::Left, Qt::NoModifier);
            window->exitButton()->click();
        });
        outcome = DialogRegistry::open(QStringLiteral("frmFileGallery"), nullptr, {{QStringLiteral("currentTask"), 3}});
        QCOMPARE(DialogRegistry::value<int>(outcome.results, QStringLiteral("retSelectedFileID")), 0);
    }

    // Opened as the program opens it, for browsing and for picking a file, the first page lays
    // out the columns the window's width holds before the window is shown.
    void firstOpeningFillsItsColumns_data()
    {
        // Browsing and picking have to lay out the same columns, so there is no column for
        // expected values; the numbers stand in the test.
        QTest::addColumn<int>("task");
        QTest::newRow("browse") << 0;
        QTest::newRow("pick a file") << 3;
    }

    // The preview size comes from what earlier tests stored, 2 for 2250 twips. With it the
    // window's starting width holds four columns, and five rows make the 20 tiles.
    void firstOpeningFillsItsColumns()
    {
        QFETCH(int, task);
        pagePrefs(5, 3, true);
        // Registered here as well, so this test can run without selectThroughRegistry() before it.
        DialogRegistry::registerForm(QStringLiteral("frmFileGallery"), frmFileGallery::openFromRegistry);
        int columns = 0;
        int tiles = 0;
        // The counts are taken as soon as the modal loop runs, without waiting, so a layout
        // corrected only after a delayed resize would not pass. If the window is not found, they
        // stay 0 and the checks fail.
        QTimer::singleShot(0, this, [&columns, &tiles, task] {
            auto *window = qobject_cast<frmFileGallery *>(QApplication::activeModalWidget());
            QVERIFY(window);
            columns = window->columnCount();
            tiles = window->tileCount();
            QvTest::snap(window, QStringLiteral("files"), QStringLiteral("gallery-first-opening-task-%1").arg(task));
            window->exitButton()->click();
        });
        DialogRegistry::open(QStringLiteral("frmFileGallery"), nullptr, {{QStringLiteral("currentTask"), task}});
        QCOMPARE(columns, 4);
        QCOMPARE(tiles, 20);
    }

    // A pointer resting on a tile fills the details balloon with that tile's file, unless
    // "Pop up File Details" is unchecked.
    void detailsBalloon()
    {
        pagePrefs(5, 3, true);
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.detailsItem()->isChecked());
        // Calls the handler directly instead of moving the pointer, so the test does not depend on
        // the real mouse position.
        window.PointerOverTile(2, QPoint(5, 5));
        // The balloon remembers the number of the tile it describes; the check after the item is
        // unchecked uses this value again.
        QCOMPARE(int(window.detailsBalloon()->curTipIndex), 2);
        QVERIFY(window.detailsBalloon()->tipText().startsWith(QStringLiteral("File Name: holiday-photo-")));
        QVERIFY(window.detailsBalloon()->tipText().contains(QStringLiteral("\r\nSaved As: Link\r\nDescription: \r\nfile ")));
        // Shown by the test itself, which leaves out waiting for the balloon to appear.
        window.detailsBalloon()->ShowTipWindow();
        QVERIFY(window.detailsBalloon()->isVisible());
        // The balloon's centre is converted to the window's coordinates, so it has to appear over
        // the window and not somewhere else on the screen.
        QVERIFY(window.rect().contains(window.detailsBalloon()->mapTo(&window, window.detailsBalloon()->rect().center())));
        QvTest::snap(&window, QStringLiteral("files"), QStringLiteral("gallery-details-balloon"));
        window.detailsBalloon()->HideTipWindow();
        window.detailsItem()->setChecked(false);
        // The pointer is on tile 3 now, but the index has to stay 2: with the item unchecked the
        // balloon is not filled again.
        window.PointerOverTile(3, QPoint(5, 5));
        QCOMPARE(int(window.detailsBalloon()->curTipIndex), 2);
        // Checked again before closing, because the window stores the setting and later tests
        // start from it.
        window.detailsItem()->setChecked(true);
        window.reject();
    }

    // Delete asks first; OK deletes each selected file with its references, Cancel nothing.
    void deleteSelected()
    {
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGalleryRowsPerPage"), 25);
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGallerySortCriteria"), 3);
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGallerySortAsc"), 1);
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int first = window.tileFileID(1);
        const int second = window.tileFileID(2);
        // Gives the first file a reference in a record, so the deletion has something to clear.
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KT_Docs SET KC_Scan = %1 WHERE ID = 1").arg(first)}, nullptr));
        window.TileButtonReleased(1, Button::Left, Qt::NoModifier);
        window.TileButtonReleased(2, Button::Left, Qt::ControlModifier);

        PromptResponder prompts;
        // The same selection is first refused and then confirmed, so the cancel also has to leave
        // it as it was.
        prompts.answer(ibrCancel);
        window.DeleteSelectedFiles();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Delete File"));
        // Compares the beginning with the count and the closing question, and leaves the wording
        // between them open.
        QVERIFY(prompts.asked().at(0).message.startsWith(QStringLiteral("Current selection of 2 file(s) will be deleted from database, ")));
        QVERIFY(prompts.asked().at(0).message.endsWith(QStringLiteral("\r\n\r\nProceed?")));
        QCOMPARE(prompts.asked().at(0).msgType, 1);
        QCOMPARE(prompts.asked().at(0).buttonSet, 1);
        // Still thirty, as no test before this one adds or removes a row of KS_sysFiles.
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")).toInt(), 30);

        prompts.answer(ibrOk);
        window.DeleteSelectedFiles();
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")).toInt(), 28);
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles WHERE ID IN (%1, %2)").arg(first).arg(second)).toInt(), 0);
        // toInt() gives 0 for an empty text too, so the check holds whether the reference was set
        // to null or to 0.
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 1")).toInt(), 0);
        // The page was read again after the deletion, and 28 files fit on one page of 25 rows.
        QCOMPARE(window.statusText(), QStringLiteral("28 files found. Displaying 1-28"));
        QCOMPARE(window.CountSelectedFiles(), 0);
        // Nothing selected: no question.
        window.DeleteSelectedFiles();
        QCOMPARE(prompts.asked().size(), 2);
        window.reject();
    }

    // ---- the file commands ---------------------------------------------------------------------

    // A double click opens the tile's file, also in select mode, where it attaches nothing;
    // "Open" and "Save As..." act on the one selected tile and do nothing without one.
    void openDoubleClickAndSaveAs()
    {
        pagePrefs(25, 3, true);
        frmFileGallery window;
        window.currentTask = 3;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Collects the paths the window asks to have opened, so the test can compare them; it has
        // to exist before the double click.
        RecordingOpener opener;
        PromptResponder prompts;
        // A real double click on the picture, so the way from the mouse event to the command is
        // covered as well.
        QTest::mouseDClick(window.tilePicture(1), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        // The tile's file is stored as a link, so the path opened is that of the source file
        // itself.
        QCOMPARE(opener.opened, QStringList{sourceOf(window.tileFileID(1))});
        QCOMPARE(window.retSelectedFileID, 0);
        QVERIFY(window.isVisible());

        // The double click may have left its tile selected; the next two calls need an empty
        // selection.
        window.UnselectAllTiles();
        window.OpenSelectedFile();
        window.SaveSelectedFileAs();
        // With two tiles selected both commands have no single file to act on, so the count of
        // opened files stays 1 and no picker is asked for.
        window.TileButtonReleased(1, Button::Left, Qt::NoModifier);
        window.TileButtonReleased(2, Button::Left, Qt::ControlModifier);
        window.OpenSelectedFile();
        window.SaveSelectedFileAs();
        QCOMPARE(opener.opened.size(), 1);
        QVERIFY(prompts.asked().isEmpty());

        // The selection of two has to go first: a right click on a selected tile keeps the
        // selection, and "Open" would then have no single file.
        window.TileButtonReleased(0, Button::Left, Qt::NoModifier);
        window.TileButtonReleased(2, Button::Right, Qt::NoModifier);
        window.popupMenu()->hide();
        const QString second = sourceOf(window.tileFileID(2));
        QVERIFY(window.popupItem(QStringLiteral("Open"))->isEnabled());
        // Triggered through the menu item, unlike the direct calls above, so the connection from
        // the menu to the command is tested too.
        window.popupItem(QStringLiteral("Open"))->trigger();
        QCOMPARE(opener.opened.last(), second);
        const QString target = m_root.path() + QStringLiteral("/saved/second-copy.png");
        // Creates the folder for the copy beforehand, so saving depends on the copy alone.
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        // The answer carries the path the picker returns; it has to be queued before the command
        // asks.
        prompts.answer(ibrOkValue, target);
        window.popupItem(QStringLiteral("Save As..."))->trigger();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(int(prompts.asked().first().kind), int(PromptKind::FileChoice));
        QCOMPARE(FilesFixture::readFile(target), FilesFixture::readFile(second));
        // Saving a copy must not open the file: the two entries are the double click and "Open".
        QCOMPARE(opener.opened.size(), 2);
        window.reject();
        QCOMPARE(window.retSelectedFileID, 0);
    }

    // "Replace..." hands the selected file to the file manager, which stores the new content
    // into the same row; the page is read again.
    void replaceFromTheGallery()
    {
        pagePrefs(25, 3, true);
        const QString path = m_root.path() + QStringLiteral("/replacement/new-cover.png");
        QVERIFY(FilesFixture::writePicture(path, 90, 30));
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int fileID = window.tileFileID(4);
        const int rows = fileCount();
        // The right click selects the tile and opens the menu; the menu is then hidden, and its
        // item triggered from code.
        window.TileButtonReleased(4, Button::Right, Qt::NoModifier);
        window.popupMenu()->hide();
        PromptResponder prompts;
        prompts.answer(ibrOkValue, path);   // the file picker that opens at once
        int task = 0;
        int handed = 0;
        // The command blocks while the file manager is open, so the steps in it are scheduled
        // first. After 50 ms the window should be up and its picker answered.
        QTimer::singleShot(50, this, [&] {
            auto *uploader = qobject_cast<frmFileUploader *>(QApplication::activeModalWidget());
            // With another window, or none, the lambda does nothing; task and handed stay 0 and
            // the checks after the command fail.
            if (!uploader)
                return;
            task = uploader->currentTask;
            // Read while the window is open and copied as a number, so the test keeps no pointer
            // to an object that may be gone afterwards.
            handed = uploader->replaceFile ? uploader->replaceFile->ID : 0;
            // The picker's answer normally fills the path; it is entered here if it is still
            // empty.
            if (uploader->pathBox()->text().isEmpty())
                uploader->pathBox()->setText(path);
            uploader->Continue();
            // The window has to close in every case, because the command would otherwise not
            // return and the test would hang.
            if (uploader->isVisible())
                uploader->reject();
        });
        window.popupItem(QStringLiteral("Replace..."))->trigger();
        QCOMPARE(task, 6);
        QCOMPARE(handed, fileID);
        // No row was added: the new content went into the row of the selected file, which also
        // keeps its ID.
        QCOMPARE(fileCount(), rows);
        QCOMPARE(FilesFixture::fileRow(fileID, {QStringLiteral("fOrigFileName"), QStringLiteral("fIsShared")}),
                 QStringLiteral("new-cover.png|1"));
        // Looked up by ID, since the position of the tile may change when the page is read again.
        const int tile = tileOfFile(window, fileID);
        QVERIFY(tile > 0);
        QCOMPARE(window.tileCaption(tile)->plainText(), QStringLiteral("new-cover.png"));
        // Reading the page again clears the selection, so no command can act on a tile that now
        // shows another file.
        QCOMPARE(window.CountSelectedFiles(), 0);
        window.reject();
    }

    // "&Bulk Import" opens the file manager for a folder; its ordinary files join the page.
    void bulkImportFromTheGallery()
    {
        pagePrefs(25, 3, true);
        const QString folder = m_root.path() + QStringLiteral("/bulk-import");
        QVERIFY(FilesFixture::writePicture(folder + QStringLiteral("/scan-a.png"), 50, 40));
        QVERIFY(FilesFixture::writePicture(folder + QStringLiteral("/scan-b.jpg"), 40, 50));
        QVERIFY(FilesFixture::writeFile(folder + QStringLiteral("/notes.txt"), "notes"));
        QVERIFY(FilesFixture::writeFile(m_root.path() + QStringLiteral("/elsewhere.txt"), "elsewhere"));
        // The link's target lies outside the folder. The link is neither stored nor counted, which
        // is why the report speaks of 3 files and not 4.
        QVERIFY(QFile::link(m_root.path() + QStringLiteral("/elsewhere.txt"), folder + QStringLiteral("/link.txt")));
        const int before = fileCount();
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ProgressRecorder runner;
        PromptResponder prompts;
        // Answers are used in the order they are queued: first the folder for the picker, then OK
        // for the report at the end of the run.
        prompts.answer(ibrOkValue, folder);   // the folder picker that opens at once
        prompts.answer(ibrOk);                // the report
        bool bulk = false;
        QTimer::singleShot(50, this, [&] {
            auto *uploader = qobject_cast<frmFileUploader *>(QApplication::activeModalWidget());
            if (!uploader)
                return;
            // Bulk import shares task 4 with the ordinary import and differs by bulkUploadMode, so
            // both are checked; the flag also shows that the lambda ran.
            bulk = uploader->currentTask == 4 && uploader->bulkUploadMode;
            if (uploader->pathBox()->text().isEmpty())
                uploader->pathBox()->setText(folder);
            uploader->Continue();
            // Closes the window if the import left it open, as click() below does not return
            // before that.
            if (uploader->isVisible())
                uploader->reject();
        });
        window.bulkImportButton()->click();
        QVERIFY(bulk);
        QCOMPARE(runner.tasks, QList<int>{24});
        QCOMPARE(prompts.asked().last().message, QStringLiteral("3 of 3 files uploaded successfully."));
        QCOMPARE(fileCount(), before + 3);
        // arg() replaces every occurrence of %1, so one call fills both numbers. They are equal
        // because the files still fit on one page.
        QCOMPARE(window.statusText(), QStringLiteral("%1 files found. Displaying 1-%1").arg(before + 3));
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles WHERE fOrigFileName = 'link.txt'")), QStringLiteral("0"));
        window.reject();
    }

    // A file whose references cannot all be cleared keeps its row and its references; the file
    // deleted before it stays deleted.
    void deleteKeepsAFileWhoseReferencesStay()
    {
        pagePrefs(25, 3, true);
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int first = window.tileFileID(1);
        const int second = window.tileFileID(2);
        QString error;
        // Record 2 refers to the first file, while the second is used in two tables. The trigger,
        // in SQLite's syntax, aborts an update of the note that holds the second file, so clearing
        // its references fails in one table and could succeed in the other.
        QVERIFY2(CatalogBuilder::run({QStringLiteral("UPDATE KT_Docs SET KC_Scan = %1 WHERE ID = 2").arg(first),
                                      QStringLiteral("UPDATE KT_Docs SET KC_Scan = %1 WHERE ID = 1").arg(second),
                                      QStringLiteral("UPDATE KT_Notes SET KC_Attach = %1 WHERE ID = 1").arg(second),
                                      QStringLiteral("CREATE TRIGGER keep_note_file BEFORE UPDATE ON KT_Notes "
                                                     "WHEN OLD.KC_Attach = %1 BEGIN SELECT RAISE(ABORT, 'kept'); END")
                                          .arg(second)},
                                     &error),
                 qPrintable(error));
        window.TileButtonReleased(1, Button::Left, Qt::NoModifier);
        window.TileButtonReleased(2, Button::Left, Qt::ControlModifier);
        PromptResponder prompts;
        // One answer is enough: the question is asked once for the selection, not once per file.
        prompts.answer(ibrOk);
        const int before = fileCount();
        window.DeleteSelectedFiles();
        // Dropped before the checks, because a failed check leaves the function at once and the
        // trigger would then disturb later tests.
        QVERIFY(CatalogBuilder::run({QStringLiteral("DROP TRIGGER keep_note_file")}, &error));
        QCOMPARE(fileCount(), before - 1);
        // fileRow() gives an empty text when the row is gone; the second file still returns its
        // ID.
        QCOMPARE(FilesFixture::fileRow(first, {QStringLiteral("ID")}), QString());
        QCOMPARE(FilesFixture::fileRow(second, {QStringLiteral("ID")}), QString::number(second));
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 2")).toInt(), 0);
        // The second file's references were all rolled back with it.
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Scan FROM KT_Docs WHERE ID = 1")).toInt(), second);
        // This is the reference the trigger protected; the one in KT_Docs above was free to
        // change, so its old value shows that the file's changes are undone together.
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT KC_Attach FROM KT_Notes WHERE ID = 1")).toInt(), second);
        // The window has to show the mixed outcome: the page is read again although one of the
        // deletions failed.
        QCOMPARE(tileOfFile(window, first), 0);
        QVERIFY(tileOfFile(window, second) > 0);
        window.reject();
    }

    // ---- preferences and activation ------------------------------------------------------------

    // All six preferences chosen in one window come back in the next.
    void preferencesRoundTrip()
    {
        pagePrefs(5, 3, true);
        {
            // The first window has a scope of its own and is destroyed before the second is built,
            // so the second can know the choices only from the stored preferences.
            frmFileGallery window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // trigger() toggles a checkable item: this one goes from off to on, and the details
            // item below from on to off.
            window.searchAllFieldsItem()->trigger();
            window.rowsPerPageItem(3)->trigger();
            window.sizeSlider()->setValue(4);
            window.detailsItem()->trigger();
            // Setting the index from code does not send the signal a user's choice sends,
            // QComboBox::activated, so SortCriterionChosen() is called explicitly.
            window.sortBox()->setCurrentIndex(window.sortBox()->findText(QStringLiteral("File Size")));
            window.SortCriterionChosen();
            QVERIFY(window.sortAscending());   // sizes start ascending
            // Turned to descending so that the stored direction differs from the criterion's usual
            // one; otherwise the second window could pass without reading it.
            window.InvertSortDirection();
            window.exitButton()->click();
        }
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.searchAllFieldsItem()->isChecked());
        QCOMPARE(window.rowsPerPageCount(), 10);
        QVERIFY(window.rowsPerPageItem(3)->isChecked());
        QCOMPARE(window.sizeSlider()->value(), 4);
        QCOMPARE(window.tileSize(), 4500);
        QVERIFY(!window.detailsItem()->isChecked());
        QCOMPARE(window.sortBox()->currentText(), QStringLiteral("File Size"));
        QVERIFY(!window.sortAscending());
        // Largest first.
        QVERIFY(FilesFixture::value(QStringLiteral("SELECT fOrigFileSize FROM KS_sysFiles WHERE ID = %1").arg(window.tileFileID(1))).toInt()
                >= FilesFixture::value(QStringLiteral("SELECT fOrigFileSize FROM KS_sysFiles WHERE ID = %1").arg(window.tileFileID(2))).toInt());
        // From here on the settings are put back, since closing stores them and later tests expect
        // details on, the plain search and size 2. Rows and sort order are left, because the tests
        // that follow set them with pagePrefs().
        window.detailsItem()->trigger();
        // setChecked() does not send triggered(), so the search mode is changed by the separate
        // call that follows.
        window.searchAllFieldsItem()->setChecked(false);
        window.SearchModeChosen(false);
        window.sizeSlider()->setValue(2);
        window.reject();
    }

    // Before the first activation the commands change their settings but read no page; after
    // it a burst of resizes lays the page out once, 100 ms after the last, without a query.
    void refillsFollowActivation()
    {
        pagePrefs(25, 3, true);
        frmFileGallery window;
        // Loads the form without showing it: the first page is already there, but the window does
        // not count as activated.
        window.loadForm();
        QVERIFY(!window.isActivated());
        const int firstFile = window.tileFileID(1);
        // Cleared after loading, so the query and the layout of the first page are not counted.
        clearTraceRing();
        window.searchBox()->setText(QStringLiteral("photo-1"));
        window.Search();
        window.InvertSortDirection();
        window.RowsPerPageChosen(1);
        window.sizeSlider()->setValue(3);
        window.resize(window.width() + 40, window.height() + 20);
        // Longer than the 100 ms delay after a resize, so a layout wrongly scheduled by one of the
        // commands would have run by now.
        QTest::qWait(150);
        QCOMPARE(traced(1227), 0);
        QCOMPARE(traced(1225), 0);
        QCOMPARE(window.tileFileID(1), firstFile);
        // The settings themselves have changed, direction and tile size alike, although the first
        // tile still shows the same file.
        QVERIFY(!window.sortAscending());
        QCOMPARE(window.tileSize(), 3000);
        // Emptied before the window is shown, so the first activation reads the files without the
        // filter.
        window.searchBox()->clear();

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isActivated());
        // Lets a layout caused by showing the window finish before the ring is cleared; otherwise
        // it would be counted with the burst.
        QTest::qWait(150);
        clearTraceRing();
        // Five resizes 20 ms apart last about 100 ms in all. A delay counted from the first one
        // would run out around the end of the burst, while one that restarts with each resize
        // still has time left, so no layout may be traced yet.
        for (int i = 1; i <= 5; ++i) {
            window.resize(window.width() + 12, window.height() + 6);
            QTest::qWait(20);
        }
        QCOMPARE(traced(1225), 0);
        QTRY_COMPARE(traced(1225), 1);
        // Waits past another delay, so a second layout from the same burst would show.
        QTest::qWait(200);
        QCOMPARE(traced(1225), 1);
        QCOMPARE(traced(1227), 0);
        // In contrast to a resize, turning the page does run a query, exactly one.
        window.NextPage();
        QCOMPARE(traced(1227), 1);
        window.reject();
    }

    // A new preview size and a resize lay the page's rows out again as they were read: the same
    // tiles with the same captions, details and thumbnails, and no file's row is read again.
    void refillsReuseTheRowsRead()
    {
        // Sorted by name, so pictures lead and the page holds thumbnails to compare.
        pagePrefs(5, 1, true);
        currentUser().WriteUserPrefToDB(QStringLiteral("FileGalleryImageSize"), 2);
        frmFileGallery window;
        // A fixed size before the window is shown gives the later resize to 1100 by 700 a known
        // starting point.
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waits for the delayed layout after showing, so the snapshot and the counts start from a
        // settled page.
        QTest::qWait(150);
        // A tile: its file, its details and whether it shows a thumbnail.
        const auto tiles = [&window] {
            // Describes each tile as one line of text, so two pages can be compared as lists and a
            // difference shows which tile it is.
            QStringList list;
            for (int t = 1; t <= window.tileCount(); ++t) {
                QLabel *picture = window.tilePicture(t);
                list << QStringLiteral("%1|%2|%3")
                            .arg(window.tileFileID(t))
                            .arg(picture->property("info").toString())
                            .arg(picture->pixmap().isNull() ? QStringLiteral("no picture") : QStringLiteral("picture"));
            }
            return list;
        };
        const QStringList before = tiles();
        QVERIFY(before.size() >= 10);
        // The separator belongs to the filter: "no picture" also contains the word, but only a
        // tile with a thumbnail has it directly after "|".
        QVERIFY(before.filter(QStringLiteral("|picture")).size() > 0);
        clearTraceRing();
        // The slider lays the page out at once, without the delay of a resize, so the count is
        // checked with no wait in between.
        window.sizeSlider()->setValue(1);
        QCOMPARE(window.tileSize(), 1500);
        QvTest::snap(&window, QStringLiteral("files"), QStringLiteral("gallery-refilled-small"));
        QCOMPARE(traced(1225), 1);
        // The tiles per page follow the width; the rows read are laid out again as they were.
        const QStringList small = tiles();
        // The two pages may hold different numbers of tiles, so both lists are cut to the shorter
        // one. With 10 tiles before and 14 after, for example, the first 10 are compared.
        QCOMPARE(small.mid(0, before.size()), before.mid(0, small.size()));
        window.resize(1100, 700);
        // Two in total: one layout from the slider and one from the resize, retried because the
        // second comes with the delay.
        QTRY_COMPARE(traced(1225), 2);
        QCOMPARE(tiles().mid(0, before.size()), before.mid(0, tiles().size()));
        QCOMPARE(traced(1227), 0);
        // Not a single row was read again: both layouts used the rows kept from the first reading.
        QCOMPARE(traced(16101), 0);
        window.reject();
    }

    // Import opens the file manager for a gallery file; a stored file shows on a new query.
    void importThroughTheFileManager()
    {
        pagePrefs(25, 3, true);
        const QString path = m_root.path() + QStringLiteral("/import/zz-new-scan.png");
        QVERIFY(FilesFixture::writePicture(path, 80, 60));
        const int before = FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")).toInt();
        frmFileGallery window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PromptResponder prompts;
        // Cancelled here on purpose, unlike in replaceFromTheGallery(), so the path is entered by
        // hand in the window and the import has to work after a cancelled picker.
        prompts.answer(ibrCancel);   // the file picker that opens at once
        bool driven = false;
        QTimer::singleShot(50, this, [&] {
            auto *uploader = qobject_cast<frmFileUploader *>(QApplication::activeModalWidget());
            if (!uploader)
                return;
            // Checks the purpose while the window is open: the same task as bulk import but
            // without the bulk flag. It stays false if the window was not found.
            driven = uploader->currentTask == 4 && !uploader->bulkUploadMode;
            uploader->pathBox()->setText(path);
            uploader->Continue();
            // If the window is still open after the upload it is closed here, as click() below
            // returns only after that.
            if (uploader->isVisible())
                uploader->accept();
        });
        window.importButton()->click();
        QVERIFY(driven);
        QCOMPARE(FilesFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles")).toInt(), before + 1);
        // The status text comes from a new query, so the added file is counted without the test
        // asking for a refresh.
        QCOMPARE(window.statusText(), QStringLiteral("%1 files found. Displaying 1-%1").arg(before + 1));
        window.reject();
    }
};

// As with other test classes defined in a .cpp, the moc output has to follow the class, hence the
// include after this line.
QV_TEST_MAIN(tst_gallery_window)
#include "tst_gallery_window.moc"
