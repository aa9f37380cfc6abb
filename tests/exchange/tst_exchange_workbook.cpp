/*
 * Builds small workbook files, loads them through ImportSource and compares the cell texts, return
 * codes and prompts that come back. For the hand-made packages, packageParts wraps a test's row
 * XML in the other parts, writeZip stores them, and loadedRows brings the result into the same
 * shape as the expected rows from table. Other tests load a workbook written with libxlsxwriter
 * and a legacy .xls fixture, or call WorkbookCells::SerialToDateTime without a file. Expected
 * dates and decimals depend on the locale and date settings that initTestCase puts in place before
 * the first test.
 */
#include "TestMain.h"

#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "common/LocaleValues.h"
#include "exchange/ImportSource.h"
#include "exchange/WorkbookCells.h"
#include "values/DateSettings.h"

#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

using Rows = QList<QStringList>;

namespace {

const QByteArray mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray relNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray packageRelNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";

// Writes a zip of named parts.
bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    // ZIP_CREATE allows a path that does not exist yet and ZIP_TRUNCATE drops the contents of one
    // that does, so the archive holds just the given parts.
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const auto &part : parts) {
        // The last argument 0 leaves the bytes owned by the caller. libzip reads them when
        // zip_close writes the archive, so the parts must stay unchanged until then.
        zip_source_t *source = zip_source_buffer(zip, part.second.constData(), zip_uint64_t(part.second.size()), 0);
        if (!source || zip_file_add(zip, part.first.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
            // libzip takes over a source once zip_file_add succeeds; after a failure it still
            // belongs to the caller and is released here. zip_source_free accepts null.
            zip_source_free(source);
            // Discarding closes the archive without writing the parts added so far.
            zip_discard(zip);
            return false;
        }
    }
    // The file is written at this point, so a write error shows up here and not in the loop.
    return zip_close(zip) == 0;
}

// A minimal workbook package around a sheet's rows; the shared strings are "Name" and a rich
// text "Ri" + "ch " with a phonetic run; styles 1 to 5: a custom date, elapsed hours, the
// built-in short date, a number with a quoted "d", the built-in date-time.
QList<QPair<QString, QByteArray>> packageParts(const QByteArray &sheetRows, bool from1904 = false)
{
    const QByteArray relsHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + packageRelNamespace + "\">";
    const QByteArray typeBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Several details catch a reader that takes shortcuts. Sheet "First" leads through rId7 to
    // sheet2.xml, so choosing by file name or by relationship order would yield "second sheet".
    // One target contains ".." and another starts at the package root. The xf under cellStyleXfs
    // must not be counted as a cell style, or s="1" would land on the General format instead of
    // the custom date. The order of the list matters too: readsWorkbookParts changes entry 4
    // (styles) and entry 6 (the sheet with the given rows) by index.
    return {
        {QStringLiteral("_rels/.rels"),
         relsHead + "<Relationship Id=\"rId1\" Type=\"" + typeBase + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns=\"" + mainNamespace + "\" xmlns:r=\"" + relNamespace + "\"><workbookPr date1904=\""
             + (from1904 ? "1" : "0") + "\"/><sheets><sheet name=\"First\" sheetId=\"1\" r:id=\"rId7\"/>"
             "<sheet name=\"Second\" sheetId=\"2\" r:id=\"rId8\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         relsHead + "<Relationship Id=\"rId8\" Type=\"" + typeBase + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId7\" Type=\"" + typeBase + "worksheet\" Target=\"worksheets/../worksheets/sheet2.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" + typeBase + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
             "<Relationship Id=\"rId3\" Type=\"" + typeBase + "styles\" Target=\"/xl/styles.xml\"/></Relationships>"},
        {QStringLiteral("xl/sharedStrings.xml"),
         "<sst xmlns=\"" + mainNamespace + "\" count=\"2\"><si><t>Name</t></si><si><r><t>Ri</t></r>"
             "<r><rPr><b/></rPr><t xml:space=\"preserve\">ch </t></r><rPh sb=\"0\" eb=\"1\"><t>left out</t></rPh></si></sst>"},
        {QStringLiteral("xl/styles.xml"),
         "<styleSheet xmlns=\"" + mainNamespace + "\"><numFmts count=\"3\">"
             "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy;@\"/><numFmt numFmtId=\"165\" formatCode=\"[h]:mm\"/>"
             "<numFmt numFmtId=\"166\" formatCode=\"0.0&quot; d&quot;\"/></numFmts>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs count=\"6\"><xf numFmtId=\"0\"/>"
             "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"14\"/><xf numFmtId=\"166\"/><xf numFmtId=\"22\"/>"
             "</cellXfs></styleSheet>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet xmlns=\"" + mainNamespace + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>second sheet</t></is></c></row></sheetData></worksheet>"},
        {QStringLiteral("xl/worksheets/sheet2.xml"),
         "<worksheet xmlns=\"" + mainNamespace + "\"><sheetData>" + sheetRows + "</sheetData></worksheet>"},
    };
}

// Reads with 1-based rows and columns up to the source's own counts. Short rows are therefore
// padded with empty texts to the full width, and a source without rows gives an empty list, which
// is what the failing cases expect.
Rows loadedRows(const ImportSource &source)
{
    Rows rows;
    for (int r = 1; r <= source.sourceRowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= source.sourceColumnCount(); ++c)
            cells << source.GetSourceCellText(r, c);
        rows << cells;
    }
    return rows;
}

