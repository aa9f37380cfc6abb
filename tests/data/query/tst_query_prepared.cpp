/*
 * Writes rows through sqlQuery and BoundStatement on a freshly opened database, then reads them
 * back to compare stored values, audit stamps, result codes and error texts. Each test opens a
 * database for its engine and lets a WriteFixture create the tables; after that, writes and the
 * reading helpers work on the current connection. The tests also share the current user, the last
 * error text and a manual clock, which init sets back before each data row where it matters. The
 * value comparison is the one test that keeps its database between data rows, because building one
 * per row would be slow and is not needed.
 */
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WriteFixture.h"

#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/BoundStatement.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

#include <QScopeGuard>
#include <QTemporaryDir>

using namespace WriteFixtures;

namespace {

// A field's stored value as the engine holds it: its storage class and exact value on the
// local file, its null flag and text on the server.
QString storedValue(const QString &column, int id)
{
    // Reading the storage class beside the quoted value keeps apart what would look alike as plain
    // text: the integer 12 gives integer:12, the text 12 gives text:'12'.
    const bool local = currentConnection().dbProvider == 1;
    // On both engines NULL still gives a non-empty text, and on the server an empty text gives
    // "value:" while NULL gives "null". The comparison relies on this when it demands a non-empty
    // result.
    const QString sql = local ? QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM KT_Items WHERE ID=%2")
                              : QStringLiteral("SELECT CASE WHEN %1 IS NULL THEN 'null' ELSE 'value:' || %1::text END "
                                               "FROM KT_Items WHERE ID=%2");
    return one(sql.arg(column).arg(id));
}

} // namespace

// Row writes prepared once and run with bound values, against the same writes as literals.
class QueryPreparedTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    // Time stands still unless a test advances it, so stamps can be compared to exact values.
    ManualClock m_clock{QDateTime(QDate(2024, 1, 15), QTime(9, 0, 0))};
    // The database of the value rows, made once per engine.
    std::unique_ptr<WriteFixture> m_values;
    // Engine that m_values was built for. It is set after the fixture has opened, so a failed
    // opening leaves it empty and the next row builds again instead of using half a fixture.
    QString m_valuesEngine;

    // Opens the new database first and then has the fixture create its tables there. False comes
    // with the reason in error, which the macro below shows as the failure message.
    bool openFixture(const QString &engine, WriteFixture &f, QString *error)
    {
        if (!TestConnection::openNew(engine, m_dataRoot, QStringLiteral("qv_tst_query_prepared"))) {
            *error = QStringLiteral("the database could not be opened");
            return false;
        }
        return f.create(error);
    }

