// The basic report's windows on the virtual "PDF" printer: the print dialog (scopes, copies,
// templates, printer and paper, preview and print), the preview window (click zoom, resizing)
// and the PDF files themselves, read back with pdfinfo, pdftotext and pdftoppm.

#include "EmptyDatabase.h"
#include "PrintContactsFixture.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "common/MousePointer.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/query/sqlQuery.h"
#include "reports/BasicReportRun.h"
#include "reports/PageMetrics.h"
#include "reports/PrintDialogRules.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "ui/DialogRegistry.h"
#include "ui/printing/PreviewPaper.h"
#include "ui/printing/PreviewRules.h"
#include "ui/printing/PrinterDrawTarget.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/ReportPreviewWindow.h"
#include "ui/printing/frmPrintPreview.h"
#include "ui/printing/frmPrintSettings.h"
#include "ui/ucScroller.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

void snap(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("reports"), name);
}

// whenModalShown takes these predicates to pick out the dialog it waits for, so they depend on the
// windows keeping exactly these object names.
bool isSettings(QWidget *w)
{
    return w->objectName() == QLatin1String("frmPrintSettings");
}
bool isPreview(QWidget *w)
{
    return w->objectName() == QLatin1String("frmPrintPreview");
}

// Records what the program asks the desktop to open.
class RecordingOpener : public ShellOpener
{
public:
    // The instance installs itself for its lifetime, and the destructor leaves no opener rather
    // than the previous one, so two recorders must not overlap.
    RecordingOpener() { setShellOpener(this); }
    ~RecordingOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        // The URL is recorded before the answer is given, so a refused open is counted as well as
        // an accepted one.
        urls << url;
        return accepts;
    }
    QList<QUrl> urls;
    // False: the desktop has no viewer for what it is handed.
    bool accepts = true;
};

// ---- reading PDF files back ---------------------------------------------------------------------

QString run(const QString &program, const QStringList &arguments)
{
    // Nothing here reports a failure: a program that can't be started yields an empty string,
    // which pdfPages turns into 0 and pdfText into empty text. A PDF tool missing from the machine
    // therefore shows up as a failed comparison further on.
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString &file)
{
    // Looks for the line of the form "Pages:   3"; mid(6) drops the six characters of "Pages:" and
    // trimmed() the padding. Without such a line the count is 0.
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    for (const QString &line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return 0;
}

// The same number for -f and -l limits the output to one page. With layout, the cells of one row
// stay together on one line; without it, the text comes as separate lines, which suits the titles.
QString pdfText(const QString &file, int page, bool layout = true)
{
    QStringList arguments{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)};
    if (layout)
        arguments << QStringLiteral("-layout");
    // The final "-" sends the text to standard output, where run() collects it.
    arguments << file << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

// Page k at 72 dpi, without smoothing, so that a line is whole pixels.
QImage pdfImage(const QString &file, int page)
{
    // With -singlefile the tool adds only ".png" to the prefix, so the page number is put in here
    // to keep pages of one file apart. The image lands beside the PDF, where printedFiles()
    // ignores it because of its extension.
    const QString prefix = file + QStringLiteral("-p") + QString::number(page);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-aa"), QStringLiteral("no"),
                                     QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), file, prefix});
    // An image that can't be loaded stays null through the conversion, so callers can test
    // isNull(); gridOf finds no lines in it.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Grey values run from 0 (black) to 255 (white), so anything darker than 160 counts. The point has
// to lie inside the image.
bool ink(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 160;
}

// Centimetres to pixels at the 72 dpi that pdfImage renders with: 2 cm is 56.7 px and the 21 cm
// width of A4 is 595.3 px.
double px(double cm)
{
    return cm * 72 / 2.54;
}

// The grid of a rendered page: the columns and rows that ink over (nearly) their whole run.
struct PageGrid {
    // Pixel positions in ascending order, after merged() has reduced neighbouring pixels of a line
    // to its first one.
    QList<int> verticals;
    QList<int> horizontals;
};

// Expects ascending positions. A line two pixels thick counts once, at its first pixel: {56, 57,
// 70} gives {56, 70}.
QList<int> merged(const QList<int> &positions)
{
    QList<int> lines;
    for (int p : positions) {
        if (lines.isEmpty() || p > lines.last() + 1)
            lines << p;
    }
    return lines;
}

// Rows are found first, because the outermost ones set the height over which columns are then
// judged. topCm and bottomCm matter only on a page without horizontal lines.
PageGrid gridOf(const QImage &image, double topCm, double bottomCm)
{
    PageGrid grid;
    // The run lies between the side margins of an A4 page with 2 cm margins, three pixels in from
    // each: x from 59 to 535.
    const int left = int(px(2)) + 3, right = int(px(19)) - 3;
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = left; x <= right; ++x)
            count += ink(image, x, y) ? 1 : 0;
        // Of the 477 pixels in the run at least 454 must be dark. Text never fills a row that far,
        // while a line with a few missing pixels still passes.
        if (count >= 0.95 * (right - left + 1))
            rows << y;
    }
    grid.horizontals = merged(rows);
    const int top = grid.horizontals.isEmpty() ? int(px(topCm)) : grid.horizontals.first();
    const int bottom = grid.horizontals.isEmpty() ? int(px(bottomCm)) : grid.horizontals.last();
    QList<int> columns;
    // The height check keeps the threshold below meaningful. With a single horizontal line top
    // equals bottom, no rows would be counted, the threshold would be negative and every column
    // would pass as a line.
    for (int x = 0; x < image.width() && bottom - top > 8; ++x) {
        int count = 0;
        for (int y = top + 3; y <= bottom - 3; ++y)
            count += ink(image, x, y) ? 1 : 0;
        // From top + 3 to bottom - 3 there are bottom - top - 5 rows, so this is again 95 per cent
        // of the run.
        if (count >= 0.95 * (bottom - top - 5))
            columns << x;
    }
    grid.verticals = merged(columns);
    return grid;
}