// Splits at "|" and keeps empty parts, so "3|" is a row of two cells with the second empty. A cell
// text that contains "|" cannot be written this way.
Rows table(std::initializer_list<const char *> lines)
{
    Rows rows;
    for (const char *line : lines)
        rows << QString::fromUtf8(line).split(QLatin1Char('|'));
    return rows;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order of
// declaration. A slot ending in _data fills the table for the slot of the same name without the
// suffix, which then runs once per table row.
class tst_exchange_workbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWorkbookParts_data();
    void readsWorkbookParts();
    void readsWrittenWorkbook();
    void readsLegacyWorkbook();
    void readsSerialDays_data();
    void readsSerialDays();
    void marksUnreadableCells_data();
    void marksUnreadableCells();
};

// Qt Test calls this once before the other slots. Without it, texts such as "03/05/2024" for 5
// March would depend on whatever settings were in force.
void tst_exchange_workbook::initTestCase()
{
    // Dates show in the numeric date pattern of month, day and year with "/".
    LocaleValues locale;
    locale.localeShortDate = QStringLiteral("m/d/yyyy");
    locale.localeDecimal = QStringLiteral(".");
    setLocaleValues(locale);
    setDateSettings(DateSettings::fromLocale(locale));
}

void tst_exchange_workbook::readsWorkbookParts_data()
{
    QTest::addColumn<QByteArray>("sheetRows");
    QTest::addColumn<bool>("from1904");
    QTest::addColumn<Rows>("expected");   // empty: the read fails

    // The style decides how a number reads: 45356.5 with the built-in short date loses its half
    // day, 1.5 in elapsed hours shows the time of day 12:00:00 and not 36 hours, and the quoted
    // "d" leaves 2.5 a number. Texts are joined from their runs and trimmed at both ends, so "
    // In" and " line " give "In line" and the shared "Rich " gives "Rich". Row 4 holds nothing but
    // spaces, so it counts as empty and the 9 in row 5 is not loaded.
    QTest::newRow("typed cells, the data ending at an empty row")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                      "<c r=\"C1\" t=\"inlineStr\"><is><r><t>  In</t></r><r><t xml:space=\"preserve\"> line </t></r></is></c></row>"
                      "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45356</v></c><c r=\"B2\" s=\"2\"><v>1.5</v></c>"
                      "<c r=\"C2\" s=\"3\"><v>45356.5</v></c><c r=\"D2\" s=\"4\"><v>2.5</v></c><c r=\"E2\" s=\"5\"><v>45356.25</v></c></row>"
                      "<row r=\"3\"><c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"B3\" t=\"e\"><v>#N/A</v></c>"
                      "<c r=\"C3\" t=\"str\"><f>1+1</f><v>2</v></c><c r=\"D3\" t=\"d\"><v>2024-03-05T08:15:00</v></c>"
                      "<c r=\"E3\" s=\"0\"><v>-0.125</v></c></row>"
                      "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>   </t></is></c></row>"
                      "<row r=\"5\"><c r=\"A5\"><v>9</v></c></row>")
        << false
        << table({"Name|Rich|In line||",
                  "03/05/2024|12:00:00|03/05/2024|2.5|03/05/2024 06:00:00",
                  "True|#N/A|2|03/05/2024 08:15:00|-0.125"});
    // Without r attributes, a row or cell takes the position after the one before it. The second
    // row has one cell and is padded to two.
    QTest::newRow("cells and rows without references")
        << QByteArray("<row><c t=\"inlineStr\"><is><t>a</t></is></c><c><v>2</v></c></row><row><c><v>3</v></c></row>")
        << false << table({"a|2", "3|"});
    // Day 0 is a real date in this count, 1 January 1904. B1 is absent from the XML and must still
    // hold its column as an empty text.
    QTest::newRow("the 1904 day count")
        << QByteArray("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"C1\" s=\"1\"><v>1</v></c></row>")
        << true << table({"01/01/1904||01/02/1904"});
    // packageParts puts this text inside sheetData, so it closes that worksheet itself and opens a
    // second one to pair with the closing tags that follow.
    QTest::newRow("a DOCTYPE is refused")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>"
                      "<!DOCTYPE worksheet [<!ENTITY x \"y\">]><worksheet><sheetData>")
        << false << Rows();
    // The package has two shared strings, indexes 0 and 1, so 2 is the first index past the end.
    QTest::newRow("a shared string that does not exist")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row>") << false << Rows();
    // A sheet ends at row 1048576 (2^20). The valid A1 before it does not save the load: the whole
    // read fails.
    QTest::newRow("a row past the sheet's last")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048577\"><c r=\"A1048577\"><v>2</v></c></row>")
        << false << Rows();
    // XFD is column 16384, the last one of a sheet, and XFE the next.
    QTest::newRow("a column past XFD")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"XFE1\"><v>2</v></c></row>") << false << Rows();
    // The reference A2 contradicts the enclosing row 1.
    QTest::newRow("a cell outside its row")
        << QByteArray("<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>") << false << Rows();
    // Text that is no number at all fails the whole load, unlike "NaN" or "1e400", which mark just
    // their cell (see marksUnreadableCells_data).
    QTest::newRow("a number that is none")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>x</v></c></row>") << false << Rows();
    QTest::newRow("cut XML")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v>") << false << Rows();
    // The styles' own formats 164 and 166 get ids past 2^31 (see below): each still decides.
    QTest::newRow("format ids past 2^31")
        << QByteArray("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45356</v></c><c r=\"B1\" s=\"4\"><v>2.5</v></c>"
                      "<c r=\"C1\" s=\"4294967297\"><v>45356</v></c></row>")
        << false << table({"03/05/2024|2.5|45356"});
}