// A macro and not a function, because QVERIFY2 returns from the function it stands in: here a
// failure ends the test itself, where in a helper it would end the helper and let the test run on
// without a database.
#define OPEN_FIXTURE(engine, fixture)                                                              \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QString openError;                                                                         \
        QVERIFY2(openFixture(engine, fixture, &openError), qPrintable(openError));                 \
    } while (false)

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        // mkpath creates the missing parents too, so this one call makes both the data folder and
        // its db folder.
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setLocaleValues(LocaleValues());
        setClock(&m_clock);
    }
    // Qt Test runs this before each data row, not just once for each test function.
    void init()
    {
        // Any other test opens a database of its own, so the shared fixture is dropped first. The
        // function is matched by its name as text: after a rename that misses this line, the
        // fixture would be rebuilt for each value row.
        if (QLatin1String(QTest::currentTestFunction()) != QLatin1String("preparedWritesStoreWhatLiteralsStore")) {
            m_values.reset();
            m_valuesEngine.clear();
        }
        // Tests move the clock and change the user, and the expected stamps start from 09:00:00
        // and user 7.
        m_clock.setNow(QDateTime(QDate(2024, 1, 15), QTime(9, 0, 0)));
        setCurrentUserID(7);
    }
    void cleanupTestCase()
    {
        m_values.reset();
        currentConnection().DisconnectDB();
        // The clock is a member of this object, so the global pointer to it must not outlast the
        // object.
        setClock(nullptr);
    }

    // Every awkward value is stored by the prepared insert and update exactly as the literal
    // insert and update store it, or refused by both with the same reason.
    void preparedWritesStoreWhatLiteralsStore_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("fits");
        // One character more than the small text field takes; the case at exactly the limit has to
        // pass.
        const QString longText(SqlDialect::smallTextLimit + 1, QLatin1Char('x'));
        // The last member says whether the write is accepted. Three cases are refused: text one
        // character too long, "abc" for a number, and 99999999999, which is beyond the 2147483647
        // of a 32-bit integer. The binary value is given its length of 4 because it begins with a
        // zero byte, where a plain C string would end.
        const QList<std::tuple<const char *, const char *, QVariant, bool>> cases = {
            {"quotes", "KC_Name", QStringLiteral("it's ''quoted'' \\' ?"), true},
            {"empty text", "KC_Name", QStringLiteral(""), true},
            {"null text", "KC_Name", QVariant(), true},
            {"text with NUL", "KC_Name", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), true},
            {"small text at the limit", "KC_Name", QString(SqlDialect::smallTextLimit, QLatin1Char('y')), true},
            {"small text over the limit", "KC_Name", longText, false},
            {"long text over the small limit", "KC_Note", longText + QStringLiteral("\r\nend"), true},
            {"integer", "KC_Count", -42, true},
            {"integer text", "KC_Count", QStringLiteral(" 1234 "), true},
            {"empty integer", "KC_Count", QString(), true},
            {"null integer", "KC_Count", QVariant(), true},
            {"negative zero", "KC_Amount", QStringLiteral("-0"), true},
            {"decimal text", "KC_Amount", QStringLiteral("12.50"), true},
            {"many decimals", "KC_Amount", QStringLiteral("0.123456789012345678"), true},
            {"large decimal", "KC_Amount", QStringLiteral("123456789012345.5"), true},
            {"decimal double", "KC_Amount", 0.1, true},
            {"exponent", "KC_Amount", QStringLiteral("1.5E-05"), true},
            {"no number", "KC_Amount", QStringLiteral("abc"), false},
            {"integer too large", "KC_Count", QStringLiteral("99999999999"), false},
            {"date-time digits", "KC_When", QStringLiteral("20240115093000"), true},
            {"empty date", "KC_When", QString(), true},
            {"check box word", "KC_Flag", QStringLiteral("evet"), true},
            {"check box no", "KC_Flag", QStringLiteral("no"), true},
            {"computed text", "KC_CalcText", QStringLiteral("x'y"), true},
            {"binary", "KC_Data", QByteArray("\x00\x01'\xff", 4), true},
            {"empty binary is null", "KC_Data", QByteArray(), true},
        };
        // Engines form the outer loop so that all rows of one engine follow each other. With the
        // loops swapped, the shared database would be rebuilt at each change of engine, which is
        // at each row.
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            for (const auto &[name, field, value, fits] : cases)
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name)))
                    << engine << QString::fromLatin1(field) << value << fits;
        }
    }

    void preparedWritesStoreWhatLiteralsStore()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, fits);
        if (m_valuesEngine != engine) {
            m_values.reset();
            m_valuesEngine.clear();
            m_values = std::make_unique<WriteFixture>();
            // The binary column has to be added before the macro creates the tables, or the table
            // would lack it.
            m_values->add(m_values->items, QStringLiteral("KC_Data"), 61);
            OPEN_FIXTURE(engine, (*m_values));
            m_valuesEngine = engine;
        }
        WriteFixture &f = *m_values;
        // Rows of earlier cases stay in the shared table, so the count is compared with this
        // starting value and not with a fixed number.
        const QString countBefore = one(QStringLiteral("SELECT COUNT(*) FROM KT_Items"));
        dbColumn *column = f.items.GetColumnObjectFromDBName(field);
        QVERIFY(column);

        // One row by each path, each first inserted with the value, then a second row updated to it.
        int ids[2][2] = {{0, 0}, {0, 0}};
        QString reasons[2];
        // Pass 0 writes literals and pass 1 binds values. The pass is the first index of ids and
        // the index of reasons; the second index of ids is 0 for the inserted row and 1 for the
        // updated one.
        for (int prepared = 0; prepared < 2; ++prepared) {
            sqlQuery q;
            q.bPrepareWrites = prepared == 1;
            q.bDisableErrorReporting = true;
            q.insertUpdateSetColumnValue(f.iName, QStringLiteral("row"));
            q.insertUpdateSetColumnValue(column, value);
            // Cleared so that the reason read after the insert belongs to this pass and cannot be
            // left over from the one before.
            setLastErrorText(QString());
            const int inserted = q.sqlInsert(&f.items);
            reasons[prepared] = lastErrorText();
            QCOMPARE(inserted, fits ? 1 : -3);
            // The placeholder shows that the prepared path was really taken; without this check
            // both passes could write literals and still agree. A refused value must leave no such
            // statement text.
            QCOMPARE(q.lastStatementText().contains(QStringLiteral("VALUES (?")), prepared == 1 && fits);
            ids[prepared][0] = q.lastInsertedID();

            // The row to be updated comes from a separate query without the tested value, so a
            // refused value still finds a row to be refused on.
            sqlQuery plain;
            plain.insertUpdateSetColumnValue(f.iName, QStringLiteral("to update"));
            QCOMPARE(plain.sqlInsert(&f.items), 1);
            ids[prepared][1] = plain.lastInsertedID();
            // Without this the update would carry the name from the insert as well as the tested
            // column.
            q.clearSetColumns();
            q.insertUpdateSetColumnValue(column, value);
            QCOMPARE(q.sqlUpdateSingleRowByID(&f.items, ids[prepared][1]), fits ? 1 : -3);
        }
        QCOMPARE(reasons[1], reasons[0]);
        if (!fits) {
            // Each pass adds its "to update" row and has its other insert refused, so a count of
            // 10 must become 12.
            QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM KT_Items")), QString::number(countBefore.toInt() + 2));
            return;
        }
        // Kind 0 compares the two inserted rows, kind 1 the two updated ones.
        for (int kind = 0; kind < 2; ++kind) {
            const QString literal = storedValue(field, ids[0][kind]);
            QVERIFY(!literal.isEmpty());
            QCOMPARE(storedValue(field, ids[1][kind]), literal);
        }
    }

    // One statement serves every row of the same set list; each row gets its own audit stamps;
    // a stamp the caller sets wins; another set list gets a statement of its own.
    void preparedRowsTakeTheirOwnStamps_data() { TestPg::addEngineRows(); }
    void preparedRowsTakeTheirOwnStamps()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        sqlQuery q;
        q.bPrepareWrites = true;
        QList<int> ids;
        for (int row = 0; row < 3; ++row) {
            q.clearSetColumns();
            q.insertUpdateSetColumnValue(f.iName, QStringLiteral("row %1").arg(row));
            q.insertUpdateSetColumnValue(f.iCount, row);
            QCOMPARE(q.sqlInsert(&f.items), 1);
            ids << q.lastInsertedID();
            // Clock and user change after each insert, so a stamp bound once and reused would show
            // up. Row 0 is written at 09:00 by user 7, row 1 at 09:01 by 8, row 2 at 09:02 by 9;
            // the loop ends at 09:03 with user 10, which the updates below carry.
            m_clock.advance(60);
            setCurrentUserID(8 + row);
        }
        // Rising identifiers make ORDER BY ID the order of insertion, which the expected lists
        // depend on.
        QVERIFY(ids.at(0) > 0 && ids.at(1) > ids.at(0) && ids.at(2) > ids.at(1));
        const QString sql = QStringLiteral("SELECT KC_Name, KC_Count, sysCreatedBy, sysCreatedOn, sysModifiedOn FROM KT_Items "
                                           "ORDER BY ID");
        QCOMPARE(rows(sql), QList<QStringList>({{"row 0", "0", "7", "20240115090000", "20240115090000"},
                                                {"row 1", "1", "8", "20240115090100", "20240115090100"},
                                                {"row 2", "2", "9", "20240115090200", "20240115090200"}}));

        // Updates by identifier: only that row; a caller's stamp wins; another set list.
        q.clearSetColumns();
        q.insertUpdateSetColumnValue(f.iCount, 40);
        QCOMPARE(q.sqlUpdateSingleRowByID(&f.items, ids.at(1)), 1);
        q.clearSetColumns();
        q.insertUpdateSetColumnValue(f.iCount, 41);
        // Only the time is set by the caller, so the modifying user is still stamped: row 2 ends
        // with user 10 and the year 2020.
        q.insertUpdateSetColumnValue(f.iModifiedOn, QStringLiteral("20200101000000"));
        QCOMPARE(q.sqlUpdateSingleRowByID(&f.items, ids.at(2)), 1);
        q.clearSetColumns();
        q.insertUpdateSetColumnValue(f.iName, QStringLiteral("renamed"));
        QCOMPARE(q.sqlUpdateSingleRowByID(&f.items, ids.at(0)), 1);
        QCOMPARE(rows(QStringLiteral("SELECT KC_Name, KC_Count, sysModifiedBy, sysModifiedOn FROM KT_Items ORDER BY ID")),
                 QList<QStringList>({{"renamed", "0", "10", "20240115090300"},
                                     {"row 1", "40", "10", "20240115090300"},
                                     {"row 2", "41", "10", "20200101000000"}}));
        // An identifier naming no record changes nothing and the statement ran.
        q.clearSetColumns();
        q.insertUpdateSetColumnValue(f.iCount, 1);
        // The result 1 says that the statement ran, not that a row was changed.
        QCOMPARE(q.sqlUpdateSingleRowByID(&f.items, 999), 1);
        // The counts are 0, 40 and 41, which give 81; had the update touched a row, its count
        // would be 1 and the sum different.
        QCOMPARE(one(QStringLiteral("SELECT SUM(KC_Count) FROM KT_Items")), QStringLiteral("81"));

        // A table without stamps and an empty set list, as the literal writes.
        q.clearSetColumns();
        q.insertUpdateSetColumnValue(f.pName, QStringLiteral("p"));
        QCOMPARE(q.sqlInsert(&f.plain), 1);
        QVERIFY(!q.lastStatementText().contains(QStringLiteral("sys")));
        q.clearSetColumns();
        // With nothing to set, insert and update both return 0, apart from the -3 of a refused
        // write.
        QCOMPARE(q.sqlInsert(&f.items), 0);
        QCOMPARE(q.sqlUpdateSingleRowByID(&f.items, ids.at(0)), 0);
    }

    // On the system clock each row is stamped with the time of its write, to the second.
    void preparedStampsOnTheSystemClock()
    {
        WriteFixture f;
        OPEN_FIXTURE(QStringLiteral("sqlite"), f);
        setClock(nullptr);
        // The failing checks return early, so a guard puts the manual clock back on each way out;
        // the tests that follow need it.
        const auto restore = qScopeGuard([this] { setClock(&m_clock); });
        // Year first and fixed width, so comparing these texts as strings compares the times.
        const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        sqlQuery q;
        q.bPrepareWrites = true;
        for (int row = 0; row < 3; ++row) {
            q.clearSetColumns();
            q.insertUpdateSetColumnValue(f.iName, QStringLiteral("row %1").arg(row));
            QCOMPARE(q.sqlInsert(&f.items), 1);
        }
        const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        const QList<QStringList> stamps = rows(QStringLiteral("SELECT sysCreatedOn, sysModifiedOn FROM KT_Items ORDER BY ID"));
        QCOMPARE(stamps.size(), 3);
        for (const QStringList &stamp : stamps) {
            // The bounds include both ends because the stamps are cut to the second and the whole
            // loop may run within one.
            QVERIFY2(stamp.value(0) >= before && stamp.value(0) <= after, qPrintable(stamp.value(0)));
            QCOMPARE(stamp.value(1), stamp.value(0));
        }
    }

    // A refused row inside a transaction leaves the transaction usable (on the server through the
    // statement's savepoint); the statement stays prepared for the next rows.
    void refusedRowInATransactionSpoilsNothing_data() { TestPg::addEngineRows(); }
    void refusedRowInATransactionSpoilsNothing()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        // The index lets the database itself refuse the second "a", after the value has passed the
        // checks made before the statement runs.
        exec(QStringLiteral("CREATE UNIQUE INDEX UX_itemName ON KT_Items (KC_Name)"));
        sqlQuery q;
        q.bPrepareWrites = true;
        q.bDisableErrorReporting = true;
        TransactionScope transaction;
        QVERIFY(transaction.isOpen());
        const QStringList names = {"a", "b", "a", "c"};
        QList<int> results;
        for (const QString &name : names) {
            q.clearSetColumns();
            q.insertUpdateSetColumnValue(f.iName, name);
            results << q.sqlInsert(&f.items);
        }
        // PostgreSQL rejects further statements in a transaction after an error until it is rolled
        // back to a savepoint, so the final 1 for "c" shows that the refusal was contained.
        QCOMPARE(results, QList<int>({1, 1, -3, 1}));
        QVERIFY(!lastErrorText().isEmpty());
        QCOMPARE(transaction.commit(), statusDone);
        QCOMPARE(rows(QStringLiteral("SELECT KC_Name FROM KT_Items ORDER BY ID")), QList<QStringList>({{"a"}, {"b"}, {"c"}}));
    }

    // The connection's prepared statement: parsed at its first run, let go when the connection
    // closes, prepared again after it opened; a failure is reported with the statement's text.
    void boundStatementFollowsTheConnection_data() { TestPg::addEngineRows(); }
    void boundStatementFollowsTheConnection()
    {
        QFETCH(QString, engine);
        WriteFixture f;
        OPEN_FIXTURE(engine, f);
        dbConnection &conn = currentConnection();
        // RETURNING hands the new identifier back as a result row, so it is read from the result
        // with value(0, 0).
        BoundStatement insert(conn, QStringLiteral("INSERT INTO KT_Plain (KC_Name) VALUES (?) RETURNING ID"));
        QVERIFY(!insert.isPrepared());
        SqlResult first = conn.Execute(insert, {QStringLiteral("one")});
        QVERIFY2(first.ok, qPrintable(first.errorText));
        QVERIFY(insert.isPrepared());
        const int firstID = first.value(0, 0).toInt();
        QVERIFY(firstID > 0);
        // The next identifier in line shows that the second run added exactly one row.
        QCOMPARE(conn.Execute(insert, {QStringLiteral("two")}).value(0, 0).toInt(), firstID + 1);

        // A prepared statement belongs to its database session, so the old handle is worthless
        // after reconnecting. The same object must notice this and prepare itself again at its
        // next run.
        QVERIFY(conn.Reconnect());
        QVERIFY(!insert.isPrepared());
        const SqlResult third = conn.Execute(insert, {QStringLiteral("three")});
        QVERIFY2(third.ok, qPrintable(third.errorText));
        QVERIFY(insert.isPrepared());
        QCOMPARE(rows(QStringLiteral("SELECT KC_Name FROM KT_Plain ORDER BY ID")),
                 QList<QStringList>({{"one"}, {"two"}, {"three"}}));

        // The table does not exist, so preparing fails and the statement must not count as
        // prepared afterwards.
        BoundStatement broken(conn, QStringLiteral("INSERT INTO KT_Missing (KC_Name) VALUES (?)"));
        setLastErrorText(QString());
        const SqlResult failed = conn.Execute(broken, {QStringLiteral("x")});
        QVERIFY(!failed.ok);
        QVERIFY(!broken.isPrepared());
        QVERIFY(!lastErrorText().isEmpty());
        // The caller sees the same text in the returned result and in the last error.
        QCOMPARE(lastErrorText(), failed.errorText);
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
QV_TEST_MAIN(QueryPreparedTest)
#include "tst_query_prepared.moc"
