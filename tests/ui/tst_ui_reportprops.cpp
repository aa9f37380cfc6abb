// The printer layer on its virtual PDF printer, and the template properties window driven
// through its widgets: margins kept on the page, inches, the label grid, custom paper,
// the refused save, the Default Template's settings.

#include "PromptResponder.h"
#include "ReportFixture.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "common/LocaleValues.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/TextMeasure.h"
#include "data/connection/dbConnection.h"
#include "reports/PageMetrics.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbTable.h"
#include "system/Registry.h"
#include "ui/CurrentPrinter.h"
#include "ui/printing/PrinterServices.h"
#include "ui/printing/frmDBReportProperties.h"

#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using QvTest::whenModal;

void snap(QWidget *widget, const QString &name)
{
    QvTest::snap(widget, QStringLiteral("reports"), name);
}

// Runs the action on the properties window once it shows, then shows it.
int runProperties(int task, int templateID, int catalogID, const std::function<void(frmDBReportProperties *)> &action)
{
    // The inputs go in before exec(), which blocks until the window closes. In these cases task 4
    // opens a new template on catalog catalogID, and task 6 an existing one named by templateID,
    // with -1 for the Default Template.
    frmDBReportProperties window;
    window.currentTask = task;
    window.targetReportID = templateID;
    window.lNewReportSourceTableID = catalogID;
    // Queued ahead of exec(), since nothing after that call runs while the window is open.
    whenModal([&action](QDialog *dialog) {
        auto *properties = qobject_cast<frmDBReportProperties *>(dialog);
        QVERIFY(properties);
        action(properties);
        // A failed QVERIFY or QCOMPARE only leaves the function it stands in, so a failure inside
        // the action comes back here and the cancel click still ends exec(). After a successful
        // save the window is hidden already, so the click is skipped and the result stays
        // Accepted.
        if (properties->isVisible())
            properties->cmdCancel->click();
    });
    return window.exec();
}

// The locale's measurement in inches for as long as it lives.
struct InchLocale {
    // The member initializer runs before the constructor body, so this copy holds the values from
    // before the switch.
    LocaleValues saved = localeValues();
    InchLocale()
    {
        LocaleValues inches = saved;
        inches.bUseInches = true;
        setLocaleValues(inches);
    }
    // Restoring in the destructor also covers a test function that returns early on a failed
    // check; otherwise later cases would measure in inches.
    ~InchLocale() { setLocaleValues(saved); }
};

} // namespace

