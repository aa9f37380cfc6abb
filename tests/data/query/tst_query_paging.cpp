#include "QueryFixture.h"
#include "TestMain.h"
#include "TestConnection.h"
#include "TestPg.h"
#include "UserLocale.h"

#include "common/LocaleValues.h"
#include "common/MousePointer.h"
#include "data/connection/PostgresEngine.h"
#include "data/connection/TextCollation.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/query/IndexFiller.h"
#include "data/query/IndexUpkeep.h"
#include "data/query/QueryResultCache.h"
#include "data/query/SortKeys.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "data/model/FieldReadRule.h"
#include "users/CurrentUser.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

// How sorted pages of large catalogs stay fast and sort as the user's language does: text sort
// keys and text indexes agree on each engine, keys and indexes made under other rules are made
// again at the next open, and a later page picks its identifiers before it reads its rows.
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

    // The column of the key of a local index ("" when the index does not exist).
    static QString indexedColumn(const QString &index)
    {
        const SqlResult result = run(QStringLiteral("SELECT name FROM pragma_index_info('%1')").arg(index));
        return result.ok && result.rowCount() > 0 ? result.value(0, 0).toString() : QString();
    }

    // The first open after the database was made: the key columns and search indexes the
    // program keeps are made, the records' part on the worker, which the test waits for.
    static void upkeep()
    {
        IndexUpkeep::start(currentConnection());
        if (auto *filler = dynamic_cast<IndexFiller *>(currentConnection().backgroundWork()))
            filler->finish();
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

    // The server plans a small catalog by its indexes as it would a large one: the catalog is
    // rewritten (a new index is kept from plans until every transaction older than it ended,
    // other tests' included) and sorting the whole catalog is made dear. Undone by
    // planFreely().
    static bool planByIndexes()
    {
        return run(QStringLiteral("VACUUM FULL KT_Customers")).ok && run(QStringLiteral("SET enable_seqscan = off")).ok
               && run(QStringLiteral("SET enable_sort = off")).ok;
    }
    static void planFreely()
    {
        run(QStringLiteral("RESET enable_seqscan"));
        run(QStringLiteral("RESET enable_sort"));
    }

    // The index of the name as the program made it before text sorted by NOCASE.
    static bool makePlainNameIndex()
    {
        return run(QStringLiteral("CREATE INDEX IX_KT_Customers_KC_Name ON KT_Customers (KC_Name)")).ok;
    }

    // The local collation of a locale's language.
    static QString localCollationOf(const QString &locale)
    {
        const UserLocale user(locale);
        return TextCollation::localName();
    }

    // The customers are these names alone, stored in this order.
    static bool storeCustomers(const QStringList &names)
    {
        if (!run(QStringLiteral("DELETE FROM KT_Customers")).ok)
            return false;
        const SqlDialect *d = SqlDialect::forProvider(currentConnection().dbProvider);
        for (const QString &name : names) {
            if (!run(QStringLiteral("INSERT INTO KT_Customers (KC_Name, KC_City, KC_Status, sysStatus, sysOwnerID, "
                                    "KC_Amount, KC_Note, KC_Photo, KC_Region, KC_RegionName, KC_CountryName, KC_Agent) "
                                    "VALUES (%1, 'Oslo', 0, 1, 7, 0, '', 0, 0, '', '', 0)")
                         .arg(d->textLiteral(name)))
                     .ok)
                return false;
        }
        return true;
    }

    static QStringList namesOf(const QList<int> &ids)
    {
        QStringList names;
        for (const int id : ids)
            names << one(QStringLiteral("SELECT KC_Name FROM KT_Customers WHERE ID = %1").arg(id));
        return names;
    }

    // More customers whose keys repeat: names equal but for their case, four cities, amounts in
    // steps of 10, regions 0 to 3 (0 links none, so the region's name is NULL) and the status
    // 0 to 2 (0 has no option, so its list order is NULL).
    static bool addRepeatingCustomers(int count)
    {
        const QStringList names = {QStringLiteral("alpha"), QStringLiteral("ALPHA"), QStringLiteral("Bravo"),
                                   QStringLiteral("zeta"), QStringLiteral("Mu"), QStringLiteral("mu")};
        const QStringList cities = {QStringLiteral("Oslo"), QStringLiteral("bergen"), QStringLiteral("Bergen"),
                                    QStringLiteral("Tromsø")};
        const SqlDialect *d = SqlDialect::forProvider(currentConnection().dbProvider);
        for (int i = 0; i < count; ++i) {
            const QString sql = QStringLiteral("INSERT INTO KT_Customers (KC_Name, KC_City, KC_Status, sysStatus, "
                                               "sysOwnerID, KC_Amount, KC_Note, KC_Photo, KC_Region, KC_RegionName, "
                                               "KC_CountryName, KC_Agent) VALUES (%1, %2, %3, 1, 7, %4, '', 0, %5, '', '', 7)")
                                    .arg(d->textLiteral(names.at(i % names.size())), d->textLiteral(cities.at(i % 4)))
                                    .arg(i % 3)
                                    .arg((i % 5) * 10)
                                    .arg((i * 7) % 4);
            if (!run(sql).ok)
                return false;
        }
        return true;
    }

    // A list of customers as a record list asks for it, in one of the orders of the cases below.
    static std::unique_ptr<sqlQuery> listOf(QueryFixture &f, const QString &order)
    {
        auto q = std::make_unique<sqlQuery>();
        q->selectNamedValues = true;
        for (dbColumn *c : {f.cName, f.cCity, f.cAmount, f.cRegion, f.cStatus})
            q->selFillColumnList(c);
        const QStringList keys = order.split(QStringLiteral(", "));
        for (const QString &key : keys) {
            const QStringList words = key.split(QLatin1Char(' '));
            dbColumn *c = words.at(0) == QLatin1String("name")     ? f.cName
                          : words.at(0) == QLatin1String("city")   ? f.cCity
                          : words.at(0) == QLatin1String("amount") ? f.cAmount
                          : words.at(0) == QLatin1String("region") ? f.cRegion
                          : words.at(0) == QLatin1String("status") ? f.cStatus
                                                                   : f.cID;
            q->setSortParameter(c, words.value(1) == QLatin1String("down") ? -1 : 1);
        }
        return q;
    }

    static QList<int> idsOf(sqlQuery &q)
    {
        std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
        QList<int> ids;
        for (int r = 1; r <= rows->recordCount; ++r)
            ids << rows->currentRowID(r);
        return ids;
    }

    // Every page of the list by its offset, one after the other.
    static QList<int> offsetPages(QueryFixture &f, const QString &order, int size)
    {
        QList<int> all;
        for (int skip = 0;; skip += size) {
            std::unique_ptr<sqlQuery> q = listOf(f, order);
            if (q->sqlSelect(&f.customers, skip, size) != 1)
                return {-1};
            const QList<int> page = idsOf(*q);
            all += page;
            if (page.size() < size)
                return all;
        }
    }

    // One page read beside a known row; its sort keys are kept for the next turn.
    struct Turn {
        QList<int> ids;
        QVariantList first, last;
        QString statement;
    };
    static Turn turn(QueryFixture &f, const QString &order, const PageSeek &seek)
    {
        std::unique_ptr<sqlQuery> q = listOf(f, order);
        Turn t;
        if (q->sqlSelectPage(&f.customers, seek) != 1)
            return {{-1}, {}, {}, {}};
        t.first = q->firstRowSortKeys();
        t.last = q->lastRowSortKeys();
        t.statement = q->lastStatementText();
        t.ids = idsOf(*q);
        return t;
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
        // The local file's text index is on the field's stored sort keys: bytes, no collation.
        QTest::newRow("sqlite small text") << 1 << 1 << QStringLiteral("CREATE INDEX IX_KT_a_KC_b ON KT_a (sysSort_KC_b)");
        QTest::newRow("sqlite long text") << 1 << 2 << QStringLiteral("CREATE INDEX IX_KT_a_KC_b ON KT_a (sysSort_KC_b)");
        QTest::newRow("sqlite integer") << 1 << 10 << QStringLiteral("CREATE INDEX IX_KT_a_KC_b ON KT_a (KC_b)");
        QTest::newRow("postgres small text")
            << 2 << 1 << QStringLiteral("CREATE INDEX IX_KT_a_KC_b ON KT_a (lower((KC_b) COLLATE \"und-x-icu\") NULLS FIRST)");
        QTest::newRow("postgres date") << 2 << 20 << QStringLiteral("CREATE INDEX IX_KT_a_KC_b ON KT_a (KC_b NULLS FIRST)");
    }

    void indexStatements()
    {
        QFETCH(int, provider);
        QFETCH(int, storageType);
        QFETCH(QString, statement);
        // The server's collations are those its session found.
        QueryFixture f;
        if (provider == 2)
            OPEN_ENGINE(QStringLiteral("postgres"), f);
        const SqlDialect *d = SqlDialect::forProvider(provider);
        QCOMPARE(d->createIndexStatement(QStringLiteral("KT_a"), QStringLiteral("KC_b"), storageType), statement);
        // The server's index sorts as the sort keys do: the key of an ascending text sort is the
        // index key.
        if (storageType == 1 && provider == 2)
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
        if (!local)
            QVERIFY(planByIndexes());
        sqlQuery q;
        QCOMPARE(q.sqlCreateIndex(f.cName), 1);
        f.cName->optUseIndex = true;
        if (local) {
            QCOMPARE(indexedColumn(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("sysSort_KC_Name"));
            QCOMPARE(indexCollation(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("BINARY"));
        } else {
            const QString definition =
                one(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname='ix_kt_customers_kc_name'"));
            QVERIFY2(definition.contains(QStringLiteral("(lower(((kc_name)::text COLLATE \"und-x-icu\")) NULLS FIRST)"),
                                         Qt::CaseInsensitive),
                     qPrintable(definition));
            QCOMPARE(one(QStringLiteral("SELECT indcheckxmin FROM pg_index WHERE indexrelid = "
                                        "'ix_kt_customers_kc_name'::regclass")),
                     QStringLiteral("false"));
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
        if (!local)
            planFreely();
    }

    void olderTextIndexGetsSortKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("keptUntilReplaced");
        QTest::newRow("made before text sorted by NOCASE") << QStringLiteral("KC_Name") << true;
        QTest::newRow("made before text sorted by the language") << QStringLiteral("KC_Name COLLATE NOCASE") << true;
        QTest::newRow("made under another language")
            << QStringLiteral("KC_Name COLLATE ") + localCollationOf(QStringLiteral("tr_TR")) << true;
        QTest::newRow("made under the language by this version of the rules")
            << QStringLiteral("KC_Name COLLATE ") + TextCollation::localName() << true;
        QTest::newRow("made under another version of the rules") << QStringLiteral("KC_Name COLLATE QVSORT_root_00000000")
                                                               << false;
    }

    // The index of a text field as an earlier version made it (on the text, under a collation)
    // gives way to one on the field's stored sort keys at the next open. Until the keys are
    // made the old index still serves where this program keeps its order; one whose order it
    // may not keep goes at once. Other indexes are left alone, and a second open changes nothing.
    void olderTextIndexGetsSortKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, keptUntilReplaced);
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        f.cName->optUseIndex = true;
        QVERIFY(run(QStringLiteral("CREATE INDEX IX_KT_Customers_KC_Name ON KT_Customers (%1)").arg(key)).ok);
        QVERIFY(run(QStringLiteral("CREATE INDEX IX_KT_Customers_KC_Amount ON KT_Customers (KC_Amount)")).ok);
        QVERIFY(run(QStringLiteral("CREATE UNIQUE INDEX IX_KT_Customers_KC_Note ON KT_Customers (KC_Note, ID)")).ok);
        QVERIFY(run(QStringLiteral("CREATE INDEX IX_Other ON KT_Customers (KC_City)")).ok);
        const QStringList before = sortedNames(f);

        // The quick part of the open: the key column is there, the old index where it may stay.
        QCOMPARE(SortKeys::prepare(currentConnection()).size(), 1);
        QCOMPARE(indexedColumn(QStringLiteral("IX_KT_Customers_KC_Name")).isEmpty(), !keptUntilReplaced);
        QCOMPARE(SortKeys::servingKeyColumn(currentConnection(), QStringLiteral("KT_Customers"), QStringLiteral("KC_Name")),
                 QString());
        QCOMPARE(sortedNames(f), before);

        upkeep();
        QCOMPARE(indexedColumn(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("sysSort_KC_Name"));
        QCOMPARE(indexedColumn(QStringLiteral("IX_KT_Customers_KC_Amount")), QStringLiteral("KC_Amount"));
        QCOMPARE(indexedColumn(QStringLiteral("IX_KT_Customers_KC_Note")), QStringLiteral("KC_Note"));
        QCOMPARE(indexedColumn(QStringLiteral("IX_Other")), QStringLiteral("KC_City"));
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QCOMPARE(mousePointerDepth(), 0);
        QCOMPARE(linesWith(plan(pageText(f, 0, 1)), QStringLiteral("TEMP B-TREE")), 0);
        QCOMPARE(sortedNames(f), before);
        QCOMPARE(one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // No index, trigger or view of the file names a collation or function of the program's.
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%QVSORT%' "
                                    "OR sql LIKE '%qv\\_%' ESCAPE '\\' OR sql LIKE '%QVNOCASE%'")),
                 QStringLiteral("0"));

        // A second open, on the same connection or on a new one, changes nothing.
        const QString version = one(QStringLiteral("PRAGMA schema_version"));
        upkeep();
        QVERIFY(currentConnection().Reconnect());
        upkeep();
        QCOMPARE(one(QStringLiteral("PRAGMA schema_version")), version);
    }

    void languageOrRulesChangedBetweenRuns_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another language") << QStringLiteral("language");
        QTest::newRow("another version of ICU recorded") << QStringLiteral("icu");
    }

    // The keys were made under other rules (the user's language changed between two runs, or
    // the file comes from a computer with another ICU): they are never read for a sort; the
    // list sorts the slower way meanwhile, writes go on, the file stays sound, and the next
    // open makes the keys again, which then serve the page in the new order.
    void languageOrRulesChangedBetweenRuns()
    {
        QFETCH(QString, change);
        QueryFixture f;
        auto user = std::make_unique<UserLocale>(QStringLiteral("tr_TR"));
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        f.cName->optUseIndex = true;
        sqlQuery index;
        QCOMPARE(index.sqlCreateIndex(f.cName), 1);
        QVERIFY(!SortKeys::servingKeyColumn(currentConnection(), QStringLiteral("KT_Customers"), QStringLiteral("KC_Name"))
                     .isEmpty());

        if (change == QLatin1String("language")) {
            user.reset();
            user = std::make_unique<UserLocale>(QStringLiteral("de_DE"));
        } else {
            QVERIFY(run(QStringLiteral("UPDATE KS_keptIndexes SET rules = 'tr 00000000 ICU 1.0' "
                                       "WHERE columnName = 'KC_Name'"))
                        .ok);
            SortKeys::forget(currentConnection());
        }
        QCOMPARE(SortKeys::servingKeyColumn(currentConnection(), QStringLiteral("KT_Customers"), QStringLiteral("KC_Name")),
                 QString());
        QVERIFY(storeCustomers({QStringLiteral("Irmak"), QStringLiteral("ılık")}));
        sqlQuery write;
        write.insertUpdateSetColumnValByName(QStringLiteral("KC_Name"), QStringLiteral("Işık"), &f.customers);
        QCOMPARE(write.sqlInsert(&f.customers), 1);
        QCOMPARE(one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const QStringList expected = change == QLatin1String("language")
                                         ? QStringList{QStringLiteral("Irmak"), QStringLiteral("Işık"), QStringLiteral("ılık")}
                                         : QStringList{QStringLiteral("ılık"), QStringLiteral("Irmak"), QStringLiteral("Işık")};
        QCOMPARE(sortedNames(f), expected);

        QVERIFY(currentConnection().Reconnect());
        upkeep();
        QVERIFY(!SortKeys::servingKeyColumn(currentConnection(), QStringLiteral("KT_Customers"), QStringLiteral("KC_Name"))
                     .isEmpty());
        QCOMPARE(indexedColumn(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("sysSort_KC_Name"));
        QCOMPARE(linesWith(plan(pageText(f, 0, 1)), QStringLiteral("TEMP B-TREE")), 0);
        QCOMPARE(sortedNames(f), expected);
        QCOMPARE(one(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(one(QStringLiteral("SELECT rules FROM KS_keptIndexes WHERE columnName = 'KC_Name'")),
                 TextCollation::rulesStamp());
    }

    // An open that cannot write the file leaves it as it was; lists still sort right, and the
    // next open that can write goes on.
    void unwritableOpenKeepsTheOldIndex()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        f.cName->optUseIndex = true;
        QVERIFY(makePlainNameIndex());
        QVERIFY(run(QStringLiteral("PRAGMA query_only = 1")).ok);
        upkeep();
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QCOMPARE(mousePointerDepth(), 0);
        QCOMPARE(indexedColumn(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("KC_Name"));
        const QStringList names = sortedNames(f);
        QCOMPARE(names.size(), QueryFixture::customerCount());
        QCOMPARE(names.mid(0, 4), QStringList({"Alpha", "alpha", "Bravo", "bravo"}));

        QVERIFY(run(QStringLiteral("PRAGMA query_only = 0")).ok);
        upkeep();
        QCOMPARE(indexedColumn(QStringLiteral("IX_KT_Customers_KC_Name")), QStringLiteral("sysSort_KC_Name"));
        QCOMPARE(sortedNames(f), names);
    }

    // The server builds again, beside its users, an index made before texts sorted by the
    // language; one under the ICU collation of another language serves the users of that
    // language and is kept.
    void serverRebuildsOnlyIndexesMadeBefore()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("postgres"), f);
        QVERIFY(run(QStringLiteral("CREATE INDEX IX_KT_Customers_KC_Name ON KT_Customers (lower(KC_Name) NULLS FIRST)")).ok);
        QVERIFY(run(QStringLiteral("CREATE INDEX IX_KT_Customers_KC_City ON KT_Customers "
                                   "(lower((KC_City) COLLATE \"tr-x-icu\") NULLS FIRST)"))
                    .ok);
        QVERIFY(run(QStringLiteral("CREATE INDEX IX_KT_Customers_KC_Amount ON KT_Customers (KC_Amount)")).ok);
        // What an earlier rebuild, ended half-way, left.
        QVERIFY(run(QStringLiteral("CREATE INDEX IX_KT_Customers_KC_City_build ON KT_Customers (KC_City)")).ok);
        const auto collationOf = [](const char *index) {
            return one(QStringLiteral("SELECT k.collname FROM pg_index AS x LEFT JOIN pg_collation AS k "
                                      "ON k.oid = x.indcollation[0] WHERE x.indexrelid = '%1'::regclass")
                           .arg(QLatin1String(index)));
        };
        upkeep();
        QCOMPARE(collationOf("ix_kt_customers_kc_name"), QStringLiteral("und-x-icu"));
        QCOMPARE(collationOf("ix_kt_customers_kc_city"), QStringLiteral("tr-x-icu"));
        QCOMPARE(collationOf("ix_kt_customers_kc_amount"), QString());
        QCOMPARE(one(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname LIKE 'ix_kt_customers_%_build' "
                                    "OR indexname LIKE 'ix_kt_customers_%_old'")),
                 QStringLiteral("0"));
        QCOMPARE(one(QStringLiteral("SELECT bool_and(indisvalid) FROM pg_index WHERE indrelid = 'kt_customers'::regclass")),
                 QStringLiteral("true"));
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QVERIFY(planByIndexes());
        const QStringList first = plan(pageText(f, 0, 1));
        QVERIFY2(linesWith(first, QStringLiteral("Index Scan using ix_kt_customers_kc_name")) == 1,
                 qPrintable(first.join('\n')));
        planFreely();
        QVERIFY(currentConnection().Reconnect());
        upkeep();
        QCOMPARE(currentConnection().backgroundWork(), nullptr);
        QCOMPARE(collationOf("ix_kt_customers_kc_city"), QStringLiteral("tr-x-icu"));
    }

    void accentedCapitalsSortBesideTheirSmallLettersAndAreFound_data()
    {
        TestPg::addEngineRows();
    }

    // Accented capitals sort beside their small letters and among the letters they are
    // accented forms of; a search folds their case on both engines.
    void accentedCapitalsSortBesideTheirSmallLettersAndAreFound()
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
        sqlQuery index;
        QCOMPARE(index.sqlCreateIndex(f.cName), 1);
        const QStringList names = sortedNames(f);
        const qsizetype echo = names.indexOf(QStringLiteral("Echo"));
        QVERIFY(echo >= 0);
        QCOMPARE(QSet<QString>({names.value(echo + 1), names.value(echo + 2)}),
                 QSet<QString>({QString::fromUtf8("Émile"), QString::fromUtf8("émile")}));
        QCOMPARE(names.value(echo + 3), QStringLiteral("Foxtrot"));
        QCOMPARE(names.last(), QStringLiteral("Zulu"));
        for (int compType : {1, 9}) {
            sqlQuery search;
            search.selFillColumnList(f.cName);
            search.setWhereCondition(f.cName, compType, QString::fromUtf8("ÉMILE"), 1);
            QCOMPARE(search.sqlGetRowCount(&f.customers), 2);
        }
    }

    // ---- the user's language ----------------------------------------------------------------

    void textSortsByTheLanguage_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("expected");
        const QStringList common = {"Apfel", "Arger", "Ärger", "Çelik", "Cem", "Emil", "Émile", "İnci", "Irmak",
                                    "ılık",  "Ömer",  "Otto",  "zebra", "Zeynep", "Zoë"};
        const QStringList turkish = {"Apfel", "Arger", "Ärger", "Cem", "Çelik", "Emil", "Émile", "ılık", "Irmak",
                                     "İnci",  "Otto",  "Ömer",  "zebra", "Zeynep", "Zoë"};
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const char *locale : {"de_DE", "fr_FR", "tr_TR"}) {
                QTest::addRow("%s %s", engine, locale) << QString::fromLatin1(engine) << QString::fromLatin1(locale)
                                                       << (qstrcmp(locale, "tr_TR") == 0 ? turkish : common);
            }
        }
    }

    // Under the user's language a sorted select, the keyset pages read forwards and backwards
    // (served by the name's index) and a sorted search give the names in the language's order.
    void textSortsByTheLanguage()
    {
        QFETCH(QString, engine);
        QFETCH(QString, locale);
        QFETCH(QStringList, expected);
        const UserLocale user(locale);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        QStringList stored = expected;
        std::reverse(stored.begin(), stored.end());
        std::rotate(stored.begin(), stored.begin() + 6, stored.end());
        QVERIFY(storeCustomers(stored));
        sqlQuery index;
        QCOMPARE(index.sqlCreateIndex(f.cName), 1);
        QCOMPARE(sortedNames(f), expected);

        constexpr int size = 4;
        QList<int> forwards;
        Turn t = turn(f, QStringLiteral("name"), {PageSeek::From::Start, {}, 0, size});
        for (int pages = 0; !t.ids.isEmpty() && pages < 10; ++pages) {
            QVERIFY(!t.ids.contains(-1));
            forwards += t.ids;
            t = turn(f, QStringLiteral("name"), {PageSeek::From::AfterRow, t.last, 0, size});
        }
        QCOMPARE(namesOf(forwards), expected);
        QList<int> descending;
        t = turn(f, QStringLiteral("name down"), {PageSeek::From::Start, {}, 0, size});
        for (int pages = 0; !t.ids.isEmpty() && pages < 10; ++pages) {
            descending += t.ids;
            t = turn(f, QStringLiteral("name down"), {PageSeek::From::AfterRow, t.last, 0, size});
        }
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(namesOf(descending), expected);
        t = turn(f, QStringLiteral("name"), {PageSeek::From::End, {}, 0, size});
        QList<int> fromEnd;
        for (int pages = 0; !t.ids.isEmpty() && pages < 10; ++pages) {
            fromEnd = t.ids + fromEnd;
            t = turn(f, QStringLiteral("name"), {PageSeek::From::BeforeRow, t.first, 0, size});
        }
        QCOMPARE(namesOf(fromEnd), expected);

        // A search keeps its case rules and sorts its results in the same order.
        sqlQuery search;
        search.selFillColumnList(f.cName);
        search.setWhereCondition(f.cName, 9, QStringLiteral("E"), 1);
        search.setSortParameter(f.cName, 1);
        QCOMPARE(search.sqlSelect(&f.customers, 0, 100), 1);
        std::unique_ptr<dbDataSet> rows = search.getFullDataSet(0, -1);
        QStringList found;
        for (int r = 1; r <= rows->recordCount; ++r)
            found << rows->columnValueByName(QStringLiteral("KC_Name"), r);
        QStringList withE;
        for (const QString &name : expected) {
            if (name.contains(QLatin1Char('e'), Qt::CaseInsensitive))
                withE << name;
        }
        QCOMPARE(found, withE);
    }

    void collationLanguages_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("charset");
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << "de_DE" << 0 << "root";
        QTest::newRow("French") << "fr_FR" << 0 << "root";
        QTest::newRow("English") << "en_US" << 0 << "root";
        QTest::newRow("the C locale") << "C" << 0 << "root";
        QTest::newRow("none") << "" << 0 << "root";
        QTest::newRow("Swedish") << "sv_SE" << 0 << "sv";
        QTest::newRow("Turkish") << "tr_TR" << 162 << "tr";
        QTest::newRow("Turkish without its character set") << "tr_TR" << 0 << "root";
        QTest::newRow("German under the Turkish character set") << "de_DE" << 162 << "tr";
    }

    // The rules texts sort by: the language's own where it has some, the common order of the
    // others; the Turkish rules follow the Turkish character set.
    void collationLanguages()
    {
        QFETCH(QString, locale);
        QFETCH(int, charset);
        QFETCH(QString, language);
        LocaleValues values;
        values.localeCollation = locale;
        values.interfaceCharset = charset;
        setLocaleValues(values);
        QCOMPARE(TextCollation::language(), language);
        const QString name = TextCollation::localName();
        QVERIFY2(name.startsWith(QStringLiteral("QVSORT_") + language + QLatin1Char('_')), qPrintable(name));
        QCOMPARE(TextCollation::languageOfLocalName(name), language);
        QVERIFY(SqlDialect::isPlainName(name));
        setLocaleValues(LocaleValues());
    }

    void localCollationNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::newRow("common order") << "QVSORT_root_99780000" << "root";
        QTest::newRow("Turkish") << "QVSORT_tr_99782A00" << "tr";
        QTest::newRow("a script") << "qvsort_zh_Hant_99780000" << "zh_Hant";
        QTest::newRow("no version") << "QVSORT_tr" << "";
        QTest::newRow("a short version") << "QVSORT_tr_9978" << "";
        QTest::newRow("no language") << "QVSORT__99780000" << "";
        QTest::newRow("another collation") << "NOCASE" << "";
        QTest::newRow("the equality collation") << "QVNOCASE" << "";
    }

    // Only names of the program's own form are taken for a collation of a language.
    void localCollationNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QCOMPARE(TextCollation::languageOfLocalName(name), language);
    }

    void serverCollations_data()
    {
        QTest::addColumn<int>("charset");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QString>("collation");
        const QStringList all = {"und-x-icu", "de-x-icu", "tr-x-icu", "sv-x-icu"};
        QTest::newRow("common order") << 0 << all << "und-x-icu";
        QTest::newRow("Turkish") << 162 << all << "tr-x-icu";
        QTest::newRow("Turkish on a server without it") << 162 << QStringList{"und-x-icu", "de-x-icu"} << "und-x-icu";
        QTest::newRow("a server without ICU") << 162 << QStringList{} << "";
        QTest::newRow("a server without ICU's common order") << 0 << QStringList{"tr-x-icu"} << "";
    }

    // The server's collation of the language, the common order where its ICU lacks the
    // language, and none without ICU (the database's own collation).
    void serverCollations()
    {
        QFETCH(int, charset);
        QFETCH(QStringList, available);
        QFETCH(QString, collation);
        LocaleValues values;
        values.interfaceCharset = charset;
        setLocaleValues(values);
        QCOMPARE(TextCollation::serverName(QSet<QString>(available.cbegin(), available.cend())), collation);
        setLocaleValues(LocaleValues());
    }

    // ---- pages beside a known row ---------------------------------------------------------

    void keysetPagesWalkLikeOffsetPages_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("order");
        const char *orders[] = {"name", "name down", "city", "amount down, city", "region", "region down",
                                "status", "status down, name", "id down"};
        for (const char *engine : {"sqlite", "postgres"}) {
            for (const char *order : orders)
                QTest::addRow("%s %s", engine, order) << QString::fromLatin1(engine) << QString::fromLatin1(order);
        }
    }

    // Walking the list page by page from the row before (forwards from the first page, and
    // backwards from the last) gives the records of the offset pages, in their order, each once:
    // texts without regard to case, descending keys, repeated keys and NULLs of missing
    // related records included.
    void keysetPagesWalkLikeOffsetPages()
    {
        QFETCH(QString, engine);
        QFETCH(QString, order);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        QVERIFY(addRepeatingCustomers(40));
        constexpr int size = 4;
        const QList<int> expected = offsetPages(f, order, size);
        QCOMPARE(expected.size(), QueryFixture::customerCount() + 40);

        QList<int> forwards;
        Turn t = turn(f, order, {PageSeek::From::Start, {}, 0, size});
        for (int pages = 0; !t.ids.isEmpty() && pages < 100; ++pages) {
            QVERIFY(!t.ids.contains(-1));
            forwards += t.ids;
            t = turn(f, order, {PageSeek::From::AfterRow, t.last, 0, size});
        }
        QCOMPARE(forwards, expected);

        QList<int> backwards;
        t = turn(f, order, {PageSeek::From::End, {}, 0, size});
        for (int pages = 0; !t.ids.isEmpty() && pages < 100; ++pages) {
            QVERIFY(!t.ids.contains(-1));
            backwards = t.ids + backwards;
            t = turn(f, order, {PageSeek::From::BeforeRow, t.first, 0, size});
        }
        QCOMPARE(backwards, expected);

        // Far pages: counted from the end, and from a known row over the pages between.
        const Turn fromEnd = turn(f, order, {PageSeek::From::End, {}, 3 * size, size});
        QCOMPARE(fromEnd.ids, expected.mid(expected.size() - 4 * size, size));
        const Turn second = turn(f, order, {PageSeek::From::Start, {}, size, size});
        QCOMPARE(second.ids, expected.mid(size, size));
        const Turn fifth = turn(f, order, {PageSeek::From::AfterRow, second.last, 2 * size, size});
        QCOMPARE(fifth.ids, expected.mid(4 * size, size));
        const Turn back = turn(f, order, {PageSeek::From::BeforeRow, fifth.first, size, size});
        QCOMPARE(back.ids, expected.mid(2 * size, size));
    }

    void placeOfARowAndThePageFromIt_data()
    {
        keysetPagesWalkLikeOffsetPages_data();
    }

    // The rows before a row of the list, counted by its keys, are its place in the offset
    // pages, alone or with the whole list in one scan; the page from that row begins with it.
    // Once the row is gone its keys still tell the place: the page from there begins with the
    // row after it.
    void placeOfARowAndThePageFromIt()
    {
        QFETCH(QString, engine);
        QFETCH(QString, order);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        QVERIFY(addRepeatingCustomers(40));
        constexpr int size = 4;
        const QList<int> expected = offsetPages(f, order, size);
        QVERIFY(expected.size() > 30);
        for (const int place : {0, 1, 13, int(expected.size()) - 2}) {
            const Turn row = turn(f, order, {PageSeek::From::Start, {}, place, 1});
            QCOMPARE(row.ids, QList<int>({expected.at(place)}));
            qint64 before = -2, total = -2;
            QCOMPARE(listOf(f, order)->sqlCountRowsBefore(&f.customers, row.first, &before), 1);
            QCOMPARE(before, qint64(place));
            before = -2;
            QCOMPARE(listOf(f, order)->sqlCountRowsBefore(&f.customers, row.first, &before, &total), 1);
            QCOMPARE(before, qint64(place));
            QCOMPARE(total, qint64(expected.size()));
            const Turn page = turn(f, order, {PageSeek::From::AtRow, row.first, 0, size});
            QCOMPARE(page.ids, expected.mid(place, size));
            const Turn further = turn(f, order, {PageSeek::From::AtRow, row.first, 2, size});
            QCOMPARE(further.ids, expected.mid(place + 2, size));
        }
        // The row at place 13 is deleted.
        const Turn gone = turn(f, order, {PageSeek::From::Start, {}, 13, 1});
        QVERIFY(run(QStringLiteral("DELETE FROM KT_Customers WHERE ID = %1").arg(gone.ids.value(0))).ok);
        QList<int> left = expected;
        left.removeAt(13);
        qint64 before = -2;
        QCOMPARE(listOf(f, order)->sqlCountRowsBefore(&f.customers, gone.first, &before), 1);
        QCOMPARE(before, qint64(13));
        QCOMPARE(turn(f, order, {PageSeek::From::AtRow, gone.first, 0, size}).ids, left.mid(13, size));
        // A row of another order is refused.
        QCOMPARE(listOf(f, order + QStringLiteral(", city"))->sqlCountRowsBefore(&f.customers, gone.first, &before), -1);
        QCOMPARE(before, qint64(-1));
    }

    void rowsChangedBetweenTurns_data()
    {
        TestPg::addEngineRows();
    }

    // A record added before the page's last row, or one deleted after it, between two turns
    // neither repeats a record of the page nor skips one: the next page starts right after the
    // last row shown, even when that row itself was deleted meanwhile.
    void rowsChangedBetweenTurns()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        QVERIFY(addRepeatingCustomers(20));
        const QString order = QStringLiteral("name");
        constexpr int size = 6;
        const Turn first = turn(f, order, {PageSeek::From::Start, {}, 0, size});
        QCOMPARE(first.ids.size(), size);
        const QList<int> before = offsetPages(f, order, size);

        // "Aaron" sorts before every name shown; the record after the page is deleted.
        QVERIFY(run(QStringLiteral("INSERT INTO KT_Customers (KC_Name, KC_City, KC_Status, sysStatus, sysOwnerID, "
                                   "KC_Amount, KC_Note, KC_Photo, KC_Region, KC_RegionName, KC_CountryName, KC_Agent) "
                                   "VALUES ('Aaron', 'Oslo', 1, 1, 7, 0, '', 0, 0, '', '', 7)"))
                    .ok);
        const int gone = before.at(size);
        QVERIFY(run(QStringLiteral("DELETE FROM KT_Customers WHERE ID = %1").arg(gone)).ok);
        const Turn next = turn(f, order, {PageSeek::From::AfterRow, first.last, 0, size});
        QCOMPARE(next.ids, before.mid(size + 1, size));

        // The last row of the page is deleted: the turn back from the next page still ends there.
        QVERIFY(run(QStringLiteral("DELETE FROM KT_Customers WHERE ID = %1").arg(first.ids.last())).ok);
        const Turn again = turn(f, order, {PageSeek::From::AfterRow, first.last, 0, size});
        QCOMPARE(again.ids, next.ids);
        // Every turn of the list runs one statement text, its row's values bound to markers:
        // the engine plans it once.
        const Turn further = turn(f, order, {PageSeek::From::AfterRow, next.last, 0, size});
        QCOMPARE(further.statement, next.statement);
        QVERIFY(next.statement.contains(QLatin1Char('?')));
        const Turn back = turn(f, order, {PageSeek::From::BeforeRow, next.first, 0, size});
        QCOMPARE(back.ids.mid(1), first.ids.mid(0, size - 1));

        // A row of another order is refused, not widened.
        std::unique_ptr<sqlQuery> other = listOf(f, QStringLiteral("name, city"));
        QCOMPARE(other->sqlSelectPage(&f.customers, {PageSeek::From::AfterRow, first.last, 0, size}), -1);
        QVERIFY(other->eofStatus);
    }

    void preparedListSelectsFollowAChangedColumn_data()
    {
        TestPg::addEngineRows();
    }

    // A list's page and count run as statements prepared once. When a shown column changes its
    // type meanwhile (which the server's prepared form of the page stood on), a read may fail
    // once, reported; the next one is prepared afresh and gives the page.
    void preparedListSelectsFollowAChangedColumn()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        QVERIFY(addRepeatingCustomers(12));
        const PageSeek first{PageSeek::From::Start, {}, 0, 5};
        std::unique_ptr<sqlQuery> before = listOf(f, QStringLiteral("name"));
        const int total = before->sqlGetRowCount(&f.customers);
        QCOMPARE(before->sqlSelectPage(&f.customers, first), 1);
        const QList<int> ids = idsOf(*before);
        QCOMPARE(ids.size(), 5);
        QVERIFY(run(engine == QLatin1String("postgres")
                        ? QStringLiteral("ALTER TABLE KT_Customers ALTER COLUMN KC_City TYPE VARCHAR(77)")
                        : QStringLiteral("ALTER TABLE KT_Customers ADD COLUMN KC_Spare INTEGER"))
                    .ok);
        listOf(f, QStringLiteral("name"))->sqlSelectPage(&f.customers, first);
        std::unique_ptr<sqlQuery> after = listOf(f, QStringLiteral("name"));
        QCOMPARE(after->sqlGetRowCount(&f.customers), total);
        QCOMPARE(after->sqlSelectPage(&f.customers, first), 1);
        QCOMPARE(idsOf(*after), ids);
    }

    void pageFromTheStartCountsTheList_data()
    {
        TestPg::addEngineRows();
    }

    // A page from the start that counts gives the number of the list's rows from the same scan,
    // and their last page when it lies beyond them; pages from the end or from a row, and selects
    // of distinct rows, do not count.
    void pageFromTheStartCountsTheList()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        QVERIFY(addRepeatingCustomers(30));
        auto searching = [&f] {
            std::unique_ptr<sqlQuery> q = listOf(f, QStringLiteral("name"));
            q->setWhereCondition(f.cName, 9, QStringLiteral("A"), 2);
            q->setWhereCondition(f.cCity, 1, QStringLiteral("bergen"), 2);
            q->bCountWithPage = true;
            return q;
        };
        std::unique_ptr<sqlQuery> counting = searching();
        const int total = counting->sqlGetRowCount(&f.customers);
        QVERIFY(total > 10);
        std::unique_ptr<sqlQuery> q = searching();
        QCOMPARE(q->sqlSelectPage(&f.customers, {PageSeek::From::Start, {}, 0, 5}), 1);
        QVERIFY(q->lastStatementText().contains(QStringLiteral("COUNT(*) OVER ()")));
        QCOMPARE(q->countedRows(), qint64(total));
        QCOMPARE(idsOf(*q).size(), 5);

        // Nothing found: counted 0.
        std::unique_ptr<sqlQuery> none = listOf(f, QStringLiteral("name"));
        none->bCountWithPage = true;
        none->setWhereCondition(f.cName, 1, QStringLiteral("nobody"), 1);
        QCOMPARE(none->sqlSelectPage(&f.customers, {PageSeek::From::Start, {}, 0, 5}), 1);
        QCOMPARE(none->countedRows(), qint64(0));

        // A later page counts too; one beyond the rows found gives their last page, counted.
        std::unique_ptr<sqlQuery> later = searching();
        QCOMPARE(later->sqlSelectPage(&f.customers, {PageSeek::From::Start, {}, 5, 5}), 1);
        QCOMPARE(later->countedRows(), qint64(total));
        QCOMPARE(idsOf(*later).size(), 5);
        std::unique_ptr<sqlQuery> all = searching();
        all->bCountWithPage = false;
        QCOMPARE(all->sqlSelectPage(&f.customers, {PageSeek::From::Start, {}, 0, total}), 1);
        const QList<int> found = idsOf(*all);
        for (const qint64 skip : {qint64(total), qint64(total) + 7, qint64(1000)}) {
            std::unique_ptr<sqlQuery> beyond = searching();
            QCOMPARE(beyond->sqlSelectPage(&f.customers, {PageSeek::From::Start, {}, skip, 5}), 1);
            QCOMPARE(beyond->countedRows(), qint64(total));
            const int lastStart = (total - 1) / 5 * 5;
            QCOMPARE(idsOf(*beyond), found.mid(lastStart));
            QCOMPARE(beyond->lastRowSortKeys().last().toInt(), found.last());
            QCOMPARE(beyond->sortKeysOfRow(1).last().toInt(), found.at(lastStart));
        }
        // From the end, from a row, and of distinct rows, the count is left to sqlGetRowCount.
        std::unique_ptr<sqlQuery> fromEnd = searching();
        QCOMPARE(fromEnd->sqlSelectPage(&f.customers, {PageSeek::From::End, {}, 0, 5}), 1);
        QCOMPARE(fromEnd->countedRows(), qint64(-1));
        std::unique_ptr<sqlQuery> fromRow = searching();
        QCOMPARE(fromRow->sqlSelectPage(&f.customers, {PageSeek::From::BeforeRow, fromEnd->lastRowSortKeys(), 0, 5}), 1);
        QCOMPARE(fromRow->countedRows(), qint64(-1));
        std::unique_ptr<sqlQuery> distinct = searching();
        distinct->setDistinctRows(true);
        QCOMPARE(distinct->sqlSelectPage(&f.customers, {PageSeek::From::Start, {}, 0, 5}), 1);
        QVERIFY(!distinct->lastStatementText().contains(QStringLiteral("OVER")));
        QCOMPARE(distinct->countedRows(), qint64(-1));
    }

    void unindexedOrderPicksIdentifiersFirst_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("nameIndexed");
        QTest::addColumn<bool>("identifiersFirst");
        QTest::newRow("an indexed name") << "name" << true << false;
        QTest::newRow("a name without an index") << "name" << false << true;
        QTest::newRow("an amount") << "amount down, city" << true << true;
        QTest::newRow("a region's name, through its join") << "region" << true << true;
        QTest::newRow("the identifier") << "id down" << false << false;
    }

    // A page from the start or beside a row in an order no index serves picks its identifiers
    // by the catalog alone and joins only the page's rows; one an index serves reads the index
    // with its joins. The pages are the offset pages either way.
    void unindexedOrderPicksIdentifiersFirst()
    {
        QFETCH(QString, order);
        QFETCH(bool, nameIndexed);
        QFETCH(bool, identifiersFirst);
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        QVERIFY(addRepeatingCustomers(12));
        if (nameIndexed)
            QCOMPARE(sqlQuery().sqlCreateIndex(f.cName), 1);
        f.cName->optUseIndex = nameIndexed;
        const QList<int> expected = offsetPages(f, order, 5);
        const Turn first = turn(f, order, {PageSeek::From::Start, {}, 0, 5});
        QCOMPARE(first.statement.contains(QStringLiteral(".ID IN (SELECT")), identifiersFirst);
        QCOMPARE(first.ids, expected.mid(0, 5));
        const Turn next = turn(f, order, {PageSeek::From::AfterRow, first.last, 0, 5});
        QCOMPARE(next.statement.contains(QStringLiteral(".ID IN (SELECT")), identifiersFirst);
        QCOMPARE(next.ids, expected.mid(5, 5));
    }

    void turnReadsTheNameIndex_data()
    {
        TestPg::addEngineRows();
    }

    // The next page and the previous page after a row seek in the name's index from that row:
    // neither engine reads the rows before it or sorts the catalog.
    void turnReadsTheNameIndex()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        const bool local = engine == QLatin1String("sqlite");
        if (!local)
            QVERIFY(planByIndexes());
        // The field asks for its index, as a field whose index the program makes does.
        sqlQuery index;
        QCOMPARE(index.sqlCreateIndex(f.cName), 1);
        f.cName->optUseIndex = true;
        const Turn first = turn(f, QStringLiteral("name"), {PageSeek::From::Start, {}, 0, 5});
        QCOMPARE(first.ids.size(), 5);
        for (const PageSeek &seek : {PageSeek{PageSeek::From::AfterRow, first.last, 0, 5},
                                     PageSeek{PageSeek::From::BeforeRow, first.last, 0, 5}}) {
            std::unique_ptr<sqlQuery> q = listOf(f, QStringLiteral("name"));
            const QStringList lines = plan(q->pageStatementText(&f.customers, seek));
            const QString shown = lines.join(QLatin1Char('\n'));
            if (local) {
                QVERIFY2(linesWith(lines, QStringLiteral("USING INDEX IX_KT_Customers_KC_Name (sysSort_KC_Name")) == 1,
                         qPrintable(shown));
                QVERIFY2(linesWith(lines, QStringLiteral("TEMP B-TREE")) == 0, qPrintable(shown));
            } else {
                QVERIFY2(linesWith(lines, QStringLiteral("ix_kt_customers_kc_name")) == 1, qPrintable(shown));
                QVERIFY2(linesWith(lines, QStringLiteral("Index Cond: (lower")) == 1, qPrintable(shown));
                for (const QString &line : lines)
                    QVERIFY2(!line.startsWith(QStringLiteral("Sort  (")) && !line.contains(QStringLiteral("->  Sort  (")),
                             qPrintable(shown));
            }
        }
        if (!local)
            planFreely();
    }

    void ownRecordsTurnReadsTheNameIndex_data()
    {
        TestPg::addEngineRows();
    }

    // A user who lists his own customers only, and reads their names only in his own records,
    // turns pages by the name's index as one who reads every record: where the statement keeps
    // his records only, the read rule's owner test is true in every row and not written around
    // the name. With the others' records listed too it stays around the name.
    void ownRecordsTurnReadsTheNameIndex()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        const bool local = engine == QLatin1String("sqlite");
        sqlQuery index;
        QCOMPARE(index.sqlCreateIndex(f.cName), 1);
        f.cName->optUseIndex = true;
        setCurrentUser(&f.ann);
        f.customers.authSelectOwner = true;
        f.customers.authSelectAnyUser = false;
        f.cName->authOwner = 2;
        f.cName->authAnyUser = 0;
        const auto list = [&f] {
            auto q = std::make_unique<sqlQuery>();
            q->selectNamedValues = true;
            for (dbColumn *c : {f.cName, f.cCity, f.cRegion})
                q->selFillColumnList(c);
            FieldReadRule::restrictToReadableRecords(*q, &f.customers);
            q->setReadableSortParameter(f.cName, 1);
            q->setSortParameter(f.cID, 1);
            return q;
        };
        std::unique_ptr<sqlQuery> start = list();
        QCOMPARE(start->sqlSelectPage(&f.customers, {PageSeek::From::Start, {}, 0, 3}), 1);
        const QVariantList last = start->lastRowSortKeys();
        QCOMPARE(idsOf(*start).size(), 3);
        if (!local)
            QVERIFY(planByIndexes());
        for (const PageSeek &seek : {PageSeek{PageSeek::From::AfterRow, last, 0, 3},
                                     PageSeek{PageSeek::From::BeforeRow, last, 0, 3}}) {
            const QString statement = list()->pageStatementText(&f.customers, seek);
            QVERIFY2(!statement.contains(QStringLiteral("CASE WHEN")), qPrintable(statement));
            const QStringList lines = plan(statement);
            const QString shown = lines.join(QLatin1Char('\n'));
            if (local) {
                QVERIFY2(linesWith(lines, QStringLiteral("USING INDEX IX_KT_Customers_KC_Name (sysSort_KC_Name")) == 1,
                         qPrintable(shown));
                QVERIFY2(linesWith(lines, QStringLiteral("TEMP B-TREE")) == 0, qPrintable(shown));
            } else {
                QVERIFY2(linesWith(lines, QStringLiteral("ix_kt_customers_kc_name")) == 1, qPrintable(shown));
                for (const QString &line : lines)
                    QVERIFY2(!line.startsWith(QStringLiteral("Sort  (")) && !line.contains(QStringLiteral("->  Sort  (")),
                             qPrintable(shown));
            }
        }
        if (!local)
            planFreely();
        // Listing the others' records too, the name orders only the user's own.
        f.customers.authSelectAnyUser = true;
        const QString mixed = list()->pageStatementText(&f.customers, {PageSeek::From::AfterRow, last, 0, 3});
        const QString ordered = local ? QStringLiteral("KT_Customers.sysSort_KC_Name") : QStringLiteral("KT_Customers.KC_Name");
        QVERIFY2(mixed.contains(QStringLiteral("CASE WHEN KT_Customers.sysOwnerID = 7 THEN %1 END").arg(ordered)),
                 qPrintable(mixed));
        ResetCurrentUser();
    }
};

QV_TEST_MAIN(QueryPagingTest)

#include "tst_query_paging.moc"
