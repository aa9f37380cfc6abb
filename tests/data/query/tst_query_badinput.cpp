// The statement builder under bad input on both engines: conditions and filters that cannot be
// written are refused rather than widened, values that are no numbers are refused, names that
// are not plain never reach a statement, broken and marked texts keep their shape.

#include "PromptResponder.h"
#include "TestMain.h"
#include "TestConnection.h"
#include "TestPg.h"

#include "common/LocaleValues.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/ErrorReporter.h"
#include "common/ManualClock.h"
#include "common/BugReportSender.h"
#include "common/Trace.h"
#include "data/connection/SqlErrorLog.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/LoadReport.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbRecord.h"
#include "data/query/FilterTreeText.h"
#include "data/query/SqlDialect.h"
#include "data/query/StreamedRow.h"
#include "data/query/dbFilter.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "schema/ModelCaches.h"
#include "users/CurrentUser.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

namespace {

// KT_Items with a Small Text, a Text, an Integer, a Decimal, a date-time and a user field, and
// KT_Other beside it; the tables are made by the statement builder.
struct ItemsFixture {
    // The columns keep the addresses of these two tables in parentTable, so a fixture has to stay
    // where it was constructed.
    dbTable items, other;
    // Borrowed pointers into columns below; the tests use them to name a field without a lookup.
    dbColumn *id = nullptr, *name = nullptr, *note = nullptr, *count = nullptr, *amount = nullptr,
             *when = nullptr, *owner = nullptr, *otherSecret = nullptr;
    // Owns the columns. The collections of both tables, the global column cache and the pointers
    // above only borrow them.
    std::vector<std::unique_ptr<dbColumn>> columns;
    // Counts on across both tables: the constructor gives KT_Items 3000 to 3006 and KT_Other 3007
    // and 3008. A column added later by a test gets the next number.
    int nextID = 3000;

    // Makes a column known to the model only; no statement is sent. It is entered by identifier
    // and by name in its table and by identifier in the global cache. A test that calls this after
    // create() therefore gets a field that the model has and the database lacks.
    dbColumn *add(dbTable &table, const QString &columnName, int dataType)
    {
        auto column = std::make_unique<dbColumn>();
        column->ID = nextID++;
        column->parentTable = &table;
        // Copied at this moment, so the table's ID must be set before its first column is added.
        column->tableID = table.ID;
        column->colDBname = columnName;
        column->dataType = dataType;
        // Taken before the move below, which leaves column empty.
        dbColumn *raw = column.get();
        table.dbColsByID.Add(raw, QString::number(raw->ID));
        table.dbColsByName.Add(raw, columnName);
        allColumnsByID().Add(raw, QString::number(raw->ID));
        columns.push_back(std::move(column));
        return raw;
    }

    // Builds only the model, so it can run before a connection is open. The type numbers follow
    // the list above the struct: 1 Small Text, 2 Text, 10 Integer, 11 Decimal, 22 date-time, 35
    // user field.
    ItemsFixture()
    {
        items.ID = 301;
        items.dbName = QStringLiteral("KT_Items");
        items.tableType = 1;
        id = add(items, QStringLiteral("ID"), 10);
        items.IDColumn = id;
        name = add(items, QStringLiteral("KC_Name"), 1);
        note = add(items, QStringLiteral("KC_Note"), 2);
        count = add(items, QStringLiteral("KC_Count"), 10);
        amount = add(items, QStringLiteral("KC_Amount"), 11);
        when = add(items, QStringLiteral("KC_When"), 22);
        owner = add(items, QStringLiteral("KC_Owner"), 35);
        other.ID = 302;
        other.dbName = QStringLiteral("KT_Other");
        other.tableType = 1;
        other.IDColumn = add(other, QStringLiteral("ID"), 10);
        otherSecret = add(other, QStringLiteral("KC_Secret"), 61);
    }
    // The column cache is global and outlives the fixture. The next fixture numbers its columns
    // from 3000 again, so entries left here would point to freed columns under the same keys.
    // Columns that a test added are in the list too and are removed with the rest.
    ~ItemsFixture()
    {
        for (const auto &column : columns)
            allColumnsByID().RemoveByKey(QString::number(column->ID));
    }

    // The tables and five items: cat (0), dog (1), cat (2), "bom" behind a byte-order mark (3)
    // and bom (4); KT_Other holds one secret.
    bool create(QString *error)
    {
        // Needs an open connection. Stops at the first statement that does not return 1 and hands
        // its text to the caller, which shows it as the failure message.
        sqlQuery q;
        for (dbTable *t : {&items, &other}) {
            if (q.sqlCreateTable(t->dbName) != 1) {
                *error = q.lastStatementText();
                return false;
            }
            for (dbColumn *c : t->dbColsByID) {
                // ID is skipped because the table already comes with it: no insert below sets an
                // ID, and the tests address the rows as 1 to 5.
                if (c->colDBname != QLatin1String("ID")
                    && q.sqlCreateColumn(t->dbName, c->colDBname, c->dbDataType(), QString(), false) != 1) {
                    *error = q.lastStatementText();
                    return false;
                }
            }
        }
        // The order is part of the contract. Row i gets the identifier i + 1 and the count i, so
        // the two cats are 1 and 3, the marked bom is 4 and the plain one 5, and the tests use
        // these numbers directly.
        const QStringList names = {QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("cat"),
                                   QChar(0xFEFF) + QStringLiteral("bom"), QStringLiteral("bom")};
        for (int i = 0; i < names.size(); ++i) {
            sqlQuery insert;
            insert.insertUpdateSetColumnValue(name, names.at(i));
            // Amount, date-time and owner are not set; writesRefuseValuesThatAreNoNumbers relies
            // on finding them as 0 in row 1.
            insert.insertUpdateSetColumnValue(count, i);
            if (insert.sqlInsert(&items) != 1) {
                *error = insert.lastStatementText();
                return false;
            }
        }
        // One row only: a count of 1 in KT_Other later shows that nothing was added there.
        sqlQuery secret;
        secret.insertUpdateSetColumnValue(otherSecret, QByteArray("secret"));
        if (secret.sqlInsert(&other) != 1) {
            *error = secret.lastStatementText();
            return false;
        }
        return true;
    }
};

// A filter tree held by the test: the items in load order, the root first.
struct FilterTree {
    // Owns the items while list borrows them. Each item sits behind its own pointer, so its
    // address stays the same when the vector grows.
    std::vector<std::unique_ptr<dbFilter>> items;
    KeyedCollection<dbFilter *> list;

