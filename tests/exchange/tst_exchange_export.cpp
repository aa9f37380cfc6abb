/*
 * Exports a table of contacts to delimited text and to workbooks, and checks the files as raw
 * bytes, through the import reader, by importing them back over the database, and in Calc. Each
 * test builds its own ContactsFixture, sets the export and import rights on the catalog, fills the
 * settings and only then constructs the ExportRun. Later SQL goes through currentConnection(), so
 * it has to follow the fixture's build. The exports of most tests land in one temporary folder
 * shared by the whole class, while the Calc test uses a folder of its own. Loading, exporting and
 * importing all report success as 1.
 */
#include "../records/ContactsFixture.h"
#include "CalcSheets.h"
#include "ProgressRecorder.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestPg.h"
#include "UserLocale.h"
#include "ZipParts.h"
#include "common/AppRunning.h"
#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "exchange/DelimitedRecordReader.h"
#include "exchange/ExportRun.h"
#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportRun.h"
#include "exchange/ImportSource.h"
#include "exchange/ImportTargetRules.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <QTemporaryDir>


namespace {

// The order fixes the file columns that later checks address by position. With the identifier in
// column 1, KC_Name is column 2, KC_City column 3 and KC_Age column 4, which is why roundTrips
// looks for the city at index 2 or in cell C2 and for the age in cell D2. A field inserted before
// these shifts those checks.
const QStringList exportedFields = {"KC_Name", "KC_City", "KC_Age", "KC_Salary", "KC_Birthday", "KC_Met", "KC_VIP",
                                    "KC_Category", "KC_Company"};

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes through the import's own reader, so both formats come back as the cell texts an import
// would see. The source counts rows and columns from 1, while the returned lists count from 0:
// source row 1, the header, is element 0 and the first record is element 1. A failed load returns
// an empty list, which the callers notice through their size or value checks.
QList<QStringList> readBack(const QString &path)
{
    ImportSource source;
    ImportSource::Settings settings;
    settings.filePath = path;
    settings.fieldSeparator = QStringLiteral(",");
    QList<QStringList> rows;
    if (source.LoadSourceData(settings, nullptr) != 1)
        return rows;
    for (int r = 1; r <= source.sourceRowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= source.sourceColumnCount(); ++c)
            cells << source.GetSourceCellText(r, c);
        rows << cells;
    }
    return rows;
}

} // namespace

