/*
 * Checks the statement builder from two sides: the exact SQL it writes for the local file and for
 * the server, and the records those statements return on real databases of both engines. Text
 * tests bind a query to a connection that is never opened and compare strings; the others open a
 * fresh fixture database as the program's connection and compare identifiers or values. Named
 * cases in selectCases() and treeCases() set up a query, so the same setup can serve a text test
 * and a data test. Clock, locale, date settings, current user and connection are shared by the
 * whole program, which is why tests that change them put them back.
 */
#include "ConditionFixture.h"
#include "QueryFixture.h"
#include "TestMain.h"
#include "TestConnection.h"
#include "TestPg.h"

#include "common/LocaleValues.h"
#include "common/ManualClock.h"
#include "common/Trace.h"
#include "data/connection/PostgresEngine.h"
#include "data/connection/SqlErrorLog.h"
#include "data/connection/TextCollation.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbRecord.h"
#include "data/query/ConditionText.h"
#include "data/query/RelativePeriod.h"
#include "data/query/dbFilter.h"
#include "data/query/QueryResultCache.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "system/Environment.h"
#include "users/CurrentUser.h"
#include "values/DateSettings.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// One statement set up on a query: the catalog, skip and count of the select.
struct Setup {
    // The table the select starts from; the cases point it at a table inside the QueryFixture,
    // which must therefore outlive the Setup.
    dbTable *table = nullptr;
    // Rows to pass over. With 0 the page is cut by a plain LIMIT; a larger value leads to the form
    // with an inner select of identifiers.
    int skip = 0;
    // Page size; 0 means no limit, and then no identifier is added as the last sort key either.
    int count = 0;
};
using CaseBuilder = std::function<Setup(sqlQuery &, QueryFixture &)>;

// The cases of the statement builder, by name. Each one sets up a fresh query.
QMap<QString, CaseBuilder> selectCases()
{
    // The names are the link between this map and the data rows. A name that is not in the map
    // yields an empty std::function, and calling that throws, so a renamed case has to be renamed
    // in the data functions too. Builders may be called several times within a test and so must
    // set up whatever they need on the query they are given.
    QMap<QString, CaseBuilder> cases;
    cases[QStringLiteral("no conditions")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cName, 1);
        return Setup{&f.customers};
    };
    // Modes 1 and 0 in the last argument both put the condition into the AND group. Code 1 becomes
    // "=" and code 5 ">=", and the quote in o'slo has to come out doubled.
    cases[QStringLiteral("and only")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setWhereCondition(f.cCity, 1, QStringLiteral("o'slo"), 1);
        q.setWhereCondition(f.cAmount, 5, 3, 0);
        return Setup{&f.customers};
    };
    // Mode 2 puts a condition into the OR group. With no AND condition present, the statement has
    // just that one bracket.
    cases[QStringLiteral("or only")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setWhereCondition(f.cID, 1, 1, 2);
        q.setWhereCondition(f.cID, 1, 2, 2);
        return Setup{&f.customers};
    };
    // The AND condition is set between the two OR conditions on purpose: the builder collects by
    // group and not by call order, giving (KC_Name<>'x') AND (ID=1 OR ID=2).
    cases[QStringLiteral("and with or")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setWhereCondition(f.cID, 1, 1, 2);
        q.setWhereCondition(f.cName, 6, QStringLiteral("x"), 1);
        q.setWhereCondition(f.cID, 1, 2, 2);
        return Setup{&f.customers};
    };
    // Lists the tags of customer 1. The filter is given the field on the customers' side, so the
    // customer is the primary row of the link table and the tags are joined by
    // secondaryTableRowID.
    cases[QStringLiteral("n-to-n lower side")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.tLabel);
        q.setNtoNfilter(f.cTags, 1);
        return Setup{&f.tags};
    };
    // The same link seen from the tags: customers of tag 1. The link rows are still looked up
    // under field 114, the tags field of the customers, with the primary and secondary roles
    // swapped.
    cases[QStringLiteral("n-to-n upper side")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setNtoNfilter(f.tCustomers, 1);
        q.setWhereCondition(f.cCity, 1, QStringLiteral("Oslo"), 1);
        return Setup{&f.customers};
    };
    // With named values on, the relationship is shown by the region's name through a join, and
    // sorting by the field sorts by that name instead of the stored number.
    cases[QStringLiteral("relationship display field")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cName);
        q.selFillColumnList(f.cRegion);
        q.setSortParameter(f.cRegion, 1);
        return Setup{&f.customers};
    };
    // Changes the fixture's own field object, so the effect ends with the fixture of the test. The
    // region name must be withheld both as a value and as a sort key, or the order of the rows
    // would still tell something about it.
    cases[QStringLiteral("relationship title not readable")] = [](sqlQuery &q, QueryFixture &f) {
        f.rName->authAnyUser = 0;  // regions have no owner: read in none
        q.selectNamedValues = true;
        q.selFillColumnList(f.cName);
        q.selFillColumnList(f.cRegion);
        q.setSortParameter(f.cRegion, 1);
        return Setup{&f.customers};
    };
    // The listed values form one bracket of their own that is combined by AND with the rest. The
    // single mode 2 condition becomes an OR group of one member: ((KC_Amount=7 OR KC_Amount=0))
    // AND (ID=2).
    cases[QStringLiteral("one of several values")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setWhereConditionOneOf(f.cAmount, {7, 0});
        q.setWhereCondition(f.cID, 1, 2, 2);
        return Setup{&f.customers};
    };
    // An option list is sorted by the listOrder of its entries and not by the stored number, which
    // needs a join. Direction -1 stands for descending.
    cases[QStringLiteral("option list sort key")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cName);
        q.selFillColumnList(f.cStatus);
        q.setSortParameter(f.cStatus, -1);
        return Setup{&f.customers};
    };
    // Shows the option field but sorts by another one, so the join to the option lists must not
    // appear. Direction 0 leaves out the word ASC or DESC.
    cases[QStringLiteral("option list not sorted")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cStatus);
        q.setSortParameter(f.cName, 0);
        return Setup{&f.customers};
    };
    // A file field holds the ID of a KS_sysFiles row; its named value and its sort key are the
    // original file name found there.
    cases[QStringLiteral("file name")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cPhoto);
        q.setSortParameter(f.cPhoto, 1);
        return Setup{&f.customers};
    };
    // The computed region name and the shown region lead to the same row, so one join serves both.
    // The sort key in this combination is the stored KC_RegionName of the customer, unlike the
    // next case, where it is the joined name.
    cases[QStringLiteral("computed over a shown path field")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cRegionName);
        q.selFillColumnList(f.cRegion);
        q.setSortParameter(f.cRegionName, 1);
        return Setup{&f.customers};
    };
    // Here nothing else has joined the regions, so the computed field brings its own join and is
    // both read from it and sorted by it.
    cases[QStringLiteral("computed over one step")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cRegionName);
        q.setSortParameter(f.cRegionName, 1);
        return Setup{&f.customers};
    };
    // The computed path runs from customer to region to country. The shown region keeps its own
    // join, so KT_Regions occurs twice under the aliases ks_xMask1 and ks_xMask2.
    cases[QStringLiteral("computed over two steps")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cCountryName);
        q.selFillColumnList(f.cRegion);
        q.setSortParameter(f.cCountryName, -1);
        return Setup{&f.customers};
    };
    // Rows 6 to 10 of a distinct list sorted by a joined name. This combination makes the two
    // engines write the inner select differently.
    cases[QStringLiteral("distinct later page")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.setDistinctRows(true);
        q.selFillColumnList(f.cName);
        q.selFillColumnList(f.cRegion);
        q.setSortParameter(f.cRegion, 1);
        q.setSortParameter(f.cName, 1);
        return Setup{&f.customers, 5, 5};
    };
    // Skip 0 with a count: a LIMIT is enough, and the identifier is added as the last sort key so
    // that equal names have a fixed order from page to page.
    cases[QStringLiteral("first page")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cName, 1);
        return Setup{&f.customers, 0, 5};
    };
    // A descending name with an ascending identifier behind it: the added key does not take over
    // the direction of the requested one.
    cases[QStringLiteral("later page")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cName, -1);
        return Setup{&f.customers, 10, 5};
    };
    // The region is shown but not sorted by. The inner select that picks the identifiers can
    // therefore do without the join, and just the outer one has it.
    cases[QStringLiteral("later page with a relationship shown")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cRegion);
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cName, 1);
        return Setup{&f.customers, 10, 5};
    };
    // The identifier is already the sort key, so it must not be added a second time.
    cases[QStringLiteral("later page sorted by ID")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cID, -1);
        return Setup{&f.customers, 10, 5};
    };
    return cases;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named like another
// with "_data" behind it supplies that test's rows. Helpers stand in plain private sections, since
// Qt Test would run them as tests if they were slots. The program's connection stays open from one
// test to the next, so a test that closes it has to reconnect.
class QueryTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends in a slash, as initTestCase sets it; the directory itself lives under m_root and goes
    // away with it.
    QString m_dataRoot;

    // A connection object that is never opened: it only carries the dialect.
    static void bindDialect(sqlQuery &q, dbConnection &conn, int provider)
    {
        // Provider 1 is the local file, 2 the server. The number is set before the query gets the
        // connection. Statements can be built this way without a database, and a test that runs
        // one expects it to fail.
        conn.dbProvider = provider;
        q.ConnectionObject(&conn);
    }

    // Opens the program's connection on a fresh fixture database of the engine; false (with
    // the test skipped or failed) when the engine is not available.
    bool openEngine(const QString &engine, QueryFixture &f)
    {
        // The same database name is used for each test, and openFresh creates the content anew, so
        // no test sees records changed by an earlier one.
        return f.openFresh(engine, m_dataRoot, QStringLiteral("qv_tst_query"));
    }