    // The key in the list is the load position, "1" for the first item, and not the item's index;
    // the tree's shape comes from index and parent alone. Both are narrowed to 16 bits.
    dbFilter *add(int index, int parent)
    {
        auto item = std::make_unique<dbFilter>();
        item->itemIndex = qint16(index);
        item->parentIndex = qint16(parent);
        list.Add(item.get(), QString::number(list.Count() + 1));
        items.push_back(std::move(item));
        return items.back().get();
    }
    // The tests pass logic type 1 for AND and 2 for OR.
    void group(int index, int parent, int logicType)
    {
        dbFilter *g = add(index, parent);
        g->isLogicOperator = true;
        g->logicType = logicType;
    }
    // The value is held as text whatever the field's type. Of the codes used here, 1 compares for
    // equality and 9 searches for a piece of the text.
    void leaf(int index, int parent, dbColumn *field, int code, const QString &value)
    {
        dbFilter *c = add(index, parent);
        c->targetColumn1 = field;
        c->compType = code;
        c->compValue = value;
    }
};

// Runs the text as it stands, past the statement builder, so that the builder's effects are
// checked independently of it. What cannot be read as a number gives 0, which is why the checks
// expect a count above 0.
int scalar(const QString &sql)
{
    return currentConnection().Execute(sql).value(0, 0).toInt();
}

// Stores the amounts in the fixture's rows by identifier (an invalid one leaves the row as it
// is), then reads every row whole, with each identifier's row number.
void readWholeResult(ItemsFixture &f, const QVariantList &amounts, std::unique_ptr<dbDataSet> &rows,
                     QHash<int, int> &rowOfID)
{
    // Identifiers start at 1 and the list at 0, so the amount at position 0 goes to the row with
    // ID 1.
    for (int id = 1; id <= int(amounts.size()); ++id) {
        if (!amounts.at(id - 1).isValid())
            continue;
        sqlQuery update;
        update.insertUpdateSetColumnValue(f.amount, amounts.at(id - 1));
        // A failing check returns from this helper only, not from the test that called it. Callers
        // therefore ask QTest::currentTestFailed() afterwards, before they touch rows, which may
        // still be null.
        QCOMPARE(update.sqlUpdateSingleRowByID(&f.items, id), 1);
    }
    sqlQuery whole;
    whole.AddAllSelectableColumns(&f.items);
    QCOMPARE(whole.sqlSelect(&f.items), 1);
    rows = whole.getFullDataSet(0, -1);
    // Rows of the data set count from 1. The select asks for no order, so a row's place says
    // nothing about its identifier and the map is needed to find it.
    for (int r = 1; r <= rows->recordCount; ++r)
        rowOfID.insert(rows->currentRowID(r), r);
}

// Keeps the bug reports that would be sent.
struct KeptReports : BugReportSender {
    // The bodies as handed over, still percent-encoded; the address is dropped and nothing leaves
    // the process.
    QList<QByteArray> bodies;
    void send(const QUrl &, const QByteArray &body) override { bodies << body; }
};

} // namespace

// Qt Test runs initTestCase first, each _data slot before the test of the same name, and
// cleanupTestCase last. The tests share the global connection, locale and current user, so a test
// that changes the locale has to set it back.
class QueryBadInputTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash, because further path parts are appended to it directly.
    QString m_dataRoot;

// A macro and not a function because QVERIFY leaves the function it stands in: here that is the
// test itself, which must not go on without its tables. The fixture is constructed before, as only
// create() needs the connection. The do/while makes the whole a single statement.
#define OPEN_FIXTURE(engine, fixture)                                                              \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(TestConnection::openNew(engine, m_dataRoot, QStringLiteral("qv_tst_query_badinput"))); \
        QString createError;                                                                       \
        QVERIFY2(fixture.create(&createError), qPrintable(createError));                           \
    } while (false)