void tst_exchange_workbook::readsWorkbookParts()
{
    QFETCH(QByteArray, sheetRows);
    QFETCH(bool, from1904);
    QFETCH(Rows, expected);

    QTemporaryDir folder;
    ImportSource::Settings settings;
    // The upper-case extension also checks that the file type is recognised regardless of case.
    settings.filePath = folder.filePath(QStringLiteral("book.XLSX"));
    auto parts = packageParts(sheetRows, from1904);
    // Removes the closing tags that packageParts appended, so the part ends inside open elements.
    // sizeof counts the terminating null, hence the - 1.
    if (QTest::currentDataTag() == QByteArray("cut XML"))
        parts[6].second.chop(int(sizeof("</sheetData></worksheet>")) - 1);
    // 2147483812 is 2^31 + 164 and 2147483814 is 2^31 + 166. replace changes every occurrence, so
    // the numFmt definitions and the xf entries that use them stay in step; the leading zeros must
    // not matter either. In the same case the cell style 4294967297 is 2^32 + 1: cut to 32 bits it
    // would become style 1 and turn 45356 into a date, while the expected text is the plain
    // number.
    if (QTest::currentDataTag() == QByteArray("format ids past 2^31"))
        parts[4].second.replace("\"164\"", "\"2147483812\"").replace("\"166\"", "\"00002147483814\"");
    QVERIFY(writeZip(settings.filePath, parts));

    PromptResponder prompts;
    ImportSource source;
    ProgressRecorder progress;
    // The load returns 1 on success and -1 on failure, and -2 when cancelled (see
    // readsWrittenWorkbook). An empty expected table stands for failure.
    QCOMPARE(source.LoadSourceData(settings, &progress), expected.isEmpty() ? -1 : 1);
    // Compared after failures too: no rows read before the error may remain in the source.
    QCOMPARE(loadedRows(source), expected);
    if (expected.isEmpty()) {
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().at(0).message, QStringLiteral("Could not read data from file!"));
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Error"));
        QCOMPARE(prompts.asked().at(0).msgType, 2);
        return;
    }
    QCOMPARE(prompts.asked().size(), 0);
    // In these sheets the line number equals the row number; a row past the end gives 0.
    QCOMPARE(source.sourceLineNumber(int(expected.size())), int(expected.size()));
    QCOMPARE(source.sourceLineNumber(int(expected.size()) + 1), 0);
    QCOMPARE(progress.infos.value(0), QStringLiteral("Loading document data..."));
}