// A macro and not a function, because QV_REQUIRE_PG and QVERIFY leave the function they stand in;
// inside a helper they would end the helper and the test would run on without a database. The
// do/while makes it usable as one statement followed by a semicolon. The server check comes first,
// so that a run without a server skips instead of failing.
#define OPEN_ENGINE(engine, fixture)                                                               \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(openEngine(engine, fixture));                                                      \
    } while (false)

    // The rows of a select, each as its identifier and the value of one field.
    static QList<QPair<int, QString>> readRows(sqlQuery &q, const dbColumn *field)
    {
        // Starts from the query's current position, so a second call gives rows only after
        // ResetRecordSet(). A field that was not selected yields empty texts.
        QList<QPair<int, QString>> rows;
        while (!q.eofStatus) {
            std::unique_ptr<dbRecord> record = q.sqlGetNextRow();
            if (!record)
                break;
            rows.append({record->ID, record->columnValuesByName.value(field->colDBname).toString()});
        }
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the tests. The "db" directory has to exist before the first local
        // database is opened, and the locale is set to the defaults that later tests return to.
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setLocaleValues(LocaleValues());
    }

    // ---- statement texts per dialect ---------------------------------------------------

    void selectText_data()
    {
        // Each case is listed once per provider with the select text and the text that counts its
        // rows. The texts are compared character by character, so the double spaces, the trailing
        // space and the spacing around "=" belong to the expectation.
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("caseName");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("count");
        // ID, sysStatus and sysOwnerID follow the requested fields although the case did not ask
        // for them; the record reader fills the identifier, status and owner of a dbRecord from
        // the row.
        QTest::newRow("sqlite and only") << 1 << QStringLiteral("and only")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (KT_Customers.KC_City='o''slo' COLLATE QVNOCASE AND KT_Customers.KC_Amount>=3) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers WHERE (KT_Customers.KC_City='o''slo' COLLATE QVNOCASE AND KT_Customers.KC_Amount>=3)");
        QTest::newRow("sqlite and with or") << 1 << QStringLiteral("and with or")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (KT_Customers.KC_Name<>'x' COLLATE QVNOCASE) AND (KT_Customers.ID=1 OR KT_Customers.ID=2) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers WHERE (KT_Customers.KC_Name<>'x' COLLATE QVNOCASE) AND (KT_Customers.ID=1 OR KT_Customers.ID=2)");
        // ks_xMask1.KC_RName stands twice in the field list, once for the computed field and once
        // for the region, out of a single join.
        QTest::newRow("sqlite computed over a shown path field") << 1 << QStringLiteral("computed over a shown path field")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, ks_xMask1.KC_RName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY KT_Customers.KC_RegionName COLLATE QVSORT ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        // The count has no join: an outer join to one region by its ID neither adds nor removes
        // customers, so the count can leave it out.
        QTest::newRow("sqlite computed over one step") << 1 << QStringLiteral("computed over one step")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID=KT_Customers.KC_Region  ORDER BY ks_xMask1.KC_RName COLLATE QVSORT ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        // Joins after the first are nested in brackets from the left. ks_xMask3 hangs on ks_xMask2
        // and not on ks_xMask1, because the computed path does not share the display join here.
        QTest::newRow("sqlite computed over two steps") << 1 << QStringLiteral("computed over two steps")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, ks_xMask3.KC_CName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM ((KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region) LEFT OUTER JOIN KT_Regions AS ks_xMask2 ON ks_xMask2.ID=KT_Customers.KC_Region) LEFT OUTER JOIN KT_Countries AS ks_xMask3 ON ks_xMask3.ID=ks_xMask2.KC_Country  ORDER BY ks_xMask3.KC_CName COLLATE QVSORT DESC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        // The inner select picks the identifiers of the page with LIMIT 5 OFFSET 5. The outer
        // select repeats the ORDER BY, since membership in an IN list gives the rows no order.
        QTest::newRow("sqlite distinct later page") << 1 << QStringLiteral("distinct later page")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region WHERE KT_Customers.ID IN (SELECT DISTINCT KT_Customers.ID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY ks_xMask1.KC_RName COLLATE QVSORT ASC,KT_Customers.KC_Name COLLATE QVSORT ASC,KT_Customers.ID ASC LIMIT 5 OFFSET 5) ORDER BY ks_xMask1.KC_RName COLLATE QVSORT ASC,KT_Customers.KC_Name COLLATE QVSORT ASC,KT_Customers.ID ASC")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("sqlite file name") << 1 << QStringLiteral("file name")
            << QStringLiteral("SELECT ks_bMask1.fOrigFileName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KS_sysFiles AS ks_bMask1 ON ks_bMask1.ID = KT_Customers.KC_Photo  ORDER BY ks_bMask1.fOrigFileName COLLATE QVSORT ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        // The count takes no notice of the page: it gives the number of rows in the whole list.
        QTest::newRow("sqlite first page") << 1 << QStringLiteral("first page")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY KT_Customers.KC_Name COLLATE QVSORT ASC,KT_Customers.ID ASC LIMIT 5")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        // With an offset, the page is cut on identifiers alone and the wanted fields are read for
        // those five records afterwards.
        QTest::newRow("sqlite later page") << 1 << QStringLiteral("later page")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE KT_Customers.ID IN (SELECT KT_Customers.ID FROM KT_Customers  ORDER BY KT_Customers.KC_Name COLLATE QVSORT DESC,KT_Customers.ID ASC LIMIT 5 OFFSET 10) ORDER BY KT_Customers.KC_Name COLLATE QVSORT DESC,KT_Customers.ID ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite later page sorted by ID") << 1 << QStringLiteral("later page sorted by ID")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE KT_Customers.ID IN (SELECT KT_Customers.ID FROM KT_Customers  ORDER BY KT_Customers.ID DESC LIMIT 5 OFFSET 10) ORDER BY KT_Customers.ID DESC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        // The join to the regions is in the outer select and absent from the inner one, as the
        // sort key is a field of the customers.
        QTest::newRow("sqlite later page with a relationship shown") << 1 << QStringLiteral("later page with a relationship shown")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region WHERE KT_Customers.ID IN (SELECT KT_Customers.ID FROM KT_Customers  ORDER BY KT_Customers.KC_Name COLLATE QVSORT ASC,KT_Customers.ID ASC LIMIT 5 OFFSET 10) ORDER BY KT_Customers.KC_Name COLLATE QVSORT ASC,KT_Customers.ID ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        // Tags have neither a status nor an owner field, so just ID is added. The count needs the
        // join here, because the link rows decide which tags belong to the list.
        QTest::newRow("sqlite n-to-n lower side") << 1 << QStringLiteral("n-to-n lower side")
            << QStringLiteral("SELECT KT_Tags.KC_Label, KT_Tags.ID FROM KT_Tags INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Tags.ID = ks_nMask1.secondaryTableRowID  WHERE (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.primaryTableRowID = 1) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Tags INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Tags.ID = ks_nMask1.secondaryTableRowID  WHERE (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.primaryTableRowID = 1)");
        // The link condition gets its own bracket after the AND group, so it holds together with
        // any ordinary conditions.
        QTest::newRow("sqlite n-to-n upper side") << 1 << QStringLiteral("n-to-n upper side")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Customers.ID = ks_nMask1.primaryTableRowID  WHERE (KT_Customers.KC_City='Oslo' COLLATE QVNOCASE) AND (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.secondaryTableRowID = 1) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Customers.ID = ks_nMask1.primaryTableRowID  WHERE (KT_Customers.KC_City='Oslo' COLLATE QVNOCASE) AND (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.secondaryTableRowID = 1)");
        // No page, so the order ends with the requested key and equal names may come in any order.
        QTest::newRow("sqlite no conditions") << 1 << QStringLiteral("no conditions")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY KT_Customers.KC_Name COLLATE QVSORT ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite option list not sorted") << 1 << QStringLiteral("option list not sorted")
            << QStringLiteral("SELECT KT_Customers.KC_Status, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY KT_Customers.KC_Name COLLATE QVSORT")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        // listOrder is added behind the system fields, while KC_Status itself is read as the
        // stored number and not as the text of the option.
        QTest::newRow("sqlite option list sort key") << 1 << QStringLiteral("option list sort key")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.KC_Status, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID, ks_oMask1.listOrder FROM KT_Customers LEFT OUTER JOIN KS_sysOptionLists AS ks_oMask1 ON ks_oMask1.ID = KT_Customers.KC_Status  ORDER BY ks_oMask1.listOrder DESC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite or only") << 1 << QStringLiteral("or only")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (KT_Customers.ID=1 OR KT_Customers.ID=2) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers WHERE (KT_Customers.ID=1 OR KT_Customers.ID=2)");
        // The joined name comes first in the field list although KC_Name was requested first.
        // Values must therefore be read by field and not by the position in which they were asked
        // for.
        QTest::newRow("sqlite relationship display field") << 1 << QStringLiteral("relationship display field")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY ks_xMask1.KC_RName COLLATE QVSORT ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        // 1=0 is never true, so the CASE without ELSE gives null in each row. It replaces the name
        // in the field list and in the ORDER BY, which leaves no trace of the region names in the
        // order.
        QTest::newRow("sqlite relationship title not readable") << 1 << QStringLiteral("relationship title not readable")
            << QStringLiteral("SELECT CASE WHEN 1=0 THEN ks_xMask1.KC_RName END, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY CASE WHEN 1=0 THEN ks_xMask1.KC_RName END COLLATE QVSORT ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        // The doubled brackets come from the value list's own bracket inside that of the AND
        // group.
        QTest::newRow("sqlite one of several values") << 1 << QStringLiteral("one of several values")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE ((KT_Customers.KC_Amount=7 OR KT_Customers.KC_Amount=0)) AND (KT_Customers.ID=2) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers WHERE ((KT_Customers.KC_Amount=7 OR KT_Customers.KC_Amount=0)) AND (KT_Customers.ID=2)");
        // The server compares lower() of both sides where the local file uses a collation. Its
        // count wraps a select of the identifiers and needs a name for that inner table, which
        // PostgreSQL traditionally requires.
        QTest::newRow("postgres and only") << 2 << QStringLiteral("and only")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (lower(KT_Customers.KC_City)=lower('o''slo') AND KT_Customers.KC_Amount>=3) ")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers WHERE (lower(KT_Customers.KC_City)=lower('o''slo') AND KT_Customers.KC_Amount>=3)) AS dummyMaskTableName");
        QTest::newRow("postgres and with or") << 2 << QStringLiteral("and with or")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (lower(KT_Customers.KC_Name)<>lower('x')) AND (KT_Customers.ID=1 OR KT_Customers.ID=2) ")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers WHERE (lower(KT_Customers.KC_Name)<>lower('x')) AND (KT_Customers.ID=1 OR KT_Customers.ID=2)) AS dummyMaskTableName");
        // Sorting on the server lowers the text under an ICU collation. NULLS FIRST is spelled out
        // because PostgreSQL by default puts nulls last in ascending order, while SQLite treats
        // them as the smallest values.
        QTest::newRow("postgres computed over a shown path field") << 2 << QStringLiteral("computed over a shown path field")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, ks_xMask1.KC_RName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY lower((KT_Customers.KC_RegionName) COLLATE \"und-x-icu\") ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres computed over one step") << 2 << QStringLiteral("computed over one step")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID=KT_Customers.KC_Region  ORDER BY lower((ks_xMask1.KC_RName) COLLATE \"und-x-icu\") ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        // Descending order needs the opposite words: NULLS LAST gives the place nulls have in
        // SQLite when the order is turned round.
        QTest::newRow("postgres computed over two steps") << 2 << QStringLiteral("computed over two steps")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, ks_xMask3.KC_CName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM ((KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region) LEFT OUTER JOIN KT_Regions AS ks_xMask2 ON ks_xMask2.ID=KT_Customers.KC_Region) LEFT OUTER JOIN KT_Countries AS ks_xMask3 ON ks_xMask3.ID=ks_xMask2.KC_Country  ORDER BY lower((ks_xMask3.KC_CName) COLLATE \"und-x-icu\") DESC NULLS LAST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        // PostgreSQL accepts an ORDER BY expression in SELECT DISTINCT only if it is in the select
        // list. Both lowered names are therefore selected next to the ID, and one more select
        // around it keeps just the ID for the IN test.
        QTest::newRow("postgres distinct later page") << 2 << QStringLiteral("distinct later page")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region WHERE KT_Customers.ID IN (SELECT dummyMaskTableName.ID FROM (SELECT DISTINCT KT_Customers.ID, lower((ks_xMask1.KC_RName) COLLATE \"und-x-icu\"), lower((KT_Customers.KC_Name) COLLATE \"und-x-icu\") FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY lower((ks_xMask1.KC_RName) COLLATE \"und-x-icu\") ASC NULLS FIRST,lower((KT_Customers.KC_Name) COLLATE \"und-x-icu\") ASC NULLS FIRST,KT_Customers.ID ASC NULLS FIRST LIMIT 5 OFFSET 5) AS dummyMaskTableName) ORDER BY lower((ks_xMask1.KC_RName) COLLATE \"und-x-icu\") ASC NULLS FIRST,lower((KT_Customers.KC_Name) COLLATE \"und-x-icu\") ASC NULLS FIRST,KT_Customers.ID ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres file name") << 2 << QStringLiteral("file name")
            << QStringLiteral("SELECT ks_bMask1.fOrigFileName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KS_sysFiles AS ks_bMask1 ON ks_bMask1.ID = KT_Customers.KC_Photo  ORDER BY lower((ks_bMask1.fOrigFileName) COLLATE \"und-x-icu\") ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        // The identifier is a number, so it is sorted as it is, without lower() or a collation,
        // but still with its NULLS rule.
        QTest::newRow("postgres first page") << 2 << QStringLiteral("first page")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY lower((KT_Customers.KC_Name) COLLATE \"und-x-icu\") ASC NULLS FIRST,KT_Customers.ID ASC NULLS FIRST LIMIT 5")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres later page") << 2 << QStringLiteral("later page")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE KT_Customers.ID IN (SELECT KT_Customers.ID FROM KT_Customers  ORDER BY lower((KT_Customers.KC_Name) COLLATE \"und-x-icu\") DESC NULLS LAST,KT_Customers.ID ASC NULLS FIRST LIMIT 5 OFFSET 10) ORDER BY lower((KT_Customers.KC_Name) COLLATE \"und-x-icu\") DESC NULLS LAST,KT_Customers.ID ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres later page sorted by ID") << 2 << QStringLiteral("later page sorted by ID")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE KT_Customers.ID IN (SELECT KT_Customers.ID FROM KT_Customers  ORDER BY KT_Customers.ID DESC NULLS LAST LIMIT 5 OFFSET 10) ORDER BY KT_Customers.ID DESC NULLS LAST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        // The same division as on the local file: identifiers are chosen without the join, and the
        // region name is joined for the chosen records.
        QTest::newRow("postgres later page with a relationship shown") << 2 << QStringLiteral("later page with a relationship shown")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region WHERE KT_Customers.ID IN (SELECT KT_Customers.ID FROM KT_Customers  ORDER BY lower((KT_Customers.KC_Name) COLLATE \"und-x-icu\") ASC NULLS FIRST,KT_Customers.ID ASC NULLS FIRST LIMIT 5 OFFSET 10) ORDER BY lower((KT_Customers.KC_Name) COLLATE \"und-x-icu\") ASC NULLS FIRST,KT_Customers.ID ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres n-to-n lower side") << 2 << QStringLiteral("n-to-n lower side")
            << QStringLiteral("SELECT KT_Tags.KC_Label, KT_Tags.ID FROM KT_Tags INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Tags.ID = ks_nMask1.secondaryTableRowID  WHERE (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.primaryTableRowID = 1) ")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Tags.ID FROM KT_Tags INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Tags.ID = ks_nMask1.secondaryTableRowID  WHERE (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.primaryTableRowID = 1)) AS dummyMaskTableName");
        QTest::newRow("postgres n-to-n upper side") << 2 << QStringLiteral("n-to-n upper side")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Customers.ID = ks_nMask1.primaryTableRowID  WHERE (lower(KT_Customers.KC_City)=lower('Oslo')) AND (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.secondaryTableRowID = 1) ")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Customers.ID = ks_nMask1.primaryTableRowID  WHERE (lower(KT_Customers.KC_City)=lower('Oslo')) AND (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.secondaryTableRowID = 1)) AS dummyMaskTableName");
        QTest::newRow("postgres no conditions") << 2 << QStringLiteral("no conditions")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY lower((KT_Customers.KC_Name) COLLATE \"und-x-icu\") ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        // Even without a direction word the NULLS rule is written, as PostgreSQL would otherwise
        // sort ascending with nulls at the end.
        QTest::newRow("postgres option list not sorted") << 2 << QStringLiteral("option list not sorted")
            << QStringLiteral("SELECT KT_Customers.KC_Status, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY lower((KT_Customers.KC_Name) COLLATE \"und-x-icu\") NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        // listOrder is a number, so neither lower() nor the collation is applied to it; the
        // descending direction brings NULLS LAST.
        QTest::newRow("postgres option list sort key") << 2 << QStringLiteral("option list sort key")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.KC_Status, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID, ks_oMask1.listOrder FROM KT_Customers LEFT OUTER JOIN KS_sysOptionLists AS ks_oMask1 ON ks_oMask1.ID = KT_Customers.KC_Status  ORDER BY ks_oMask1.listOrder DESC NULLS LAST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres or only") << 2 << QStringLiteral("or only")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (KT_Customers.ID=1 OR KT_Customers.ID=2) ")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers WHERE (KT_Customers.ID=1 OR KT_Customers.ID=2)) AS dummyMaskTableName");
        QTest::newRow("postgres relationship display field") << 2 << QStringLiteral("relationship display field")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY lower((ks_xMask1.KC_RName) COLLATE \"und-x-icu\") ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");

    }

    // The texts of the selects; a text sort key is written "COLLATE QVSORT" for the local file's
    // collation of the language (QVSORT_root_<version> in the common order).
    void selectText()
    {
        QFETCH(int, provider);
        QFETCH(QString, caseName);
        QFETCH(QString, select);
        QFETCH(QString, count);
        // The expectations are written with a placeholder because the real collation name depends
        // on the language order and its version. Server rows contain no such text and pass through
        // unchanged.
        select.replace(QStringLiteral("COLLATE QVSORT"), QStringLiteral("COLLATE ") + TextCollation::localName());
        if (provider == 2) {
            // The server's collation of the language is the one a session of the server found.
            QV_REQUIRE_PG();
            // A server session is opened just when no collation is known yet; the || leaves it out
            // after the first time, so the many server rows do not pay for a connection each.
            QVERIFY(!PostgresEngine::sortCollation().isEmpty()
                    || TestConnection::openNewServer(QStringLiteral("qv_tst_query_texts")));
        }
        // Declared before the query so that it is destroyed after it; the query holds pointers to
        // the fixture's fields.
        QueryFixture f;
        sqlQuery q;
        dbConnection conn;
        bindDialect(q, conn, provider);
        const Setup s = selectCases().value(caseName)(q, f);
        // The select is asked for twice with the count in between. That order also catches a count
        // that leaves something behind in the query, such as a dropped join or sort key.
        QCOMPARE(q.selectStatementText(s.table, s.skip, s.count), select);
        QCOMPARE(q.rowCountStatementText(s.table), count);
        // The same request gives the same text again: the text is the key of the result cache.
        QCOMPARE(q.selectStatementText(s.table, s.skip, s.count), select);
    }

    void aggregateText_data()
    {
        // The sum is written differently for a number field and for a text field, where entries
        // that are no numbers must count as 0 instead of making the statement fail.
        QTest::addColumn<int>("provider");
        QTest::addColumn<bool>("numericField");
        QTest::addColumn<QString>("sum");
        QTest::newRow("sqlite number") << 1 << true
            << QStringLiteral("SELECT SUM(KT_Customers.KC_Amount) AS sumColumnValue FROM KT_Customers WHERE (KT_Customers.ID<>0)");
        // isnumeric is a function the program adds to SQLite, which has none built in. The text is
        // trimmed before the cast.
        QTest::newRow("sqlite text") << 1 << false
            << QStringLiteral("SELECT SUM(CASE WHEN isnumeric(KT_Customers.KC_Note)=1 THEN CAST(trim(KT_Customers.KC_Note) AS REAL) "
                              "ELSE 0 END) AS sumColumnValue FROM KT_Customers WHERE (KT_Customers.ID<>0)");
        // On the server the values are first selected under a neutral name and then summed, the
        // same wrapping as in the count texts.
        QTest::newRow("postgres number") << 2 << true
            << QStringLiteral("SELECT SUM(dummyMaskColName) AS sumColumnValue FROM (SELECT KT_Customers.KC_Amount AS "
                              "dummyMaskColName FROM KT_Customers WHERE (KT_Customers.ID<>0)) AS dummyMaskTableName");
        // The pattern stands in for isnumeric: blanks around, an optional sign, digits with an
        // optional fraction or a fraction alone, and an optional exponent. So " 2.5 " and "1e2"
        // are cast, while "abc" and "" give 0 and never reach the cast.
        QTest::newRow("postgres text") << 2 << false
            << QStringLiteral("SELECT SUM(dummyMaskColName) AS sumColumnValue FROM (SELECT (CASE WHEN CAST(KT_Customers.KC_Note "
                              "AS TEXT) ~ '^\\s*[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$' THEN "
                              "CAST(CAST(KT_Customers.KC_Note AS TEXT) AS NUMERIC) ELSE 0 END) AS dummyMaskColName FROM "
                              "KT_Customers WHERE (KT_Customers.ID<>0)) AS dummyMaskTableName");
    }

    // The sum statement, seen through the text the query runs on a connection that is closed.
    void aggregateText()
    {
        QFETCH(int, provider);
        QFETCH(bool, numericField);
        QFETCH(QString, sum);
        QueryFixture f;
        sqlQuery q;
        dbConnection conn;
        bindDialect(q, conn, provider);
        // The connection was never opened, so the failure is expected and must not be reported.
        // The statement text is kept all the same, and that is what the test compares.
        q.bDisableErrorReporting = true;
        q.setWhereCondition(f.cID, 6, 0, 1);
        bool failed = false;
        // With nullptr as the table, the table is taken from the field, which is how FROM
        // KT_Customers gets into the expected text.
        q.sqlGetSumValue(numericField ? f.cAmount : f.cNote, nullptr, &failed);
        QVERIFY(failed);
        QCOMPARE(q.lastStatementText(), sum);
    }

    void dialectPieces()
    {
        // Tests the building blocks of the two dialects by themselves, so that a wrong statement
        // text can be traced to its piece.
        const SqlDialect *sqlite = SqlDialect::forProvider(1);
        const SqlDialect *postgres = SqlDialect::forProvider(2);
        QVERIFY(sqlite && postgres);
        // An unknown provider number gives a null pointer and no default dialect.
        QVERIFY(!SqlDialect::forProvider(3));
        QCOMPARE(sqlite->textLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
        // A zero character is dropped from the literal, as PostgreSQL cannot store one in a text,
        // while the blank at the end is kept.
        QCOMPARE(postgres->textLiteral(QStringLiteral("a") + QChar(0) + QStringLiteral("b ")), QStringLiteral("'ab '"));
        // Wildcards and the backslash get a backslash in front, and the quote is doubled for the
        // literal around it. The result is a body: the caller adds the outer quotes and its own %
        // signs.
        QCOMPARE(SqlDialect::likePatternBody(QStringLiteral("50%_a\\b'")), QStringLiteral("50\\%\\_a\\\\b''"));
        // The last argument turns the test into NOT. The server uses ILIKE, as its LIKE tells
        // upper from lower case; the local file needs no second word for it.
        QCOMPARE(sqlite->likeTest(QStringLiteral("t.c"), QStringLiteral("'x%'"), false),
                 QStringLiteral("t.c LIKE 'x%' ESCAPE '\\'"));
        QCOMPARE(postgres->likeTest(QStringLiteral("t.c"), QStringLiteral("'x%'"), true),
                 QStringLiteral("t.c NOT ILIKE 'x%' ESCAPE '\\'"));
        // The second argument says whether the field holds text: a null then counts as '' and
        // otherwise as 0, so that the replacement fits the type of the field.
        QCOMPARE(sqlite->nullWrap(QStringLiteral("a.c"), true), QStringLiteral("COALESCE(a.c, '')"));
        QCOMPARE(postgres->nullWrap(QStringLiteral("a.c"), false), QStringLiteral("COALESCE(a.c, 0)"));
        // The numbers are data types of fields. Type 22 is a date-time, kept as a whole number
        // such as 20240131102030, so comparing numbers is comparing moments.
        QCOMPARE(sqlite->columnType(2), QStringLiteral("TEXT"));
        QCOMPARE(sqlite->columnType(22), QStringLiteral("INTEGER"));
        QCOMPARE(postgres->columnType(25), QStringLiteral("SMALLINT"));
        QCOMPARE(postgres->columnType(61), QStringLiteral("BYTEA"));
    }

    // ---- conditions, filter trees and related data -----------------------------------------

private:
    // Opens the engine once for the condition cases and keeps it for the following rows.
    bool openConditionEngine(const QString &engine, const ConditionFixture &cf)
    {
        // The condition tests only read, so one database can serve many rows. It is reused when
        // the open connection has the right provider and already holds the fixture's tables; a
        // switch of engine, or a test that opened another database, leads to a new one.
        dbConnection &conn = currentConnection();
        if (conn.dbProvider == (engine == QLatin1String("sqlite") ? 1 : 2) && ConditionFixture::isCreated(conn))
            return true;
        // Used just to open a fresh database under the program's connection. It is gone when this
        // function returns, while the connection and the tables made below stay.
        QueryFixture scratch;
        if (!openEngine(engine, scratch))
            return false;
        QString error;
        if (!cf.createDatabase(conn, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return true;
    }

    // "1,4,8-14" as identifiers.
    static QList<int> idList(const QString &text)
    {
        // A part without a dash splits into one piece, which is then both first and last, so the
        // loop runs once. "1,4,8-14" gives nine identifiers, and an empty text gives an empty
        // list, which stands for "no record matches".
        QList<int> ids;
        for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList range = part.split(QLatin1Char('-'));
            for (int id = range.first().toInt(); id <= range.last().toInt(); ++id)
                ids << id;
        }
        return ids;
    }

    // The identifiers a select returns, in the order returned.
    static QList<int> selectedIDs(sqlQuery &q, dbTable *table)
    {
        // A failed select returns {-1}, which no expected list contains. Otherwise a failure would
        // look like a correct empty result in the cases that expect no record.
        QList<int> ids;
        if (q.sqlSelect(table, 0, 0) != 1)
            return {-1};
        while (!q.eofStatus) {
            std::unique_ptr<dbRecord> record = q.sqlGetNextRow();
            if (!record)
                break;
            ids << record->ID;
        }
        return ids;
    }

    // Takes a copy and keeps duplicates, so a record returned twice still makes the comparison
    // fail.
    static QList<int> sorted(QList<int> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Reads the settings, changes one value and stores them again, so the other date settings
    // survive. Day 1 is Sunday and 2 is Monday.
    static void setFirstDayOfWeek(int day)
    {
        DateSettings settings = dateSettings();
        settings.firstDayOfWeek = day;
        setDateSettings(settings);
    }

private Q_SLOTS:
    void relativePeriodBounds_data()
    {
        // Bounds are compared as digit strings of the form year, month, day, hour, minute, second.
        // Open places are filled with 0 below and 9 above: 20230000000000 to 20239999999999 covers
        // 2023 without working out its last day, and no real moment falls outside by that filling.
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        // The three moments are chosen for their edges: a month end in January, a leap day, and
        // the last second of a year. The weekdays matter to the week rows.
        const QString jan = QStringLiteral("2024-01-31T10:20:30");   // a Wednesday
        const QString feb = QStringLiteral("2024-02-29T12:00:00");   // a Thursday
        const QString dec = QStringLiteral("2024-12-31T23:59:59");   // a Tuesday
        const QString nowJan = QStringLiteral("20240131102030");
        const QString nowDec = QStringLiteral("20241231235959");
        const QString B = QStringLiteral("BETWEEN");
        // Turns the plain C strings into QStrings in one place, so that a row fits on one line.
        // The value is a text because the count of units comes from a text field of the condition.
        auto row = [](const char *name, const QString &now, int firstDay, int code, const char *value, int type,
                      const QString &op, const QString &lower, const QString &upper) {
            QTest::newRow(name) << now << firstDay << code << QString::fromLatin1(value) << type << op << lower << upper;
        };
        // 31 January, a date-time field, weeks from Monday (2) unless stated.
        row("21 last 1 year", jan, 2, 21, "1", 22, B, "20240000000000", nowJan);
        // "Last n" counts the current unit as one of the n: three years back from 2024 are 2022,
        // 2023 and 2024, so the range starts at 2022 and ends now.
        row("21 last 3 years", jan, 2, 21, "3", 22, B, "20220000000000", nowJan);
        row("22 previous year", jan, 2, 22, "", 22, B, "20230000000000", "20239999999999");
        // Type 20 is a date without a time, so the bounds have eight digits instead of fourteen.
        row("22 previous year on a date", jan, 2, 22, "", 20, B, "20230000", "20239999");
        // Two months are January and December, so the start moves into the year before: 202312.
        row("23 last 2 months", jan, 2, 23, "2", 22, B, "20231200000000", nowJan);
        row("24 previous month", jan, 2, 24, "", 22, B, "20231200000000", "20231299999999");
        row("25 last 1 week from Monday", jan, 2, 25, "1", 22, B, "20240129000000", nowJan);
        // With weeks from Sunday the current one began on 28 January; the second week back begins
        // seven days earlier, on the 21st.
        row("25 last 2 weeks from Sunday", jan, 1, 25, "2", 22, B, "20240121000000", nowJan);
        // The previous week is a whole week and does not end now: Monday the 22nd to Sunday the
        // 28th. With weeks from Sunday it shifts by one day, to the 21st up to the 27th.
        row("26 previous week from Monday", jan, 2, 26, "", 22, B, "20240122000000", "20240128999999");
        row("26 previous week from Sunday", jan, 1, 26, "", 22, B, "20240121000000", "20240127999999");
        row("27 last 1 day", jan, 2, 27, "1", 22, B, "20240131000000", nowJan);
        // Today, the 30th and the 29th make three days, from midnight on the 29th.
        row("27 last 3 days", jan, 2, 27, "3", 22, B, "20240129000000", nowJan);
        row("28 yesterday", jan, 2, 28, "", 22, B, "20240130000000", "20240130999999");
        row("29 last 2 hours", jan, 2, 29, "2", 22, B, "20240131090000", nowJan);
        row("29 on a date keeps ten digits", jan, 2, 29, "2", 20, B, "2024013109", "20240131");
        row("30 previous hour", jan, 2, 30, "", 22, B, "20240131090000", "20240131099999");
        row("31 last 2 minutes", jan, 2, 31, "2", 22, B, "20240131101900", nowJan);
        row("32 previous minute", jan, 2, 32, "", 22, B, "20240131101900", "20240131101999");
        // The current second counts too: 26, 27, 28, 29 and 30 are five seconds.
        row("33 last 5 seconds", jan, 2, 33, "5", 22, B, "20240131102026", nowJan);
        // A single second needs no range; the operator is "=" and the upper bound stays empty.
        row("34 previous second", jan, 2, 34, "", 22, QStringLiteral("="), "20240131102029", "");
        row("35 before now", jan, 2, 35, "", 22, QStringLiteral("<"), nowJan, "");
        row("35 before now on a date", jan, 2, 35, "", 20, QStringLiteral("<"), "20240131", "");
        // Code 36 gives no operator and no bounds. Callers take the empty operator as "no
        // condition", as the condition tests further down show.
        row("36 now has no text", jan, 2, 36, "", 22, "", "", "");
        row("37 after now", jan, 2, 37, "", 22, QStringLiteral(">"), nowJan, "");
        row("38 next second", jan, 2, 38, "", 22, QStringLiteral("="), "20240131102031", "");
        row("39 next 5 seconds", jan, 2, 39, "5", 22, B, nowJan, "20240131102034");
        row("40 current minute", jan, 2, 40, "", 22, B, "20240131102000", "20240131102099");
        // "Next n" mirrors "last n": it starts now and counts the current unit, so five seconds
        // end at 34 and not at 35.
        row("41 next minute", jan, 2, 41, "", 22, B, "20240131102100", "20240131102199");
        row("42 next 3 minutes", jan, 2, 42, "3", 22, B, nowJan, "20240131102299");
        row("43 current hour", jan, 2, 43, "", 22, B, "20240131100000", "20240131109999");
        // The minutes 20, 21 and 22 are three, and the last one is filled up with 99 seconds.
        row("44 next hour", jan, 2, 44, "", 22, B, "20240131110000", "20240131119999");
        row("45 next 2 hours", jan, 2, 45, "2", 22, B, nowJan, "20240131119999");
        row("46 today", jan, 2, 46, "", 22, B, "20240131000000", "20240131999999");
        row("46 today on a date", jan, 2, 46, "", 20, B, "20240131", "20240131");
        row("47 tomorrow", jan, 2, 47, "", 22, B, "20240201000000", "20240201999999");
        row("48 next 2 days", jan, 2, 48, "2", 22, B, nowJan, "20240201999999");
        // Today and tomorrow: the range begins now and ends with 1 February, across the end of the
        // month.
        row("49 this week from Monday", jan, 2, 49, "", 22, B, "20240129000000", "20240204999999");
        row("49 this week from Sunday", jan, 1, 49, "", 22, B, "20240128000000", "20240203999999");
        row("50 next week from Monday", jan, 2, 50, "", 22, B, "20240205000000", "20240211999999");
        row("50 next week from Sunday", jan, 1, 50, "", 22, B, "20240204000000", "20240210999999");
        // This week ends on Sunday 4 February and the next one on the 11th, which is where two
        // weeks end.
        row("51 next 2 weeks from Monday", jan, 2, 51, "2", 22, B, nowJan, "20240211999999");
        row("52 this month", jan, 2, 52, "", 22, B, "20240100000000", "20240199999999");
        row("53 next month", jan, 2, 53, "", 22, B, "20240200000000", "20240299999999");
        // January is the first of the two months, so the range ends with February, 20240299999999,
        // although no February has 99 days.
        row("54 next 2 months", jan, 2, 54, "2", 22, B, nowJan, "20240299999999");
        row("55 this year", jan, 2, 55, "", 22, B, "20240000000000", "20249999999999");
        row("56 next year", jan, 2, 56, "", 22, B, "20250000000000", "20259999999999");
        row("57 next 3 years", jan, 2, 57, "3", 22, B, nowJan, "20269999999999");
        // 29 February: months and years land on the last day of a shorter month.
        row("29 Feb 21 last 2 years", feb, 2, 21, "2", 22, B, "20230000000000", "20240229120000");
        // Thirteen months back, counted with the current one, is twelve steps: February 2023,
        // which has no 29th. Just year and month enter the bound.
        row("29 Feb 23 last 13 months", feb, 2, 23, "13", 22, B, "20230200000000", "20240229120000");
        row("29 Feb 24 previous month", feb, 2, 24, "", 20, B, "20240100", "20240199");
        row("29 Feb 28 yesterday", feb, 2, 28, "", 20, B, "20240228", "20240228");
        row("29 Feb 47 tomorrow", feb, 2, 47, "", 22, B, "20240301000000", "20240301999999");
        // The leap day is a Thursday; its week runs from Monday 26 February to Sunday 3 March and
        // so crosses a month end that depends on the leap year.
        row("29 Feb 49 this week from Monday", feb, 2, 49, "", 20, B, "20240226", "20240303");
        row("29 Feb 49 this week from Sunday", feb, 1, 49, "", 20, B, "20240225", "20240302");
        row("29 Feb 26 previous week from Sunday", feb, 1, 26, "", 20, B, "20240218", "20240224");
        row("29 Feb 53 next month", feb, 2, 53, "", 22, B, "20240300000000", "20240399999999");
        // Twelve months from February 2024, counted with it, end in January 2025.
        row("29 Feb 54 next 12 months", feb, 2, 54, "12", 22, B, "20240229120000", "20250199999999");
        row("29 Feb 56 next year", feb, 2, 56, "", 20, B, "20250000", "20259999");
        // 31 December 23:59:59: every step forward crosses into the next year.
        row("31 Dec 38 next second", dec, 2, 38, "", 22, QStringLiteral("="), "20250101000000", "");
        // The current second 23:59:59 and the one after it are two, so the upper bound is the
        // first second of 2025.
        row("31 Dec 39 next 2 seconds", dec, 2, 39, "2", 22, B, nowDec, "20250101000000");
        row("31 Dec 41 next minute", dec, 2, 41, "", 22, B, "20250101000000", "20250101000099");
        row("31 Dec 44 next hour", dec, 2, 44, "", 22, B, "20250101000000", "20250101009999");
        row("31 Dec 47 tomorrow", dec, 2, 47, "", 22, B, "20250101000000", "20250101999999");
        row("31 Dec 49 this week from Sunday", dec, 1, 49, "", 20, B, "20241229", "20250104");
        // 31 December is a Tuesday in the week that began on Monday the 30th; the next week is 6
        // to 12 January.
        row("31 Dec 50 next week from Monday", dec, 2, 50, "", 20, B, "20250106", "20250112");
        row("31 Dec 50 next week from Sunday", dec, 1, 50, "", 20, B, "20250105", "20250111");
        row("31 Dec 53 next month", dec, 2, 53, "", 22, B, "20250100000000", "20250199999999");
        // December back to March are ten months, both ends counted.
        row("31 Dec 23 last 10 months", dec, 2, 23, "10", 22, B, "20240300000000", nowDec);
        row("31 Dec 24 previous month", dec, 2, 24, "", 22, B, "20241100000000", "20241199999999");
        row("31 Dec 56 next year", dec, 2, 56, "", 22, B, "20250000000000", "20259999999999");
        row("31 Dec 46 today", dec, 2, 46, "", 22, B, "20241231000000", "20241231999999");
    }

    void relativePeriodBounds()
    {
        QFETCH(QString, now);
        QFETCH(int, firstDay);
        QFETCH(int, code);
        QFETCH(QString, value);
        QFETCH(int, dataType);
        QFETCH(QString, op);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        // The moment and the first day of the week are passed in, so neither the clock nor the
        // date settings have to be changed for this test.
        const RelativePeriod p =
            RelativePeriod::forCode(code, value, dataType, QDateTime::fromString(now, Qt::ISODate), firstDay);
        QCOMPARE(p.op, op);
        QCOMPARE(p.lower, lower);
        QCOMPARE(p.upper, upper);
    }

    void conditionText_data()
    {
        // An empty alias stands for the field's own table; a given one stands for a table joined
        // by a filter path. An empty expected text means that the condition is left out of the
        // statement.
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        auto row = [](const char *name, int provider, const char *alias, const char *field, int code, const QString &value,
                      const QString &text) {
            QTest::newRow(name) << provider << QString::fromLatin1(alias) << QString::fromLatin1(field) << code << value
                                << text;
        };
        // Equal text ignores case on both engines: through a collation on the local file, through
        // lower() on both sides on the server.
        row("text equal, local file", 1, "", "KC_Text", 1, QStringLiteral("it's"),
            QStringLiteral("KT_Samples.KC_Text='it''s' COLLATE QVNOCASE"));
        row("text equal, server", 2, "", "KC_Text", 1, QStringLiteral("it's"),
            QStringLiteral("lower(KT_Samples.KC_Text)=lower('it''s')"));
        // The value 5%_\' becomes 5\%\_\\'' and the closing % is added after the escaping, so that
        // just this one acts as a wildcard.
        row("begins with escapes", 1, "", "KC_Text", 7, QStringLiteral("5%_\\'"),
            QStringLiteral("KT_Samples.KC_Text LIKE '5\\%\\_\\\\''%' ESCAPE '\\'"));
        // A table joined by an outer join may have no matching row. The wrapped field then counts
        // as an empty text, or as 0 for a number, and the test gives true or false instead of
        // null.
        row("joined text field wrapped", 1, "ks_fMask1", "KC_Text", 7, QStringLiteral("a"),
            QStringLiteral("COALESCE(ks_fMask1.KC_Text, '') LIKE 'a%' ESCAPE '\\'"));
        row("joined number field wrapped", 2, "ks_fMask2", "KC_Int", 4, QStringLiteral("3"),
            QStringLiteral("COALESCE(ks_fMask2.KC_Int, 0)>3"));
        // A year alone is completed to the length of the field. For "before" it is filled with
        // zeros, so any day of 2024 is too late.
        row("year before on a date", 1, "", "KC_Date", 2, QStringLiteral("2024"), QStringLiteral("KT_Samples.KC_Date<20240000"));
        // For "up to" the year is filled with nines, so the whole of 2024 is still included. The
        // choice of filling depends on the comparison and not on the field.
        row("year up to on a date-time", 1, "", "KC_Stamp", 3, QStringLiteral("2024"),
            QStringLiteral("KT_Samples.KC_Stamp<=20249999999999"));
        // A day compared with a date-time stands for the whole day, so equality becomes a range,
        // and "not equal" the same range with NOT.
        row("day on a date-time", 2, "", "KC_Stamp", 1, QStringLiteral("20240131"),
            QStringLiteral("KT_Samples.KC_Stamp BETWEEN 20240131000000 AND 20240131999999"));
        row("not that day on a date-time", 2, "", "KC_Stamp", 6, QStringLiteral("20240131"),
            QStringLiteral("KT_Samples.KC_Stamp NOT BETWEEN 20240131000000 AND 20240131999999"));
        // The field has no time, so the day is already complete and plain equality is enough.
        row("day on a date is equality", 1, "", "KC_Date", 1, QStringLiteral("20240131"),
            QStringLiteral("KT_Samples.KC_Date=20240131"));
        // ILIKE works on text only, and PostgreSQL does not turn a number into text by itself,
        // hence the cast.
        row("digits cast to text on the server", 2, "", "KC_Stamp", 9, QStringLiteral("0131"),
            QStringLiteral("CAST(KT_Samples.KC_Stamp AS TEXT) ILIKE '%0131%' ESCAPE '\\'"));
        // Punctuation is turned into blanks and a blank is put at either end. "cat" is then found
        // by '% cat %' at the start, at the end or before a full stop, but not inside a longer
        // word. SQLite has no built-in translate, so each of the eight signs needs a replace of
        // its own.
        row("whole word, local file", 1, "", "KC_Text", 10, QStringLiteral("cat"),
            QStringLiteral("(' ' || replace(replace(replace(replace(replace(replace(replace(replace(KT_Samples.KC_Text, "
                           "'.', ' '), ',', ' '), '!', ' '), ':', ' '), ';', ' '), '(', ' '), ')', ' '), '-', ' ') || ' ') "
                           "LIKE '% cat %' ESCAPE '\\'"));
        // translate maps sign by sign, so the third argument must hold as many blanks as there are
        // signs in the second, namely eight.
        row("whole word, server", 2, "", "KC_Text", 10, QStringLiteral("cat"),
            QStringLiteral("(' ' || translate(KT_Samples.KC_Text, '.,!:;()-', '        ') || ' ') ILIKE '% cat %' ESCAPE '\\'"));
        // A truth word is turned into the stored number before the comparison.
        row("check box truth word", 1, "", "KC_Check", 1, QStringLiteral("yes"), QStringLiteral("KT_Samples.KC_Check=1"));
        // The field's values are stored as text although they look like numbers. A bare 2 would
        // compare a text with a number, which PostgreSQL rejects.
        row("number for a text-stored field is quoted", 2, "", "KC_Coded", 1, QStringLiteral("2"),
            QStringLiteral("lower(KT_Samples.KC_Coded)=lower('2')"));
        // A value that cannot be read as a number drops the condition and does not compare with 0,
        // which would select the wrong records in silence.
        row("not a number has no text", 1, "", "KC_Int", 1, QStringLiteral("abc"), QString());
        // Digits alone are not enough: 24 of them go beyond a 64-bit number, and this is treated
        // like a value that is no number.
        row("number too large has no text", 2, "", "KC_Int", 1, QStringLiteral("123456789012345678901234"), QString());
        row("now has no text", 1, "", "KC_Stamp", 36, QString(), QString());
        // Codes without a meaning as a comparison leave no text either, so an unfinished condition
        // does not break the statement.
        row("code 15 has no text", 1, "", "KC_Int", 15, QStringLiteral("1"), QString());
        row("code 0 has no text", 1, "", "KC_Int", 0, QStringLiteral("1"), QString());
    }

    void conditionText()
    {
        QFETCH(int, provider);
        QFETCH(QString, alias);
        QFETCH(QString, field);
        QFETCH(int, code);
        QFETCH(QString, value);
        QFETCH(QString, text);
        // Serves for its field descriptions alone; no database is opened, since the text depends
        // on the dialect, the field and the value.
        ConditionFixture cf;
        dataStore condition;
        condition.condColumn = cf.samples.GetColumnObjectFromDBName(field);
        condition.condCompType = code;
        condition.condCompValue = value;
        QCOMPARE(ConditionText::build(*SqlDialect::forProvider(provider), condition, alias), text);
    }

    void conditionsSelectTheRightRecords_data()
    {
        // Runs the conditions on real records and compares identifiers, so a text that looks right
        // but is read differently by one of the engines is found. The same expected list holds for
        // both engines.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QString>("expected");
        // The last two members have defaults, so a row names them just when it needs a decimal
        // comma or weeks from Sunday.
        struct Case {
            const char *name;
            const char *field;
            int code;
            const char *value;
            const char *expected;
            const char *decimal = ".";
            int firstDay = 2;
        };
        // Texts outside ASCII are written as UTF-8 bytes. The literal is split after \x9c because
        // a hex escape takes in as many hex digits as follow, and the B and E of "BER" would be
        // read as part of it. A value starting with @ names another field to compare with. "1-14"
        // as the expected list means that the condition had no effect, and "" that nothing
        // matches.
        const Case cases[] = {
            {"text equal mixed case", "KC_Text", 1, "mixed case", "13"},
            {"text equal quote", "KC_Text", 1, "o'brien", "4"},
            {"text equal non-ASCII other case", "KC_Text", 1, "\xc3\xa4rger \xc3\x9c" "BER \xc3\xb6l", "6"},
            {"text not equal", "KC_Text", 6, "CAT", "1-6,8-14"},
            {"text before", "KC_Text", 2, "B", "1,5,10,12"},
            {"begins with percent literal", "KC_Text", 7, "10%", ""},
            {"begins with percent", "KC_Text", 7, "100%", "1"},
            {"contains underscore", "KC_Text", 9, "_", "2"},
            {"contains backslash", "KC_Text", 9, "\\", "3"},
            {"contains quote", "KC_Text", 9, "'b", "4"},
            {"contains bracket", "KC_Text", 9, "[b", "5"},
            {"ends with bracket", "KC_Text", 8, "]", "5"},
            {"contains non-ASCII other case", "KC_Text", 9, "\xc3\x9c" "BER", "6"},
            {"ends with mixed case", "KC_Text", 8, "CASE", "13"},
            {"not contains", "KC_Text", 11, "cat", "1-6,13"},
            {"whole word", "KC_Text", 10, "cat", "7-10,12"},
            {"whole word with percent", "KC_Text", 10, "100%", "1"},
            {"whole word before full stop", "KC_Text", 10, "NAPS", "8"},
            {"integer equal", "KC_Int", 1, "5", "1"},
            {"integer less", "KC_Int", 2, "0", "2"},
            {"integer up to", "KC_Int", 3, "0", "2,3"},
            {"integer greater", "KC_Int", 4, "100", "8-14"},
            {"integer from", "KC_Int", 5, "100", "5,8-14"},
            {"integer not equal", "KC_Int", 6, "0", "1,2,4-14"},
            {"integer begins with", "KC_Int", 7, "1", "4,5,7-14"},
            {"integer ends with", "KC_Int", 8, "5", "1,7"},
            {"integer contains minus", "KC_Int", 9, "-", "2"},
            {"integer not contains", "KC_Int", 11, "0", "1,2,4,6,7"},
            {"decimal equal", "KC_Dec", 1, "1.5", "1"},
            {"decimal equal, comma locale", "KC_Dec", 1, "1,25", "6", ","},
            {"decimal begins with, comma locale", "KC_Dec", 7, "1,2", "6", ","},
            {"decimal less", "KC_Dec", 2, "1.5", "4,6,7"},
            {"decimal contains", "KC_Dec", 9, ".2", "2,6"},
            {"date exact day", "KC_Date", 1, "20240229", "2"},
            {"date year alone matches nothing", "KC_Date", 1, "2024", ""},
            {"date before year", "KC_Date", 2, "2024", "3,7-14"},
            {"date up to year", "KC_Date", 3, "2024", "1-4,6-14"},
            {"date after year", "KC_Date", 4, "2024", "5"},
            {"date from month", "KC_Date", 5, "202401", "1,2,4,5,6"},
            {"date not that day", "KC_Date", 6, "20240131", "2-14"},
            {"date begins with year", "KC_Date", 7, "2024", "1,2,4,6"},
            {"date-time whole day", "KC_Stamp", 1, "20240131", "1"},
            {"date-time exact", "KC_Stamp", 1, "20240131102030", "1"},
            {"date-time not that day", "KC_Stamp", 6, "20240131", "2-14"},
            {"date-time before day", "KC_Stamp", 2, "20240101", "3,7-14"},
            {"date-time up to day", "KC_Stamp", 3, "20231231", "3,7-14"},
            {"date-time after year", "KC_Stamp", 4, "2024", "5"},
            {"date-time from day", "KC_Stamp", 5, "20240130", "1,2,5,6"},
            {"date-time contains", "KC_Stamp", 9, "0229", "2"},
            {"check box yes", "KC_Check", 1, "yes", "1,3,6"},
            {"check box no", "KC_Check", 1, "no", "2,4,5,7-14"},
            {"check box not true", "KC_Check", 6, "1", "2,4,5,7-14"},
            {"option equal", "KC_Option", 1, "1", "1,4,6"},
            {"option not unassigned", "KC_Option", 6, "0", "1,2,4,5,6"},
            {"user current", "KC_User", 1, "-1", "2,6"},
            {"user given", "KC_User", 1, "7", "1,4"},
            {"user not current", "KC_User", 6, "-1", "1,3,4,5,7-14"},
            {"text-stored option equal", "KC_Coded", 1, "2", "2,5"},
            {"field greater than field", "KC_Int", 4, "@KC_Dec", "1,4,5,6,7"},
            // frozen at Wednesday 31 January 2024 10:20:30
            {"within today", "KC_Stamp", 46, "", "1"},
            {"within previous month", "KC_Date", 24, "", "3"},
            {"within this week from Monday", "KC_Date", 49, "", "1,6"},
            {"within this week from Sunday", "KC_Stamp", 49, "", "1,6", ".", 1},
            {"within last 2 years", "KC_Date", 21, "2", "1,3,4,6,7"},
            {"within next 2 years", "KC_Date", 57, "2", "1,2,5"},
            {"before now", "KC_Stamp", 35, "", "3,4,6,7,8-14"},
            {"now leaves no condition", "KC_Stamp", 36, "", "1-14"},
        };
        // The engine is the outer loop, so the rows of one engine stand together and
        // openConditionEngine makes the database once per engine instead of once per row.
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            for (const Case &c : cases) {
                // The value is read as UTF-8, the other texts as Latin-1, since just the values
                // contain bytes outside ASCII.
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(c.name)))
                    << engine << QString::fromLatin1(c.field) << c.code << QString::fromUtf8(c.value)
                    << QString::fromLatin1(c.decimal) << c.firstDay << QString::fromLatin1(c.expected);
            }
        }
    }

    void conditionsSelectTheRightRecords()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(int, code);
        QFETCH(QString, value);
        QFETCH(QString, decimal);
        QFETCH(int, firstDay);
        QFETCH(QString, expected);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        // New field descriptions for each row, while the tables behind them may have been made by
        // an earlier row.
        ConditionFixture cf;
        QVERIFY(openConditionEngine(engine, cf));
        ManualClock clock(QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30)));
        // The clock is a local object and the program keeps its address, so it has to be taken
        // back before this function ends. Frozen at a Wednesday, it matches the rows on relative
        // periods.
        setClock(&clock);
        setFirstDayOfWeek(firstDay);
        LocaleValues locale;
        locale.localeDecimal = decimal;
        setLocaleValues(locale);
        // The value -1 in a condition on a user field stands for the current user, here 8; the
        // rows with 7 name a user directly.
        setCurrentUserID(8);

        sqlQuery q;
        q.selFillColumnList(cf.sID);
        dbColumn *column = cf.samples.GetColumnObjectFromDBName(field);
        QVERIFY(column);
        // A leading @ selects the overload that compares two fields; mid(1) removes the sign.
        // Other values go in as text, the way a stored condition holds them.
        if (value.startsWith(QLatin1Char('@')))
            q.setWhereCondition(column, code, cf.samples.GetColumnObjectFromDBName(value.mid(1)), 1);
        else
            q.setWhereCondition(column, code, QVariant(value), 1);
        // The select has no ORDER BY, so the identifiers are put in order before they are
        // compared.
        const QList<int> ids = sorted(selectedIDs(q, &cf.samples));

        // Shared settings are put back before the comparison, because QCOMPARE leaves the function
        // when it fails and the next row would start with this row's locale and a clock that no
        // longer exists. The locale comes before the date settings, which are derived from it.
        setClock(nullptr);
        setLocaleValues(LocaleValues());
        setDateSettings(DateSettings::fromLocale(localeValues()));
        setCurrentUserID(0);
        QCOMPARE(ids, idList(expected));
    }

