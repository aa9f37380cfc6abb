/*
 * Exercises the import and export helpers through Qt Test: reading and writing delimited text,
 * matching source columns to catalog fields, converting cell texts, reporting how an import ended,
 * and choosing export scope and format. A slot ending in _data fills a table whose rows are
 * fetched by column name in the slot of the same name without that ending. Reader and writer are
 * also checked against each other, so a change to quoting or apostrophe handling on one side shows
 * up as a failed round trip. Wherever a message box is expected, a PromptResponder supplies the
 * answer and records what was asked. Setup is mostly local to a test, but the locale values, the
 * last error text and the clipboard are shared by the whole process.
 */
#include "TestMain.h"

#include "ProgressRecorder.h"
#include "common/AnsiCodec.h"
#include "common/LocaleValues.h"
#include "common/Trace.h"
#include "exchange/DelimitedFileWriter.h"
#include "exchange/DelimitedRecordReader.h"
#include "exchange/DelimitedRecordWriter.h"
#include "exchange/ExportRowRules.h"
#include "exchange/ExportScopeRules.h"
#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportMapFile.h"
#include "exchange/ImportOutcome.h"
#include "exchange/ImportReport.h"
#include "exchange/ImportSource.h"
#include "exchange/ImportStartChecks.h"
#include "exchange/SeparatorChoices.h"
#include "exchange/SourceValueRules.h"
#include "exchange/UnreadableCellPolicy.h"
#include "PromptResponder.h"
#include "common/PromptInterface.h"
#include "exchange/ImportTargetRules.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstring>

using Rows = QList<QStringList>;

namespace {

// Passed as the line separator, this also lets a lone CR or a lone LF end a record, as the row
// "mixed line ends" shows. Passing "\r" or "\n" instead splits at that character alone.
const QString crlf = QStringLiteral("\r\n");

// Collects the loaded cells through the reader's 1-based rows and columns. Rows come out as wide
// as columnCount(), so a short record shows empty cells at its end, and a reader with one row and
// no columns gives one empty list.
Rows readRows(const DelimitedRecordReader &reader)
{
    Rows rows;
    for (int r = 1; r <= reader.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= reader.columnCount(); ++c)
            cells << reader.cellText(r, c);
        rows << cells;
    }
    return rows;
}

// A catalog in memory: fields by visible name and database name; those named in "blocked" may
// not receive imported values.
struct MatchCatalog {
    // The table is given plain pointers while the vector below owns the fields. The vector may
    // move its unique_ptr elements as it grows, but the dbColumn objects stay where they are, so
    // the pointers in the table and those returned by add() remain valid while the catalog lives.
    dbTable table;
    std::vector<std::unique_ptr<dbColumn>> fields;
    QStringList blocked;

    // IDs follow the order of the calls: the first field gets 1, the second 2. That leaves 0 free
    // for the skip entry in the target choices, and tests rely on this numbering.
    dbColumn *add(const QString &localName, const QString &dbName)
    {
        auto field = std::make_unique<dbColumn>();
        field->ID = int(fields.size()) + 1;
        field->colLocalName = localName;
        field->colDBname = dbName;
        table.dbColsByID.Add(field.get(), QString::number(field->ID));
        fields.push_back(std::move(field));
        // The local pointer was emptied by the move, so the field has to be fetched back from the
        // vector.
        return fields.back().get();
    }
    // The matcher gets the table's address and a function that captures this catalog, so the
    // catalog must outlive the matcher and stay in place. The function looks at "blocked" each
    // time it is called, by visible name and with case counted.
    ImportColumnMatcher matcher()
    {
        return ImportColumnMatcher(&table, [this](const dbColumn *f) { return !blocked.contains(f->colLocalName); });
    }
};

// Turns the matches into text that can be compared in one step: the visible field name for a
// matched column, "-" for an unmatched one, in source column order.
QStringList targetNames(const ImportColumnMatcher &matcher)
{
    QStringList names;
    for (int c = 1; c <= matcher.columnCount(); ++c)
        names << (matcher.matchedColumn(c) ? matcher.matchedColumn(c)->colLocalName : QStringLiteral("-"));
    return names;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with its _data slot by name alone.
// Renaming one of the two breaks the pair, and the QFETCH calls then find no data.
class tst_exchange : public QObject
{
    Q_OBJECT

private slots:
    void readsDelimitedRecords_data();
    void readsDelimitedRecords();
    void failsOnUnreadableText_data();
    void failsOnUnreadableText();
    void limitsColumnsToLineOne();
    void sampleStopsAtItsBounds();
    void cancelLeavesNothingLoaded();
    void decodesSourceBytes_data();
    void decodesSourceBytes();
    void writtenLinesReadBackEqual_data();
    void writtenLinesReadBackEqual();
    void matchesColumnsAutomatically_data();
    void matchesColumnsAutomatically();
    void manualMatchesAndCounts();
    void offersTargetChoicesSorted();
    void remembersOnlyWritableKeys();
    void choosesImportTargetFields_data();
    void choosesImportTargetFields();
    void keepsTheImportMapPerCatalog();
    void writesDelimitedFilesWhole();
    void picksTheSourceReader_data();
    void picksTheSourceReader();
    void loadsSourceFiles_data();
    void loadsSourceFiles();
    void convertsTextCells_data();
    void convertsTextCells();
    void convertsNumbersAndDates_data();
    void convertsNumbersAndDates();
    void readsPlainDecimalsAsTheTextReadingDoes();
    void convertsActivityWords_data();
    void convertsActivityWords();
    void reportsCountsAndBadRows();
    void tellsHowAnImportEnded();
    void checksTheStartOfARun_data();
    void checksTheStartOfARun();
    void restoresSeparatorChoices_data();
    void restoresSeparatorChoices();
    void asksOnceAboutUnreadableCells_data();
    void asksOnceAboutUnreadableCells();
    void readsIdentifierKeys_data();
    void readsIdentifierKeys();
    void keepsExportScopesToTheListsCatalog_data();
    void keepsExportScopesToTheListsCatalog();
    void choosesTheExportFormat_data();
    void choosesTheExportFormat();
    void exportsRowsByRight_data();
    void exportsRowsByRight();
    void alignsExportColumnsByFirstReadableValue();
};

// The column "lines" holds the file line on which each record starts, counted from 1. It runs
// ahead of the record number as soon as a cell contains a line break.
void tst_exchange::readsDelimitedRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fieldSep");
    QTest::addColumn<QString>("lineSep");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("lines");

    const QString comma(u',');
    QTest::newRow("quoted separator") << "\"a,b\",c" << comma << crlf << Rows{{"a,b", "c"}} << QList<int>{1};
    // Inside a quoted cell two quotes stand for one, so the doubled quotes around hi come back
    // single and the outer pair disappears.
    QTest::newRow("doubled quotes") << "\"He said \"\"hi\"\"\",x" << comma << crlf
                                    << Rows{{"He said \"hi\"", "x"}} << QList<int>{1};
    QTest::newRow("empty quoted") << "\"\",x" << comma << crlf << Rows{{"", "x"}} << QList<int>{1};
    QTest::newRow("quoted line break") << "h,i\r\n\"a\r\nb\",c\r\nd,e" << comma << crlf
                                       << Rows{{"h", "i"}, {"a\r\nb", "c"}, {"d", "e"}} << QList<int>{1, 2, 4};
    QTest::newRow("two CRs inside quotes, CR lines") << "\"a\r\rb\",c\rd,e" << comma << "\r"
                                                     << Rows{{"a\r\rb", "c"}, {"d", "e"}} << QList<int>{1, 4};
    // read() works on decoded text and keeps every U+FEFF it meets, even at the very start. Taking
    // off the file's mark is the job of DecodeSourceBytes.
    QTest::newRow("marks inside cells stay") << QStringLiteral("\uFEFF\uFEFFa,\uFEFFb") << comma << crlf
                                             << Rows{{QStringLiteral("\uFEFF\uFEFFa"), QStringLiteral("\uFEFFb")}}
                                             << QList<int>{1};
    // A quote in the middle of a field still protects the separator up to its partner, but the
    // cell keeps both quotes, since the field did not begin with one.
    QTest::newRow("quote inside a field") << "ab\"c,d\"e,f" << comma << crlf << Rows{{"ab\"c,d\"e", "f"}}
                                          << QList<int>{1};
    // Text after the closing quote means the cell is not a properly quoted one, so it is kept as
    // written, quotes included.
    QTest::newRow("quoted then text") << "\"a\"b,c" << comma << crlf << Rows{{"\"a\"b", "c"}} << QList<int>{1};
    QTest::newRow("mixed line ends") << "a\r\nb\nc\rd" << comma << crlf << Rows{{"a"}, {"b"}, {"c"}, {"d"}}
                                     << QList<int>{1, 2, 3, 4};
    QTest::newRow("CR only") << "a\nb\rc" << comma << "\r" << Rows{{"a\nb"}, {"c"}} << QList<int>{1, 3};
    QTest::newRow("LF only") << "a\rb\nc" << comma << "\n" << Rows{{"a\rb"}, {"c"}} << QList<int>{1, 3};
    QTest::newRow("blank line ends data") << "h\r\n1\r\n  \r\n2" << comma << crlf << Rows{{"h"}, {"1"}}
                                          << QList<int>{1, 2};
    QTest::newRow("tab line is data") << "h\r\n1\r\n\t\r\n2" << comma << crlf
                                      << Rows{{"h"}, {"1"}, {"\t"}, {"2"}} << QList<int>{1, 2, 3, 4};
    QTest::newRow("blank line 1 counts") << "   \r\n1" << comma << crlf << Rows{{"   "}, {"1"}}
                                         << QList<int>{1, 2};
    // The first line fixes the width at three columns. The record "1" is filled up with empty
    // cells, the fourth value of the last record is dropped, and the line end at the close of the
    // text adds no further record.
    QTest::newRow("short and long lines") << "a,b,c\r\n1\r\n1,2,3,4\r\n" << comma << crlf
                                          << Rows{{"a", "b", "c"}, {"1", "", ""}, {"1", "2", "3"}}
                                          << QList<int>{1, 2, 3};
    // One record with no cells is expected here, not an empty result: the row count is 1 and the
    // column count 0.
    QTest::newRow("only a line separator") << "\r\n" << comma << crlf << Rows{{}} << QList<int>{1};
    // A quote that opens a cell and is the last thing in the text reads as an empty cell. A quote
    // after a value, as in 1,x" at the end of the text, is an error instead;
    // failsOnUnreadableText_data has that case.
    QTest::newRow("lone final quote") << "a,b\r\n1,\"" << comma << crlf << Rows{{"a", "b"}, {"1", ""}}
                                      << QList<int>{1, 2};
    QTest::newRow("lone final quote, line end") << "a,b\r\n1,\"\r\n" << comma << crlf
                                                << Rows{{"a", "b"}, {"1", ""}} << QList<int>{1, 2};
    // The separator is compared as a whole string, so both characters have to match, and the
    // quotes protect it just as they protect a single character.
    QTest::newRow("two-character separator in quotes") << "\"a||b\"||c\r\nd||e" << "||" << crlf
                                                      << Rows{{"a||b", "c"}, {"d", "e"}} << QList<int>{1, 2};
    // The literal is split after \x02 because a hex escape takes in every hex digit that follows,
    // and the letter b would otherwise become part of it.
    QTest::newRow("control characters kept") << QString::fromUtf8("a\x02" "b,\"c\x01\x03\"") << comma << crlf
                                             << Rows{{QString::fromUtf8("a\x02" "b"), QString::fromUtf8("c\x01\x03")}}
                                             << QList<int>{1};
    // The space after the closing quote counts as text, so the second cell keeps its quotes. The
    // tab between them still does not split the cell, and outer spaces are not trimmed.
    QTest::newRow("tab separator, spaces kept") << " a \t\"b\tc\" " << "\t" << crlf
                                                << Rows{{" a ", "\"b\tc\" "}} << QList<int>{1};
    QTest::newRow("quoted quote") << "\"\"\"\"" << comma << crlf << Rows{{"\""}} << QList<int>{1};
}

