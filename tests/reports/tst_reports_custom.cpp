// The custom report's run on recording targets over the contacts catalog: label sheets, the
// page and section flow of freeform templates (page and report headers and footers, records per
// page, new pages, keep-together, page columns, tabular sections), sections that continue on
// the next page, the preview page limit, cancelling and the "no records" warning.

#include "CustomReportFixture.h"
#include "CustomReportHostDouble.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "TestMain.h"

#include "common/ProgressTaskRunner.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "files/dbFile.h"
#include "reports/PageMetrics.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QImage>
#include <QPainter>

namespace B = CustomReportBuilder;

namespace {

// The entries of the texts that start with the prefix, in order.
QList<DrawLogEntry> textsStarting(const DrawLog &log, const QString &prefix)
{
    QList<DrawLogEntry> found;
    for (const DrawLogEntry &entry : log.ofKind(QStringLiteral("text"))) {
        if (entry.text.startsWith(prefix))
            found << entry;
    }
    return found;
}

// The record names printed on each page: "1:001 002|2:003".
QString namesByPage(const DrawLog &log)
{
    QStringList pages;
    for (int page = 1; page <= log.pageCount(); ++page) {
        QStringList names;
        for (const QString &text : log.textsOnPage(page)) {
            if (text.startsWith(QLatin1String("Contact ")))
                names << text.mid(8);
        }
        pages << QString::number(page) + QLatin1Char(':') + names.join(QLatin1Char(' '));
    }
    return pages.join(QLatin1Char('|'));
}

bool near(double a, double b, double tolerance = 0.002)
{
    return qAbs(a - b) <= tolerance;
}

} // namespace