private:
    // The fields a filter path and the related-data tasks need beyond the query fixture: the
    // customers of a region (1 to Many) and computed fields of regions over them. They are
    // registered in the field cache while the object lives.
    struct RegionExtras {
        // Borrowed, and used again by the destructor, so the fixture has to be declared before
        // this object.
        QueryFixture &f;
        // The fields are plain members and their addresses go into the caches and the table, so an
        // object of this type must stay where it was made.
        dbColumn customersOfRegion, customerCount, amountSum, amountAverage, cheapestName, dearestName;
        // The fields registered by add(), in order; the destructor takes out exactly these.
        QList<dbColumn *> all;

        explicit RegionExtras(QueryFixture &fixture) : f(fixture)
        {
            // The other side of the customers' region field: it stores nothing itself and finds
            // the customers through xRefCounterColumn.
            customersOfRegion.dataType = 40;
            customersOfRegion.xRefType = 3;
            customersOfRegion.xRefTable = &f.customers;
            customersOfRegion.xRefCounterColumn = f.cRegion;
            customersOfRegion.displayType = 3;
            add(customersOfRegion, 203, QStringLiteral("KC_RCustomers"), 40);
            // A formula is a path of field IDs. 203 leads from a region to its customers and 106
            // is their amount. In the last two, 101 is the name to return and 106 the amount that
            // ranks the customers. The task numbers run from 4 to 8: count, sum, average, bottom
            // and top.
            computed(customerCount, 204, 4, QStringLiteral("203"));
            computed(amountSum, 205, 5, QStringLiteral("203/106"));
            computed(amountAverage, 206, 6, QStringLiteral("203/106"));
            computed(cheapestName, 207, 7, QStringLiteral("203/101/106"));
            computed(dearestName, 208, 8, QStringLiteral("203/101/106"));
        }
        ~RegionExtras()
        {
            // Removed from three places, the field cache and both lists of the regions. A pointer
            // left behind would lead to a field that is about to be destroyed.
            for (dbColumn *c : std::as_const(all)) {
                allColumnsByID().RemoveByKey(QString::number(c->ID));
                f.regions.dbColsByID.RemoveByKey(QString::number(c->ID));
                f.regions.dbColsByName.RemoveByKey(c->colDBname);
            }
        }
        void add(dbColumn &c, int id, const QString &name, int dataType)
        {
            // The identifier and the table are set before registering, since the cache key and the
            // field's place in the statements come from them.
            c.ID = id;
            c.colDBname = name;
            c.dataType = dataType;
            c.parentTable = &f.regions;
            c.tableID = f.regions.ID;
            f.regions.dbColsByID.Add(&c, QString::number(id));
            f.regions.dbColsByName.Add(&c, name);
            allColumnsByID().Add(&c, QString::number(id));
            all << &c;
        }
        void computed(dbColumn &c, int id, int task, const QString &formula)
        {
            // The name is built from the ID, for example KC_Math204, and the data rows of
            // relatedDataValues use these names. The formula is bound last, when the field has its
            // ID and is registered.
            c.optMathTask = task;
            c.optMathDataType = 11;
            add(c, id, QStringLiteral("KC_Math") + QString::number(id), 16);
            f.placements.bind(&c, formula);
        }
    };

    // A filter tree under construction: items in load order, the root first.
    struct FilterTree {
        // Owns the items while the list lends out their addresses to the query; unique_ptr keeps
        // those addresses valid when the vector grows. The tree must outlive the query it is given
        // to.
        std::vector<std::unique_ptr<dbFilter>> items;
        KeyedCollection<dbFilter *> list;

        // The index is both the item's number and its key in the list. Parent 0 stands for no
        // parent, so the root is the item added with 0.
        dbFilter *add(int index, int parent)
        {
            auto item = std::make_unique<dbFilter>();
            item->itemIndex = qint16(index);
            item->parentIndex = qint16(parent);
            list.Add(item.get(), QString::number(index));
            items.push_back(std::move(item));
            // Read from the vector, because `item` is empty after the move.
            return items.back().get();
        }
        void group(int index, int parent, int logicType)
        {
            // Logic type 1 joins the members by AND and 2 by OR.
            dbFilter *g = add(index, parent);
            g->isLogicOperator = true;
            g->logicType = logicType;
        }
        void leaf(int index, int parent, QList<dbColumn *> path, int code, const QString &value)
        {
            dbFilter *c = add(index, parent);
            // The path is kept in four separate members, so an array of pointers to them lets a
            // loop fill them. Members beyond the length of the path keep their initial state, and
            // a path longer than four fields would be cut off.
            dbColumn **pathFields[] = {&c->targetColumn1, &c->targetColumn2, &c->targetColumn3, &c->targetColumn4};
            for (int i = 0; i < path.size() && i < 4; ++i)
                *pathFields[i] = path.at(i);
            c->compType = code;
            c->compValue = value;
        }
    };

    // What a case needs besides its tree. A builder fills just the members it uses; the defaults
    // stand for "not used".
    struct TreeCase {
        dbTable *table = nullptr;
        // Goes into xFilterObjectRowID: the record to compare with when a path ends on a
        // relationship and the condition has no value of its own.
        int rowID = 0;
        // Together with ntoNRowID an ordinary list filter that the query carries in addition to
        // the tree.
        dbColumn *ntoNField = nullptr;
        int ntoNRowID = 0;
    };
    using TreeBuilder = std::function<TreeCase(FilterTree &, QueryFixture &, RegionExtras &)>;

    // The cases are used by name in the text test and in the data test. They need RegionExtras as
    // well, because the paths from a region back to its customers run over its field 203.
    static QMap<QString, TreeBuilder> treeCases()
    {
        QMap<QString, TreeBuilder> cases;
        cases[QStringLiteral("own field")] = [](FilterTree &t, QueryFixture &f, RegionExtras &) {
            t.leaf(1, 0, {f.cName}, 7, QStringLiteral("A"));
            return TreeCase{&f.customers};
        };
        // A path of two fields is one step: from the customer to the region and there to the name.
        cases[QStringLiteral("one step")] = [](FilterTree &t, QueryFixture &f, RegionExtras &) {
            t.leaf(1, 0, {f.cRegion, f.rName}, 7, QStringLiteral("NOR"));
            return TreeCase{&f.customers};
        };
        // Three fields make two steps, to the region and on to its country. The value is written
        // in capitals to show that case is ignored along a path too.
        cases[QStringLiteral("two steps")] = [](FilterTree &t, QueryFixture &f, RegionExtras &) {
            t.leaf(1, 0, {f.cRegion, f.rCountry, f.nName}, 1, QStringLiteral("CHILE"));
            return TreeCase{&f.customers};
        };
        // The path stops at the relationship and the value is empty, so the record given with the
        // case counts: customers whose region is number 3.
        cases[QStringLiteral("ends on a relationship")] = [](FilterTree &t, QueryFixture &f, RegionExtras &) {
            t.leaf(1, 0, {f.cRegion}, 1, QString());
            return TreeCase{&f.customers, 3};
        };
        // Goes from one region to many customers, so a region could appear once per matching
        // customer; it must come out once.
        cases[QStringLiteral("one to many")] = [](FilterTree &t, QueryFixture &f, RegionExtras &x) {
            t.leaf(1, 0, {&x.customersOfRegion, f.cName}, 7, QStringLiteral("a"));
            return TreeCase{&f.regions};
        };
        // The path goes through the link table, which takes a join of its own before the one to
        // the tags.
        cases[QStringLiteral("n-to-n leaf")] = [](FilterTree &t, QueryFixture &f, RegionExtras &) {
            t.leaf(1, 0, {f.cTags, f.tLabel}, 1, QStringLiteral("VIP"));
            return TreeCase{&f.customers};
        };
        cases[QStringLiteral("n-to-n leaf from the other side")] = [](FilterTree &t, QueryFixture &f, RegionExtras &) {
            t.leaf(1, 0, {f.tCustomers, f.cName}, 1, QStringLiteral("charlie"));
            return TreeCase{&f.tags};
        };
        // Tested link by link. Customer 1 has the tags "vip" and "new" and matches through "new";
        // customers 2 and 3 have just "vip" and drop out; customers without tags match because
        // their absent label counts as an empty text.
        cases[QStringLiteral("n-to-n not contains")] = [](FilterTree &t, QueryFixture &f, RegionExtras &) {
            t.leaf(1, 0, {f.cTags, f.tLabel}, 11, QStringLiteral("vip"));
            return TreeCase{&f.customers};
        };
        // Four fields, the longest path a leaf can hold: from the customer to the region, to that
        // region's customers, to their tags, to the label. It finds customers who share a region
        // with a customer tagged "vip".
        cases[QStringLiteral("three steps")] = [](FilterTree &t, QueryFixture &f, RegionExtras &x) {
            t.leaf(1, 0, {f.cRegion, &x.customersOfRegion, f.cTags, f.tLabel}, 1, QStringLiteral("vip"));
            return TreeCase{&f.customers};
        };
        // The same way without the label; tag 1 is given by the record of the case. Tag 1 is
        // "vip", so the result must equal that of the case before.
        cases[QStringLiteral("three steps ending on a relationship")] = [](FilterTree &t, QueryFixture &f, RegionExtras &x) {
            t.leaf(1, 0, {f.cRegion, &x.customersOfRegion, f.cTags}, 1, QString());
            return TreeCase{&f.customers, 1};
        };
        // (name is alpha or bravo) and region is north. An inner group that lost its brackets
        // would let the AND bind first and return other records.
        cases[QStringLiteral("nested groups")] = [](FilterTree &t, QueryFixture &f, RegionExtras &) {
            t.group(1, 0, 1);
            t.group(2, 1, 2);
            t.leaf(3, 2, {f.cName}, 1, QStringLiteral("alpha"));
            t.leaf(4, 2, {f.cName}, 1, QStringLiteral("BRAVO"));
            t.leaf(5, 1, {f.cRegion, f.rName}, 1, QStringLiteral("north"));
            return TreeCase{&f.customers};
        };
        // Leaf 2 has no text, as code 36 yields none, and group 3 has no members. Both must vanish
        // along with their OR: an empty bracket would be a syntax error, and a part taken as true
        // would select every customer.
        cases[QStringLiteral("empty texts and groups left out")] = [](FilterTree &t, QueryFixture &f, RegionExtras &) {
            t.group(1, 0, 2);
            t.leaf(2, 1, {f.cName}, 36, QString());
            t.group(3, 1, 1);
            t.leaf(4, 1, {f.cName}, 7, QStringLiteral("b"));
            t.leaf(5, 1, {f.cName}, 1, QStringLiteral("golf"));
            return TreeCase{&f.customers};
        };
        // Customers of tag 1 that also have the tag "new". The list filter and the leaf each need
        // a link row of their own: no single link row belongs to both tags, so a shared join would
        // find nothing.
        cases[QStringLiteral("n-to-n list filter with n-to-n leaf")] = [](FilterTree &t, QueryFixture &f, RegionExtras &) {
            t.leaf(1, 0, {f.cTags, f.tLabel}, 1, QStringLiteral("new"));
            return TreeCase{&f.customers, 0, f.tCustomers, 1};
        };
        return cases;
    }

