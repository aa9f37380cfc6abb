// The custom report's preview window through its real widgets (first display at 93 %, the zoom
// list and the refit after resizing, keys, the boundaries switch, placement) and the custom
// report on the virtual "PDF" printer: a label sheet read back with pdfinfo, pdftotext and
// pdftoppm, and a freeform template printed from the print dialog's "Custom Reporting".

#include "CustomReportFixture.h"
#include "EmptyDatabase.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "UserLocale.h"
#include "WindowShots.h"

#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "reports/PageMetrics.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/FieldValueText.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "system/Registry.h"
#include "system/ShellOpener.h"
#include "ui/DialogRegistry.h"
#include "ui/printing/PreviewPaper.h"
#include "ui/printing/PreviewPlacement.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/frmPrintSettings.h"
#include "ui/printing/frmReportPreview.h"
#include "ui/ucScroller.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace B = CustomReportBuilder;

namespace {

// Fixes the picture group, so the tests below pass just a window and a name.
void snap(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("reports"), name);
}

// Registers itself as the application's shell opener for its own lifetime, so a printed file's URL
// is recorded instead of starting a viewer. It must be created before the printing and outlive it.
// The destructor clears the opener rather than restoring an earlier one, so keep one instance at a
// time.
class QuietOpener : public ShellOpener
{
public:
    QuietOpener() { setShellOpener(this); }
    ~QuietOpener() override { setShellOpener(nullptr); }
    bool openUrl(const QUrl &url, QObject *) override
    {
        // Returning true reports the URL as opened, so the printing code goes on as after a
        // successful launch.
        urls << url;
        return true;
    }
    QList<QUrl> urls;
};

// Blocks until the tool ends, for 60 seconds at the longest. A tool that can't be started gives an
// empty string, so the failure shows up in the caller's comparison. Standard error and the exit
// code are not looked at. The output is read as UTF-8, which the euro sign in the amounts needs.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Looks for the line that begins with the key and a colon; a missing key or a failed tool gives an
// empty string.
QString pdfInfo(const QString &file, const QString &key)
{
    for (const QString &line : runTool(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n'))) {
        // The colon belongs to the match, so "Page" can't pick up the "Pages:" line. For "Pages:
        // 2" the value starts at position 5 + 1 and is trimmed to "2".
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return QString();
}

// The words of a page with their centres in centimetres.
struct Word {
    QString text;
    double x = 0;
    double y = 0;
};
// Has pdftotext write one page as markup in which each word element carries its box, then turns
// the boxes into centres. The page is given as both first and last, so words of other pages can't
// mix in. Empty output from the tool gives an empty list.
QList<Word> pdfWords(const QString &file, int page)
{
    const QString html = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QString::number(page),
                                  QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")});
    QDomDocument doc;
    doc.setContent(html);
    QList<Word> words;
    const QDomNodeList nodes = doc.elementsByTagName(QStringLiteral("word"));
    // The boxes are in points, 72 to the inch, measured from the page's top left corner. A word
    // from xMin 80 to xMax 90 has its centre at 85 points, which is about 3.0 cm.
    const double cm = 2.54 / 72;
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomElement e = nodes.at(i).toElement();
        Word w;
        w.text = e.text().trimmed();
        w.x = (e.attribute(QStringLiteral("xMin")).toDouble() + e.attribute(QStringLiteral("xMax")).toDouble()) / 2 * cm;
        w.y = (e.attribute(QStringLiteral("yMin")).toDouble() + e.attribute(QStringLiteral("yMax")).toDouble()) / 2 * cm;
        words << w;
    }
    return words;
}

// Renders one page at 72 dpi, so one pixel is one point and px() can turn centimetres straight
// into pixels. The picture is null when the tool wrote nothing, so check isNull() before probing
// for ink.
QImage pdfImage(const QString &file, int page)
{
    // The picture lands beside the PDF as "name.pdf-p1.png". That name doesn't match the "*.pdf"
    // filter of printedFiles(), so it leaves the count of printed files alone.
    const QString prefix = file + QStringLiteral("-p") + QString::number(page);
    // Smoothing is off for text and for lines: a thin frame would otherwise fade to a light grey
    // and miss the ink threshold. With "-singlefile" the tool adds no page number to the prefix,
    // so the name read back below is known.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-aa"), QStringLiteral("no"),
                                         QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), file, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Centimetres to pixels at 72 dpi, rounded to the nearest: 2.54 cm gives 72, and an A4 page's 21
// by 29.7 cm give 595 by 842. It is tied to the resolution asked for in pdfImage().
int px(double cm)
{
    return int(std::lround(cm * 72 / 2.54));
}

// Ink anywhere in the rectangle (centimetres).
bool inkIn(const QImage &image, double x1, double y1, double x2, double y2)
{
    // Both ends of the range are included and the far ends are clipped to the picture. The near
    // ends are not, so callers must pass coordinates that aren't negative. A pixel counts as ink
    // when its grey value is below 160; sameInk() uses the same limit.
    for (int y = px(y1); y <= px(y2) && y < image.height(); ++y)
        for (int x = px(x1); x <= px(x2) && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}

// Ink near the point (within a pixel).
bool inkAt(const QImage &image, double x, double y)
{
    // 28.35 is 72 / 2.54, the pixels in a centimetre, so the rectangle reaches one pixel to each
    // side. For x = 3 cm the columns 84 to 86 are searched around pixel 85, which absorbs the
    // rounding of a thin line.
    return inkIn(image, x - 1.0 / 28.35, y - 1.0 / 28.35, x + 1.0 / 28.35, y + 1.0 / 28.35);
}

// The label cell (row, column from 1) of the fixture's sheet: left, top.
std::pair<double, double> cellOrigin(int row, int column)
{
    using F = LabelSheetFixture;
    // One step is a label plus the gap after it, so row 1, column 1 is just the two margins. Rows
    // and columns count from 1; callers with a cell index from 0 add 1 themselves.
    return {F::marginLeft + (column - 1) * (F::labelWidth + F::spacing), F::marginTop + (row - 1) * (F::labelHeight + F::spacing)};
}

// Every ink pixel of each image has ink within one pixel in the other.
bool sameInk(const QImage &a, const QImage &b)
{
    // Also catches a missing reference picture: a null image has no size and so differs from any
    // real page.
    if (a.size() != b.size())
        return false;
    // Checks one direction: each ink pixel of the first picture needs ink in the 3 by 3 block
    // around the same place in the second. The tolerance of one pixel allows for rounding, not for
    // a real shift.
    const auto covered = [](const QImage &from, const QImage &in) {
        for (int y = 0; y < from.height(); ++y) {
            for (int x = 0; x < from.width(); ++x) {
                if (qGray(from.pixel(x, y)) >= 160)
                    continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // The range test comes before the pixel is read, because at the picture's
                        // edge the neighbours lie at -1 or just past the last row or column.
                        near = nx >= 0 && ny >= 0 && nx < in.width() && ny < in.height() && qGray(in.pixel(nx, ny)) < 160;
                    }
                if (!near)
                    return false;
            }
        }
        return true;
    };
    // Both directions are needed. A blank picture is covered by any other, so one direction alone
    // would miss ink that was added.
    return covered(a, b) && covered(b, a);
}

// Tells the print dialog from other modal windows, so that the callback in printFromTheDialog()
// gets the widget type it casts to.
bool isSettings(QWidget *w)
{
    return w->objectName() == QLatin1String("frmPrintSettings");
}

} // namespace

