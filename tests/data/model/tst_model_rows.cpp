/*
 * Checks how rows travel between the database and the data classes: the cursor, the row reader and
 * writer, the value holder, the global settings and the option lists. The matrix tests load
 * hand-made cells into a cursor and need no engine, while the database tests open tables, run SQL
 * and compare what the classes return with what plain SELECTs see. The current connection, the
 * current database, the trace reporter and the locale values are shared by the whole program, so a
 * test opens its own tables and the helper structs put changed globals back. Order matters in the
 * database tests: open, insert, reload the option lists, then read. Error counters are started
 * after the setup, so that they see the calls under test.
 */
#include "RowsFixture.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/AppRunning.h"
#include "common/ErrorReporter.h"
#include "common/LocaleValues.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/PainterFontTarget.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/model/dbRecord.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

namespace {

// Counts the errors the trace reports while it lives (in place of the error reporter).
struct TraceCounter {
    // The procedure numbers in the order they were reported. A test may clear the list to start a
    // new count with the same counter.
    QList<int> reports;
    TraceCounter()
    {
        // The lambda keeps a pointer to this object, so the counter must stay in place while it is
        // installed. The destructor removes the lambda before the list goes away.
        setTraceReporter([this](int procNo, int, int, const QString &, const QString &) { reports << procNo; });
    }
    // Puts back ReportError and not whatever was set before. Two counters therefore must not be
    // nested: the end of the inner one would stop the outer one from counting.
    ~TraceCounter() { setTraceReporter(ReportError); }
    int count() const { return int(reports.size()); }
};

// Sets the locale's decimal and grouping symbols while it lives.
struct DecimalSymbol {
    // Initialised before the constructor body runs, so it holds the values from before the change.
    LocaleValues saved = localeValues();
    explicit DecimalSymbol(const QString &decimal)
    {
        LocaleValues values = saved;
        values.localeDecimal = decimal;
        // The two symbols must differ, or a number could not be split into whole and decimal part.
        // A decimal "," gives "." for grouping, and a decimal "." gives ",".
        values.localeThousands = decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
        setLocaleValues(values);
    }
    ~DecimalSymbol() { setLocaleValues(saved); }
};

// Runs a statement on the current connection and returns each row as a list of texts. A failed
// statement comes back as a single row with one cell starting with "<error> ", so that a
// comparison fails and shows the engine's message. No rows give an empty list.
QList<QStringList> rows(const QString &sql)
{
    const SqlResult result = currentConnection().Execute(sql);
    QList<QStringList> out;
    if (!result.ok)
        return {{QStringLiteral("<error> ") + result.errorText}};
    for (int r = 0; r < result.rowCount(); ++r) {
        QStringList row;
        // The result is addressed column first, row second, while the output is built row by row.
        for (int c = 0; c < result.columnCount(); ++c)
            row << result.value(c, r).toString();
        out.append(row);
    }
    return out;
}

// The first cell of the first row. An empty string can mean no row, a null or an empty text, and a
// failed statement gives the "<error> " text, so callers compare with a value they expect.
QString one(const QString &sql)
{
    const QList<QStringList> r = rows(sql);
    return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
}

// The selected fields of the matrix cursor, in select-list order.
QList<dbColumn *> matrixFields(RowsFixture &f)
{
    // The order is tied to taskMatrix(): field n here owns list n there. A change in one needs the
    // same change in the other and in the tests that read by position, such as position 2 for
    // KC_Title.
    return {f.tID, f.tTitle, f.tStatus, f.tOwner, f.tState, f.tAgent, f.tProjectPhase, f.tProjectLead};
}

// Three task rows, [field][row], as the statement builder hands them over (all text).
QList<QVariantList> taskMatrix()
{
    // Each inner list is one field over all rows, so a row is read across the lists: row 2 is ID
    // 2, "test", status 0, owner 8. The values 999 and 99 name an option and a user that do not
    // exist, and QString() is an empty cell.
    return {
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},           // ID
        {QStringLiteral("write"), QStringLiteral("test"), QStringLiteral("ship")}, // KC_Title
        {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("3")},           // sysStatus
        {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("7")},           // sysOwnerID
        {QStringLiteral("1"), QStringLiteral("999"), QStringLiteral("2")},         // KC_State
        {QStringLiteral("7"), QString(), QStringLiteral("99")},                    // KC_Agent
        {QStringLiteral("5"), QStringLiteral("999"), QString()},                   // KC_ProjectPhase
        {QStringLiteral("7"), QStringLiteral("99"), QString()},                    // KC_ProjectLead
    };
}

// Puts the entries straight into the fields, without a database. The phase entries go to pPhase
// and not to the copy tProjectPhase, so a copy can only read as "Design" if the cursor finds the
// field it was copied from.
void giveOptions(RowsFixture &f)
{
    f.addOption(f.tState, 1, QStringLiteral("Open"));
    f.addOption(f.tState, 2, QStringLiteral("Done"));
    f.addOption(f.pPhase, 5, QStringLiteral("Design"));
    f.addOption(f.pPhase, 6, QStringLiteral("Build"));
}

// One read of a cursor, as text, by its member's name.
QString readCursor(dbDataSet &set, const QString &how, const QVariant &key, int row)
{
    // The key is used by the first three reads only; the row reads take just the row number, so
    // their test data pass an empty QVariant.
    if (how == QLatin1String("name"))
        return set.columnValueByName(key.toString(), row);
    if (how == QLatin1String("id"))
        return set.columnValueByID(key, row);
    if (how == QLatin1String("order"))
        return set.columnValueByOrder(key.toInt(), row);
    if (how == QLatin1String("rowID"))
        return QString::number(set.currentRowID(row));
    if (how == QLatin1String("owner"))
        return QString::number(set.currentRowOwnerID(row));
    if (how == QLatin1String("status"))
        return QString::number(set.currentRowActStatus(row));
    // Matches no expected value, so a misspelt read name in the test data fails instead of passing
    // unnoticed.
    return QStringLiteral("<unknown read>");
}

} // namespace

// Tests that need a schema build their own RowsFixture, so a field value or an option entry set in
// one does not reach the next. Beyond that the slots share the folder made in initTestCase() and
// the current connection, which each database test opens anew.
class tst_model_rows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash and is filled by initTestCase(), which has to run before openEngine() is
    // called.
    QString m_dataRoot;


    bool openEngine(const QString &engine)
    {
        return TestConnection::openNew(engine, m_dataRoot, QStringLiteral("qv_tst_model_rows"));
    }

    // The sample rows: options of the state and phase fields (ID 5 "Design" with the number
    // 2.5), two projects and three tasks as in taskMatrix().
    static QStringList sampleRows()
    {
        // The parent column identifiers 41 and 62 are the state field and the phase field. The
        // phase entries have a list order opposite to their identifiers, Build (6) before Design
        // (5), so a load sorted by ID is noticed. Task 1 belongs to project 1 and so copies phase
        // 5 and lead 7, task 2 copies 999 and 99 from project 2, and task 3 has no project and
        // copies nothing.
        return {
            QStringLiteral("INSERT INTO KS_sysOptionLists (ID, parentColumnID, optionValue, optionNumValue, listOrder) VALUES (1, 41, 'Open', 0, 1)"),
            QStringLiteral("INSERT INTO KS_sysOptionLists (ID, parentColumnID, optionValue, optionNumValue, listOrder) VALUES (2, 41, 'Done', 1, 2)"),
            QStringLiteral("INSERT INTO KS_sysOptionLists (ID, parentColumnID, optionValue, optionNumValue, listOrder) VALUES (5, 62, 'Design', 2.5, 2)"),
            QStringLiteral("INSERT INTO KS_sysOptionLists (ID, parentColumnID, optionValue, optionNumValue, listOrder) VALUES (6, 62, 'Build', -3, 1)"),
            QStringLiteral("INSERT INTO KT_Projects (ID, KC_PName, KC_Phase, KC_Lead) VALUES (1, 'Apollo', 5, 7)"),
            QStringLiteral("INSERT INTO KT_Projects (ID, KC_PName, KC_Phase, KC_Lead) VALUES (2, 'Zephyr', 999, 99)"),
            QStringLiteral("INSERT INTO KT_Tasks (ID, KC_Title, sysStatus, sysOwnerID, KC_State, KC_Agent, KC_Project) VALUES (1, 'write', 1, 7, 1, 7, 1)"),
            QStringLiteral("INSERT INTO KT_Tasks (ID, KC_Title, sysStatus, sysOwnerID, KC_State, KC_Agent, KC_Project) VALUES (2, 'test', 0, 8, 999, 0, 2)"),
            QStringLiteral("INSERT INTO KT_Tasks (ID, KC_Title, sysStatus, sysOwnerID, KC_State, KC_Agent, KC_Project) VALUES (3, 'ship', 3, 7, 2, 99, 0)"),
        };
    }

