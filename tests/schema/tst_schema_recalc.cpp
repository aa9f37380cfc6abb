// The recalculation of computed fields on both engines: every record in pages through the
// progress task, one field or one record, failing expressions, a cancel and a page that cannot
// be read.

#include "EmptyDatabase.h"
#include "ProgressRecorder.h"
#include "ProjectsFixture.h"
#include "SchemaProbe.h"
#include "SqliteStatementLog.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/ManualClock.h"
#include "common/ProgressTaskRunner.h"
#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/SearchIndex.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

#include <QRegularExpression>
#include <QTemporaryDir>


using namespace SchemaProbe;

namespace {

// One computed field as addComputed() writes it. As used here, task 0 is a number, 1 a text, 2 a
// date, 3 a copy from a parent record and 4 a count of related records, with resultType the
// matching data type.
struct Computed {
    const char *name;
    int task;
    int resultType;
    // An expression for tasks 0 to 2, empty for a copy, and for a count the ID of the reference
    // field in decimal digits.
    QString formula;
};

// A computed field made by the writers, its formula in its placement; the model loaded again.
bool addComputed(int catalogID, const Computed &computed)
{
    // Looked up by ID on each call, since every successful call ends by loading the model again.
    // Callers likewise keep the ID and fetch the catalog anew once their last field is made.
    dbTable *catalog = GetTableByID(catalogID, false);
    // The column is the name with "KC_" in front, so "Double" becomes KC_Double. The SQL texts in
    // the tests rely on this.
    auto field = newField(catalog, QString::fromLatin1(computed.name), QStringLiteral("KC_") + QLatin1String(computed.name), 16);
    field->optMathTask = computed.task;
    field->optMathDataType = computed.resultType;
    dbDesObject placement;
    placement.mathFormula = computed.formula;
    // The model is loaded again only when the writer reports statusDone; a failure of either step
    // gives false.
    return catalog->CreateUserColumnStandart(field.get(), &placement) == statusDone && reloadModel();
}

bool addPlain(int catalogID, const QString &name, int dataType)
{
    dbTable *catalog = GetTableByID(catalogID, false);
    auto field = newField(catalog, name, QStringLiteral("KC_") + name, dataType);
    dbDesObject placement;
    return catalog->CreateUserColumnStandart(field.get(), &placement) == statusDone && reloadModel();
}

// KT_Items with Qty and Label and the computed Double (Qty * 2), Shout (Label & "!") and Day
// (the date 2024-01-01 plus Qty days); records 1 to n with Qty = their number (or the given
// values) and Label "L" + number, computed columns holding "stale" values.
int itemsCatalog(int n, const QList<int> &quantities = {})
{
    dbTable *catalog = newCatalog(QStringLiteral("Items"), QStringLiteral("KT_Items"));
    if (!catalog)
        return 0;
    // The ID is taken before the first field is added, because the model is reloaded several times
    // below.
    const int id = catalog->ID;
    // The plain fields come first, as the formulas name them. The chain stops at the first failure
    // and the function returns 0, which the tests check with QVERIFY.
    if (!addPlain(id, QStringLiteral("Qty"), 10) || !addPlain(id, QStringLiteral("Label"), 1)
        || !addComputed(id, {"Double", 0, 11, QStringLiteral("nField(\"Qty\") * 2")})
        || !addComputed(id, {"Shout", 1, 1, QStringLiteral("sField(\"Label\") & \"!\"")})
        || !addComputed(id, {"Day", 2, 20, QStringLiteral("CDate(45292 + nField(\"Qty\"))")}))
        return 0;
    QStringList statements;
    QStringList values;
    for (int i = 1; i <= n; ++i) {
        // A list of quantities that is not empty must hold at least n values, one for each record
        // in order.
        const int qty = quantities.isEmpty() ? i : quantities.at(i - 1);
        // The stale values can't pass for results: 99 is odd, so it is never twice a whole Qty,
        // and 'stale' has no exclamation mark. The tests count on the new table numbering its
        // records 1 to n in the order of these rows.
        values << QStringLiteral("(%1, 'L%2', 99, 'stale', 1, 0, 0)").arg(qty).arg(i);
        // Rows go out 500 to an INSERT, with the remainder sent at the last record: 2500 records
        // make five statements, 300 make one. With n = 0 the loop doesn't run and run() gets an
        // empty list.
        if (values.size() == 500 || i == n) {
            statements << QStringLiteral("INSERT INTO KT_Items (KC_Qty, KC_Label, KC_Double, KC_Shout, KC_Day, "
                                         "sysModifiedBy, sysModifiedOn) VALUES ") + values.join(QStringLiteral(", "));
            values.clear();
        }
    }
    return run(statements) ? id : 0;
}

int recomputedCount()
{
    // Counts the records a run has reached, since a fresh row holds 99 in KC_Double and can't
    // match.
    return count(QStringLiteral("SELECT COUNT(*) FROM KT_Items WHERE KC_Double = KC_Qty * 2"));
}

// The catalog's stored recalculation mark, read from its row.
bool storedMark(int catalogID)
{
    // The mark is the seventh character of the option text, '1' meaning marked. A shorter or empty
    // text reads as not marked.
    const QString options = value(QStringLiteral("SELECT tblOptionSet FROM KS_sysTables WHERE ID = %1").arg(catalogID));
    return options.size() >= 7 && options.at(6) == QLatin1Char('1');
}

} // namespace