// The export writers over real catalogs, on the local engine and the server.
class tst_exchange_export : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    // Table and field pointers come from the fixture, so it has to outlive the settings and any
    // run made from them. Callers narrow the fields or replace the path afterwards; the Calc test
    // passes an empty file name because it sets its own path.
    ExportRun::Settings settingsFor(ContactsFixture &f, const QString &file, int format = ExportRun::DelimitedText)
    {
        ExportRun::Settings s;
        s.table = f.catalog(QStringLiteral("KT_Contacts"));
        for (const QString &name : exportedFields)
            s.fields << f.field(QStringLiteral("KT_Contacts.") + name);
        // The identifier becomes the first file column, which the imports rely on when they set
        // keyColumn to 1.
        s.includeID = true;
        s.format = format;
        s.asDisplayed = false;
        s.filePath = m_root.filePath(file);
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The trailing slash lets folder names be appended directly, as the next line does with
        // db.
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
    }

    // Qt Test calls this before each test function and again before each data row, so results
    // cached while one row's fixture was in use are gone before the next one is built.
    void init() { QueryResultCache::clear(); }

    void writesDelimitedText_data() { TestPg::addEngineRows(); }

    // Header and values quoted with quotes doubled, CR LF after every line, the identifier first,
    // rows by the export right; a cancel leaves the existing file byte for byte.
    void writesDelimitedText()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        // With the owner right alone, half of the contacts may be exported. The second export
        // swaps the two rights and gets the other half.
        contacts->authExportOwner = true;
        contacts->authExportAnyUser = false;

        ExportRun::Settings s = settingsFor(f, QStringLiteral("own.csv"));
        s.fields = {f.field(QStringLiteral("KT_Contacts.KC_Name")), f.field(QStringLiteral("KT_Contacts.KC_Age"))};
        // A quote inside the header name exercises the doubling: Na"me has to appear in the file
        // as "Na""me".
        f.field(QStringLiteral("KT_Contacts.KC_Name"))->colLocalName = QStringLiteral("Na\"me");
        ProgressRecorder progress;
        ExportRun run(s);
        QCOMPARE(run.ExportRecords(&progress), 1);
        QCOMPARE(run.writtenRecords(), ContactsFixture::contactCount / 2);
        // The list counts from 0, so index 1 is the second message. value() yields an empty string
        // if fewer messages arrived, which fails the comparison instead of reading past the end.
        QCOMPARE(progress.infos.value(1), QStringLiteral("Exporting row 2"));
        const QByteArray bytes = fileBytes(s.filePath);
        // The three leading bytes are the UTF-8 byte order mark. It stands before the first quote
        // of the header, so the file does not start with the quote itself.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"" + contacts->IDColumn->colLocalName.toUtf8() + "\",\"Na\"\"me\",\"Age\"\r\n"));
        QVERIFY(bytes.endsWith("\r\n"));
        // One line end per record plus one for the header. The count also relies on no exported
        // name holding a CR LF of its own.
        QCOMPARE(bytes.count("\r\n"), ContactsFixture::contactCount / 2 + 1);

        // Other users' records only.
        contacts->authExportOwner = false;
        contacts->authExportAnyUser = true;
        ExportRun others(s);
        QCOMPARE(others.ExportRecords(nullptr), 1);
        QCOMPARE(others.writtenRecords(), ContactsFixture::contactCount / 2);
        // Both halves have the same size, so the record count alone could not tell them apart; the
        // differing bytes show that other rows were written.
        QVERIFY(fileBytes(s.filePath) != bytes);

        // A cancel keeps what the file held.
        const QByteArray kept = fileBytes(s.filePath);
        ProgressRecorder cancelling;
        cancelling.cancelAtValue(5);
        ExportRun cancelled(s);
        // A cancelled run reports -2, distinct from the 1 of a completed one.
        QCOMPARE(cancelled.ExportRecords(&cancelling), -2);
        QCOMPARE(fileBytes(s.filePath), kept);
        // Hidden files are listed too, so a temporary file left beside own.csv with "own" in its
        // name would raise the count to 2. The filter leaves out files that other tests put into
        // the same folder.
        QCOMPARE(QDir(m_root.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("own")).size(), 1);
    }

    void marksFormulaLikeCells_data() { TestPg::addEngineRows(); }

    // Texts a spreadsheet would evaluate are written after an apostrophe, which the import takes
    // off again: exported and imported back, every text is what it was; a signed number and a
    // text without such a start are written as they stand.
    void marksFormulaLikeCells()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        // Both rights of each pair are on, so export and import cover every contact, whoever owns
        // it.
        contacts->authExportOwner = contacts->authExportAnyUser = true;
        contacts->authImportOwner = contacts->authImportAnyUser = true;
        // The city of contact i, and how it stands in the file.
        const QList<std::pair<QString, QByteArray>> cities = {
            {QStringLiteral("=1+1"), "\"'=1+1\""},
            {QStringLiteral("+SUM(A1:A9)"), "\"'+SUM(A1:A9)\""},
            {QStringLiteral("-2+3"), "\"'-2+3\""},
            {QStringLiteral("@cmd"), "\"'@cmd\""},
            {QStringLiteral("\t=HYPERLINK(\"x\")"), "\"'\t=HYPERLINK(\"\"x\"\")\""},
            {QStringLiteral("\r=1"), "\"'\r=1\""},
            {QStringLiteral("'=already"), "\"''=already\""},
            {QStringLiteral("-12.5"), "\"-12.5\""},
            {QStringLiteral("'plain"), "\"'plain\""},
            {QStringLiteral("a=b"), "\"a=b\""},
        };
        // Entry i belongs to the contact with ID i + 1. The entry '=already is the subtle one: it
        // is written as ''=already, because the import takes one apostrophe off and would
        // otherwise turn it into =already. By contrast 'plain gets no extra apostrophe and must
        // keep its own on the way back.
        for (int i = 0; i < cities.size(); ++i) {
            // A copy, because replace() below changes the string in place and the table entry is
            // still needed for the comparisons.
            QString city = cities.at(i).first;
            // Apostrophes are doubled for the SQL literal. The chained arg() calls would also
            // substitute into the city if it held a marker such as %2, so texts in the table must
            // not contain one.
            QVERIFY(currentConnection()
                        .Execute(QStringLiteral("UPDATE KT_Contacts SET KC_City = '%1' WHERE ID = %2")
                                     .arg(city.replace(u'\'', QStringLiteral("''")))
                                     .arg(i + 1))
                        .ok);
        }
        ExportRun::Settings s = settingsFor(f, QStringLiteral("formulas.csv"));
        s.fields = {f.field(QStringLiteral("KT_Contacts.KC_City"))};
        ExportRun exported(s);
        QCOMPARE(exported.ExportRecords(nullptr), 1);
        const QByteArray bytes = fileBytes(s.filePath);
        // The whole line is matched, from the line end before it to its own: contact 1 has to give
        // "1","'=1+1" between two CR LF pairs. For the first contact the leading pair is the
        // header's. This works only while the identifier and the city are the sole columns.
        for (int i = 0; i < cities.size(); ++i)
            QVERIFY2(bytes.contains("\r\n\"" + QByteArray::number(i + 1) + "\"," + cities.at(i).second + "\r\n"),
                     cities.at(i).second.constData());

        // Read back, the texts are the stored ones; imported back over changed cities, the
        // stored texts come back.
        const QList<QStringList> read = readBack(s.filePath);
        // Row i + 1 skips the header and column 1 skips the identifier. The carriage return in the
        // sixth text is still present here, since the reader keeps it.
        for (int i = 0; i < cities.size(); ++i)
            QCOMPARE(read.value(i + 1).value(1), cities.at(i).first);
        // Every city is overwritten, so a row the import failed to write would still read
        // 'changed' and be caught below.
        QVERIFY(currentConnection().Execute(QStringLiteral("UPDATE KT_Contacts SET KC_City = 'changed'")).ok);
        ImportSource::Settings source;
        source.filePath = s.filePath;
        source.fieldSeparator = QStringLiteral(",");
        // The predicate limits the matcher to columns an update may write, so it has to name the
        // same task as options.importTask below.
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskUpdate); });
        matcher.Rebuild({}, read.first(), true);
        // The two matches are the identifier and the city, the only columns in the file.
        QCOMPARE(matcher.CountMatchedColumns(), 2);
        ImportRun::Options options;
        options.importTask = importTaskUpdate;
        // Counted from 1: the identifier column tells the update which record each row belongs to.
        options.keyColumn = 1;
        // Handed over without data; the file reaches the run through the settings passed to
        // ImportAllRows.
        ImportSource loaded;
        ImportRun run(contacts, loaded, matcher, options);
        PromptResponder prompts;
        QCOMPARE(run.ImportAllRows(source, nullptr), 1);
        QCOMPARE(run.report().importedCount(), ContactsFixture::contactCount);
        for (int i = 0; i < cities.size(); ++i) {
            // A small text is stored without line breaks.
            const QString stored = QString(cities.at(i).first).remove(u'\r');
            // The first UPDATE went straight to the database and kept the carriage return, while
            // the import drops it: "\r=1" is exported with its CR but comes back as "=1". The
            // other texts hold no CR and must match exactly.
            QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_City FROM KT_Contacts WHERE ID = %1").arg(i + 1)),
                     stored);
        }
    }

    // Crosses both engines with both formats, giving four rows named like "sqlite text". The
    // format travels as an int, the type roundTrips fetches it with.
    void roundTrips_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("format");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            QTest::newRow(qPrintable(engine + QStringLiteral(" text"))) << engine << int(ExportRun::DelimitedText);
            QTest::newRow(qPrintable(engine + QStringLiteral(" workbook"))) << engine << int(ExportRun::Workbook);
        }
    }

    // Exported with identifiers and imported back by them, every value stays; a changed column
    // changes only itself.
    void roundTrips()
    {
        QFETCH(QString, engine);
        QFETCH(int, format);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        contacts->authExportOwner = contacts->authExportAnyUser = true;
        contacts->authImportOwner = contacts->authImportAnyUser = true;
        const QString extension = format == ExportRun::Workbook ? QStringLiteral(".xlsx") : QStringLiteral(".csv");

        ExportRun::Settings s = settingsFor(f, QStringLiteral("first") + extension, format);
        ExportRun first(s);
        QCOMPARE(first.ExportRecords(nullptr), 1);
        QCOMPARE(first.writtenRecords(), ContactsFixture::contactCount);
        const QList<QStringList> before = readBack(s.filePath);
        // The extra row is the header, which readBack keeps as element 0.
        QCOMPARE(before.size(), ContactsFixture::contactCount + 1);

        ImportSource::Settings source;
        source.filePath = s.filePath;
        source.fieldSeparator = QStringLiteral(",");
        ImportColumnMatcher matcher(contacts, [](const dbColumn *c) { return IsImportTargetColumn(c, importTaskUpdate); });
        matcher.Rebuild({}, before.first(), true);
        // Every exported column has to find its target, the identifier included; an unmatched one
        // would not be updated and the comparison below would prove nothing about it.
        QCOMPARE(matcher.CountMatchedColumns(), int(before.first().size()));
        ImportRun::Options options;
        options.importTask = importTaskUpdate;
        options.keyColumn = 1;
        ImportSource loaded;
        ImportRun run(contacts, loaded, matcher, options);
        PromptResponder prompts;
        QCOMPARE(run.ImportAllRows(source, nullptr), 1);
        QCOMPARE(run.report().importedCount(), ContactsFixture::contactCount);
        // The import has to get through unchanged data without asking the user anything.
        QCOMPARE(prompts.asked().size(), 0);

        // A new name keeps the first export on disk. The comparison works on the rows already read
        // into before, so it covers what the database holds after the import.
        s.filePath = m_root.filePath(QStringLiteral("second") + extension);
        ExportRun second(s);
        QCOMPARE(second.ExportRecords(nullptr), 1);
        const QList<QStringList> after = readBack(s.filePath);
        // value(r) gives an empty row where the second export is shorter, so a missing record
        // fails the comparison.
        for (int r = 0; r < before.size(); ++r)
            QCOMPARE(after.value(r), before.at(r));

        if (format == ExportRun::DelimitedText) {
            // One value changed in the file changes that value only.
            QByteArray text = fileBytes(s.filePath);
            // Row 1, column 2 is the city of the first record, put in quotes so that only a
            // complete cell matches and not part of a longer text.
            const QByteArray city = ("\"" + before.at(1).at(2) + "\"").toUtf8();
            // The search starts at the first line end, past the header, so a header name can never
            // be replaced. A city that is not found gives -1, which the next check rejects.
            const int at = int(text.indexOf(city, text.indexOf("\r\n")));
            QVERIFY(at > 0);
            text.replace(at, city.size(), "\"Elsewhere\"");
            QFile edited(s.filePath);
            QVERIFY(edited.open(QIODevice::WriteOnly));
            edited.write(text);
            // Closing flushes the edited bytes to disk before the import opens the same path.
            edited.close();
            ImportSource again;
            // The matcher and the options are reused because the edit left the header row as it
            // was.
            ImportRun change(contacts, again, matcher, options);
            source.filePath = s.filePath;
            QCOMPARE(change.ImportAllRows(source, nullptr), 1);
            s.filePath = m_root.filePath(QStringLiteral("third.csv"));
            ExportRun third(s);
            QCOMPARE(third.ExportRecords(nullptr), 1);
            QList<QStringList> expected = before;
            // Only the cell edited in the file differs from the first export; all other cells must
            // still equal it.
            expected[1][2] = QStringLiteral("Elsewhere");
            QCOMPARE(readBack(s.filePath), expected);
        }
        if (format == ExportRun::Workbook) {
            // A bold header, numbers as numbers, e-mail values as links.
            QVERIFY(QvTest::zipPart(s.filePath, "xl/styles.xml").contains("<b/>"));
            const QByteArray sheet = QvTest::zipPart(s.filePath, "xl/worksheets/sheet1.xml");
            // Row 1 is the header, so D2 is the age of the first record. In a worksheet part t="s"
            // marks a cell that points into the shared string table, which a numeric cell does not
            // carry.
            QVERIFY(sheet.contains("<c r=\"D2\" s=\""));
            QVERIFY(!sheet.contains("<c r=\"D2\" s=\"2\" t=\"s\""));
            // Set only now, so the round trip above ran with the field's original filter. The city
            // stands in column C, after the identifier and the name, hence the link expected at
            // C2.
            f.field(QStringLiteral("KT_Contacts.KC_City"))->textFilter = 5;
            s.filePath = m_root.filePath(QStringLiteral("links.xlsx"));
            ExportRun links(s);
            QCOMPARE(links.ExportRecords(nullptr), 1);
            QVERIFY(QvTest::zipPart(s.filePath, "xl/worksheets/sheet1.xml").contains("<hyperlink ref=\"C2\""));
        }
    }

    // Exported under the C, German and French locales, a workbook reads in Calc as its catalog
    // holds it: every number with its decimals and sign, also a negative amount that is shown
    // with a currency sign before it; in the standard form the sheet, its columns' widths and
    // its page margins are those of the C locale's export. The delimited text keeps the values
    // as the user reads them.
    void workbooksReadInCalcUnderEveryLocale()
    {
        if (!QvTest::calcAvailable())
            QSKIP("soffice (Debian's libreoffice-calc-nogui) is not installed: the workbooks cannot be read back");
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        dbTable *contacts = f.catalog(QStringLiteral("KT_Contacts"));
        contacts->authExportOwner = contacts->authExportAnyUser = true;
        dbColumn *salary = f.field(QStringLiteral("KT_Contacts.KC_Salary"));
        QVERIFY(salary->designObject());
        // The sign affects only the displayed form: the same amount is €-12,30 there and -12,3 in
        // the standard form under a comma locale.
        salary->designObject()->numPreText = QStringLiteral("\u20ac");
        QVERIFY(currentConnection().Execute(QStringLiteral("UPDATE KT_Contacts SET KC_Salary = -12.3 WHERE ID = 1")).ok);
        QVERIFY(currentConnection().Execute(QStringLiteral("UPDATE KT_Contacts SET KC_Salary = 1234.5 WHERE ID = 2")).ok);
        // Ordered by ID so that result row r lines up with record r of the exports. value() takes
        // the column first and the row second.
        const SqlResult stored = currentConnection().Execute(
            QStringLiteral("SELECT ID, KC_Name, KC_Age, KC_Salary FROM KT_Contacts ORDER BY ID"));
        QVERIFY(stored.ok);
        QCOMPARE(stored.rowCount(), ContactsFixture::contactCount);

        QTemporaryDir folder;
        QStringList workbooks;
        const QStringList locales = {QStringLiteral("C"), QStringLiteral("de_DE"), QStringLiteral("fr_FR")};
        for (const QString &locale : locales) {
            // Lives for one pass of the loop, so both forms are exported under the same locale.
            const UserLocale user(locale);
            // The standard form comes first, which makes the C locale's standard workbook the
            // first entry of the list; the comparisons below rely on finding it at index 0.
            for (const bool asDisplayed : {false, true}) {
                ExportRun::Settings s = settingsFor(f, QString(), ExportRun::Workbook);
                s.fields = {f.field(QStringLiteral("KT_Contacts.KC_Name")), f.field(QStringLiteral("KT_Contacts.KC_Age")), salary};
                s.asDisplayed = asDisplayed;
                const QString name = locale + (asDisplayed ? QStringLiteral("-shown") : QStringLiteral("-standard"));
                s.filePath = folder.filePath(name + QStringLiteral(".xlsx"));
                ExportRun workbook(s);
                QCOMPARE(workbook.ExportRecords(nullptr), 1);
                workbooks << s.filePath;

                s.format = ExportRun::DelimitedText;
                s.filePath = folder.filePath(name + QStringLiteral(".csv"));
                ExportRun text(s);
                QCOMPARE(text.ExportRecords(nullptr), 1);
                const QString decimal = locale == QLatin1String("C") ? QStringLiteral(".") : QStringLiteral(",");
                // The displayed form fills up to two decimals and the standard form does not:
                // -12.3 gives €-12.30 and -12.3 under C, €-12,30 and -12,3 under the German and
                // French locales.
                const QString firstSalary = asDisplayed ? QStringLiteral("\u20ac-12") + decimal + QStringLiteral("30")
                                                        : QStringLiteral("-12") + decimal + QStringLiteral("3");
                QVERIFY2(QString::fromUtf8(fileBytes(s.filePath)).contains(QStringLiteral("\r\n\"1\",\"%1\",\"%2\",\"%3\"\r\n")
                                                                               .arg(stored.value(1, 0).toString())
                                                                               .arg(stored.value(2, 0).toInt())
                                                                               .arg(firstSalary)),
                         qPrintable(name));
            }
        }

        // All six workbooks are read in one call, after the last locale object is gone; results
        // are matched to files by position.
        const QList<QvTest::CalcSheet> sheets = QvTest::readInCalc(workbooks, folder.path());
        QCOMPARE(sheets.size(), workbooks.size());
        QList<QStringList> expected{{contacts->IDColumn->colLocalName, QStringLiteral("Name"), QStringLiteral("Age"),
                                     QStringLiteral("Salary")}};
        // Numeric cells are expected with the prefix n: and texts without it, so a number stored
        // as text fails even if it looks right. QString::number always writes a point, whatever
        // the locale, and 15 significant digits turn the stored double back into -12.3.
        for (int r = 0; r < stored.rowCount(); ++r)
            expected << QStringList{QStringLiteral("n:") + stored.value(0, r).toString(), stored.value(1, r).toString(),
                                    QStringLiteral("n:") + stored.value(2, r).toString(),
                                    QStringLiteral("n:") + QString::number(stored.value(3, r).toDouble(), 'g', 15)};
        // Guards the expectation itself: if the two UPDATEs had not arrived, the loop below would
        // compare the sheets against the wrong amounts.
        QCOMPARE(expected.at(1).at(3), QStringLiteral("n:-12.3"));
        QCOMPARE(expected.at(2).at(3), QStringLiteral("n:1234.5"));
        const QvTest::CalcSheet &classic = sheets.at(0);
        QCOMPARE(classic.columnWidths.size(), 4);
        // Different widths for name and age show that the columns carry widths of their own; with
        // one width throughout, the comparison across locales would say little.
        QVERIFY2(classic.columnWidths.at(1) != classic.columnWidths.at(2), qPrintable(classic.columnWidths.join(u' ')));
        QVERIFY(classic.pageLayout.contains(QStringLiteral("page-layout-properties fo:margin-left=0.7in")));
        for (int i = 0; i < sheets.size(); ++i) {
            // Removes only the last suffix, so de_DE-standard.xlsx becomes de_DE-standard and the
            // ending tested below survives.
            const QString name = QFileInfo(workbooks.at(i)).completeBaseName();
            // Checked before the loop, which reads rows with at() and must not run past the end of
            // a shorter sheet.
            QCOMPARE(sheets.at(i).cells.size(), expected.size());
            for (int r = 0; r < expected.size(); ++r)
                QVERIFY2(sheets.at(i).cells.at(r) == expected.at(r),
                         qPrintable(name + QStringLiteral(", row %1: ").arg(r + 1) + sheets.at(i).cells.at(r).join(u'|')));
            // Sheets in the displayed form are held to their cell values only; widths and page
            // layout are compared just for the standard form.
            if (name.endsWith(QLatin1String("-standard"))) {
                QCOMPARE(sheets.at(i).columnWidths, classic.columnWidths);
                QCOMPARE(sheets.at(i).pageLayout, classic.pageLayout);
            }
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code is included
// after it, where the full definition is visible.
QV_TEST_MAIN(tst_exchange_export)
#include "tst_exchange_export.moc"