// One database is built for the whole run, while init() resets the printer, the strip and the
// catalog rights before each test function and each data row. Cases may therefore change those
// freely without undoing it. Templates saved by a case stay in the database, so checks compare
// counts or look rows up by ID instead of expecting an empty table.
class tst_ui_reportprops : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Declared after m_root, so it is destroyed first, while the temporary folder still exists.
    ReportFixture m_fixture;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(m_fixture.build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/data/")));
    }

    // Closes the connection before m_root, as a member, removes the folder with the data at
    // destruction.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // Every case starts on the PDF printer with A4 portrait and no unprintable strip.
    void init()
    {
        // The printer is chosen first because paper and orientation are then set on whichever
        // printer is current.
        QVERIFY(SelectCurrentPrinter(pdfPrinterName));
        SetCurrentPrinterPaper(9);
        SetCurrentPrinterOrientation(1);
        // The strip is a stored setting that outlives a case, so it is written back to 0 here for
        // the cases that rely on the whole sheet being printable.
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QStringLiteral("0"));
        // saveNeedsACatalog() takes the export rights away from the catalogs; this gives them back
        // for whatever runs next.
        m_fixture.grantRights();
    }

    // ---- the printer layer ---------------------------------------------------------------------

    void virtualPrinterIsAlwaysThere()
    {
        const QStringList names = InstalledPrinterNames();
        QCOMPARE(names.count(pdfPrinterName), 1);
        QCOMPARE(names.last(), pdfPrinterName);
        QCOMPARE(currentPrinter(), &CurrentPrinterDevice());
        QCOMPARE(CurrentPrinterName(), pdfPrinterName);
        QCOMPARE(GetPrinterByName(pdfPrinterName), pdfPrinterName);
        QCOMPARE(GetPrinterByName(QStringLiteral("pdf")), CurrentPrinterName());   // names compare exactly
        // An unknown name falls back to the current printer's name instead of an empty string.
        QCOMPARE(GetPrinterByName(QStringLiteral("No Such Printer")), CurrentPrinterName());
        // A failed selection returns false and leaves the previous printer current, which the two
        // checks of the description below confirm.
        QVERIFY(!SelectCurrentPrinter(QStringLiteral("No Such Printer")));
        QCOMPARE(currentPrinterDescription().deviceName, pdfPrinterName);
        QCOMPARE(currentPrinterDescription().paperCode, 9);
    }

    // Text measures on the current printer.
    void measuringUsesTheCurrentPrinter()
    {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(10);
        const double height = MeasureTextHeight(QStringLiteral("Ag"), font, currentPrinter(), 7);
        // The bounds fit a result in centimetres: 10 points are 10/72 inch, about 0.35 cm, and a
        // line is somewhat taller than its point size. A result in points, pixels or inches would
        // fall outside them.
        QVERIFY(height > 0.3 && height < 0.6);
    }

    void papersOfTheVirtualPrinter()
    {
        PageMetrics metrics;
        GetPrinterPaperNames(metrics);
        QVERIFY(!metrics.paperList.isEmpty());
        QStringList codes;
        for (const PaperEntry &paper : metrics.paperList) {
            QVERIFY(!paper.name.isEmpty());
            codes << QString::number(paper.code);
        }
        QVERIFY(codes.contains(QStringLiteral("9")) && codes.contains(QStringLiteral("1")));
        QVERIFY(!codes.contains(QStringLiteral("256")));
    }

    // The PDF printer's strips are a setting, its page the template's custom size too.
    void metricsOfTheVirtualPrinter()
    {
        // Written after init() has already set up the printer, so the metrics must pick up a strip
        // that changed later.
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QStringLiteral("0.42"));
        PageMetrics metrics;
        GetPrinterMetrics(metrics, 7);
        // Sizes are floats converted between units, so they are compared within a tolerance and
        // not for equality.
        QVERIFY(qAbs(metrics.pageWidth - 21.0f) < 0.01f);
        QVERIFY(qAbs(metrics.printerOffsetX - 0.42f) < 0.001f && qAbs(metrics.unprintableBottom - 0.42f) < 0.001f);

        // The custom size lives on the current template, not on the printer, so the template is
        // renewed and filled before the metrics are read again.
        dbReportTemplate &t = RenewCurrentReportTemplate();
        t.lPaperCode = customPaperCode;
        t.prefCustomPageWidth = 10;
        t.prefCustomPageHeight = 15;
        SetCurrentPrinterPaper(customPaperCode);
        SetCurrentPrinterOrientation(2);
        t.lPaperOrientation = 2;
        GetPrinterMetrics(metrics, 7);
        // The template keeps the size upright, 10 wide and 15 high; orientation 2 turns it, so the
        // metrics report 15 by 10.
        QVERIFY(qAbs(metrics.pageWidth - 15.0f) < 0.01f && qAbs(metrics.pageHeight - 10.0f) < 0.01f);
        // The Qt device must agree with the metrics: 15 cm are 150 mm, with half a millimetre
        // allowed for rounding. Otherwise the PDF would come out on a different page than the one
        // laid out.
        QVERIFY(qAbs(CurrentPrinterDevice().pageLayout().fullRect(QPageLayout::Millimeter).width() - 150) < 0.5);
    }

    // A print run on the virtual printer writes a PDF file into its folder, named after the
    // document with nothing that could leave the folder.
    void virtualPrinterWritesFiles()
    {
        // The test does not create this folder, so the printer layer has to make it for the file
        // check at the end to succeed.
        const QString folder = m_root.path() + QStringLiteral("/prints");
        SavePrefSetting(QStringLiteral("PdfOutputFolder"), folder);
        const QString path = BeginPrinterDocument(QStringLiteral("../Q3 report: a*b/c"));
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
        // Dots, slashes, the colon and the asterisk each become one underscore, while spaces and
        // letters stay. The leading "../" thus turns into "___", and the rest into "Q3 report_
        // a_b_c". Only the start is compared because more text follows the last underscore.
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("___Q3 report_ a_b_c_")));
        QVERIFY(path.endsWith(QStringLiteral(".pdf")));
        SetCurrentPrinterCopies(3);
        // Asking for 3 copies leaves the device at 1, so the file does not repeat its pages.
        QCOMPARE(CurrentPrinterDevice().copyCount(), 1);
        {
            // The block ends the painter's life before the file is measured; the PDF is only
            // complete once painting has ended.
            QPainter painter(&CurrentPrinterDevice());
            QVERIFY(painter.isActive());
            painter.drawText(QPointF(100, 100), QStringLiteral("Quorvel"));
        }
        QVERIFY(QFileInfo(path).size() > 0);
    }

    // ---- the properties window -------------------------------------------------------------------

    // Margins outside the printable page are moved to its edge at the next copy: 0 beside a
    // 0.42 strip becomes 0.43, a margin beyond the page the page size less 0.005, rounded.
    void newTemplateKeepsMarginsOnThePage()
    {
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QStringLiteral("0.42"));
        PromptResponder prompts;
        // The window must not ask anything here: no answer is queued, and the check after the run
        // wants a count of 0 unexpected prompts.
        runProperties(4, 0, m_fixture.projectsID, [this](frmDBReportProperties *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Report Properties"));
            QCOMPARE(w->txtReportName->text(), QStringLiteral("New custom report template"));
            QCOMPARE(w->cmbCatalogs->currentData().toInt(), m_fixture.projectsID);
            QCOMPARE(w->cmbPrinters->currentText(), pdfPrinterName);
            QCOMPARE(w->cmbPaperSizes->currentData().toInt(), 9);
            QCOMPARE(w->txtMarginLeft->text(), QStringLiteral("2"));
            QCOMPARE(w->fraMargins->title(), QStringLiteral("Page Margins (cm)"));
            QCOMPARE(w->txtPageWidth->text(), QStringLiteral("21.00"));
            QVERIFY(!w->txtPageWidth->isEnabled());
            // Joining the list into one string makes a failed comparison print the captions that
            // are cut off, where a check for an empty list would only say false.
            QCOMPARE(QvTest::cutCaptions(w).join(QLatin1Char(',')), QString());
            snap(w, QStringLiteral("properties-new-cm"));
            // Changing the text alone does not correct it. The values are moved onto the page when
            // the boxes are copied to the template, which the orientation click below sets off.
            w->txtMarginLeft->setText(QStringLiteral("0"));
            w->txtMarginRight->setText(QStringLiteral("35"));
            w->rdLandscape->click();
            QCOMPARE(w->txtMarginLeft->text(), QStringLiteral("0.43"));
            // The margin is limited by the page as it was before the turn: 21 - 0.005 = 20.995,
            // which rounds to 21. Measured against the landscape width of 29.7 it would have come
            // out near 29.7.
            QCOMPARE(w->txtMarginRight->text(), QStringLiteral("21"));
            QCOMPARE(w->txtPageWidth->text(), QStringLiteral("29.70"));
            // The corrected value has to reach the template as well as the box, or the two would
            // differ at the next save.
            QCOMPARE(currentReportTemplate().prefMarginLeft, 0.43f);
            snap(w, QStringLiteral("properties-new-landscape"));
        });
        QCOMPARE(prompts.unexpected(), 0);
    }

    // In inches the page and the margins show in inches: A4 is 8.27 wide, 2 cm show unrounded
    // and as 0.79 after the first copy.
    void inchesShowInches()
    {
        // Created before the window, so its titles and boxes are filled in inches from the start.
        InchLocale inches;
        runProperties(4, 0, m_fixture.projectsID, [](frmDBReportProperties *w) {
            QCOMPARE(w->fraMargins->title(), QStringLiteral("Page Margins (inches)"));
            QCOMPARE(w->fraLabelProp->title(), QStringLiteral("Label Properties (inches)"));
            // 21 cm / 2.54 = 8.268, shown with two decimals.
            QCOMPARE(w->txtPageWidth->text(), QStringLiteral("8.27"));
            // Unrounded, as far as the box's six characters go.
            QCOMPARE(w->txtMarginTop->text(), QStringLiteral("0.7874"));
            QCOMPARE(QvTest::cutCaptions(w).join(QLatin1Char(',')), QString());
            snap(w, QStringLiteral("properties-new-inches"));
            w->rdLandscape->click();
            // The click copies the box to the template and back, and that pass rounds 0.7874 to
            // 0.79. The turned page is 29.7 / 2.54 = 11.693 inches wide, hence 11.69 below.
            QCOMPARE(w->txtMarginTop->text(), QStringLiteral("0.79"));
            QCOMPARE(w->txtPageWidth->text(), QStringLiteral("11.69"));
        });
    }

    // Labels 6 cm wide with 0.5 cm between them, 1 cm from the left of a 21 cm page whose right
    // strip is 0.5 cm: three columns fit.
    void labelGridFollowsTheBoxes()
    {
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), QStringLiteral("0.5"));
        runProperties(4, 0, m_fixture.projectsID, [](frmDBReportProperties *w) {
            QVERIFY(w->fraMargins->isVisible() && !w->fraLabelProp->isVisible());
            w->rdLabel->click();
            // Choosing labels swaps the margins frame for the label frame, so only one of them
            // shows at a time.
            QVERIFY(!w->fraMargins->isVisible() && w->fraLabelProp->isVisible());
            w->txtLabelLeftMargin->setText(QStringLiteral("1"));
            w->txtLabelTopMargin->setText(QStringLiteral("1"));
            w->txtLabelSpaceX->setText(QStringLiteral("0.5"));
            w->txtLabelSpaceY->setText(QStringLiteral("0.5"));
            w->txtLabelHeight->setText(QStringLiteral("2.7"));
            w->txtLabelWidth->setText(QStringLiteral("6"));
            // Three columns end at 1 + 3 * 6 + 2 * 0.5 = 20 cm, inside the 20.5 cm left by the
            // strip; a fourth would end at 26.5.
            QCOMPARE(w->txtLabelCols->text(), QStringLiteral("3"));
            // Eight rows end at 1 + 8 * 2.7 + 7 * 0.5 = 26.1 cm. A ninth would end at 29.3, past
            // the 29.2 cm left of a 29.7 cm page by the strip at the bottom, though it would fit
            // on the bare sheet. This makes the row count sensitive to the strip.
            QCOMPARE(w->txtLabelRows->text(), QStringLiteral("8"));
            w->txtLabelWidth->setText(QStringLiteral("0"));
            // A width of 0 gives no usable grid, so the last valid column count stays in the box.
            QCOMPARE(w->txtLabelCols->text(), QStringLiteral("3"));
            QCOMPARE(QvTest::cutCaptions(w).join(QLatin1Char(',')), QString());
            snap(w, QStringLiteral("properties-labels"));
        });
    }

    // A template on a custom landscape paper, opened and saved twice, stays on that paper.
    void customLandscapePaperSurvivesSaves()
    {
        dbReportTemplate &stored = RenewCurrentReportTemplate();
        stored.sTemplateName = QStringLiteral("Postcards");
        stored.lSourceTableID = m_fixture.projectsID;
        stored.sDeviceName = pdfPrinterName;
        stored.lPaperCode = customPaperCode;
        stored.lPaperOrientation = 2;
        stored.prefCustomPageWidth = 10;
        stored.prefCustomPageHeight = 15;
        stored.prefMarginLeft = stored.prefMarginTop = stored.prefMarginRight = stored.prefMarginBottom = 1;
        QCOMPARE(stored.WriteReportPropertiesToDB(), int(statusDone));
        // Copied out now because stored refers to the current template, which is renewed inside
        // the loop.
        const int templateID = stored.ID;
        // The window shows the turned size while the template keeps the upright one. Storing the
        // shown numbers as they are would swap width and height at each save, so the second round
        // starts from what the first one wrote.
        for (int round = 0; round < 2; ++round) {
            const int result = runProperties(6, templateID, 0, [round](frmDBReportProperties *w) {
                QCOMPARE(w->cmbPaperSizes->currentData().toInt(), int(customPaperCode));
                QVERIFY(w->rdLandscape->isChecked());
                // The size boxes can be edited only for custom paper;
                // newTemplateKeepsMarginsOnThePage() checks that A4 locks the width.
                QVERIFY(w->txtPageWidth->isEnabled());
                QCOMPARE(w->txtPageWidth->text(), QStringLiteral("15.00"));
                QCOMPARE(w->txtPageHeight->text(), QStringLiteral("10.00"));
                // The catalog and the kind of report are fixed once a template exists.
                QVERIFY(!w->cmbCatalogs->isEnabled() && !w->rdLabel->isEnabled());
                if (round == 0) {
                    QCOMPARE(QvTest::cutCaptions(w).join(QLatin1Char(',')), QString());
                    snap(w, QStringLiteral("properties-existing-custom"));
                }
                w->cmdSaveAndExit->click();
                QVERIFY(!w->isVisible());
            });
            QCOMPARE(result, int(QDialog::Accepted));
            // Renewed and loaded again, so the checks see the database row and not values left in
            // memory by the window.
            dbReportTemplate &check = RenewCurrentReportTemplate();
            QCOMPARE(check.LoadReportTemplateFromDB(templateID), int(statusDone));
            QCOMPARE(check.lPaperCode, int(customPaperCode));
            QCOMPARE(check.lPaperOrientation, 2);
            QCOMPARE(check.prefCustomPageWidth, 10.0f);
            QCOMPARE(check.prefCustomPageHeight, 15.0f);
            QCOMPARE(check.sTemplateName, QStringLiteral("Postcards"));
        }
    }

    // Without the export right on any catalog the list is empty and a custom template cannot be
    // saved; a template of a catalog the user cannot choose asks for one.
    void saveNeedsACatalog()
    {
        // With both export rights gone, a catalog no longer qualifies as a report source and drops
        // out of the window's list.
        for (const char *name : {"KT_Projects", "KT_Tasks", "KT_Tags"}) {
            dbTable *catalog = m_fixture.catalog(QString::fromLatin1(name));
            catalog->authExportAnyUser = catalog->authExportOwner = false;
        }
        PromptResponder prompts;
        // Queued in advance, because the save click raises the message at once and waits for its
        // answer.
        prompts.answer(ibrOk);
        // Taken before both refused saves and compared at the end: neither may leave a row behind.
        const int templates = ProjectsFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns")).toInt();
        runProperties(4, 0, 0, [&prompts](frmDBReportProperties *w) {
            QCOMPARE(w->cmbCatalogs->count(), 0);
            w->cmdSaveAndExit->click();
            // A refused save keeps the window open, so runProperties() is the one that cancels it.
            QVERIFY(w->isVisible());
            QCOMPARE(prompts.asked().size(), 1);
            QCOMPARE(prompts.asked().first().message,
                     QStringLiteral("There are no catalogs in your database.\r\n"
                                    "Create a catalog first before creating a report template."));
            QCOMPARE(prompts.asked().first().title, QStringLiteral("Warning"));
            QCOMPARE(prompts.asked().first().msgType, 2);
        });
        m_fixture.grantRights();
        // Drops the first message and its answer, so the second run is judged by its own prompt.
        prompts.clear();
        prompts.answer(ibrOk);
        runProperties(4, 0, 0, [&prompts](frmDBReportProperties *w) {
            QVERIFY(w->cmbCatalogs->count() > 0);
            // Catalogs are listed again, but catalog ID 0 matches none of them. Nothing is
            // preselected, and the save therefore asks for a choice.
            QCOMPARE(w->cmbCatalogs->currentIndex(), -1);
            w->cmdSaveAndExit->click();
            QVERIFY(w->isVisible());
            QCOMPARE(prompts.asked().last().message,
                     QStringLiteral("Please select a catalog which will be used as data source for this report."));
        });
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT COUNT(*) FROM KS_sysReportDesigns")).toInt(), templates);
    }

    // A new template saved is stored with the values of the window.
    void newTemplateIsStored()
    {
        const int result = runProperties(4, 0, m_fixture.projectsID, [](frmDBReportProperties *w) {
            // The blanks, the tab and the line break around the name must be gone in the stored
            // row.
            w->txtReportName->setText(QStringLiteral(" \tTask list\r\n"));
            w->txtMarginTop->setText(QStringLiteral("1.5"));
            w->cmdSaveAndExit->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // The row just inserted has the highest ID, which the last check compares with the ID the
        // current template received.
        const int id = ProjectsFixture::value(QStringLiteral("SELECT MAX(ID) FROM KS_sysReportDesigns")).toInt();
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT reportName FROM KS_sysReportDesigns WHERE ID = %1").arg(id)),
                 QStringLiteral("Task list"));
        // Lengths are stored as whole thousandths of a centimetre: 1.5 becomes 1500.
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT repMarginTop FROM KS_sysReportDesigns WHERE ID = %1").arg(id)),
                 QStringLiteral("1500"));
        QCOMPARE(ProjectsFixture::value(QStringLiteral("SELECT repTableID FROM KS_sysReportDesigns WHERE ID = %1").arg(id))
                     .toInt(),
                 m_fixture.projectsID);
        QCOMPARE(currentReportTemplate().ID, id);
    }

    // A template whose row is gone is reported and the window does not open.
    void missingTemplateDoesNotOpen()
    {
        PromptResponder prompts;
        prompts.answer(ibrOk);
        frmDBReportProperties window;
        window.currentTask = 6;
        window.targetReportID = 987654;
        // Called directly and not through runProperties(), whose queued action needs a window to
        // appear; here exec() returns Rejected without showing one.
        QCOMPARE(window.exec(), int(QDialog::Rejected));
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("Could not load report template"));
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Error"));
    }

    void defaultTemplateWritesItsSettings_data()
    {
        QTest::addColumn<QString>("strip");
        QTest::addColumn<QString>("top");
        // The case enters a top margin of 1 cm, which is too small below a page number. The limit
        // is the larger of 2 cm and strip + 1 cm, and the margin lands just above it: for 0.5 that
        // is max(2, 1.5) = 2, giving 2.01; for 1.3 it is max(2, 2.3) = 2.3, giving 2.31.
        QTest::newRow("strip 0.5: at least 2 cm") << QStringLiteral("0.5") << QStringLiteral("2.01");
        QTest::newRow("strip 1.3: strip + 1 cm") << QStringLiteral("1.3") << QStringLiteral("2.31");
    }
    // The Default Template leaves room for page numbers at the top and stores the Print*
    // settings, its lengths with a ".".
    void defaultTemplateWritesItsSettings()
    {
        QFETCH(QString, strip);
        QFETCH(QString, top);
        SavePrefSetting(QStringLiteral("PdfPrinterStrip"), strip);
        const int result = runProperties(6, -1, 0, [&top](frmDBReportProperties *w) {
            QVERIFY(w->fraReportDefault->isVisible() && !w->fraReportCustom->isVisible());
            QCOMPARE(w->cmbFontSizes->currentText(), QStringLiteral("10"));
            QVERIFY(w->lblDTtip->text().startsWith(QStringLiteral("The print layout of this report is build")));
            // The defaults can be seen only in the first row. Its save leaves the Print* settings
            // behind, so the second row opens with those.
            if (QTest::currentDataTag() == QLatin1String("strip 0.5: at least 2 cm")) {
                // Nothing stored yet: the window's own defaults.
                QCOMPARE(w->txtMarginTop->text(), QStringLiteral("2.5"));
                QCOMPARE(w->cmbGrid->currentData().toInt(), 12);
                QCOMPARE(w->cmbPageNumberPos->currentData().toInt(), 0);
                // The expected name is resolved the same way through QFontInfo, so the check also
                // holds on a machine where Arial is replaced by another family.
                QCOMPARE(w->cmbFontNames->currentText(), QFontInfo(QFont(QStringLiteral("Arial"))).family());
                QCOMPARE(QvTest::cutCaptions(w).join(QLatin1Char(',')), QString());
                snap(w, QStringLiteral("properties-default"));
            }
            // The page number has to be at the top for the 1 cm entered below to be raised.
            w->cmbPageNumberPos->setCurrentIndex(w->cmbPageNumberPos->findText(QStringLiteral("Top center")));
            w->cmbGrid->setCurrentIndex(w->cmbGrid->findText(QStringLiteral("Horizontal lines")));
            w->txtMarginTop->setText(QStringLiteral("1"));
            // 1.75 lies outside both strips, 0.5 and 1.3, so it must be stored unchanged in either
            // row.
            w->txtMarginLeft->setText(QStringLiteral("1.75"));
            w->cmdSaveAndExit->click();
            Q_UNUSED(top)
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintPageMarginTop")), top);
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintPageMarginLeft")), QStringLiteral("1.75"));
        // The bottom margin was not touched and keeps its 2.5: the extra room is made at the top
        // only.
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintPageMarginBottom")), QStringLiteral("2.5"));
        // Choices are stored as the number behind the list entry, not as its text: 1 for "Top
        // center" and, below, 10 for "Horizontal lines".
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintPageNumberPos")), QStringLiteral("1"));
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintDrawGrid")), QStringLiteral("10"));
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintDeviceName")), pdfPrinterName);
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintPaperSize")), QStringLiteral("9"));
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintOrientation")), QStringLiteral("1"));
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintFontSize")), QStringLiteral("10"));
        QVERIFY(!GetPrefSetting(QStringLiteral("PrintFontName")).isEmpty());
        // A separate template object reads the settings back, which proves the loading side
        // understands what the window wrote.
        dbReportTemplate basic;
        basic.LoadDefaultReportPropertiesFromRegistry();
        QCOMPARE(basic.prefMarginLeft, 1.75f);
        QCOMPARE(basic.prefPageNumberPos, 1);
        // The next opening shows what was stored.
        runProperties(6, -1, 0, [&top](frmDBReportProperties *w) {
            QCOMPARE(w->txtMarginTop->text(), top);
            QCOMPARE(w->cmbPageNumberPos->currentText(), QStringLiteral("Top center"));
            QCOMPARE(w->cmbGrid->currentText(), QStringLiteral("Horizontal lines"));
        });
    }
};

// The test class is declared in this .cpp, so the moc output included after this line is needed to
// link its signals and slots code.
QV_TEST_MAIN(tst_ui_reportprops)
#include "tst_ui_reportprops.moc"