// Each test builds its own empty database for the engine of its row, fills it through the helpers
// above and then compares what the recalculation returned, reported and stored. The clock and the
// current user are shared by the whole process, so they are set and put back here.
class tst_schema_recalc : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    ManualClock m_clock;

// QVERIFY leaves the function it stands in, so this has to be a macro used directly in a test: in
// a helper function a failure would end only the helper. The do/while makes it a single statement.
#define OPEN_EMPTY(engine)                                                                          \
    do {                                                                                           \
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_recalc"));                           \
        QVERIFY(reloadModel());                                                                    \
    } while (false)

private slots:
    // The root path ends in a slash because further names are appended to it directly. The manual
    // clock stays in force for all tests, which makes the stamps predictable.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setClock(&m_clock);
    }

    // The connection is closed first, so no database file is still open when m_root removes its
    // directory. The clock must be unset because m_clock dies with this object and the global
    // pointer would outlive it.
    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
        setClock(nullptr);
        setCurrentUserID(0);
    }

    // Qt Test calls the function ending in _data first and then runs the test once for each row it
    // added, here with the engine as the row's value.
    void everyRecordInPagesOfAThousand_data() { ProjectsFixture::engineRows(); }
    void everyRecordInPagesOfAThousand()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        // 2500 records give two full pages and a half one, so both the step between pages and the
        // short last page are covered.
        const int items = itemsCatalog(2500);
        QVERIFY(items);
        // Without waiting for the disk at each commit, the many transactions of this test run
        // faster on SQLite; the results are the same.
        if (engine == QLatin1String("sqlite"))
            QVERIFY(run({QStringLiteral("PRAGMA synchronous = OFF")}));
        // The run below is given no reporter, yet its progress arrives here, so the recorder has
        // to exist before the call.
        ProgressRecorder progress;
        int result = 0;
        {
            // The log ends with this block, which keeps the checking queries further down out of
            // it.
            SqliteStatementLog log;
            result = GetTableByID(items, false)->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 0);
            if (engine == QLatin1String("sqlite")) {
                // Each page starts below the last record of the page before: none skips the
                // records before it.
                QStringList pages;
                int updates = 0;
                // The records are written in transactions of 250: the updates between a BEGIN
                // and its COMMIT.
                QList<int> batches;
                // The word boundary keeps a column whose name merely ends in ID, such as KC_ID,
                // from matching, as the underscore counts as part of a word.
                const QRegularExpression below(QStringLiteral("\\bID\\s*<\\s*(\\d+)"));
                for (const QString &statement : std::as_const(log.statements)) {
                    // The limit of 1000 is what tells a page read from the other SELECT statements
                    // of the run.
                    if (statement.startsWith(QLatin1String("SELECT")) && statement.contains(QLatin1String("LIMIT 1000"))) {
                        QVERIFY2(!statement.contains(QLatin1String("OFFSET")), qPrintable(statement));
                        const QRegularExpressionMatch match = below.match(statement);
                        pages << (match.hasMatch() ? match.captured(1) : QStringLiteral("all"));
                    }
                    // Each BEGIN opens a new count, so a transaction without updates would leave a
                    // 0 in the list and fail the comparison below.
                    if (statement.startsWith(QLatin1String("BEGIN")))
                        batches << 0;
                    if (statement.startsWith(QLatin1String("UPDATE KT_Items"))) {
                        ++updates;
                        if (!batches.isEmpty())
                            ++batches.last();
                    }
                }
                // Identifiers run downwards: the first page has no bound and covers 2500 to 1501,
                // the second is below 1501 and ends at 501, the third is below 501. That one holds
                // only 500 records, so no fourth page is asked for.
                QCOMPARE(pages, (QStringList{QStringLiteral("all"), QStringLiteral("1501"), QStringLiteral("501")}));
                QCOMPARE(updates, 2500);
                // The parentheses matter: this is ten elements of 250 each, while braces would
                // make a list of the two numbers 10 and 250.
                QCOMPARE(batches, QList<int>(10, 250));
            }
        }
        QCOMPARE(result, int(statusDone));
        QCOMPARE(progress.tasks, (QList<int>{ptRecalcComputedFields}));
        QCOMPARE(progress.maxima, (QList<double>{2500}));
        // One progress value for each record, ending at the maximum.
        QCOMPARE(progress.values.size(), 2500);
        QCOMPARE(progress.values.last(), 2500.0);
        QCOMPARE(progress.infos.first(), QStringLiteral("Recalculating Computed Field..."));
        // The number is the running count, not the identifier: the record calculated last is the
        // one with ID 1.
        QCOMPARE(progress.infos.last(), QStringLiteral("Calculating record# 2500"));
        QCOMPARE(recomputedCount(), 2500);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Items WHERE KC_Shout = KC_Label || '!'")), 2500);
        // A date is stored as eight digits.
        QCOMPARE(rows(QStringLiteral("SELECT KC_Day FROM KT_Items WHERE ID IN (1, 31) ORDER BY ID")),
                 QStringLiteral("20240102 20240201"));
    }

    void pagesHoldTheFieldsTheFormulasRead_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("formula");   // of one more computed text, Extra
        QTest::addColumn<QString>("extra");     // its value in record 1
        QTest::addColumn<QStringList>("read");  // the fields of a page besides ID; empty: every field
        // Every case needs these two, because a run over all fields also calculates Double and Day
        // from Qty and Shout from Label.
        const QStringList own = {QStringLiteral("KC_Qty"), QStringLiteral("KC_Label")};
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s: fields named", engine) << e << "\"x\"" << "x" << own;
            // Record 1 has Qty 1, so Double becomes 2 and Extra 3. Had the stored 99 been used,
            // Extra would be 100. The page needs only Qty, which Double is calculated from.
            QTest::addRow("%s: through a computed field", engine) << e << "nField(\"Double\") + 1" << "3" << own;
            // The copy is read from its stored column and is not recalculated by this run, so the
            // text 'kept' must come through.
            QTest::addRow("%s: a copy from a parent record", engine)
                << e << "sField(\"Copy\") & \"?\"" << "kept?" << own + QStringList{QStringLiteral("KC_Copy")};
            // The 5 is taken as the field name "5", whose column is KC_5, not as a position.
            QTest::addRow("%s: a number as a name", engine)
                << e << "sField(5) & \"!\"" << "five!" << own + QStringList{QStringLiteral("KC_5")};
            // The name "Label" exists only once the expression is evaluated, so the fields can't
            // be known beforehand. The empty list tells the test to expect every field.
            QTest::addRow("%s: a name made of texts", engine) << e << "sField(\"Lab\" & \"el\")" << "L1" << QStringList{};
        }
    }

    // A page holds the record's identifier and only the fields the formulas read, through other
    // computed fields too, and every field when a formula names one through a computed text;
    // the values are those of every field read.
    void pagesHoldTheFieldsTheFormulasRead()
    {
        QFETCH(QString, engine);
        QFETCH(QString, formula);
        QFETCH(QString, extra);
        QFETCH(QStringList, read);
        OPEN_EMPTY(engine);
        const int items = itemsCatalog(3);
        QVERIFY(items);
        // These fields are made before Extra, whose formula may name them.
        QVERIFY(addPlain(items, QStringLiteral("5"), 1));
        QVERIFY(addComputed(items, {"Copy", 3, 1, QString()}));
        QVERIFY(addComputed(items, {"Extra", 1, 1, formula}));
        QVERIFY(run({QStringLiteral("UPDATE KT_Items SET KC_5 = 'five', KC_Copy = 'kept'")}));
        dbTable *catalog = GetTableByID(items, false);
        QString selected;
        {
            SqliteStatementLog log;
            catalog->ProgressRecalcComputedFieldsForAllRecords(nullptr);
            for (const QString &statement : std::as_const(log.statements)) {
                if (statement.startsWith(QLatin1String("SELECT")) && statement.contains(QLatin1String("LIMIT 1000"))) {
                    // Only the part before FROM is kept, so a column named in a condition or an
                    // ordering doesn't count as read. The first page is enough.
                    selected = statement.section(QLatin1String(" FROM "), 0, 0);
                    break;
                }
            }
        }
        // The log sees SQLite statements only; on PostgreSQL the test rests on the values compared
        // at the end.
        if (engine == QLatin1String("sqlite")) {
            QVERIFY(!selected.isEmpty());
            if (read.isEmpty()) {
                for (const char *field : {"KC_Double", "KC_Shout", "KC_Extra", "KC_5", "KC_Copy"})
                    QVERIFY2(selected.contains(QLatin1String(field)), qPrintable(selected));
            } else {
                for (const QString &field : std::as_const(read))
                    QVERIFY2(selected.contains(field), qPrintable(selected));
                // Computed columns must be absent, since their stored values may be stale. KC_Copy
                // is not in this list because one case does read it.
                for (const char *field : {"KC_Double", "KC_Shout", "KC_Day", "KC_Extra"})
                    QVERIFY2(!selected.contains(QLatin1String(field)), qPrintable(selected));
            }
        }
        QCOMPARE(rows(QStringLiteral("SELECT KC_Extra, KC_Double, KC_Shout FROM KT_Items WHERE ID = 1")),
                 extra + QStringLiteral("|2|L1!"));
    }

    void oneFieldIsWrittenAloneWithEveryRecordStamped_data() { ProjectsFixture::engineRows(); }
    void oneFieldIsWrittenAloneWithEveryRecordStamped()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        const int items = itemsCatalog(3);
        QVERIFY(items);
        // A count of related records: parts 1 and 2 belong to item 1, part 3 to item 3.
        dbTable *parts = newCatalog(QStringLiteral("Parts"), QStringLiteral("KT_Parts"));
        QVERIFY(parts);
        const int partsID = parts->ID;
        {
            // The reference has two ends: KC_Item in a part names its one item, and Parts in an
            // item stands for its many parts. Each end points to the catalog of the other.
            auto toItem = newField(parts, QStringLiteral("Item"), QStringLiteral("KC_Item"), 40);
            auto toParts = newField(GetTableByID(items, false), QStringLiteral("Parts"), QStringLiteral("KC_Parts"), 40);
            toItem->xRefType = 4;
            toParts->xRefType = 3;
            toItem->xRefTable = GetTableByID(items, false);
            toParts->xRefTable = parts;
            dbDesObject placement;
            QCOMPARE(parts->CreateUserColumnXReference(toItem.get(), toParts.get(), &placement), int(statusDone));
            QVERIFY(reloadModel());
            // The count takes the ID of the items' end of the reference as its formula. That ID is
            // read after the reference has been created, from the field object this block still
            // holds.
            QVERIFY(addComputed(items, {"PartCount", 4, 11, QString::number(toParts->ID)}));
        }
        // The true counts are 2, 0 and 1, so a 77 left in place shows that the field was not
        // written.
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Parts (KC_Item) VALUES (1)"),
                     QStringLiteral("INSERT INTO KT_Parts (KC_Item) VALUES (1)"),
                     QStringLiteral("INSERT INTO KT_Parts (KC_Item) VALUES (3)"),
                     QStringLiteral("UPDATE KT_Items SET KC_PartCount = 77")}));
        Q_UNUSED(partsID);
        // A fixed time and user give every written record the same known stamp, 20250708091011 by
        // user 12.
        m_clock.setNow(QDateTime(QDate(2025, 7, 8), QTime(9, 10, 11)));
        setCurrentUserID(12);
        ProgressRecorder progress;
        // Fetched after the last reload, and the column is then taken from this same object.
        dbTable *catalog = GetTableByID(items, false);
        dbColumn *doubled = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Double"));
        QCOMPARE(catalog->RecalculateComputedFieldsForAllRecords(nullptr, doubled, 0), int(statusDone));
        // Only KC_Double changes to 2, 4 and 6; the other computed fields keep their old values
        // although all three records are stamped.
        QCOMPARE(rows(QStringLiteral("SELECT KC_Double, KC_Shout, KC_PartCount, sysModifiedBy, sysModifiedOn "
                                     "FROM KT_Items ORDER BY ID")),
                 QStringLiteral("2|stale|77|12|20250708091011 4|stale|77|12|20250708091011 "
                                "6|stale|77|12|20250708091011"));
        // The related-records field alone, then everything.
        dbColumn *partCount = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_PartCount"));
        QCOMPARE(catalog->RecalculateComputedFieldsForAllRecords(nullptr, partCount, 0), int(statusDone));
        // Item 2 has no parts and must get 0 rather than keep its 77.
        QCOMPARE(rows(QStringLiteral("SELECT KC_PartCount, KC_Shout FROM KT_Items ORDER BY ID")),
                 QStringLiteral("2|stale 0|stale 1|stale"));
        QCOMPARE(catalog->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 0), int(statusDone));
        QCOMPARE(rows(QStringLiteral("SELECT KC_Shout FROM KT_Items ORDER BY ID")), QStringLiteral("L1! L2! L3!"));
        setCurrentUserID(0);
    }

    void failingExpressionEmptiesOnlyItsRecord_data() { ProjectsFixture::engineRows(); }
    void failingExpressionEmptiesOnlyItsRecord()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        // The quantities give 1 / 1 = 1, a division by zero, and 1 / 4 = 0.25, with the failing
        // record between two good ones.
        const int items = itemsCatalog(3, {1, 0, 4});
        QVERIFY(items);
        QVERIFY(addComputed(items, {"Inverse", 0, 11, QStringLiteral("1 / nField(\"Qty\")")}));
        // Starting from 99 shows that the failing record's old value is really removed, not just
        // left alone.
        QVERIFY(run({QStringLiteral("UPDATE KT_Items SET KC_Inverse = 99")}));
        dbTable *catalog = GetTableByID(items, false);
        ProgressRecorder progress;
        QCOMPARE(catalog->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 0), int(statusDone));
        QCOMPARE(value(QStringLiteral("SELECT KC_Inverse FROM KT_Items WHERE ID = 1")).toDouble(), 1.0);
        QCOMPARE(value(QStringLiteral("SELECT KC_Inverse FROM KT_Items WHERE ID = 3")).toDouble(), 0.25);
        const QString failed = value(QStringLiteral("SELECT KC_Inverse FROM KT_Items WHERE ID = 2"));
        // Either no value or a zero is accepted as emptied.
        QVERIFY2(failed.isEmpty() || failed.toDouble() == 0.0, qPrintable(failed));
        // The other fields of the failing record are written.
        QCOMPARE(rows(QStringLiteral("SELECT KC_Double, KC_Shout FROM KT_Items WHERE ID = 2")), QStringLiteral("0|L2!"));

        // A failing expression is reported only when its record is run alone: the full run above
        // returned statusDone in spite of record 2, while the same record by itself is refused.
        QCOMPARE(catalog->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 2), int(statusRefused));
        QCOMPARE(catalog->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 3), int(statusDone));
        // One record runs without the progress window.
        QCOMPARE(progress.tasks.size(), 1);
    }

    // A computed text field made by the writers stays out of its catalog's search index, which
    // covers the plain text field; a recalculation then writes nothing to the index.
    void computedTextFieldIsLeftOutOfTheSearchIndex_data() { ProjectsFixture::engineRows(); }
    void computedTextFieldIsLeftOutOfTheSearchIndex()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        const int items = itemsCatalog(300);
        QVERIFY(items);
        SearchIndex::forget(currentConnection());
        // The covered column is listed in lower case. KC_Shout is a text column too, yet must not
        // appear.
        QCOMPARE(SearchIndex::coveredColumns(currentConnection(), QStringLiteral("KT_Items")),
                 QStringList{QStringLiteral("kc_label")});
        SqliteStatementLog log;
        QCOMPARE(GetTableByID(items, false)->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 0), int(statusDone));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Items WHERE KC_Shout = KC_Label || '!'")), 300);
        if (engine == QLatin1String("sqlite")) {
            // An empty log would let the loop below pass without checking a thing.
            QVERIFY(!log.statements.isEmpty());
            for (const QString &statement : std::as_const(log.statements))
                QVERIFY2(!statement.contains(QLatin1String("KT_Items_search")), qPrintable(statement));
        }
    }

    void catalogWithoutRecordsIsDone_data() { ProjectsFixture::engineRows(); }
    void catalogWithoutRecordsIsDone()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        const int items = itemsCatalog(0);
        QVERIFY(items);
        ProgressRecorder progress;
        QCOMPARE(GetTableByID(items, false)->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 0), int(statusDone));
        // The maximum is still announced once, as 0, and no record value follows.
        QCOMPARE(progress.maxima, (QList<double>{0}));
        QVERIFY(progress.values.isEmpty());
    }

    void cancelStopsAfterTheCurrentRecord_data() { ProjectsFixture::engineRows(); }
    void cancelStopsAfterTheCurrentRecord()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        const int items = itemsCatalog(30);
        QVERIFY(items);
        ProgressRecorder progress;
        // The recorder asks for the cancel when value 10 arrives, well inside the first batch of
        // 250.
        progress.cancelAtValue(10);
        QCOMPARE(GetTableByID(items, false)->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 0),
                 int(statusCancelled));
        // The records of the batch under way are committed, not rolled back.
        const int done = recomputedCount();
        // The record after the cancel may or may not still be calculated, so both counts are
        // right.
        QVERIFY2(done == 10 || done == 11, qPrintable(QString::number(done)));
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        // From the highest identifier down.
        QCOMPARE(count(QStringLiteral("SELECT MIN(ID) FROM KT_Items WHERE KC_Double = KC_Qty * 2")), 31 - done);
        // The records not reached are stale: the catalog stays marked until a run completes.
        QVERIFY(storedMark(items));
        // No progress value is -1, so the second run goes to its end and clears the mark.
        progress.cancelAtValue(-1);
        QCOMPARE(GetTableByID(items, false)->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 0), int(statusDone));
        QVERIFY(!storedMark(items));
    }

    void markFollowsTheRun_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("oneField");
        QTest::addColumn<bool>("markedBefore");
        QTest::addColumn<bool>("markedAfter");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s: every field of a catalog not marked", engine) << e << false << false << false;
            QTest::addRow("%s: every field of a marked catalog", engine) << e << false << true << false;
            QTest::addRow("%s: one field of a catalog not marked", engine) << e << true << false << false;
            // The other fields may still be stale.
            QTest::addRow("%s: one field of a marked catalog", engine) << e << true << true << true;
        }
    }

    // While a run over every record writes, the catalog is marked; a complete run clears the
    // mark, a run of one field only the mark it set itself. A record written alone leaves the
    // mark as it was.
    void markFollowsTheRun()
    {
        QFETCH(QString, engine);
        QFETCH(bool, oneField);
        QFETCH(bool, markedBefore);
        QFETCH(bool, markedAfter);
        OPEN_EMPTY(engine);
        const int items = itemsCatalog(5);
        QVERIFY(items);
        dbTable *catalog = GetTableByID(items, false);
        // The starting state is set explicitly for each row, and 1 is the return value of a
        // successful write.
        QCOMPARE(catalog->setOptRecalcRequired(markedBefore), 1);
        // The mark is on while the records are written.
        bool markedMeanwhile = false;
        ProgressRecorder progress;
        // Passes every call on to the recorder and reads the stored mark whenever a progress value
        // arrives, which is the only moment the test can look into a run under way.
        struct Watch : ProgressReporter {
            ProgressReporter &inner;
            int catalogID;
            bool *seen;
            Watch(ProgressReporter &r, int id, bool *s) : inner(r), catalogID(id), seen(s) {}
            void topProgressValue(double m) override { inner.topProgressValue(m); }
            void IncrementProgressByOne() override { inner.IncrementProgressByOne(); }
            // Once the mark has been seen the query is skipped for the remaining records, because
            // the left side already decides the result.
            void curProgressValue(double v) override
            {
                *seen = *seen || storedMark(catalogID);
                inner.curProgressValue(v);
            }
            void curProgressInfo(const QString &i) override { inner.curProgressInfo(i); }
            bool retIsCanceled() const override { return inner.retIsCanceled(); }
            int retResult() const override { return inner.retResult(); }
        } watch(progress, items, &markedMeanwhile);
        // The progress method is called directly so that the watch can be given as its reporter.
        QVERIFY(catalog->ProgressRecalcComputedFieldsForAllRecords(
                    &watch, oneField ? catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Double")) : nullptr)
                >= 0);
        QVERIFY(markedMeanwhile);
        QCOMPARE(storedMark(items), markedAfter);
        // Holds for both kinds of run, as the single field chosen is KC_Double itself.
        QCOMPARE(recomputedCount(), 5);
        QCOMPARE(catalog->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 2), int(statusDone));
        QCOMPARE(storedMark(items), markedAfter);
    }

    void listedRecordsAlone_data() { ProjectsFixture::engineRows(); }
    // The records given, and no other, get their values and stamps; one given twice or gone
    // counts once or not at all; a catalog not marked before is not marked after.
    void listedRecordsAlone()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        const int items = itemsCatalog(450);
        QVERIFY(items);
        // A known old stamp on every record makes those the run didn't touch countable afterwards.
        QVERIFY(run({QStringLiteral("UPDATE KT_Items SET sysModifiedOn = 20200101000000")}));
        QList<int> listed;
        for (int id = 2; id <= 450; id += 2)
            listed << id;
        // Record 8 is already in the list and 9999 doesn't exist. The list then has 227 entries:
        // 225 even numbers, one repeat and one missing record.
        listed << 8 << 9999;
        ProgressRecorder progress;
        dbTable *catalog = GetTableByID(items, false);
        QCOMPARE(catalog->RecalculateComputedFieldsForRecords(&progress, listed), 0);
        QCOMPARE(recomputedCount(), 225);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Items WHERE KC_Double = KC_Qty * 2 AND ID % 2 = 1")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Items WHERE sysModifiedOn = 20200101000000")), 225);
        // The repeat is dropped before the maximum is set, but the missing record is still in it:
        // 225 + 1 = 226. The values stop at 225, as only records found are counted.
        QCOMPARE(progress.maxima, (QList<double>{226}));
        QCOMPARE(progress.values.last(), 225.0);
        QVERIFY(!storedMark(items));
        // An empty list is a success with nothing to do.
        QCOMPARE(catalog->RecalculateComputedFieldsForRecords(&progress, {}), 0);
    }

    void unreadablePageIsADatabaseError_data() { ProjectsFixture::engineRows(); }
    void unreadablePageIsADatabaseError()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        const int items = itemsCatalog(3);
        QVERIFY(items);
        // The column is renamed directly in the database without reloading the model, so the run
        // still asks for KC_Label and its SELECT fails on both engines.
        QVERIFY(run({QStringLiteral("ALTER TABLE KT_Items RENAME COLUMN KC_Label TO KC_Gone")}));
        ProgressRecorder progress;
        TraceReports trace;
        dbTable *catalog = GetTableByID(items, false);
        QCOMPARE(catalog->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 0), int(statusDatabaseError));
        // Reading a single record fails in the same way as reading a page.
        QCOMPARE(catalog->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, 2), int(statusDatabaseError));
        // The read comes before any write, so no record has changed.
        QCOMPARE(recomputedCount(), 0);
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included after it.
QV_TEST_MAIN(tst_schema_recalc)
#include "tst_schema_recalc.moc"
