/*
 * Checks, against real databases, how the data layer turns values, row changes, table definitions,
 * views and filters into SQL and what the database holds afterwards. Most tests run once per
 * engine: a data function adds rows naming the engine, the test opens a fresh database, calls the
 * query or view code, then reads the result back with plain SQL through one() and rows(). The
 * tests share a fixed clock, the current user, the locale values and one program connection, so a
 * test that changes one of these relies on init() or a guard to put it back. Across the calls
 * tested here a result of 1 means done, 0 that nothing was written, and negative values a failure
 * or a refusal.
 */
#include "PromptResponder.h"
#include "TestMain.h"
#include "TestConnection.h"
#include "TestPg.h"
#include "UserLocale.h"
#include "WriteFixture.h"

#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbRecord.h"
#include "data/query/QueryResultCache.h"
#include "data/query/SqlDialect.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "data/connection/TransactionScope.h"
#include "data/query/SchemaBatch.h"
#include "data/query/sqlQuery.h"
#include "data/query/vwColumn.h"
#include "reports/dbPrintSection.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "schema/ModelCaches.h"
#include "users/CurrentUser.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

using namespace WriteFixtures;

// Qt Test runs the private slots in order of declaration and pairs a slot with the one of the same
// name plus _data. The helpers above the slots section stay outside it, since Qt Test would
// otherwise run those without parameters as tests.
class QueryWritesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Set once in initTestCase() and ends in a slash, because names such as "db" are appended to
    // it directly.
    QString m_dataRoot;
    // The expected stamps in the tests come from this start time: 15 January 2024, 9:00:00 is
    // stored as 20240115090000, and after advance(3600) as 20240115100000. Changing it means
    // changing those texts too.
    ManualClock m_clock{QDateTime(QDate(2024, 1, 15), QTime(9, 0, 0))};

    // Opens the program's connection on a fresh empty database of the engine.
    bool openEngine(const QString &engine)
    {
        return TestConnection::openNew(engine, m_dataRoot, QStringLiteral("qv_tst_query_writes"));
    }

// A macro rather than a method because QVERIFY returns from the function it stands in: inside a
// helper it would leave the helper alone and the test would carry on without a database. The
// PostgreSQL requirement is checked before opening, and the do/while makes the whole a single
// statement. The engine argument is evaluated twice, so pass a plain value.
#define OPEN_ENGINE(engine)                                                                        \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(openEngine(engine));                                                               \
    } while (false)

// Opens the database first, as the fixture creates its tables on the open connection. The error
// text lives inside the block, so the macro adds no name to the test that uses it, and it is shown
// as the failure message if a table cannot be made.
#define OPEN_FIXTURE(engine, fixture)                                                              \
    do {                                                                                           \
        OPEN_ENGINE(engine);                                                                       \
        QString createError;                                                                       \
        QVERIFY2(fixture.create(&createError), qPrintable(createError));                           \
    } while (false)


    // A stored view of the fixture, its identifier.
    static int storeView(const QString &name, int type, int user, int table, int column, int menu, int global = 0)
    {
        // Returns 0 for any result of CreateNewView() other than 1. The global argument links the
        // new view to another one through globalViewID, which the deletion test uses for a copy of
        // a shared view.
        dbView view;
        view.vwName = name;
        view.vwType = type;
        view.userID = user;
        view.hostTableID = table;
        view.xColumnID = column;
        view.menuID = menu;
        view.globalViewID = global;
        return view.CreateNewView() == 1 ? view.ID : 0;
    }

    // Builds a filter item that compares one field with a value. The caller owns the returned
    // object; the tests put it in a unique_ptr at once. A parent of 0 places the item at the top
    // of the tree, and both numbers are cut to 16 bits.
    static dbFilter *condition(int index, int parent, dbColumn *field, int op, const QString &value)
    {
        auto *item = new dbFilter;
        item->itemIndex = qint16(index);
        item->parentIndex = qint16(parent);
        item->targetColumn1 = field;
        item->compType = op;
        item->compValue = value;
        return item;
    }
    // Builds an operator node of the filter tree, owned by the caller like the result of
    // condition(). Type 1 joins the children with AND and type 2 with OR, as the tree in
    // filterSetsWrittenWhole() shows.
    static dbFilter *logic(int index, int parent, int type)
    {
        auto *item = new dbFilter;
        item->itemIndex = qint16(index);
        item->parentIndex = qint16(parent);
        item->isLogicOperator = true;
        item->logicType = type;
        return item;
    }

