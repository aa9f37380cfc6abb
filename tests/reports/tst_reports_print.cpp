// The basic report's run on recording targets: a record list's table (header rows, cut cells,
// scopes, page breaks, cancel) and a record's form (wrapped values), on the printer and on
// preview pages, which must break and place every text alike.

#include "PrintContactsFixture.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "RecordingDrawTarget.h"
#include "TestMain.h"

#include "common/ProgressTaskRunner.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/query/sqlQuery.h"
#include "reports/BasicReportRun.h"
#include "reports/PageMetrics.h"
#include "reports/PrintRunForm.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>

#include <vector>

namespace {

// A window of the basic report whose printer is a PDF writer and whose pages are pictures,
// both recording what the run draws.
class RecordingHost : public QObject, public ReportRunHost, public PrintRunForm
{
public:
    // strip is the width in cm of the edge the printer cannot reach, the same on all four sides.
    // It has to equal the strip given to useA4, or the PDF page and the shared page metrics would
    // place the printable area differently.
    explicit RecordingHost(QString pdfPath, double strip = 0) : pdfPath(std::move(pdfPath)), strip(strip) {}

    BasicReportRun run{this};
    // One log serves the printer and all preview pages, so its entries stand in drawing order
    // across pages and the logs of two hosts can be compared entry by entry.
    DrawLog log;
    QString pdfPath;
    double strip = 0;
    QString status;
    int completed = 0;

    // Makes a fresh PDF writer and a target on it. When not printing, the target gets no log, so
    // what a preview run does on the printer leaves no entries among those of its pages.
    ReportDrawTarget *OpenPrinterTarget(bool forPrinting) override
    {
        // The old target holds a plain pointer to the old writer, so it must go before the writer
        // is replaced.
        printer.reset();
        writer = std::make_unique<QPdfWriter>(pdfPath);
        writer->setResolution(1200);
        writer->setPageSize(QPageSize(QPageSize::A4));
        writer->setPageMargins(QMarginsF(strip * 10, strip * 10, strip * 10, strip * 10), QPageLayout::Millimeter);
        // 1200 dots per inch make 1200 / 2.54 = 472.44 dots per cm; this has to agree with the
        // writer's resolution above and with the 1200 passed on in useA4.
        printer = std::make_unique<RecordingDrawTarget>(forPrinting ? &log : nullptr, 1, writer.get(), 1200 / 2.54,
                                                        true, strip, strip);
        if (forPrinting)
            printer->outputFile = pdfPath;
        return printer.get();
    }
    // The scale is in screen pixels per cm: at a previewScale of 0.61 it is 0.61 * 96 / 2.54 =
    // 23.06.
    ReportDrawTarget *AddPreviewPage(int pageNo) override
    {
        // The picture comes first because the target takes a plain pointer to it. Holding pictures
        // by unique_ptr keeps that pointer good when the vector grows and moves its elements.
        pictures.push_back(std::make_unique<QPicture>());
        pages.push_back(std::make_unique<RecordingDrawTarget>(&log, pageNo, pictures.back().get(),
                                                              run.previewScale * 96 / 2.54, false));
        return pages.back().get();
    }
    void UnloadPreviewPages() override
    {
        pages.clear();
        pictures.clear();
    }
    void UpdateObjectLocations() override {}
    void setStatusText(const QString &text) override { status = text; }
    void setBusyPointer(bool) override {}
    QObject *progressParentForm() override { return this; }
    void printerRunCompleted() override { ++completed; }
    bool showBoundaries() const override { return false; }
    void ProgressPrintRequestedData(ProgressReporter &progress) override { run.ProgressPrintRequestedData(progress); }