void tst_exchange::readsDelimitedRecords()
{
    QFETCH(QString, text);
    QFETCH(QString, fieldSep);
    QFETCH(QString, lineSep);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, lines);

    // These texts are short enough to fit in a sample, so sample mode and full mode have to give
    // identical rows and line numbers.
    for (bool sample : {false, true}) {
        DelimitedRecordReader reader;
        // The return value is 1 for loaded data, -1 for text that cannot be read and -2 for a
        // cancelled run.
        QCOMPARE(reader.read(text, fieldSep, lineSep, sample), 1);
        QCOMPARE(readRows(reader), rows);
        QList<int> lineNumbers;
        for (int r = 1; r <= reader.rowCount(); ++r)
            lineNumbers << reader.lineNumber(r);
        QCOMPARE(lineNumbers, lines);
        // Asking one row or one column past the end must give an empty text, because callers may
        // probe beyond a short file.
        QCOMPARE(reader.cellText(reader.rowCount() + 1, 1), QString());
        QCOMPARE(reader.cellText(1, reader.columnCount() + 1), QString());
        // Limits the reader's work to one step per UTF-8 byte. A change that scans the same text
        // again, for instance to look for a closing quote, would exceed this: "a\nb\rc" allows 5
        // steps.
        QVERIFY(reader.stepCount() <= text.toUtf8().size());
    }
}

// The expected texts are complete messages including the line number, so a change of wording in
// the reader has to be repeated here.
void tst_exchange::failsOnUnreadableText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fieldSep");
    QTest::addColumn<QString>("error");

    QString unclosed;
    for (int n = 1; n <= 10; ++n)
        unclosed += n == 3 ? QStringLiteral("x,\"open\r\n") : QStringLiteral("x,%1\r\n").arg(n);
    QTest::newRow("empty file") << QString() << "," << "No data found on this file!";
    QTest::newRow("unclosed quote on line 3") << unclosed << "," << "Unclosed quote from line 3.";
    QTest::newRow("quote after a value at the end") << "a,b\r\n1,x\"" << "," << "Unclosed quote from line 2.";
    // The text itself is harmless here. The separator is refused because a quote in it could not
    // be told apart from a quote around a cell.
    QTest::newRow("separator with a quote") << "a" << "\"" << "The field separator cannot hold a quote or a line break.";
}

void tst_exchange::failsOnUnreadableText()
{
    QFETCH(QString, text);
    QFETCH(QString, fieldSep);
    QFETCH(QString, error);

    DelimitedRecordReader reader;
    QCOMPARE(reader.read(text, fieldSep, crlf, false), -1);
    QCOMPARE(reader.errorText(), error);
    QCOMPARE(reader.rowCount(), 0);
    QCOMPARE(reader.columnCount(), 0);
}

// Both lines hold 300 values, but 256 columns are the most the reader keeps. The data line does
// contain v257, so an empty answer for column 257 proves that the rest was cut.
void tst_exchange::limitsColumnsToLineOne()
{
    QStringList header;
    for (int n = 1; n <= 300; ++n)
        header << QStringLiteral("h%1").arg(n);
    QStringList data = header;
    data.replaceInStrings(QStringLiteral("h"), QStringLiteral("v"));
    DelimitedRecordReader reader;
    QCOMPARE(reader.read(header.join(u',') + crlf + data.join(u','), QStringLiteral(","), crlf, false), 1);
    QCOMPARE(reader.columnCount(), 256);
    QCOMPARE(reader.cellText(1, 256), QStringLiteral("h256"));
    QCOMPARE(reader.cellText(2, 256), QStringLiteral("v256"));
    QCOMPARE(reader.cellText(2, 257), QString());
}

void tst_exchange::sampleStopsAtItsBounds()
{
    // The 150 records exceed the 100 that a sample keeps. The same reader is then used for a full
    // read and must hold 150 rows, not 250, so each read replaces what the one before it loaded.
    QString text;
    for (int n = 1; n <= 150; ++n)
        text += QStringLiteral("%1,x\r\n").arg(n);
    DelimitedRecordReader reader;
    QCOMPARE(reader.read(text, QStringLiteral(","), crlf, true), 1);
    QCOMPARE(reader.rowCount(), 100);
    QCOMPARE(reader.read(text, QStringLiteral(","), crlf, false), 1);
    QCOMPARE(reader.rowCount(), 150);

    // A quoted value running past the sample's characters is no error in a sample.
    const QString longValue = QStringLiteral("a\r\n\"") + QString(150000, u'y');
    QCOMPARE(reader.read(longValue, QStringLiteral(","), crlf, true), 1);
    QCOMPARE(reader.rowCount(), 1);
    // The step count shows that the sample really stopped at its limit and did not read all 150004
    // characters first.
    QVERIFY(reader.stepCount() <= DelimitedRecordReader::sampleCharacters);
    QCOMPARE(reader.read(longValue, QStringLiteral(","), crlf, false), -1);
    QCOMPARE(reader.errorText(), QStringLiteral("Unclosed quote from line 2."));
}