class tst_reports_custom : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    PrintContactsFixture m_fixture;

    QString pdf(const QString &name) const { return m_root.filePath(name + QStringLiteral(".pdf")); }

    // The first n records, as a list's selection.
    std::shared_ptr<dataStore> firstRecords(int n)
    {
        auto request = m_fixture.listRequest(nullptr, 15);
        request->dtQuerySkipCount = 0;
        request->dtQueryReqCount = n;
        for (int id = 1; id <= n; ++id)
            request->dtSelRecList << id;
        return request;
    }

    // A freeform template whose data section (height h) shows the record's name at its top.
    dbPrintSection *namesTemplate(float height = 1)
    {
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Names"));
        dbPrintSection *data = B::addSection(rstData, height);
        B::addField(data, m_fixture.name, 2, 0, 6, 0.6f);
        return data;
    }

    // Runs the current template over the request on the printer (or the preview).
    std::unique_ptr<CustomReportHostDouble> run(const std::shared_ptr<dataStore> &request, int target = otPrinter,
                                                const QString &name = QStringLiteral("run"))
    {
        auto host = std::make_unique<CustomReportHostDouble>(pdf(name));
        host->run.dsPrintData = request;
        host->run.PrintRequestedData(target);
        return host;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(m_fixture.build(m_root.path() + QStringLiteral("/data/"), 100));
        RegisterPrintRunTask();
        currentUser().ID = 7;
        setCurrentUserID(7);
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("probe"));
        const QMarginsF none(0, 0, 0, 0);
        GetPrinterMetrics(pageMetrics(),
                          QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, none, QPageLayout::Millimeter, none),
                          7, 1200, currentReportTemplate());
    }

    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    // ---- label sheets ------------------------------------------------------------------------

    // 3 x 2 labels, 7 records: six on the first sheet row by row, the 7th in row 1, column 1 of
    // the second; page headers and footers play no part.
    void labelSheetFillsRowByRow()
    {
        PromptResponder prompts;
        dbReportTemplate &t = B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Labels"), true);
        t.prefMarginLeft = 1;
        t.prefMarginTop = 1.5f;
        t.dLabelWidth = 6;
        t.dLabelHeight = 3;
        t.dLabelSpacingX = t.dLabelSpacingY = 0.5f;
        t.lLabelTotCols = 3;
        t.lLabelTotRows = 2;
        B::addLabel(B::addSection(rstPageHeader, 1), QStringLiteral("Header"), 0, 0, 5, 1);
        dbPrintSection *data = B::addSection(rstData, 3);
        B::addField(data, m_fixture.name, 0.3f, 0.3f, 5.4f, 0.6f);
        auto host = run(firstRecords(7));
        QCOMPARE(namesByPage(host->log), QStringLiteral("1:001 002 003 004 005 006|2:007"));
        QVERIFY(textsStarting(host->log, QStringLiteral("Header")).isEmpty());
        const QList<DrawLogEntry> names = textsStarting(host->log, QStringLiteral("Contact "));
        const QList<std::pair<double, double>> cells = {{1.3, 1.8}, {7.8, 1.8}, {14.3, 1.8}, {1.3, 5.3},
                                                        {7.8, 5.3}, {14.3, 5.3}, {1.3, 1.8}};
        for (int i = 0; i < names.size(); ++i)
            QVERIFY2(near(names.at(i).x, cells.at(i).first) && near(names.at(i).y, cells.at(i).second),
                     qPrintable(QStringLiteral("%1 at %2, %3").arg(names.at(i).text).arg(names.at(i).x).arg(names.at(i).y)));
        QCOMPARE(host->run.cRetPrintResult, 1);
        QCOMPARE(host->status, QStringLiteral("2 pages total"));
    }

    // The all-records scope: the export right decides whose records; sample data are the ten
    // highest identifiers, highest first.
    void allRecordsScope_data()
    {
        QTest::addColumn<bool>("sample");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("others");
        QTest::addColumn<QString>("firstNames");
        QTest::addColumn<int>("count");
        QTest::newRow("all") << false << true << true << QStringLiteral("001 002 003") << 100;
        QTest::newRow("sample data") << true << true << true << QStringLiteral("100 099 098") << 10;
        QTest::newRow("own records") << false << true << false << QStringLiteral("001 003 005") << 50;
        QTest::newRow("others' records") << false << false << true << QStringLiteral("002 004 006") << 50;
        QTest::newRow("no export right") << false << false << false << QString() << 0;
    }
    void allRecordsScope()
    {
        QFETCH(bool, sample);
        QFETCH(bool, own);
        QFETCH(bool, others);
        QFETCH(QString, firstNames);
        QFETCH(int, count);
        PromptResponder prompts;
        dbPrintSection *data = namesTemplate(0.7f);
        data->optKeepTogether = false;
        m_fixture.contacts->authExportOwner = own;
        m_fixture.contacts->authExportAnyUser = others;
        auto request = std::make_shared<dataStore>();
        request->dtScope = 16;
        CustomReportHostDouble host(pdf(QStringLiteral("scope")));
        host.run.dsPrintData = request;
        host.run.bPreviewSampleData = sample;
        host.run.PrintRequestedData(otPreviewPages);
        m_fixture.contacts->authExportOwner = m_fixture.contacts->authExportAnyUser = true;
        QStringList names;
        for (const DrawLogEntry &e : textsStarting(host.log, QStringLiteral("Contact ")))
            names << e.text.mid(8);
        QCOMPARE(names.size(), count);
        QCOMPARE(QStringList(names.mid(0, 3)).join(QLatin1Char(' ')), firstNames);
        QCOMPARE(host.run.curRecordNo, count);
    }

    // ---- page flow -----------------------------------------------------------------------------

    void recordsPerPageLimit()
    {
        PromptResponder prompts;
        dbPrintSection *data = namesTemplate();
        data->optMaxRecPerPage = 3;
        auto host = run(firstRecords(7));
        QCOMPARE(namesByPage(host->log), QStringLiteral("1:001 002 003|2:004 005 006|3:007"));
    }

    // A data section that starts every record on a new page: without a report header record 1
    // shares page 1; with one, page 1 holds the header only.
    void startWithNewPage_data()
    {
        QTest::addColumn<bool>("reportHeader");
        QTest::addColumn<QString>("pages");
        QTest::newRow("no report header") << false << QStringLiteral("1:001|2:002|3:003");
        QTest::newRow("report header") << true << QStringLiteral("1:|2:001|3:002|4:003");
    }
    void startWithNewPage()
    {
        QFETCH(bool, reportHeader);
        QFETCH(QString, pages);
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Pages"));
        if (reportHeader)
            B::addLabel(B::addSection(rstReportHeader, 2), QStringLiteral("Title"), 2, 0, 8, 1);
        dbPrintSection *data = B::addSection(rstData, 1);
        B::addField(data, m_fixture.name, 2, 0, 6, 0.6f);
        data->optStartWithNewPage = true;
        auto host = run(firstRecords(3));
        QCOMPARE(namesByPage(host->log), pages);
        if (reportHeader)
            QCOMPARE(host->log.textsOnPage(1).filter(QStringLiteral("Title")).size(), 1);
    }

    // Page header "Page [PC]" hidden on page 1, a footer on every page including the last,
    // drawn once each; the header at the paper's top, the footer at the bottom margin.
    void pageHeaderAndFooter()
    {
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Bands"));
        dbPrintSection *header = B::addSection(rstPageHeader, 2);
        B::addLabel(header, QStringLiteral("Head [PC]"), 2, 0.5f, 8, 0.8f);
        header->optHideOnFirstPage = true;
        dbPrintSection *data = B::addSection(rstData, 2);
        B::addField(data, m_fixture.name, 2, 0, 6, 0.6f);
        B::addLabel(B::addSection(rstPageFooter, 2), QStringLiteral("Foot [PC]"), 2, 0.5f, 8, 0.8f);
        auto host = run(firstRecords(30));
        const int pages = host->log.pageCount();
        QCOMPARE(pages, 3);   // 13 records of 2 cm start between the margins
        for (int page = 1; page <= pages; ++page) {
            const QStringList texts = host->log.textsOnPage(page);
            QCOMPARE(texts.filter(QStringLiteral("Head ")), page == 1 ? QStringList() : QStringList{QStringLiteral("Head %1").arg(page)});
            QCOMPARE(texts.filter(QStringLiteral("Foot ")), QStringList{QStringLiteral("Foot %1").arg(page)});
        }
        const DrawLogEntry foot = textsStarting(host->log, QStringLiteral("Foot 1")).value(0);
        QVERIFY2(foot.y > 27.7 + 0.5 - 0.01 && foot.y < 27.7 + 1.3, qPrintable(QString::number(foot.y)));
        const DrawLogEntry head = textsStarting(host->log, QStringLiteral("Head 2")).value(0);
        QVERIFY(head.y > 0.5 - 0.01 && head.y < 1.3);
    }

    // The report footer: below the data when it fits, else on a new page; always on a new page
    // after data that ended in the second page column.
    void reportFooterPlace_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("footerPage");
        QTest::addColumn<double>("footerTop");
        QTest::newRow("fits below") << 3 << 1 << 1 << 2.0 + 3 * 2.0;
        QTest::newRow("does not fit") << 12 << 1 << 2 << 2.0;
        QTest::newRow("ended in column 2") << 15 << 2 << 2 << 2.0;
    }
    void reportFooterPlace()
    {
        QFETCH(int, records);
        QFETCH(int, columns);
        QFETCH(int, footerPage);
        QFETCH(double, footerTop);
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Footer"));
        dbPrintSection *data = B::addSection(rstData, 2);
        data->optColumnCount = columns;
        B::addField(data, m_fixture.name, 2, 0, 6, 0.6f);
        B::addLabel(B::addSection(rstReportFooter, 3), QStringLiteral("The End"), 2, 0, 8, 0.8f);
        auto host = run(firstRecords(records));
        const QList<DrawLogEntry> footer = textsStarting(host->log, QStringLiteral("The End"));
        QCOMPARE(footer.size(), 1);
        QCOMPARE(footer.first().page, footerPage);
        QVERIFY2(near(footer.first().y, footerTop, 0.01), qPrintable(QString::number(footer.first().y)));
    }

    // Two page columns: column 1 fills, column 2 starts at the same height, then a new page.
    void twoPageColumns()
    {
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Columns"));
        B::addLabel(B::addSection(rstReportHeader, 1.7f), QStringLiteral("Title"), 2, 0, 8, 0.8f);
        dbPrintSection *data = B::addSection(rstData, 6);
        data->optColumnCount = 2;
        data->optKeepTogether = true;
        B::addField(data, m_fixture.name, 2, 0, 6, 0.6f);
        auto host = run(firstRecords(13));
        // 24 cm below the header: 4 records a column on page 1, 4 on later pages (25.7 cm).
        QCOMPARE(namesByPage(host->log), QStringLiteral("1:001 002 003 004 005 006 007 008|2:009 010 011 012 013"));
        const QList<DrawLogEntry> names = textsStarting(host->log, QStringLiteral("Contact "));
        const double columnWidth = (21.0 - 4.0) / 2;
        QVERIFY(near(names.at(0).x, 2) && near(names.at(0).y, 3.7));
        QVERIFY(near(names.at(4).x, 2 + columnWidth) && near(names.at(4).y, 3.7));
        QVERIFY(near(names.at(8).x, 2) && near(names.at(8).y, 2));
        QVERIFY(near(names.at(12).x, 2 + columnWidth) && near(names.at(12).y, 2));
    }

    // A tabular data section: one header row on each page, repeated after the page change.
    void tabularHeaderAfterEveryBreak()
    {
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Table"));
        dbPrintSection *data = B::addSection(rstData, 1.5f);
        B::makeTabular(data, {m_fixture.name, m_fixture.amount}, {6, 3}, 0.5f, 1.0f);
        auto host = run(firstRecords(40));
        const int pages = host->log.pageCount();
        QCOMPARE(pages, 2);
        for (int page = 1; page <= pages; ++page) {
            QStringList texts = host->log.textsOnPage(page);
            texts.removeAll(QStringLiteral(" "));   // the blank that opens the document
            QCOMPARE(texts.count(QStringLiteral("Name")), 1);
            QCOMPARE(texts.value(0), QStringLiteral("Name"));
            QCOMPARE(texts.value(1), QStringLiteral("Amount"));
        }
        // Page 1: the grid's offset, the header, then 24 rows of 1 cm; page 2 from the body top.
        QCOMPARE(host->log.textsOnPage(1).filter(QStringLiteral("Contact ")).size(), 24);
        const QList<DrawLogEntry> names = textsStarting(host->log, QStringLiteral("Contact "));
        QCOMPARE(names.at(24).page, 2);
        QVERIFY(names.at(24).y > 3.0 && names.at(24).y < 4.0);   // below the repeated header row
        // Numbers end 0.2 cm before their column's right edge.
        const QList<DrawLogEntry> boxes = host->log.ofKind(QStringLiteral("box"));
        QVERIFY(!boxes.isEmpty());
    }

    // One tabular row: with a border the row box and a separator at each column's left edge;
    // without one texts only. Texts start 0.1 cm into their column, numbers end 0.2 cm before
    // its right edge, a text wider than its column ends in "..".
    void gridRowCells_data()
    {
        QTest::addColumn<int>("border");
        QTest::newRow("border 1") << 1;
        QTest::newRow("border 0") << 0;
    }
    void gridRowCells()
    {
        QFETCH(int, border);
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Row"));
        dbPrintSection *data = B::addSection(rstData, 1);
        dbDesObject *grid = B::makeTabular(data, {m_fixture.notes, m_fixture.amount}, {3, 3}, 0, 1);
        grid->optHideColumnLabel = true;
        grid->borderWidth = border;
        auto request = firstRecords(5);
        request->dtSelRecList = {5};
        auto host = run(request);
        QList<DrawLogEntry> texts = host->log.ofKind(QStringLiteral("text"));
        texts.removeIf([](const DrawLogEntry &e) { return e.text == QLatin1String(" "); });
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts.at(0).text.endsWith(QLatin1String("..")));
        QVERIFY(near(texts.at(0).x, 2.1));
        QVERIFY(host->printer->TextWidth(texts.at(0).text) <= 2.9 + 0.001);
        QCOMPARE(texts.at(1).text, QStringLiteral("7.5"));
        QVERIFY(near(texts.at(1).x + host->printer->TextWidth(QStringLiteral("7.5")), 2 + 6 - 0.2));
        const QList<DrawLogEntry> boxes = host->log.ofKind(QStringLiteral("box"));
        const QList<DrawLogEntry> lines = host->log.ofKind(QStringLiteral("line"));
        if (border == 0) {
            QVERIFY(boxes.isEmpty() && lines.isEmpty());
        } else {
            QCOMPARE(boxes.size(), 1);
            QVERIFY(near(boxes.first().x, 2) && near(boxes.first().x2, 8) && near(boxes.first().y2, 3));
            QCOMPARE(lines.size(), 2);
            QVERIFY(near(lines.at(0).x, 2) && near(lines.at(1).x, 5));
        }
    }

    // A label's line sits in its box by the alignment code: 0 centred both ways, 8 at the
    // bottom right, 5 at the top left.
    void labelAlignment_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("place");   // horizontal and vertical: l/c/r, t/m/b
        QTest::newRow("0: centre") << 0 << QStringLiteral("cm");
        QTest::newRow("5: left top") << 5 << QStringLiteral("lt");
        QTest::newRow("8: right bottom") << 8 << QStringLiteral("rb");
        QTest::newRow("2: left middle") << 2 << QStringLiteral("lm");
        QTest::newRow("1: top centre") << 1 << QStringLiteral("ct");
    }
    void labelAlignment()
    {
        QFETCH(int, code);
        QFETCH(QString, place);
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Align"));
        dbPrintSection *data = B::addSection(rstData, 3);
        B::addLabel(data, QStringLiteral("Label"), 4, 0.5f, 6, 2, code);
        auto host = run(firstRecords(1));
        const DrawLogEntry label = textsStarting(host->log, QStringLiteral("Label")).value(0);
        const double w = host->printer->TextWidth(QStringLiteral("Label"));
        const double h = host->printer->TextHeight(QString());
        const double top = 2.5, left = 4;
        const double x = place.at(0) == QLatin1Char('l') ? left : place.at(0) == QLatin1Char('r') ? left + 6 - w : left + (6 - w) / 2;
        const double y = place.at(1) == QLatin1Char('t') ? top : place.at(1) == QLatin1Char('b') ? top + 2 - h : top + (2 - h) / 2;
        QVERIFY2(near(label.x, x) && near(label.y, y),
                 qPrintable(QStringLiteral("%1, %2 for %3, %4").arg(label.x).arg(label.y).arg(x).arg(y)));
    }

    // Keep-together moves a 6 cm section that does not fit into the 4 cm left to the next page;
    // without it the section starts on the page and continues.
    void keepTogether_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("pageOfFourth");
        QTest::newRow("kept together") << true << 2;
        QTest::newRow("split") << false << 1;
    }
    void keepTogether()
    {
        QFETCH(bool, keep);
        QFETCH(int, pageOfFourth);
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Keep"));
        B::addLabel(B::addSection(rstReportHeader, 3.7f), QStringLiteral("Title"), 2, 0, 8, 0.8f);
        dbPrintSection *data = B::addSection(rstData, 6);
        data->optKeepTogether = keep;
        B::addField(data, m_fixture.name, 2, 0, 6, 0.6f);
        B::addItem(data, dotRectangle, 2, 1, 8, 4.5f);
        auto host = run(firstRecords(5));
        // Below the header 3 sections fill 18 of 22 cm: 4 cm are left for the 4th.
        const QList<DrawLogEntry> names = textsStarting(host->log, QStringLiteral("Contact "));
        QCOMPARE(names.size(), 5);
        QCOMPARE(names.at(3).page, pageOfFourth);
        const QList<DrawLogEntry> boxes = host->log.ofKind(QStringLiteral("box"));
        QCOMPARE(boxes.size(), 5);
        QCOMPARE(boxes.at(3).page, 2);
        // Split: the 4th's rectangle did not fit below its name and starts page 2 (its top less
        // the part placed); kept together it lies 1 cm below the name.
        QVERIFY(near(boxes.at(3).y, keep ? 3.0 : 2.0));
    }

    // An expanding text that reaches the page bottom continues at the top of the next page;
    // the item below it moves down with it and is drawn there at its laid-out top less the
    // text's top; an item beside it stays on the first page.
    void expandingTextContinues()
    {
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Grow"));
        B::addLabel(B::addSection(rstReportHeader, 22), QStringLiteral("Title"), 2, 0, 8, 0.8f);
        dbPrintSection *data = B::addSection(rstData, 3);
        dbDesObject *notes = B::addField(data, m_fixture.notes, 2, 0, 1.2f, 0.5f);
        notes->optExpandDown = true;
        B::addLabel(data, QStringLiteral("Below"), 2, 1, 4, 0.5f);
        B::addLabel(data, QStringLiteral("Beside"), 10, 1.5f, 4, 0.5f);
        auto request = firstRecords(5);
        request->dtSelRecList = {5};
        auto host = run(request);
        const QList<DrawLogEntry> texts = host->log.ofKind(QStringLiteral("text"));
        QList<DrawLogEntry> lines;
        for (const DrawLogEntry &e : texts) {
            if (e.x < 3.3 && e.text != QLatin1String("Title") && e.text != QLatin1String(" ")
                && e.text != QLatin1String("Below"))
                lines << e;
        }
        QStringList seen;
        for (const DrawLogEntry &e : lines)
            seen << QStringLiteral("%1@%2,%3p%4").arg(e.text).arg(e.x).arg(e.y).arg(e.page);
        QVERIFY2(lines.size() > 10, qPrintable(seen.join(QLatin1Char('|'))));
        QCOMPARE(lines.first().page, 1);
        QCOMPARE(lines.last().page, 2);
        const double h = lines.at(1).y - lines.at(0).y;
        QVERIFY(h > 0.3 && h < 0.6);
        int onFirst = 0;
        for (const DrawLogEntry &e : lines)
            onFirst += e.page == 1 ? 1 : 0;
        // The lines that fit into the 3.7 cm left, then the rest from the body top.
        QCOMPARE(onFirst, int(std::floor(3.701 / h)));
        QVERIFY(near(lines.at(onFirst).y, 2.0));
        const DrawLogEntry below = textsStarting(host->log, QStringLiteral("Below")).value(0);
        QCOMPARE(below.page, 2);
        QVERIFY2(near(below.y, 2.0 + lines.size() * h + 0.25, 0.01), qPrintable(QString::number(below.y)));
        QCOMPARE(textsStarting(host->log, QStringLiteral("Beside")).value(0).page, 1);
    }

    // An item whose bottom lies exactly at the room's end fits; 0.002 cm lower it moves on.
    void itemAtTheRoomsEnd_data()
    {
        QTest::addColumn<float>("height");
        QTest::addColumn<int>("page");
        QTest::newRow("exactly at the end") << 24.7f << 1;
        QTest::newRow("0.002 cm lower") << 24.702f << 2;
    }
    void itemAtTheRoomsEnd()
    {
        QFETCH(float, height);
        QFETCH(int, page);
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Edge"));
        B::addLabel(B::addSection(rstReportHeader, 1), QStringLiteral("Title"), 2, 0, 8, 0.8f);
        dbPrintSection *data = B::addSection(rstData, 1);
        B::addItem(data, dotRectangle, 2, 0, 8, height);
        auto host = run(firstRecords(1));
        QCOMPARE(host->log.ofKind(QStringLiteral("box")).value(0).page, page);
    }

    // A section taller than the page ends all the same: its items are drawn, the tall one at the
    // top of a page, and every record is printed.
    void sectionTallerThanThePageFinishes()
    {
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Tall"));
        dbPrintSection *data = B::addSection(rstData, 32);
        B::addField(data, m_fixture.name, 2, 0, 6, 0.6f);
        B::addItem(data, dotRectangle, 2, 1, 8, 31);
        dbDesObject *grid = B::addItem(data, dotReportGrid, 2, 0, 8, 1);   // a kind the section does not draw
        Q_UNUSED(grid);
        auto host = run(firstRecords(3));
        QCOMPARE(textsStarting(host->log, QStringLiteral("Contact ")).size(), 3);
        QCOMPARE(host->log.ofKind(QStringLiteral("box")).size(), 3);
        QCOMPARE(host->run.cRetPrintResult, 1);
        QVERIFY(host->log.pageCount() <= 6);
    }

    // A preview that would need 1200 pages stops at 1000: "1000 pages total".
    void previewPageLimit()
    {
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Many"));
        // Twelve lines 26 cm apart: one on each page, twelve pages a record, 1200 for all.
        dbPrintSection *data = B::addSection(rstData, 12 * 26.0f);
        for (int k = 0; k < 12; ++k)
            B::addItem(data, dotLine, 2, k * 26.0f, 8, 0);
        auto host = run(m_fixture.listRequest(nullptr, 17), otPreviewPages);
        QCOMPARE(int(host->pages.size()), 1000);
        QCOMPARE(host->status, QStringLiteral("1000 pages total"));
        QCOMPARE(host->run.lastPageTotal, 1000);
    }

    // Two empty runs of one window warn once.
    void noRecordsWarnedOnce()
    {
        PromptResponder prompts;
        namesTemplate();
        auto request = firstRecords(3);
        request->dtSelRecList = {999};
        CustomReportHostDouble host(pdf(QStringLiteral("empty")));
        host.run.dsPrintData = request;
        host.run.PrintRequestedData(otPreviewPages);
        host.run.PrintRequestedData(otPreviewPages);
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("No records to print!"));
        QCOMPARE(prompts.asked().first().title, QStringLiteral("Warning"));
        QCOMPARE(host.pages.size(), size_t(1));   // the first page stays
    }

    // Cancel on page 2 of a printer run: KillDoc, then EndDoc; no result, the PDF is gone, the
    // status bar still counts the pages started.
    void cancelledPrinterRun()
    {
        PromptResponder prompts;
        ProgressRecorder progress;
        progress.cancelAtValue(2);
        namesTemplate(3);
        auto host = run(firstRecords(30), otPrinter, QStringLiteral("cancel"));
        QCOMPARE(progress.tasks, QList<int>({ptPrintRequested}));
        QCOMPARE(host->run.cRetPrintResult, -2);
        const QList<DrawLogEntry> &entries = host->log.entries;
        QCOMPARE(entries.at(entries.size() - 2).kind, QStringLiteral("killdoc"));
        QCOMPARE(entries.last().kind, QStringLiteral("enddoc"));
        QCOMPARE(host->completed, 0);
        QCOMPARE(host->status, QStringLiteral("2 pages total"));
        QVERIFY(!QFileInfo::exists(host->pdfPath));
        QVERIFY(progress.infos.contains(QStringLiteral("Printing page 2")));
    }

    // The preview and the printout (with 0.5 cm strips) place the same texts at the same paper
    // places on the same pages.
    void previewAndPrintAgree()
    {
        PromptResponder prompts;
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Both"));
        B::addLabel(B::addSection(rstPageHeader, 2), QStringLiteral("Page [PC]"), 2, 0.5f, 8, 0.8f);
        dbPrintSection *data = B::addSection(rstData, 1.2f);
        B::addField(data, m_fixture.name, 2, 0, 4, 0.5f);
        dbDesObject *notes = B::addField(data, m_fixture.notes, 7, 0, 3, 0.5f);
        notes->optExpandDown = true;
        auto printHost = std::make_unique<CustomReportHostDouble>(pdf(QStringLiteral("both")), 0.5);
        printHost->run.dsPrintData = firstRecords(40);
        printHost->run.PrintRequestedData(otPrinter);
        auto previewHost = run(firstRecords(40), otPreviewPages, QStringLiteral("both-preview"));
        QList<DrawLogEntry> printed;
        for (const DrawLogEntry &e : printHost->log.ofKind(QStringLiteral("text"))) {
            if (e.text != QLatin1String(" "))
                printed << e;
        }
        const QList<DrawLogEntry> shown = previewHost->log.ofKind(QStringLiteral("text"));
        QCOMPARE(shown.size(), printed.size());
        QVERIFY(printHost->log.pageCount() >= 2);
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(shown.at(i).text, printed.at(i).text);
            QCOMPARE(shown.at(i).page, printed.at(i).page);
            QVERIFY(near(shown.at(i).x, printed.at(i).x, 0.001) && near(shown.at(i).y, printed.at(i).y, 0.001));
        }
    }

    // A picture item of a stored file is drawn at its box's corner with the picture's aspect,
    // framed around the picture; a file that cannot be read leaves the frame only.
    void pictureItemKeepsItsAspect()
    {
        PromptResponder prompts;
        const QString path = m_root.filePath(QStringLiteral("photo.png"));
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(path));
        dbFile file;
        file.storeMode = 1;
        file.originalFullPath = path;
        file.originalFileName = QStringLiteral("photo.png");
        QCOMPARE(file.storeAsLink(4, nullptr), 1);
        QVERIFY(file.ID > 0);
        B::freshTemplate(m_fixture.contacts->ID, QStringLiteral("Picture"));
        dbPrintSection *data = B::addSection(rstData, 3);
        dbDesObject *picture = B::addItem(data, dotImage, 3, 0.5f, 2, 2);
        picture->dataObjectID = file.ID;
        dbDesObject *missing = B::addItem(data, dotImage, 8, 0.5f, 2, 2);
        missing->dataObjectID = file.ID + 1000;
        auto host = run(firstRecords(1));
        const QList<DrawLogEntry> pictures = host->log.ofKind(QStringLiteral("picture"));
        QCOMPARE(pictures.size(), 1);
        QVERIFY(near(pictures.first().x, 3) && near(pictures.first().y, 2.5));
        QVERIFY(near(pictures.first().x2, 5) && near(pictures.first().y2, 4.0));
        QList<DrawLogEntry> frames = host->log.ofKind(QStringLiteral("box"));
        QCOMPARE(frames.size(), 2);
        QVERIFY(near(frames.at(0).x2, 5) && near(frames.at(0).y2, 4.0));   // around the picture
        QVERIFY(near(frames.at(1).x, 8) && near(frames.at(1).y2, 4.5));    // the box of the missing one
    }
};

QV_TEST_MAIN(tst_reports_custom)
#include "tst_reports_custom.moc"