private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        // Default locale values for all tests; those that need others set them and return to
        // these.
        setLocaleValues(LocaleValues());
        // The user field test stores 7 as an owner and then finds that row through -1, which
        // stands for the current user.
        setCurrentUserID(7);
    }
    void cleanupTestCase()
    {
        // QTemporaryDir removes its folder when the test object is destroyed, so the connection
        // that works below it is closed first.
        currentConnection().DisconnectDB();
    }

    // ---- names --------------------------------------------------------------------------

    void plainNamesAreWholeStrings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << QStringLiteral("KT_x") << true;
        // The limit is exactly 63: K and 62 more characters pass, one more is refused. PostgreSQL
        // cuts longer names to 63 bytes, so two long names could otherwise end up as one.
        QTest::newRow("63 characters") << QStringLiteral("K") + QString(62, QLatin1Char('x')) << true;
        QTest::newRow("64 characters") << QStringLiteral("K") + QString(63, QLatin1Char('x')) << false;
        // A regular expression that ends in $ would accept this name, since $ also matches just
        // before a final line feed.
        QTest::newRow("trailing line feed") << QStringLiteral("KT_x\n") << false;
        QTest::newRow("leading line feed") << QStringLiteral("\nKT_x") << false;
        QTest::newRow("inner line feed") << QStringLiteral("KT_x\nKT_y") << false;
        QTest::newRow("blank") << QStringLiteral("KT x") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("leading digit") << QStringLiteral("1KT") << false;
        QTest::newRow("underscore first, digits inside") << QStringLiteral("_k1_2") << true;
        // The accented letter counts as a letter in Unicode, but a plain name takes only ASCII
        // ones.
        QTest::newRow("letter outside ASCII") << QStringLiteral("KT_\u00E9") << false;
    }

    void plainNamesAreWholeStrings()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(SqlDialect::isPlainName(name), plain);
    }

    void definitionsRefuseATrailingLineFeed()
    {
        QVERIFY(TestConnection::openNew(QStringLiteral("sqlite"), m_dataRoot, QStringLiteral("qv_tst_names")));
        sqlQuery q;
        // Definitions answer -1 for a refused name. The plain name is created next, so that the
        // column and drop calls below work on a table that exists and only the line feed can be
        // the cause of their -1.
        QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_x\n")), -1);
        QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_x")), 1);
        QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_x"), QStringLiteral("KC_a\n"), 1, QString(), false), -1);
        QCOMPARE(q.sqlCreateIndexByName(QStringLiteral("KT_x\n"), QStringLiteral("ID"), 10), -1);
        QCOMPARE(q.sqlDropColumnByName(QStringLiteral("KT_x"), QStringLiteral("ID\n")), -1);
    }

    // Names from the model that are not plain never reach a statement, whatever the statement.
    void namesThatAreNotPlainAreRefused_data() { TestPg::addEngineRows(); }
    void namesThatAreNotPlainAreRefused()
    {
        QFETCH(QString, engine);
        ItemsFixture f;
        OPEN_FIXTURE(engine, f);
        PromptResponder prompts;

        // A catalog whose name carries stacked statements.
        dbTable evil;
        evil.ID = 399;
        // Put after INSERT INTO, this name would complete one insert, delete all items and open a
        // second insert that takes up the rest of the statement.
        evil.dbName = QStringLiteral("KT_Other (KC_Secret) VALUES (NULL); DELETE FROM KT_Items; INSERT INTO KT_Other");
        dbColumn evilName;
        // This column and its table are entered in no global cache, so nothing has to be removed
        // when they go out of scope.
        evilName.ID = 3999;
        evilName.colDBname = QStringLiteral("KC_Secret");
        evilName.dataType = 1;
        evilName.parentTable = &evil;
        evil.dbColsByID.Add(&evilName, QString::number(evilName.ID));
        evil.dbColsByName.Add(&evilName, evilName.colDBname);
        sqlQuery insert;
        insert.insertUpdateSetColumnValue(&evilName, QStringLiteral("x"));
        // The value and the field name are fine here; the table's name alone makes the insert
        // return -1.
        QCOMPARE(insert.sqlInsert(&evil), -1);
        sqlQuery remove;
        QCOMPARE(remove.sqlDelete(&evil), -1);
        // All five items are left, so the DELETE inside the name did not run, nor did the delete
        // asked for just above.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM KT_Items")), 5);

        // A field name that reads another table.
        dbColumn reader;
        reader.ID = 3998;
        // In a select this name would read KC_Secret from KT_Other and turn the rest of the
        // statement into a comment. Its table is the real KT_Items, so only the field's name can
        // be refused.
        reader.colDBname = QStringLiteral("KC_Secret FROM KT_Other --");
        reader.dataType = 61;
        reader.parentTable = &f.items;
        sqlQuery blob;
        // A refused blob read answers with one zero byte, not with an empty array; the reason is
        // in the last error text.
        QCOMPARE(blob.sqlSelectBlobDataByID(&f.items, &reader, 1), QByteArray(1, '\0'));
        QVERIFY(lastErrorText().contains(QStringLiteral("Not a valid database name")));
        // As a Small Text, the same name can now be tried in an ordinary column list and in a
        // condition.
        reader.dataType = 1;
        sqlQuery select;
        select.selFillColumnList(&reader);
        QCOMPARE(select.sqlSelect(&f.items), -1);
        // A refused select also sets the end status, so a caller that loops over sqlGetNextRow
        // without looking at the result stops at once.
        QVERIFY(select.eofStatus);
        QVERIFY(!select.sqlGetNextRow());
        sqlQuery byCondition;
        byCondition.setWhereCondition(&reader, 1, QStringLiteral("x"), 1);
        bool failed = false;
        // A count of 0 is also the answer when no row matches; only the flag tells a refusal from
        // that.
        QCOMPARE(byCondition.sqlGetRowCount(&f.items, &failed), 0);
        QVERIFY(failed);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM KT_Other")), 1);
        QCOMPARE(prompts.asked().size(), 0);
    }

    // ---- conditions that cannot be written ------------------------------------------------

    void conditionThatCannotBeWrittenRefusesTheStatement_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        // How the condition is joined to the one before it: 1 for AND, 2 for OR, 3 for neither.
        QTest::addColumn<int>("join");
        // Most values here fail on their form: 1E400 is beyond a double, and the sixteen digits
        // are refused although the number would fit in 64 bits. The digits around letters or an
        // emoji must not be pulled together into 1234 or 42. The last two cases carry a good
        // value, 0, and fail on the join and on the field's name.
        const QList<std::tuple<const char *, const char *, QVariant, int>> cases = {
            {"ID beyond any number", "ID", QStringLiteral("1E400"), 1},
            {"sixteen digits", "KC_Count", QStringLiteral("1234567890123456"), 1},
            {"letters", "KC_Count", QStringLiteral("abc"), 1},
            {"NaN text", "KC_Amount", QStringLiteral("NaN"), 1},
            {"inf text", "KC_Amount", QStringLiteral("inf"), 1},
            {"empty text", "KC_Count", QString(), 1},
            {"digits around letters", "KC_Count", QStringLiteral("12abc34"), 1},
            {"digits around an emoji", "KC_Count", QStringLiteral("4\U0001F600" "2"), 1},
            {"NaN number", "KC_Amount", std::numeric_limits<double>::quiet_NaN(), 1},
            {"infinite number", "KC_Amount", std::numeric_limits<double>::infinity(), 1},
            {"date-time letters", "KC_When", QStringLiteral("2024abc"), 1},
            {"OR group", "KC_Count", QStringLiteral("abc"), 2},
            {"joined by neither", "KC_Count", 0, 3},
            {"unknown field", "KC_Missing", 0, 1},
        };
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            // The engine is part of the row name, so the 14 cases give 28 distinct rows.
            for (const auto &c : cases)
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(std::get<0>(c))))
                    << engine << QString::fromLatin1(std::get<1>(c)) << std::get<2>(c) << std::get<3>(c);
        }
    }

    void conditionThatCannotBeWrittenRefusesTheStatement()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, join);
        ItemsFixture f;
        OPEN_FIXTURE(engine, f);
        PromptResponder prompts;
        // The first condition is good and matches the two cats; the second is the one that cannot
        // be written. If the builder merely dropped it, the statement would run on the first alone
        // and the checks below would see the cats. For OR both conditions are joined by 2; a join
        // of 3 goes to the second condition only.
        auto prepare = [&](sqlQuery &q) {
            q.setWhereConditionByName(&f.items, QStringLiteral("KC_Name"), 9, QStringLiteral("cat"), join == 2 ? 2 : 1);
            q.setWhereConditionByName(&f.items, field, 1, value, join);
        };

        sqlQuery select;
        select.selFillColumnList(f.name);
        prepare(select);
        QCOMPARE(select.sqlSelect(&f.items), -1);
        QVERIFY(select.eofStatus);
        QVERIFY(!select.sqlGetNextRow());
        QVERIFY(!lastErrorText().isEmpty());
        // The text of the refused statement is empty, so no half-built one can be shown or run.
        QVERIFY(select.selectStatementText(&f.items).isEmpty());

        sqlQuery count;
        prepare(count);
        bool failed = false;
        QCOMPARE(count.sqlGetRowCount(&f.items, &failed), 0);
        QVERIFY(failed);
        sqlQuery sum;
        prepare(sum);
        failed = false;
        // With the bad condition dropped, the sum would be 2, from the cats' counts 0 and 2; with
        // no condition at all it would be 10.
        QCOMPARE(sum.sqlGetSumValue(f.count, nullptr, &failed), 0.0);
        QVERIFY(failed);

        sqlQuery remove;
        prepare(remove);
        // Here the refused delete returns 0, while a table name that is not plain gives -1.
        // Dropping the bad condition would have removed both cats and left three rows.
        QCOMPARE(remove.sqlDelete(&f.items), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM KT_Items")), 5);

        // In a filter tree the condition refuses the whole tree: AND(field = value, name
        // contains "cat") lists no "cat" row and no other.
        if (field == QLatin1String("KC_Missing") || join == 3)
            return;
        // Only cases that a tree can hold come this far: a leaf needs a field that exists, and the
        // join comes from the group, so there is no third kind.
        FilterTree tree;
        tree.group(1, 0, join == 2 ? 2 : 1);
        tree.leaf(2, 1, f.items.GetColumnObjectFromDBName(field), 1, value.toString());
        tree.leaf(3, 1, f.name, 9, QStringLiteral("cat"));
        if (value.typeId() == QMetaType::Double)
            return;  // a filter item holds its value as text
        sqlQuery filtered;
        // The query only points to the list, so the tree has to outlive both queries that use it.
        filtered.filterList = &tree.list;
        // Still true from the sum above, so it is cleared before it can prove anything here.
        failed = false;
        QCOMPARE(filtered.sqlGetRowCount(&f.items, &failed), 0);
        QVERIFY(failed);
        sqlQuery listed;
        listed.filterList = &tree.list;
        listed.selFillColumnList(f.name);
        QCOMPARE(listed.sqlSelect(&f.items), -1);
        QVERIFY(!listed.sqlGetNextRow());
    }

    // A condition whose operator has no text is left out by design; a search for a piece of a
    // number's text is no number itself.
    void conditionsLeftOutOrSearchedStillWork_data() { TestPg::addEngineRows(); }
    void conditionsLeftOutOrSearchedStillWork()
    {
        QFETCH(QString, engine);
        ItemsFixture f;
        OPEN_FIXTURE(engine, f);
        sqlQuery now;
        // All five rows are counted, as if no condition had been set. This is the one kind of
        // condition that may fall away without refusing the statement.
        now.setWhereCondition(f.when, 36, QString(), 1);
        QCOMPARE(now.sqlGetRowCount(&f.items), 5);
        sqlQuery searched;
        // The minus sign is looked for in the text of each count, and none of 0 to 4 contains it.
        // Under code 1 the same value would have to be a number.
        searched.setWhereCondition(f.count, 9, QStringLiteral("-"), 1);
        QCOMPARE(searched.sqlGetRowCount(&f.items), 0);
        sqlQuery byZero;
        byZero.setWhereCondition(f.count, 1, 0, 1);  // the literal 0 picks the field overload
        // The one match is the first row, whose count is 0.
        QCOMPARE(byZero.sqlGetRowCount(&f.items), 1);
        // A number beyond the signed 64-bit range is that number, never -1, the current user.
        sqlQuery owned;
        // A sixth row, owned by the current user 7. It is what the two owner conditions below must
        // miss and find.
        owned.insertUpdateSetColumnValue(f.name, QStringLiteral("mine"));
        owned.insertUpdateSetColumnValue(f.owner, 7);
        QCOMPARE(owned.sqlInsert(&f.items), 1);
        sqlQuery huge;
        // The largest unsigned 64-bit number has the same bits as a signed -1. Cast without a
        // check, it would mean the current user and find the row just inserted.
        huge.setWhereCondition(f.owner, 1, QVariant::fromValue(std::numeric_limits<quint64>::max()), 1);
        QCOMPARE(huge.sqlGetRowCount(&f.items), 0);
        sqlQuery current;
        current.setWhereCondition(f.owner, 1, -1, 1);
        QCOMPARE(current.sqlGetRowCount(&f.items), 1);
        sqlQuery grouped;
        LocaleValues locale;
        locale.localeThousands = QStringLiteral(",");
        setLocaleValues(locale);
        // Blanks around the number and the thousands separator are removed, which leaves 3. Code 5
        // then finds the counts 3 and 4. Read as the decimal 0.003, the value would find 1, 2, 3
        // and 4.
        grouped.setWhereCondition(f.count, 5, QStringLiteral(" 0,003 "), 1);
        QCOMPARE(grouped.sqlGetRowCount(&f.items), 2);
        setLocaleValues(LocaleValues());
    }

    // A search that fails: its statement goes to the SQL error log, which only its owner may
    // read (as its folder), and the bug report shows neither the searched value nor the
    // statement's values, also where the engine quotes the statement in its message.
    void failedSearchIsLoggedPrivatelyAndReportedWithoutItsValue_data() { TestPg::addEngineRows(); }
    void failedSearchIsLoggedPrivatelyAndReportedWithoutItsValue()
    {
        QFETCH(QString, engine);
        ItemsFixture f;
        OPEN_FIXTURE(engine, f);
        // Added after create(), so the builder accepts the name and writes the statement, and it
        // is the engine that rejects it.
        dbColumn *gone = f.add(f.items, QStringLiteral("KC_Gone"), 1);  // no such column in the table
        const QString folder = QFileInfo(sqlErrorLogPath()).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        // In Qt's flags each hexadecimal digit holds the rights of owner, user, group and others.
        // The folder starts open to read for group and others, as does the log with 0x6644, so the
        // test can see both being narrowed.
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
        QFile old(sqlErrorLogPath());
        // The log exists beforehand but is empty: its rights must be corrected on an old file too,
        // and whatever is found in it later comes from this search.
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.close();
        QFile::setPermissions(sqlErrorLogPath(), QFileDevice::Permissions(0x6644));

        ManualClock clock;
        setClock(&clock);
        KeptReports reports;
        setBugReportSender(&reports);
        resetErrorReporter();
        setDisplayBugReports(false);
        setSysSendBugReports(true);
        SavePrefSetting(QStringLiteral("webServiceBase"), QStringLiteral("https://service.example.test/ws"));
        setLogSqlErrors(true);
        sqlQuery search;
        // The value mixes letters, blanks and a number, so that parts of it can be looked for
        // separately in the log and in the report.
        search.setWhereCondition(gone, 1, QStringLiteral("Ayşe Öz 945.5"), 2);
        // The result is only kept here and compared after the globals are restored. A failing
        // QCOMPARE returns at once and would leave the clock and the report sender pointing to
        // locals that no longer exist.
        const int result = search.sqlSelect(&f.items);
        setLogSqlErrors(false);
        setSysSendBugReports(false);
        SavePrefSetting(QStringLiteral("webServiceBase"), QString());
        setBugReportSender(nullptr);
        setClock(nullptr);
        // The code -3 means that the statement was sent and failed; one the builder refuses to
        // write gives -1 from sqlSelect.
        QCOMPARE(result, -3);

        // Qt reports the rights of the owner and of the current user separately; on Unix both show
        // up when they are the same account. No bit for group or others may remain.
        QCOMPARE(QFile::permissions(sqlErrorLogPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ReadUser | QFileDevice::WriteUser);
        // The mask 0x0077 keeps the digits of group and others. Before the search it would have
        // given 0x0055.
        QCOMPARE(QFile::permissions(folder) & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());
        QFile log(sqlErrorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log keeps the statement with its value, which is why its rights matter; the report
        // below must not contain it.
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("945.5")));

        QCOMPARE(reports.bodies.size(), 1);
        // Decoded first, so that the checks look at the text as it was before encoding and a value
        // in percent codes cannot pass unnoticed.
        const QByteArray body = QByteArray::fromPercentEncoding(reports.bodies.first());
        QVERIFY2(body.contains("errdesc="), body.constData());
        QVERIFY2(!body.contains("945"), body.constData());
        // Only the first two letters of the searched text are looked for; they are plain ASCII, so
        // the encoding of the letter after them plays no part.
        QVERIFY2(!body.contains("Ay"), body.constData());
        // The field's name may stay in the report. PostgreSQL folds unquoted names to lower case,
        // so its message can show either form.
        QVERIFY2(body.contains("KC_Gone") || body.contains("kc_gone"), body.constData());
    }

    // ---- values that are no numbers in writes ---------------------------------------------

    void writesRefuseValuesThatAreNoNumbers_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        // Unlike in a condition, where the largest unsigned number just matches nothing, writing
        // it is refused, since the field cannot hold it.
        const QList<std::tuple<const char *, const char *, QVariant>> cases = {
            {"letters", "KC_Count", QStringLiteral("abc")},
            {"NaN text", "KC_Amount", QStringLiteral("NaN")},
            {"inf text", "KC_Amount", QStringLiteral("inf")},
            {"digits around letters", "KC_Count", QStringLiteral("12abc34")},
            {"digits around an emoji", "KC_Amount", QStringLiteral("4\U0001F600" "2")},
            {"NaN number", "KC_Amount", std::numeric_limits<double>::quiet_NaN()},
            {"infinite number", "KC_Amount", -std::numeric_limits<double>::infinity()},
            {"unsigned beyond 64-bit signed", "KC_Owner", QVariant::fromValue(std::numeric_limits<quint64>::max())},
            {"date-time letters", "KC_When", QStringLiteral("2024-xx")},
        };
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            for (const auto &c : cases)
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(std::get<0>(c))))
                    << engine << QString::fromLatin1(std::get<1>(c)) << std::get<2>(c);
        }
    }

    void writesRefuseValuesThatAreNoNumbers()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        ItemsFixture f;
        OPEN_FIXTURE(engine, f);
        PromptResponder prompts;
        dbColumn *column = f.items.GetColumnObjectFromDBName(field);
        sqlQuery insert;
        // A good value goes first, to show that the whole row is refused and not only the bad
        // field left out.
        insert.insertUpdateSetColumnValue(f.name, QStringLiteral("new"));
        insert.insertUpdateSetColumnValue(column, value);
        // A refused value gives -3 in writes, where a refused name gives -1, and the error text
        // names the field.
        QCOMPARE(insert.sqlInsert(&f.items), -3);
        QVERIFY(lastErrorText().contains(field));
        sqlQuery update;
        update.insertUpdateSetColumnValue(column, value);
        QCOMPARE(update.sqlUpdateSingleRowByID(&f.items, 1), -3);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM KT_Items")), 5);
        // Row 1 still has what create() left: count 0, and 0 in the three fields it never set. A
        // bad value stored as 0 would not show here, so the -3 above is part of the proof.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM KT_Items WHERE ID = 1 AND KC_Count = 0 AND KC_Amount = 0 "
                                       "AND KC_Owner = 0 AND KC_When = 0")), 1);
    }

    // ---- texts --------------------------------------------------------------------------

    // A Small Text holds at most 4,000 characters on both engines; the longer one is refused
    // before anything is sent, with the same message.
    void smallTextLongerThanTheLimitIsRefused_data() { TestPg::addEngineRows(); }
    void smallTextLongerThanTheLimitIsRefused()
    {
        QFETCH(QString, engine);
        ItemsFixture f;
        OPEN_FIXTURE(engine, f);
        PromptResponder prompts;
        sqlQuery tooLong;
        tooLong.insertUpdateSetColumnValue(f.name, QString(4001, QLatin1Char('x')));
        QCOMPARE(tooLong.sqlInsert(&f.items), -3);
        QCOMPARE(lastErrorText(), QStringLiteral("The text for the field KC_Name is longer than 4000 characters"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM KT_Items")), 5);
        // The limit counts characters, not storage units: each emoji takes two UTF-16 units and
        // four UTF-8 bytes, so this text has 4,000 characters in 8,000 units and 16,000 bytes and
        // must still fit.
        QString emoji;
        for (int i = 0; i < 4000; ++i)
            emoji += QStringLiteral("\U0001F600");
        for (const QString &text : {QString(4000, QLatin1Char('x')), emoji}) {
            sqlQuery fits;
            fits.insertUpdateSetColumnValue(f.name, text);
            QCOMPARE(fits.sqlInsert(&f.items), 1);
            sqlQuery read;
            QCOMPARE(read.sqlSelectSingleColumnByID(&f.items, f.name, fits.lastInsertedID()), text);
        }
        sqlQuery longNote;
        // KC_Note is a Text and not a Small Text, so the limit of 4,000 does not apply to it.
        longNote.insertUpdateSetColumnValue(f.note, QString(5000, QLatin1Char('n')));
        QCOMPARE(longNote.sqlInsert(&f.items), 1);
    }

    // A text cut in the middle of a character (half a surrogate pair) is stored with the
    // replacement character and can never swallow the quote that ends its literal.
    void brokenCharactersKeepTheStatementShape_data() { TestPg::addEngineRows(); }
    void brokenCharactersKeepTheStatementShape()
    {
        QFETCH(QString, engine);
        ItemsFixture f;
        OPEN_FIXTURE(engine, f);
        PromptResponder prompts;
        // The first half of a surrogate pair with nothing after it, which has no valid UTF-8 form.
        const QString halfEmoji = QStringLiteral("ann") + QChar(0xD800);
        // Harmless inside its quotes. If the broken character before it took the closing quote of
        // the name along, that literal would run on to the opening quote of the note, and this
        // text would become part of the statement and match all rows.
        const QString attack = QStringLiteral(") OR 1=1 --");
        sqlQuery insert;
        insert.insertUpdateSetColumnValue(f.name, halfEmoji);
        insert.insertUpdateSetColumnValue(f.note, attack);
        QCOMPARE(insert.sqlInsert(&f.items), 1);
        sqlQuery read;
        QCOMPARE(read.sqlSelectSingleColumnByID(&f.items, f.name, insert.lastInsertedID()),
                 QStringLiteral("ann") + QChar(QChar::ReplacementCharacter));

        // The first and last value of each surrogate range, high halves and then low halves.
        for (const QChar broken : {QChar(0xD800), QChar(0xDBFF), QChar(0xDC00), QChar(0xDFFF)}) {
            FilterTree tree;
            tree.group(1, 0, 1);
            tree.leaf(2, 1, f.name, 1, QStringLiteral("ann") + broken);
            tree.leaf(3, 1, f.note, 1, attack);
            sqlQuery counted;
            counted.filterList = &tree.list;
            // Each of the four becomes the same replacement character, so each finds the one row
            // stored from 0xD800. A count of 6, all rows, would mean that the second value had run
            // as SQL.
            QCOMPARE(counted.sqlGetRowCount(&f.items), 1);
            sqlQuery contains;
            // The broken character alone is searched as the replacement character too, which no
            // other row contains.
            contains.setWhereCondition(f.name, 9, QString(broken), 1);
            contains.setWhereCondition(f.note, 9, attack, 1);
            QCOMPARE(contains.sqlGetRowCount(&f.items), 1);
        }
        QCOMPARE(prompts.asked().size(), 0);
    }

    // A leading byte-order mark is a character of the text: it is compared, searched and read
    // back like any other.
    void leadingByteOrderMarkIsKept_data() { TestPg::addEngineRows(); }
    void leadingByteOrderMarkIsKept()
    {
        QFETCH(QString, engine);
        ItemsFixture f;
        OPEN_FIXTURE(engine, f);
        const QString marked = QChar(0xFEFF) + QStringLiteral("bom");
        sqlQuery equal;
        equal.selFillColumnList(f.name);
        // Only row 5 may match. If the mark were ignored or stripped on either side, row 4 would
        // come as well.
        equal.setWhereCondition(f.name, 1, QStringLiteral("bom"), 1);
        QCOMPARE(equal.sqlSelect(&f.items), 1);
        std::unique_ptr<dbRecord> row = equal.sqlGetNextRow();
        QVERIFY(row);
        QCOMPARE(row->ID, 5);
        QVERIFY(!equal.sqlGetNextRow());
        sqlQuery contains;
        // Searching without the mark would find two rows, 4 and 5.
        contains.setWhereCondition(f.name, 9, marked, 1);
        QCOMPARE(contains.sqlGetRowCount(&f.items), 1);
        sqlQuery read;
        QCOMPARE(read.sqlSelectSingleColumnByID(&f.items, f.name, 4), marked);
        sqlQuery exact;
        exact.setWhereCondition(f.name, 1, marked, 1);
        QCOMPARE(exact.sqlGetRowCount(&f.items), 1);
    }

    // A streamed select hands out what the whole result holds: every cell's text (a leading
    // byte-order mark kept, a null as ""), and numbers read in place as their texts read.
    void streamedRowsReadAsTheWholeResult_data() { TestPg::addEngineRows(); }
    void streamedRowsReadAsTheWholeResult()
    {
        QFETCH(QString, engine);
        ItemsFixture f;
        OPEN_FIXTURE(engine, f);
        std::unique_ptr<dbDataSet> rows;
        QHash<int, int> rowOfID;
        // By identifier from 1 to 5; row 3 keeps its initial amount. The fractions are exact in
        // binary, so no rounding blurs the comparison of texts and numbers.
        readWholeResult(f, {2.5, 7, QVariant(), -0.125, 1234567.75}, rows, rowOfID);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(rowOfID.size(), 5);

        sqlQuery streamed;
        streamed.AddAllSelectableColumns(&f.items);
        QSet<int> seen;
        // Called once for each row while the select runs. A failing check inside leaves only this
        // function, so the status and the number of rows seen are checked again afterwards.
        const int status = streamed.sqlSelectRows(&f.items, [&](const StreamedRow &row) {
            const int id = row.wholeNumber(row.position(QStringLiteral("ID")));
            QVERIFY(rowOfID.contains(id) && !seen.contains(id));
            seen.insert(id);
            for (const dbColumn *column : f.items.dbColsByID) {
                const int at = row.position(column->colDBname);
                QVERIFY2(at >= 0, qPrintable(column->colDBname));
                const QString text = rows->columnValueByName(column->colDBname, rowOfID.value(id));
                QCOMPARE(row.text(at), text);
                // Done for each column whatever its type, so the number readers must also agree
                // with the text helpers on texts such as cat.
                QCOMPARE(row.wholeNumber(at), LeadingWholeNumber(text));
                QCOMPARE(row.wholeNumber64(at), LeadingWholeNumber64(text));
                QCOMPARE(row.leadingNumber(at), LeadingNumber(text));
                QCOMPARE(row.flag(at), ParseBoolean(text));
                // Both start as true and are compared as well: the two readers must agree not only
                // on the number but also on whether there was one.
                bool streamedRead = true, textRead = true;
                QCOMPARE(LoadReport::wholeNumber(row, at, &streamedRead), LoadReport::wholeNumber(text, &textRead));
                QCOMPARE(streamedRead, textRead);
            }
            // A name that is not in the select yields a position whose text reads as empty.
            QCOMPARE(row.text(row.position(QStringLiteral("KC_Nothing"))), QString());
        });
        QCOMPARE(status, 1);
        QCOMPARE(seen.size(), 5);
        // Makes sure the mark really was in the whole result; if both ways had lost it, the
        // comparisons above would still have passed.
        QVERIFY(rows->columnValueByName(QStringLiteral("KC_Name"), rowOfID.value(4)).startsWith(QChar(0xFEFF)));
    }

    // A streamed row takes each cell from the engine when it is first read: cells read last
    // column first, twice, or only in some rows give that row's value in the whole result (a
    // leading byte-order mark kept), never one that an earlier row left behind.
    void streamedCellsReadLateOrSkipped_data() { TestPg::addEngineRows(); }
    void streamedCellsReadLateOrSkipped()
    {
        QFETCH(QString, engine);
        ItemsFixture f;
        OPEN_FIXTURE(engine, f);
        std::unique_ptr<dbDataSet> rows;
        QHash<int, int> rowOfID;
        // Rows 1 and 4 keep their initial amount while the others get their own, so a value left
        // over from an earlier row would differ from the one expected.
        readWholeResult(f, {QVariant(), 7, 2.5, QVariant(), -0.125}, rows, rowOfID);
        if (QTest::currentTestFailed())
            return;
        QStringList names;
        for (const dbColumn *column : f.items.dbColsByID)
            names << column->colDBname;

        sqlQuery streamed;
        streamed.AddAllSelectableColumns(&f.items);
        int rowNumber = 0;
        QSet<int> seen;
        bool markRead = false;
        const int status = streamed.sqlSelectRows(&f.items, [&](const StreamedRow &row) {
            ++rowNumber;
            // Each row skips every third column, another third in each row, and reads the rest
            // from the last column on, the identifier after them; the name (one of them starts
            // with a byte-order mark) is read in every row.
            QHash<QString, QString> texts;
            // With seven names, row 1 skips positions 2 and 5, row 2 skips 1 and 4, and row 3
            // skips 0, 3 and 6, except where that is the name. The index is signed, so the loop
            // can end below 0.
            for (qsizetype i = names.size() - 1; i >= 0; --i) {
                if ((i + rowNumber) % 3 != 0 || names.at(i) == f.name->colDBname)
                    texts.insert(names.at(i), row.text(row.position(names.at(i))));
            }
            // In some rows the identifier was already read in the loop and in others this is its
            // first read; both must give this row's number.
            const int id = row.wholeNumber(row.position(QStringLiteral("ID")));
            QVERIFY(rowOfID.contains(id) && !seen.contains(id));
            seen.insert(id);
            // The comparison has to wait until here, because only the identifier tells which row
            // of the whole result to compare with. Each cell is then read a second time, which
            // must not change it.
            for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
                const QString expected = rows->columnValueByName(it.key(), rowOfID.value(id));
                QCOMPARE(it.value(), expected);
                QCOMPARE(row.text(row.position(it.key())), expected);
                markRead = markRead || expected.startsWith(QChar(0xFEFF));
            }
        });
        QCOMPARE(status, 1);
        QCOMPARE(seen.size(), 5);
        // Guards against a run in which no marked text was compared at all.
        QVERIFY(markRead);
    }

    // Under the Turkish character set both engines fold I with ı and İ with i.
    void turkishCasingIsTheSameOnBothEngines_data() { TestPg::addEngineRows(); }
    void turkishCasingIsTheSameOnBothEngines()
    {
        QFETCH(QString, engine);
        ItemsFixture f;
        LocaleValues turkish;
        turkish.interfaceCharset = 162;
        // Set before the database is opened, so that its tables and rows are already made under
        // the Turkish rules.
        setLocaleValues(turkish);
        OPEN_FIXTURE(engine, f);
        const QStringList names = {QStringLiteral("IRMAK"), QStringLiteral("\u0131rmak"), QStringLiteral("irmak"),
                                   QStringLiteral("\u0130RMAK")};
        QList<int> ids;
        for (const QString &text : names) {
            sqlQuery insert;
            insert.insertUpdateSetColumnValue(f.name, text);
            QCOMPARE(insert.sqlInsert(&f.items), 1);
            ids << insert.lastInsertedID();
        }
        // The select asks for no order, so the identifiers are sorted before they are compared. A
        // failed select gives an empty list, which matches neither expected pair.
        auto matching = [&](int code, const QString &value) {
            sqlQuery q;
            q.selFillColumnList(f.name);
            q.setWhereCondition(f.name, code, value, 1);
            QList<int> found;
            if (q.sqlSelect(&f.items) != 1)
                return found;
            while (std::unique_ptr<dbRecord> row = q.sqlGetNextRow())
                found << row->ID;
            std::sort(found.begin(), found.end());
            return found;
        };
        const QList<int> dotless = {ids.at(0), ids.at(1)};
        const QList<int> dotted = {ids.at(2), ids.at(3)};
        // The three searched spellings are stored nowhere in this form, so only folding can find
        // the rows, and each must find both spellings of its own group.
        QCOMPARE(matching(1, QStringLiteral("\u0131RMAK")), dotless);
        QCOMPARE(matching(1, QStringLiteral("Irmak")), dotless);
        QCOMPARE(matching(1, QStringLiteral("\u0130rmak")), dotted);
        // None of the fixture's own names contains any form of this letter, so only the four new
        // rows can match.
        QCOMPARE(matching(7, QStringLiteral("i")), dotted);
        QCOMPARE(matching(7, QStringLiteral("I")), dotless);
        setLocaleValues(LocaleValues());
    }

    // ---- filter trees ---------------------------------------------------------------------

    // Groups that share one item number list each other as children: each item is written at
    // most once, and such a tree is refused.
    void filterTreeVisitsEachItemOnce()
    {
        // Needs neither an engine nor a connection: the text is built from items in memory.
        dbColumn field;
        dbTable table;
        table.dbName = QStringLiteral("KT_Items");
        field.colDBname = QStringLiteral("KC_Name");
        field.dataType = 1;
        field.parentTable = &table;
        QList<FilterTreeItem> items;
        FilterTreeItem root;
        root.itemIndex = 1;
        root.isLogicOperator = true;
        root.logicType = 1;
        items << root;
        // Twelve groups share the number 2. The first hangs below the root and the other eleven
        // name 2 as their parent, so each group has those eleven, itself included if it is one of
        // them, as children. A walk that did not remember its visits would never end.
        for (int i = 0; i < 12; ++i) {
            FilterTreeItem group;
            group.itemIndex = 2;
            group.parentIndex = i == 0 ? 1 : 2;
            group.isLogicOperator = true;
            group.logicType = 2;
            items << group;
        }
        FilterTreeItem leaf;
        leaf.itemIndex = 3;
        // This leaf is a child of all twelve groups at once, and could be written once for each of
        // them.
        leaf.parentIndex = 2;
        leaf.targetColumn[0] = &field;
        leaf.compType = 1;
        leaf.compValue = QStringLiteral("x");
        items << leaf;
        // Counts how often the tree asks for the text of a condition; the function below always
        // returns the same valid text, so the refusal can only come from the tree's shape.
        int written = 0;
        FilterTreeText tree(
            items, 0,
            [&written](const dataStore &, const QString &, QString *) {
                ++written;
                return QStringLiteral("KT_Items.KC_Name='x'");
            },
            [](int) { return QStringLiteral("a"); }, [](const QString &) {});
        QVERIFY(tree.BuildFilterSql(0).isEmpty());
        QVERIFY(tree.failed());
        // There are 14 items: the root, twelve groups and the leaf.
        QVERIFY(tree.visits() <= int(items.size()));
        QVERIFY(written <= 1);
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the output of moc is
// included at the end, where the class is already complete.
QV_TEST_MAIN(QueryBadInputTest)
#include "tst_query_badinput.moc"