// The 5000 lines come to 78893 characters, so a cancel at 20000 falls about a quarter of the way
// in, when many records have already been read. Those records must be gone afterwards.
void tst_exchange::cancelLeavesNothingLoaded()
{
    QString text;
    for (int n = 1; n <= 5000; ++n)
        text += QStringLiteral("%1,some text\r\n").arg(n);
    ProgressRecorder progress;
    progress.cancelAtValue(20000);
    DelimitedRecordReader reader;
    QCOMPARE(reader.read(text, QStringLiteral(","), crlf, false, &progress), -2);
    QCOMPARE(reader.rowCount(), 0);
    // The progress range is the length of the text in characters, not the number of records,
    // because the record count is unknown until the text has been read.
    QCOMPARE(progress.maxima.value(0), double(text.size()));
    QCOMPARE(progress.infos.value(0), QStringLiteral("Loading document data..."));
}

void tst_exchange::decodesSourceBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString cafe = QStringLiteral("caf\u00e9,\u20ac");
    // The UTF-16 bytes are put together by hand so that the byte order does not depend on the
    // machine. The euro sign, U+20AC, becomes AC 20 in the little-endian array and 20 AC in the
    // big-endian one.
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (QChar c : cafe) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + cafe.toUtf8() << cafe;
    QTest::newRow("UTF-16 LE mark") << le << cafe;
    QTest::newRow("UTF-16 BE mark") << be << cafe;
    QTest::newRow("UTF-8 without mark") << cafe.toUtf8() << cafe;
    // No mark tells these bytes from the UTF-8 row above, so the decoder has to decide from the
    // content. The row also needs a local code page that can hold both é and €, or the text could
    // not come back.
    QTest::newRow("code page without mark") << AnsiCodec::local().toBytes(cafe) << cafe;
    QTest::newRow("empty") << QByteArray() << QString();
}

void tst_exchange::decodesSourceBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DelimitedRecordReader::DecodeSourceBytes(bytes), text);
}

void tst_exchange::writtenLinesReadBackEqual_data()
{
    QTest::addColumn<QString>("fieldSep");
    QTest::newRow("comma") << ",";
    QTest::newRow("semicolon") << ";";
    QTest::newRow("tab") << "\t";
    QTest::newRow("custom") << "<>";
}

// Writes the same table with the fetched separator, decodes the bytes and reads them back. Every
// cell has to return unchanged, whatever quotes, line breaks, separators or leading signs it
// holds.
void tst_exchange::writtenLinesReadBackEqual()
{
    QFETCH(QString, fieldSep);
    // The first cell of the second row contains all four tested separators, so whichever is in use
    // has to be protected by quotes. Each row needs exactly three cells, because the reader cuts
    // or fills records to the width of the first.
    const Rows rows{{"Name \"quoted\"", "Note", "Amount"},
                    {"a,b;c\td<>e", "two\r\nlines\rand\nmore", ""},
                    {" padded ", "\"", QString::fromUtf8("\x01\x02\x03")},
                    {"\"\"", "x\"", "1.5"},
                    {"=1+1", "'=x", "-5"},
                    {"\t@a", "'x", "+"},
                    {"\r-1+2", "-1,234.50", "''@"}};
    // Every cell is written in quotes, whether it needs them or not, with inner quotes doubled and
    // CR LF at the end of the line.
    QCOMPARE(DelimitedRecordWriter::FormatLine({"a\"b", "c"}, QStringLiteral(",")),
             QStringLiteral("\"a\"\"b\",\"c\"\r\n"));
    // What a spreadsheet would evaluate is written after an apostrophe; a signed number is not.
    QCOMPARE(DelimitedRecordWriter::FormatLine({"=1+1", "'=x", "-5", "+", "a=b", "'x"}, QStringLiteral(",")),
             QStringLiteral("\"'=1+1\",\"''=x\",\"-5\",\"'+\",\"a=b\",\"'x\"\r\n"));
    QByteArray bytes = DelimitedRecordWriter::FileSignature();
    for (const QStringList &row : rows)
        bytes += DelimitedRecordWriter::FormatLine(row, fieldSep).toUtf8();
    QVERIFY(bytes.endsWith("\"\r\n"));

    DelimitedRecordReader reader;
    // The bytes begin with the file signature, so they must go through DecodeSourceBytes first.
    // read() would keep the mark as part of the first cell.
    QCOMPARE(reader.read(DelimitedRecordReader::DecodeSourceBytes(bytes), fieldSep, crlf, false), 1);
    QCOMPARE(readRows(reader), rows);

    // An apostrophe before anything else is the file's own text.
    QCOMPARE(reader.read(QStringLiteral("'-5,'x,'\t=1,'\n"), QStringLiteral(","), crlf, false), 1);
    // Only the third cell loses its apostrophe, because what follows is a tab and a formula, which
    // the writer would have guarded. The writer puts -5 down without one, so '-5 must have been in
    // the file as it stands.
    QCOMPARE(readRows(reader), Rows({{"'-5", "'x", "\t=1", "'"}}));
}

// A map line has the form source key = database name, while the expected targets are visible
// names. The keys column holds what SourceKey should make of the headers before any matching takes
// place.
void tst_exchange::matchesColumnsAutomatically_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<bool>("headersInFirstLine");
    QTest::addColumn<QStringList>("mapLines");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("targets");

    // The key is the header without its outer blanks but with its case kept. The comparison with
    // the visible field name then ignores case.
    QTest::newRow("blanks and case") << QStringList{" first NAME ", "City"} << true << QStringList()
                                     << QStringList{"first NAME", "City"} << QStringList{"First Name", "City"};
    // A field takes one source column at most, and the first one wins.
    QTest::newRow("duplicate headers") << QStringList{"City", "city"} << true << QStringList()
                                       << QStringList{"City", "city"} << QStringList{"City", "-"};
    QTest::newRow("ineligible field") << QStringList{"Total", "City"} << true << QStringList()
                                      << QStringList{"Total", "City"} << QStringList{"-", "City"};
    // Map entries are applied before names are compared. "Town" therefore takes the City field,
    // and the column really called "City" is left without a target. The database name in the entry
    // is compared without regard to case.
    QTest::newRow("map entry first") << QStringList{"Town", "City"} << true << QStringList{"Town=CITY_COL"}
                                     << QStringList{"Town", "City"} << QStringList{"City", "-"};
    QTest::newRow("map key is case-sensitive") << QStringList{"town"} << true << QStringList{"Town=city_col"}
                                               << QStringList{"town"} << QStringList{"-"};
    // An entry with an empty value is a remembered skip: the column stays unmatched although a
    // field has exactly its name.
    QTest::newRow("empty entry blocks the name") << QStringList{"City"} << true << QStringList{"City="}
                                                 << QStringList{"City"} << QStringList{"-"};
    QTest::newRow("entry naming no field") << QStringList{"City"} << true << QStringList{"City=gone"}
                                           << QStringList{"City"} << QStringList{"-"};
    // The line is split at its first "=", giving the key Note and the value a=b, which names no
    // field. The second entry for Note must be ignored, or the column would go to City. "junk" has
    // no "=" and is passed over.
    QTest::newRow("entry with = in its value, first wins") << QStringList{"Note"} << true
                                                           << QStringList{"Note=a=b", "Note=city_col", "junk"}
                                                           << QStringList{"Note"} << QStringList{"-"};
    // Without names in the first line the keys are c1, c2 and c3, and the text "City" is data, so
    // it must not match the field of that name. A map entry for such a key still applies.
    QTest::newRow("no names: c1..cn") << QStringList{"City", "x", "y"} << false << QStringList{"c3=first_name"}
                                      << QStringList{"c1", "c2", "c3"} << QStringList{"-", "-", "First Name"};
}

void tst_exchange::matchesColumnsAutomatically()
{
    QFETCH(QStringList, headers);
    QFETCH(bool, headersInFirstLine);
    QFETCH(QStringList, mapLines);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, targets);

    MatchCatalog catalog;
    catalog.add(QStringLiteral("First Name"), QStringLiteral("first_name"));
    catalog.add(QStringLiteral("City"), QStringLiteral("city_col"));
    catalog.add(QStringLiteral("Total"), QStringLiteral("total"));
    catalog.blocked << QStringLiteral("Total");
    ImportColumnMatcher matcher = catalog.matcher();
    QStringList sourceKeys;
    // SourceKey counts columns from 1 while the header list counts from 0. The number matters in
    // the case without names, where it becomes the n in cn.
    for (int c = 1; c <= headers.size(); ++c)
        sourceKeys << ImportColumnMatcher::SourceKey(headers.at(c - 1), c, headersInFirstLine);
    QCOMPARE(sourceKeys, keys);
    // Rebuild needs the prepared keys and not the raw headers, so SourceKey has to run over all of
    // them first.
    matcher.Rebuild(ImportColumnMatcher::ParseImportMap(mapLines), sourceKeys, headersInFirstLine);
    QCOMPARE(targetNames(matcher), targets);
}

