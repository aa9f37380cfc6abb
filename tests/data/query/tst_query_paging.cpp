#include "QueryFixture.h"
#include "TestMain.h"
#include "TestConnection.h"
#include "TestPg.h"

#include "common/LocaleValues.h"
#include "common/MousePointer.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/query/QueryResultCache.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"

#include <QDir>
#include <QTemporaryDir>

// How sorted pages of large catalogs stay fast: text sort keys and text indexes agree on each
// engine, indexes made before they agreed are rebuilt once, and a later page picks its
// identifiers before it reads its rows.
class QueryPagingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

#define OPEN_ENGINE(engine, fixture)                                                               \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(fixture.openFresh(engine, m_dataRoot, QStringLiteral("qv_tst_query_paging")));     \
    } while (false)

    static SqlResult run(const QString &sql)
    {
        return currentConnection().Execute(sql, false);
    }

    static QString one(const QString &sql)
    {
        const SqlResult result = run(sql);
        return result.ok && result.rowCount() > 0 ? result.value(0, 0).toString() : QStringLiteral("<none>");
    }

    // The collation of the key of a local index ("" when the index does not exist).
    static QString indexCollation(const QString &index)
    {
        const SqlResult result = run(QStringLiteral("SELECT coll FROM pragma_index_xinfo('%1') WHERE key=1").arg(index));
        return result.ok && result.rowCount() > 0 ? result.value(0, 0).toString() : QString();
    }

    // The plan of a statement: SQLite's details, or the server's lines.
    static QStringList plan(const QString &sql)
    {
        const bool local = currentConnection().dbProvider == 1;
        const SqlResult result = run((local ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + sql);
        QStringList lines;
        for (int row = 0; row < result.rowCount(); ++row)
            lines << result.value(local ? 3 : 0, row).toString().trimmed();
        return lines;
    }

    static int linesWith(const QStringList &lines, const QString &part)
    {
        int n = 0;
        for (const QString &line : lines)
            n += line.contains(part, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }

    // The page of customers sorted by name as a list shows it, with the region's name joined.
    static QString pageText(QueryFixture &f, int skip, int direction)
    {
        sqlQuery q;
        q.selectNamedValues = true;
        q.selFillColumnList(f.cName);
        q.selFillColumnList(f.cRegion);
        q.setSortParameter(f.cName, direction);
        return q.selectStatementText(&f.customers, skip, 5);
    }

    static QStringList sortedNames(QueryFixture &f)
    {
        sqlQuery q;
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cName, 1);
        if (q.sqlSelect(&f.customers, 0, 100) != 1)
            return {QStringLiteral("<select failed>")};
        std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
        QStringList names;
        for (int r = 1; r <= rows->recordCount; ++r)
            names << rows->columnValueByName(QStringLiteral("KC_Name"), r);
        return names;
    }

    // The index of the name as the program made it before text sorted by NOCASE.
    static bool makePlainNameIndex()
    {
        return run(QStringLiteral("CREATE INDEX IX_KT_Customers_KC_Name ON KT_Customers (KC_Name)")).ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setLocaleValues(LocaleValues());
    }

    void init()
    {
        QueryResultCache::clear();
    }

    void indexStatements_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<int>("storageType");
        QTest::addColumn<QString>("statement");
        QTest::newRow("sqlite small text") << 1 << 1 << QStringLiteral("CREATE INDEX IX_KT_a_KC_b ON KT_a (KC_b COLLATE NOCASE)");
        QTest::newRow("sqlite long text") << 1 << 2 << QStringLiteral("CREATE INDEX IX_KT_a_KC_b ON KT_a (KC_b COLLATE NOCASE)");
        QTest::newRow("sqlite integer") << 1 << 10 << QStringLiteral("CREATE INDEX IX_KT_a_KC_b ON KT_a (KC_b)");
        QTest::newRow("postgres small text") << 2 << 1 << QStringLiteral("CREATE INDEX IX_KT_a_KC_b ON KT_a (lower(KC_b) NULLS FIRST)");
        QTest::newRow("postgres date") << 2 << 20 << QStringLiteral("CREATE INDEX IX_KT_a_KC_b ON KT_a (KC_b NULLS FIRST)");
    }

    void indexStatements()
    {
        QFETCH(int, provider);
        QFETCH(int, storageType);
        QFETCH(QString, statement);
        const SqlDialect *d = SqlDialect::forProvider(provider);
        QCOMPARE(d->createIndexStatement(QStringLiteral("KT_a"), QStringLiteral("KC_b"), storageType), statement);
        // The index sorts as the sort keys do: the key of an ascending text sort is the index key.
        if (storageType == 1)
            QVERIFY(statement.contains(d->sortExpression(QStringLiteral("KC_b"), true)));
    }

    // An index that the builder makes for a text field is the one a sorted page reads.
    void createdTextIndexMatchesTheSort_data()
    {
        TestPg::addEngineRows();
    }

    void createdTextIndexMatchesTheSort()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        const bool local = engine == QLatin1String("sqlite");
        // The fixture updated a record: the server would keep a new index from plans until every
        // transaction older than it ended (other tests' included), unless the table is rewritten.
        if (!local)
            QVERIFY(run(QStringLiteral("VACUUM FULL KT_Customers")).ok);
        sqlQuery q;
        QCOMPARE(q.sqlCreateIndex(f.cName), 1);
        if (local) {
            QCOMPARE(indexCollation(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("NOCASE"));
        } else {
            const QString definition =
                one(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname='ix_kt_customers_kc_name'"));
            QVERIFY2(definition.contains(QStringLiteral("lower((kc_name)::text) NULLS FIRST"), Qt::CaseInsensitive)
                         || definition.contains(QStringLiteral("lower(kc_name) NULLS FIRST"), Qt::CaseInsensitive),
                     qPrintable(definition));
            QCOMPARE(one(QStringLiteral("SELECT indcheckxmin FROM pg_index WHERE indexrelid = "
                                        "'ix_kt_customers_kc_name'::regclass")),
                     QStringLiteral("false"));
            // A small catalog would rather be sorted than read by its index.
            QVERIFY(run(QStringLiteral("SET enable_seqscan = off")).ok);
            QVERIFY(run(QStringLiteral("SET enable_sort = off")).ok);
        }

        // Page 1 reads the catalog in the index's order, in both directions on the server.
        for (int direction : {1, -1}) {
            if (local && direction == -1)
                continue;  // the identifier tie-break ascends, the reverse scan would not
            const QStringList first = plan(pageText(f, 0, direction));
            QVERIFY2(linesWith(first, QStringLiteral("IX_KT_Customers_KC_Name")) == 1, qPrintable(first.join('\n')));
            if (local) {
                QVERIFY2(linesWith(first, QStringLiteral("TEMP B-TREE")) == 0, qPrintable(first.join('\n')));
            } else {
                QVERIFY2(linesWith(first, direction == 1 ? QStringLiteral("Index Scan using ix_kt_customers_kc_name")
                                                         : QStringLiteral("Index Scan Backward using ix_kt_customers_kc_name"))
                             == 1,
                         qPrintable(first.join('\n')));
                // At most the rows of equal names are put in identifier order, never the catalog.
                for (const QString &line : first)
                    QVERIFY2(!line.startsWith(QStringLiteral("Sort  (")) && !line.contains(QStringLiteral("->  Sort  (")),
                             qPrintable(first.join('\n')));
            }
        }
        // A later page takes its identifiers from the index; only its own rows are sorted.
        const QStringList later = plan(pageText(f, 10, 1));
        QVERIFY2(linesWith(later, QStringLiteral("IX_KT_Customers_KC_Name")) >= 1, qPrintable(later.join('\n')));
        if (local)
            QVERIFY2(linesWith(later, QStringLiteral("TEMP B-TREE")) == 1, qPrintable(later.join('\n')));
        if (!local) {
            run(QStringLiteral("RESET enable_seqscan"));
            run(QStringLiteral("RESET enable_sort"));
        }
    }

    // An index made before text sorted by NOCASE is rebuilt once per connection; afterwards the
    // first page reads it.
    void plainTextIndexIsRebuiltOnce()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        QVERIFY(makePlainNameIndex());
        QVERIFY(run(QStringLiteral("CREATE INDEX IX_KT_Customers_KC_Amount ON KT_Customers (KC_Amount)")).ok);
        QVERIFY(run(QStringLiteral("CREATE UNIQUE INDEX IX_KT_Customers_KC_Note ON KT_Customers (KC_Note, ID)")).ok);
        QVERIFY(run(QStringLiteral("CREATE INDEX IX_Other ON KT_Customers (KC_City)")).ok);
        const QStringList before = sortedNames(f);
        QCOMPARE(linesWith(plan(pageText(f, 0, 1)), QStringLiteral("TEMP B-TREE")), 1);

        sqlQuery q;
        QCOMPARE(q.sqlRebuildTextIndexes(), 1);
        QCOMPARE(indexCollation(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("NOCASE"));
        // Indexes of other fields, of several keys or of other names are left alone.
        QCOMPARE(indexCollation(QStringLiteral("IX_KT_Customers_KC_Amount")), QStringLiteral("BINARY"));
        QCOMPARE(indexCollation(QStringLiteral("IX_KT_Customers_KC_Note")), QStringLiteral("BINARY"));
        QCOMPARE(indexCollation(QStringLiteral("IX_Other")), QStringLiteral("BINARY"));
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QCOMPARE(mousePointerDepth(), 0);
        QCOMPARE(linesWith(plan(pageText(f, 0, 1)), QStringLiteral("TEMP B-TREE")), 0);
        QCOMPARE(sortedNames(f), before);

        // A second run, on the same connection or on a new one, changes nothing.
        const QString version = one(QStringLiteral("PRAGMA schema_version"));
        QCOMPARE(q.sqlRebuildTextIndexes(), 1);
        QVERIFY(currentConnection().Reconnect());
        sqlQuery again;
        QCOMPARE(again.sqlRebuildTextIndexes(), 1);
        QCOMPARE(one(QStringLiteral("PRAGMA schema_version")), version);
    }

    // A rebuild that fails rolls back and keeps the old index; the page is still right, and the
    // next connection tries again.
    void failedRebuildKeepsTheOldIndex()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        QVERIFY(makePlainNameIndex());
        QVERIFY(run(QStringLiteral("PRAGMA query_only = 1")).ok);
        sqlQuery q;
        QCOMPARE(q.sqlRebuildTextIndexes(), -3);
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QCOMPARE(mousePointerDepth(), 0);
        QCOMPARE(indexCollation(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("BINARY"));
        const QStringList names = sortedNames(f);
        QCOMPARE(names.size(), QueryFixture::customerCount());
        QCOMPARE(names.mid(0, 4), QStringList({"Alpha", "alpha", "Bravo", "bravo"}));

        // Tried once per connection.
        QVERIFY(run(QStringLiteral("PRAGMA query_only = 0")).ok);
        QCOMPARE(q.sqlRebuildTextIndexes(), 1);
        QCOMPARE(indexCollation(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("BINARY"));
        QVERIFY(currentConnection().Reconnect());
        QCOMPARE(q.sqlRebuildTextIndexes(), 1);
        QCOMPARE(indexCollation(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("NOCASE"));
    }

    void serverNeedsNoRebuild()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("postgres"), f);
        sqlQuery q;
        QCOMPARE(q.sqlRebuildTextIndexes(), 1);
    }

    // On the local file text sorts without regard to case for A to Z only, while a search
    // folds every letter on both engines.
    void accentedCapitalsSortApartButAreFound_data()
    {
        TestPg::addEngineRows();
    }

    void accentedCapitalsSortApartButAreFound()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        for (const char *name : {"émile", "Zulu", "Émile"}) {
            QVERIFY(run(QStringLiteral("INSERT INTO KT_Customers (KC_Name, KC_City, KC_Status, sysStatus, sysOwnerID, "
                                       "KC_Amount, KC_Note, KC_Photo, KC_Region, KC_RegionName, KC_CountryName, KC_Agent) "
                                       "VALUES ('%1', 'Oslo', 0, 1, 7, 0, '', 0, 0, '', '', 0)")
                            .arg(QString::fromUtf8(name)))
                        .ok);
        }
        if (engine == QLatin1String("sqlite")) {
            QVERIFY(makePlainNameIndex());
            sqlQuery rebuild;
            QCOMPARE(rebuild.sqlRebuildTextIndexes(), 1);
            QCOMPARE(sortedNames(f).mid(QueryFixture::customerCount()),
                     QStringList({QStringLiteral("Zulu"), QString::fromUtf8("Émile"), QString::fromUtf8("émile")}));
        }
        for (int compType : {1, 9}) {
            sqlQuery search;
            search.selFillColumnList(f.cName);
            search.setWhereCondition(f.cName, compType, QString::fromUtf8("ÉMILE"), 1);
            QCOMPARE(search.sqlGetRowCount(&f.customers), 2);
        }
    }
};

QV_TEST_MAIN(QueryPagingTest)

#include "tst_query_paging.moc"