// Renews the global template that the print run and the preview use, so call it before the page
// metrics are taken. Grid 12 is the full grid, 10 rows only, 11 columns only and 0 none; page
// number position 4 is the bottom centre.
void useBasicTemplate(int grid, int pageNumbers)
{
    dbReportTemplate &t = RenewCurrentReportTemplate();
    // On A4 portrait, 2 cm margins leave an area of 17 by 25.7 cm, which the positions checked in
    // the cases are worked out from.
    t.prefMarginLeft = t.prefMarginTop = t.prefMarginRight = t.prefMarginBottom = 2;
    t.prefFontName = QStringLiteral("Arial");
    t.prefFontSize = 10;
    t.prefDrawGrid = grid;
    t.prefPageNumberPos = pageNumbers;
    // Paper code 9 is A4 and orientation 1 is portrait, the same values that init gives the
    // printer.
    t.lPaperCode = 9;
    t.lPaperOrientation = 1;
}

} // namespace

// The cases share one database, built once, and the program's global state: current printer,
// preferences, page metrics, template and user. init resets the printer, the print preferences and
// the export rights before each case; a case that changes other global state should put it back
// itself, as the pointer case does with a scope guard.
class tst_ui_printing : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Declared after m_root, so it is destroyed before the temporary folder that holds its data is
    // removed.
    PrintContactsFixture m_fixture;
    TestRecordList m_list;
    // Requests carry the address of this member, so it has to live longer than any dialog opened
    // with them.
    TestRecordWindow m_window;
    QString m_prints;

    // A folder that doesn't exist gives an empty list, which is the state init leaves behind.
    QStringList printedFiles() const { return QDir(m_prints).entryList({QStringLiteral("*.pdf")}, QDir::Files); }

    // A list printed on "PDF" through the preview window's printer run; the file written.
    QString printList(int scope, int grid, double strip, int *runPages = nullptr)
    {
        // The strip and the template are set before the metrics are taken, and the metrics before
        // the window is made. Each call repeats all three, so two prints in one case can differ in
        // their strips.
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QString::number(strip));
        useBasicTemplate(grid, 4);
        GetPrinterMetrics(pageMetrics(), 7);
        frmPrintPreview window;
        window.setPrintData(m_fixture.listRequest(&m_list, scope));
        // The window is never shown here. The run is finished when the call returns, so its page
        // total, result and file can be read straight after it.
        window.PrintRequestedData(otPrinter);
        if (runPages)
            *runPages = window.run().lastPageTotal;
        // Result 1 means printed; any other gives an empty name, which an isFile() check in the
        // calling case catches.
        return window.cRetPrintResult() == 1 ? window.lastWrittenFile() : QString();
    }

    // Opens the print dialog through the registry with the request and runs the action once
    // it shows.
    void openSettings(std::shared_ptr<dataStore> request, const std::function<void(frmPrintSettings *)> &action)
    {
        // Without this flag a dialog that never appeared would skip every check in the action, and
        // the case would pass.
        bool ran = false;
        // Has to be armed before the dialog is opened, since open() doesn't return until the modal
        // dialog has closed. That is also why the lambda may capture locals by reference.
        QvTest::whenModalShown(isSettings, [&](QWidget *w) {
            ran = true;
            action(qobject_cast<frmPrintSettings *>(w));
            // A failed check leaves the dialog open: close it, so that the next case runs.
            if (w->isVisible())
                qobject_cast<QDialog *>(w)->reject();
        });
        DialogRegistry::open(QStringLiteral("frmPrintSettings"), nullptr, {{QStringLiteral("dsPrintData"), request}});
        QVERIFY(ran);
    }

    // The request as a single record's window makes it: scope 15, the selected records, with only
    // record 5 in the list. That matches the "Contact 005" and "Note 5" that initTestCase puts
    // into m_window.
    std::shared_ptr<dataStore> windowRequest()
    {
        auto request = std::make_shared<dataStore>();
        request->dtObjectType = 5;
        request->dtScope = 15;
        request->dtTargetDW = &m_window;
        request->dtSelRecList = {5};
        return request;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(m_fixture.build(m_root.path() + QStringLiteral("/data/")));
        // The table and the view stay owned by the fixture; the list only points at them.
        m_list.table = m_fixture.contacts;
        m_list.view = m_fixture.allView.get();
        m_window.table = m_fixture.contacts;
        m_window.title = QStringLiteral("Contact 005");
        // The printed record shows these texts, and directPrintClosesTheDialog looks for the first
        // two in its PDF.
        m_window.fields = {{m_fixture.name, 1, QStringLiteral("Contact 005")},
                           {m_fixture.notes, 2, QStringLiteral("Note 5")},
                           {m_fixture.amount, 3, QStringLiteral("7.50")}};
        m_prints = m_root.path() + QStringLiteral("/prints");
        // Saved once for all cases. init removes the folder but not this setting, so each print
        // writes into a folder that may have to be created first.
        SavePrefSetting(QStringLiteral("PdfOutputFolder"), m_prints);
    }

    // Disconnects while m_root still exists, since the data folder lies inside it and goes away
    // with the test object.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    void init()
    {
        // The printer is chosen first because the paper and orientation calls below act on
        // whichever printer is current.
        QVERIFY(SelectCurrentPrinter(pdfPrinterName));
        SetCurrentPrinterPaper(9);
        SetCurrentPrinterOrientation(1);
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QStringLiteral("0"));
        SavePrefSetting(QStringLiteral("PrintDeviceName"), pdfPrinterName);
        SavePrefSetting(QStringLiteral("PrintPaperSize"), QStringLiteral("9"));
        SavePrefSetting(QStringLiteral("PrintOrientation"), QStringLiteral("1"));
        // "-1" stands for the basic report's default template, so no case starts with a template
        // remembered by an earlier one.
        currentUser().WriteUserPrefToDB(QStringLiteral("PrintLastReportID"), QStringLiteral("-1"));
        // Without a maker the dialog offers the basic report alone. Clearing it here also covers a
        // custom template case that stopped at a failed check before its own reset.
        setCustomReportWindowMaker({});
        // listRequestScopes takes the any-user right away; here each case gets both rights back.
        m_fixture.contacts->authExportAnyUser = m_fixture.contacts->authExportOwner = true;
        // Makes printedFiles() count only what the running case has written.
        QDir(m_prints).removeRecursively();
    }

    // ---- the PDF files ----------------------------------------------------------------------

    // Boxes drawn at known centimetres land at the same places of the paper, with or without
    // unprintable strips.
    void boxesLandWhereTheyAreDrawn_data()
    {
        QTest::addColumn<double>("strip");
        QTest::newRow("no strips") << 0.0;
        QTest::newRow("0.5 cm strips") << 0.5;
    }
    void boxesLandWhereTheyAreDrawn()
    {
        QFETCH(double, strip);
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QString::number(strip));
        useBasicTemplate(12, 0);
        GetPrinterMetrics(pageMetrics(), 7);
        // Declared outside the block because the target has to be finished and destroyed before
        // pdftoppm reads the file, while its name is still needed afterwards.
        QString file;
        {
            PrinterDrawTarget target(CurrentPrinterDevice(), true, QStringLiteral("Boxes"));
            file = target.writtenFile();
            // The cursor is set in centimetres from the paper's edge, while Line takes positions
            // measured from the printable area. That is why the fixed numbers below have the
            // offset taken off: with an offset of 0.5, paper position 8 is passed as 7.5.
            target.SetCursorX(3);
            target.SetCursorY(4);
            // The last argument turns the line into a box with these two points as opposite
            // corners, here from (3, 4) to (8, 10) on the paper.
            target.Line(target.CurrentX, target.CurrentY, 8 - target.offsetX, 10 - target.offsetY, 0, true);
            target.Line(12 - target.offsetX, 5 - target.offsetY, 18 - target.offsetX, 5 - target.offsetY, 0);
            // After a line the cursor stands at its end, and GetCursorX gives it from the paper's
            // edge again: 18, not 18 less the offset.
            QCOMPARE(target.GetCursorX(), 18.0);
            target.EndDoc();
        }
        const QImage page = pdfImage(file, 1);
        QVERIFY(!page.isNull());
        // Searches the nine pixels around a point, so a line may be off by one pixel, about 0.035
        // cm, through rounding.
        const auto near = [&](double xCm, double yCm) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (ink(page, int(std::lround(px(xCm))) + dx, int(std::lround(px(yCm))) + dy))
                        return true;
            return false;
        };
        // The left and right sides are probed at three heights; the empty middle at 5.5 cm shows
        // that the box is an outline and not filled.
        for (double y : {4.5, 7.0, 9.5}) {
            QVERIFY2(near(3, y) && near(8, y), qPrintable(QString::number(y)));
            QVERIFY(!near(5.5, y));
        }
        for (double x : {4.0, 6.0})
            QVERIFY(near(x, 4) && near(x, 10));
        // The single line runs from 12 to 18 cm. Half a centimetre below it, about 14 pixels, the
        // paper must be blank, so no second box was drawn.
        QVERIFY(near(12.5, 5) && near(17.5, 5) && !near(15, 5.5));
    }

    // Where no viewer opens the PDF file, the user is told where it was written; where one opens
    // it, nothing is said.
    void pdfPrintWithoutAViewerSaysWhereItWent()
    {
        // Both objects are made anew in each round, so the counts of prompts and URLs start at
        // zero for each viewer setting.
        for (const bool viewer : {false, true}) {
            PromptResponder prompts;
            RecordingOpener opener;
            opener.accepts = viewer;
            const QString file = printList(16, 12, 0);
            QVERIFY(QFileInfo(file).isFile());
            QCOMPARE(opener.urls.size(), 1);
            if (viewer) {
                QCOMPARE(prompts.asked().size(), 0);
                continue;
            }
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().first().title, QStringLiteral("Print"));
            // The message shows the path with the platform's own separators, so the file name is
            // converted before the comparison.
            QVERIFY2(prompts.asked().first().message.contains(QDir::toNativeSeparators(file)),
                     qPrintable(prompts.asked().first().message));
        }
    }

    // About 100 records of "Contacts" with view "All" on A4 portrait with 2 cm margins, a full
    // grid and page numbers at the bottom centre: the file, its text and its ink.
    void listPrintsAsLaidOut()
    {
        PromptResponder prompts;
        RecordingOpener opener;
        int runPages = 0;
        const QString file = printList(16, 12, 0, &runPages);
        QVERIFY(QFileInfo(file).isFile());
        QCOMPARE(QFileInfo(file).absolutePath(), QDir(m_prints).absolutePath());
        QVERIFY(QFileInfo(file).fileName().startsWith(QLatin1String("Quorvel - Contacts_")));
        QCOMPARE(opener.urls.size(), 1);
        QCOMPARE(opener.urls.first().toLocalFile(), file);
        const int pages = pdfPages(file);
        // At least three pages, so that there is a first, a middle and a last page for the header
        // and number checks below.
        QVERIFY(pages >= 3);
        QCOMPARE(pages, runPages);
        QVERIFY(run(QStringLiteral("pdfinfo"), {file}).contains(QLatin1String("(A4)")));

        // The preview shows as many pages.
        {
            frmPrintPreview preview;
            preview.setPrintData(m_fixture.listRequest(&m_list, 16));
            preview.show();
            // Pages are still being made after show() returns, so the count is final only once
            // isLoading is false.
            QTRY_VERIFY(!preview.isLoading);
            QCOMPARE(preview.pageCount(), pages);
        }

        const QStringList first = pdfText(file, 1, false).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(first.value(0).trimmed(), QStringLiteral("Contacts"));
        QCOMPARE(first.value(1).trimmed(), QStringLiteral("All"));
        QStringList names;
        for (int k = 1; k <= pages; ++k) {
            QStringList lines = pdfText(file, k).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // Collapses the wide gaps between columns that -layout leaves, so that the header can
            // be compared as "Name Notes Amount".
            for (QString &line : lines)
                line = line.simplified();
            // The form feed that pdftotext puts after a page becomes an empty string through
            // simplified(). Removing it here makes the page number the last line.
            lines.removeAll(QString());
            // Only the first page carries the table name and the view name above the column
            // header.
            if (k == 1)
                lines = lines.mid(2);
            QVERIFY2(lines.value(0).startsWith(QLatin1String("Name Notes Amount")), qPrintable(lines.value(0)));
            QCOMPARE(lines.last(), QString::number(k));
            for (const QString &line : lines) {
                // "Contact 005" is 11 characters long, so left(11) keeps the name and drops the
                // notes and the amount.
                if (line.startsWith(QLatin1String("Contact ")))
                    names << line.left(11);
            }
        }
        QStringList expected;
        for (int id = 1; id <= 100; ++id)
            expected << PrintContactsFixture::recordName(id);
        // Comparing the whole list in order shows that no record is lost, repeated or moved at a
        // page break.
        QCOMPARE(names, expected);

        // Ink: the column lines only, evenly spaced rows, nothing outside the margins but the
        // page number, no outline colour.
        const QImage page = pdfImage(file, 1);
        QVERIFY(!page.isNull());
        // 27.7 is the lower margin line, the 29.7 cm height of A4 less 2 cm.
        const PageGrid grid = gridOf(page, 2, 27.7);
        QCOMPARE(grid.verticals.size(), 4);
        // Three columns share the 17 cm between the margins as 1:2:1, that is 4.25, 8.5 and 4.25
        // cm, which gives these four lines.
        const double columns[] = {2.0, 6.25, 14.75, 19.0};
        // Found lines are whole pixels while the wanted positions are not, 6.25 cm being 177.2 px,
        // hence the tolerance of 1.5.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(qAbs(grid.verticals.at(i) - px(columns[i])) <= 1.5, qPrintable(QString::number(grid.verticals.at(i))));
        QVERIFY(grid.horizontals.size() > 10);
        // One gap serves as the measure for all the others; each may differ by one pixel, since
        // equal heights in centimetres round to unequal numbers of pixels.
        const int pitch = grid.horizontals.at(2) - grid.horizontals.at(1);
        for (int i = 1; i < grid.horizontals.size(); ++i)
            QVERIFY(qAbs(grid.horizontals.at(i) - grid.horizontals.at(i - 1) - pitch) <= 1);
        // The area within the margins with a little slack, x from 55 to 538 and y from 55 to 785.
        // The second rectangle surrounds the page number, about the middle of the 21 cm width and
        // 28 to 29 cm down.
        const QRect inside(int(px(2)) - 1, int(px(2)) - 1, int(px(17)) + 3, int(px(25.7)) + 3);
        const QRect number(int(px(9.8)), int(px(28.0)), int(px(1.5)), int(px(1.0)));
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb c = page.pixel(x, y);
                // Tested on every pixel, because a light red can be too bright for ink(): (255,
                // 128, 128) has grey value 171, but its red exceeds its green by 127. Plain grey
                // passes, as its channels are equal.
                QVERIFY2(!(qRed(c) > 200 && qRed(c) - qGreen(c) > 60), "light red ink on the printed page");
                if (ink(page, x, y))
                    QVERIFY2(inside.contains(x, y) || number.contains(x, y), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            }
        }
        const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/reports");
        QDir().mkpath(shots);
        // Kept for looking at; no check compares it with an earlier picture.
        page.save(shots + QStringLiteral("/list-pdf-page1.png"));

        // The same with 0.5 cm strips: the same pages and lines within a pixel.
        const QString stripped = printList(16, 12, 0.5);
        QCOMPARE(pdfPages(stripped), pages);
        const PageGrid other = gridOf(pdfImage(stripped, 1), 2, 27.7);
        // The sizes are compared first because the loops below use the indices of one grid to read
        // from the other.
        QCOMPARE(other.verticals.size(), grid.verticals.size());
        QCOMPARE(other.horizontals.size(), grid.horizontals.size());
        for (int i = 0; i < grid.verticals.size(); ++i)
            QVERIFY(qAbs(other.verticals.at(i) - grid.verticals.at(i)) <= 1);
        for (int i = 0; i < grid.horizontals.size(); ++i)
            QVERIFY(qAbs(other.horizontals.at(i) - grid.horizontals.at(i)) <= 1);
    }

    void gridStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("columns");
        QTest::newRow("10 horizontal") << 10 << true << false;
        QTest::newRow("11 vertical") << 11 << false << true;
        QTest::newRow("0 none") << 0 << false << false;
    }
    void gridStyles()
    {
        QFETCH(int, style);
        QFETCH(bool, rows);
        QFETCH(bool, columns);
        PromptResponder prompts;
        RecordingOpener opener;
        const QString file = printList(16, style, 0);
        // With style 11 there are no horizontal lines, so these limits decide where columns are
        // measured; they have to stay inside the grid, below the titles and above its end.
        const PageGrid grid = gridOf(pdfImage(file, 1), 3.5, 27.0);
        QCOMPARE(!grid.horizontals.isEmpty(), rows);
        // Either all four column lines are there or none; with rows only, no pixel column is dark
        // over enough of its height to count.
        QCOMPARE(grid.verticals.size(), columns ? 4 : 0);
    }

    // ---- the preview window -------------------------------------------------------------------

    void zoomStates_data()
    {
        // State 0 is the whole page, 1 the page width and 2 twice that; buttons are 1 left, 2
        // right and 4 middle. Left goes one state up and right one down, stopping at the ends.
        // Middle does something only at page width, where it returns to the whole page.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("zoom");
        QTest::newRow("whole page, left") << 0 << 1 << 1 << true;
        QTest::newRow("whole page, right") << 0 << 2 << 0 << false;
        QTest::newRow("whole page, middle") << 0 << 4 << 0 << false;
        QTest::newRow("page width, left") << 1 << 1 << 2 << true;
        QTest::newRow("page width, right") << 1 << 2 << 0 << true;
        QTest::newRow("page width, middle") << 1 << 4 << 0 << true;
        QTest::newRow("twice, left") << 2 << 1 << 2 << false;
        QTest::newRow("twice, right") << 2 << 2 << 1 << true;
        QTest::newRow("twice, middle") << 2 << 4 << 2 << false;
    }
    void zoomStates()
    {
        QFETCH(int, state);
        QFETCH(int, button);
        QFETCH(int, next);
        QFETCH(bool, zoom);
        // Starts as the opposite of the expected answer, so the check also fails if the function
        // leaves the flag unset.
        bool zoomed = !zoom;
        QCOMPARE(PreviewRules::NextZoomState(state, button, &zoomed), next);
        QCOMPARE(zoomed, zoom);
    }

    // The current page is the first whose bottom lies below half the viewport; navigation
    // stays within the stack and does nothing without pages.
    void currentPageAndNavigation()
    {
        using PreviewRules::PageBox;
        // Each box is a top and a height, so the bottoms lie at 3000, 8150 and 13300.
        const QList<PageBox> pages = {{-2000, 5000}, {3150, 5000}, {8300, 5000}};
        QCOMPARE(PreviewRules::CurrentPage(pages, 5000), 1);    // page 1's bottom 3000 > 2500
        QCOMPARE(PreviewRules::CurrentPage(pages, 6000), 2);    // 3000 is not below 3000
        QCOMPARE(PreviewRules::CurrentPage({}, 6000), 0);
        // The only page ends at -8000, above the viewport, so no page is current and the result is
        // 0 as for an empty stack.
        QCOMPARE(PreviewRules::CurrentPage({{-9000, 1000}}, 6000), 0);
        // The arguments are the command, the current page and the page count. Command 1 goes to
        // the first page, 2 back, 3 forward and 4 to the last; a step past either end stays where
        // it is.
        QCOMPARE(PreviewRules::NavigationTarget(2, 1, 3), 1);
        QCOMPARE(PreviewRules::NavigationTarget(3, 3, 3), 3);
        QCOMPARE(PreviewRules::NavigationTarget(3, 1, 3), 2);
        QCOMPARE(PreviewRules::NavigationTarget(1, 2, 3), 1);
        QCOMPARE(PreviewRules::NavigationTarget(4, 1, 3), 3);
        // Without pages the answer is 0, not 1, so a caller can tell that there is nothing to go
        // to.
        QCOMPARE(PreviewRules::NavigationTarget(3, 0, 0), 0);
    }

    // Clicks on a page step through the zoom states; every state is looked at.
    void previewZoomsByClicks()
    {
        PromptResponder prompts;
        useBasicTemplate(12, 4);
        GetPrinterMetrics(pageMetrics(), 7);
        frmPrintPreview preview;
        preview.setPrintData(m_fixture.listRequest(&m_list, 16));
        preview.show();
        QTRY_VERIFY(!preview.isLoading);
        QCOMPARE(preview.zoomState, 1);
        QCOMPARE(preview.lblCurrentPage->text(), QStringLiteral("Page: 1"));
        QVERIFY(preview.stsPanel->text().endsWith(QLatin1String(" pages total")));
        QVERIFY(QvTest::cutCaptions(&preview).isEmpty());
        snap(&preview, QStringLiteral("preview-page-width"));
        const double widthScale = preview.previewScale();
        QTest::mouseClick(preview.pageAt(1), Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(preview.zoomState, 2);
        // The factor is kept below 2 so that small differences in the available width don't fail
        // the check.
        QVERIFY(preview.previewScale() > 1.8 * widthScale);
        snap(&preview, QStringLiteral("preview-twice-width"));
        // A left click at the largest state must leave it alone; the two right clicks that follow
        // step back through page width to the whole page.
        QTest::mouseClick(preview.pageAt(1), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(preview.zoomState, 2);
        QTest::mouseClick(preview.pageAt(1), Qt::RightButton, {}, QPoint(100, 100));
        QCOMPARE(preview.zoomState, 1);
        QTest::mouseClick(preview.pageAt(1), Qt::RightButton, {}, QPoint(100, 100));
        QCOMPARE(preview.zoomState, 0);
        QVERIFY(preview.previewScale() < widthScale);
        snap(&preview, QStringLiteral("preview-whole-page"));
        // 4 is the command for the last page, as in NavigationTarget, and not a page number; the
        // label is therefore compared with pageCount().
        preview.GoToPage(4);
        QCOMPARE(preview.lblCurrentPage->text(), QStringLiteral("Page: %1").arg(preview.pageCount()));
        preview.GoToPage(1);
        QCOMPARE(preview.lblCurrentPage->text(), QStringLiteral("Page: 1"));
    }

    // A burst of resizes renders once, 500 ms after the last; resizes while loading start none.
    void resizesRenderOnceAfterTheLast()
    {
        PromptResponder prompts;
        useBasicTemplate(12, 4);
        GetPrinterMetrics(pageMetrics(), 7);
        frmPrintPreview preview;
        preview.setPrintData(m_fixture.listRequest(&m_list, 15));
        preview.show();
        // This resize comes while the first run is still loading, so it must not start the delay
        // timer; the single render counted below confirms it.
        preview.resize(preview.width() + 10, preview.height());
        QVERIFY(!preview.timerResizeDelay->isActive());   // still loading
        QTRY_VERIFY(!preview.isLoading);
        const int rendered = preview.previewRenderCount();
        QCOMPARE(rendered, 1);
        // Five resizes 100 ms apart each restart the 500 ms delay, so right after the loop the
        // last one is only about 100 ms old and nothing may have been rendered yet.
        for (int i = 1; i <= 5; ++i) {
            preview.resize(preview.width() + 20, preview.height() + 10);
            QTest::qWait(100);
        }
        QCOMPARE(preview.previewRenderCount(), rendered);
        QTRY_COMPARE_WITH_TIMEOUT(preview.previewRenderCount(), rendered + 1, 2000);
        // Waits longer than the delay once more, so that a second render still pending would show
        // up in the count.
        QTest::qWait(700);
        QCOMPARE(preview.previewRenderCount(), rendered + 1);
    }

    // A run shows the hourglass on the pointer stack and takes it off once: the pointer shown
    // before is back after a run that failed (the failure takes the hourglass off early) and
    // after a window closed while busy.
    void busyPointerPushedAndPoppedOnce()
    {
        PromptResponder prompts;
        const bool switchWasOn = mousePointerSwitch();
        // A failed check returns from the function at once, so the reset of the pointer stack and
        // its switch is left to the guard.
        const auto restore = qScopeGuard([switchWasOn] {
            ResetMousePointer();
            setMousePointerSwitch(switchWasOn);
        });
        setMousePointerSwitch(true);
        // 13 plays the pointer that was showing before the run. The depths checked below count it
        // as 1, so the stack has to be empty at this point.
        PushPopMousePointer(13);
        useBasicTemplate(12, 4);
        GetPrinterMetrics(pageMetrics(), 7);
        {
            // Never shown, the window has no page size: the run fails at its first page.
            frmPrintPreview preview;
            preview.setPrintData(m_fixture.listRequest(&m_list, 15));
            preview.PrintRequestedData(otPreviewPages);
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().first().message, QStringLiteral("Printer returned error or print canceled by user"));
            // If the end of the run popped again after the failure already had, 13 would be gone
            // and the depth would be 0.
            QCOMPARE(currentMousePointer(), 13);
            QCOMPARE(mousePointerDepth(), 1);
            // The second call must not push again: the depth is 2, for pointer 13 and one
            // hourglass, which is 11.
            preview.setBusyPointer(true);
            preview.setBusyPointer(true);
            QCOMPARE(currentMousePointer(), 11);
            QCOMPARE(mousePointerDepth(), 2);
        }
        // The window went out of scope while still busy, and its destruction has to take its one
        // hourglass off.
        QCOMPARE(currentMousePointer(), 13);
        QCOMPARE(mousePointerDepth(), 1);
    }

    // ---- the print dialog ---------------------------------------------------------------------

    void copiesAreKeptBetweenOneAnd999_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Text that is no number is treated like a value below the range and becomes 1; a fraction
        // is cut off, not rounded, so 2.7 gives 2.
        QTest::newRow("0") << "0" << "1";
        QTest::newRow("-4") << "-4" << "1";
        QTest::newRow("no number") << "x" << "1";
        QTest::newRow("1000") << "1000" << "999";
        QTest::newRow("2.7") << "2.7" << "2";
        QTest::newRow("12") << "12" << "12";
    }
    void copiesAreKeptBetweenOneAnd999()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(PrintDialogRules::LimitedCopies(typed), kept);
    }

    // A list request: the scope buttons and their counts; the arrows keep the copies in range.
    void listRequestScopes()
    {
        PromptResponder prompts;
        auto request = m_fixture.listRequest(&m_list, 15);
        request->dtSelRecList = {1, 2, 3};
        m_fixture.contacts->authExportAnyUser = false;   // own records only: 50 of 100
        // The user is set both in the user object and as the current user ID before the dialog
        // opens, so that ownership is judged for user 7.
        currentUser().ID = 7;
        setCurrentUserID(7);
        openSettings(request, [&](frmPrintSettings *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Print Settings"));
            QVERIFY(w->rdScope[0]->isChecked() && w->rdScope[0]->isEnabled());
            QCOMPARE(w->lblRecordCount->text(), QStringLiteral("3 record(s) to print"));
            QCOMPARE(w->cmbReportMode->count(), 1);   // no custom report window is installed
            QCOMPARE(w->cmbReportTemplates->currentText(), QStringLiteral("Default Template"));
            QCOMPARE(w->cmbPrinters->currentText(), pdfPrinterName);
            QCOMPARE(w->cmbPaperSizes->currentData().toInt(), 9);
            QVERIFY(QvTest::cutCaptions(w).isEmpty());
            snap(w, QStringLiteral("print-settings-list"));
            w->rdScope[1]->click();
            QCOMPARE(w->lblRecordCount->text(), QStringLiteral("100 record(s) to print"));
            // Scope 16 follows the export rights: with the any-user right off, only the 50 records
            // owned by user 7 are counted.
            w->rdScope[2]->click();
            QCOMPARE(w->lblRecordCount->text(), QStringLiteral("50 record(s) to print"));
            QCOMPARE(w->GetSelectedScope(), 16);
            // The arrows are tried at both limits, where a click has to leave the number as it is.
            w->txtCopies->setText(QStringLiteral("999"));
            w->udCopiesUp->click();
            QCOMPARE(w->txtCopies->text(), QStringLiteral("999"));
            w->txtCopies->setText(QStringLiteral("1"));
            w->udCopiesDown->click();
            QCOMPARE(w->txtCopies->text(), QStringLiteral("1"));
            w->cmdCancel->click();
        });
        // The dialog was left with scope 16 selected, so an unchanged 15 shows that the choice
        // stayed in the dialog.
        QCOMPARE(request->dtScope, 15);   // Cancel writes no scope
    }

    // A record-window request: scope locked to the one record.
    void recordRequestScope()
    {
        PromptResponder prompts;
        auto request = windowRequest();
        openSettings(request, [&](frmPrintSettings *w) {
            QCOMPARE(w->targetTable(), m_fixture.contacts);
            QVERIFY(w->rdScope[0]->isChecked());
            // The one record is the only possible choice, so all scope buttons are disabled,
            // including the checked one.
            for (QRadioButton *scope : w->rdScope)
                QVERIFY(!scope->isEnabled());
            QCOMPARE(w->lblRecordCount->text(), QStringLiteral("1 record(s) to print"));
            QVERIFY(QvTest::cutCaptions(w).isEmpty());
            snap(w, QStringLiteral("print-settings-record"));
            w->cmdCancel->click();
        });
        QCOMPARE(request->dtScope, 15);
    }

    // Without a request, or with one whose window has gone, nothing is shown.
    void noRequestShowsNothing()
    {
        // The registry reports the dialog as opened even though it had nothing to show; only the
        // empty results tell the difference.
        const DialogRegistry::Outcome outcome = DialogRegistry::open(QStringLiteral("frmPrintSettings"), nullptr, {});
        QVERIFY(outcome.opened);
        QVERIFY(outcome.results.isEmpty());
        auto gone = std::make_shared<dataStore>();
        gone->dtObjectType = 5;
        {
            TestRecordWindow window;
            // The request outlives the window it points at, so the dialog has to notice that its
            // target is gone before using it.
            gone->dtTargetDW = &window;
        }
        // No responder is armed here: a dialog that did show would hold the test in its modal loop
        // instead of reaching the next check.
        DialogRegistry::open(QStringLiteral("frmPrintSettings"), nullptr, {{QStringLiteral("dsPrintData"), gone}});
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // A direct print to "PDF" closes the dialog and stores the basic report's settings.
    void directPrintClosesTheDialog()
    {
        PromptResponder prompts;
        RecordingOpener opener;
        // A remembered printer that isn't installed makes the dialog fall back on the current one,
        // which init has set to "PDF".
        SavePrefSetting(QStringLiteral("PrintDeviceName"), QStringLiteral("No Such Printer"));
        SavePrefSetting(QStringLiteral("PrintOrientation"), QStringLiteral("1"));
        bool closed = false;
        openSettings(windowRequest(), [&](frmPrintSettings *w) {
            QCOMPARE(w->cmbPrinters->currentText(), CurrentPrinterName());   // not installed: the current one
            w->rdOrientation[1]->click();
            w->cmdPrint->click();
            // Read inside the action, because openSettings closes a dialog that is still visible
            // and would hide the difference.
            closed = !w->isVisible();
            if (!closed)
                w->cmdCancel->click();
        });
        QVERIFY(closed);
        QCOMPARE(printedFiles().size(), 1);
        const QString file = QDir(m_prints).filePath(printedFiles().first());
        const QString text = pdfText(file, 1, false);
        QVERIFY2(text.contains(QLatin1String("Contact 005")) && text.contains(QLatin1String("Note 5")), qPrintable(text));
        QCOMPARE(opener.urls.value(0).toLocalFile(), file);
        // The name of the printer really used replaces the unknown one, and the landscape choice
        // is stored as 2.
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintDeviceName")), pdfPrinterName);
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintOrientation")), QStringLiteral("2"));
        QCOMPARE(currentUser().ReadUserPrefFromDB(QStringLiteral("PrintLastReportID"), QString()), QStringLiteral("-1"));
    }

    // A preview closed without printing shows the dialog again with its choices.
    void previewClosedShowsTheDialogAgain()
    {
        PromptResponder prompts;
        int shown = 0;
        bool previewSeen = false;
        // A named std::function rather than a plain lambda, because the handler has to pass itself
        // on for the dialog's second appearance.
        std::function<void(QWidget *)> onSettings;
        onSettings = [&](QWidget *widget) {
            auto *w = qobject_cast<frmPrintSettings *>(widget);
            ++shown;
            if (shown == 1) {
                w->rdOrientation[1]->click();
                w->rdScope[1]->click();
                // Armed before the preview button is clicked, since that click returns only after
                // the preview has closed. For the same reason the dialog's return is armed inside,
                // just before the preview's exit button is clicked.
                QvTest::whenModalShown(isPreview, [&](QWidget *p) {
                    auto *preview = qobject_cast<frmPrintPreview *>(p);
                    QTRY_VERIFY(!preview->isLoading);
                    previewSeen = preview->pageCount() > 0;
                    snap(preview, QStringLiteral("preview-from-dialog"));
                    QvTest::whenModalShown(isSettings, onSettings);
                    preview->cmdExit->click();
                });
                w->cmdOpenPreview->click();
                return;
            }
            // The second appearance has to show the choices made in the first, landscape and the
            // second scope.
            QVERIFY(w->rdOrientation[1]->isChecked());
            QVERIFY(w->rdScope[1]->isChecked());
            w->cmdCancel->click();
        };
        QvTest::whenModalShown(isSettings, onSettings);
        DialogRegistry::open(QStringLiteral("frmPrintSettings"), nullptr,
                             {{QStringLiteral("dsPrintData"), m_fixture.listRequest(&m_list, 15)}});
        QVERIFY(previewSeen);
        // Exactly two: the first showing and the one after the preview. A third would mean that
        // Cancel had brought the dialog back.
        QCOMPARE(shown, 2);
        QVERIFY(printedFiles().isEmpty());
    }

    // With a custom report window installed: the remembered template of another catalog opens
    // the catalog's first template; "-1" opens the basic report; a custom size is offered last
    // and chosen without changing the printer's paper.
    void customTemplatesAndPaper()
    {
        PromptResponder prompts;
        class CustomDouble : public ReportPreviewWindow
        {
        public:
            void setPrintData(std::shared_ptr<dataStore>) override {}
            int cRetPrintResult() const override { return -2; }
            void PrintRequestedData(int) override {}
            int showModal() override { return 0; }
        };
        setCustomReportWindowMaker([](QWidget *) { return std::make_unique<CustomDouble>(); });
        // Paper code 256 marks a custom size, given in thousandths of a centimetre: 10000 by 15000
        // is 10 by 15 cm, as the page width check below confirms.
        const int custom = EmptyDatabase::insertRow(18, {{QStringLiteral("reportName"), QStringLiteral("Contact Cards")},
                                                         {QStringLiteral("repTableID"), m_fixture.contacts->ID},
                                                         {QStringLiteral("repPaperCode"), 256},
                                                         {QStringLiteral("repPaperWidth"), 10000},
                                                         {QStringLiteral("repPaperHeight"), 15000}});
        // Belongs to a different table ID, so it must not be listed for the contacts even though
        // it is the remembered template.
        const int other = EmptyDatabase::insertRow(18, {{QStringLiteral("reportName"), QStringLiteral("Elsewhere")},
                                                        {QStringLiteral("repTableID"), m_fixture.contacts->ID + 100}});
        QVERIFY(custom > 0 && other > 0);
        currentUser().WriteUserPrefToDB(QStringLiteral("PrintLastReportID"), QString::number(other));
        openSettings(windowRequest(), [&](frmPrintSettings *w) {
            QCOMPARE(w->cmbReportMode->count(), 2);
            QCOMPARE(w->cmbReportMode->currentText(), QStringLiteral("Custom Reporting"));
            QCOMPARE(w->cmbReportTemplates->count(), 1);
            QCOMPARE(w->cmbReportTemplates->currentText(), QStringLiteral("Contact Cards"));
            QCOMPARE(w->cmbPaperSizes->itemText(w->cmbPaperSizes->count() - 1), QStringLiteral("Custom Size"));
            QCOMPARE(w->cmbPaperSizes->currentData().toInt(), 256);
            // The custom size goes into the page metrics only; the printer itself stays on A4.
            QCOMPARE(CurrentPrinterPaperCode(), 9);
            QVERIFY(qAbs(pageMetrics().pageWidth - 10.0f) < 0.01f);
            w->cmdCancel->click();
        });
        // Both template rows still exist, so it is the remembered "-1" alone that brings the basic
        // report back.
        currentUser().WriteUserPrefToDB(QStringLiteral("PrintLastReportID"), QStringLiteral("-1"));
        openSettings(windowRequest(), [&](frmPrintSettings *w) {
            QCOMPARE(w->cmbReportMode->currentText(), QStringLiteral("Basic Reporting"));
            QCOMPARE(w->cmbReportTemplates->currentData().toInt(), -1);
            w->cmdCancel->click();
        });
        setCustomReportWindowMaker({});
    }
};

// The test class is defined in a .cpp file, so the generated .moc has to be included after it for
// its signals and slots to link.
QV_TEST_MAIN(tst_ui_printing)
#include "tst_ui_printing.moc"