// A macro and not a function, because QVERIFY leaves only the function it is written in: from a
// helper the test would run on without its tables. The do/while makes the whole a single
// statement.
#define OPEN_TABLES(engine, fixture)                                                               \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(openEngine(engine));                                                               \
        QString createError;                                                                       \
        QVERIFY2(fixture.createTables(&createError), qPrintable(createError));                     \
    } while (false)

// Takes any number of arguments because the preprocessor splits at the commas inside a braced
// list. RUN({a, b}) arrives as two arguments, and __VA_ARGS__ joins them to one list again.
#define RUN(...)                                                                                   \
    do {                                                                                           \
        QString runError;                                                                          \
        QVERIFY2(RowsFixture::run(QStringList(__VA_ARGS__), &runError), qPrintable(runError));     \
    } while (false)

private Q_SLOTS:
    // Qt Test calls this once before the other slots; if it fails, none of them run. The db folder
    // is made here so that it exists when the first database is opened.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    // Closes the last database before the member m_root is destroyed and removes its folder. On
    // some platforms a file that is still open cannot be deleted.
    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
    }

    // ---- the cursor over a matrix -------------------------------------------------------

    void readLoopWalksEveryRowOnce_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::newRow("no rows") << 0;
        QTest::newRow("one row") << 1;
        QTest::newRow("three rows") << 3;
    }

    // A read loop runs once per row; at the end the cursor stays on the last row, so that
    // row 0 still reads it, and further steps keep eofStatus.
    void readLoopWalksEveryRowOnce()
    {
        QFETCH(int, rowCount);
        RowsFixture f;
        QList<QVariantList> matrix;
        // Shortens each column and keeps all eight of them. With rowCount 0 the set has its fields
        // but no rows, which is what an empty select looks like.
        for (const QVariantList &column : taskMatrix())
            matrix << column.mid(0, rowCount);
        dbDataSet set;
        set.LoadDataMatrix(&f.tasks, matrix, matrixFields(f), false);
        QCOMPARE(set.recordCount, rowCount);
        QCOMPARE(set.eofStatus, rowCount == 0);
        // Rows count from 1, and a load already stands on the first one. Index 0 appears only when
        // there is no row at all.
        QCOMPARE(set.currentRowIndex, rowCount == 0 ? 0 : 1);
        QStringList titles;
        // The step comes after the read, since row 1 is current from the start; stepping first
        // would lose it.
        for (; !set.eofStatus; set.moveNext())
            titles << set.columnValueByName(QStringLiteral("KC_Title"));
        QCOMPARE(titles, QStringList({QStringLiteral("write"), QStringLiteral("test"), QStringLiteral("ship")}).mid(0, rowCount));
        // With three rows the third step sets eofStatus and leaves the index at 3, not 4. Code
        // that runs after a loop can still read the last row this way.
        QCOMPARE(set.currentRowIndex, rowCount);
        set.moveNext();
        QVERIFY(set.eofStatus);
        QCOMPARE(set.currentRowIndex, rowCount);
        if (rowCount > 0)
            QCOMPARE(set.columnValueByName(QStringLiteral("KC_Title")), titles.constLast());
        // Going back to the start clears eofStatus again, except on an empty set, where there is
        // nothing to stand on.
        set.moveFirst();
        QCOMPARE(set.eofStatus, rowCount == 0);
    }

    // Row 0 asks for the current row, which is row 1 after the load; other numbers name the row
    // itself. So "kc_title" with row 3 gives "ship" while the cursor is still on "write". Names
    // match in any letter case.
    void readsByNameIdentifierAndPosition_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name in capitals") << "name" << QVariant("SYSSTATUS") << 0 << "1";
        QTest::newRow("row 3 from row 1") << "name" << QVariant("kc_title") << 3 << "ship";
        QTest::newRow("identifier") << "id" << QVariant(21) << 2 << "test";
        QTest::newRow("identifier as text") << "id" << QVariant("21") << 0 << "write";
        // No field of the set has the identifier 1. A search for the digit inside the identifiers
        // would find it in 12 or 21, so this row demands a comparison of whole identifiers.
        QTest::newRow("field 1 among 12 and 21") << "id" << QVariant(1) << 0 << "";
        // This text would be found in a joined list such as "[12][21]", although it is no
        // identifier. It must read as an absent field.
        QTest::newRow("identifier spanning brackets") << "id" << QVariant("12][21") << 0 << "";
        QTest::newRow("position") << "order" << QVariant(2) << 3 << "ship";
        QTest::newRow("position beyond the fields") << "order" << QVariant(9) << 0 << "";
        QTest::newRow("record identifier") << "rowID" << QVariant() << 3 << "3";
        QTest::newRow("owner") << "owner" << QVariant() << 2 << "8";
        QTest::newRow("inactive as stored") << "status" << QVariant() << 2 << "0";
        // Row 3 holds status 3, yet the activity status reads 0, the same as an inactive row. A
        // plain read of sysStatus still gives the stored 3, as namedValues() checks.
        QTest::newRow("discarded without protection") << "status" << QVariant() << 3 << "0";
        QTest::newRow("active") << "status" << QVariant() << 0 << "1";
    }

    // A read addresses the row it names without moving the cursor, and a field that is not
    // in the set reads "" without a report.
    void readsByNameIdentifierAndPosition()
    {
        QFETCH(QString, how);
        QFETCH(QVariant, key);
        QFETCH(int, row);
        QFETCH(QString, expected);
        RowsFixture f;
        dbDataSet set;
        set.LoadDataMatrix(&f.tasks, taskMatrix(), matrixFields(f), false);
        // Created after the load, so only the read below can add to the count.
        TraceCounter trace;
        QCOMPARE(readCursor(set, how, key, row), expected);
        QCOMPARE(trace.count(), 0);
        QCOMPARE(set.currentRowIndex, 1);
        QVERIFY(!set.eofStatus);
    }

    // A page kept as the engine gave it (whole numbers, a real, nulls, a null text) reads as
    // the same rows in the text form of a result read: every cell, named or not, the owner
    // and the whole numbers a list takes as they are.
    void engineValuesReadAsTheirText()
    {
        RowsFixture f;
        giveOptions(f);
        const QVariant none;
        // The cells are picked for the conversions that can go astray: a null text beside a real
        // in one column, invalid variants, a negative number, and 4294967303, which is 2^32 + 7
        // and would turn into owner 7 if it were cut to 32 bits.
        const QList<QVariantList> engine = {
            {qlonglong(1), qlonglong(2), qlonglong(3)},
            {QStringLiteral("write"), QString(), 2.5},
            {qlonglong(1), qlonglong(0), qlonglong(3)},
            {qlonglong(7), qlonglong(8), qlonglong(4294967303LL)},
            {qlonglong(1), qlonglong(999), qlonglong(2)},
            {qlonglong(7), none, qlonglong(99)},
            {qlonglong(5), qlonglong(-999), none},
            {qlonglong(7), qlonglong(99), none},
        };
        QList<QVariantList> text = engine;
        // Builds the second matrix from the same cells with the conversion of a result read, so
        // the two sets differ only in the form of their values.
        for (QVariantList &column : text) {
            for (QVariant &cell : column)
                cell = SqlDialect::valueText(cell);
        }
        for (const bool named : {false, true}) {
            dbDataSet fromEngine, fromText;
            // The last argument marks the cells as engine values. It is left out for the text set,
            // which takes the ordinary path.
            fromEngine.LoadDataMatrix(&f.tasks, engine, matrixFields(f), named, true);
            fromText.LoadDataMatrix(&f.tasks, text, matrixFields(f), named);
            for (int row = 1; row <= 3; ++row) {
                for (int position = 1; position <= int(engine.size()); ++position) {
                    const QString seen = fromEngine.columnValueAt(position, row);
                    QCOMPARE(seen, fromText.columnValueAt(position, row));
                    // QString treats a null and an empty text as equal, so the comparison above
                    // cannot tell them apart and nullness is compared on its own.
                    QCOMPARE(seen.isNull(), fromText.columnValueAt(position, row).isNull());
                    QCOMPARE(fromEngine.storedTextAt(position, row), fromText.storedTextAt(position, row));
                    QCOMPARE(fromEngine.wholeNumberAt(position, row), fromText.wholeNumberAt(position, row));
                }
                QCOMPARE(fromEngine.currentRowOwnerID(row), fromText.currentRowOwnerID(row));
            }
            // The direct read gives an answer only where the cell really holds a whole number.
            // Field 1 of the current row gives 1, field 2 holds "write" and is refused, and the
            // "1" of the text set is refused too, because it is a text.
            qint64 whole = 0;
            QVERIFY(fromEngine.engineWholeNumberAt(1, &whole));
            QCOMPARE(whole, 1);
            QVERIFY(!fromEngine.engineWholeNumberAt(2, &whole));
            QVERIFY(!fromText.engineWholeNumberAt(1, &whole));
        }
    }

    void fieldsInTheSet()
    {
        RowsFixture f;
        dbDataSet set;
        set.LoadDataMatrix(&f.tasks, taskMatrix(), {f.tID, f.tTitle}, false);
        // A bare column with nothing but an identifier. 1 is a part of 21, the identifier of
        // KC_Title, but it must not count as being in the set.
        dbColumn one;
        one.ID = 1;
        QVERIFY(!set.ColumnExists(&one));
        QVERIFY(set.ColumnExists(f.tTitle));
        QVERIFY(!set.ColumnExists(f.tState));
    }

    // The cells come from taskMatrix(): KC_State holds 1, which giveOptions() calls "Open", then
    // 999, which has no entry and reads "". Owner 8 reads "Bob Baker". Fields that are neither
    // option, user nor copy keep their stored text even with named values.
    void namedValues_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("option") << true << "KC_State" << 1 << "Open";
        QTest::newRow("deleted option") << true << "KC_State" << 2 << "";
        QTest::newRow("user") << true << "KC_Agent" << 1 << "Ann Archer";
        QTest::newRow("empty user") << true << "KC_Agent" << 2 << "";
        QTest::newRow("unknown user") << true << "KC_Agent" << 3 << "";
        QTest::newRow("owner by name") << true << "sysOwnerID" << 2 << "Bob Baker";
        QTest::newRow("copied option") << true << "KC_ProjectPhase" << 1 << "Design";
        QTest::newRow("copied deleted option") << true << "KC_ProjectPhase" << 2 << "";
        QTest::newRow("copied empty option") << true << "KC_ProjectPhase" << 3 << "";
        QTest::newRow("copied user") << true << "KC_ProjectLead" << 1 << "Ann Archer";
        QTest::newRow("copied unknown user") << true << "KC_ProjectLead" << 2 << "";
        QTest::newRow("text as stored") << true << "KC_Title" << 1 << "write";
        QTest::newRow("status as stored") << true << "sysStatus" << 3 << "3";
        QTest::newRow("identifier as stored") << true << "ID" << 2 << "2";
        // From here on the same cells are read with the flag off and give the stored numbers: 1 in
        // place of "Open", 8 in place of "Bob Baker", 5 in place of "Design".
        QTest::newRow("option without named values") << false << "KC_State" << 1 << "1";
        QTest::newRow("owner without named values") << false << "sysOwnerID" << 2 << "8";
        QTest::newRow("copy without named values") << false << "KC_ProjectPhase" << 1 << "5";
    }

    // With named values an option-list or user field, and a computed copy of one from the
    // parent record, reads as its text; the owner's identifier stays readable as stored.
    void namedValues()
    {
        QFETCH(bool, named);
        QFETCH(QString, field);
        QFETCH(int, row);
        QFETCH(QString, expected);
        RowsFixture f;
        giveOptions(f);
        dbDataSet set;
        set.LoadDataMatrix(&f.tasks, taskMatrix(), matrixFields(f), named);
        // A deleted option or an unknown user is a normal state of the data, so reading it gives
        // "" and must not be reported.
        TraceCounter trace;
        QCOMPARE(set.columnValueByName(field, row), expected);
        const dbColumn *column = f.tasks.dbColsByName.value(field);
        QCOMPARE(set.columnValueByID(column->ID, row), expected);
        // Positions count from 1, so the list index is raised by one: KC_Title has index 1 and
        // position 2. All three ways of reading must give the same text.
        QCOMPARE(set.columnValueByOrder(int(matrixFields(f).indexOf(column)) + 1, row), expected);
        // Must stay a number although sysOwnerID itself may read as a name; code that needs the
        // owner's identifier relies on it.
        QCOMPARE(set.currentRowOwnerID(row), row == 2 ? 8 : 7);
        QCOMPARE(trace.count(), 0);
    }

    // A copied field whose placement holds no path yet reads "" and reports nothing.
    void copyWithoutAPathReadsEmpty()
    {
        RowsFixture f;
        giveOptions(f);
        // The copy finds its parent field through this formula. It is cleared before the load, so
        // the path is missing both while loading and while reading.
        f.tProjectPhase->designObject()->mathFormula.clear();
        dbDataSet set;
        set.LoadDataMatrix(&f.tasks, taskMatrix(), matrixFields(f), true);
        TraceCounter trace;
        QCOMPARE(set.columnValueByName(QStringLiteral("KC_ProjectPhase")), QString());
        QCOMPARE(trace.count(), 0);
    }

    // mid(0, 2) keeps only the ID and the title. A missing owner reads 0 and a missing status
    // reads 1, so rows of a set without a status field count as active. Neither is an error, so
    // nothing is reported.
    void setWithoutOwnerAndStatus()
    {
        RowsFixture f;
        dbDataSet set;
        set.LoadDataMatrix(&f.tasks, taskMatrix().mid(0, 2), {f.tID, f.tTitle}, true);
        TraceCounter trace;
        QCOMPARE(set.currentRowOwnerID(), 0);
        QCOMPARE(set.currentRowActStatus(), 1);
        QCOMPARE(trace.count(), 0);
    }

    // The select list never repeats a name; when one does, the name reads its first column.
    void repeatedNameReadsItsFirstColumn()
    {
        RowsFixture f;
        // A second column whose name differs from KC_Title only in letter case, which is the same
        // name for the cursor. Its identifier 99 and its position 3 still reach its own value.
        dbColumn again;
        again.ID = 99;
        again.colDBname = QStringLiteral("kc_TITLE");
        again.parentTable = &f.tasks;
        const QList<QVariantList> matrix = {{QStringLiteral("1")}, {QStringLiteral("first")}, {QStringLiteral("second")}};
        dbDataSet set;
        set.LoadDataMatrix(&f.tasks, matrix, {f.tID, f.tTitle, &again}, false);
        QCOMPARE(set.columnValueByName(QStringLiteral("KC_Title")), QStringLiteral("first"));
        QCOMPARE(set.columnValueByID(99), QStringLiteral("second"));
        QCOMPARE(set.columnValueByOrder(3), QStringLiteral("second"));
    }

    // The reports column holds the number of errors the read must raise. An unknown name is
    // reported, while an unknown identifier or a position past the last field is silent; a
    // position below 1 and a row outside 1 to 3 are reported again. The value after a failure is
    // "" for texts, 0 for identifiers and owners, and 1 for the status.
    void failuresReportAsTheyShould_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("reports");
        QTest::newRow("name not in the set") << "name not in the set" << "" << 1;
        QTest::newRow("name on a cursor never loaded") << "name on a cursor never loaded" << "" << 1;
        QTest::newRow("record identifier without ID") << "record identifier without ID" << "0" << 1;
        QTest::newRow("identifier not in the set") << "identifier not in the set" << "" << 0;
        QTest::newRow("position beyond the fields") << "position beyond the fields" << "" << 0;
        QTest::newRow("position below 1") << "position below 1" << "" << 1;
        QTest::newRow("value below row 1") << "value below row 1" << "" << 1;
        QTest::newRow("value beyond the rows") << "value beyond the rows" << "" << 1;
        QTest::newRow("identifier beyond the rows") << "identifier beyond the rows" << "0" << 1;
        QTest::newRow("owner beyond the rows") << "owner beyond the rows" << "0" << 1;
        QTest::newRow("status beyond the rows") << "status beyond the rows" << "1" << 1;
        QTest::newRow("current row of an empty result") << "current row of an empty result" << "" << 1;
        // Owner and status of a cursor never loaded are silent, like those of a set without these
        // fields. After Kill the same two reads are reported, so the two states must be kept
        // apart.
        QTest::newRow("owner of a cursor never loaded") << "owner of a cursor never loaded" << "0" << 0;
        QTest::newRow("status of a cursor never loaded") << "status of a cursor never loaded" << "1" << 0;
        QTest::newRow("name after Kill") << "name after Kill" << "" << 1;
        QTest::newRow("identifier after Kill") << "identifier after Kill" << "" << 1;
        QTest::newRow("position after Kill") << "position after Kill" << "" << 1;
        QTest::newRow("record identifier after Kill") << "record identifier after Kill" << "0" << 1;
        QTest::newRow("owner after Kill") << "owner after Kill" << "0" << 1;
        QTest::newRow("status after Kill") << "status after Kill" << "1" << 1;
        QTest::newRow("no field to look for") << "no field to look for" << "false" << 1;
    }

    // Every failure gives the member's empty value; reported or not as the cursor promises.
    void failuresReportAsTheyShould()
    {
        QFETCH(QString, situation);
        QFETCH(QString, expected);
        QFETCH(int, reports);
        RowsFixture f;
        dbDataSet loaded, never, empty, killed;
        loaded.LoadDataMatrix(&f.tasks, taskMatrix(), matrixFields(f), true);
        killed.LoadDataMatrix(&f.tasks, taskMatrix(), matrixFields(f), true);
        // Killed after a full load, so the cursor still has its counts but can no longer be read.
        killed.Kill();
        // Eight columns without rows, one for each entry of matrixFields(); the number has to
        // follow that list.
        empty.LoadDataMatrix(&f.tasks, QList<QVariantList>(8), matrixFields(f), true);
        dbDataSet withoutID;
        // mid(1, 1) leaves the title column alone, so the set has rows but no ID to identify them.
        withoutID.LoadDataMatrix(&f.tasks, taskMatrix().mid(1, 1), {f.tTitle}, false);

        // The lambdas refer to the cursors above and run only when called. Building the map
        // therefore reads nothing, and just the chosen case runs under the counter.
        const QMap<QString, std::function<QString()>> cases = {
            {"name not in the set", [&] { return loaded.columnValueByName(QStringLiteral("KC_Nothing")); }},
            {"name on a cursor never loaded", [&] { return never.columnValueByName(QStringLiteral("ID")); }},
            {"record identifier without ID", [&] { return QString::number(withoutID.currentRowID()); }},
            {"identifier not in the set", [&] { return loaded.columnValueByID(63); }},
            {"position beyond the fields", [&] { return loaded.columnValueByOrder(9); }},
            {"position below 1", [&] { return loaded.columnValueByOrder(0); }},
            {"value below row 1", [&] { return loaded.columnValueByName(QStringLiteral("KC_Title"), -1); }},
            {"value beyond the rows", [&] { return loaded.columnValueByID(21, 4); }},
            {"identifier beyond the rows", [&] { return QString::number(loaded.currentRowID(4)); }},
            {"owner beyond the rows", [&] { return QString::number(loaded.currentRowOwnerID(4)); }},
            {"status beyond the rows", [&] { return QString::number(loaded.currentRowActStatus(4)); }},
            {"current row of an empty result", [&] { return empty.columnValueByName(QStringLiteral("KC_Title")); }},
            {"owner of a cursor never loaded", [&] { return QString::number(never.currentRowOwnerID()); }},
            {"status of a cursor never loaded", [&] { return QString::number(never.currentRowActStatus()); }},
            {"name after Kill", [&] { return killed.columnValueByName(QStringLiteral("KC_Title")); }},
            {"identifier after Kill", [&] { return killed.columnValueByID(21); }},
            {"position after Kill", [&] { return killed.columnValueByOrder(2); }},
            {"record identifier after Kill", [&] { return QString::number(killed.currentRowID()); }},
            {"owner after Kill", [&] { return QString::number(killed.currentRowOwnerID()); }},
            {"status after Kill", [&] { return QString::number(killed.currentRowActStatus()); }},
            {"no field to look for", [&] { return loaded.ColumnExists(nullptr) ? QStringLiteral("true") : QStringLiteral("false"); }},
        };
        // value() on a missing key would return an empty std::function, and calling that throws.
        // The check turns a misspelt situation into an ordinary failure.
        QVERIFY(cases.contains(situation));
        TraceCounter trace;
        QCOMPARE(cases.value(situation)(), expected);
        QCOMPARE(trace.count(), reports);
        // The cursor stays as it was.
        QCOMPARE(loaded.currentRowIndex, 1);
        // Kill leaves the row count and the index as they were. They cannot be used to find out
        // whether a cursor is still readable.
        QCOMPARE(killed.recordCount, 3);
        QCOMPARE(killed.currentRowIndex, 1);
    }

    // ---- the cursor and the row reader over real selects ----------------------------------

    void cursorAndRowsOverASelect_data() { TestPg::addEngineRows(); }

    // One select read through the cursor and through the row reader: both turn option-list
    // and user fields into texts; only the cursor turns the computed copies.
    void cursorAndRowsOverASelect()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        RUN(sampleRows());
        // The entries were inserted by plain SQL, so the fields do not know them until they are
        // loaded. Without this call "Open", "Done" and "Design" would read as "".
        currentDatabase().ReloadOptionLists();
        // Both queries are built by the same lambda, so a difference in the results comes from the
        // way of reading and not from the select.
        auto select = [&f](sqlQuery &q) {
            q.selectNamedValues = true;
            for (dbColumn *c : {f.tTitle, f.tState, f.tAgent, f.tProjectPhase, f.tProjectLead, f.tOwner})
                q.selFillColumnList(c);
            // Without a sort the engine may return the rows in any order, and the comparison with
            // the expected list depends on 1, 2, 3.
            q.setSortParameter(f.tID, 1);
            return q.sqlSelect(&f.tasks);
        };
        sqlQuery forCursor;
        QCOMPARE(select(forCursor), 1);
        const std::unique_ptr<dbDataSet> set = forCursor.getFullDataSet(0, -1);
        QCOMPARE(set->recordCount, 3);
        QList<QStringList> seen;
        QList<int> owners;
        // Collects the owner's name and the owner's number in the same pass: the name comes from
        // the sysOwnerID column, the number from currentRowOwnerID().
        for (; !set->eofStatus; set->moveNext()) {
            QStringList row;
            for (const char *name : {"KC_Title", "KC_State", "KC_Agent", "KC_ProjectPhase", "KC_ProjectLead", "sysOwnerID"})
                row << set->columnValueByName(QLatin1String(name));
            seen << row;
            owners << set->currentRowOwnerID();
        }
        // Task 2 has state 999, agent 0 and a project with phase 999 and lead 99; none of them has
        // a text, so only its title and owner remain. Task 3 has state 2, the unknown agent 99 and
        // no project.
        const QList<QStringList> expected = {
            {"write", "Open", "Ann Archer", "Design", "Ann Archer", "Ann Archer"},
            {"test", "", "", "", "", "Bob Baker"},
            {"ship", "Done", "", "", "", "Ann Archer"},
        };
        QCOMPARE(seen, expected);
        QCOMPARE(owners, QList<int>({7, 8, 7}));

        sqlQuery forRows;
        QCOMPARE(select(forRows), 1);
        std::unique_ptr<dbRecord> first = forRows.sqlGetNextRow();
        QVERIFY(first);
        QCOMPARE(first->columnValuesByName.value(QStringLiteral("KC_State")).toString(), QStringLiteral("Open"));
        QCOMPARE(first->columnValuesByName.value(QStringLiteral("KC_Agent")).toString(), QStringLiteral("Ann Archer"));
        QCOMPARE(first->columnValuesByName.value(QStringLiteral("sysOwnerID")).toString(), QStringLiteral("Ann Archer"));
        // The record keeps the identifier in ownerID, while its sysOwnerID column already holds
        // the name.
        QCOMPARE(first->ownerID, 7);
        // The row reader leaves computed copies as stored, so the phase is 5 and the lead 7 where
        // the cursor gave "Design" and "Ann Archer". Code that moves from one reader to the other
        // has to allow for this.
        QCOMPARE(first->columnValuesByName.value(QStringLiteral("KC_ProjectPhase")).toString(), QStringLiteral("5"));
        QCOMPARE(first->columnValuesByName.value(QStringLiteral("KC_ProjectLead")).toString(), QStringLiteral("7"));
    }

    void emptyAndSingleRowSelects_data() { TestPg::addEngineRows(); }
    void emptyAndSingleRowSelects()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        RUN(sampleRows());

        sqlQuery none;
        none.selFillColumnList(f.tTitle);
        // No sample task has this title, so the select is valid but finds nothing.
        none.setWhereCondition(f.tTitle, 1, QStringLiteral("nothing"), 1);
        // Success is 1 even without rows; the return value does not tell whether anything was
        // found. That is what eofStatus and recordCount are for.
        QCOMPARE(none.sqlSelect(&f.tasks), 1);
        const std::unique_ptr<dbDataSet> empty = none.getFullDataSet(0, -1);
        QVERIFY(empty->eofStatus);
        QCOMPARE(empty->recordCount, 0);
        QCOMPARE(empty->currentRowIndex, 0);
        int loops = 0;
        for (; !empty->eofStatus; empty->moveNext())
            ++loops;
        QCOMPARE(loops, 0);

        sqlQuery single;
        single.selFillColumnList(f.tTitle);
        // Even a single row comes as a cursor with the usual rules: it starts on row 1, one step
        // ends it, and the row can still be read afterwards.
        const std::unique_ptr<dbDataSet> one = single.sqlSelectSingleRowDataSetByID(&f.tasks, 2);
        QCOMPARE(one->recordCount, 1);
        QVERIFY(!one->eofStatus);
        one->moveNext();
        QVERIFY(one->eofStatus);
        QCOMPARE(one->currentRowIndex, 1);
        QCOMPARE(one->columnValueByName(QStringLiteral("KC_Title")), QStringLiteral("test"));
        // Only KC_Title was asked for, so the select itself must add the ID; otherwise this read
        // would give 0 and a report.
        QCOMPARE(one->currentRowID(), 2);
    }

    // ---- writing a row --------------------------------------------------------------------

    void newRowTakesItsOwnIdentifier_data() { TestPg::addEngineRows(); }
    void newRowTakesItsOwnIdentifier()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        // An older row with a high identifier, so the highest number in the table need not be that
        // of the new row.
        RUN({QStringLiteral("INSERT INTO KT_Tasks (ID, KC_Title) VALUES (10, 'older')")});
        dbRecord record;
        f.tTitle->Value = QStringLiteral("mine");
        // The record takes the fields to write from this list and their values from the columns'
        // Value, so both must be set before the call. A record whose ID is still 0 is inserted.
        record.writeColumns = {f.tTitle};
        QCOMPARE(record.WriteToDatabase(&f.tasks), 1);

        dbConnection second;
        // A separate connection to the same database, playing another user who adds a row right
        // after this one.
        TestConnection::pointAtOpenDatabase(second);
        QCOMPARE(second.ConnectDB(false), 1);
        QVERIFY(second.Execute(QStringLiteral("INSERT INTO KT_Tasks (KC_Title) VALUES ('theirs')")).ok);
        second.DisconnectDB();

        // The record must know the identifier of the row it wrote itself, found here by its title.
        QCOMPARE(QString::number(record.ID), one(QStringLiteral("SELECT ID FROM KT_Tasks WHERE KC_Title='mine'")));
        // After the second insert the highest ID belongs to another row, so a record that held the
        // table's maximum would fail here.
        QVERIFY(record.ID != one(QStringLiteral("SELECT MAX(ID) FROM KT_Tasks")).toInt());
    }

    void insertRefusedByTheEngineKeepsIdentifier_data() { TestPg::addEngineRows(); }
    void insertRefusedByTheEngineKeepsIdentifier()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        // The unique index makes the engine itself refuse a second "taken". The failure thus comes
        // from the INSERT and not from a check made before it.
        RUN({QStringLiteral("CREATE UNIQUE INDEX UX_Tasks_Title ON KT_Tasks (KC_Title)"),
             QStringLiteral("INSERT INTO KT_Tasks (KC_Title) VALUES ('taken')")});
        dbRecord record;
        f.tTitle->Value = QStringLiteral("taken");
        record.writeColumns = {f.tTitle};
        TraceCounter trace;
        // A refusal by the engine gives -3 and one report. The ID stays 0, so the record still
        // counts as new and a later write would try an insert again, not an update.
        QCOMPARE(record.WriteToDatabase(&f.tasks), -3);
        QCOMPARE(record.ID, 0);
        QCOMPARE(trace.count(), 1);
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Tasks")), QStringLiteral("1"));
    }

    void updateTouchesOnlyItsRow_data() { TestPg::addEngineRows(); }
    void updateTouchesOnlyItsRow()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        RUN({QStringLiteral("INSERT INTO KT_Tasks (ID, KC_Title) VALUES (41, 'a')"),
             QStringLiteral("INSERT INTO KT_Tasks (ID, KC_Title) VALUES (42, 'b')"),
             QStringLiteral("INSERT INTO KT_Tasks (ID, KC_Title) VALUES (43, 'c')")});
        dbRecord record;
        // An ID other than 0 makes the write an update of that row. The neighbours 41 and 43 are
        // there to show a condition that is too wide or absent.
        record.ID = 42;
        f.tTitle->Value = QStringLiteral("changed");
        record.writeColumns = {f.tTitle};
        QCOMPARE(record.WriteToDatabase(&f.tasks), 1);
        QCOMPARE(record.ID, 42);
        QCOMPARE(rows(QStringLiteral("SELECT ID, KC_Title FROM KT_Tasks ORDER BY ID")),
                 QList<QStringList>({{"41", "a"}, {"42", "changed"}, {"43", "c"}}));
    }

    void emptyWriteListWritesNothing_data() { TestPg::addEngineRows(); }
    void emptyWriteListWritesNothing()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        dbRecord record;
        // Returns 0, which is neither the 1 of a success nor a negative error. No empty row is
        // inserted and the ID stays 0.
        QCOMPARE(record.WriteToDatabase(&f.tasks), 0);
        QCOMPARE(record.ID, 0);
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Tasks")), QStringLiteral("0"));
    }

    // ---- the value holder -----------------------------------------------------------------

    void bufferGathersEveryText()
    {
        dataStore holder;
        // A holder that was never filled reads as an empty text.
        QCOMPARE(holder.GetData(), QString());
        holder.AddData(QStringLiteral("ab"));
        holder.AddData(QStringLiteral("cd"));
        QCOMPARE(holder.GetData(), QStringLiteral("abcd"));

        dataStore ten;
        ten.AddData(QStringLiteral("0123456789"));
        QCOMPARE(ten.GetData(), QStringLiteral("0123456789"));

        // Past the first step of the buffer: nothing is lost at the growth.
        dataStore large;
        // The length is chosen so that the second piece crosses one million characters: 999999 +
        // 22 = 1000021. The third piece is then added to a buffer that has already grown.
        const QString piece(999999, QLatin1Char('x'));
        large.AddData(piece);
        large.AddData(QStringLiteral("tail-of-the-first-step"));
        large.AddData(QStringLiteral("!"));
        // 23 is the 22 characters of the second piece plus the "!".
        QCOMPARE(large.GetData().size(), piece.size() + 23);
        QVERIFY(large.GetData().endsWith(QStringLiteral("step!")));
    }

    // Scope 15 looks into the selection list, while 16 and 17 accept every record: with scope 17
    // and the list {3}, record 5 is still selected. An empty list under scope 15 selects nothing,
    // not everything.
    void recordInSelection_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("selected");
        QTest::newRow("all records") << 16 << QList<int>() << 5 << true;
        QTest::newRow("current query") << 17 << QList<int>({3}) << 5 << true;
        QTest::newRow("empty selection") << 15 << QList<int>() << 5 << false;
        // Identifiers are compared as whole numbers. 1 and 2 are digits of 12, and 10 further
        // below is the start of 105, but none of them is in its list.
        QTest::newRow("1 of 12") << 15 << QList<int>({12}) << 1 << false;
        QTest::newRow("2 of 12") << 15 << QList<int>({12}) << 2 << false;
        QTest::newRow("12 of 12") << 15 << QList<int>({12}) << 12 << true;
        QTest::newRow("7 of 12, 7, 105") << 15 << QList<int>({12, 7, 105}) << 7 << true;
        QTest::newRow("10 of 12, 7, 105") << 15 << QList<int>({12, 7, 105}) << 10 << false;
    }

    void recordInSelection()
    {
        QFETCH(int, scope);
        QFETCH(QList<int>, selection);
        QFETCH(int, record);
        QFETCH(bool, selected);
        dataStore request;
        // Scope and list must be set before the first question, because the list is read only
        // then.
        request.dtScope = scope;
        request.dtSelRecList = selection;
        QCOMPARE(request.CheckRecordInSelection(record), selected);
    }

    // The selection is read once: a record added after the first question stays unselected.
    void selectionIsReadOnce()
    {
        dataStore request;
        request.dtScope = 15;
        request.dtSelRecList = {12};
        QVERIFY(!request.CheckRecordInSelection(5));
        // Changes the list after it was read, so the answer for 5 stays false. A caller with a new
        // selection needs a new holder.
        request.dtSelRecList.append(5);
        QVERIFY(!request.CheckRecordInSelection(5));
        QVERIFY(request.CheckRecordInSelection(12));
    }

    void windowReferencesReadNullOnceDeleted()
    {
        dataStore holder;
        auto *window = new QObject;
        auto *list = new QObject;
        // The holder only refers to these objects and does not own them; the test deletes them
        // itself. Two of its references share one window, so both have to turn null with it.
        holder.dtTargetDW = window;
        holder.dtTargetDT = list;
        holder.tabObjectRef = window;
        QCOMPARE(holder.dtTargetDW.data(), window);
        delete window;
        QVERIFY(holder.dtTargetDW.isNull());
        QVERIFY(holder.tabObjectRef.isNull());
        // Deleting the window must not touch the reference to the other object.
        QCOMPARE(holder.dtTargetDT.data(), list);
        delete list;
        QVERIFY(holder.dtTargetDT.isNull());
    }

    // A font saved from one painter and loaded into another arrives whole; the height of
    // "M" is measured on the painter's device in its scale unit.
    void fontTravelsBetweenPainters()
    {
        QImage page(200, 200, QImage::Format_RGB32);
        // 3780 dots per metre times 0.0254 gives 96 dots per inch. Fixing the resolution keeps the
        // measured height independent of the screen the test runs on.
        page.setDotsPerMeterX(3780);   // 96 dpi
        page.setDotsPerMeterY(3780);
        QImage other(200, 200, QImage::Format_RGB32);
        // Both painters are declared after their images and so are destroyed first; a QPainter
        // must not outlive the device it paints on.
        QPainter from(&page);
        QPainter to(&other);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(13.5);
        font.setBold(true);
        font.setItalic(true);
        from.setFont(font);

        dataStore holder;
        // Set by hand before saving. Neither SaveFont nor LoadFont may change it, which is checked
        // after each of them.
        holder.fontCharset = 162;
        PainterFontTarget source(&from, 2);
        holder.SaveFont(&source);
        QCOMPARE(holder.fontName, font.family());
        QCOMPARE(holder.fontSize, 13.5f);
        QVERIFY(holder.fontBold);
        QVERIFY(holder.fontItalic);
        QCOMPARE(holder.fontCharset, qint16(162));
        // The holder keeps the height as a float, so it is compared within a small tolerance and
        // not for equality.
        QVERIFY(qAbs(holder.fontHeight - float(GetTextHeight(QStringLiteral("M"), font, 2))) < 0.01f);

        // This painter still has its default font, so the family, size and styles checked below
        // can only have come through the holder.
        PainterFontTarget target(&to);
        holder.LoadFont(&target);
        QCOMPARE(to.font().family(), font.family());
        QCOMPARE(to.font().pointSizeF(), 13.5);
        QVERIFY(to.font().bold());
        QVERIFY(to.font().italic());
        QCOMPARE(holder.fontCharset, qint16(162));

        // Twips on a device of 300 dpi: the same physical height as at 96 dpi.
        QImage fine(200, 200, QImage::Format_RGB32);
        // 11811 dots per metre is 300 dots per inch, about three times as fine as the first image.
        fine.setDotsPerMeterX(11811);
        fine.setDotsPerMeterY(11811);
        QPainter onFine(&fine);
        onFine.setFont(font);
        PainterFontTarget fineTarget(&onFine, 1);
        dataStore fineHolder;
        fineHolder.SaveFont(&fineTarget);
        // A height is measured in whole pixels at each resolution, so the two cannot agree
        // exactly. At 96 dpi a pixel is 1440 / 96 = 15 twips, so the limit of 30 allows two of
        // them; a result in the wrong scale would be off by far more.
        QVERIFY(qAbs(fineHolder.fontHeight - float(GetTextHeight(QStringLiteral("M"), font, 1))) < 30);
    }

    void fontWithoutTargetIsReported()
    {
        dataStore holder;
        holder.fontName = QStringLiteral("kept");
        TraceCounter trace;
        holder.SaveFont(nullptr);
        holder.LoadFont(nullptr);
        // A target that exists but has no painter must fail like a missing one. With the two calls
        // above that makes three reports, and the font name already held is kept.
        PainterFontTarget noPainter(nullptr);
        holder.SaveFont(&noPainter);
        QCOMPARE(trace.count(), 3);
        QCOMPARE(holder.fontName, QStringLiteral("kept"));
    }

    // ---- the configuration store ----------------------------------------------------------

    void globalSettings_data() { TestPg::addEngineRows(); }
    void globalSettings()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        // The starting rows cover a personal setting of user 5, a global setting with an empty
        // value, and one key stored twice.
        RUN({QStringLiteral("INSERT INTO KS_sysConfig (configUserID, configName, configValue) VALUES (5, 'maxRecordsPerPage', '75')"),
             QStringLiteral("INSERT INTO KS_sysConfig (configUserID, configName, configValue) VALUES (0, 'emptyOne', '')"),
             QStringLiteral("INSERT INTO KS_sysConfig (configUserID, configName, configValue) VALUES (0, 'twice', 'a')"),
             QStringLiteral("INSERT INTO KS_sysConfig (configUserID, configName, configValue) VALUES (0, 'twice', 'b')")});
        dbDatabase &db = currentDatabase();
        TraceCounter trace;

        // A personal row is no global setting; a global write leaves it alone.
        QCOMPARE(db.ReadGlobalPrefFromDB(QStringLiteral("maxRecordsPerPage"), QStringLiteral("100")), QStringLiteral("100"));
        // The value is passed as a number and stored as the text "250". No global row exists yet,
        // so the write has to insert one beside the row of user 5.
        QCOMPARE(db.WriteGlobalPrefToDB(QStringLiteral("maxRecordsPerPage"), 250), 1);
        QCOMPARE(db.ReadGlobalPrefFromDB(QStringLiteral("maxRecordsPerPage"), QStringLiteral("100")), QStringLiteral("250"));
        QCOMPARE(rows(QStringLiteral("SELECT configUserID, configValue FROM KS_sysConfig WHERE configName='maxRecordsPerPage' ORDER BY configUserID")),
                 QList<QStringList>({{"0", "250"}, {"5", "75"}}));

        // Two writes leave one row with the second value.
        QCOMPARE(db.WriteGlobalPrefToDB(QStringLiteral("dbBackupFolder"), QStringLiteral("/first")), 1);
        // The apostrophe would end the SQL text early if it were not escaped, so the value must
        // come back unchanged.
        QCOMPARE(db.WriteGlobalPrefToDB(QStringLiteral("dbBackupFolder"), QStringLiteral("/second's")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT configUserID, configValue FROM KS_sysConfig WHERE configName='dbBackupFolder'")),
                 QList<QStringList>({{"0", "/second's"}}));

        // Two global rows of one key are both written.
        QCOMPARE(db.WriteGlobalPrefToDB(QStringLiteral("twice"), QStringLiteral("c")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT configValue FROM KS_sysConfig WHERE configName='twice'")),
                 QList<QStringList>({{"c"}, {"c"}}));

        // An empty value is a value; a missing key gives the default.
        QCOMPARE(db.ReadGlobalPrefFromDB(QStringLiteral("emptyOne"), QStringLiteral("default")), QString());
        QCOMPARE(db.ReadGlobalPrefFromDB(QStringLiteral("reqPasswordOnStartUp"), QStringLiteral("0")), QStringLiteral("0"));
        // None of the reads and writes above is an error, including the missing key and the key
        // stored twice.
        QCOMPARE(trace.count(), 0);

        // The writer stamps its rows.
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KS_sysConfig WHERE configName='dbBackupFolder' AND sysModifiedOn > 0")),
                 QStringLiteral("1"));
    }

    void settingsWithoutTheirTable_data() { TestPg::addEngineRows(); }
    void settingsWithoutTheirTable()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        // The table is dropped after it was created, so the model still describes it while the
        // engine no longer has it.
        RUN({QStringLiteral("DROP TABLE KS_sysConfig")});
        dbDatabase &db = currentDatabase();
        TraceCounter trace;
        QCOMPARE(db.ReadGlobalPrefFromDB(QStringLiteral("reqPasswordOnStartUp"), QStringLiteral("0")), QStringLiteral("0"));
        // The same -3 that a refused insert gives. The read above hides the failure behind the
        // default value, so the trace is the only sign of it.
        QCOMPARE(db.WriteGlobalPrefToDB(QStringLiteral("reqPasswordOnStartUp"), QStringLiteral("1")), -3);
        // A lower bound: the read and the write both fail, but the number of reports each one
        // makes is left open.
        QVERIFY(trace.count() >= 2);

        // The version is read and written without the model, and never reported.
        trace.reports.clear();
        // "?" stands for a version that could not be read, and a failed write gives -1 here, not
        // the -3 of the ordinary settings. Callers must tell the two apart.
        QCOMPARE(db.GetDatabaseVersion(), QStringLiteral("?"));
        QCOMPARE(db.setDatabaseVersion(QStringLiteral("3.3.0")), -1);
        QCOMPARE(trace.count(), 0);
    }

    void databaseVersionRow_data() { TestPg::addEngineRows(); }
    void databaseVersionRow()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        dbDatabase &db = currentDatabase();
        // Reads 2.2.0 on freshly created tables, before setDatabaseVersion() has been called.
        QCOMPARE(db.GetDatabaseVersion(), QStringLiteral("2.2.0"));
        QCOMPARE(db.setDatabaseVersion(QStringLiteral("3.2.0")), 1);
        // The version is kept as a global row with user 0. The second write below must replace its
        // value, so the query still returns one row.
        QCOMPARE(rows(QStringLiteral("SELECT configUserID, configValue FROM KS_sysConfig WHERE configName='databaseVersion'")),
                 QList<QStringList>({{"0", "3.2.0"}}));
        QCOMPARE(db.setDatabaseVersion(QStringLiteral("3.3.0")), 1);
        QCOMPARE(rows(QStringLiteral("SELECT configValue FROM KS_sysConfig WHERE configName='databaseVersion'")),
                 QList<QStringList>({{"3.3.0"}}));
        QCOMPARE(db.GetDatabaseVersion(), QStringLiteral("3.3.0"));
    }

    // ---- option lists ----------------------------------------------------------------------

    void optionListsLoadInListOrder_data() { TestPg::addEngineRows(); }
    void optionListsLoadInListOrder()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        RUN(sampleRows());
        // Adds an entry with the identifier 3 and the name "12", and another with the identifier
        // 12. With both in one list, a lookup that mixes names and identifiers gives a visibly
        // different number.
        RUN({QStringLiteral("INSERT INTO KS_sysOptionLists (ID, parentColumnID, optionValue, optionNumValue, listOrder) VALUES (3, 41, '12', 4, 3)"),
             QStringLiteral("INSERT INTO KS_sysOptionLists (ID, parentColumnID, optionValue, optionNumValue, listOrder) VALUES (12, 41, 'Twelve', 9, 4)")});
        TraceCounter trace;
        currentDatabase().ReloadOptionLists();
        QCOMPARE(trace.count(), 0);

        // Writes each list as "identifier=text" in its own order, so one comparison covers keys,
        // texts and sequence.
        auto listed = [](const dbColumn *field) {
            QStringList entries;
            for (int i = 0; i < field->clOptionList.Count(); ++i)
                entries << field->clOptionList.keyAt(i) + QLatin1Char('=') + field->clOptionList.at(i)->dataValue;
            return entries;
        };
        QCOMPARE(listed(f.tState), QStringList({"1=Open", "2=Done", "3=12", "12=Twelve"}));
        // Sorted by listOrder: Build has 1 and Design 2, although 5 comes before 6.
        QCOMPARE(listed(f.pPhase), QStringList({"6=Build", "5=Design"}));

        QCOMPARE(f.pPhase->GetOptionNameFromOptionID(5), QStringLiteral("Design"));
        QCOMPARE(f.pPhase->GetOptionNameFromOptionID(7), QString());
        // Spaces around the name and the letter case are ignored, but the whole name has to match:
        // "Designer" finds nothing and gives 0.
        QCOMPARE(f.pPhase->GetOptionIDfromOptionName(QStringLiteral("  dESIGN ")), 5);
        QCOMPARE(f.pPhase->GetOptionIDfromOptionName(QStringLiteral("Designer")), 0);
        QCOMPARE(f.pPhase->GetOptionNumericValue(QStringLiteral("build")), -3.0);
        // The type of the argument decides the lookup: a text is taken as the entry's name, a
        // number as its identifier. Both lead to the stored number, here 2.5 for entry 5.
        QCOMPARE(f.pPhase->GetOptionNumericValue(5), 2.5);
        // "12" as a text is the name of entry 3; 12 as a number is entry 12.
        QCOMPARE(f.tState->GetOptionNumericValue(QStringLiteral("12")), 4.0);
        QCOMPARE(f.tState->GetOptionNumericValue(12), 9.0);
        QCOMPARE(f.tState->GetOptionNumericValue(12.0), 9.0);

        // A field without entries.
        QVERIFY(f.tTitle->clOptionList.isEmpty());
        QCOMPARE(f.tTitle->GetOptionNameFromOptionID(1), QString());
        QCOMPARE(f.tTitle->GetOptionIDfromOptionName(QStringLiteral("Open")), 0);
        QCOMPARE(f.tTitle->GetOptionNumericValue(QStringLiteral("Open")), 0.0);
    }

    // A row whose field is not loaded, or (on the local file, which keeps any text in a
    // number column) whose number is not a number, is left out with one report; the rest
    // loads. A second load gives the same lists and leaves the earlier entries readable.
    void badOptionRowsAreSkippedOnce_data() { TestPg::addEngineRows(); }
    void badOptionRowsAreSkippedOnce()
    {
        QFETCH(QString, engine);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        RUN(sampleRows());
        RUN({QStringLiteral("INSERT INTO KS_sysOptionLists (ID, parentColumnID, optionValue, optionNumValue, listOrder) VALUES (20, 999, 'Orphan', 0, 1)")});
        // Only SQLite accepts the text 'many' in the number column; PostgreSQL would refuse the
        // INSERT and the test would stop in its setup.
        if (engine == QLatin1String("sqlite"))
            RUN({QStringLiteral("INSERT INTO KS_sysOptionLists (ID, parentColumnID, optionValue, optionNumValue, listOrder) VALUES (21, 41, 'Word', 'many', 9)")});
        TraceCounter trace;
        currentDatabase().ReloadOptionLists();
        // One report for the whole load, not one per row: on SQLite two rows are left out, 20 and
        // 21, and the count is still 1.
        QCOMPARE(trace.count(), 1);
        QCOMPARE(f.tState->clOptionList.Count(), 2);
        QCOMPARE(f.pPhase->clOptionList.Count(), 2);
        // Keeps a pointer to an entry of the first load. The reload builds the lists again, and
        // the entry must still be readable through this pointer at the end of the test.
        const dataStore *held = f.pPhase->clOptionList.value(QStringLiteral("5"));
        QVERIFY(held);

        currentDatabase().ReloadOptionLists();
        // The second load meets the same rows and adds one more report. The entry counts stay at
        // 2, so loading replaces the lists and does not append to them.
        QCOMPARE(trace.count(), 2);
        QCOMPARE(f.pPhase->clOptionList.Count(), 2);
        QCOMPARE(held->dataValue, QStringLiteral("Design"));
    }

    void optionNumberReadsInTheLocale_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("sqlite, comma") << QStringLiteral("sqlite") << QStringLiteral(",");
        QTest::newRow("sqlite, point") << QStringLiteral("sqlite") << QStringLiteral(".");
        QTest::newRow("postgres, comma") << QStringLiteral("postgres") << QStringLiteral(",");
        QTest::newRow("postgres, point") << QStringLiteral("postgres") << QStringLiteral(".");
    }

    void optionNumberReadsInTheLocale()
    {
        QFETCH(QString, engine);
        QFETCH(QString, decimal);
        RowsFixture f;
        OPEN_TABLES(engine, f);
        RUN(sampleRows());
        // Set after the inserts and before the load, so the numbers are converted under this
        // symbol. The old values return when the test ends, even after a failed check.
        DecimalSymbol symbol(decimal);
        currentDatabase().ReloadOptionLists();
        // With a decimal comma the point becomes the grouping symbol, and a 2.5 read by the wrong
        // rule could turn into 25 or 0. The result must not depend on the locale.
        QCOMPARE(f.pPhase->GetOptionNumericValue(QStringLiteral("Design")), 2.5);
        QCOMPARE(f.pPhase->GetOptionNumericValue(6), -3.0);
    }

    void optionListsWaitWhileShuttingDown()
    {
        RowsFixture f;
        QVERIFY(openEngine(QStringLiteral("sqlite")));
        QString error;
        QVERIFY2(f.createTables(&error), qPrintable(error));
        RUN(sampleRows());
        // Put in by hand under a text that differs from the table's "Open", so it shows whether
        // the load has touched the list.
        f.addOption(f.tState, 1, QStringLiteral("kept"));
        setAppRunning(false);
        currentDatabase().ReloadOptionLists();
        // Set back before the checks, because a failing check leaves the function at once and the
        // tests after it would run as if the program were shutting down.
        setAppRunning(true);
        // The entry set by hand is still there and the phase list is still empty although the
        // table has rows for it, so the call did nothing at all.
        QCOMPARE(f.tState->GetOptionNameFromOptionID(1), QStringLiteral("kept"));
        QVERIFY(f.pPhase->clOptionList.isEmpty());
    }
};

// The test class with Q_OBJECT stands in a source file, so its moc file has to be included at the
// end, after the class is complete.
QV_TEST_MAIN(tst_model_rows)
#include "tst_model_rows.moc"