// A workbook from the library the export writes with: the sample keeps 10 rows and counts to
// the last used one; the full read walks every row under the progress and can be cancelled.
void tst_exchange_workbook::readsWrittenWorkbook()
{
    QTemporaryDir folder;
    ImportSource::Settings settings;
    settings.filePath = folder.filePath(QStringLiteral("written.xlsx"));
    {
        // libxlsxwriter counts rows and columns from 0, ImportSource from 1, so what is written at
        // row r is read back at r + 1.
        lxw_workbook *book = workbook_new(QFile::encodeName(settings.filePath).constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Data");
        lxw_format *dateFormat = workbook_add_format(book);
        format_set_num_format(dateFormat, "yyyy-mm-dd");
        worksheet_write_string(sheet, 0, 0, "Name", nullptr);
        worksheet_write_string(sheet, 0, 1, "Count", nullptr);
        worksheet_write_string(sheet, 0, 2, "Since", nullptr);
        for (int r = 1; r <= 11; ++r) {
            worksheet_write_string(sheet, lxw_row_t(r), 0, QStringLiteral("Çağ %1 \"q\", x").arg(r).toUtf8().constData(), nullptr);
            worksheet_write_number(sheet, lxw_row_t(r), 1, r * 1000000.5, nullptr);
            lxw_datetime when = {2020, 1, r, 0, 0, 0};
            worksheet_write_datetime(sheet, lxw_row_t(r), 2, &when, dateFormat);
        }
        // The library stores the link's text without "mailto:", which is what the cell is expected
        // to show below. This is row 13 for the reader.
        worksheet_write_url(sheet, 12, 0, "mailto:ada@example.org", nullptr);
        // Closing writes the file and frees the workbook with its sheet and format, so those
        // pointers end with this block and the file can be read after it.
        QCOMPARE(int(workbook_close(book)), int(LXW_NO_ERROR));
    }

    PromptResponder prompts;
    ImportSource sample;
    QCOMPARE(sample.LoadSourceSample(settings), 1);
    // The count is 1 heading, 11 data rows and the link row, although the sample holds texts for
    // the first 10 rows only: row 10 has its text and row 11 reads as empty.
    QCOMPARE(sample.sourceRowCount(), 13);
    QCOMPARE(sample.sourceColumnCount(), 3);
    QCOMPARE(sample.GetSourceCellText(10, 1), QStringLiteral("Çağ 9 \"q\", x"));
    QCOMPARE(sample.GetSourceCellText(11, 1), QString());

    ImportSource full;
    ProgressRecorder progress;
    QCOMPARE(full.LoadSourceData(settings, &progress), 1);
    QCOMPARE(full.sourceRowCount(), 13);
    QCOMPARE(full.GetSourceCellText(12, 1), QStringLiteral("Çağ 11 \"q\", x"));
    // 11 * 1000000.5, shown in full without an exponent or group separators.
    QCOMPARE(full.GetSourceCellText(12, 2), QStringLiteral("11000005.5"));
    // The cell's own format is yyyy-mm-dd; the text follows the date settings from initTestCase
    // instead.
    QCOMPARE(full.GetSourceCellText(12, 3), QStringLiteral("01/11/2020"));
    QCOMPARE(full.GetSourceCellText(13, 1), QStringLiteral("ada@example.org"));
    QCOMPARE(progress.maxima.value(0), 13.0);
    QCOMPARE(prompts.asked().size(), 0);

    ImportSource cancelled;
    ProgressRecorder cancelling;
    cancelling.cancelAtValue(4);
    // Cancelling partway leaves the source empty, including the rows already walked.
    QCOMPARE(cancelled.LoadSourceData(settings, &cancelling), -2);
    QCOMPARE(cancelled.sourceRowCount(), 0);
    QCOMPARE(cancelled.GetSourceCellText(1, 1), QString());
}

// The checked-in legacy workbook (made by make_contacts_xls.py beside it).
void tst_exchange_workbook::readsLegacyWorkbook()
{
    // The environment variable names the source tree when it is set; otherwise Qt looks for the
    // fixtures relative to the test.
    QString fixtures = qEnvironmentVariable("QV_SOURCE_DIR");
    fixtures = fixtures.isEmpty() ? QFINDTESTDATA("../fixtures") : fixtures + QStringLiteral("/tests/fixtures");
    ImportSource::Settings settings;
    settings.filePath = fixtures + QStringLiteral("/exchange/contacts.xls");
    QVERIFY(QFileInfo::exists(settings.filePath));

    PromptResponder prompts;
    ImportSource sample;
    QCOMPARE(sample.LoadSourceSample(settings), 1);
    // The sample counts 5 rows while the full load below yields 3, so the two counts are not
    // interchangeable.
    QCOMPARE(sample.sourceRowCount(), 5);
    ImportSource source;
    QCOMPARE(source.LoadSourceData(settings, nullptr), 1);
    QCOMPARE(loadedRows(source), table({"Name|Age|Score|Born|Called",
                                        "Ada Lovelace|36|2.5|12/10/1915|03/05/2024 14:30:00",
                                        "Çağla Öz|41||07/01/1983|"}));
    QCOMPARE(prompts.asked().size(), 0);

    // The same bytes under ".xlsx" are no zip package: the workbook reader refuses them.
    QTemporaryDir folder;
    const QString renamed = folder.filePath(QStringLiteral("contacts.xlsx"));
    QVERIFY(QFile::copy(settings.filePath, renamed));
    settings.filePath = renamed;
    // The source that has just loaded successfully is reused here, and the refusal brings the
    // single prompt counted next.
    QCOMPARE(source.LoadSourceData(settings, nullptr), -1);
    QCOMPARE(prompts.asked().size(), 1);
}

void tst_exchange_workbook::readsSerialDays_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("from1904");
    QTest::addColumn<QString>("expected");   // "" out of range

    // The 1900 count includes a 29 February 1900 that never existed. Day 59 is 28 February and day
    // 61 is 1 March, so numbers above 60 lie one day further from the calendar than those below
    // it, and 60 itself names no date.
    QTest::newRow("day 1") << 1.0 << false << "1900-01-01 00:00:00";
    QTest::newRow("day 59") << 59.0 << false << "1900-02-28 00:00:00";
    QTest::newRow("day 61") << 61.0 << false << "1900-03-01 00:00:00";
    QTest::newRow("noon") << 45356.5 << false << "2024-03-05 12:00:00";
    // The missing 0.0000001 day is about 9 milliseconds. Rounding to the second reaches midnight,
    // and the carry must move the date on as well.
    QTest::newRow("a hair before midnight") << 45356.9999999 << false << "2024-03-06 00:00:00";
    QTest::newRow("1904") << 1.25 << true << "1904-01-02 06:00:00";
    QTest::newRow("negative") << -1.0 << false << "";
    QTest::newRow("past 9999") << 3e6 << false << "";
    QTest::newRow("day 0: 0 January 1900") << 0.5 << false << "";
    QTest::newRow("day 60: the phantom 29 February 1900") << 60.25 << false << "";
    QTest::newRow("2100-03-01") << 73110.75 << false << "2100-03-01 18:00:00";
    QTest::newRow("9999-12-31") << 2958465.0 << false << "9999-12-31 00:00:00";
    // 2958465 is the last day with a four-digit year, so the next whole number is refused.
    QTest::newRow("a second after 9999-12-31 23:59:59") << 2958466.0 << false << "";
    QTest::newRow("1904 day 0") << 0.0 << true << "1904-01-01 00:00:00";
    // The 1904 count is 1462 lower for the same date: 73110 - 1462 = 71648. The limit moves
    // likewise, from 2958465 to 2957003.
    QTest::newRow("1904 2100-03-01") << 71648.0 << true << "2100-03-01 00:00:00";
    QTest::newRow("1904 9999-12-31") << 2957003.0 << true << "9999-12-31 00:00:00";
    QTest::newRow("1904 past 9999") << 2957004.0 << true << "";
    QTest::newRow("1904 negative") << -0.5 << true << "";
    QTest::newRow("not a number") << qQNaN() << false << "";
    QTest::newRow("infinite") << qInf() << true << "";
}