// Follows manual matching from no matches at all, through the counts and captions, to the entries
// that let a second matcher reach the same result.
void tst_exchange::manualMatchesAndCounts()
{
    MatchCatalog catalog;
    dbColumn *name = catalog.add(QStringLiteral("Name"), QStringLiteral("name"));
    dbColumn *city = catalog.add(QStringLiteral("City"), QStringLiteral("city"));
    ImportColumnMatcher matcher = catalog.matcher();
    matcher.Rebuild({}, {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")}, false);
    QCOMPARE(matcher.CountMatchedColumns(), 0);
    QCOMPARE(matcher.CountUnmatchedColumns(), 3);
    // The caption of a key column depends on what is known. It is "Column [2]" with neither a name
    // nor a match, the field's name once the column is matched, and the trimmed header text
    // whenever the first line holds names, even for a matched column.
    QCOMPARE(matcher.KeyFieldText(2, QString(), false), QStringLiteral("Column [2]"));

    matcher.SetColumnMatch(2, city);
    matcher.SetColumnMatch(3, name);
    QCOMPARE(matcher.PositionOfField(city), 2);
    // Positions count from 1, so 0 can mean that the field has no column, and a null field gets
    // the same answer.
    QCOMPARE(matcher.PositionOfField(nullptr), 0);
    QCOMPARE(matcher.KeyFieldText(2, QString(), false), QStringLiteral("City"));
    QCOMPARE(matcher.KeyFieldText(2, QStringLiteral(" Town "), true), QStringLiteral("Town"));
    QCOMPARE(matcher.CountMatchedColumns(), 2);
    QCOMPARE(matcher.CountUnmatchedColumns(), 1);
    matcher.SetColumnMatch(9, name);    // outside the columns: nothing changes
    QCOMPARE(targetNames(matcher), (QStringList{"-", "City", "Name"}));

    // The next import finds the same fields through the remembered keys.
    QList<ImportColumnMatcher::MapEntry> remembered = matcher.ImportMapWrites();
    ImportColumnMatcher again = catalog.matcher();
    QStringList lines;
    for (const auto &entry : remembered)
        if (!entry.value.isEmpty())
            lines << entry.key + u'=' + entry.value;
    again.Rebuild(ImportColumnMatcher::ParseImportMap(lines), {"c1", "c2", "c3"}, false);
    QCOMPARE(targetNames(again), (QStringList{"-", "City", "Name"}));
}

// The skip entry is sorted in with the names and not fixed at the top: the digit 2 comes before
// "<", which comes before the letters. Its ID is 0. "2nd Phone" was added second, so its ID is 2,
// and the blocked field is not offered.
void tst_exchange::offersTargetChoicesSorted()
{
    MatchCatalog catalog;
    catalog.add(QStringLiteral("zip"), QStringLiteral("zip"));
    catalog.add(QStringLiteral("2nd Phone"), QStringLiteral("phone2"));
    catalog.add(QStringLiteral("Amount"), QStringLiteral("amount"));
    catalog.add(QStringLiteral("Hidden"), QStringLiteral("hidden"));
    catalog.blocked << QStringLiteral("Hidden");
    const QList<ImportColumnMatcher::Choice> choices = catalog.matcher().TargetChoices();
    QStringList texts;
    for (const auto &choice : choices)
        texts << choice.first;
    QCOMPARE(texts, (QStringList{"2nd Phone", "<Skip This Field>", "Amount", "zip"}));
    QCOMPARE(choices.at(1).second, 0);
    QCOMPARE(choices.at(0).second, 2);
}

void tst_exchange::remembersOnlyWritableKeys()
{
    MatchCatalog catalog;
    catalog.add(QStringLiteral("City"), QStringLiteral("city"));
    ImportColumnMatcher matcher = catalog.matcher();
    // Apart from City and Skipped, these keys cannot stand as a key in an INI file. "a=b" would be
    // split at its first "=", ";note" would read as a comment, "[x]" as a section heading, and a
    // line break would cut the entry in two.
    matcher.Rebuild(ImportColumnMatcher::ParseImportMap({"Skipped="}),
                    {"City", "a=b", "Skipped", ";note", "[x]", "two\nlines", ""}, true);
    const QList<ImportColumnMatcher::MapEntry> writes = matcher.ImportMapWrites();
    QStringList written;
    for (const auto &entry : writes)
        written << entry.key + u'=' + entry.value;
    // The unmatched "Skipped" is written empty, which removes its blocking entry.
    QCOMPARE(written, (QStringList{"City=city", "Skipped="}));
}

// Task 4 is an insert and task 6 an update, as the row names say. The insert rows turn on
// writeLevel, the update rows on the two auth values, where a 2 in either is enough.
void tst_exchange::choosesImportTargetFields_data()
{
    QTest::addColumn<int>("columnType");
    QTest::addColumn<int>("displayType");
    QTest::addColumn<bool>("isID");
    QTest::addColumn<int>("authAnyUser");
    QTest::addColumn<int>("authOwner");
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("writeLevel");
    QTest::addColumn<bool>("target");

    QTest::newRow("user field, insert, writable") << 0 << 2 << false << 0 << 0 << 4 << 2 << true;
    // Both auth values are 2 and the field is still refused, because an insert goes by writeLevel,
    // which is 1 here.
    QTest::newRow("user field, insert, read only") << 0 << 2 << false << 2 << 2 << 4 << 1 << false;
    QTest::newRow("status field, insert") << 1 << 1 << false << 0 << 0 << 4 << 2 << true;
    // From here to the image file row the rights are at their highest and the answer is still no.
    // The kind of field rules it out before any right is looked at.
    QTest::newRow("computed field") << 2 << 2 << false << 2 << 2 << 4 << 2 << false;
    QTest::newRow("created stamp") << 3 << 2 << false << 2 << 2 << 6 << 2 << false;
    QTest::newRow("binary data") << 0 << 0 << false << 2 << 2 << 4 << 2 << false;
    QTest::newRow("sub-list relationship") << 0 << 3 << false << 2 << 2 << 6 << 2 << false;
    QTest::newRow("image file") << 0 << 4 << false << 2 << 2 << 6 << 2 << false;
    // The identifier is accepted for an update without any right, since the update needs it to
    // find the record. It has the same column type as the created stamp above, which is refused.
    QTest::newRow("identifier, update") << 3 << 2 << true << 0 << 0 << 6 << 0 << true;
    QTest::newRow("identifier, insert, not writable") << 3 << 2 << true << 0 << 0 << 4 << 1 << false;
    QTest::newRow("update, any-user write") << 0 << 2 << false << 2 << 0 << 6 << 0 << true;
    QTest::newRow("update, owner write") << 0 << 2 << false << 0 << 2 << 6 << 0 << true;
    QTest::newRow("update, read only") << 0 << 2 << false << 1 << 1 << 6 << 2 << false;
    // The rights would allow this under task 4 or 6, so the refusal comes from the task alone.
    QTest::newRow("another task") << 0 << 2 << false << 2 << 2 << 5 << 2 << false;
}

void tst_exchange::choosesImportTargetFields()
{
    QFETCH(int, columnType);
    QFETCH(int, displayType);
    QFETCH(bool, isID);
    QFETCH(int, authAnyUser);
    QFETCH(int, authOwner);
    QFETCH(int, task);
    QFETCH(int, writeLevel);
    QFETCH(bool, target);

    dbTable table;
    dbColumn field;
    field.parentTable = &table;
    field.columnType = columnType;
    field.displayType = displayType;
    field.authAnyUser = authAnyUser;
    field.authOwner = authOwner;
    // What makes a field the identifier is that its table points to it, not its column type. This
    // is why parentTable has to be set above as well.
    if (isID)
        table.IDColumn = &field;
    QCOMPARE(IsImportTargetField(&field, task, writeLevel), target);
    QVERIFY(!IsImportTargetField(nullptr, task, writeLevel));
}

void tst_exchange::keepsTheImportMapPerCatalog()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The path ends in a slash because the file name is simply appended to the folder text.
    const QString folder = root.path() + u'/';
    QCOMPARE(ImportMapFile::Path(folder), folder + QStringLiteral("importmap.ini"));
    // A missing map file is the normal state before the first import and gives an empty list.
    QVERIFY(ImportMapFile::Load(folder, QStringLiteral("contacts")).isEmpty());

    QFile file(ImportMapFile::Path(folder));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Both sections are needed: Save must change [contacts] and leave [orders] as it is, although
    // the key City is written to the one and already present in the other.
    file.write("[contacts]\r\nOther=x\r\nSkipped=\r\n[orders]\r\nCity=zzz\r\n");
    file.close();

    // Save merges into the section. City is added, Skipped is removed because its value is empty,
    // a=b is left out because it cannot be a key, and Other stays although it is not mentioned.
    QVERIFY(ImportMapFile::Save(folder, QStringLiteral("contacts"),
                                {{"City", "city_col"}, {"Skipped", ""}, {"a=b", "name"}}));
    QStringList contacts;
    for (const auto &entry : ImportMapFile::Load(folder, QStringLiteral("contacts")))
        contacts << entry.key + u'=' + entry.value;
    QCOMPARE(contacts, (QStringList{"Other=x", "City=city_col"}));
    const auto orders = ImportMapFile::Load(folder, QStringLiteral("orders"));
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.at(0).value, QStringLiteral("zzz"));
}