private Q_SLOTS:
    // Runs once before the first test. The db folder has to exist before a test opens a database
    // below the data root. The default locale values and the manual clock are set for the whole
    // program, not just for this object.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setLocaleValues(LocaleValues());
        setClock(&m_clock);
    }
    // Qt Test calls this before every data row, not just before every test function. auditStamps()
    // moves the clock and switches to user 8, and viewTypeChanges() moves the clock, so without
    // this reset later rows would see other stamps and owners.
    void init()
    {
        m_clock.setNow(QDateTime(QDate(2024, 1, 15), QTime(9, 0, 0)));
        setCurrentUserID(7);
    }
    // Closes the connection while the temporary folder still exists, since m_root deletes that
    // folder when this object is destroyed. The clock pointer is cleared because it points at a
    // member of this object and would dangle afterwards.
    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
        setClock(nullptr);
    }

    // ---- value texts ----------------------------------------------------------------------

    void valueTexts_data()
    {
        // The column names and types must match the QFETCH lines of valueTexts(), as Qt Test looks
        // them up by name and checks the type at run time.
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("mathResult");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        // Streams the values in the order the columns were added; a changed order would put a
        // value under the wrong column or stop the test on a type mismatch. The math argument
        // matters for the rows of type 16, the others pass 0.
        auto row = [](const char *name, int type, int math, const QVariant &v, const QString &s, const QString &p) {
            QTest::newRow(name) << type << math << v << s << p;
        };
        row("text with apostrophe", 1, 0, QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'"), QStringLiteral("'O''Brien'"));
        row("empty text", 2, 0, QString(), QStringLiteral("''"), QStringLiteral("''"));
        // A null value for a text field is written as an empty text, not as NULL. The last row
        // shows the opposite rule for binary data, where an empty value becomes NULL.
        row("null text", 1, 0, QVariant(), QStringLiteral("''"), QStringLiteral("''"));
        // A backslash is not an escape character in the literal of either engine, so it must stay
        // single; doubling it would store two.
        row("backslash stays", 1, 0, QStringLiteral("a\\b"), QStringLiteral("'a\\b'"), QStringLiteral("'a\\b'"));
        // Check boxes accept several spellings of yes in any of these forms, a true flag and a
        // non-zero number such as 3, and are written as 1. The text "no" and an empty value become
        // 0, so a check box is written as a number and not as quoted text.
        row("check box yes", 25, 0, QStringLiteral("yes"), QStringLiteral("1"), QStringLiteral("1"));
        row("check box TRUE", 25, 0, QStringLiteral("TRUE"), QStringLiteral("1"), QStringLiteral("1"));
        row("check box evet", 25, 0, QStringLiteral("evet"), QStringLiteral("1"), QStringLiteral("1"));
        row("check box one", 25, 0, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
        row("check box flag", 25, 0, true, QStringLiteral("1"), QStringLiteral("1"));
        row("check box number", 25, 0, 3, QStringLiteral("1"), QStringLiteral("1"));
        row("check box no", 25, 0, QStringLiteral("no"), QStringLiteral("0"), QStringLiteral("0"));
        row("check box empty", 25, 0, QString(), QStringLiteral("0"), QStringLiteral("0"));
        // An empty number field is written as 0, so it leaves neither a gap nor an empty text in
        // the statement.
        row("empty integer", 10, 0, QString(), QStringLiteral("0"), QStringLiteral("0"));
        row("negative integer", 10, 0, -42, QStringLiteral("-42"), QStringLiteral("-42"));
        // The text is read as a number and written again, which drops the trailing zero: 12.50
        // becomes 12.5.
        row("decimal text", 11, 0, QStringLiteral("12.50"), QStringLiteral("12.5"), QStringLiteral("12.5"));
        row("decimal double", 11, 0, 0.25, QStringLiteral("0.25"), QStringLiteral("0.25"));
        // Fourteen digits are far beyond the 32-bit limit of 2147483647, so a date-time has to
        // pass as a 64-bit number with no digit lost.
        row("date-time digits", 22, 0, QStringLiteral("20240115093000"), QStringLiteral("20240115093000"),
            QStringLiteral("20240115093000"));
        row("identifier", 40, 0, 17, QStringLiteral("17"), QStringLiteral("17"));
        // Type 16 takes its form from the result type in the second number: results 1 and 30 are
        // quoted as text, with the apostrophe doubled, while result 11 is written as a bare
        // number.
        row("computed text result", 16, 1, QStringLiteral("x'y"), QStringLiteral("'x''y'"), QStringLiteral("'x''y'"));
        row("computed option result", 16, 30, QStringLiteral("Open"), QStringLiteral("'Open'"), QStringLiteral("'Open'"));
        row("computed number result", 16, 11, QStringLiteral("2.5"), QStringLiteral("2.5"), QStringLiteral("2.5"));
        // The length 2 is passed so that the array is made from exactly these two bytes. They come
        // out as the hex digits 01ff, in the X'..' form for SQLite and as a bytea cast for
        // PostgreSQL.
        row("binary", 61, 0, QByteArray("\x01\xff", 2), QStringLiteral("X'01ff'"), QStringLiteral("'\\x01ff'::bytea"));
        row("empty binary", 61, 0, QByteArray(), QStringLiteral("NULL"), QStringLiteral("NULL"));
    }

    void valueTexts()
    {
        QFETCH(int, dataType);
        QFETCH(int, mathResult);
        QFETCH(QVariant, value);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        dbColumn column;
        column.dataType = dataType;
        column.optMathDataType = mathResult;
        column.Value = value;
        // Provider 1 stands for SQLite and 2 for PostgreSQL. The connection is never opened here:
        // the query needs it just to learn which dialect to write, so these rows run without a
        // server.
        for (int provider : {1, 2}) {
            dbConnection conn;
            conn.dbProvider = provider;
            sqlQuery q;
            q.ConnectionObject(&conn);
            bool ok = false;
            QCOMPARE(q.writeValueText(&column, &ok), provider == 1 ? sqlite : postgres);
            QVERIFY(ok);
        }
    }

    // Numbers that arrive as numbers (or as plain digits) are written without being read as
    // locale text again: the result must be what that reading gives (the same value with a
    // blank in front of it takes the reading), under either decimal symbol, and a whole number
    // is bound as the number itself.
    void plainNumbersWriteAsTheGeneralReading_data()
    {
        // The decimal symbol is the sole test column; the values themselves are built inside the
        // test, so one row covers several thousand comparisons.
        QTest::addColumn<QString>("decimal");
        QTest::newRow("decimal point") << QStringLiteral(".");
        QTest::newRow("decimal comma") << QStringLiteral(",");
    }

    // Each value is written twice, once as it stands and once as text with a blank in front, and
    // the two outcomes must agree in text and in success. The second form serves as the reference,
    // so no expected results are listed here.
    void plainNumbersWriteAsTheGeneralReading()
    {
        QFETCH(QString, decimal);
        LocaleValues locale;
        locale.localeDecimal = decimal;
        // The thousands symbol is swapped together with the decimal one. If both were the same, a
        // text such as 1,5 would have no single reading.
        locale.localeThousands = decimal == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
        setLocaleValues(locale);
        // The locale values belong to the whole program, and QVERIFY leaves the function at the
        // first failure. The guard puts the defaults back on that path too, so that one failure
        // does not spill into later tests.
        const auto restore = qScopeGuard([] { setLocaleValues(LocaleValues()); });
        // The list gathers the edges where a shortcut could differ from the full reading: both
        // ends of the 32-bit range and the first value above it, doubles around 1e15, a negative
        // zero, digits with leading zeros, a number too long for 64 bits and a text that is no
        // number. The lowest int is written as a subtraction because 2147483648 does not fit an
        // int literal.
        QList<QVariant> values = {0, 7, -42, 2147483647, int(-2147483647 - 1), qlonglong(2147483648LL),
                                        qlonglong(999999999999999LL), qlonglong(-99999999999999LL),
                                        0.25, -1.5, 2.5, -0.5, 2.9999999999999996, 0.1, 1e-16, 123456789.123456789, 1e15 - 0.5,
                                        999999999999999.0, 1e15, 5e300, -0.0, 20240115.0,
                                        QStringLiteral("0"), QStringLiteral("000"), QStringLiteral("-0"),
                                        QStringLiteral("0042"), QStringLiteral("-17"), QStringLiteral("20240115"),
                                        QStringLiteral("20240115093000"), QStringLiteral("2147483648"),
                                        QStringLiteral("99999999999999999999"), QStringLiteral("12a")};
        // Doubles of every magnitude a decimal field holds, as typed and as computed.
        QRandomGenerator random(20261218);
        // The seed is fixed, so a failing value turns up again in the next run. A raw draw lies
        // from -1e15 up to just below 1e15 and is divided by a power of ten from 0 to 15, since
        // the upper bound of bounded() is exclusive. For example 123456 divided by 10^2 gives
        // 1234.56.
        for (int i = 0; i < 300; ++i) {
            values << double(qint64(random.generate64() % 2000000000000000ULL) - 1000000000000000LL)
                          / std::pow(10.0, random.bounded(0, 16));
            // Random bits taken as a double reach exponents and digit patterns that the division
            // above does not produce. Infinities, NaN and values of 1e16 or more are left out. The
            // bits are copied with memcpy because reading them through a cast pointer would be
            // undefined behaviour.
            double bits = 0;
            const quint64 pattern = random.generate64();
            std::memcpy(&bits, &pattern, sizeof bits);
            if (std::isfinite(bits) && std::fabs(bits) < 1e16)
                values << bits;
        }
        // The static form of writeValueText() takes the dialect directly, so neither a query nor a
        // connection is needed. Provider 1 is SQLite.
        const SqlDialect &dialect = *SqlDialect::forProvider(1);
        // Number, date, option and identifier fields are covered alike. Type 16 is given result
        // type 11, because its form follows the result type and would otherwise not be that of a
        // number.
        for (const int type : {10, 11, 16, 20, 21, 22, 30, 40}) {
            dbColumn column;
            column.dataType = type;
            column.optMathDataType = type == 16 ? 11 : 0;
            for (const QVariant &value : values) {
                QString general;
                // Makes the text a user of this locale would type for the double. 2.5 is first
                // 2.500000000000000, then 2.5, and 2,5 with a decimal comma. The loop stops at the
                // point, so the zeros of a whole number stay: 1e15 keeps its fifteen zeros and
                // loses just the point. The tiny 1e-16 shrinks to 0.
                if (value.typeId() == QMetaType::Double) {
                    general = QString::number(value.toDouble(), 'f', 15);
                    while (general.endsWith(u'0'))
                        general.chop(1);
                    if (general.endsWith(u'.'))
                        general.chop(1);
                    general.replace(u'.', decimal);
                } else {
                    // Whole numbers and texts hold no decimal point, so their own text serves as
                    // input without change.
                    general = value.toString();
                }
                // Names the field type, the value's type and the value, as one failing case among
                // thousands could not be found from the row name alone.
                const QString what = QStringLiteral("type %1, %2 %3").arg(type).arg(QString::fromLatin1(value.typeName()), value.toString());
                bool fastOk = false, generalOk = false;
                QString fastWhy, generalWhy;
                const QString fast = sqlQuery::writeValueText(dialect, &column, value, &fastOk, &fastWhy);
                // The leading blank means the text is no longer plain digits, which forces the
                // locale reading. The value stays the same, so any difference in the result comes
                // from the path taken.
                const QString read = sqlQuery::writeValueText(dialect, &column, QString(u' ' + general),
                                                              &generalOk, &generalWhy);
                // Refusals have to agree as well: a value that one path rejects, such as 12a, must
                // not slip through the other.
                QVERIFY2(fastOk == generalOk, qPrintable(what));
                QVERIFY2(fast == read, qPrintable(what + QStringLiteral(": ") + fast + QStringLiteral(" / ") + read));
                // A refused value must come with a reason, since the caller has nothing else to
                // show.
                if (!fastOk)
                    QVERIFY2(!fastWhy.isEmpty(), qPrintable(what));
                // The bound value is compared with the literal, so that a statement with
                // parameters stores the same number as one with the value in its text. Refused
                // values have no binding to compare and are passed over.
                const QVariant bound = sqlQuery::writeValueBinding(dialect, &column, value);
                if (!fastOk)
                    continue;
                // The binding drops the sign of a zero (see valueTexts).
                QCOMPARE(bound.toString(), fast == QLatin1String("-0") ? QStringLiteral("0") : fast);
                // A 32-bit value is widened, so both integer types arrive at the driver as one
                // 64-bit type and not as text.
                if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
                    QVERIFY2(bound.typeId() == QMetaType::LongLong, qPrintable(what));
            }
        }
    }

    // TestPg::addEngineRows() supplies the engine column that the test fetches; the other tests
    // that run just once per engine use it in the same way.
    void numberTooLargeIsRefusedAndNothingIsSent_data() { TestPg::addEngineRows(); }
    // 99999999999 has eleven digits and exceeds 2147483647. The refusal covers the whole row: the
    // name set beside it is fine, yet the insert returns -3 and the table stays empty, so no row
    // with a cut or zeroed number appears.
    void numberTooLargeIsRefusedAndNothingIsSent()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        sqlQuery q;
        q.insertUpdateSetColumnValue(f.iName, QStringLiteral("kept out"));
        q.insertUpdateSetColumnValue(f.iCount, QStringLiteral("99999999999"));
        QCOMPARE(q.sqlInsert(&f.items), -3);
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Items")), QStringLiteral("0"));
    }

    // ---- row writes -------------------------------------------------------------------

    void textsRoundTrip_data()
    {
        // The texts are chosen to break a statement if they are handled carelessly, and each is
        // run on both engines.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        // "%1 %2 ?" would be changed if a value went through QString::arg() after insertion or
        // were taken for a bound parameter. The trailing blanks show that nothing trims the text,
        // and the doubled apostrophe that two stored apostrophes stay two.
        const QList<QPair<const char *, QString>> texts = {
            {"apostrophes", QStringLiteral("it's 'quoted' ''")},
            {"backslashes", QStringLiteral("C:\\dir\\n \\' end\\")},
            {"trailing blanks", QStringLiteral("blanks   ")},
            {"non-ASCII", QStringLiteral("Ünïcødé ğışİ € 日本")},
            {"place markers", QStringLiteral("%1 %2 ?")},
            {"empty", QString()}};
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            for (const auto &t : texts)
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(t.first))) << engine << t.second;
        }
    }

    // Writes the text, reads it back through two different paths, then uses the same text as a
    // condition. A fault in quoting that cancels itself out on one path shows up on another.
    void textsRoundTrip()
    {
        QFETCH(QString, engine);
        QFETCH(QString, text);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        sqlQuery insert;
        insert.insertUpdateSetColumnValue(f.iName, text);
        // The note gets the text twice over, so the later update, which writes it once, makes a
        // visible change for every text but the empty one.
        insert.insertUpdateSetColumnValue(f.iNote, text + text);
        QCOMPARE(insert.sqlInsert(&f.items), 1);
        const int id = insert.lastInsertedID();
        QVERIFY(id > 0);
        sqlQuery read;
        // The name is read through the program's own select and the note through plain SQL, so
        // reading and writing cannot hide a shared mistake.
        QCOMPARE(read.sqlSelectSingleColumnByID(&f.items, f.iName, id), text);
        QCOMPARE(one(QStringLiteral("SELECT KC_Note FROM KT_Items WHERE ID=%1").arg(id)), text + text);

        // An update by condition on the text itself finds the row and writes the text back.
        sqlQuery update;
        update.insertUpdateSetColumnValue(f.iNote, text);
        // Comparison 1 asks for equality. The empty text must work here as well, finding the row
        // whose name is empty instead of dropping the condition.
        update.setWhereCondition(f.iName, 1, text, 1);
        QCOMPARE(update.sqlUpdate(&f.items), 1);
        QCOMPARE(one(QStringLiteral("SELECT KC_Note FROM KT_Items WHERE ID=%1").arg(id)), text);
    }

    // Neither engine takes a NUL character inside a statement's text: the literal leaves it out,
    // so that the rest of the text is stored alike on both.
    void textWithANulCharacterIsStored_data() { TestPg::addEngineRows(); }
    // Stores a text with a NUL in the middle, then finds and deletes the row by that same text.
    void textWithANulCharacterIsStored()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        // The NUL is joined in as a QChar, followed by more text and an apostrophe. If the
        // statement ended at the NUL, the rest would be lost; the stored value must be ab'c.
        const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b'c");
        sqlQuery insert;
        insert.insertUpdateSetColumnValue(f.iName, text);
        QCOMPARE(insert.sqlInsert(&f.items), 1);
        QCOMPARE(one(QStringLiteral("SELECT KC_Name FROM KT_Items WHERE ID=%1").arg(insert.lastInsertedID())),
                 QStringLiteral("ab'c"));
        sqlQuery remove;
        // The condition still carries the NUL while the stored text does not. It matches because
        // the literal of a condition leaves the character out in the same way as the literal of an
        // insert.
        remove.setWhereCondition(f.iName, 1, text, 1);
        QCOMPARE(remove.sqlDelete(&f.items), 1);
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Items")), QStringLiteral("0"));
    }

    void auditStamps_data() { TestPg::addEngineRows(); }
    // Follows one row through an insert by user 7 at 9:00 and an update by user 8 at 10:00, then
    // checks tables without stamps, empty writes and deletes. The later parts use the row
    // identifiers made by the earlier ones, so their order matters.
    void auditStamps()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        dbRecord record;
        f.iName->Value = QStringLiteral("first");
        f.iFlag->Value = QStringLiteral("yes");
        // WriteToDatabase() takes the values from the Value of the columns listed here. The flag
        // is given as yes and is stored as 1.
        record.writeColumns = {f.iName, f.iFlag};
        // The first call inserts the row and fills in record.ID. The second call further down
        // finds the identifier set and updates that same row, which is why the creation stamps
        // stay as they were.
        QCOMPARE(record.WriteToDatabase(&f.items), 1);
        QVERIFY(record.ID > 0);
        const QString stamps =
            QStringLiteral("SELECT sysCreatedBy, sysCreatedOn, sysModifiedBy, sysModifiedOn, KC_Flag FROM KT_Items WHERE ID=%1")
                .arg(record.ID);
        QCOMPARE(rows(stamps).value(0), QStringList({"7", "20240115090000", "7", "20240115090000", "1"}));

        // An update stamps the modification only.
        m_clock.advance(3600);
        setCurrentUserID(8);
        f.iName->Value = QStringLiteral("second");
        QCOMPARE(record.WriteToDatabase(&f.items), 1);
        QCOMPARE(rows(stamps).value(0), QStringList({"7", "20240115090000", "8", "20240115100000", "1"}));

        // A stamp the caller sets wins and is written once.
        sqlQuery own;
        own.insertUpdateSetColumnValue(f.iName, QStringLiteral("third"));
        // The caller's value replaces the automatic one. The check of the statement text below
        // makes sure the column is not set twice, as PostgreSQL rejects a statement that assigns
        // one column two times.
        own.insertUpdateSetColumnValue(f.iModifiedOn, QStringLiteral("20200101000000"));
        QCOMPARE(own.sqlUpdateSingleRowByID(&f.items, record.ID), 1);
        QCOMPARE(rows(stamps).value(0), QStringList({"7", "20240115090000", "8", "20200101000000", "1"}));
        QVERIFY(!own.lastStatementText().contains(QStringLiteral("sysModifiedOn=20240115")));

        // A table without stamp columns gets none; conditions set before a single-row update
        // have no effect on it.
        sqlQuery plain;
        plain.insertUpdateSetColumnValue(f.pName, QStringLiteral("p"));
        QCOMPARE(plain.sqlInsert(&f.plain), 1);
        QVERIFY(!plain.lastStatementText().contains(QStringLiteral("sys")));
        sqlQuery second;
        second.insertUpdateSetColumnValue(f.pName, QStringLiteral("q"));
        QCOMPARE(second.sqlInsert(&f.plain), 1);
        sqlQuery byID;
        // The condition names row q, while the update is by the identifier of row p. The result
        // renamed, q shows that the identifier alone picked the row.
        byID.setWhereCondition(f.pName, 1, QStringLiteral("q"), 1);
        byID.insertUpdateSetColumnValue(f.pName, QStringLiteral("renamed"));
        QCOMPARE(byID.sqlUpdateSingleRowByID(&f.plain, plain.lastInsertedID()), 1);
        QCOMPARE(rows(QStringLiteral("SELECT KC_Name FROM KT_Plain ORDER BY ID")),
                 QList<QStringList>({{"renamed"}, {"q"}}));

        // Empty set list: nothing is sent.
        sqlQuery empty;
        // An empty set list gives 0, which callers can tell from a failure. Without that exit the
        // builder would have to send a statement with no columns in it.
        QCOMPARE(empty.sqlInsert(&f.items), 0);
        QCOMPARE(empty.sqlUpdateSingleRowByID(&f.items, record.ID), 0);
        QCOMPARE(empty.sqlUpdate(&f.items), 0);

        // Deletes: by identifier, and by condition.
        sqlQuery gone;
        QCOMPARE(gone.sqlDeleteSingleRowByID(&f.plain, plain.lastInsertedID()), 1);
        sqlQuery byName;
        // The stored name is a small q and the condition asks for a capital Q. The delete still
        // finds the row, so equality on text ignores case on both engines.
        byName.setWhereCondition(f.pName, 1, QStringLiteral("Q"), 1);
        QCOMPARE(byName.sqlDelete(&f.plain), 1);
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Plain")), QStringLiteral("0"));
    }

    // Uses one query object for a select and then for a delete. The text of the first filter must
    // not linger: after the conditions are cleared and set to b, row a has to survive.
    void writeIgnoresTheFilterOfAnEarlierSelect()
    {
        WriteFixture f;
        OPEN_FIXTURE(QStringLiteral("sqlite"), f);
        exec(QStringLiteral("INSERT INTO KT_Plain (KC_Name) VALUES ('a')"));
        exec(QStringLiteral("INSERT INTO KT_Plain (KC_Name) VALUES ('b')"));
        sqlQuery q;
        q.selFillColumnList(f.pName);
        q.setWhereCondition(f.pName, 1, QStringLiteral("a"), 1);
        QCOMPARE(q.sqlSelect(&f.plain), 1);
        q.clearWhereConditions();
        q.setWhereCondition(f.pName, 1, QStringLiteral("b"), 1);
        QCOMPARE(q.sqlDelete(&f.plain), 1);
        QCOMPARE(rows(QStringLiteral("SELECT KC_Name FROM KT_Plain")), QList<QStringList>({{"a"}}));
        // A condition without a text never widens a write to every row.
        sqlQuery odd;
        // Comparison 99 is not one the builder can put into words, so the condition yields no
        // text. A delete without a WHERE would empty the table; it returns 0 instead and the
        // remaining row stays.
        odd.setWhereCondition(f.pName, 99, QStringLiteral("a"), 1);
        QCOMPARE(odd.sqlDelete(&f.plain), 0);
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Plain")), QStringLiteral("1"));
    }

    // A condition that cannot be written as asked stops a write by conditions, which would
    // otherwise reach every row, or rows the condition never named.
    void writesRefuseAConditionTheyCannotWrite_data()
    {
        // Covers the two ways a condition can fail, a field the table does not have and a number
        // of 24 digits that no integer column can hold, each for an update and for a delete.
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("update, unknown field") << false << QStringLiteral("KC_Missing") << QStringLiteral("a");
        QTest::newRow("delete, unknown field") << true << QStringLiteral("KC_Missing") << QStringLiteral("a");
        QTest::newRow("update, number too large") << false << QStringLiteral("KC_Count")
                                                  << QStringLiteral("123456789012345678901234");
        QTest::newRow("delete, number too large") << true << QStringLiteral("KC_Count")
                                                  << QStringLiteral("123456789012345678901234");
    }

    // Both halves use the same query object: first the write that is refused, then the same write
    // with a condition that can be written.
    void writesRefuseAConditionTheyCannotWrite()
    {
        QFETCH(bool, deleting);
        QFETCH(QString, field);
        QFETCH(QString, value);
        WriteFixture f;
        OPEN_FIXTURE(QStringLiteral("sqlite"), f);
        // Both rows hold a count of 0 on purpose. If the number that is too large were turned into
        // 0, the condition would match both rows, and the test would see them changed or gone.
        exec(QStringLiteral("INSERT INTO KT_Items (KC_Name, KC_Count) VALUES ('a', 0)"));
        exec(QStringLiteral("INSERT INTO KT_Items (KC_Name, KC_Count) VALUES ('b', 0)"));
        sqlQuery q;
        q.setWhereConditionByName(&f.items, field, 1, value, 1);
        if (deleting) {
            QCOMPARE(q.sqlDelete(&f.items), 0);
        } else {
            // The value is set once and is still there for the second update below, because
            // clearWhereConditions() drops the conditions but keeps the set list.
            q.insertUpdateSetColumnValue(f.iName, QStringLiteral("changed"));
            QCOMPARE(q.sqlUpdate(&f.items), 0);
        }
        QCOMPARE(rows(QStringLiteral("SELECT KC_Name FROM KT_Items ORDER BY ID")), QList<QStringList>({{"a"}, {"b"}}));
        // Once the conditions are set anew the write goes ahead.
        q.clearWhereConditions();
        // After the refusal the object is usable again as soon as its conditions are cleared and
        // set anew. Just row b is touched, which shows that the new condition is the one in force.
        q.setWhereConditionByName(&f.items, QStringLiteral("KC_Name"), 1, QStringLiteral("b"), 1);
        if (deleting) {
            QCOMPARE(q.sqlDelete(&f.items), 1);
            QCOMPARE(rows(QStringLiteral("SELECT KC_Name FROM KT_Items ORDER BY ID")), QList<QStringList>({{"a"}}));
        } else {
            QCOMPARE(q.sqlUpdate(&f.items), 1);
            QCOMPARE(rows(QStringLiteral("SELECT KC_Name FROM KT_Items ORDER BY ID")),
                     QList<QStringList>({{"a"}, {"changed"}}));
        }
    }

    void wideUpdatesWriteEveryColumn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("width");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            // Two widths, each on both engines; the test reads the width from the row and builds
            // its table to match.
            for (int width : {130, 300})
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QString::number(width))) << engine << width;
        }
    }

    // Updates a table with many columns in one go, by identifier in the first pass and by
    // condition in the second, and compares every column so that a dropped or shifted value is
    // found.
    void wideUpdatesWriteEveryColumn()
    {
        QFETCH(QString, engine);
        QFETCH(int, width);
        OPEN_ENGINE(engine);
        WriteFixture f;
        dbTable wide;
        // This table is not among those the fixture creates, so just the engine is opened. The
        // fixture object merely describes the table in memory, and the loops below make it in the
        // database.
        f.table(wide, 50, QStringLiteral("KT_Wide"), 0, true);
        sqlQuery schema;
        QCOMPARE(schema.sqlCreateTable(wide.dbName), 1);
        QList<dbColumn *> fields;
        for (int i = 1; i <= width; ++i) {
            // Odd fields get type 1 and even ones type 10, so quoted and bare values alternate. A
            // value landing one column off would meet the wrong type.
            dbColumn *c = f.add(wide, QStringLiteral("KC_F%1").arg(i), i % 2 ? 1 : 10);
            fields << c;
        }
        // ID is skipped because sqlCreateTable() has already made it. The rest are created in the
        // order of the collection, stamps first and then the fields, and the comparison by
        // position below depends on that order.
        for (dbColumn *c : wide.dbColsByID) {
            if (c->colDBname != QLatin1String("ID"))
                QCOMPARE(schema.sqlCreateColumn(wide.dbName, c->colDBname, c->dataType, QString(), false), 1);
        }
        sqlQuery insert;
        insert.insertUpdateSetColumnValue(fields.first(), QStringLiteral("x"));
        QCOMPARE(insert.sqlInsert(&wide), 1);
        const int id = insert.lastInsertedID();

        // The second pass adds 1000 to each value, so field 1 goes from 0 to 1000. Values left
        // over from the first pass can therefore not satisfy the second comparison.
        for (int pass = 0; pass < 2; ++pass) {
            sqlQuery update;
            for (int i = 0; i < width; ++i)
                update.insertUpdateSetColumnValue(fields.at(i), QString::number(i + pass * 1000));
            if (pass == 0) {
                QCOMPARE(update.sqlUpdateSingleRowByID(&wide, id), 1);
            } else {
                update.setWhereCondition(wide.IDColumn, 1, id, 1);
                QCOMPARE(update.sqlUpdate(&wide), 1);
            }
            // SELECT * returns the columns in the order they were created, which lets one list
            // comparison check the whole row.
            const QStringList values = rows(QStringLiteral("SELECT * FROM KT_Wide")).value(0);
            QStringList expected;
            for (int i = 0; i < width; ++i)
                expected << QString::number(i + pass * 1000);
            QCOMPARE(values.mid(5), expected);  // after ID and the four stamps
            QCOMPARE(values.at(4), QStringLiteral("20240115090000"));
        }
    }

    void newIdentifierWhileASecondConnectionInserts_data() { TestPg::addEngineRows(); }
    // Makes a foreign insert land between an own insert and the question for its identifier.
    // Asking for the highest identifier would give the wrong row here: in the first round the own
    // row is 1, the other connection's is 2, and MAX(ID) answers 2.
    void newIdentifierWhileASecondConnectionInserts()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        dbConnection other;
        // The second connection is aimed at the database already open, so both insert into the
        // same table.
        TestConnection::pointAtOpenDatabase(other);
        QCOMPARE(other.ConnectDB(false), 1);
        for (int round = 0; round < 3; ++round) {
            sqlQuery insert;
            insert.insertUpdateSetColumnValue(f.pName, QStringLiteral("mine %1").arg(round));
            QCOMPARE(insert.sqlInsert(&f.plain), 1);
            QVERIFY(other.Execute(QStringLiteral("INSERT INTO KT_Plain (KC_Name) VALUES ('theirs')")).ok);
            const int mine = insert.sqlGetLastID(&f.plain);
            // Both ways of asking have to agree, the value remembered at the insert and the one
            // fetched later, even though another row has been added meanwhile.
            QCOMPARE(mine, insert.lastInsertedID());
            QCOMPARE(one(QStringLiteral("SELECT KC_Name FROM KT_Plain WHERE ID=%1").arg(mine)),
                     QStringLiteral("mine %1").arg(round));
            QVERIFY(one(QStringLiteral("SELECT MAX(ID) FROM KT_Plain")).toInt() > mine);
        }
        // Closed before the next data row opens its own new database.
        other.DisconnectDB();
    }

    // ---- definitions ------------------------------------------------------------------

    void columnOfEveryDataType_data() { TestPg::addEngineRows(); }
    // Adds a column of every listed data type to a table that already holds a row, then checks the
    // fill of that row and the type each engine gives the column.
    void columnOfEveryDataType()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine);
        sqlQuery q;
        QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_Types")), 1);
        // This row is inserted before the columns exist, which is the sole way to see what they
        // are filled with. DEFAULT VALUES is needed because the table has no column but its key.
        exec(QStringLiteral("INSERT INTO KT_Types DEFAULT VALUES"));
        // The order counts: the list of PostgreSQL type names further down is compared with it
        // position by position, so a type added here needs its name added there at the same place.
        const QList<int> types = {1, 2, 10, 11, 16, 20, 21, 22, 25, 30, 35, 40, 50, 60, 61};
        for (int type : types)
            QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_Types"), QStringLiteral("KC_T%1").arg(type), type, QString(), false), 1);
        // The leading zeros test the text columns. SQLite turns '007' into the number 7 when the
        // column is declared with a numeric type, so the value 007 proves a text type.
        exec(QStringLiteral("INSERT INTO KT_Types (KC_T2, KC_T1, KC_T22) VALUES ('007', '007', 20240115093000)"));
        // The key is numbered: the rows are 1 and 2.
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM KT_Types ORDER BY ID")), QList<QStringList>({{"1"}, {"2"}}));
        // Existing rows were filled: '' for texts, 0 for numbers, null for binary data.
        QCOMPARE(rows(QStringLiteral("SELECT KC_T1, KC_T2, KC_T10, KC_T22, KC_T25, KC_T61 FROM KT_Types WHERE ID=1")).value(0),
                 QStringList({"", "", "0", "0", "0", "<null>"}));
        QCOMPARE(rows(QStringLiteral("SELECT KC_T2 FROM KT_Types WHERE ID=2")).value(0), QStringList({"007"}));
        if (engine == QLatin1String("sqlite")) {
            // SQLite stores a type with each value, so typeof() is asked of the values themselves.
            // The decimal column was left out of the insert, and its default 0 still has to be
            // stored as real, not as integer.
            QCOMPARE(rows(QStringLiteral("SELECT typeof(ID), typeof(KC_T22), typeof(KC_T2), typeof(KC_T1), typeof(KC_T11), "
                                         "typeof(KC_T61) FROM KT_Types WHERE ID=2"))
                         .value(0),
                     QStringList({"integer", "integer", "text", "text", "real", "null"}));
        } else {
            QStringList got;
            // PostgreSQL folds unquoted names to lower case, so the catalog knows KT_Types as
            // kt_types. A lookup with capitals would find nothing.
            for (int type : types)
                got << one(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_name = 'kt_types' "
                                          "AND column_name = 'kc_t%1'").arg(type));
            QCOMPARE(got, QStringList({"character varying", "text", "integer", "double precision", "double precision",
                                       "integer", "integer", "bigint", "smallint", "integer", "integer", "integer",
                                       "smallint", "integer", "bytea"}));
            // The key must also carry a constraint with this exact name, again in lower case.
            QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM pg_constraint WHERE conname = 'pk_kt_types'")),
                     QStringLiteral("1"));
        }
    }

    // Each row gives a default as stored in the column's definition and the value that existing
    // rows should then hold.
    void defaultFill_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QString>("locale");   // the user's; "" the tests' own
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            // The locale is left out in most rows; the empty text then means that the tests' own
            // locale values stay in force.
            auto row = [&engine](const char *name, int type, const QString &d, const QString &v,
                                 const char *locale = "") {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << type << d << v << QString::fromLatin1(locale);
            };
            row("text with apostrophe", 1, QStringLiteral("O'Brien's"), QStringLiteral("O'Brien's"));
            row("long text", 2, QStringLiteral("a\\b "), QStringLiteral("a\\b "));
            row("check box yes", 25, QStringLiteral("yes"), QStringLiteral("1"));
            row("check box empty", 25, QString(), QStringLiteral("0"));
            row("integer", 10, QStringLiteral("42"), QStringLiteral("42"));
            row("empty date", 20, QString(), QStringLiteral("0"));
            // A number default is read as a stored one, alike for every user.
            row("three decimals under German", 11, QStringLiteral("1.1250"), QStringLiteral("1.125"), "de_DE");
            // The stored text decides how a number is read, not the user's locale: 1,5 is 1.5 for
            // an English user too. 1.000 is one thousand, while 1.1250 in the first of these rows
            // is a decimal number and becomes 1.125.
            row("older German decimal under English", 11, QStringLiteral("1,5"), QStringLiteral("1.5"), "en_US");
            row("older German thousand under German", 11, QStringLiteral("1.000"), QStringLiteral("1000"), "de_DE");
        }
    }

    // Creates a column on a table that already has rows and checks that both of them receive the
    // default.
    void defaultFill()
    {
        QFETCH(QString, engine);
        QFETCH(int, dataType);
        QFETCH(QString, defaultValue);
        QFETCH(QString, filled);
        QFETCH(QString, locale);
        OPEN_ENGINE(engine);
        // Held in a local of the test, so the locale object exists until the test returns. Without
        // a locale name the pointer is null and no locale is changed.
        const std::unique_ptr<UserLocale> user = locale.isEmpty() ? nullptr : std::make_unique<UserLocale>(locale);
        sqlQuery q;
        QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_Fill")), 1);
        // KC_A has no part in the check; it is there so that two rows can be inserted before KC_B
        // is added.
        QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_Fill"), QStringLiteral("KC_A"), 10, QString(), false), 1);
        exec(QStringLiteral("INSERT INTO KT_Fill (KC_A) VALUES (1)"));
        exec(QStringLiteral("INSERT INTO KT_Fill (KC_A) VALUES (2)"));
        QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_Fill"), QStringLiteral("KC_B"), dataType, defaultValue, false), 1);
        QCOMPARE(rows(QStringLiteral("SELECT KC_B FROM KT_Fill ORDER BY ID")), QList<QStringList>({{filled}, {filled}}));
    }

    void indexesAndDrops_data() { TestPg::addEngineRows(); }
    // Walks one table through creating, dropping and re-creating an index, dropping an indexed
    // column, refused names, dropping the table and dropping the lot. Each step starts from what
    // the one before it left.
    void indexesAndDrops()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine);
        const bool local = engine == QLatin1String("sqlite");
        // The index name is put together from ix_, the table and the column. PostgreSQL stores it
        // in lower case, while the SQLite query lowers the name first, so the same text fits both.
        const QString indexCount = local ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND "
                                                          "lower(name)='ix_kt_idx_kc_code'")
                                         : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname='ix_kt_idx_kc_code'");
        sqlQuery q;
        QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_Idx")), 1);
        QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_Idx"), QStringLiteral("KC_Code"), 1, QString(), true), 1);
        QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_Idx"), QStringLiteral("KC_Keep"), 1, QString(), false), 1);
        // A new column asked to be indexed gets its index on either engine.
        QCOMPARE(one(indexCount), QStringLiteral("1"));

        // A description made by hand, with just the names, the type and the link to the table. The
        // link is required, since the index name and the statement need the table's name as well
        // as the column's.
        dbTable table;
        table.dbName = QStringLiteral("KT_Idx");
        dbColumn code;
        code.parentTable = &table;
        code.colDBname = QStringLiteral("KC_Code");
        code.dataType = 1;
        // On the local file the sort keys, their trigger and their row of the state go with the
        // index and come back with it.
        const QString keyParts = QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM pragma_table_info('KT_Idx') WHERE name = 'sysSort_KC_Code') || "
            "(SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'sysSort_KT_Idx_KC_Code') || "
            "(SELECT COUNT(*) FROM KS_keptIndexes WHERE tableName = 'KT_Idx' AND columnName = 'KC_Code')");
        // The query joins three counts into one text: the sort column, its trigger and its row in
        // KS_keptIndexes. 111 means that all three are present and 000 that none is, so a leftover
        // such as 010 would point at the trigger.
        if (local)
            QCOMPARE(one(keyParts), QStringLiteral("111"));
        QCOMPARE(q.sqlDropIndex(&code), 1);
        QCOMPARE(one(indexCount), QStringLiteral("0"));
        if (local)
            QCOMPARE(one(keyParts), QStringLiteral("000"));
        // The second drop finds no index and answers -1, so a caller can tell a missing index from
        // one that was removed.
        QCOMPARE(q.sqlDropIndex(&code), -1);
        QCOMPARE(q.sqlCreateIndex(&code), 1);
        QCOMPARE(one(indexCount), QStringLiteral("1"));
        if (local)
            QCOMPARE(one(keyParts), QStringLiteral("111"));

        // An indexed column drops with its index.
        exec(QStringLiteral("INSERT INTO KT_Idx (KC_Code, KC_Keep) VALUES ('a', 'b')"));
        // The column goes while its index still stands, so the drop has to remove the index and,
        // on SQLite, the sort keys as well. The row remains, with its identifier and the value of
        // KC_Keep untouched.
        QCOMPARE(q.sqlDropColumn(&code), 1);
        QCOMPARE(one(indexCount), QStringLiteral("0"));
        if (local)
            QCOMPARE(one(keyParts), QStringLiteral("000"));
        QCOMPARE(rows(QStringLiteral("SELECT * FROM KT_Idx")), QList<QStringList>({{"1", "b"}}));
        // Depth 0 shows that dropping the column, which takes several steps, has not left a
        // transaction open behind it.
        QCOMPARE(currentConnection().lTransactionDepth(), 0);

        // Names that are not plain are refused before anything is sent.
        QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_X; DROP TABLE KT_Idx")), -1);
        QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_Idx"), QStringLiteral("KC_A B"), 1, QString(), false), -1);

        QCOMPARE(q.sqlDropTable(&table), 1);
        // rows() hands back a first cell beginning with <error> when a query fails, which is how
        // the test recognises a table that no longer exists.
        QVERIFY(rows(QStringLiteral("SELECT * FROM KT_Idx")).value(0).value(0).startsWith(QStringLiteral("<error>")));

        // The full drop removes the program's tables on the server; the local file keeps them.
        QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_Rest")), 1);
        QCOMPARE(q.sqlCreateTable(QStringLiteral("Other_Rest")), 1);
        QCOMPARE(q.sqlDropAllTables(), 1);
        // The comparison is turned round with !local: on PostgreSQL the query has to fail because
        // KT_Rest is gone, on SQLite it has to work. Other_Rest lacks the program's prefix and
        // survives on both.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM KT_Rest")).value(0).value(0).startsWith(QStringLiteral("<error>")),
                 !local);
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM Other_Rest")), QStringLiteral("0"));
    }

    // Tables made in a schema batch are written with every column added meanwhile, and their
    // indexes; a level rolled back takes its table or column out of the batch; a table that
    // existed before gets its column at once.
    void schemaBatchWritesEachNewTableOnce_data() { TestPg::addEngineRows(); }
    // Between the creation of the batch and write(), the database is asked directly to show which
    // changes have reached it and which are still held back.
    void schemaBatchWritesEachNewTableOnce()
    {
        QFETCH(QString, engine);
        OPEN_ENGINE(engine);
        const bool local = engine == QLatin1String("sqlite");
        // Returns the column names in table order and in lower case, as the engines differ in the
        // case they keep. A table that does not exist gives an empty list rather than an error,
        // and the checks for missing tables below use that.
        const auto columnsOf = [&](const QString &table) {
            QStringList names;
            const QString sql = local ? QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table)
                                      : QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                                       "table_name = lower('%1') ORDER BY ordinal_position").arg(table);
            for (const QStringList &row : rows(sql))
                names << row.value(0).toLower();
            return names;
        };
        const QString indexCount = local ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND "
                                                          "lower(name)='ix_kt_batch_kc_code'")
                                         : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname='ix_kt_batch_kc_code'");
        sqlQuery q;
        QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_Before")), 1);
        {
            // The order of the two objects matters: the batch is declared after the transaction
            // and is therefore destroyed before it, so it does not outlive the transaction it
            // writes in.
            TransactionScope transaction;
            SchemaBatch batch(currentConnection());
            QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_Batch")), 1);
            QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_Batch"), QStringLiteral("KC_Code"), 1, QStringLiteral("x"), true), 1);
            {
                // This inner level ends without a commit and is rolled back at the closing brace.
                // KC_Undone and KT_Gone must leave the batch with it, although both calls reported
                // 1.
                TransactionScope undone;
                QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_Batch"), QStringLiteral("KC_Undone"), 10, QString(), false), 1);
                QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_Gone")), 1);
            }
            QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_Batch"), QStringLiteral("KC_Qty"), 10, QStringLiteral("7"), false), 1);
            // The table that existed gets its column at once; the new one waits.
            QCOMPARE(q.sqlCreateColumn(QStringLiteral("KT_Before"), QStringLiteral("KC_Now"), 10, QString(), false), 1);
            QCOMPARE(columnsOf(QStringLiteral("KT_Before")), QStringList({"id", "kc_now"}));
            // The calls for KT_Batch have returned 1, yet the database does not know the table
            // before write(). Code that runs inside a batch cannot query or fill a new table until
            // then.
            QVERIFY(columnsOf(QStringLiteral("KT_Batch")).isEmpty());
            // write() has to come before the commit, so that the new tables become part of the
            // same transaction.
            QCOMPARE(batch.write(), 1);
            QCOMPARE(transaction.commit(), 1);
        }
        // On the local file the indexed text field's sort keys stand beside it.
        QCOMPARE(columnsOf(QStringLiteral("KT_Batch")),
                 engine == QLatin1String("sqlite") ? QStringList({"id", "kc_code", "syssort_kc_code", "kc_qty"})
                                                   : QStringList({"id", "kc_code", "kc_qty"}));
        // The table of the undone level must not turn up after the commit either.
        QVERIFY(columnsOf(QStringLiteral("KT_Gone")).isEmpty());
        QCOMPARE(one(indexCount), QStringLiteral("1"));
        // A new row takes the columns' plain defaults and its identifier from the table.
        exec(QStringLiteral("INSERT INTO KT_Batch (KC_Code) VALUES ('a')"));
        // The defaults x and 7 given above served to fill rows that already exist, and the new
        // table had none. A row inserted later gets the plain default of the type, so KC_Qty is 0
        // and not 7.
        QCOMPARE(rows(QStringLiteral("SELECT ID, KC_Code, KC_Qty FROM KT_Batch")), QList<QStringList>({{"1", "a", "0"}}));
        // Outside a batch the builder writes at once again.
        QCOMPARE(q.sqlCreateTable(QStringLiteral("KT_After")), 1);
        QCOMPARE(columnsOf(QStringLiteral("KT_After")), QStringList({"id"}));
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
    }

    void directInserts_data() { TestPg::addEngineRows(); }
    // Covers the calls that add the system's own descriptions of columns and tables without going
    // through the in-memory model.
    void directInserts()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        sqlQuery q;
        // An empty table gives 0 and not an error, so the first identifier can be worked out in
        // the same way as the later ones.
        QCOMPARE(q.directGetMaxID(QStringLiteral("KS_sysColumns")), 0);
        QCOMPARE(q.directInsertIntoSysColumns(QStringLiteral("Owner's name"), QStringLiteral("KC_Owner"), 5, 1, 0, QStringLiteral("it's")), 1);
        // This must be the identifier of the new column's row. The call also adds a row to
        // KS_sysDesignObjects, and the checks below look for this number both as ID in
        // KS_sysColumns and as desObjectID there.
        const int first = q.lastInsertedID();
        QCOMPARE(q.directInsertIntoSysColumns(QStringLiteral("State"), QStringLiteral("sysStatus"), 5, 50, 1, QString()), 1);
        const int second = q.lastInsertedID();
        QCOMPARE(q.directInsertIntoSysColumns(QStringLiteral("View name"), QStringLiteral("viewName"), 7, 1, 4, QString()), 1);
        // sysCreatedBy is 0 although user 7 is current: these inserts do not take the current
        // user, while the time still comes from the clock.
        QCOMPARE(rows(QStringLiteral("SELECT colLocalName, defaultValue, sysCreatedBy, sysCreatedOn FROM KS_sysColumns WHERE ID=%1").arg(first))
                     .value(0),
                 QStringList({"Owner's name", "it's", "0", "20240115090000"}));
        // Three columns were added but two design objects exist: the third call, with 4 as its
        // fifth argument, makes none. The location also differs, 1 for the ordinary column and 3
        // for sysStatus.
        QCOMPARE(rows(QStringLiteral("SELECT desObjectID, displayLocation, isVisible, defaultColWidth FROM KS_sysDesignObjects "
                                     "ORDER BY ID")),
                 QList<QStringList>({{QString::number(first), "1", "0", "2000"}, {QString::number(second), "3", "0", "2000"}}));
        QCOMPARE(q.directGetMaxID(QStringLiteral("KS_sysColumns")), q.lastInsertedID());

        QCOMPARE(q.directInsertIntoSysTables(QStringLiteral("Client"), QStringLiteral("Clients"), QStringLiteral("KT_Clients"), 1, 0, true), 1);
        QCOMPARE(q.directInsertIntoSysTables(QStringLiteral("Log"), QStringLiteral("Log's"), QStringLiteral("KS_sysLog"), 3, 20, false), 1);
        // The last argument of the call shows up as the first digit of tblOptionSet: true gives
        // 1001100000 and false 0001100000.
        QCOMPARE(rows(QStringLiteral("SELECT tableLocalNamePL, tblOptionSet, tableCode FROM KS_sysTables ORDER BY ID")),
                 QList<QStringList>({{"Clients", "1001100000", "0"}, {"Log's", "0001100000", "20"}}));
        QCOMPARE(q.directGetValue(QStringLiteral("SELECT tableDBName FROM KS_sysTables WHERE tableCode=20")).toString(),
                 QStringLiteral("KS_sysLog"));
    }

    // ---- views --------------------------------------------------------------------------

    void viewCreateRenameAndLists_data() { TestPg::addEngineRows(); }
    // Creates a view, changes its stored lists, then builds the list texts from a view in memory.
    // The stored row and the object are checked apart, as a change to one does not show in the
    // other.
    void viewCreateRenameAndLists()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        // A second view stored first. It shows that identifiers rise and, further down, that the
        // changes to one view leave its neighbour alone.
        const int other = storeView(QStringLiteral("Other"), 0, 0, 1, 0, 0);
        dbView view;
        view.vwName = QStringLiteral("All & everything");
        view.hostTableID = 1;
        QCOMPARE(view.CreateNewView(), 1);
        QVERIFY(view.ID > other);
        QCOMPARE(rows(QStringLiteral("SELECT viewName, viewType, viewOrder, isDefault, sysCreatedBy FROM KS_sysViews WHERE ID=%1")
                          .arg(view.ID))
                     .value(0),
                 QStringList({"All & everything", "0", "0", "0", "7"}));

        // This call passes the display columns and widths as lists and the sort columns as ready
        // text; the lists are stored joined by commas. A minus in front of an identifier stands
        // for descending order.
        QCOMPARE(view.UpdateViewProperties(QStringList({"101", "102"}), QStringLiteral("7,-12"),
                                           QVariantList({1500, 2000}), QStringLiteral("Renamed")),
                 1);
        const QString lists = QStringLiteral("SELECT viewName, displayColumnList, sortColumnList, colWidthList FROM KS_sysViews "
                                             "WHERE ID=%1").arg(view.ID);
        QCOMPARE(rows(lists).value(0), QStringList({"Renamed", "101,102", "7,-12", "1500,2000"}));
        // Empty texts clear the three lists, but an empty name is not taken over: the view is
        // still called Renamed.
        QCOMPARE(view.UpdateViewProperties(QString(), QString(), QString(), QString()), 1);
        QCOMPARE(rows(lists).value(0), QStringList({"Renamed", "", "", ""}));
        QCOMPARE(rows(QStringLiteral("SELECT viewName FROM KS_sysViews WHERE ID=%1").arg(other)).value(0),
                 QStringList({"Other"}));

        // The list texts of the view in memory.
        QCOMPARE(view.getDisplayColumnsString(), QString());
        QCOMPARE(view.getSortColumnsString(), QString());
        // Adds the same two fields as display columns and as sort keys. The first key ascends and
        // the second descends, so with identifiers 12 and 13 the sort text reads 12,-13, while the
        // display text reads 12,13.
        for (int i = 0; i < 2; ++i) {
            auto *shown = new vwColumn;
            shown->targetColumn = i ? f.iNote : f.iName;
            shown->columnWidth = 1000 * (i + 1);
            view.vwColumnsByID.Add(shown, QString::number(shown->targetColumn->ID));
            auto *key = new vwColumn;
            key->targetColumn = i ? f.iNote : f.iName;
            key->sortDirection = i ? -1 : 1;
            view.sortvwColumnsByID.Add(key, QString::number(key->targetColumn->ID));
        }
        QCOMPARE(view.getDisplayColumnsString(), QStringLiteral("%1,%2").arg(f.iName->ID).arg(f.iNote->ID));
        QCOMPARE(view.getSortColumnsString(), QStringLiteral("%1,-%2").arg(f.iName->ID).arg(f.iNote->ID));
        QCOMPARE(view.getColumnWidthsString(), QStringLiteral("1000,2000"));
        // The ampersand is doubled because Qt takes a single one in menu and button texts as the
        // mark of a shortcut key. The name is still the first one, as UpdateViewProperties()
        // changed the stored name and not the object's vwName.
        QCOMPARE(view.getTitleName(true), QStringLiteral("All && everything"));
    }

    void defaultFlagAgainstSiblings_data() { TestPg::addEngineRows(); }
    // A default belongs to a group of sibling views. Setting it on one has to clear it on the
    // others of that group and on nobody else's, which is why views of several owners are stored
    // side by side.
    void defaultFlagAgainstSiblings()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        // Owners: catalog 1, data menu 5 of catalog 1, relationship field 9 of catalog 1,
        // and catalog 2.
        const QList<QPair<QString, QList<int>>> made = {
            {"sharedA", {0, 0, 1, 0, 0}}, {"sharedB", {0, 0, 1, 0, 0}}, {"mine1", {2, 7, 1, 0, 0}},
            {"mine2", {2, 7, 1, 0, 0}},   {"bobs", {2, 8, 1, 0, 0}},    {"menu", {0, 0, 1, 0, 5}},
            {"field", {0, 0, 1, 9, 0}},   {"field2", {0, 0, 1, 9, 0}},  {"other", {0, 0, 2, 0, 0}}};
        QHash<QString, int> ids;
        for (const auto &m : made)
            ids[m.first] = storeView(m.first, m.second[0], m.second[1], m.second[2], m.second[3], m.second[4]);
        // All views start as the default, a state the program itself would not leave, so that each
        // flag that gets cleared shows up in the list.
        exec(QStringLiteral("UPDATE KS_sysViews SET isDefault=1"));
        auto defaults = [] {
            QStringList names;
            for (const QStringList &r : rows(QStringLiteral("SELECT viewName FROM KS_sysViews WHERE isDefault=1 ORDER BY ID")))
                names << r.value(0);
            return names;
        };
        // Builds the view anew from the table above, because SetDefaultState() finds the siblings
        // from the object's own type, user, table, field and menu. The name must be one of the
        // table, since the search result is used without a check.
        auto setDefault = [&](const QString &name, bool on) {
            dbView v;
            const auto it = std::find_if(made.cbegin(), made.cend(), [&](const auto &m) { return m.first == name; });
            v.ID = ids.value(name);
            v.vwType = it->second[0];
            v.userID = it->second[1];
            v.hostTableID = it->second[2];
            v.xColumnID = it->second[3];
            v.menuID = it->second[4];
            return v.SetDefaultState(on);
        };
        PromptResponder prompts;
        // Just sharedB loses its flag. The views of menu 5, of field 9 and of table 2 are shared
        // ones too, but belong to other groups.
        QCOMPARE(setDefault(QStringLiteral("sharedA"), true), 1);
        QCOMPARE(defaults(), QStringList({"sharedA", "mine1", "mine2", "bobs", "menu", "field", "field2", "other"}));
        // mine1 is cleared, while bobs keeps its flag: it has the same type and table but belongs
        // to user 8.
        QCOMPARE(setDefault(QStringLiteral("mine2"), true), 1);  // as user 7
        QCOMPARE(defaults(), QStringList({"sharedA", "mine2", "bobs", "menu", "field", "field2", "other"}));
        QCOMPARE(setDefault(QStringLiteral("field2"), true), 1);
        QCOMPARE(defaults(), QStringList({"sharedA", "mine2", "bobs", "menu", "field2", "other"}));
        // Switching a default off clears that view's flag and does not hand it to another one.
        QCOMPARE(setDefault(QStringLiteral("menu"), false), 1);
        QCOMPARE(defaults(), QStringList({"sharedA", "mine2", "bobs", "field2", "other"}));
        QCOMPARE(prompts.asked().size(), 0);

        // A failure is rolled back whole and shown (the flag column is made unknown).
        dbColumn *flag = f.views.dbColsByName.value(QStringLiteral("isDefault"));
        QVERIFY(flag);
        // Renaming the column in the model makes the program's statement fail at the database, as
        // no such column exists. The list of defaults is read with plain SQL and is not affected.
        // The name is put back before the checks.
        flag->colDBname = QStringLiteral("noSuchColumn");
        QVERIFY(setDefault(QStringLiteral("sharedB"), true) != 1);
        flag->colDBname = QStringLiteral("isDefault");
        // sharedA must still be the default. Had its flag been cleared before the failure and not
        // rolled back, the group would be left with no default.
        QCOMPARE(defaults(), QStringList({"sharedA", "mine2", "bobs", "field2", "other"}));
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        // One message for one failure, although the write takes more than one step.
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, QStringLiteral("Database error, unable to set default view"));
        QCOMPARE(prompts.asked().first().title, QStringLiteral("SQL Error"));
    }

    void displayOrderMoves_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("moved");  // position from 0; -1 a view outside the set
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("order");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            // Direction 1 moves a view towards the front and 4 towards the end. For instance the
            // third view moved up changes ABCDE to ACBDE.
            auto row = [&engine](const char *name, int moved, int dir, const char *order) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << moved << dir << QString::fromLatin1(order);
            };
            row("third up", 2, 1, "ACBDE");
            row("third down", 2, 4, "ABDCE");
            // At either end, and for a view that is not in the set, the order stays as it was.
            row("first up", 0, 1, "ABCDE");
            row("last down", 4, 4, "ABCDE");
            row("not in the set", -1, 1, "ABCDE");
        }
    }

    // Stores five views, moves one and compares the order twice, in the database and in the list
    // handed to the call.
    void displayOrderMoves()
    {
        QFETCH(QString, engine);
        QFETCH(int, moved);
        QFETCH(int, direction);
        QFETCH(QString, order);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        // The vector owns the views while the list holds bare pointers to them. The pointers stay
        // valid when the vector grows, since just the unique_ptrs move and not the views.
        std::vector<std::unique_ptr<dbView>> owned;
        QList<dbView *> set;
        for (const QChar name : QStringLiteral("ABCDE")) {
            auto view = std::make_unique<dbView>();
            view->ID = storeView(QString(name), 0, 0, 1, 0, 0);
            set << view.get();
            owned.push_back(std::move(view));
        }
        dbView outsider;
        outsider.ID = storeView(QStringLiteral("Z"), 0, 0, 1, 0, 0);
        dbView *target = moved < 0 ? &outsider : set.at(moved);
        target->UpdateDisplayOrder(set, direction);
        QString stored;
        // New views are stored with order 0, so the condition viewOrder > 0 shows that the five
        // were numbered. This is expected even in the rows where nothing moves.
        for (const QStringList &r : rows(QStringLiteral("SELECT viewName FROM KS_sysViews WHERE viewOrder > 0 ORDER BY viewOrder")))
            stored += r.value(0);
        QCOMPARE(stored, order);
        // The view outside the set keeps order 0, even in the row where it is the one asked to
        // move.
        QCOMPARE(one(QStringLiteral("SELECT viewOrder FROM KS_sysViews WHERE viewName='Z'")), QStringLiteral("0"));
        QString setOrder;
        // The call rearranges the caller's list too, so the display can follow it without a
        // reload. as_const keeps the loop from detaching the Qt list.
        for (const dbView *v : std::as_const(set))
            setOrder += one(QStringLiteral("SELECT viewName FROM KS_sysViews WHERE ID=%1").arg(v->ID));
        QCOMPARE(setOrder, order);
    }

    void viewTypeChanges_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("stored");  // viewType, userID, sysModifiedOn
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            auto row = [&engine](const char *name, int req, int res, const QStringList &s) {
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name))) << engine << req << res << s;
            };
            // The view starts as type 2 of user 8. Type 2 hands it to the current user 7, and type
            // 0 sets the user to 0, as a shared view has no owner. Types 1 and 3 are refused with
            // 0, and the old modification stamp proves that nothing was written.
            row("personal", 2, 1, {"2", "7", "20240115100000"});
            row("shared", 0, 1, {"0", "0", "20240115100000"});
            row("refused 1", 1, 0, {"2", "8", "20240115090000"});
            row("refused 3", 3, 0, {"2", "8", "20240115090000"});
        }
    }

    void viewTypeChanges()
    {
        QFETCH(QString, engine);
        QFETCH(int, requested);
        QFETCH(int, result);
        QFETCH(QStringList, stored);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        dbView view;
        view.ID = storeView(QStringLiteral("Mine"), 2, 8, 1, 0, 0);
        // Moves the time to 10:00 after the view was stored, so a new stamp can be told from the
        // one made at creation.
        m_clock.advance(3600);
        QCOMPARE(view.SetViewType(requested), result);
        QCOMPARE(rows(QStringLiteral("SELECT viewType, userID, sysModifiedOn FROM KS_sysViews WHERE ID=%1").arg(view.ID)).value(0),
                 stored);
    }

    // Each engine runs one deletion that succeeds and two that fail at a different dependent
    // table.
    void deleteViewWithDependants_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failingTable");  // "" none
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            QTest::newRow(qPrintable(engine + QStringLiteral(" whole"))) << engine << QString();
            QTest::newRow(qPrintable(engine + QStringLiteral(" report items fail"))) << engine << QStringLiteral("designs");
            QTest::newRow(qPrintable(engine + QStringLiteral(" filter items fail"))) << engine << QStringLiteral("filters");
        }
    }

    // Deleting a view also removes its report sections with their items and its filter, and
    // unlinks copies made from it. The test counts all of these before and after, for the whole
    // run and for the two broken ones.
    void deleteViewWithDependants()
    {
        QFETCH(QString, engine);
        QFETCH(QString, failingTable);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        dbView shared;
        shared.ID = storeView(QStringLiteral("Shared"), 0, 0, 1, 0, 0);
        const int copy = storeView(QStringLiteral("Copy"), 2, 7, 1, 0, 0, shared.ID);
        const int keep = storeView(QStringLiteral("Keep"), 0, 0, 1, 0, 0);
        // Two report sections through the view, one through another; two items each.
        for (int viewID : {shared.ID, shared.ID, keep}) {
            exec(QStringLiteral("INSERT INTO KS_sysReportSections (secType, secViewID) VALUES (5, %1)").arg(viewID));
            // The highest identifier is the section just inserted, as nothing else writes to this
            // table meanwhile.
            const QString section = one(QStringLiteral("SELECT MAX(ID) FROM KS_sysReportSections"));
            for (int i = 0; i < 2; ++i)
                exec(QStringLiteral("INSERT INTO KS_sysDesignObjects (desObjectType, displayLocation, desPrintSectionID) "
                                    "VALUES (26, 10, %1)").arg(section));
        }
        // A form placement (section 0) is never touched.
        exec(QStringLiteral("INSERT INTO KS_sysDesignObjects (desObjectType, displayLocation, desPrintSectionID) VALUES (2, 1, 0)"));
        // Storing an empty filter for a view that has none counts as success, not as nothing done.
        QCOMPARE(shared.WriteFilterSet(QList<dbFilter *>()), 1);
        std::vector<std::unique_ptr<dbFilter>> set;
        set.emplace_back(condition(1, 0, f.iName, 1, QStringLiteral("x")));
        QCOMPARE(shared.WriteFilterSet({set[0].get()}), 1);

        // Packs four counts and the copy's link into one row, so the state before and after can be
        // compared as a single list.
        const QString state = QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM KS_sysViews), (SELECT COUNT(*) FROM KS_sysReportSections), "
            "(SELECT COUNT(*) FROM KS_sysDesignObjects), (SELECT COUNT(*) FROM KS_sysFilterItems), "
            "(SELECT globalViewID FROM KS_sysViews WHERE ID=%1)").arg(copy);
        const QStringList before = rows(state).value(0);
        QCOMPARE(before, QStringList({"3", "3", "7", "1", QString::number(shared.ID)}));

        // The failure is made by renaming the table in the model: the delete then names a table
        // the database does not have. Which table breaks decides how far the deletion gets before
        // it fails.
        dbTable *broken = failingTable == QLatin1String("designs") ? &f.designs
                        : failingTable == QLatin1String("filters") ? &f.filters
                                                                   : nullptr;
        if (broken)
            broken->dbName = QStringLiteral("KS_sysMissing");
        PromptResponder prompts;
        const int result = shared.DeleteViewFromDB();
        // The right name is put back before the first check, so the section deletion at the end of
        // the test works on the real table again.
        if (broken)
            broken->dbName = failingTable == QLatin1String("designs") ? QStringLiteral("KS_sysDesignObjects")
                                                                      : QStringLiteral("KS_sysFilterItems");
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        if (!broken) {
            QCOMPARE(result, 1);
            // Two views stay, one section, and three items: the two of the kept section and the
            // form placement. The filter row is gone, and the copy remains with its link set to 0.
            QCOMPARE(rows(state).value(0), QStringList({"2", "1", "3", "0", "0"}));
            QCOMPARE(rows(QStringLiteral("SELECT viewName FROM KS_sysViews ORDER BY ID")),
                     QList<QStringList>({{"Copy"}, {"Keep"}}));
        } else {
            QCOMPARE(result, -3);
            // The state is the same as before the call, so the steps that had already succeeded
            // were rolled back with the one that failed.
            QCOMPARE(rows(state).value(0), before);
        }
        // Deleting a view that was never stored selects nothing of the others.
        dbView unsaved;
        // The two answers differ: a view that was not stored gives 0, while the section gives 1.
        // The count after it matters more: a section without an identifier must not take the
        // placement along, whose desPrintSectionID is 0.
        QCOMPARE(unsaved.DeleteViewFromDB(), 0);
        dbPrintSection none;
        QCOMPARE(none.DeleteSectionFromDB(), 1);
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KS_sysDesignObjects WHERE desPrintSectionID=0")), QStringLiteral("1"));
    }

    // ---- filter items -----------------------------------------------------------------

    void filterSetsWrittenWhole_data() { TestPg::addEngineRows(); }
    // Writes filter trees and loads them back, then checks that a failing set does not damage the
    // stored one and that an empty set removes it.
    void filterSetsWrittenWhole()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        dbView view;
        view.ID = storeView(QStringLiteral("Filtered"), 0, 0, 1, 0, 0);

        // A AND (B OR C), written children first so that the rows come out of tree order.
        std::vector<std::unique_ptr<dbFilter>> tree;
        // Item 1 is the AND at the top, with item 5 and the OR of item 2 below it; items 3 and 4
        // belong to that OR. The parent numbers alone carry the structure, not the order in the
        // list.
        tree.emplace_back(condition(3, 2, f.iCount, 5, QStringLiteral("10")));
        tree.emplace_back(condition(4, 2, f.iName, 9, QStringLiteral("o'k")));
        tree.emplace_back(logic(2, 1, 2));
        tree.emplace_back(condition(5, 1, f.iFlag, 1, QStringLiteral("1")));
        tree.emplace_back(logic(1, 0, 1));
        QList<dbFilter *> set;
        for (const auto &item : tree)
            set << item.get();
        QCOMPARE(view.WriteFilterSet(set), 1);
        // Compares one operator row and one condition row. An operator has 0 in its field columns
        // and an empty value, and a condition has 0 for the operator type.
        QCOMPARE(rows(QStringLiteral("SELECT itemID, parentID, isLogicOperator, logicType, columnID1, columnID2, compType, "
                                     "compValue FROM KS_sysFilterItems WHERE itemID IN (1, 4) ORDER BY itemID")),
                 QList<QStringList>({{"1", "0", "1", "1", "0", "0", "0", ""},
                                     {"4", "2", "0", "0", QString::number(f.iName->ID), "0", "9", "o'k"}}));

        view.ReloadFilterCollectionFromDB();
        QCOMPARE(view.vwFiltersByID.Count(), 5);
        // Item 1 was written last but comes first after the reload, so the order follows the item
        // number. The collection's keys are the item numbers as text, as the lookup of 4 shows.
        QCOMPARE(view.vwFiltersByID.at(0)->itemIndex, qint16(1));
        QVERIFY(view.vwFiltersByID.at(0)->isLogicOperator);
        const dbFilter *b = view.vwFiltersByID.value(QStringLiteral("4"));
        QVERIFY(b);
        QCOMPARE(b->GetDataColumn(), f.iName);
        QCOMPARE(b->compValue, QStringLiteral("o'k"));
        QCOMPARE(b->parentIndex, qint16(2));

        // A set whose third insert fails keeps the previous set and leaves no transaction.
        std::vector<std::unique_ptr<dbFilter>> bad;
        // The second and third conditions share item number 2, which the table does not accept for
        // one view. By then the old rows have been removed and two new ones written, so just a
        // rollback can bring back the five.
        bad.emplace_back(logic(1, 0, 2));
        bad.emplace_back(condition(2, 1, f.iName, 1, QStringLiteral("a")));
        bad.emplace_back(condition(2, 1, f.iName, 1, QStringLiteral("b")));  // repeated index
        bad.emplace_back(condition(3, 1, f.iName, 1, QStringLiteral("c")));
        PromptResponder prompts;
        QCOMPARE(view.WriteFilterSet({bad[0].get(), bad[1].get(), bad[2].get(), bad[3].get()}), -3);
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KS_sysFilterItems WHERE viewID=%1").arg(view.ID)),
                 QStringLiteral("5"));
        // The object's own filter is unchanged as well: a failed write must not leave memory and
        // database apart.
        QCOMPARE(view.vwFiltersByID.Count(), 5);

        // One condition is one row under no parent; an empty set deletes the filter.
        std::vector<std::unique_ptr<dbFilter>> single;
        // A single condition needs no operator above it and is stored with parent 0, so the reload
        // gives one item that is not an operator.
        single.emplace_back(condition(1, 0, f.iName, 1, QStringLiteral("z")));
        QCOMPARE(view.WriteFilterSet({single[0].get()}), 1);
        view.ReloadFilterCollectionFromDB();
        QCOMPARE(view.vwFiltersByID.Count(), 1);
        QVERIFY(!view.vwFiltersByID.at(0)->isLogicOperator);
        // An empty set is a valid way to remove the filter and returns 1, unlike the empty set
        // list of a row write, which returns 0.
        QCOMPARE(view.WriteFilterSet(QList<dbFilter *>()), 1);
        view.ReloadFilterCollectionFromDB();
        QCOMPARE(view.vwFiltersByID.Count(), 0);
    }

    // A filter can outlive a field it refers to. The row names three fields, and the second
    // identifier, 999999, belongs to none.
    void filterReloadSkipsMissingFields()
    {
        WriteFixture f;
        OPEN_FIXTURE(QStringLiteral("sqlite"), f);
        dbView view;
        view.ID = storeView(QStringLiteral("Filtered"), 0, 0, 1, 0, 0);
        exec(QStringLiteral("INSERT INTO KS_sysFilterItems (viewID, itemID, parentID, isLogicOperator, logicType, columnID1, "
                            "columnID2, columnID3, compType, compValue) VALUES (%1, 1, 0, 0, 0, %2, 999999, %3, 1, 'v')")
                 .arg(view.ID)
                 .arg(f.iName->ID)
                 .arg(f.iNote->ID));
        PromptResponder prompts;
        view.ReloadFilterCollectionFromDB();
        QCOMPARE(view.vwFiltersByID.Count(), 1);
        const dbFilter *item = view.vwFiltersByID.at(0);
        QCOMPARE(item->targetColumn1, f.iName);
        // The unknown field becomes a null pointer, while the item and its other two fields are
        // kept. Code that walks the three fields has to allow for such a gap.
        QCOMPARE(item->targetColumn2, nullptr);
        QCOMPARE(item->targetColumn3, f.iNote);
        // The third field is the one returned, so the lookup gets past the missing second field
        // instead of stopping at the first.
        QCOMPARE(item->GetDataColumn(), f.iNote);
    }

    // Item numbers are kept in 16 bits: 65537 would come back as item 1 and drop the real one.
    void filterReloadRefusesItemNumbersBeyondSixteenBits()
    {
        WriteFixture f;
        OPEN_FIXTURE(QStringLiteral("sqlite"), f);
        dbView view;
        view.ID = storeView(QStringLiteral("Filtered"), 0, 0, 1, 0, 0);
        // Inserted with plain SQL, because condition() cuts its numbers to 16 bits and could not
        // produce such a row.
        for (int item : {1, 65537})
            exec(QStringLiteral("INSERT INTO KS_sysFilterItems (viewID, itemID, parentID, isLogicOperator, logicType, "
                                "columnID1, compType, compValue) VALUES (%1, %2, 0, 0, 0, %3, 1, 'v')")
                     .arg(view.ID)
                     .arg(item)
                     .arg(f.iName->ID));
        PromptResponder prompts;
        view.ReloadFilterCollectionFromDB();
        // The filter is refused as a whole: item 1 is valid but is not loaded either, since half a
        // filter would select other rows than the one that was stored.
        QCOMPARE(view.vwFiltersByID.Count(), 0);
    }
};

// The include after this line brings in the code that moc generates. It is needed because the
// class with Q_OBJECT is defined in a source file and not in a header, and it must come after the
// class.
QV_TEST_MAIN(QueryWritesTest)
#include "tst_query_writes.moc"