void tst_exchange_workbook::readsSerialDays()
{
    QFETCH(double, serial);
    QFETCH(bool, from1904);
    QFETCH(QString, expected);
    QDate date;
    QTime time;
    // On false, date and time are not looked at; the return value alone tells that the number
    // names no day.
    const bool ok = WorkbookCells::SerialToDateTime(serial, from1904, date, time);
    QCOMPARE(ok, !expected.isEmpty());
    if (ok)
        QCOMPARE(QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), expected);
}

void tst_exchange_workbook::marksUnreadableCells_data()
{
    QTest::addColumn<QByteArray>("cell");       // of A1, with the styles of packageParts
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unreadable");

    // A value written without attributes starts at <v>; the others begin with the attributes and
    // close the cell's opening tag themselves. marksUnreadableCells relies on that difference.
    QTest::newRow("NaN") << QByteArray("<v>NaN</v>") << "NaN" << true;
    QTest::newRow("infinite") << QByteArray("<v>INF</v>") << "INF" << true;
    QTest::newRow("infinite below") << QByteArray("<v>-inf</v>") << "-inf" << true;
    // 1e400 exceeds the range of a double, so the text is kept as the file has it.
    QTest::newRow("too large for a number") << QByteArray("<v>1e400</v>") << "1e400" << true;
    QTest::newRow("a finite number") << QByteArray("<v>1.5</v>") << "1.5" << false;
    QTest::newRow("NaN as a date") << QByteArray("s=\"1\"><v>nan</v>") << "nan" << true;
    QTest::newRow("a negative day") << QByteArray("s=\"1\"><v>-1</v>") << "-1" << true;
    QTest::newRow("day 0 as a date") << QByteArray("s=\"3\"><v>0</v>") << "0" << true;
    QTest::newRow("day 60 as a date-time") << QByteArray("s=\"5\"><v>60.5</v>") << "60.5" << true;
    QTest::newRow("past 9999-12-31") << QByteArray("s=\"1\"><v>2958466</v>") << "2958466" << true;
    QTest::newRow("9999-12-31") << QByteArray("s=\"1\"><v>2958465</v>") << "12/31/9999" << false;
    // Style 2 shows a time of day alone, so day 0 is fine here although the same day is unreadable
    // as a date. A negative number remains unreadable.
    QTest::newRow("day 0 as a time") << QByteArray("s=\"2\"><v>0.5</v>") << "12:00:00" << false;
    QTest::newRow("a time before day 0") << QByteArray("s=\"2\"><v>-0.5</v>") << "-0.5" << true;
    QTest::newRow("an hour 25") << QByteArray("t=\"d\"><v>2024-01-01T25:00</v>") << "2024-01-01T25:00" << true;
    QTest::newRow("30 February") << QByteArray("t=\"d\"><v>2024-02-30</v>") << "2024-02-30" << true;
    QTest::newRow("a time of 24:61") << QByteArray("t=\"d\"><v>24:61:00</v>") << "24:61:00" << true;
    QTest::newRow("a whole date-time") << QByteArray("t=\"d\"><v>2024-03-05T08:15:00</v>") << "03/05/2024 08:15:00" << false;
    QTest::newRow("a whole date") << QByteArray("t=\"d\"><v>2024-02-29</v>") << "02/29/2024" << false;
}