void tst_exchange::writesDelimitedFilesWhole()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("out.csv"));
    const QByteArray before("earlier content\r\n");
    {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(before);
    }
    // A file that cannot be opened gives empty bytes, so losing the earlier file would fail the
    // comparison too.
    auto fileBytes = [&path]() {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // A cancelled run and a writer dropped without commit leave the earlier file byte for byte.
    {
        DelimitedFileWriter writer(path, QStringLiteral(","));
        QVERIFY(writer.open());
        QVERIFY(writer.writeLine({"Item", "Note"}));
        // After cancel() a commit must refuse with -1, so a caller that still reaches its commit
        // cannot replace the file with half the rows.
        writer.cancel();
        QCOMPARE(writer.commit(), -1);
    }
    {
        DelimitedFileWriter writer(path, QStringLiteral(","));
        QVERIFY(writer.open());
        QVERIFY(writer.writeLine({"Item"}));
    }
    QCOMPARE(fileBytes(), before);

    DelimitedFileWriter writer(path, QStringLiteral(","));
    QVERIFY(writer.open());
    QVERIFY(writer.writeLine({"Item \"A\"", "Note"}));
    QVERIFY(writer.writeLine({"Lamp", "40\"W\" bulb"}));
    QVERIFY(writer.writeLine({"", "x"}));
    QCOMPARE(writer.commit(), 1);
    QCOMPARE(writer.errorText(), QString());
    // The file starts with the UTF-8 mark, followed by one line per writeLine() call. The text
    // 40"W" bulb is stored as "40""W"" bulb", and an empty cell as a pair of quotes.
    QCOMPARE(fileBytes(), QByteArray("\xEF\xBB\xBF\"Item \"\"A\"\"\",\"Note\"\r\n"
                                     "\"Lamp\",\"40\"\"W\"\" bulb\"\r\n\"\",\"x\"\r\n"));

    // The parent folders do not exist, so open() has to fail. The calls after it must fail quietly
    // as well, since a caller may go on without checking open().
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/out.csv"));
    DelimitedFileWriter refused(missing, QStringLiteral(","));
    QVERIFY(!refused.open());
    QCOMPARE(refused.errorText(), QStringLiteral("Could not write to file\n") + missing);
    QVERIFY(!refused.writeLine({"a"}));
    QCOMPARE(refused.commit(), -1);
}

// The kind is a one-character code held as text, and the extension decides it whatever its case.
// An unknown extension and a missing one both give "0".
void tst_exchange::picksTheSourceReader_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::newRow("xls") << "/d/a.XLS" << "1";
    QTest::newRow("xlsx") << "/d/a.xlsx" << "1";
    QTest::newRow("csv") << "/d/a.Csv" << "2";
    QTest::newRow("txt") << "/d/a.txt" << "0";
    QTest::newRow("no extension") << "/d/a" << "0";
    QTest::newRow("png") << "/d/a.png" << "4";
}

void tst_exchange::picksTheSourceReader()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QCOMPARE(ImportSource::GetSourceFileKind(path), kind);
}

void tst_exchange::loadsSourceFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    QTest::newRow("marked UTF-8") << "a.csv" << QByteArray("\xEF\xBB\xBFName,Note\r\n\"x\r\ny\",2\r\nz,3\r\n")
                                  << 1 << 3 << QString() << QString();
    QTest::newRow("missing file") << "" << QByteArray() << -1 << 0 << "Could not read from file!"
                                  << "File Access Error";
    QTest::newRow("empty file") << "a.txt" << QByteArray() << -1 << 0 << "No data found on this file!"
                                << "Read Error";
    QTest::newRow("unclosed quote") << "a.csv" << QByteArray("a\r\nb\r\n\"c\r\nd") << -1 << 0
                                    << "Unclosed quote from line 3." << "Read Error";
    // A picture is refused with 0 and no message, unlike the failures, which return -1 and show
    // one message box.
    QTest::newRow("picture") << "a.png" << QByteArray("a,b") << 0 << 0 << QString() << QString();
    QTest::newRow("broken workbook") << "a.xlsx" << QByteArray("PK\x03\x04broken") << -1 << 0
                                     << "Could not read data from file!" << "Error";
}

void tst_exchange::loadsSourceFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, result);
    QFETCH(int, rows);
    QFETCH(QString, message);
    QFETCH(QString, title);

    QTemporaryDir folder;
    ImportSource::Settings settings;
    // An empty name stands for the missing file: the path is set, but nothing is written there.
    settings.filePath = folder.filePath(name.isEmpty() ? QStringLiteral("missing.csv") : name);
    settings.fieldSeparator = QStringLiteral(",");
    // The file object lives only in this block, so the content is flushed and closed before the
    // source opens it.
    if (!name.isEmpty()) {
        QFile file(settings.filePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    for (bool sample : {true, false}) {
        // A fresh responder for each pass means that asked() holds the messages of this one load.
        // One failure must give exactly one box, for the sample as for the full read.
        PromptResponder prompts;
        ImportSource source;
        ProgressRecorder progress;
        QCOMPARE(sample ? source.LoadSourceSample(settings) : source.LoadSourceData(settings, &progress), result);
        QCOMPARE(source.sourceRowCount(), rows);
        QCOMPARE(prompts.asked().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(prompts.asked().at(0).message, message);
            QCOMPARE(prompts.asked().at(0).title, title);
        }
    }
    if (result == 1) {
        ImportSource source;
        // The progress object is optional, and a full load has to work with a null pointer.
        QCOMPARE(source.LoadSourceData(settings, nullptr), 1);
        QCOMPARE(source.GetSourceCellText(1, 1), QStringLiteral("Name"));
        QCOMPARE(source.GetSourceCellText(2, 1), QStringLiteral("x\r\ny"));
        QCOMPARE(source.sourceLineNumber(3), 4);
        QCOMPARE(source.sourceColumnCount(), 2);
    }
}

void tst_exchange::convertsTextCells_data()
{
    QTest::addColumn<int>("kind");        // 1 Small Text, 2 Long Text, 25 Check Box
    QTest::addColumn<int>("textFilter");
    QTest::addColumn<int>("maskDigits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");

    // The digits 1234 are taken out of the text and filled with zeros on the left to the six
    // digits of the mask. The next row shows that the mask is a minimum: five digits under a mask
    // of three stay whole.
    QTest::newRow("phone padded") << 1 << 4 << 6 << "(12) 3-4" << "001234";
    QTest::newRow("phone never shortened") << 1 << 4 << 3 << "12345" << "12345";
    QTest::newRow("small text line breaks dropped") << 1 << 0 << 0 << "a\r\nb\nc" << "abc";
    // A text that is too long is cut at 255 characters and still counts as converted.
    QTest::newRow("small text 300 -> 255") << 1 << 0 << 0 << QString(300, u'x') << QString(255, u'x');
    // Lone CRs and LFs become CR LF only when the text contains no CR LF at all. In the next row
    // one pair is present, so the text is kept as it is, including its lone LF.
    QTest::newRow("long text CR -> CR LF") << 2 << 0 << 0 << "a\rb\nc" << "a\r\nb\r\nc";
    QTest::newRow("long text with CR LF kept") << 2 << 0 << 0 << "a\r\nb\nc" << "a\r\nb\nc";
    QTest::newRow("check box evet") << 25 << 0 << 0 << "evet" << "1";
    QTest::newRow("check box Yes") << 25 << 0 << 0 << "Yes" << "1";
    QTest::newRow("check box 1") << 25 << 0 << 0 << "1" << "1";
    // A word that is not recognised means unchecked. It is not an unreadable cell, so the result
    // is still 1.
    QTest::newRow("check box other") << 25 << 0 << 0 << "maybe" << "0";
}

void tst_exchange::convertsTextCells()
{
    QFETCH(int, kind);
    QFETCH(int, textFilter);
    QFETCH(int, maskDigits);
    QFETCH(QString, text);
    QFETCH(QString, value);

    // Starts with a text that no row expects, so a converter that returns 1 without setting its
    // output is caught.
    QString converted = QStringLiteral("earlier");
    int result = 0;
    if (kind == 1)
        result = SourceValueRules::ConvertSmallText(text, textFilter, maskDigits, converted);
    else if (kind == 2)
        result = SourceValueRules::ConvertLongText(text, converted);
    else
        result = SourceValueRules::ConvertCheckBox(text, converted);
    QCOMPARE(result, 1);
    QCOMPARE(converted, value);
}

// Dates are stored as digits: 8 for a date, 14 for a date with time. An expected value matters
// only where the result is 1.
void tst_exchange::convertsNumbersAndDates_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("value");

    QTest::newRow("integer") << 10 << " 42 " << 1 << "42";
    QTest::newRow("decimal") << 11 << "-1.5" << 1 << "-1.5";
    // An empty number is refused, whereas an empty date or time below succeeds with a value of its
    // own, 0 for the date and -2 for the time. The caller therefore has to deal with empty numbers
    // itself.
    QTest::newRow("empty number") << 11 << "" << 0 << "";
    QTest::newRow("not a number") << 10 << "12abc" << 0 << "";
    QTest::newRow("ISO date") << 20 << "2024-01-31" << 1 << "20240131";
    QTest::newRow("stored date digits") << 20 << "20240131" << 1 << "20240131";
    QTest::newRow("empty date") << 20 << "" << 1 << "0";
    QTest::newRow("empty time") << 21 << "" << 1 << "-2";
    QTest::newRow("unreadable date") << 20 << "someday" << 0 << "";
    // Missing seconds are filled with zeros: 13:05 becomes 130500 after the date digits 20240131.
    QTest::newRow("ISO date-time") << 22 << "2024-01-31 13:05" << 1 << "20240131130500";
    // The text has the right form but 2023 is no leap year, so the day is checked against the
    // calendar as well.
    QTest::newRow("ISO date, no such day") << 20 << "2023-02-29" << 0 << "";
    QTest::newRow("stored date-time digits") << 22 << "20240131130509" << 1 << "20240131130509";
}

