#include "CatalogBuilder.h"
#include "EmptyDatabase.h"
#include "TestConnection.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/LocaleValues.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/FieldReadRule.h"
#include "data/query/PageSeek.h"
#include "data/query/QueryResultCache.h"
#include "data/query/SearchIndex.h"
#include "data/query/SqlDialect.h"
#include "data/query/TrigramMatch.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "values/numericData.h"

#include <QTemporaryDir>

#include <memory>

// The search index narrows a search and never changes what it finds: every search gives the
// same records, in the same order, and the same counts with the index as without it, for the
// administrator and for a user who reads only his own records and not the memo field, under
// Western and Turkish casing, on both engines, and after the records and fields changed while
// the index was kept.
namespace {

const QString N = QStringLiteral("KT_Notes");
constexpr int me = 7;
constexpr int other = 8;

QString f(const char *column)
{
    return N + QLatin1Char('.') + QLatin1String(column);
}

// Names and memos that fold, accent, wildcard and Turkish i apart from the words searched.
const char16_t *const names[] = {
    u"Abcdef", u"xxABCxx", u"\u00e1bcd", u"\u00c1BC corp", u"Smith & Sons", u"SMITHSON", u"\u0130stanbul",
    u"ISTANBUL", u"\u0131stakoz", u"istif", u"50% off", u"5000 off", u"a_c mark", u"abc mark", u"a\\c path",
    u"ac path", u"\u0414\u043e\u043c", u"\u1c81\u043e\u043c", u"\u0434\u041e\u041c", u"O'Quinn", u"e r t",
    u"er t", u"", u"na\u00efve", u"NA\u00cfVE", u"stra\u00dfe", u"STRASSE", u"\u017fmith", u"Gamma",
    u"\u10d0\u10d1\u10d2 \u1c90\u1c91\u1c92", u"k\u212aelvin", u"\ufeffbom name", u"mid\ufeffbom"};
const char16_t *const memos[] = {u"", u"the abc memo", u"SMITH", u"Ist nicht", u"50%", u"a_c", u"\u0434\u043e\u043c"};

// The words a search is made for: of 2 characters and more.
const char16_t *const words[] = {
    u"ab", u"abc", u"ABC", u"\u00e1bc", u"\u00c1B", u"smith", u"\u017fmi", u"\u0130st", u"\u0131st", u"ist", u"IST",
    u"50%", u"%", u"a_c", u"_c ", u"a\\c", u"\\", u"\u0434\u043e\u043c", u"\u0414\u041e\u041c", u"\u1c81\u043e\u043c",
    u"o'q", u"e r", u"na\u00ef", u"ss", u"stra\u00df", u"gam", u"500", u"mark", u"\u10d0\u10d1\u10d2", u"\u1c90\u1c91",
    u"kel", u"\u212ael", u"zabcz", u"abcq", u"KE", u"sT", u"50", u"Is", u"\ufeffbom", u"d\ufeffbo", u"\ufeffbo"};

// A search: a field (empty for any field) and a comparison code.
struct Search {
    const char *field;
    int code;
};
const Search searches[] = {{"", 9}, {"KC_Name", 7}, {"KC_Name", 8}, {"KC_Name", 10}, {"KC_Name", 1}, {"KC_Memo", 9},
                           {"KC_Name", 11}};

// What a search gives: every record in the list's order, the count, and the first page counted
// with the list as a record list reads it.
struct Outcome {
    QList<int> ids;
    qint64 count = -1;
    QList<int> page;
    qint64 pageCount = -1;
    QString statement;
    bool operator==(const Outcome &o) const
    {
        return ids == o.ids && count == o.count && page == o.page && pageCount == o.pageCount;
    }
};

QList<int> idsOf(const SqlResult &rows, qint64 *total = nullptr)
{
    QList<int> ids;
    const int id = int(rows.columnNames.indexOf(QStringLiteral("ID")));
    const int counted = int(rows.columnNames.indexOf(QStringLiteral("ks_total")));
    for (int row = 0; row < rows.rowCount(); ++row)
        ids << rows.value(id < 0 ? 0 : id, row).toInt();
    if (total)
        *total = counted >= 0 && rows.rowCount() > 0 ? rows.value(counted, 0).toLongLong() : 0;
    return ids;
}

} // namespace

class QuerySearchTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_error;
    std::unique_ptr<CatalogBuilder> m_builder;

    dbTable *notes() const { return m_builder->catalog(N); }
    dbColumn *field(const char *column) const { return m_builder->field(f(column)); }

    bool build(const QString &engine)
    {
        m_error.clear();
        if (!EmptyDatabase::open(engine, m_root.path() + QStringLiteral("/data/"), QStringLiteral("qv_search_") + engine))
            return false;
        m_builder = std::make_unique<CatalogBuilder>(&m_error);
        CatalogBuilder &b = *m_builder;
        bool ok = b.addCatalog(QStringLiteral("Note"), QStringLiteral("Notes"), N)
                  && b.addField(N, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
                  && b.addField(N, QStringLiteral("Memo"), QStringLiteral("KC_Memo"), 2)
                  && b.addField(N, QStringLiteral("Qty"), QStringLiteral("KC_Qty"), 10)
                  && b.addField(N, QStringLiteral("Kind"), QStringLiteral("KC_Kind"), 30)
                  && b.option(f("KC_Kind"), 1, QStringLiteral("Gamma Ray"), 0)
                  && b.option(f("KC_Kind"), 2, QStringLiteral("Beta"), 0) && b.createPhysicalTables();
        if (!ok)
            return false;
        QStringList rows;
        const int kinds[] = {b.optionID(f("KC_Kind") + QStringLiteral("/Gamma Ray")),
                             b.optionID(f("KC_Kind") + QStringLiteral("/Beta"))};
        const SqlDialect &d = *SqlDialect::forProvider(currentConnection().dbProvider);
        int i = 0;
        for (const char16_t *name : names) {
            rows << QStringLiteral("INSERT INTO KT_Notes (KC_Name, KC_Memo, KC_Qty, KC_Kind, sysStatus, sysOwnerID) "
                                   "VALUES (%1, %2, %3, %4, 1, %5)")
                        .arg(d.textLiteral(QString::fromUtf16(name)),
                             d.textLiteral(QString::fromUtf16(memos[i % std::size(memos)])))
                        .arg(i * 250)
                        .arg(kinds[i % 2])
                        .arg(i % 2 ? other : me);
            ++i;
        }
        return CatalogBuilder::run(rows, &m_error) && b.reloadModel({N});
    }

    // The rights of the case: every right, or own records only and the memo denied.
    void giveRights(bool restricted)
    {
        m_builder->grantAll({N});
        setCurrentUserID(restricted ? me : 1);
        if (!restricted)
            return;
        notes()->authSelectAnyUser = false;
        dbColumn *denied = field("KC_Memo") ? field("KC_Memo") : field("KC_Extra");
        denied->authOwner = 0;
        denied->authAnyUser = 0;
    }

    // The search as a record list makes it: the list's row rule, then one OR group of a
    // condition per field (option lists by the options whose text holds the word, numbers only
    // for a number, check boxes none), each deciding only where the user may read the field.
    Outcome search(const Search &s, const QString &word)
    {
        Outcome outcome;
        auto conditions = [&](sqlQuery &q) {
            FieldReadRule::restrictToReadableRecords(q, notes());
            QList<dbColumn *> fields;
            if (*s.field) {
                fields << field(s.field);
            } else {
                for (const char *column : {"KC_Name", "KC_Memo", "KC_Extra", "KC_Qty", "KC_Kind"})
                    fields << field(column);
            }
            fields.removeAll(nullptr);
            for (dbColumn *searched : std::as_const(fields)) {
                if (searched->dataType == 30) {
                    for (const auto &[text, id] : {std::pair{QStringLiteral("Gamma Ray"), QStringLiteral("Gamma Ray")},
                                                   std::pair{QStringLiteral("Beta"), QStringLiteral("Beta")}}) {
                        if (text.contains(word, Qt::CaseInsensitive))
                            q.setReadableWhereCondition(
                                searched, 1, m_builder->optionID(f("KC_Kind") + QLatin1Char('/') + id), 2);
                    }
                } else if (searched->dataType != 10 || numericData::IsNumberText(word)) {
                    q.setReadableWhereCondition(searched, s.code, word, 2);
                }
            }
            q.selFillColumnListByName(QStringLiteral("ID"), notes());
            q.setSortParameterByName(notes(), QStringLiteral("KC_Name"), 1);
            q.setSortParameterByName(notes(), QStringLiteral("ID"), 1);
        };
        sqlQuery all;
        conditions(all);
        const QString select = all.selectStatementText(notes());
        outcome.statement = select;
        const SqlResult rows = currentConnection().Execute(select, false);
        if (!rows.ok)
            m_error = rows.errorText + QStringLiteral(" in ") + select;
        outcome.ids = idsOf(rows);
        sqlQuery counting;
        conditions(counting);
        outcome.count = counting.sqlGetRowCount(notes());
        sqlQuery paging;
        conditions(paging);
        paging.bCountWithPage = true;
        PageSeek seek;
        seek.take = 5;
        const QString page = paging.pageStatementText(notes(), seek);
        outcome.page = idsOf(currentConnection().Execute(page, false), &outcome.pageCount);
        return outcome;
    }

    // Every search, word, user and casing, as a key and its outcome.
    QList<std::pair<QString, Outcome>> searchAll()
    {
        QList<std::pair<QString, Outcome>> all;
        for (const int charset : {0, 162}) {
            localeValues().interfaceCharset = charset;
            for (const bool restricted : {false, true}) {
                giveRights(restricted);
                for (const Search &s : searches) {
                    if (*s.field && !field(s.field))
                        continue;
                    for (const char16_t *w : words) {
                        const QString word = QString::fromUtf16(w);
                        all.append({QStringLiteral("charset %1, %2, %3 code %4, \"%5\"")
                                        .arg(charset)
                                        .arg(restricted ? QStringLiteral("restricted") : QStringLiteral("administrator"))
                                        .arg(*s.field ? QLatin1String(s.field) : QLatin1String("any field"))
                                        .arg(s.code)
                                        .arg(word),
                                    search(s, word)});
                    }
                }
            }
        }
        localeValues().interfaceCharset = 0;
        giveRights(false);
        return all;
    }

    // The search index as the engine holds it, dropped behind the program's back.
    static bool dropIndex()
    {
        dbConnection &conn = currentConnection();
        QStringList statements;
        if (conn.dbProvider == 1) {
            statements << QStringLiteral("DROP TRIGGER KT_Notes_search_ai") << QStringLiteral("DROP TRIGGER KT_Notes_search_ad")
                       << QStringLiteral("DROP TRIGGER KT_Notes_search_au") << QStringLiteral("DROP TABLE KT_Notes_search");
        } else {
            for (const QString &column : SearchIndex::coveredColumns(conn, N))
                statements << QStringLiteral("DROP INDEX IX_KT_Notes_%1_trgm").arg(column)
                           << QStringLiteral("DROP INDEX IX_KT_Notes_%1_pair").arg(column);
        }
        for (const QString &statement : std::as_const(statements)) {
            if (!conn.Execute(statement, false).ok)
                return false;
        }
        SearchIndex::forget(conn);
        return SearchIndex::coveredColumns(conn, N).isEmpty();
    }

    // The searches with the index against the same searches reading every record.
    void compareWithScan(const char *phase)
    {
        QueryResultCache::clear();
        const auto indexed = searchAll();
        QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
        QVERIFY(dropIndex());
        const auto scanned = searchAll();
        QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
        int narrowed = 0;
        for (qsizetype i = 0; i < indexed.size(); ++i) {
            const Outcome &a = indexed.at(i).second;
            const Outcome &b = scanned.at(i).second;
            const QString what = QLatin1String(phase) + QStringLiteral(": ") + indexed.at(i).first;
            QVERIFY2(a == b, qPrintable(what + QStringLiteral(": indexed %1 (%2), scanned %3 (%4)")
                                                   .arg(QString::number(a.ids.size()), QString::number(a.count),
                                                        QString::number(b.ids.size()), QString::number(b.count))));
            QCOMPARE(a.count, qint64(a.ids.size()));
            // A word of three characters or more reads the index; one of two only on the server,
            // which keeps the pairs of letters too.
            if (a.statement != b.statement)
                ++narrowed;
            if (indexed.at(i).first.endsWith(QStringLiteral("code 9, \"ab\"")))
                QVERIFY2((a.statement == b.statement) == (currentConnection().dbProvider == 1), qPrintable(what));
            if (indexed.at(i).first.endsWith(QStringLiteral("code 9, \"\u00c1B\"")))
                QVERIFY2(a.statement == b.statement, qPrintable(what));
            if (indexed.at(i).first.endsWith(QStringLiteral("any field code 9, \"abc\"")))
                QVERIFY2(a.statement != b.statement && a.count > 0, qPrintable(what));
        }
        QVERIFY2(narrowed > indexed.size() / 2, qPrintable(QString::number(narrowed)));
        QCOMPARE(SearchIndex::reconcile(currentConnection(), {N}), 1);
        QVERIFY(!SearchIndex::coveredColumns(currentConnection(), N).isEmpty());
    }

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void indexedSearchMatchesScan_data() { TestPg::addEngineRows(); }
    void indexedSearchMatchesScan()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY2(build(engine), qPrintable(m_error));
        QCOMPARE(SearchIndex::coveredColumns(currentConnection(), N).size(), 2);
        compareWithScan("as built");

        // Saves, deletes and an import while the index is kept.
        dbConnection &conn = currentConnection();
        sqlQuery save;
        save.insertUpdateSetColumnValByName(QStringLiteral("KC_Name"), QStringLiteral("now ABCQ"), notes());
        QCOMPARE(save.sqlUpdateSingleRowByID(notes(), 3), 1);
        sqlQuery added;
        added.insertUpdateSetColumnValByName(QStringLiteral("KC_Name"), QStringLiteral("xISTx \u0130ST"), notes());
        added.insertUpdateSetColumnValByName(QStringLiteral("sysOwnerID"), me, notes());
        added.insertUpdateSetColumnValByName(QStringLiteral("sysStatus"), 1, notes());
        QCOMPARE(added.sqlInsert(notes()), 1);
        QCOMPARE(sqlQuery().sqlDeleteSingleRowByID(notes(), 1), 1);
        {
            TransactionScope import(conn);
            QVERIFY(import.isOpen());
            for (int i = 0; i < 20; ++i) {
                sqlQuery row;
                row.insertUpdateSetColumnValByName(QStringLiteral("KC_Name"), QStringLiteral("imported abc %1").arg(i), notes());
                row.insertUpdateSetColumnValByName(QStringLiteral("KC_Memo"), QStringLiteral("Smithy \u0131"), notes());
                row.insertUpdateSetColumnValByName(QStringLiteral("sysOwnerID"), i % 2 ? me : other, notes());
                QCOMPARE(row.sqlInsert(notes()), 1);
            }
            QCOMPARE(import.commit(), 1);
        }
        // A write by another program, straight to the table.
        QVERIFY(conn.Execute(QStringLiteral("UPDATE KT_Notes SET KC_Memo = 'abc from outside' WHERE ID = 5"), false).ok);
        compareWithScan("after saves, deletes and an import");

        // A text field added with a value in every record, and the memo field dropped.
        CatalogBuilder &b = *m_builder;
        QVERIFY2(b.addField(N, QStringLiteral("Extra"), QStringLiteral("KC_Extra"), 1), qPrintable(m_error));
        QCOMPARE(sqlQuery().sqlCreateColumn(N, QStringLiteral("KC_Extra"), 1, QStringLiteral("zabcz"), false), 1);
        QCOMPARE(SearchIndex::coveredColumns(conn, N).size(), 3);
        QCOMPARE(sqlQuery().sqlDropColumnByName(N, QStringLiteral("KC_Memo")), 1);
        QVERIFY(conn.Execute(QStringLiteral("DELETE FROM KS_sysColumns WHERE colDBname = 'KC_Memo'"), false).ok);
        QVERIFY(b.reloadModel({N}));
        QCOMPARE(SearchIndex::coveredColumns(conn, N).size(), 2);
        QVERIFY(conn.Execute(QStringLiteral("UPDATE KT_Notes SET KC_Extra = 'Kelvin ABC' WHERE ID = 7"), false).ok);
        compareWithScan("after field changes");
    }

    // A server that refuses the trigram extension to the user's role: no index, refused once
    // for the connection, and the search is written as without an index.
    void longPieceInLongTexts_data() { TestPg::addEngineRows(); }

    // A piece of ten thousand characters searched in texts twice as long, some of them one long
    // run of the piece's first letter, which a matching that tries the whole piece at every place
    // of the text would take the piece's length times the text's over: the records that hold the
    // piece (in any case) and none other, with the index and without it.
    void longPieceInLongTexts()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        QVERIFY2(build(engine), qPrintable(m_error));
        const QString piece = QString(9999, QLatin1Char('a')) + QLatin1Char('b');
        const QList<std::pair<QString, bool>> memos = {
            {QString(20000, QLatin1Char('a')), false},
            {QString(15000, QLatin1Char('a')) + QStringLiteral("b and more"), true},
            {QStringLiteral("x") + QString(12000, QLatin1Char('A')) + QLatin1Char('B'), true},
            {QString(9998, QLatin1Char('a')) + QStringLiteral("b") + QString(9000, QLatin1Char('a')), false},
            {QString(20000, QLatin1Char('a')) + QLatin1Char('c'), false}};
        QList<int> expected;
        for (const auto &[memo, holds] : memos) {
            sqlQuery row;
            row.insertUpdateSetColumnValByName(QStringLiteral("KC_Name"), QStringLiteral("long"), notes());
            row.insertUpdateSetColumnValByName(QStringLiteral("KC_Memo"), memo, notes());
            row.insertUpdateSetColumnValByName(QStringLiteral("sysOwnerID"), me, notes());
            QCOMPARE(row.sqlInsert(notes()), 1);
            if (holds)
                expected << row.sqlGetLastID(notes());
        }
        giveRights(false);
        const Outcome indexed = search({"KC_Memo", 9}, piece);
        QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
        QCOMPARE(indexed.ids, expected);
        QCOMPARE(indexed.count, qint64(expected.size()));
        QVERIFY(dropIndex());
        const Outcome scanned = search({"KC_Memo", 9}, piece);
        QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
        QCOMPARE(scanned.ids, expected);
        // Not holding it: every other record.
        const Outcome without = search({"KC_Memo", 11}, piece);
        QCOMPARE(without.count, qint64(std::size(names) + memos.size() - expected.size()));
    }

    // The server's function of letter pairs as an earlier version made it took each pair by its
    // place (a text's length for each of its pairs: a long memo's save took seconds): the next
    // reconciling gives it the form that reads the text once, with the same pairs.
    void earlierPairsFunctionIsReplaced()
    {
        QV_REQUIRE_PG();
        QVERIFY2(build(QStringLiteral("postgres")), qPrintable(m_error));
        dbConnection &conn = currentConnection();
        const QString earlier = QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1(text) RETURNS text[] LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $f$ SELECT "
            "coalesce(array_agg(DISTINCT substr($1, i, 2)), '{}') FROM generate_series(1, length($1) - 1) AS i $f$");
        QVERIFY(conn.Execute(earlier.arg(QStringLiteral("qv_letter_pairs")), false).ok);
        QVERIFY(conn.Execute(earlier.arg(QStringLiteral("qv_earlier_pairs")), false).ok);
        QVERIFY(dropIndex());
        QCOMPARE(SearchIndex::reconcile(conn, {N}), 1);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT prosrc LIKE '%generate_series%' FROM pg_proc WHERE oid = "
                                                      "to_regprocedure('qv_letter_pairs(text)')")),
                 QStringLiteral("false"));
        for (const QString &text : {QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("Smith & Sons"),
                                    QStringLiteral("na\u00efve \u0130stanbul"), QString(3000, QLatin1Char('x')) + QStringLiteral("yz")}) {
            const QString literal = SqlDialect::forProvider(2)->textLiteral(text);
            QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT array(SELECT unnest(qv_letter_pairs(%1)) ORDER BY 1)::text").arg(literal)),
                     CatalogBuilder::value(QStringLiteral("SELECT array(SELECT unnest(qv_earlier_pairs(%1)) ORDER BY 1)::text").arg(literal)));
        }
        compareWithScan("with the pairs read once");
    }

    void refusedExtensionLeavesTheScan()
    {
        QV_REQUIRE_PG();
        QString error;
        TestPg::Params p = TestPg::freshDatabase(QStringLiteral("qv_search_plain"), &error);
        QVERIFY2(!p.database.isEmpty(), qPrintable(error));
        dbConnection admin;
        TestConnection::pointAtServer(admin, p);
        QCOMPARE(admin.ConnectDB(), 1);
        for (const char *statement : {"DROP ROLE IF EXISTS qv_search_plain_role",
                                      "CREATE ROLE qv_search_plain_role LOGIN PASSWORD 'plain-secret'",
                                      "REVOKE CREATE ON DATABASE qv_search_plain FROM PUBLIC",
                                      "GRANT CONNECT ON DATABASE qv_search_plain TO qv_search_plain_role",
                                      "GRANT USAGE, CREATE ON SCHEMA public TO qv_search_plain_role"})
            QVERIFY2(admin.Execute(QString::fromLatin1(statement), false).ok, statement);
        admin.DisconnectDB();
        dbConnection plain;
        p.user = QStringLiteral("qv_search_plain_role");
        p.password = QStringLiteral("plain-secret");
        TestConnection::pointAtServer(plain, p);
        QCOMPARE(plain.ConnectDB(), 1);
        QVERIFY(plain.Execute(QStringLiteral("CREATE TABLE KT_Plain (ID INTEGER, KC_Name TEXT)"), false).ok);
        QCOMPARE(SearchIndex::reconcile(plain, {QStringLiteral("KT_Plain")}), -1);
        QCOMPARE(SearchIndex::reconcile(plain, {QStringLiteral("KT_Plain")}), -1);
        QVERIFY(SearchIndex::coveredColumns(plain, QStringLiteral("KT_Plain")).isEmpty());
        QCOMPARE(plain.Execute(QStringLiteral("SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'"), false)
                     .value(0, 0)
                     .toInt(),
                 0);
        plain.DisconnectDB();
    }

    // The words the local index asks for: every form of a letter the engine folds apart from
    // the program's folding, and nothing for fewer than three characters.
    void trigramQueries_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("charset");
        QTest::addColumn<QString>("expected");
        QTest::newRow("too short") << QStringLiteral("ab") << 0 << QString();
        QTest::newRow("plain") << QStringLiteral("abcd") << 0 << QStringLiteral("\"abc\" AND \"bcd\"");
        QTest::newRow("quote") << QStringLiteral("o\"q") << 0 << QStringLiteral("\"o\"\"q\"");
        QTest::newRow("Turkish capital I") << QStringLiteral("KIS") << 162 << QStringLiteral("(\"KIS\" OR \"K\u0131S\")");
    }
    void trigramQueries()
    {
        QFETCH(QString, piece);
        QFETCH(int, charset);
        QFETCH(QString, expected);
        QCOMPARE(TrigramMatch::expression({piece}, charset == 162), expected);
    }
};

QV_TEST_MAIN(QuerySearchTest)
#include "tst_query_search.moc"