    // Members are destroyed in reverse order, so each target declared here goes before the device
    // it draws on: printer before writer, pages before pictures.
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<RecordingDrawTarget> printer;
    std::vector<std::unique_ptr<QPicture>> pictures;
    std::vector<std::unique_ptr<RecordingDrawTarget>> pages;
};

// The texts of a log that the layout drew (the blank that opens a printer document left out).
QList<DrawLogEntry> layoutTexts(const DrawLog &log)
{
    QList<DrawLogEntry> texts;
    for (const DrawLogEntry &entry : log.ofKind(QStringLiteral("text"))) {
        // Drops each text that is exactly one blank, wherever it stands, so a cell holding a
        // single blank would be missing from the result too.
        if (entry.text != QLatin1String(" "))
            texts << entry;
    }
    return texts;
}

// The record names printed, in order.
QStringList printedNames(const DrawLog &log)
{
    QStringList names;
    for (const DrawLogEntry &entry : layoutTexts(log)) {
        // The blank in the prefix matters: it keeps out the table's title "Contacts". The title of
        // a record form such as "Contact 005" would match.
        if (entry.text.startsWith(QLatin1String("Contact ")))
            names << entry.text;
    }
    return names;
}

// Replaces the shared current template by one for A4 portrait (paper code 9, orientation 1) with 2
// cm margins. Call it before useA4, which passes the current template to the metrics. Page number
// position 4 is the bottom centre.
void useTemplate(int grid = 12, int pageNumbers = 4)
{
    dbReportTemplate &t = RenewCurrentReportTemplate();
    t.prefMarginLeft = t.prefMarginTop = t.prefMarginRight = t.prefMarginBottom = 2;
    t.prefFontName = QStringLiteral("Arial");
    t.prefFontSize = 10;
    t.prefDrawGrid = grid;
    t.prefPageNumberPos = pageNumbers;
    t.lPaperCode = 9;
    t.lPaperOrientation = 1;
}

void useA4(double strip)
{
    const QMarginsF margins(strip * 10, strip * 10, strip * 10, strip * 10);
    // The last argument makes the same margins the layout's minimum margins, which is how a
    // QPageLayout tells the strip that cannot be printed on.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Millimeter, margins);
    // Unit 7 asks for centimetres. The result goes to the shared page metrics, so call this before
    // a run starts.
    GetPrinterMetrics(pageMetrics(), layout, 7, 1200, currentReportTemplate());
}

} // namespace