void tst_exchange::convertsNumbersAndDates()
{
    QFETCH(int, dataType);
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QString, value);

    // Both number types share one conversion, which yields a double; the other types give text.
    if (dataType == 10 || dataType == 11) {
        double number = 7;
        QCOMPARE(SourceValueRules::ConvertNumber(text, number), result);
        if (result == 1)
            QCOMPARE(number, value.toDouble());
    } else {
        QString converted;
        QCOMPARE(SourceValueRules::ConvertDateTime(text, dataType, converted), result);
        if (result == 1)
            QCOMPARE(converted, value);
    }
}

// Short plain decimals are read by a quicker path than the general text reading: for every
// such text the double must be the same, bit for bit (signs of zero included).
void tst_exchange::readsPlainDecimalsAsTheTextReadingDoes()
{
    // The fixed seed produces the same 20000 texts in every run, so a failure can be repeated.
    QRandomGenerator random(20261218);
    setLocaleValues(LocaleValues());
    // These are picked for the edges: zeros with a sign, leading and trailing zeros, and values of
    // up to 15 digits before, after or around the decimal point.
    QStringList texts = {"0", "-0", "0.0", "-0.000", "0.1", "0.3", "2.675", "1.005", "123456789012345",
                         "999999999999999", "0.123456789012345", "12345678.1234567", "000123.4500",
                         "-99999999.9999999", "9.99999999999999", "0.000000000000001"};
    for (int i = 0; i < 20000; ++i) {
        QString text = random.bounded(2) ? QStringLiteral("-") : QString();
        // The upper bound is exclusive, so this gives 1 to 15 digits. With as many decimals a text
        // can reach 30 digits, which puts long texts into the comparison along with the short
        // ones.
        const int integerDigits = random.bounded(1, 16);
        for (int d = 0; d < integerDigits; ++d)
            text += QChar(u'0' + random.bounded(10));
        // About two texts in three get a decimal part; the others stay whole numbers.
        if (random.bounded(3)) {
            text += u'.';
            const int decimals = random.bounded(1, 16);
            for (int d = 0; d < decimals; ++d)
                text += QChar(u'0' + random.bounded(10));
        }
        texts << text;
    }
    for (const QString &text : std::as_const(texts)) {
        double number = 7;
        QCOMPARE(SourceValueRules::ConvertNumber(text, number), 1);
        const double expected = QString(text).toDouble();
        // The bytes are compared because == treats -0.0 and 0.0 as equal and would miss a lost
        // sign. The message prints 17 significant digits, which is enough to tell any two doubles
        // apart.
        QVERIFY2(std::memcmp(&number, &expected, sizeof number) == 0,
                 qPrintable(text + QStringLiteral(": ") + QString::number(number, 'g', 17)));
    }
}

// The states 0 to 3 follow the order of the four configured words passed in the test: Dormant,
// Live, Frozen, Binned. General words such as "evet" or "passive" are understood besides these.
void tst_exchange::convertsActivityWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allowProtection");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("state");

    QTest::newRow("configured text first") << "Dormant" << false << 1 << 0;
    QTest::newRow("configured, any case") << "LIVE" << false << 1 << 1;
    QTest::newRow("evet") << "evet" << false << 1 << 1;
    QTest::newRow("hayır") << QString::fromUtf8("hayır") << false << 1 << 0;
    QTest::newRow("passive") << "Passive" << false << 1 << 0;
    QTest::newRow("Protected with protection") << "Protected" << true << 1 << 2;
    // Protection is not allowed, so the result is 0, but the state is still reported as 2. A word
    // nobody knows gives -1, so the caller can tell the two failures apart.
    QTest::newRow("Protected without protection") << "Protected" << false << 0 << 2;
    QTest::newRow("discarded") << "discarded" << true << 1 << 3;
    QTest::newRow("unknown word") << "sometimes" << true << 0 << -1;
    // An empty cell takes the default handed in as text, "1" in this test, and counts as a
    // success.
    QTest::newRow("empty gives the default") << "" << true << 1 << 1;
}

void tst_exchange::convertsActivityWords()
{
    QFETCH(QString, text);
    QFETCH(bool, allowProtection);
    QFETCH(int, result);
    QFETCH(int, state);

    // The state is compared for failures too, so the start value has to be one that no row
    // expects.
    int converted = -9;
    QCOMPARE(SourceValueRules::ConvertActivity(text, {"Dormant", "Live", "Frozen", "Binned"}, allowProtection,
                                               QStringLiteral("1"), converted),
             result);
    QCOMPARE(converted, state);
}