// The tests share one database, one current report template, the page metrics, the selected
// printer and the stored preferences. Each test therefore builds its template before it fills a
// window, and init() puts the printer and the preferences back to a known state before each test
// and data row.
class tst_ui_reportpreview : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Its data is built in a folder below m_root. Members are destroyed in reverse order, so
    // m_root has to stay declared before it for the folder to outlive the fixture.
    LabelSheetFixture m_fixture;
    // Borrows its table and view from m_fixture, so it is usable only after initTestCase() has
    // built the fixture.
    TestRecordList m_list;
    QString m_prints;

    // Lists what the current test has printed, since init() removes the folder. A folder that
    // doesn't exist gives an empty list.
    QStringList printedFiles() const { return QDir(m_prints).entryList({QStringLiteral("*.pdf")}, QDir::Files); }

    std::shared_ptr<dataStore> allRecords()
    {
        // No records are picked here: scope 16 brings all 30 contacts, as the label numbers 1 to
        // 30 in the print test show. Scope 15 is used further down together with a list of chosen
        // records.
        auto request = std::make_shared<dataStore>();
        request->dtScope = 16;
        return request;
    }

    // A freeform template of two pages over the 30 contacts: a page header with the page
    // number, a data section of the name and the amount, a report footer.
    void useFreeformTemplate()
    {
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Contact List"));
        B::addLabel(B::addSection(rstPageHeader, 2), QStringLiteral("Contact list, page [PC]"), 2, 0.8f, 12, 0.8f);
        // The height decides the page count that the tests rely on. Below the 2 cm header an A4
        // page has 27.7 cm, room for 18 bands of 1.5 cm. The other 12 bands take 18 cm on page 2,
        // and the 1.5 cm footer still fits there. Changing a section's height can change the
        // expected two pages.
        dbPrintSection *data = B::addSection(rstData, 1.5f);
        B::addField(data, m_fixture.name, 2, 0.2f, 6, 0.6f);
        B::addField(data, m_fixture.amount, 9, 0.2f, 3, 0.6f);
        // A line of height 0 is level: it runs from 2 to 19 cm across the page, below the fields
        // and still inside the 1.5 cm band.
        B::addItem(data, dotLine, 2, 1.2f, 17, 0);
        B::addLabel(B::addSection(rstReportFooter, 1.5f), QStringLiteral("End of the list"), 2, 0.3f, 8, 0.8f);
        GetPrinterMetrics(pageMetrics(), 7);
    }

    // Stores the current template (made in memory) and makes it the one the print dialog offers
    // first; its identifier.
    int storeCurrentTemplate()
    {
        // Writes the template in two steps, its own properties and then its sections, and returns
        // 0 as soon as one step fails. Callers test for a value above 0 before they open the print
        // dialog. The identifiers of sections and items are set to 0 first, so none from an
        // earlier template is carried along.
        dbReportTemplate &t = currentReportTemplate();
        for (dbPrintSection *section : t.clSections) {
            section->ID = 0;
            for (dbDesObject *item : section->clItems)
                item->ID = 0;
        }
        if (t.WriteReportPropertiesToDB() != 1)
            return 0;
        // The sections get their parent from t.ID after the properties are written and before the
        // sections are; in another order they could be stored under a different report.
        for (dbPrintSection *section : t.clSections)
            section->parentReportID = t.ID;
        if (t.WriteReportSectionsToDB() != 1)
            return 0;
        // printFromTheDialog() checks the report mode but picks no template, so this preference is
        // what leads the dialog to the template just stored.
        currentUser().WriteUserPrefToDB(QStringLiteral("PrintLastReportID"), QString::number(t.ID));
        return t.ID;
    }

    // Opens the print dialog on the request, chooses "PDF" (and Landscape when asked) and prints;
    // true when the dialog closed after printing.
    bool printFromTheDialog(const std::shared_ptr<dataStore> &request, bool landscape, const QString &shot)
    {
        bool printed = false;
        // The callback has to be set up before the dialog is opened, because open() comes back
        // after the dialog has closed. That is also why the callback can hold the local variables
        // by reference.
        QvTest::whenModalShown(isSettings, [&](QWidget *widget) {
            auto *w = qobject_cast<frmPrintSettings *>(widget);
            QCOMPARE(w->cmbReportMode->currentText(), QStringLiteral("Custom Reporting"));
            w->cmbPrinters->setCurrentIndex(w->cmbPrinters->findText(pdfPrinterName));
            // The index counts the buttons from 0, so 1 is Landscape here, whereas the orientation
            // value 1 in usePdfPrinter() gives upright pages. Without the click the dialog is left
            // as it opened.
            if (landscape)
                w->rdOrientation[1]->click();
            snap(w, shot);
            w->cmdPrint->click();
            // A successful print closes the dialog, so its visibility is the result. If it is
            // still open it must be cancelled, or the modal loop would not end and the test would
            // hang.
            printed = !w->isVisible();
            if (!printed)
                w->cmdCancel->click();
        });
        DialogRegistry::open(QStringLiteral("frmPrintSettings"), nullptr,
                             {{QStringLiteral("dsPrintData"), request}, {QStringLiteral("targetTable"), m_fixture.contacts}});
        return printed;
    }

    // Puts the virtual printer into a known state: A4, upright, with unprintable strips of the
    // given width in centimetres. The metrics are read last, so that they reflect the strip, the
    // paper and the orientation set before.
    void usePdfPrinter(double strip)
    {
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QString::number(strip));
        QVERIFY(SelectCurrentPrinter(pdfPrinterName));
        SetCurrentPrinterPaper(9);
        SetCurrentPrinterOrientation(1);
        GetPrinterMetrics(pageMetrics(), 7);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(m_fixture.build(m_root.path() + QStringLiteral("/data/")));
        m_fixture.contacts->authExportAnyUser = m_fixture.contacts->authExportOwner = true;
        m_list.table = m_fixture.contacts;
        m_list.view = m_fixture.allView.get();
        // The user's identifier is held in two places, the user object and the separate current
        // user identifier; both are set to the same value.
        currentUser().ID = 7;
        setCurrentUserID(7);
        m_prints = m_root.path() + QStringLiteral("/prints");
        SavePrefSetting(QStringLiteral("PdfOutputFolder"), m_prints);
        // Both registrations are made once for the whole run, before a test opens the print dialog
        // or a preview.
        RegisterPrintRunTask();
        InstallCustomReportWindow();
    }

    // Qt Test runs this before each test and each data row. It undoes what earlier ones leave
    // behind: strips, landscape pages, printed files, the boundaries switch and a saved window
    // placement.
    void init()
    {
        usePdfPrinter(0);
        // With the folder gone, a count of one printed file means exactly the file of this test.
        QDir(m_prints).removeRecursively();
        currentUser().WriteUserPrefToDB(QStringLiteral("PrintShowBoundaries"), 1);
        // A preview saves its placement when it closes, so without this the size of one test's
        // window would carry over into the next.
        for (const char *key : {"initPrPreviewWidth", "initPrPreviewHeight", "initPrPreviewPosX", "initPrPreviewPosY",
                                "initPrPreviewMaximized"})
            SavePrefSetting(QString::fromLatin1(key), QString());
    }

    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- the window ----------------------------------------------------------------------------

    // The first display is at 93 % while the list says "100%"; pages with and without the
    // boundaries, at "Whole Page" and "Page Width"; closing without printing leaves -2 and
    // stores the switch.
    void firstDisplayAndBoundaries()
    {
        PromptResponder prompts;
        useFreeformTemplate();
        frmReportPreview preview;
        preview.setPrintData(allRecords());
        preview.show();
        // The pages are drawn from the event loop after show(), so the test has to let events run
        // until loading is over. Page counts and zoom values are read after that.
        QTRY_VERIFY(!preview.bIsLoading);
        QCOMPARE(preview.cmbScale->currentText(), QStringLiteral("100%"));
        // The list text and the zoom in use differ until the user picks an entry. A redraw by the
        // boundaries switch keeps the 93, as the check after the click shows.
        QCOMPARE(preview.zoomCode, 93);
        QVERIFY(qAbs(preview.previewScale() - 0.93) < 0.001);
        QCOMPARE(preview.pageCount(), 2);
        QCOMPARE(preview.stsPanel->text(), QStringLiteral("2 pages total"));
        QCOMPARE(preview.lblCurrentPage->text(), QStringLiteral("Page: 1"));
        QCOMPARE(preview.previewRenderCount(), 1);
        QVERIFY(preview.chcShowBoundaries->isChecked());
        QCOMPARE(QvTest::cutCaptions(&preview), QStringList());
        snap(&preview, QStringLiteral("custom-preview-boundaries"));

        preview.chcShowBoundaries->click();
        // One click gives exactly one more drawing, from 1 to 2; a higher number would mean that
        // the pages are drawn twice.
        QCOMPARE(preview.previewRenderCount(), 2);
        QCOMPARE(preview.zoomCode, 93);
        QCOMPARE(preview.pageCount(), 2);
        snap(&preview, QStringLiteral("custom-preview-plain"));
        // Entries are found by the zoom code they carry, not by their text: -2 is the whole page,
        // -1 the page width, and a positive number a percentage.
        preview.cmbScale->setCurrentIndex(preview.cmbScale->findData(-2));
        QCOMPARE(preview.zoomCode, -2);
        snap(&preview, QStringLiteral("custom-preview-whole-page"));
        preview.cmbScale->setCurrentIndex(preview.cmbScale->findData(-1));
        snap(&preview, QStringLiteral("custom-preview-page-width"));
        preview.cmdLastPage->click();
        QCOMPARE(preview.lblCurrentPage->text(), QStringLiteral("Page: 2"));
        preview.cmdExit->click();
        QCOMPARE(preview.cRetPrintResult(), -2);
        QCOMPARE(currentUser().ReadUserPrefFromDB(QStringLiteral("PrintShowBoundaries"), QString()), QStringLiteral("0"));
        // This window is not shown or given data, so the check proves that the switch is read from
        // the preference while the window is constructed.
        frmReportPreview next;
        QVERIFY(!next.chcShowBoundaries->isChecked());
    }

    // The print button prints, closes the window and leaves 1; a pointer over a page gives the
    // viewport the keyboard focus.
    void printButtonPrintsAndCloses()
    {
        PromptResponder prompts;
        QuietOpener opener;
        useFreeformTemplate();
        frmReportPreview preview;
        preview.setPrintData(allRecords());
        preview.show();
        QTRY_VERIFY(!preview.bIsLoading);
        // The focus is put on the zoom list first; otherwise the viewport might already have it
        // and the check below would prove nothing.
        preview.cmbScale->setFocus();
        QTest::mouseMove(preview.pageAt(1), QPoint(50, 50));
        // A second, different position ensures a real move even if the pointer already rested at
        // the first one.
        QTest::mouseMove(preview.pageAt(1), QPoint(60, 60));
        QTRY_VERIFY(preview.uctScroller->hasFocus());
        preview.cmdPrint->click();
        QVERIFY(!preview.isVisible());
        QCOMPARE(preview.cRetPrintResult(), 1);
        QCOMPARE(printedFiles().size(), 1);
        // The window hands the written file to the shell opener once per print; the recorded URL
        // stands in for the viewer.
        QCOMPARE(opener.urls.size(), 1);
    }

    // "Page Width" draws again only when the window gets wider; percentages never on resize.
    void refitOnlyWhenTheWidthChanges()
    {
        PromptResponder prompts;
        useFreeformTemplate();
        frmReportPreview preview;
        preview.setPrintData(allRecords());
        preview.show();
        QTRY_VERIFY(!preview.bIsLoading);
        preview.cmbScale->setCurrentIndex(preview.cmbScale->findData(-1));
        int rendered = preview.previewRenderCount();
        // One drawing for the first display and one for the change to "Page Width"; later counts
        // build on this value.
        QCOMPARE(rendered, 2);
        // The page takes 95 % of the viewport's width: a client width of 14000 twips gives a page
        // 13300 twips wide.
        QCOMPARE(preview.pageWidthTwips, int(std::lround(0.95 * preview.uctScroller->ClientWidth())));
        preview.resize(preview.width(), preview.height() + 60);
        // A refit comes with a delay after resizing, so its absence can be shown only by waiting
        // longer than that delay. Checking at once would pass even if a redraw were still pending.
        QTest::qWait(800);
        QCOMPARE(preview.previewRenderCount(), rendered);
        preview.resize(preview.width() + 80, preview.height());
        QTRY_COMPARE_WITH_TIMEOUT(preview.previewRenderCount(), rendered + 1, 2000);
        rendered = preview.previewRenderCount();
        preview.cmbScale->setCurrentIndex(preview.cmbScale->findData(50));
        QCOMPARE(preview.previewRenderCount(), rendered + 1);
        // Width and height both change here, so a refit that ignored the percentage would show up
        // in the count.
        preview.resize(preview.width() + 80, preview.height() + 40);
        QTest::qWait(800);
        QCOMPARE(preview.previewRenderCount(), rendered + 1);
        preview.cmdExit->click();
    }

    // "Whole Page" fits the page's height in a wide viewport and its width in a narrow one.
    void wholePageFits_data()
    {
        QTest::addColumn<int>("widthTwips");
        QTest::addColumn<int>("heightTwips");
        QTest::addColumn<bool>("byHeight");
        // At 15 twips to the pixel this is a window of 1066 by 400 pixels. An A4 page is about
        // 1.41 times as high as wide, so the height runs out first.
        QTest::newRow("wide window") << 16000 << 6000 << true;
        // This is 900 by 2000 pixels. A page as wide as the window needs only about 1273 pixels of
        // height, so the width is the limit.
        QTest::newRow("tall window") << 13500 << 30000 << false;
    }
    void wholePageFits()
    {
        QFETCH(int, widthTwips);
        QFETCH(int, heightTwips);
        QFETCH(bool, byHeight);
        PromptResponder prompts;
        useFreeformTemplate();
        frmReportPreview preview;
        preview.setPrintData(allRecords());
        preview.show();
        QTRY_VERIFY(!preview.bIsLoading);
        preview.resize(widthTwips / 15, heightTwips / 15);
        // The zoom is set directly instead of waiting for the delayed refit, so the page is
        // measured against the new size at once.
        preview.SetZoom(-2);
        // The expected values come from the viewport's real size, because the window's frame and
        // controls take part of the size requested above.
        const int cw = preview.uctScroller->ClientWidth();
        const int ch = preview.uctScroller->ClientHeight();
        if (byHeight)
            QCOMPARE(preview.pageHeightTwips, int(std::lround(0.95 * ch)));
        else
            QCOMPARE(preview.pageWidthTwips, int(std::lround(0.95 * cw)));
        QCOMPARE(preview.zoomCode, -2);
    }

    // The keys act before the focused control: Home goes to the first page and the zoom list
    // does not see it; plain Page Down reaches the control; Ctrl+Shift+Page Down turns the page.
    void keysActBeforeTheControls_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // True means that the window uses the key itself; false means that it is left to the
        // focused control. Home and End act in the rows here with and without a modifier, while
        // the Page keys need Ctrl, with or without Shift.
        QTest::addColumn<bool>("acts");
        QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << true;
        QTest::newRow("End") << int(Qt::Key_End) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+Shift+Page Down") << int(Qt::Key_PageDown) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+Page Up") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << true;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << int(Qt::NoModifier) << false;
    }
    void keysActBeforeTheControls()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, acts);
        // The window has no data and no pages here, so the answer must depend on the key and its
        // modifiers alone.
        QCOMPARE(frmReportPreview().previewKeyPress(key, Qt::KeyboardModifiers(modifiers)), acts);
    }
    void homeIsConsumed()
    {
        PromptResponder prompts;
        useFreeformTemplate();
        frmReportPreview preview;
        preview.setPrintData(allRecords());
        preview.show();
        QTRY_VERIFY(!preview.bIsLoading);
        preview.activateWindow();
        // Starts from page 2, so that Home has a visible effect.
        preview.cmdLastPage->click();
        QCOMPARE(preview.CurrentPreviewPage(), 2);
        preview.cmbScale->setFocus();
        // The key is sent to the zoom list itself. A combo box would normally jump to its first
        // entry on Home, so the unchanged text below shows that the window took the key first.
        QTest::keyClick(preview.cmbScale, Qt::Key_Home);
        QCOMPARE(preview.CurrentPreviewPage(), 1);
        QCOMPARE(preview.cmbScale->currentText(), QStringLiteral("100%"));   // the list did not get it
        QTest::keyClick(preview.cmbScale, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(preview.CurrentPreviewPage(), 2);
        QCOMPARE(preview.lblCurrentPage->text(), QStringLiteral("Page: 2"));
        preview.cmdExit->click();
    }

    // The placement comes back limited to the work area and is saved at unload.
    void placementRule_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<QRect>("placed");
        // A position of -1 means none is stored, so the window is centred in the 19500 by 12000
        // area: (19500 - 13500) / 2 = 3000 and (12000 - 9000) / 2 = 1500.
        QTest::newRow("defaults centred") << 13500 << 9000 << -1 << -1 << QRect(3000, 1500, 13500, 9000);
        // The size is cut to the area first. The full width and height then leave no room for an
        // offset, so 500, 500 becomes 0, 0.
        QTest::newRow("too large") << 40000 << 20000 << 500 << 500 << QRect(0, 0, 19500, 12000);
        // The left edge moves back to 19500 - 13500 = 6000, so that the right edge just fits; the
        // top of 100 already fits and stays.
        QTest::newRow("off the right edge") << 13500 << 9000 << 15000 << 100 << QRect(6000, 100, 13500, 9000);
    }
    void placementRule()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(QRect, placed);
        PreviewPlacement::Stored stored;
        stored.width = width;
        stored.height = height;
        stored.left = left;
        stored.top = top;
        QCOMPARE(PreviewPlacement::RestoredRect(stored, 19500, 12000), placed);
    }
    void placementRestoredAndSaved()
    {
        PromptResponder prompts;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The preferences hold twips, 15 to the pixel. The extra 9000 make the stored size 600
        // pixels larger than the work area in each direction, so the limit must take effect on any
        // screen.
        SavePrefSetting(QStringLiteral("initPrPreviewWidth"), QString::number(area.width() * 15 + 9000));
        SavePrefSetting(QStringLiteral("initPrPreviewHeight"), QString::number(area.height() * 15 + 9000));
        SavePrefSetting(QStringLiteral("initPrPreviewPosX"), QStringLiteral("300"));
        SavePrefSetting(QStringLiteral("initPrPreviewPosY"), QStringLiteral("450"));
        useFreeformTemplate();
        {
            // The stored values are applied in the constructor, so they must be saved before this
            // line; the size is checked before the window is shown.
            frmReportPreview preview;
            // Limited to the work area (and never below the window's least size).
            QCOMPARE(preview.width(), std::max(area.width(), preview.minimumWidth()));
            QCOMPARE(preview.height(), area.height());
            preview.setPrintData(allRecords());
            preview.show();
            QTRY_VERIFY(!preview.bIsLoading);
            // Sizes are saved in twips: 934 * 15 = 14010 and 500 * 15 = 7500.
            preview.resize(934, 500);
            // The saved position counts from the work area's corner, not the screen's: 40 * 15 =
            // 600 and 60 * 15 = 900, whatever space a task bar takes.
            preview.move(area.left() + 40, area.top() + 60);
            preview.cmdExit->click();
        }
        QCOMPARE(GetPrefSetting(QStringLiteral("initPrPreviewWidth")), QStringLiteral("14010"));
        QCOMPARE(GetPrefSetting(QStringLiteral("initPrPreviewHeight")), QStringLiteral("7500"));
        QCOMPARE(GetPrefSetting(QStringLiteral("initPrPreviewPosX")), QStringLiteral("600"));
        QCOMPARE(GetPrefSetting(QStringLiteral("initPrPreviewPosY")), QStringLiteral("900"));
        QCOMPARE(GetPrefSetting(QStringLiteral("initPrPreviewMaximized")), QStringLiteral("0"));
    }

    // ---- the label sheet on the virtual printer -------------------------------------------------

    // 30 labels on A4: two pages titled "Quorvel - Contact Labels"; numbers 1-24 in their cells
    // on page 1, 25-30 on page 2; every frame of page 1, no ink in the gutters and margins, the
    // cells after the 6th blank on page 2; with 0.5 cm strips the same images.
    void labelSheetPrintsIntoItsCells()
    {
        PromptResponder prompts;
        QuietOpener opener;
        QVERIFY(m_fixture.storeTemplate() > 0);
        QList<QImage> firstImages;
        // The order matters: the pass without strips collects the reference pictures that the pass
        // with 0.5 cm strips is compared with.
        for (double strip : {0.0, 0.5}) {
            usePdfPrinter(strip);
            QDir(m_prints).removeRecursively();
            frmReportPreview window;
            window.setPrintData(allRecords());
            // Prints without showing the window; the result code and the path of the written file
            // are read from the window afterwards.
            window.PrintRequestedData(otPrinter);
            QCOMPARE(window.cRetPrintResult(), 1);
            const QString file = window.lastWrittenFile();
            QVERIFY(QFileInfo(file).isFile());
            QCOMPARE(pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
            QCOMPARE(pdfInfo(file, QStringLiteral("Title")), QStringLiteral("Quorvel - Contact Labels"));
            QVERIFY(pdfInfo(file, QStringLiteral("Page size")).contains(QLatin1String("A4")));
            for (int page = 1; page <= 2; ++page) {
                const QList<Word> words = pdfWords(file, page);
                const int first = page == 1 ? 1 : 25;
                const int last = page == 1 ? 24 : 30;
                for (int n = first; n <= last; ++n) {
                    // Cells fill row by row, three to a row. Label 8 is cell 7, so row 3, column
                    // 2; label 29 on page 2 is cell 4, so row 2, column 2.
                    const int cell = n - first;
                    const auto [left, top] = cellOrigin(cell / 3 + 1, cell % 3 + 1);
                    bool found = false;
                    for (const Word &w : words) {
                        // A label is 6 by 3 cm and its number sits in the middle, so the word's
                        // centre must lie within 0.3 cm of 3 cm across and 1.5 cm down.
                        if (w.text == QString::number(n) && qAbs(w.x - (left + 3)) <= 0.3 && qAbs(w.y - (top + 1.5)) <= 0.3)
                            found = true;
                    }
                    // Lists the words found with their places just before the check fails, so the
                    // log shows where the labels went.
                    if (!found) {
                        for (const Word &w : words)
                            qInfo() << w.text << w.x << w.y;
                    }
                    QVERIFY2(found, qPrintable(QStringLiteral("label %1 on page %2").arg(n).arg(page)));
                }
                const QImage image = pdfImage(file, page);
                QVERIFY(!image.isNull());
                if (strip == 0.0)
                    firstImages << image;
                else
                    QVERIFY2(sameInk(firstImages.value(page - 1), image), "the strips moved the drawing");
                QvTest::snapImage(image, QStringLiteral("reports"),
                                  QStringLiteral("label-sheet-pdf-p%1-strip%2").arg(page).arg(strip * 10));
                // Margins and gutters stay clear; frames are where the cells are.
                QVERIFY(!inkIn(image, 0.1, 0.1, 0.8, 29.5));
                QVERIFY(!inkIn(image, 0.1, 0.1, 20.9, 1.3));
                for (int column = 1; column < 3; ++column) {
                    // The gutter begins where a 6 cm label ends. Three columns have two gutters,
                    // hence the loop stops before column 3.
                    const double gutter = cellOrigin(1, column).first + 6;
                    QVERIFY(!inkIn(image, gutter + 0.1, 1.6, gutter + 0.4, 28.9));
                }
                for (int cell = 0; cell < 24; ++cell) {
                    const auto [left, top] = cellOrigin(cell / 3 + 1, cell % 3 + 1);
                    // Page 1 fills all 24 cells; page 2 holds labels 25 to 30, which are cells 0
                    // to 5.
                    const bool filled = page == 1 || cell < 6;
                    // Probes the middle of the top frame line, and below that the middle of the
                    // left one. Comparing with filled also checks that empty cells have no frame.
                    QCOMPARE(inkAt(image, left + 3, top), filled);
                    QCOMPARE(inkAt(image, left, top + 1.5), filled);
                    // The probe starts 0.1 cm inside the cell, so the frame doesn't count as
                    // content.
                    QCOMPARE(inkIn(image, left + 0.1, top + 0.1, left + 5.9, top + 2.9), filled);
                }
            }
        }
        QCOMPARE(firstImages.size(), 2);
    }

    // The label sheet preview, for the eye.
    void labelSheetPreview()
    {
        PromptResponder prompts;
        QVERIFY(m_fixture.storeTemplate() > 0);
        QCOMPARE(currentReportTemplate().clSections.Count(), 1);
        frmReportPreview preview;
        preview.setPrintData(allRecords());
        preview.show();
        QTRY_VERIFY(!preview.bIsLoading);
        QCOMPARE(preview.pageCount(), 2);
        preview.cmbScale->setCurrentIndex(preview.cmbScale->findData(-2));
        snap(&preview, QStringLiteral("label-sheet-preview"));
        preview.cmdExit->click();
    }

    // A freeform template printed to "PDF" from the print dialog's "Custom Reporting": the file
    // lands in the output folder; the page header on every page, each record once in order and
    // the footer once on the last page.
    void freeformFromThePrintDialog()
    {
        PromptResponder prompts;
        QuietOpener opener;
        useFreeformTemplate();
        QVERIFY(storeCurrentTemplate() > 0);
        QVERIFY(printFromTheDialog(m_fixture.listRequest(&m_list, 16), false, QStringLiteral("print-settings-custom")));
        QCOMPARE(printedFiles().size(), 1);
        const QString file = QDir(m_prints).filePath(printedFiles().first());
        // Puts the text into the log before the page count fails, which shows which bands moved to
        // another page.
        if (pdfInfo(file, QStringLiteral("Pages")) != QLatin1String("2"))
            qInfo().noquote() << runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        QCOMPARE(pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
        QStringList names;
        for (int page = 1; page <= 2; ++page) {
            const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                                       QStringLiteral("-l"), QString::number(page),
                                                                       QStringLiteral("-layout"), file, QStringLiteral("-")});
            QCOMPARE(text.count(QStringLiteral("Contact list, page %1").arg(page)), 1);
            QCOMPARE(text.count(QLatin1String("End of the list")), page == 2 ? 1 : 0);
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                const QString trimmed = line.trimmed();
                // The page header also starts with "Contact", but goes on with "list", so the zero
                // keeps it out. The first two words are the name; the amount behind it is dropped.
                if (trimmed.startsWith(QLatin1String("Contact 0")))
                    names << trimmed.section(QLatin1Char(' '), 0, 1);
            }
        }
        QStringList expected;
        for (int id = 1; id <= 30; ++id)
            expected << PrintContactsFixture::recordName(id);
        // The names are gathered across both pages in reading order, so one comparison finds a
        // missing, repeated or misplaced record, also at the page break.
        QCOMPARE(names, expected);
        const QImage image = pdfImage(file, 1);
        QvTest::snapImage(image, QStringLiteral("reports"), QStringLiteral("freeform-pdf-p1"));
    }

    // A money field prints as the record list shows it, in its placement's format (two decimals,
    // the currency after the number, the French decimal comma), in a report field and in a
    // grid's cell; Landscape chosen in the print dialog gives landscape pages.
    void fieldsPrintInTheirFormatOnLandscape_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::newRow("report field") << false;
        QTest::newRow("grid cell") << true;
    }
    void fieldsPrintInTheirFormatOnLandscape()
    {
        QFETCH(bool, grid);
        PromptResponder prompts;
        QuietOpener opener;
        const UserLocale user(QStringLiteral("fr_FR"));
        dbDesObject *placement = m_fixture.amount->designObject();
        QVERIFY(placement);
        // The placement belongs to the fixture that all tests share, so its format is copied
        // before the changes.
        const dbDesObject before = *placement;
        // The guard also runs when a failed check leaves the test early, so the changed format
        // can't reach later tests.
        const auto restore = qScopeGuard([&] { *placement = before; });
        placement->numUseFixedDecimals = true;
        placement->numDecimalCount = 2;
        placement->numUseThousandSep = false;
        placement->numAfterText = QStringLiteral(" €");
        int alignment = 0;
        // Fixes the expected text before anything is printed. If the formatting itself breaks, the
        // test stops here and not at the PDF.
        QCOMPARE(FormatValueAsPlaced(m_fixture.amount, QStringLiteral("45"), 39, 300, alignment),
                 QStringLiteral("45,00 €"));   // the record list's text

        B::freshTemplate(m_fixture.contacts->ID, grid ? QStringLiteral("Amounts grid") : QStringLiteral("Amounts"));
        dbPrintSection *data = B::addSection(rstData, 0.8f);
        if (grid) {
            // The grid holds the same two fields as the other branch, with columns of 5 and 4 cm,
            // so one check of the printed text serves both rows.
            B::makeTabular(data, {m_fixture.name, m_fixture.amount}, {5, 4}, 0, 0.7f);
        } else {
            B::addField(data, m_fixture.name, 2, 0.1f, 5, 0.6f);
            B::addField(data, m_fixture.amount, 8, 0.1f, 4, 0.6f);
        }
        QVERIFY(storeCurrentTemplate() > 0);
        QVERIFY(printFromTheDialog(m_fixture.listRequest(&m_list, 16), true,
                                   QStringLiteral("print-settings-landscape-") + (grid ? QStringLiteral("grid") : QStringLiteral("field"))));
        QCOMPARE(printedFiles().size(), 1);
        const QString file = QDir(m_prints).filePath(printedFiles().first());
        // Reads width and height out of a text such as "842 x 595 pts"; a width above the height
        // means landscape.
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("([0-9.]+) x ([0-9.]+) pts")).match(pdfInfo(file, QStringLiteral("Page size")));
        QVERIFY(size.hasMatch());
        QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(size.captured(0)));
        // All pages are read: 30 bands of 0.8 cm need 24 cm, more than the 21 cm height of a
        // landscape A4 page, so contact 30 isn't on page 1.
        const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        QStringList amounts;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            // The layout output pads columns with spaces. Collapsing them gives "Contact 001 1,50
            // €", and everything from the third part on is the amount, "1,50 €".
            const QString trimmed = line.simplified();
            if (trimmed.startsWith(QLatin1String("Contact 001")) || trimmed.startsWith(QLatin1String("Contact 030")))
                amounts << trimmed.section(QLatin1Char(' '), 2);
        }
        QCOMPARE(amounts, (QStringList{QStringLiteral("1,50 €"), QStringLiteral("45,00 €")}));
        QvTest::snapImage(pdfImage(file, 1), QStringLiteral("reports"),
                          QStringLiteral("landscape-amounts-") + (grid ? QStringLiteral("grid") : QStringLiteral("field")));
    }

    // An item taller than any page is drawn from the top of the page's body and cut where the
    // body ends: nothing of it reaches the page footer or the paper's bottom edge.
    void itemTallerThanAPageStaysAboveTheFooter()
    {
        PromptResponder prompts;
        QuietOpener opener;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Tall boxes"));
        dbPrintSection *data = B::addSection(rstData, 3);
        // The box is 40 cm tall in a 3 cm section, taller than the 29.7 cm page. Its sides stand
        // at 12 cm and at 12 + 4 = 16 cm, the two places probed below.
        B::addItem(data, dotRectangle, 12, 0.5f, 4, 40);
        B::addLabel(B::addSection(rstPageFooter, 2), QStringLiteral("Footer [PC]"), 2, 0.5f, 6, 0.8f);
        GetPrinterMetrics(pageMetrics(), 7);
        frmReportPreview window;
        auto request = m_fixture.listRequest(&m_list, 15);
        // Two chosen records, each with an oversized box, account for the two pages checked below.
        request->dtSelRecList = {1, 2};
        window.setPrintData(request);
        window.PrintRequestedData(otPrinter);
        QCOMPARE(window.cRetPrintResult(), 1);
        const QString file = window.lastWrittenFile();
        QVERIFY(QFileInfo(file).isFile());
        // The body ends where the 2 cm page footer begins, at 27.7 cm on upright A4.
        const double bodyBottom = 29.7 - 2;
        for (int page = 1; page <= 2; ++page) {
            const QImage image = pdfImage(file, page);
            QVERIFY(!image.isNull());
            QvTest::snapImage(image, QStringLiteral("reports"), QStringLiteral("tall-item-p%1").arg(page));
            // The box's sides run down to the body's end, and no further.
            for (const double side : {12.0, 16.0}) {
                // Looks for ink between 26.7 and 27.6 cm, so a box cut too early fails here.
                QVERIFY2(inkIn(image, side - 0.1, bodyBottom - 1, side + 0.1, bodyBottom - 0.1), qPrintable(QString::number(side)));
                // Looks from 27.75 cm to just above the paper's edge, so a box that runs on into
                // the footer fails here. The band is 0.2 cm wide around each side, away from the
                // footer's text, which ends at 8 cm.
                QVERIFY2(!inkIn(image, side - 0.1, bodyBottom + 0.05, side + 0.1, 29.6), qPrintable(QString::number(side)));
            }
            QCOMPARE(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                           QString::number(page), file, QStringLiteral("-")})
                         .count(QStringLiteral("Footer %1").arg(page)),
                     1);
        }
    }
};

QV_TEST_MAIN(tst_ui_reportpreview)
#include "tst_ui_reportpreview.moc"