// The tests share one database of 100 contacts, built once. What a test may change outside its own
// host, such as the export rights and the page metrics, is put back by init before the next test
// or data row.
class tst_reports_print : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    PrintContactsFixture m_fixture;
    TestRecordList m_list;

    QString pdf(const QString &name) const { return m_root.filePath(name + QStringLiteral(".pdf")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(m_fixture.build(m_root.path() + QStringLiteral("/data/")));
        m_list.table = m_fixture.contacts;
        m_list.view = m_fixture.allView.get();
        RegisterPrintRunTask();
    }

    // Closes the database while its directory still exists; m_root removes that when the test
    // object is destroyed.
    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    void init()
    {
        useTemplate();
        useA4(0);
        m_fixture.contacts->authExportAnyUser = m_fixture.contacts->authExportOwner = true;
        // The catalog test counts the odd record IDs as this user's own.
        currentUser().ID = 7;
        setCurrentUserID(7);
    }

    // The header row of field names begins the table on every page; the records follow once
    // each, in ID order, and the page numbers stand at the foot.
    void headerRowOnEveryPage()
    {
        PromptResponder prompts;
        RecordingHost host(pdf(QStringLiteral("header")));
        host.run.dsPrintData = m_fixture.listRequest(&m_list, 17);
        host.run.PrintRequestedData(otPrinter);
        const int pages = host.log.pageCount();
        QVERIFY(pages >= 3);
        QCOMPARE(host.status, QString::number(pages) + QStringLiteral(" pages total"));
        for (int page = 1; page <= pages; ++page) {
            QStringList texts = host.log.textsOnPage(page);
            texts.removeAll(QStringLiteral(" "));   // the blank that opens the document
            QCOMPARE(texts.takeFirst(), QString::number(page));   // the page number comes first
            // The title and the view's name stand on the first page alone; from page 2 on the
            // header row follows the page number directly.
            if (page == 1) {
                QCOMPARE(texts.takeFirst(), QStringLiteral("Contacts"));
                QCOMPARE(texts.takeFirst(), QStringLiteral("All"));
            }
            QCOMPARE(texts.mid(0, 3), QStringList({QStringLiteral("Name"), QStringLiteral("Notes"), QStringLiteral("Amount")}));
            QVERIFY2(texts.value(3).startsWith(QLatin1String("Contact ")), qPrintable(texts.join(QLatin1Char('|'))));
        }
        QStringList expected;
        for (int id = 1; id <= 100; ++id)
            expected << PrintContactsFixture::recordName(id);
        // Comparing whole lists finds a record lost, repeated or moved at a page break.
        QCOMPARE(printedNames(host.log), expected);
        // Page numbers bottom centre: W / 2 - 0.5 across, 1.5 above the paper's bottom edge.
        const DrawLogEntry number = host.log.ofKind(QStringLiteral("text")).value(1);
        QCOMPARE(number.text, QStringLiteral("1"));
        // On A4 that is 21 / 2 - 0.5 = 10.0 and 29.7 - 1.5 = 28.2 cm.
        QVERIFY(qAbs(number.x - 10.0) < 0.001 && qAbs(number.y - 28.2) < 0.001);
    }

    // A cell wider than its column, and one with a line break, end in "..".
    void wideAndBrokenCellsAreCut()
    {
        PromptResponder prompts;
        RecordingHost host(pdf(QStringLiteral("cut")));
        host.run.dsPrintData = m_fixture.listRequest(&m_list, 17);
        host.run.PrintRequestedData(otPrinter);
        QStringList notes;
        for (const DrawLogEntry &entry : layoutTexts(host.log)) {
            if (entry.text.startsWith(QLatin1String("A note")) || entry.text.startsWith(QLatin1String("First")))
                notes << entry.text;
        }
        QCOMPARE(notes.size(), 2);
        // The length limit shows that the text was really shortened and did not just get dots at
        // its end.
        QVERIFY2(notes.at(0).endsWith(QLatin1String("..")) && notes.at(0).size() < 60, qPrintable(notes.at(0)));
        QCOMPARE(notes.at(1), QStringLiteral("First line.."));
    }

    // Three pages on the printer: two new sheets, a completed run, "3 pages total".
    void threePagePrinterRun()
    {
        PromptResponder prompts;
        // The number of rows on a page depends on the fonts of the machine, so a first run
        // measures it.
        int perPage = 0;
        {
            RecordingHost probe(pdf(QStringLiteral("probe")));
            probe.run.dsPrintData = m_fixture.listRequest(&m_list, 17);
            probe.run.PrintRequestedData(otPrinter);
            // Page 2 is counted because page 1 also holds the title and the view's name and may
            // fit fewer rows.
            for (const QString &text : probe.log.textsOnPage(2))
                perPage += text.startsWith(QLatin1String("Contact ")) ? 1 : 0;
        }
        QVERIFY(perPage > 5);
        RecordingHost host(pdf(QStringLiteral("three")));
        auto request = m_fixture.listRequest(&m_list, 15);
        request->dtQuerySkipCount = 0;
        // Page 1 takes at most perPage rows and page 2 takes perPage, so at least 2 are left for
        // page 3. With 40 rows a page the request is for 82.
        request->dtQueryReqCount = 2 * perPage + 2;
        for (int id = 1; id <= request->dtQueryReqCount; ++id)
            request->dtSelRecList << id;
        host.run.dsPrintData = request;
        host.run.PrintRequestedData(otPrinter);
        QCOMPARE(host.log.count(QStringLiteral("newpage")), 2);
        QCOMPARE(host.log.pageCount(), 3);
        QCOMPARE(host.run.cRetPrintResult, 1);
        QCOMPARE(host.status, QStringLiteral("3 pages total"));
        QCOMPARE(host.completed, 1);
        QCOMPARE(host.log.entries.last().kind, QStringLiteral("enddoc"));
        QVERIFY(QFileInfo(host.pdfPath).size() > 0);
    }

    // Cancel at a page break abandons the document, then ends it; the result stays as it was.
    void cancelAbandonsTheDocument()
    {
        PromptResponder prompts;
        ProgressRecorder progress;
        // The value 2 goes with the text "Printing page 2" checked below, so the cancel arrives
        // once the second page has begun.
        progress.cancelAtValue(2);
        RecordingHost host(pdf(QStringLiteral("cancel")));
        host.run.dsPrintData = m_fixture.listRequest(&m_list, 17);
        host.run.PrintRequestedData(otPrinter);
        QCOMPARE(progress.tasks, QList<int>({ptPrintRequested}));
        // A run that is not completed leaves -2 here; a completed one sets 1.
        QCOMPARE(host.run.cRetPrintResult, -2);
        QCOMPARE(host.log.pageCount(), 2);
        const QList<DrawLogEntry> &entries = host.log.entries;
        QCOMPARE(entries.at(entries.size() - 2).kind, QStringLiteral("killdoc"));
        QCOMPARE(entries.last().kind, QStringLiteral("enddoc"));
        QCOMPARE(host.completed, 0);
        QVERIFY(!QFileInfo::exists(host.pdfPath));
        QVERIFY(progress.infos.contains(QStringLiteral("Printing page 2")));
    }

    // Scope 15 with the list on its second page prints exactly the selected rows of that page.
    void selectedRowsOfTheShownPage()
    {
        PromptResponder prompts;
        RecordingHost host(pdf(QStringLiteral("selected")));
        auto request = m_fixture.listRequest(&m_list, 15);
        // Skipping 10 and taking 10 shows the rows with IDs 11 to 20, so 13, 15 and 18 are
        // printed.
        request->dtQuerySkipCount = 10;
        request->dtQueryReqCount = 10;
        request->dtSelRecList = {13, 15, 18, 42};   // 42 is not on the page
        host.run.dsPrintData = request;
        host.run.PrintRequestedData(otPreviewPages);
        QCOMPARE(printedNames(host.log), QStringList({PrintContactsFixture::recordName(13), PrintContactsFixture::recordName(15),
                                                      PrintContactsFixture::recordName(18)}));
    }

    // Scope 16 prints every record of the catalog the user may export, by ID, whatever the
    // list's query says.
    void wholeCatalogHonoursTheExportRight_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("anyUser");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        // The odd IDs are the user's own and the even ones belong to others: 1, 3 ... 99 and 2, 4
        // ... 100, 50 each.
        QTest::newRow("own records") << true << false << 1 << 50;
        QTest::newRow("other users' records") << false << true << 2 << 50;
        QTest::newRow("all records") << true << true << 1 << 100;
        QTest::newRow("no export right") << false << false << 0 << 0;
    }
    void wholeCatalogHonoursTheExportRight()
    {
        QFETCH(bool, owner);
        QFETCH(bool, anyUser);
        QFETCH(int, first);
        QFETCH(int, count);
        PromptResponder prompts;
        m_fixture.contacts->authExportOwner = owner;
        m_fixture.contacts->authExportAnyUser = anyUser;
        RecordingHost host(pdf(QStringLiteral("catalog")));
        auto request = m_fixture.listRequest(&m_list, 16);
        // If the run kept this condition, one name at most would be printed and the expected
        // counts of 50 and 100 would fail.
        request->dtQuery->setWhereCondition(m_fixture.contacts->IDColumn, 1, 3, 1);   // the list shows record 3
        host.run.dsPrintData = request;
        host.run.PrintRequestedData(otPreviewPages);
        const QStringList names = printedNames(host.log);
        QCOMPARE(names.size(), count);
        if (count > 0) {
            QCOMPARE(names.first(), PrintContactsFixture::recordName(first));
            // With one right the IDs go in steps of 2: 1 + 49 * 2 = 99 or 2 + 49 * 2 = 100. With
            // both they go in steps of 1: 1 + 99 = 100.
            QCOMPARE(names.last(), PrintContactsFixture::recordName(first + (count - 1) * (count == 100 ? 1 : 2)));
        } else {
            QVERIFY(!prompts.asked().isEmpty());
            QCOMPARE(prompts.asked().first().message, QStringLiteral("No records to print!"));
        }
    }

    // A record-form value wider than the line wraps; its continuation lines start at the
    // value's left edge, below one another.
    void recordFormValueWraps()
    {
        PromptResponder prompts;
        TestRecordWindow window;
        window.table = m_fixture.contacts;
        window.title = QStringLiteral("Contact 005");
        QString longText;
        for (int i = 0; i < 40; ++i)
            longText += QStringLiteral("word%1 ").arg(i);
        // The fields are listed against their tab order, the second value of each, so the run has
        // to sort them.
        window.fields = {{m_fixture.notes, 2, longText.trimmed()}, {m_fixture.name, 1, QStringLiteral("Contact 005")}};
        RecordingHost host(pdf(QStringLiteral("form")));
        auto request = std::make_shared<dataStore>();
        // Type 5 asks for a record form, whose window comes in dtTargetDW; the list requests are
        // of type 4.
        request->dtObjectType = 5;
        request->dtTargetDW = &window;
        request->dtScope = 15;
        host.run.dsPrintData = request;
        host.run.PrintRequestedData(otPrinter);
        QStringList texts;
        QList<DrawLogEntry> valueLines;
        for (const DrawLogEntry &entry : layoutTexts(host.log)) {
            texts << entry.text;
            if (entry.text.startsWith(QLatin1String("word")))
                valueLines << entry;
        }
        // Title, then the fields in tab order: Name (1) before Notes (2).
        QCOMPARE(texts.mid(1, 4), QStringList({QStringLiteral("Contact 005"), QStringLiteral("Name"), QStringLiteral(": "),
                                               QStringLiteral("Contact 005")}));
        QVERIFY(valueLines.size() >= 2);
        for (int i = 1; i < valueLines.size(); ++i) {
            QVERIFY(qAbs(valueLines.at(i).x - valueLines.first().x) < 0.001);
            QVERIFY(valueLines.at(i).y > valueLines.at(i - 1).y);
        }
        QCOMPARE(valueLines.first().text.section(QLatin1Char(' '), 0, 0), QStringLiteral("word0"));
        QVERIFY(valueLines.first().x > 2.2);
        QCOMPARE(host.run.cRetPrintResult, 1);
    }

    // The promise of measuring on the printer: a preview run and a printer run of one request
    // draw the same texts on the same pages at the same places (printer strips included).
    void previewMatchesPrint_data()
    {
        QTest::addColumn<int>("objectType");
        QTest::addColumn<double>("strip");
        QTest::newRow("list") << 4 << 0.0;
        QTest::newRow("list, strips") << 4 << 0.5;
        QTest::newRow("record form, strips") << 5 << 0.5;
    }
    void previewMatchesPrint()
    {
        QFETCH(int, objectType);
        QFETCH(double, strip);
        PromptResponder prompts;
        // Replaces the page without strips that init has set; both hosts below get the same strip.
        useA4(strip);
        TestRecordWindow window;
        window.table = m_fixture.contacts;
        window.title = QStringLiteral("Contact 006");
        QString longText;
        for (int i = 0; i < 1500; ++i)
            longText += QStringLiteral("text%1 ").arg(i);
        window.fields = {{m_fixture.name, 1, QStringLiteral("Contact 006")}, {m_fixture.notes, 2, longText}};
        auto request = objectType == 4 ? m_fixture.listRequest(&m_list, 17) : std::make_shared<dataStore>();
        if (objectType == 5) {
            request->dtObjectType = 5;
            request->dtTargetDW = &window;
        }
        RecordingHost printed(pdf(QStringLiteral("match-print")), strip);
        printed.run.dsPrintData = request;
        printed.run.PrintRequestedData(otPrinter);
        RecordingHost previewed(pdf(QStringLiteral("match-preview")), strip);
        // An uneven scale shows whether the layout depends on screen pixels: text measured at 0.61
        // would be rounded to other widths and could break elsewhere.
        previewed.run.previewScale = 0.61;
        previewed.run.dsPrintData = request;
        previewed.run.PrintRequestedData(otPreviewPages);
        QVERIFY(printed.log.pageCount() >= 2);
        QCOMPARE(previewed.log.pageCount(), printed.log.pageCount());
        QCOMPARE(previewed.status, printed.status);
        // A printer document opens with a blank that a preview lacks; left in, it would shift
        // every index.
        const QList<DrawLogEntry> a = layoutTexts(printed.log);
        const QList<DrawLogEntry> b = layoutTexts(previewed.log);
        // The sizes must agree first: QCOMPARE leaves the test on a difference, and the loop below
        // reads b at the indices of a.
        QCOMPARE(b.size(), a.size());
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(b.at(i).text, a.at(i).text);
            QCOMPARE(b.at(i).page, a.at(i).page);
            QVERIFY2(qAbs(b.at(i).x - a.at(i).x) < 0.001 && qAbs(b.at(i).y - a.at(i).y) < 0.001,
                     qPrintable(QStringLiteral("%1 at %2,%3 / %4,%5").arg(a.at(i).text).arg(a.at(i).x).arg(a.at(i).y)
                                    .arg(b.at(i).x).arg(b.at(i).y)));
        }
        // Only preview pages carry the printable area's outline.
        const auto outlines = [](const DrawLog &log) {
            int count = 0;
            for (const DrawLogEntry &box : log.ofKind(QStringLiteral("box")))
                count += box.color == 0x8080FF ? 1 : 0;
            return count;
        };
        QCOMPARE(outlines(printed.log), 0);
        QCOMPARE(outlines(previewed.log), previewed.log.pageCount());
    }

    // Any other request draws nothing and reports 0 pages.
    void unknownRequestDrawsNothing()
    {
        RecordingHost host(pdf(QStringLiteral("none")));
        // A fresh request names neither a list nor a record window; the status is still written at
        // the end.
        host.run.dsPrintData = std::make_shared<dataStore>();
        host.run.PrintRequestedData(otPreviewPages);
        QCOMPARE(host.log.pageCount(), 0);
        QCOMPARE(host.status, QStringLiteral("0 pages total"));
    }
};

// The class is declared in a source file, so its moc file has to be included after it.
QV_TEST_MAIN(tst_reports_print)
#include "tst_reports_print.moc"