void tst_exchange::reportsCountsAndBadRows()
{
    ImportReport report;
    report.setFoundCount(3);
    report.addImported();
    report.addImported();
    // The third figure is worked out as found minus imported, 3 - 2 = 1, although no bad row was
    // ever reported to the object.
    QCOMPARE(report.ReportText(), QStringLiteral("Import completed.\r\n\r\n3 record(s) found on file\r\n"
                                                 "2 record(s) imported successfully\r\n1 record(s) failed/skipped"));
    QCOMPARE(report.FullListText(), QString());

    // Clearing must drop the two imported records as well as the rows, so that the object can
    // serve another run.
    report.clear();
    report.setFoundCount(30);
    report.addRowWithDefault(4, QStringLiteral("Birth Date"));
    report.addSkippedRow(6, ImportReport::Reason::KeyMatchesNoRecord);
    report.addSkippedRow(8, ImportReport::Reason::DatabaseRefusal, QStringLiteral("CHECK constraint\nfailed"));
    report.addSkippedRow(9, ImportReport::Reason::DuplicateValue, QStringLiteral("E-mail"));
    report.addSkippedRow(10, ImportReport::Reason::AnotherUsersRecord);
    report.addSkippedRow(11, ImportReport::Reason::KeyMatchesSeveralRecords);
    for (int line = 12; line < 30; ++line)
        report.addSkippedRow(line, ImportReport::Reason::UnreadableValue, QStringLiteral("Amount"));
    const QStringList rows = report.rowLines();
    QCOMPARE(rows.size(), 24);
    // Rows keep the order in which they were added. The line break inside the database's message
    // becomes a space, so each entry stays on one line.
    QCOMPARE(rows.mid(0, 6), (QStringList{"Line 4: unreadable \"Birth Date\", imported with the default",
                                          "Line 6: the key matches no record",
                                          "Line 8: refused by the database: CHECK constraint failed",
                                          "Line 9: duplicate in \"E-mail\"", "Line 10: another user's record",
                                          "Line 11: the key matches several records"}));
    const QString text = report.ReportText();
    QVERIFY(text.contains(QStringLiteral("30 record(s) found on file")));
    // Index 19 is the twentieth row, the last one shown; index 20 must be missing. The closing
    // line counts the rest, 24 - 20 = 4, while the full list below carries all 24.
    QVERIFY(text.contains(rows.at(19)));
    QVERIFY(!text.contains(rows.at(20)));
    QVERIFY(text.endsWith(QStringLiteral("\r\n... and 4 more")));
    QCOMPARE(report.FullListText(), rows.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Each block creates its own responder, so asked().at(0) is the box shown by the call in that
// block.
void tst_exchange::tellsHowAnImportEnded()
{
    ImportReport report;
    report.setFoundCount(2);
    report.addImported();
    report.addSkippedRow(3, ImportReport::Reason::KeyMatchesNoRecord);
    {
        PromptResponder prompts;
        prompts.answer(ibrCustom2);     // Copy List
        QVERIFY(ShowImportOutcome(1, report));
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Import Report"));
        QCOMPARE(prompts.asked().at(0).customButtons, (QStringList{"OK", "Copy List"}));
        // The second custom button copies the full list, each line with its CR LF, and not the
        // shortened report text.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Line 3: the key matches no record\r\n"));
    }
    {
        PromptResponder prompts;
        prompts.answer(ibrOk);
        QVERIFY(!ShowImportOutcome(-2, report));
        QCOMPARE(prompts.asked().at(0).message, QStringLiteral("Import canceled with no changes on database"));
        QCOMPARE(prompts.asked().at(0).title, QStringLiteral("Import Canceled by User"));
    }
    {
        PromptResponder prompts;
        prompts.answer(ibrOk);
        // The error text has to be set before the call, because ShowImportOutcome is not given it
        // and fetches the last error itself.
        setLastErrorText(QStringLiteral("disk full"));
        QVERIFY(!ShowImportOutcome(-4, report));
        QCOMPARE(prompts.asked().at(0).message, QStringLiteral("Import failed!\r\n\r\ndisk full"));
        QCOMPARE(prompts.asked().at(0).msgType, 2);
    }
    {
        // A report without bad rows has no list to copy, and the box is asked for with button set
        // 0.
        ImportReport empty;
        PromptResponder prompts;
        prompts.answer(ibrOk);
        QVERIFY(!ShowImportOutcome(1, empty));
        QCOMPARE(prompts.asked().at(0).buttonSet, 0);
    }
}

void tst_exchange::checksTheStartOfARun_data()
{
    QTest::addColumn<int>("matched");
    QTest::addColumn<int>("unmatched");
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("keyColumn");
    QTest::addColumn<bool>("keyMatched");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<int>("answer");        // to the unmatched question; 0 when none is asked
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("focusKey");
    QTest::addColumn<QString>("title");      // of the message shown, "" when none
    QTest::addColumn<QString>("messageStart");

    // Three columns are unmatched as well, yet only the "No Data" message may appear. With nothing
    // matched the run is refused before the question about unmatched fields.
    QTest::newRow("nothing matched") << 0 << 3 << 4 << 0 << false << 0 << 0 << false << false << "No Data"
                                     << "There are no matching fields found for selected catalog!";
    QTest::newRow("unmatched, OK") << 2 << 1 << 4 << 0 << false << 0 << int(ibrOk) << true << false << "Warning"
                                   << "There are 1 unmatched field(s) found.";
    QTest::newRow("unmatched, Cancel") << 2 << 1 << 4 << 0 << false << 0 << int(ibrCancel) << false << false
                                       << "Warning" << "There are 1 unmatched field(s) found.";
    QTest::newRow("all matched, create") << 2 << 0 << 4 << 0 << false << 0 << 0 << true << false << "" << "";
    // Only an update (task 6) needs a key field. Each of the three refusals that follow also asks
    // for the focus to go to the key field, so the user lands where the choice has to be
    // corrected.
    QTest::newRow("update, no key") << 2 << 0 << 6 << 0 << false << 0 << 0 << false << true << "Warning"
                                    << "Please select the key field!";
    QTest::newRow("update, key unmatched") << 2 << 0 << 6 << 1 << false << 0 << 0 << false << true << "Warning"
                                           << "The key field you selected is not matched";
    // The key is chosen and matched, but its type 20 is a date. The two rows below show types 1
    // and 11, text and decimal, being accepted.
    QTest::newRow("update, date key") << 2 << 0 << 6 << 1 << true << 20 << 0 << false << true << "Warning"
                                      << "Only fields of type text or numeric";
    QTest::newRow("update, text key") << 2 << 0 << 6 << 1 << true << 1 << 0 << true << false << "" << "";
    QTest::newRow("update, decimal key") << 2 << 0 << 6 << 2 << true << 11 << 0 << true << false << "" << "";
}

void tst_exchange::checksTheStartOfARun()
{
    QFETCH(int, matched);
    QFETCH(int, unmatched);
    QFETCH(int, task);
    QFETCH(int, keyColumn);
    QFETCH(bool, keyMatched);
    QFETCH(int, keyType);
    QFETCH(int, answer);
    QFETCH(bool, start);
    QFETCH(bool, focusKey);
    QFETCH(QString, title);
    QFETCH(QString, messageStart);

    PromptResponder prompts;
    // An answer is prepared only when a message is due. Any other box would be counted by
    // unexpected(), which must stay 0.
    if (!title.isEmpty())
        prompts.answer(answer ? answer : int(ibrOk));
    const ImportStartDecision decision = CheckImportStart({matched, unmatched, task, keyColumn, keyMatched, keyType});
    QCOMPARE(decision.start, start);
    QCOMPARE(decision.focusKeyField, focusKey);
    QCOMPARE(prompts.unexpected(), 0);
    QCOMPARE(prompts.asked().size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QCOMPARE(prompts.asked().at(0).title, title);
        QVERIFY2(prompts.asked().at(0).message.startsWith(messageStart), qPrintable(prompts.asked().at(0).message));
        if (answer) {
            QCOMPARE(prompts.asked().at(0).buttonSet, 1);
            // Cancel is the default of the unmatched question, so accepting the default does not
            // start a run that leaves columns out.
            QCOMPARE(prompts.asked().at(0).defaultButton, int(ibrCancel));
        }
    }
}

void tst_exchange::restoresSeparatorChoices_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("listSeparator");
    QTest::addColumn<int>("position");

    // The positions are 0 for comma, 1 for semicolon, 2 for tab and 3 for the custom separator. A
    // stored value of -1 means that nothing was stored, and the list separator then decides.
    QTest::newRow("stored tab") << "2" << ";" << 2;
    QTest::newRow("stored custom") << "3" << "," << 3;
    QTest::newRow("nothing stored, ; list separator") << "-1" << ";" << 1;
    QTest::newRow("nothing stored, , list separator") << "-1" << "," << 0;
    QTest::newRow("list separator no entry has") << "-1" << "|" << 0;
    // A number beyond the list falls back to position 0 even though the list separator is ";". A
    // stored text that is no number, in the next row, is treated like nothing stored and gives 1.
    QTest::newRow("stored beyond the list") << "7" << ";" << 0;
    QTest::newRow("stored text") << "x" << ";" << 1;
}

void tst_exchange::restoresSeparatorChoices()
{
    QFETCH(QString, stored);
    QFETCH(QString, listSeparator);
    QFETCH(int, position);
    QCOMPARE(SeparatorChoices::InitialFieldSeparatorPosition(stored, listSeparator), position);

    // The custom text is passed in every time but used only at the custom position, so here the
    // tab wins over "||".
    QCOMPARE(SeparatorChoices::FieldSeparatorAt(2, QStringLiteral("||")), QStringLiteral("\t"));
    QCOMPARE(SeparatorChoices::FieldSeparatorAt(SeparatorChoices::customPosition, QStringLiteral("||")),
             QStringLiteral("||"));
    QVERIFY(SeparatorChoices::IsValidCustomSeparator(QStringLiteral("||")));
    // These match what the reader itself refuses, a quote or a line break in the separator, with
    // the empty text added.
    for (const QString &bad : {QString(), QStringLiteral("\""), QStringLiteral("a\r"), QStringLiteral("\n")})
        QVERIFY(!SeparatorChoices::IsValidCustomSeparator(bad));
    QCOMPARE(SeparatorChoices::LineSeparators().at(0).caption, QStringLiteral("CRLF (default)"));
}

void tst_exchange::asksOnceAboutUnreadableCells_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("action");
    QTest::newRow("import with defaults") << int(ibrCustom1) << int(UnreadableCellPolicy::ImportWithDefaults);
    QTest::newRow("skip such rows") << int(ibrCustom2) << int(UnreadableCellPolicy::SkipRow);
    QTest::newRow("stop") << int(ibrCustom3) << int(UnreadableCellPolicy::StopRun);
    // Closing the box without choosing stops the run, so that no rows are changed or skipped
    // without a decision.
    QTest::newRow("box closed") << int(ibrCancel) << int(UnreadableCellPolicy::StopRun);
}