// A cell no field can take (not a finite number, a day number that names no day, an ISO text
// that names no date or time) keeps the text the file holds and is unreadable; no value stands
// in its place. A readable one keeps its value.
void tst_exchange_workbook::marksUnreadableCells()
{
    QFETCH(QByteArray, cell);
    QFETCH(QString, text);
    QFETCH(bool, unreadable);

    QTemporaryDir folder;
    ImportSource::Settings settings;
    settings.filePath = folder.filePath(QStringLiteral("book.xlsx"));
    // Completes the opening tag: "<v>1.5</v>" gets a whole <c r="A1">, while text starting with s=
    // or t= is placed inside the tag after the reference.
    const QByteArray a1 = cell.startsWith("<v>") ? "<c r=\"A1\">" + cell : "<c r=\"A1\" " + cell;
    QVERIFY(writeZip(settings.filePath, packageParts("<row r=\"1\">" + a1 + "</c><c r=\"B1\"><v>7</v></c></row>")));
    PromptResponder prompts;
    ImportSource source;
    // An unreadable cell does not fail the load and raises no prompt; its neighbour B1 is still
    // read as the number 7.
    QCOMPARE(source.LoadSourceData(settings, nullptr), 1);
    QCOMPARE(prompts.asked().size(), 0);
    QCOMPARE(source.GetSourceCellText(1, 1), text);
    QCOMPARE(WorkbookCells::IsUnreadable(source.GetSourceCellValue(1, 1)), unreadable);
    // An unreadable cell still carries a valid QVariant, so callers have to ask IsUnreadable and
    // cannot go by isValid.
    QCOMPARE(source.GetSourceCellValue(1, 1).isValid(), true);
    QCOMPARE(source.GetSourceCellValue(1, 2), QVariant(7.0));
}

// Q_OBJECT is used in a .cpp, so the moc output is included below, after the class it describes;
// its name follows that of the source file.
QV_TEST_MAIN(tst_exchange_workbook)
#include "tst_exchange_workbook.moc"