private Q_SLOTS:
    void filterTreeText()
    {
        // Compares the statement texts made from filter trees, without a database. The tables
        // returned by the builders are not used, since the calls below name them.
        QueryFixture f;
        RegionExtras x(f);
        FilterTree tree;
        treeCases().value(QStringLiteral("one step"))(tree, f, x);
        sqlQuery q;
        dbConnection conn;
        bindDialect(q, conn, 1);
        // The query is given the address of the list; the tree is declared before it and so lives
        // longer.
        q.filterList = &tree.list;
        q.selFillColumnList(f.cName);
        // The path adds an outer join, so the select becomes DISTINCT. The joined name is wrapped
        // in COALESCE, as a customer may have no region.
        QCOMPARE(q.selectStatementText(&f.customers),
                 QStringLiteral("SELECT DISTINCT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, "
                                "KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_fMask1 ON "
                                "KT_Customers.KC_Region = ks_fMask1.ID WHERE COALESCE(ks_fMask1.KC_RName, '') LIKE "
                                "'NOR%' ESCAPE '\\' "));

        // The same connection object now stands for the server. Brackets and double spaces in the
        // expected text follow the nesting of the groups, and DISTINCT moves into the inner select
        // of the count.
        FilterTree nested;
        treeCases().value(QStringLiteral("nested groups"))(nested, f, x);
        sqlQuery n;
        bindDialect(n, conn, 2);
        n.filterList = &nested.list;
        QCOMPARE(n.rowCountStatementText(&f.customers),
                 QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT KT_Customers.ID FROM KT_Customers LEFT OUTER JOIN "
                                "KT_Regions AS ks_fMask1 ON KT_Customers.KC_Region = ks_fMask1.ID WHERE  ( ("
                                "lower(KT_Customers.KC_Name)=lower('alpha') OR lower(KT_Customers.KC_Name)=lower('BRAVO')) "
                                " AND lower(COALESCE(ks_fMask1.KC_RName, ''))=lower('north')) ) AS dummyMaskTableName"));

        // A tree without joins leaves the rows as they are.
        FilterTree own;
        // The tree stays on the customers' own field: no join, so no DISTINCT and a direct count.
        // The ordinary condition keeps its bracket and the tree follows by AND.
        treeCases().value(QStringLiteral("own field"))(own, f, x);
        sqlQuery o;
        bindDialect(o, conn, 1);
        o.filterList = &own.list;
        o.setWhereCondition(f.cCity, 1, QStringLiteral("Oslo"), 1);
        QCOMPARE(o.rowCountStatementText(&f.customers),
                 QStringLiteral("SELECT COUNT(*) FROM KT_Customers WHERE (KT_Customers.KC_City='Oslo' COLLATE QVNOCASE) "
                                "AND KT_Customers.KC_Name LIKE 'A%' ESCAPE '\\'"));

        // The link field is tested where the link table is joined.
        FilterTree link;
        treeCases().value(QStringLiteral("n-to-n leaf"))(link, f, x);
        sqlQuery l;
        bindDialect(l, conn, 1);
        l.filterList = &link.list;
        // The field number belongs in the ON part of the outer join. In WHERE it would remove the
        // customers without any link row, and the "not contains" case relies on them. Just this
        // part of the text is compared.
        QVERIFY(l.rowCountStatementText(&f.customers)
                    .contains(QStringLiteral("(KT_Customers LEFT OUTER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Customers.ID = "
                                             "ks_nMask1.primaryTableRowID AND ks_nMask1.xNtoNColumnID = 114) LEFT OUTER "
                                             "JOIN KT_Tags AS ks_fMask2 ON ks_fMask2.ID = ks_nMask1.secondaryTableRowID")));
    }

    void filterTreesSelectDistinctRecords_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("caseName");
        QTest::addColumn<QString>("expected");
        // The sample customers follow a pattern of four: 2, 6, 10 and so on are in the region
        // north, 3, 7, 11 and so on in the one whose country is Chile, and 1, 5, 9 and so on
        // appear in no list that needs a region.
        const QList<QPair<const char *, const char *>> cases = {
            {"own field", "2,5"},
            {"one step", "2,6,10,14,18,22"},
            {"two steps", "3,7,11,15,19,23"},
            {"ends on a relationship", "4,8,12,16,20"},
            {"one to many", "1"},
            {"n-to-n leaf", "1,2,3"},
            {"n-to-n leaf from the other side", "1"},
            {"n-to-n not contains", "1,4-23"},
            {"three steps", "2,3,6,7,10,11,14,15,18,19,22,23"},
            {"three steps ending on a relationship", "2,3,6,7,10,11,14,15,18,19,22,23"},
            {"nested groups", "2"},
            {"empty texts and groups left out", "4,7,9"},
            {"n-to-n list filter with n-to-n leaf", "1"},
        };
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            for (const auto &c : cases)
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(c.first)))
                    << engine << QString::fromLatin1(c.first) << QString::fromLatin1(c.second);
        }
    }

    void filterTreesSelectDistinctRecords()
    {
        // Each case is run as a select and as a count on the same database, and the two must
        // agree.
        QFETCH(QString, engine);
        QFETCH(QString, caseName);
        QFETCH(QString, expected);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        RegionExtras x(f);
        // Fills a fresh tree and query each time, so the count cannot profit from anything the
        // select has left behind. The item pointers stay in the tree that the caller passes in.
        auto prepare = [&](sqlQuery &q, FilterTree &tree) {
            const TreeCase c = treeCases().value(caseName)(tree, f, x);
            q.filterList = &tree.list;
            q.xFilterObjectRowID = c.rowID;
            if (c.ntoNField)
                q.setNtoNfilter(c.ntoNField, c.ntoNRowID);
            return c.table;
        };
        FilterTree tree;
        sqlQuery q;
        dbTable *table = prepare(q, tree);
        // Selects the identifier of the case's own table, which is customers, regions or tags.
        q.selFillColumnList(table->IDColumn);
        const QList<int> ids = selectedIDs(q, table);
        QCOMPARE(sorted(ids), idList(expected));  // no record twice

        // Counting has its own statement form, and a path over many rows would show there as a
        // number that is too high.
        FilterTree counted;
        sqlQuery c;
        dbTable *countTable = prepare(c, counted);
        QCOMPARE(c.sqlGetRowCount(countTable), int(ids.size()));
    }

    void relatedDataValues_data()
    {
        // Checks the values of computed fields over related records. An empty text stands for "no
        // value", which is not the same as the number 0.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("recordID");
        QTest::addColumn<QString>("expected");
        // Region 2 has the customers 3, 7, 11, 15, 19 and 23, and an amount is 1.5 times the
        // customer's ID: the sum is 1.5 * 78 = 117 and the average 117 / 6 = 19.5. Customer 3 is
        // the cheapest and 23 the dearest. Region 4 has no customers: the count is "0", the other
        // results are empty.
        const struct {
            const char *name;
            const char *field;
            int recordID;
            const char *expected;
        } cases[] = {
            {"copy over one step", "KC_RegionName", 2, "north"},
            {"copy without a parent", "KC_RegionName", 1, ""},
            {"copy over two steps", "KC_CountryName", 3, "chile"},
            {"copy over two steps without a parent", "KC_CountryName", 4, ""},
            {"count", "KC_Math204", 2, "6"},
            {"count of none", "KC_Math204", 4, "0"},
            {"sum", "KC_Math205", 2, "117"},
            {"sum of none", "KC_Math205", 4, ""},
            {"average", "KC_Math206", 2, "19.5"},
            {"average of none", "KC_Math206", 4, ""},
            {"bottom sub record", "KC_Math207", 2, "charlie"},
            {"top sub record", "KC_Math208", 2, "uniform"},
            {"bottom of none", "KC_Math207", 4, ""},
            {"unsaved record", "KC_Math204", 0, ""},
        };
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            for (const auto &c : cases)
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(c.name)))
                    << engine << QString::fromLatin1(c.field) << c.recordID << QString::fromLatin1(c.expected);
        }
    }

    void relatedDataValues()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(int, recordID);
        QFETCH(QString, expected);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        RegionExtras x(f);
        // The field may belong to the customers or, by way of RegionExtras, to the regions, so
        // both are tried.
        dbColumn *column = f.customers.GetColumnObjectFromDBName(field);
        if (!column)
            column = f.regions.GetColumnObjectFromDBName(field);
        QVERIFY(column);
        sqlQuery q;
        q.ConnectionObject(&currentConnection());
        // Remembered so that the case of record 0 can show that no statement was sent: the text
        // would have changed.
        const QString before = q.lastStatementText();
        QCOMPARE(q.sqlSelectMathRelatedData(column, recordID), expected);
        if (recordID == 0)
            QCOMPARE(q.lastStatementText(), before);  // nothing ran
    }

    void relatedDataStatementText()
    {
        // The statements are run on a closed connection with reporting off, and their texts are
        // read back afterwards. The record's ID is a bound parameter, shown as "?".
        QueryFixture f;
        RegionExtras x(f);
        sqlQuery q;
        dbConnection conn;
        bindDialect(q, conn, 1);
        q.bDisableErrorReporting = true;
        // The joins run backwards: the first table is the one that holds the wanted value, the
        // last one the record the field belongs to. One step therefore needs two tables, both
        // under aliases.
        q.sqlSelectMathRelatedData(f.cRegionName, 42);
        QCOMPARE(q.lastStatementText(),
                 QStringLiteral("SELECT ks_xMask1.KC_RName FROM KT_Regions AS ks_xMask1 INNER JOIN KT_Customers AS "
                                "ks_xMask2 ON ks_xMask1.ID=ks_xMask2.KC_Region WHERE ks_xMask2.ID=?"));
        sqlQuery two;
        bindDialect(two, conn, 2);
        two.bDisableErrorReporting = true;
        // Two steps need three tables. Countries come first, and the first join is put in
        // brackets.
        two.sqlSelectMathRelatedData(f.cCountryName, 7);
        QCOMPARE(two.lastStatementText(),
                 QStringLiteral("SELECT ks_xMask1.KC_CName FROM (KT_Countries AS ks_xMask1 INNER JOIN KT_Regions AS "
                                "ks_xMask2 ON ks_xMask1.ID=ks_xMask2.KC_Country) INNER JOIN KT_Customers AS ks_xMask3 ON "
                                "ks_xMask2.ID=ks_xMask3.KC_Region WHERE ks_xMask3.ID=?"));
        sqlQuery top;
        bindDialect(top, conn, 2);
        top.bDisableErrorReporting = true;
        // The top record is the first one after sorting by the amount, with nulls last so that an
        // empty amount cannot win. The ID decides between equal amounts, so the result does not
        // change from call to call.
        top.sqlSelectMathRelatedData(&x.dearestName, 3);
        QCOMPARE(top.lastStatementText(),
                 QStringLiteral("SELECT ks_xMask1.KC_Name FROM KT_Customers AS ks_xMask1 INNER JOIN KT_Regions AS "
                                "ks_xMask2 ON ks_xMask2.ID=ks_xMask1.KC_Region WHERE ks_xMask2.ID=? ORDER BY "
                                "ks_xMask1.KC_Amount DESC NULLS LAST, ks_xMask1.ID ASC LIMIT 1"));
        // A path through a many-to-many field cannot be walked: nothing runs.
        dbColumn viaTags;
        // A field that exists for this check alone. Its formula names the tags field, 114.
        viaTags.ID = 150;
        viaTags.dataType = 16;
        viaTags.optMathTask = 4;
        x.f.placements.bind(&viaTags, QStringLiteral("114"));
        // Reporting stays on here, as no failure is expected: the call must give up before it
        // builds a statement, and so the statement text is empty.
        sqlQuery none;
        bindDialect(none, conn, 1);
        QCOMPARE(none.sqlSelectMathRelatedData(&viaTags, 1), QString());
        QCOMPARE(none.lastStatementText(), QString());
    }


    // ---- runs on both engines -------------------------------------------------------------

    void pagesMakeTheFullSortedList_data()
    {
        // The cases are taken from selectCases() by name. They have no condition that removes
        // customers, as the test expects to see all of them.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("caseName");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            for (const char *c : {"no conditions", "later page", "relationship display field", "option list sort key",
                                  "distinct later page", "computed over two steps", "file name",
                                  "later page with a relationship shown"})
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(c))) << engine << QString::fromLatin1(c);
        }
    }

    void pagesMakeTheFullSortedList()
    {
        QFETCH(QString, engine);
        QFETCH(QString, caseName);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        const CaseBuilder build = selectCases().value(caseName);

        sqlQuery countQuery;
        const Setup counted = build(countQuery, f);
        const int total = countQuery.sqlGetRowCount(counted.table);
        // The outer joins must keep customers without a region, a photo or a status; an inner join
        // would show up here as a count that is too low.
        QCOMPARE(total, QueryFixture::customerCount());

        // One page holding every row: the reference order, identifiers as the last key.
        sqlQuery whole;
        // Just the table of the Setup is used. The skip and count are given by this test, so a
        // case like "later page" serves here for its fields and sort keys.
        const Setup ws = build(whole, f);
        QCOMPARE(whole.sqlSelect(ws.table, 0, total), 1);
        std::unique_ptr<dbDataSet> reference = whole.getFullDataSet(0, -1);
        QCOMPARE(reference->recordCount, total);
        QList<int> referenceIDs;
        // Rows of a data set are numbered from 1.
        for (int r = 1; r <= reference->recordCount; ++r)
            referenceIDs << reference->currentRowID(r);

        QList<int> pagedIDs;
        // Pages of four. With 23 customers the skips run from 0 to 24: the page at 20 has three
        // rows, and the one at 24 lies beyond the end and must be empty without an error.
        for (int skip = 0; skip < total + 4; skip += 4) {
            // A new query for each page, as a client asking for page after page would use.
            sqlQuery page;
            const Setup ps = build(page, f);
            QCOMPARE(page.sqlSelect(ps.table, skip, 4), 1);
            std::unique_ptr<dbDataSet> rows = page.getFullDataSet(0, -1);
            QVERIFY(rows->recordCount <= 4);
            for (int r = 1; r <= rows->recordCount; ++r)
                pagedIDs << rows->currentRowID(r);
        }
        // Equal lists prove the order and the borders between the pages; the set after it shows
        // that no record came twice.
        QCOMPARE(pagedIDs, referenceIDs);
        QCOMPARE(QSet<int>(pagedIDs.cbegin(), pagedIDs.cend()).size(), total);

        // The unpaged select holds the same rows.
        sqlQuery full;
        // Without a limit the identifier is not added as the last sort key, so equal keys may be
        // ordered differently. Just the sets are compared.
        const Setup fs = build(full, f);
        QCOMPARE(full.sqlSelect(fs.table, 0, 0), 1);
        std::unique_ptr<dbDataSet> all = full.getFullDataSet(0, -1);
        QSet<int> fullIDs;
        for (int r = 1; r <= all->recordCount; ++r)
            fullIDs << all->currentRowID(r);
        QCOMPARE(fullIDs, QSet<int>(pagedIDs.cbegin(), pagedIDs.cend()));
    }

    void textSortsWithoutRegardToCase_data()
    {
        TestPg::addEngineRows();
    }

    void textSortsWithoutRegardToCase()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        sqlQuery q;
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cName, 1);
        // The limit brings in the identifier as the last key, and the order of equal names checked
        // below depends on it.
        QCOMPARE(q.sqlSelect(&f.customers, 0, 6), 1);
        const auto rows = readRows(q, f.cName);
        QStringList names;
        for (const auto &row : rows)
            names << row.second;
        // Equal names keep the order of their identifiers, so pages stay stable.
        QCOMPARE(names, QStringList({QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("Bravo"),
                                     QStringLiteral("bravo"), QStringLiteral("charlie"), QStringLiteral("delta")}));
        // "Alpha" is customer 2 and "alpha" customer 5. They are equal to the sort, so 2 comes
        // first because of its ID and not because of its capital letter.
        QCOMPARE(rows.first().first, 2);

        // A text condition matches without regard to case.
        sqlQuery match;
        // ALPHA has to find both spellings.
        match.selFillColumnList(f.cName);
        match.setWhereCondition(f.cName, 1, QStringLiteral("ALPHA"), 1);
        QCOMPARE(match.sqlGetRowCount(&f.customers), 2);
    }

    void namedValues_data()
    {
        TestPg::addEngineRows();
    }

    void namedValues()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        sqlQuery q;
        q.selectNamedValues = true;
        // One field of each kind that is shown by something other than its stored value: option,
        // user, relationship, file and computed copies. The amount is a plain number for
        // comparison.
        for (dbColumn *c : {f.cName, f.cStatus, f.cAgent, f.cRegion, f.cPhoto, f.cRegionName, f.cCountryName, f.cAmount})
            q.selFillColumnList(c);
        q.setSortParameter(f.cID, 1);
        QCOMPARE(q.sqlSelect(&f.customers, 0, 3), 1);
        QStringList seen;
        while (!q.eofStatus) {
            std::unique_ptr<dbRecord> r = q.sqlGetNextRow();
            QVERIFY(r);
            // Owner and status are filled from the system fields that the select adds by itself.
            QCOMPARE(r->ownerID, 7);
            QCOMPARE(r->actStatus, 1);
            QStringList values;
            // Looked up by field ID, since the order of the fields in the statement can differ
            // from the order of the requests.
            for (const dbColumn *c : {f.cStatus, f.cAgent, f.cRegion, f.cPhoto, f.cRegionName, f.cCountryName, f.cAmount})
                values << r->columnValuesByID.value(QString::number(c->ID)).toString();
            seen << QString::number(r->ID) + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
        // Customer 1 has no region and no photo, so four empty values stand between the agent and
        // the amount. Customer 3 has neither a status nor an agent. An absent value must be empty
        // and not show a number such as 0.
        QCOMPARE(seen, QStringList({QStringLiteral("1:Open|Ann Archer|||||1.5"),
                                    QStringLiteral("2:Closed|Bob Baker|north|a.png|north|Norway|3"),
                                    QStringLiteral("3:||South|B.jpg|South|chile|4.5")}));
        // Reading on after the end gives a null pointer and no error.
        QVERIFY(!q.sqlGetNextRow());
    }

    void singleReads_data()
    {
        TestPg::addEngineRows();
    }

    void singleReads()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        {
            sqlQuery q;
            // The field may be given as an object or by name. For customer 2 the answer is a
            // single zero byte and not an empty array, so a caller cannot test for "no data" by
            // the size alone.
            QCOMPARE(q.sqlSelectBlobDataByID(&f.customers, f.cBlob, 1), QueryFixture::blobBytes());
            QCOMPARE(q.sqlSelectBlobDataByID(&f.customers, QStringLiteral("KC_Blob"), 2), QByteArray(1, '\0'));
        }
        {
            sqlQuery q;
            // Starts at a value the call does not return, so the check below shows that it was
            // really written.
            int retVal = -9;
            // The name has a blank at the end and other capitals than the field; the lookup must
            // put up with both.
            QCOMPARE(q.sqlSelectSingleColumnByID(&f.customers, QStringLiteral("kc_name "), 4, &retVal), QStringLiteral("Bravo"));
            QCOMPARE(retVal, 1);
            sqlQuery missing;
            // An unknown record gives an empty text, as an empty field would; the return value 0
            // is what tells the two apart.
            QCOMPARE(missing.sqlSelectSingleColumnByID(&f.customers, f.cName, 999, &retVal), QString());
            QCOMPARE(retVal, 0);
        }
        {
            sqlQuery q;
            // Binary fields are left out of "all selectable", as the check for KC_Blob shows;
            // their content is fetched by sqlSelectBlobDataByID.
            q.AddAllSelectableColumns(&f.customers);
            std::unique_ptr<dbRecord> r = q.sqlSelectSingleRowByID(&f.customers, 6);
            QVERIFY(r);
            QCOMPARE(r->ID, 6);
            QCOMPARE(r->columnValuesByName.value(QStringLiteral("KC_Name")).toString(), QStringLiteral("Echo"));
            QVERIFY(!r->columnValuesByName.contains(QStringLiteral("KC_Blob")));
            sqlQuery set;
            set.AddAllSelectableColumns(&f.customers);
            // The same record as a data set of one row, which needs a query of its own with the
            // fields added again.
            std::unique_ptr<dbDataSet> ds = set.sqlSelectSingleRowDataSetByID(&f.customers, 6);
            QCOMPARE(ds->recordCount, 1);
            QCOMPARE(ds->columnValueByName(QStringLiteral("KC_Name")), QStringLiteral("Echo"));
        }
        {
            sqlQuery q;
            // The sample identifiers run from 1 without gaps, so the last ID equals the number of
            // customers.
            QCOMPARE(q.sqlGetLastID(&f.customers), QueryFixture::customerCount());
            bool failed = false;
            QCOMPARE(q.sqlGetMaxValue(f.cAmount, nullptr, &failed), QStringLiteral("34.5"));
            // "Alpha" and "alpha" are both the smallest name, and which spelling comes back is
            // left to the engine, hence toLower().
            QCOMPARE(q.sqlGetMinValue(f.cName, &f.customers, &failed).toLower(), QStringLiteral("alpha"));
            QVERIFY(!failed);
        }
    }

    void sumsAndCounts_data()
    {
        TestPg::addEngineRows();
    }

    void sumsAndCounts()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        bool failed = false;
        // The numbers among the notes add up as 10 + 2.5 - 1 + 100 = 111.5. The result is a
        // double, and these values have exact binary forms or sums, so a direct comparison works.
        sqlQuery sum;
        // "10", "abc", " 2.5 ", "", "-1", "1e2", "x1": only the numbers count.
        QCOMPARE(sum.sqlGetSumValue(f.cNote, nullptr, &failed), 111.5);
        // The field is given by name, which needs the table. Amounts are 1.5 times the ID, and 1
        // to 23 add up to 276: 1.5 * 276 = 414.
        QCOMPARE(sum.sqlGetSumValue(QStringLiteral("KC_Amount"), &f.customers, &failed), 414.0);
        sqlQuery some;
        // Code 4 is "greater than", so the customers 21, 22 and 23 remain.
        some.setWhereCondition(f.cID, 4, 20, 1);
        QCOMPARE(some.sqlGetSumValue(f.cAmount, nullptr, &failed), 1.5 * (21 + 22 + 23));
        QVERIFY(!failed);

        // Tag 1 has three customers. A customer is linked to a tag once, so DISTINCT must change
        // neither the count nor the rows.
        for (bool distinct : {false, true}) {
            sqlQuery count;
            count.setDistinctRows(distinct);
            count.setNtoNfilter(f.tCustomers, 1);
            sqlQuery rows;
            rows.setDistinctRows(distinct);
            rows.setNtoNfilter(f.tCustomers, 1);
            rows.selFillColumnList(f.cName);
            QCOMPARE(rows.sqlSelect(&f.customers), 1);
            QCOMPARE(count.sqlGetRowCount(&f.customers), 3);
            QCOMPARE(rows.getFullDataSet(0, -1)->recordCount, 3);
        }
        // The other direction: the tags of customer 1. Sorted by label, "new" with ID 2 comes
        // before "vip" with ID 1, so the order cannot come from the ID.
        sqlQuery tagsOfFirst;
        tagsOfFirst.setNtoNfilter(f.cTags, 1);
        tagsOfFirst.selFillColumnList(f.tLabel);
        tagsOfFirst.setSortParameter(f.tLabel, 1);
        QCOMPARE(tagsOfFirst.sqlSelect(&f.tags), 1);
        QCOMPARE(readRows(tagsOfFirst, f.tLabel),
                 (QList<QPair<int, QString>>{{2, QStringLiteral("new")}, {1, QStringLiteral("vip")}}));
    }

    void rowLimitEndsTheWalk()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        sqlQuery q;
        q.selFillColumnList(f.cName);
        // Three of the 23 rows: the walk has to end after them with eofStatus set, or readRows
        // would go on.
        QCOMPARE(q.sqlSelect(&f.customers, 0, 3), 1);
        QCOMPARE(readRows(q, f.cName).size(), 3);
        // Goes back to the first row of the same result; eofStatus has to be cleared with it, as
        // the reading loop tests it first.
        q.ResetRecordSet();
        QVERIFY(!q.eofStatus);
        QCOMPARE(readRows(q, f.cName).size(), 3);

        sqlQuery all;
        all.selFillColumnList(f.cName);
        QCOMPARE(all.sqlSelect(&f.customers), 1);
        QCOMPARE(readRows(all, f.cName).size(), QueryFixture::customerCount());

        sqlQuery empty;
        // No match is a success with the return value 1. eofStatus is set at once, so a loop over
        // the rows is not entered.
        empty.setWhereCondition(f.cID, 1, 999, 1);
        QCOMPARE(empty.sqlSelect(&f.customers), 1);
        QVERIFY(empty.eofStatus);
        QVERIFY(!empty.sqlGetNextRow());
        QCOMPARE(empty.getFullDataSet(0, -1)->recordCount, 0);
    }

    // ---- error recovery and the result cache ------------------------------------------------

    void brokenConnectionIsRepairedOnceSilently()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        // An old log would make the later check for its absence fail, and would add to the lines
        // counted below.
        QFile::remove(sqlErrorLogPath());
        setLogSqlErrors(true);
        sqlQuery q;
        q.selFillColumnList(f.cName);
        // Closed behind the query's back, after it was set up. The select must notice, reconnect
        // and run again without the caller seeing more than a normal result.
        currentConnection().DisconnectDB();
        QCOMPARE(q.sqlSelect(&f.customers), 1);
        QCOMPARE(q.getFullDataSet(0, -1)->recordCount, QueryFixture::customerCount());
        // The repaired failure must not be logged, although logging is on.
        QVERIFY(!QFileInfo::exists(sqlErrorLogPath()));

        // A second failure of the same instance is logged: five lines.
        bool failed = false;
        // A field that the table does not have, so the statement itself is wrong and a new
        // connection cannot help.
        dbColumn bogus;
        bogus.ID = 999;
        bogus.colDBname = QStringLiteral("KC_Missing");
        bogus.parentTable = &f.customers;
        QCOMPARE(q.sqlGetMaxValue(&bogus, nullptr, &failed), QString());
        QVERIFY(failed);
        QFile log(sqlErrorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Each of the five lines ends in CR LF, so splitting gives six parts, the last one empty.
        // The first line is not compared.
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines.at(1).startsWith(QStringLiteral("CODE=")));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("DESCRIPTION=")));
        QCOMPARE(lines.at(3), QStringLiteral("QUERY=SELECT MAX(KT_Customers.KC_Missing) as maxColumnValue FROM KT_Customers "));
        QCOMPARE(lines.at(4), QStringLiteral("-"));
        QCOMPARE(lines.at(5), QString());

        // The instance has used its reconnect: a closed connection now fails.
        currentConnection().DisconnectDB();
        // Each query object may reconnect once. This one did so above, hence -3 here, with
        // eofStatus set so that a reading loop ends at once.
        QCOMPARE(q.sqlSelect(&f.customers), -3);
        QVERIFY(q.eofStatus);
        // Logging is turned off and the connection restored, because the next test works with the
        // same program-wide state.
        setLogSqlErrors(false);
        QVERIFY(currentConnection().Reconnect());
    }

    void noReconnectInsideATransaction()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        // A reconnect would drop the open transaction and the work done in it, so a failing
        // statement must leave the connection alone while a transaction is open.
        currentConnection().BeginTrans();
        sqlQuery q;
        q.bDisableErrorReporting = true;
        q.selFillColumnList(f.cName);
        bool failed = false;
        dbColumn bogus;
        bogus.colDBname = QStringLiteral("KC_Missing");
        bogus.parentTable = &f.customers;
        q.sqlGetMaxValue(&bogus, nullptr, &failed);
        QVERIFY(failed);
        // Depth 1 shows that the transaction begun above is still the open one; the select after
        // it shows that the connection is still usable.
        QCOMPARE(currentConnection().lTransactionDepth(), 1);
        QCOMPARE(q.sqlSelect(&f.customers), 1);
        currentConnection().Rollback();
    }

    void cachedResultDoesNotReachTheDatabase()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        // Both queries are set up by the same code, so they produce the same statement text, and
        // that text is the key under which the result is kept.
        auto cachedQuery = [&f](sqlQuery &q) {
            q.bUseCachedRecset = true;
            q.selFillColumnList(f.cName);
            q.setSortParameter(f.cName, 1);
        };
        sqlQuery first;
        cachedQuery(first);
        // The count and the rows are cached separately, so the first query has to run both before
        // the connection is closed.
        QCOMPARE(first.sqlGetRowCount(&f.customers), QueryFixture::customerCount());
        QCOMPARE(first.sqlSelect(&f.customers), 1);
        QCOMPARE(first.getFullDataSet(0, -1)->recordCount, QueryFixture::customerCount());

        currentConnection().DisconnectDB();
        sqlQuery second;
        cachedQuery(second);
        QCOMPARE(second.sqlGetRowCount(&f.customers), QueryFixture::customerCount());
        QCOMPARE(second.sqlSelect(&f.customers), 1);
        // Skips two rows and takes three. The sorted list starts with the two spellings of
        // "alpha", so the first row of this part is "Bravo".
        std::unique_ptr<dbDataSet> page = second.getFullDataSet(2, 3);
        QCOMPARE(page->recordCount, 3);
        QCOMPARE(page->columnValueByOrder(1, 1), QStringLiteral("Bravo"));
        // The connection is still closed, which shows that the second query neither reached the
        // database nor reconnected to try.
        QVERIFY(!currentConnection().isAlive());

        // The cache belongs to the program and not to the query, so it is emptied for the tests
        // that follow.
        sqlQuery::CleanRecSetCache();
        QCOMPARE(QueryResultCache::size(), 0);
        QVERIFY(currentConnection().Reconnect());
    }

    void likeAndCollationOnTheLocalFile()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        // Returns the engine's message as the value when a statement fails, so a failed comparison
        // shows the cause and a test can look for a message.
        auto value = [](const QString &sql) {
            const SqlResult r = currentConnection().Execute(sql);
            return r.ok ? r.value(0, 0).toString() : QStringLiteral("error: ") + r.errorText;
        };
        // SQLite by itself folds just the 26 ASCII letters. These checks cover the program's own
        // collation and its replacement for LIKE, which fold letters such as Ä and É as well.
        QCOMPARE(value(QStringLiteral("SELECT 'ÄBC' = 'äbc' COLLATE QVNOCASE")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT 'Größe' LIKE '%GRÖß%' ESCAPE '\\'")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT 'ÉTÉ' LIKE 'été' ESCAPE '\\'")), QStringLiteral("1"));
        // An escaped % stands for the sign itself: '50%' matches and '500' does not.
        QCOMPARE(value(QStringLiteral("SELECT '50%' LIKE '50\\%' ESCAPE '\\'")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT '500' LIKE '50\\%' ESCAPE '\\'")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT 'a_c' LIKE 'A\\_C' ESCAPE '\\'")), QStringLiteral("1"));
        // Without ESCAPE the underscore is a wildcard for one character.
        QCOMPARE(value(QStringLiteral("SELECT 'abc' LIKE 'A_C'")), QStringLiteral("1"));
        // Plain letters match as their folded texts do.
        QCOMPARE(value(QStringLiteral("SELECT 'xABy' LIKE '%ab%' ESCAPE '\\'")), QStringLiteral("1"));
        // The first "ab" is followed by c, so the search has to start again at the second one. A
        // search that gave up after the first partial match would return 0.
        QCOMPARE(value(QStringLiteral("SELECT 'abcABD' LIKE '%abd' ESCAPE '\\'")), QStringLiteral("1"));
        // The text is shorter than the pattern; the comparison must stop at its end.
        QCOMPARE(value(QStringLiteral("SELECT 'ab' LIKE '%abc%' ESCAPE '\\'")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT 'Istanbul' LIKE 'ISTANBUL%' ESCAPE '\\'")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT 'a%b' LIKE 'A\\%B' ESCAPE '\\'")), QStringLiteral("1"));
        // An escape character outside ASCII, and one that is not a single character.
        QCOMPARE(value(QStringLiteral("SELECT 'a%b' LIKE 'Aé%B' ESCAPE 'é'")), QStringLiteral("1"));
        // é is the escape here, so é% is a plain percent sign and x does not match it.
        QCOMPARE(value(QStringLiteral("SELECT 'axb' LIKE 'Aé%B' ESCAPE 'é'")), QStringLiteral("0"));
        // The C++ literal gives SQL two backslashes, and an ESCAPE of two characters must be
        // refused with a message.
        QVERIFY(value(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE '\\\\'")).contains(QStringLiteral("single character")));
        // The first two texts are numbers, the one with blanks and exponent and the one with a
        // bare decimal point; "x1" and the empty text are not. 1 + 1 + 0 + 0 = 2.
        QCOMPARE(value(QStringLiteral("SELECT isnumeric(' -1.5e3 ') + isnumeric('1.') + isnumeric('x1') + isnumeric('')")),
                 QStringLiteral("2"));
        LocaleValues turkish;
        turkish.interfaceCharset = 162;
        setLocaleValues(turkish);
        QCOMPARE(value(QStringLiteral("SELECT 'ISTANBUL' = 'ıstanbul' COLLATE QVNOCASE")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT 'İzmir' = 'izmir' COLLATE QVNOCASE")), QStringLiteral("1"));
        // The Turkish capital I is no plain letter: ISTANBUL holds no "i".
        QCOMPARE(value(QStringLiteral("SELECT 'ISTANBUL' LIKE '%i%' ESCAPE '\\'")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT 'ISTANBUL' LIKE 'ıstanbul' ESCAPE '\\'")), QStringLiteral("1"));
        setLocaleValues(LocaleValues());
        QCOMPARE(value(QStringLiteral("SELECT 'ISTANBUL' = 'ıstanbul' COLLATE QVNOCASE")), QStringLiteral("0"));
    }

    void valueText_data()
    {
        // How a database value becomes text. The decimal symbol is a column because it must affect
        // reals and nothing else.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << QStringLiteral(".") << QString();
        // A date-time as a number has fourteen digits and does not fit into 32 bits.
        QTest::newRow("integer") << QVariant(qlonglong(20240131235959)) << QStringLiteral(".") << QStringLiteral("20240131235959");
        // A whole number that arrives as a real is written without a decimal point or an exponent.
        QTest::newRow("whole double") << QVariant(20240131.0) << QStringLiteral(".") << QStringLiteral("20240131");
        QTest::newRow("decimals") << QVariant(2.5) << QStringLiteral(",") << QStringLiteral("2,5");
        // 0.1 + 0.2 is 0.30000000000000004 as a double; cut to fifteen significant digits it reads
        // 0.3.
        QTest::newRow("fifteen digits") << QVariant(0.1 + 0.2) << QStringLiteral(".") << QStringLiteral("0.3");
        QTest::newRow("negative") << QVariant(-1234.5678) << QStringLiteral(".") << QStringLiteral("-1234.5678");
        // General number formatting would switch to 1e-05 for a value this small.
        QTest::newRow("small") << QVariant(0.00001) << QStringLiteral(".") << QStringLiteral("0.00001");
        // A text keeps its point and its zero at the end even under a decimal comma, as it is not
        // a number to be formatted.
        QTest::newRow("text kept") << QVariant(QStringLiteral("2.50")) << QStringLiteral(",") << QStringLiteral("2.50");
        QTest::newRow("bool") << QVariant(true) << QStringLiteral(".") << QStringLiteral("1");
        // Small whole numbers share their texts; the edges of that range and of the whole reals.
        QTest::newRow("shared last") << QVariant(qlonglong(9999)) << QStringLiteral(".") << QStringLiteral("9999");
        // 9999 and 10000 lie on the two sides of the limit, so both ways of making the text are
        // used.
        QTest::newRow("past shared") << QVariant(10000) << QStringLiteral(".") << QStringLiteral("10000");
        QTest::newRow("zero int") << QVariant(0) << QStringLiteral(".") << QStringLiteral("0");
        QTest::newRow("negative int") << QVariant(-5) << QStringLiteral(".") << QStringLiteral("-5");
        // The lowest 64-bit number has no positive counterpart, so writing the digits of its
        // negated value would overflow.
        QTest::newRow("lowest") << QVariant(std::numeric_limits<qlonglong>::min()) << QStringLiteral(".")
                                << QStringLiteral("-9223372036854775808");
        QTest::newRow("whole real, comma") << QVariant(1800.0) << QStringLiteral(",") << QStringLiteral("1800");
        QTest::newRow("negative whole real") << QVariant(-42.0) << QStringLiteral(".") << QStringLiteral("-42");
        // 1e15 has sixteen digits, one more than the fifteen significant ones, and must still come
        // out in full.
        QTest::newRow("whole real of 16 digits") << QVariant(1e15) << QStringLiteral(".")
                                                 << QStringLiteral("1000000000000000");
    }

    void valueText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, decimal);
        QFETCH(QString, text);
        LocaleValues locale;
        locale.localeDecimal = decimal;
        setLocaleValues(locale);
        // The decimal symbol is not passed in but read from the locale values set just above.
        QCOMPARE(SqlDialect::valueText(value).toString(), text);
        setLocaleValues(LocaleValues());
    }

    void decimalTextsOfRandomReals_data()
    {
        QTest::addColumn<QString>("decimal");
        QTest::newRow("point") << QStringLiteral(".");
        QTest::newRow("comma") << QStringLiteral(",");
    }

    // A real is written as its 15 significant digits without trailing zeros, under either
    // decimal symbol; reals of every magnitude and of short and long digits, and random bits.
    void decimalTextsOfRandomReals()
    {
        QFETCH(QString, decimal);
        LocaleValues locale;
        locale.localeDecimal = decimal;
        setLocaleValues(locale);
        // A second, slow way to the expected text. The magnitude tells how many digits stand
        // before the point, and 14 minus it is the number of decimals that makes fifteen in all:
        // 2.675 has magnitude 0, becomes 2.67500000000000 and is trimmed to 2.675. The limit of 40
        // decimals is reached by reals around 1e-26, which is why two of the fixed values lie
        // there.
        const auto fifteenDigits = [&decimal](double v) {
            const int magnitude = int(std::floor(std::log10(std::fabs(v))));
            QString text = QString::number(v, 'f', std::clamp(14 - magnitude, 0, 40));
            // Zeros are removed just behind a point; without this test 100 would become 1.
            if (text.contains(QLatin1Char('.'))) {
                while (text.endsWith(QLatin1Char('0')))
                    text.chop(1);
                if (text.endsWith(QLatin1Char('.')))
                    text.chop(1);
            }
            // A tiny negative real is rounded to zero within 40 decimals and would keep its sign
            // as "-0".
            return text == QLatin1String("-0") ? QStringLiteral("0") : text.replace(QLatin1Char('.'), decimal);
        };
        // The fixed seed gives the same numbers in each run, so a failure can be repeated.
        QRandomGenerator random(11);
        // Chosen edges: a value that rounds up to a new digit, as 999.9999999999999 does to 1000,
        // values around the limit of 40 decimals, and reals with their fifteenth digit close to
        // the point.
        QList<double> reals = {0.1 + 0.2, 1.0 / 3, 999.9999999999999, 999.999999999999, 0.000999999999999999,
                               1e-26, 1.5e-27, 123456789012345.6, 12345678901234.5, 99999999999999.99, -0.5, 2.675};
        for (int i = 0; i < 5000; ++i) {
            // Between 1 and 17 digits with a power of ten from -30 to 14, so both shorter and
            // longer numbers than the fifteen digits occur. Every second one is negative.
            const int digits = 1 + int(random.bounded(17));
            const double mantissa = double(random.bounded(quint64(1) << 53) % quint64(std::pow(10.0, digits)));
            reals << mantissa * std::pow(10.0, int(random.bounded(45)) - 30) * (i % 2 ? -1 : 1);
            // Random bits read as a double reach magnitudes that the products above do not. memcpy
            // is the defined way to reinterpret them; infinities, NaN and values down to 1e-300
            // are left out.
            quint64 bits = random.generate64();
            double any = 0;
            std::memcpy(&any, &bits, sizeof any);
            if (std::isfinite(any) && std::fabs(any) > 1e-300)
                reals << any;
        }
        for (double v : std::as_const(reals)) {
            // Zero has to be skipped in any case, as its logarithm is minus infinity and the
            // magnitude could not be worked out.
            if (v == 0.0 || (std::fabs(v) < 1e15 && v == std::trunc(v)))
                continue;  // whole numbers are written without that reading
            QCOMPARE(SqlDialect::valueText(QVariant(v)).toString(), fifteenDigits(v));
        }
        setLocaleValues(LocaleValues());
    }
};

// The .moc file has to be included behind the class, because a class with Q_OBJECT that is defined
// in a source file and not in a header gets its meta-object code this way.
QV_TEST_MAIN(QueryTest)
#include "tst_query.moc"