void tst_exchange::asksOnceAboutUnreadableCells()
{
    QFETCH(int, answer);
    QFETCH(int, action);

    PromptResponder prompts;
    prompts.answer(answer);
    UnreadableCellPolicy policy;
    QCOMPARE(int(policy.decide(4, QStringLiteral("Birthday"), QStringLiteral("someday"))), action);
    // A different line, field and value must still get the first answer without a second box, so
    // the policy object keeps the choice. A new run needs a new object if the user is to be asked
    // again.
    QCOMPARE(int(policy.decide(9, QStringLiteral("Age"), QStringLiteral("old"))), action);
    QCOMPARE(prompts.asked().size(), 1);
    const PromptRequest &request = prompts.asked().at(0);
    QVERIFY(request.message.startsWith(QStringLiteral("Line 4: the value \"someday\" cannot be stored in the field \"Birthday\".")));
    QCOMPARE(request.buttonSet, 5);
    QCOMPARE(request.customButtons,
             (QStringList{"Import With Defaults", "Skip Such Rows", "Stop transfer and exit"}));
    QCOMPARE(request.defaultButton, int(ibrCustom1));
}

// An ID of 0 means that the text names no record, which covers empty, zero, negative and
// unreadable keys alike.
void tst_exchange::readsIdentifierKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("blanks") << " 7 " << 7;
    // A half is rounded to the even neighbour, so 2.5 goes down to 2 and 3.5 goes up to 4.
    // Ordinary rounding would give 3 for the first.
    QTest::newRow("half to even, down") << "2.5" << 2;
    QTest::newRow("half to even, up") << "3.5" << 4;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("text") << "abc" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-4" << 0;
    // 1e12 is a readable number but exceeds the range of an int, so it has to be refused before it
    // is converted.
    QTest::newRow("too large") << "1e12" << 0;
}

void tst_exchange::readsIdentifierKeys()
{
    QFETCH(QString, text);
    QFETCH(int, id);
    QCOMPARE(IdentifierFromKeyText(text), id);
}

// "handed" is the catalog of the list the export was opened from, with 0 for no list. The scopes
// are 15 for the selection, 17 for the view and 16 for the whole catalog; the first two make sense
// only for the list's own catalog.
void tst_exchange::keepsExportScopesToTheListsCatalog_data()
{
    QTest::addColumn<int>("handed");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("scope");
    QTest::addColumn<bool>("listScopes");

    QTest::newRow("no list") << 0 << 5 << 16 << 16 << false;
    QTest::newRow("the list's catalog keeps the selection") << 5 << 5 << 15 << 15 << true;
    QTest::newRow("the list's catalog keeps the view") << 5 << 5 << 17 << 17 << true;
    QTest::newRow("another catalog switches to the whole catalog") << 5 << 6 << 15 << 16 << false;
    // Coming back to the list's catalog makes the list scopes available again but does not restore
    // an earlier choice: the scope stays 16 until the user changes it.
    QTest::newRow("back to the list's catalog") << 5 << 5 << 16 << 16 << true;
    QTest::newRow("no catalog chosen") << 5 << 0 << 17 << 16 << false;
}

void tst_exchange::keepsExportScopesToTheListsCatalog()
{
    QFETCH(int, handed);
    QFETCH(int, chosen);
    QFETCH(int, current);
    QFETCH(int, scope);
    QFETCH(bool, listScopes);

    const ExportScopeRules::ScopeState state = ExportScopeRules::ScopeForCatalog(handed, chosen, current);
    QCOMPARE(state.scope, scope);
    QCOMPARE(state.listScopesEnabled, listScopes);
    QCOMPARE(ExportScopeRules::ScopeEntries().size(), 3);
    QCOMPARE(ExportScopeRules::ScopeEntries().at(1).scope, 17);
    QCOMPARE(ExportScopeRules::RecordCountText(3), QStringLiteral("3 record(s) to export"));
}

void tst_exchange::choosesTheExportFormat_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("format");
    QTest::newRow("xls") << "/d/out.XLS" << "XLS";
    QTest::newRow("xlsx") << "/d/out.xlsx" << "XLS";
    QTest::newRow("csv") << "/d/out.csv" << "CSV";
    // A path without a file name, like an empty one, falls back to CSV.
    QTest::newRow("folder") << "/d/exports/" << "CSV";
    QTest::newRow("nothing") << "" << "CSV";
}

void tst_exchange::choosesTheExportFormat()
{
    QFETCH(QString, path);
    QFETCH(QString, format);
    QCOMPARE(ExportScopeRules::FormatFromPath(path), format);
    // The extension follows the format and not the path, so a path ending in .XLS still leads to
    // xlsx.
    QCOMPARE(ExportScopeRules::SaveExtension(format), format == QLatin1String("XLS") ? QStringLiteral("xlsx")
                                                                                    : QStringLiteral("csv"));
    QCOMPARE(ExportScopeRules::SaveFilterName(format), format == QLatin1String("XLS") ? QStringLiteral("MS Excel Files")
                                                                                     : QStringLiteral("CSV Files"));
}

// Right 1 covers the user's own records, 2 those of others, 3 both, and 0 none. A record with
// owner 0 belongs to nobody and passes under 1 as well as under 2, but not under 0.
void tst_exchange::exportsRowsByRight_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("owner");
    QTest::addColumn<bool>("passes");
    // The current user is 7.
    QTest::newRow("own only, own") << 1 << 7 << true;
    QTest::newRow("own only, other's") << 1 << 8 << false;
    QTest::newRow("own only, no owner") << 1 << 0 << true;
    QTest::newRow("others only, own") << 2 << 7 << false;
    QTest::newRow("others only, other's") << 2 << 8 << true;
    QTest::newRow("others only, no owner") << 2 << 0 << true;
    QTest::newRow("all") << 3 << 8 << true;
    QTest::newRow("none") << 0 << 0 << false;
}

void tst_exchange::exportsRowsByRight()
{
    QFETCH(int, right);
    QFETCH(int, owner);
    QFETCH(bool, passes);
    QCOMPARE(ExportRowRules::ExportRowPasses(right, owner, 7), passes);
}

void tst_exchange::alignsExportColumnsByFirstReadableValue()
{
    ExportColumnAlignment alignment(3);
    // Columns count from 0 here, and 2 is the alignment of a column for which nothing has been
    // noted yet.
    QCOMPARE(alignment.alignment(0), 2);
    alignment.noteReadable(1, 3);
    alignment.noteReadable(1, 2);       // a later record does not change it
    alignment.noteReadable(2, 2);
    alignment.noteReadable(7, 3);       // outside the columns
    QCOMPARE(alignment.alignment(0), 2);
    QCOMPARE(alignment.alignment(1), 3);
    QCOMPARE(alignment.alignment(2), 2);
    // Asking for a column outside the three gives the default, just as noting one outside them has
    // no effect.
    QCOMPARE(alignment.alignment(9), 2);
}

// The class is declared in a .cpp file, so the generated moc code has to be included below it.
// Without that include the code behind Q_OBJECT would be missing when the program is linked.
QV_TEST_MAIN(tst_exchange)
#include "tst_exchange.moc"
