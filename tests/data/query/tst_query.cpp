#include "QueryFixture.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/Trace.h"
#include "data/connection/SqlErrorLog.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbRecord.h"
#include "data/query/QueryResultCache.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "system/Environment.h"
#include "system/LocaleValues.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

namespace {

// One statement set up on a query: the catalog, skip and count of the select.
struct Setup {
    dbTable *table = nullptr;
    int skip = 0;
    int count = 0;
};
using CaseBuilder = std::function<Setup(sqlQuery &, QueryFixture &)>;

// The cases of the statement builder, by name. Each one sets up a fresh query.
QMap<QString, CaseBuilder> selectCases()
{
    QMap<QString, CaseBuilder> cases;
    cases[QStringLiteral("no conditions")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cName, 1);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("and only")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setWhereCondition(f.cCity, 1, QStringLiteral("o'slo"), 1);
        q.setWhereCondition(f.cAmount, 5, 3, 0);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("or only")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setWhereCondition(f.cID, 1, 1, 2);
        q.setWhereCondition(f.cID, 1, 2, 2);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("and with or")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setWhereCondition(f.cID, 1, 1, 2);
        q.setWhereCondition(f.cName, 6, QStringLiteral("x"), 1);
        q.setWhereCondition(f.cID, 1, 2, 2);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("n-to-n lower side")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.tLabel);
        q.setNtoNfilter(f.cTags, 1);
        return Setup{&f.tags};
    };
    cases[QStringLiteral("n-to-n upper side")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setNtoNfilter(f.tCustomers, 1);
        q.setWhereCondition(f.cCity, 1, QStringLiteral("Oslo"), 1);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("relationship display field")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cName);
        q.selFillColumnList(f.cRegion);
        q.setSortParameter(f.cRegion, 1);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("option list sort key")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cName);
        q.selFillColumnList(f.cStatus);
        q.setSortParameter(f.cStatus, -1);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("option list not sorted")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cStatus);
        q.setSortParameter(f.cName, 0);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("file name")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cPhoto);
        q.setSortParameter(f.cPhoto, 1);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("computed over a shown path field")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cRegionName);
        q.selFillColumnList(f.cRegion);
        q.setSortParameter(f.cRegionName, 1);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("computed over one step")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cRegionName);
        q.setSortParameter(f.cRegionName, 1);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("computed over two steps")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.selFillColumnList(f.cCountryName);
        q.selFillColumnList(f.cRegion);
        q.setSortParameter(f.cCountryName, -1);
        return Setup{&f.customers};
    };
    cases[QStringLiteral("distinct later page")] = [](sqlQuery &q, QueryFixture &f) {
        q.selectNamedValues = true;
        q.setDistinctRows(true);
        q.selFillColumnList(f.cName);
        q.selFillColumnList(f.cRegion);
        q.setSortParameter(f.cRegion, 1);
        q.setSortParameter(f.cName, 1);
        return Setup{&f.customers, 5, 5};
    };
    cases[QStringLiteral("first page")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cName, 1);
        return Setup{&f.customers, 0, 5};
    };
    cases[QStringLiteral("later page")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cName, -1);
        return Setup{&f.customers, 10, 5};
    };
    cases[QStringLiteral("later page sorted by ID")] = [](sqlQuery &q, QueryFixture &f) {
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cID, -1);
        return Setup{&f.customers, 10, 5};
    };
    return cases;
}

} // namespace

class QueryTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;

    // A connection object that is never opened: it only carries the dialect.
    static void bindDialect(sqlQuery &q, dbConnection &conn, int provider)
    {
        conn.dbProvider = provider;
        q.ConnectionObject(&conn);
    }

    // Opens the program's connection on a fresh fixture database of the engine; false (with
    // the test skipped or failed) when the engine is not available.
    bool openEngine(const QString &engine, QueryFixture &f)
    {
        dbConnection &conn = currentConnection();
        conn.DisconnectDB();
        QueryResultCache::clear();
        if (engine == QLatin1String("sqlite")) {
            const QString name = QStringLiteral("fixture.ksdb");
            const QString path = m_dataRoot + QStringLiteral("db/") + name;
            QFile::remove(path);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst-create"));
                db.setDatabaseName(path);
                if (!db.open())
                    return false;
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("tst-create"));
            conn.dbProvider = 1;
            conn.setLocalDataPath(m_dataRoot);
            conn.sLocalDBName = name;
        } else {
            if (!TestPg::configured()) {
                if (TestPg::required())
                    qWarning("The test PostgreSQL server is required but not configured");
                return false;
            }
            QString error;
            const TestPg::Params p = TestPg::freshDatabase(QStringLiteral("qv_tst_query"), &error);
            if (p.database.isEmpty()) {
                qWarning("%s", qPrintable(error));
                return false;
            }
            conn.dbProvider = 2;
            conn.sRemoteHostName = p.host;
            conn.sRemotePort = QString::number(p.port);
            conn.sRemoteDBName = p.database;
            conn.sRemoteUname = p.user;
            conn.sRemotePass = p.password;
        }
        if (conn.ConnectDB(false) != 1) {
            qWarning("%s", qPrintable(lastErrorText()));
            return false;
        }
        QString error;
        if (!f.createDatabase(conn, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return true;
    }

#define OPEN_ENGINE(engine, fixture)                                                               \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(openEngine(engine, fixture));                                                      \
    } while (false)

    static void engineColumn()
    {
        QTest::addColumn<QString>("engine");
    }

    // The rows of a select, each as its identifier and the value of one field.
    static QList<QPair<int, QString>> readRows(sqlQuery &q, const dbColumn *field)
    {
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
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setLocaleValues(LocaleValues());
    }

    // ---- statement texts per dialect ---------------------------------------------------

    void selectText_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("caseName");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("count");
        QTest::newRow("sqlite and only") << 1 << QStringLiteral("and only")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (KT_Customers.KC_City='o''slo' COLLATE QVNOCASE AND KT_Customers.KC_Amount>=3) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers WHERE (KT_Customers.KC_City='o''slo' COLLATE QVNOCASE AND KT_Customers.KC_Amount>=3)");
        QTest::newRow("sqlite and with or") << 1 << QStringLiteral("and with or")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (KT_Customers.KC_Name<>'x' COLLATE QVNOCASE) AND (KT_Customers.ID=1 OR KT_Customers.ID=2) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers WHERE (KT_Customers.KC_Name<>'x' COLLATE QVNOCASE) AND (KT_Customers.ID=1 OR KT_Customers.ID=2)");
        QTest::newRow("sqlite computed over a shown path field") << 1 << QStringLiteral("computed over a shown path field")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, ks_xMask1.KC_RName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY KT_Customers.KC_RegionName COLLATE QVNOCASE ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite computed over one step") << 1 << QStringLiteral("computed over one step")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID=KT_Customers.KC_Region  ORDER BY ks_xMask1.KC_RName COLLATE QVNOCASE ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite computed over two steps") << 1 << QStringLiteral("computed over two steps")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, ks_xMask3.KC_CName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM ((KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region) LEFT OUTER JOIN KT_Regions AS ks_xMask2 ON ks_xMask2.ID=KT_Customers.KC_Region) LEFT OUTER JOIN KT_Countries AS ks_xMask3 ON ks_xMask3.ID=ks_xMask2.KC_Country  ORDER BY ks_xMask3.KC_CName COLLATE QVNOCASE DESC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite distinct later page") << 1 << QStringLiteral("distinct later page")
            << QStringLiteral("SELECT DISTINCT ks_xMask1.KC_RName, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY ks_xMask1.KC_RName COLLATE QVNOCASE ASC,KT_Customers.KC_Name COLLATE QVNOCASE ASC,KT_Customers.ID ASC LIMIT 5 OFFSET 5")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("sqlite file name") << 1 << QStringLiteral("file name")
            << QStringLiteral("SELECT ks_bMask1.fOrigFileName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KS_sysFiles AS ks_bMask1 ON ks_bMask1.ID = KT_Customers.KC_Photo  ORDER BY ks_bMask1.fOrigFileName COLLATE QVNOCASE ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite first page") << 1 << QStringLiteral("first page")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY KT_Customers.KC_Name COLLATE QVNOCASE ASC,KT_Customers.ID ASC LIMIT 5")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite later page") << 1 << QStringLiteral("later page")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY KT_Customers.KC_Name COLLATE QVNOCASE DESC,KT_Customers.ID ASC LIMIT 5 OFFSET 10")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite later page sorted by ID") << 1 << QStringLiteral("later page sorted by ID")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY KT_Customers.ID DESC LIMIT 5 OFFSET 10")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite n-to-n lower side") << 1 << QStringLiteral("n-to-n lower side")
            << QStringLiteral("SELECT KT_Tags.KC_Label, KT_Tags.ID FROM KT_Tags INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Tags.ID = ks_nMask1.secondaryTableRowID  WHERE (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.primaryTableRowID = 1) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Tags INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Tags.ID = ks_nMask1.secondaryTableRowID  WHERE (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.primaryTableRowID = 1)");
        QTest::newRow("sqlite n-to-n upper side") << 1 << QStringLiteral("n-to-n upper side")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Customers.ID = ks_nMask1.primaryTableRowID  WHERE (KT_Customers.KC_City='Oslo' COLLATE QVNOCASE) AND (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.secondaryTableRowID = 1) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Customers.ID = ks_nMask1.primaryTableRowID  WHERE (KT_Customers.KC_City='Oslo' COLLATE QVNOCASE) AND (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.secondaryTableRowID = 1)");
        QTest::newRow("sqlite no conditions") << 1 << QStringLiteral("no conditions")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY KT_Customers.KC_Name COLLATE QVNOCASE ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite option list not sorted") << 1 << QStringLiteral("option list not sorted")
            << QStringLiteral("SELECT KT_Customers.KC_Status, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY KT_Customers.KC_Name COLLATE QVNOCASE")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite option list sort key") << 1 << QStringLiteral("option list sort key")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.KC_Status, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID, ks_oMask1.listOrder FROM KT_Customers LEFT OUTER JOIN KS_sysOptionLists AS ks_oMask1 ON ks_oMask1.ID = KT_Customers.KC_Status  ORDER BY ks_oMask1.listOrder DESC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("sqlite or only") << 1 << QStringLiteral("or only")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (KT_Customers.ID=1 OR KT_Customers.ID=2) ")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers WHERE (KT_Customers.ID=1 OR KT_Customers.ID=2)");
        QTest::newRow("sqlite relationship display field") << 1 << QStringLiteral("relationship display field")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY ks_xMask1.KC_RName COLLATE QVNOCASE ASC")
            << QStringLiteral("SELECT COUNT(*) FROM KT_Customers ");
        QTest::newRow("postgres and only") << 2 << QStringLiteral("and only")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (lower(KT_Customers.KC_City)=lower('o''slo') AND KT_Customers.KC_Amount>=3) ")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers WHERE (lower(KT_Customers.KC_City)=lower('o''slo') AND KT_Customers.KC_Amount>=3)) AS dummyMaskTableName");
        QTest::newRow("postgres and with or") << 2 << QStringLiteral("and with or")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (lower(KT_Customers.KC_Name)<>lower('x')) AND (KT_Customers.ID=1 OR KT_Customers.ID=2) ")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers WHERE (lower(KT_Customers.KC_Name)<>lower('x')) AND (KT_Customers.ID=1 OR KT_Customers.ID=2)) AS dummyMaskTableName");
        QTest::newRow("postgres computed over a shown path field") << 2 << QStringLiteral("computed over a shown path field")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, ks_xMask1.KC_RName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY lower(KT_Customers.KC_RegionName) ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres computed over one step") << 2 << QStringLiteral("computed over one step")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID=KT_Customers.KC_Region  ORDER BY lower(ks_xMask1.KC_RName) ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres computed over two steps") << 2 << QStringLiteral("computed over two steps")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, ks_xMask3.KC_CName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM ((KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region) LEFT OUTER JOIN KT_Regions AS ks_xMask2 ON ks_xMask2.ID=KT_Customers.KC_Region) LEFT OUTER JOIN KT_Countries AS ks_xMask3 ON ks_xMask3.ID=ks_xMask2.KC_Country  ORDER BY lower(ks_xMask3.KC_CName) DESC NULLS LAST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres distinct later page") << 2 << QStringLiteral("distinct later page")
            << QStringLiteral("SELECT DISTINCT ks_xMask1.KC_RName, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID, lower(ks_xMask1.KC_RName), lower(KT_Customers.KC_Name) FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY lower(ks_xMask1.KC_RName) ASC NULLS FIRST,lower(KT_Customers.KC_Name) ASC NULLS FIRST,KT_Customers.ID ASC NULLS FIRST LIMIT 5 OFFSET 5")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres file name") << 2 << QStringLiteral("file name")
            << QStringLiteral("SELECT ks_bMask1.fOrigFileName, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KS_sysFiles AS ks_bMask1 ON ks_bMask1.ID = KT_Customers.KC_Photo  ORDER BY lower(ks_bMask1.fOrigFileName) ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres first page") << 2 << QStringLiteral("first page")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY lower(KT_Customers.KC_Name) ASC NULLS FIRST,KT_Customers.ID ASC NULLS FIRST LIMIT 5")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres later page") << 2 << QStringLiteral("later page")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY lower(KT_Customers.KC_Name) DESC NULLS LAST,KT_Customers.ID ASC NULLS FIRST LIMIT 5 OFFSET 10")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres later page sorted by ID") << 2 << QStringLiteral("later page sorted by ID")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY KT_Customers.ID DESC NULLS LAST LIMIT 5 OFFSET 10")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres n-to-n lower side") << 2 << QStringLiteral("n-to-n lower side")
            << QStringLiteral("SELECT KT_Tags.KC_Label, KT_Tags.ID FROM KT_Tags INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Tags.ID = ks_nMask1.secondaryTableRowID  WHERE (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.primaryTableRowID = 1) ")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Tags.ID FROM KT_Tags INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Tags.ID = ks_nMask1.secondaryTableRowID  WHERE (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.primaryTableRowID = 1)) AS dummyMaskTableName");
        QTest::newRow("postgres n-to-n upper side") << 2 << QStringLiteral("n-to-n upper side")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Customers.ID = ks_nMask1.primaryTableRowID  WHERE (lower(KT_Customers.KC_City)=lower('Oslo')) AND (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.secondaryTableRowID = 1) ")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers INNER JOIN KS_sysNtoN AS ks_nMask1 ON KT_Customers.ID = ks_nMask1.primaryTableRowID  WHERE (lower(KT_Customers.KC_City)=lower('Oslo')) AND (ks_nMask1.xNtoNColumnID = 114 AND ks_nMask1.secondaryTableRowID = 1)) AS dummyMaskTableName");
        QTest::newRow("postgres no conditions") << 2 << QStringLiteral("no conditions")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY lower(KT_Customers.KC_Name) ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres option list not sorted") << 2 << QStringLiteral("option list not sorted")
            << QStringLiteral("SELECT KT_Customers.KC_Status, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers  ORDER BY lower(KT_Customers.KC_Name) NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres option list sort key") << 2 << QStringLiteral("option list sort key")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.KC_Status, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID, ks_oMask1.listOrder FROM KT_Customers LEFT OUTER JOIN KS_sysOptionLists AS ks_oMask1 ON ks_oMask1.ID = KT_Customers.KC_Status  ORDER BY ks_oMask1.listOrder DESC NULLS LAST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");
        QTest::newRow("postgres or only") << 2 << QStringLiteral("or only")
            << QStringLiteral("SELECT KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers WHERE (KT_Customers.ID=1 OR KT_Customers.ID=2) ")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers WHERE (KT_Customers.ID=1 OR KT_Customers.ID=2)) AS dummyMaskTableName");
        QTest::newRow("postgres relationship display field") << 2 << QStringLiteral("relationship display field")
            << QStringLiteral("SELECT ks_xMask1.KC_RName, KT_Customers.KC_Name, KT_Customers.ID, KT_Customers.sysStatus, KT_Customers.sysOwnerID FROM KT_Customers LEFT OUTER JOIN KT_Regions AS ks_xMask1 ON ks_xMask1.ID = KT_Customers.KC_Region  ORDER BY lower(ks_xMask1.KC_RName) ASC NULLS FIRST")
            << QStringLiteral("SELECT COUNT(*) FROM (SELECT KT_Customers.ID FROM KT_Customers ) AS dummyMaskTableName");

    }

    void selectText()
    {
        QFETCH(int, provider);
        QFETCH(QString, caseName);
        QFETCH(QString, select);
        QFETCH(QString, count);
        QueryFixture f;
        sqlQuery q;
        dbConnection conn;
        bindDialect(q, conn, provider);
        const Setup s = selectCases().value(caseName)(q, f);
        QCOMPARE(q.selectStatementText(s.table, s.skip, s.count), select);
        QCOMPARE(q.rowCountStatementText(s.table), count);
        // The same request gives the same text again: the text is the key of the result cache.
        QCOMPARE(q.selectStatementText(s.table, s.skip, s.count), select);
    }

    void aggregateText_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<bool>("numericField");
        QTest::addColumn<QString>("sum");
        QTest::newRow("sqlite number") << 1 << true
            << QStringLiteral("SELECT SUM(KT_Customers.KC_Amount) AS sumColumnValue FROM KT_Customers WHERE (KT_Customers.ID<>0)");
        QTest::newRow("sqlite text") << 1 << false
            << QStringLiteral("SELECT SUM(CASE WHEN isnumeric(KT_Customers.KC_Note)=1 THEN CAST(trim(KT_Customers.KC_Note) AS REAL) "
                              "ELSE 0 END) AS sumColumnValue FROM KT_Customers WHERE (KT_Customers.ID<>0)");
        QTest::newRow("postgres number") << 2 << true
            << QStringLiteral("SELECT SUM(dummyMaskColName) AS sumColumnValue FROM (SELECT KT_Customers.KC_Amount AS "
                              "dummyMaskColName FROM KT_Customers WHERE (KT_Customers.ID<>0)) AS dummyMaskTableName");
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
        q.bDisableErrorReporting = true;
        q.setWhereCondition(f.cID, 6, 0, 1);
        bool failed = false;
        q.sqlGetSumValue(numericField ? f.cAmount : f.cNote, nullptr, &failed);
        QVERIFY(failed);
        QCOMPARE(q.lastStatementText(), sum);
    }

    void dialectPieces()
    {
        const SqlDialect *sqlite = SqlDialect::forProvider(1);
        const SqlDialect *postgres = SqlDialect::forProvider(2);
        QVERIFY(sqlite && postgres);
        QVERIFY(!SqlDialect::forProvider(3));
        QCOMPARE(sqlite->textLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
        QCOMPARE(postgres->textLiteral(QStringLiteral("a") + QChar(0) + QStringLiteral("b ")), QStringLiteral("'ab '"));
        QCOMPARE(SqlDialect::likePatternBody(QStringLiteral("50%_a\\b'")), QStringLiteral("50\\%\\_a\\\\b''"));
        QCOMPARE(sqlite->likeTest(QStringLiteral("t.c"), QStringLiteral("'x%'"), false),
                 QStringLiteral("t.c LIKE 'x%' ESCAPE '\\'"));
        QCOMPARE(postgres->likeTest(QStringLiteral("t.c"), QStringLiteral("'x%'"), true),
                 QStringLiteral("t.c NOT ILIKE 'x%' ESCAPE '\\'"));
        QCOMPARE(sqlite->nullWrap(QStringLiteral("a.c"), true), QStringLiteral("COALESCE(a.c, '')"));
        QCOMPARE(postgres->nullWrap(QStringLiteral("a.c"), false), QStringLiteral("COALESCE(a.c, 0)"));
        QCOMPARE(sqlite->columnType(2), QStringLiteral("TEXT"));
        QCOMPARE(sqlite->columnType(22), QStringLiteral("INTEGER"));
        QCOMPARE(postgres->columnType(25), QStringLiteral("SMALLINT"));
        QCOMPARE(postgres->columnType(61), QStringLiteral("BYTEA"));
    }


    // ---- runs on both engines -------------------------------------------------------------

    void pagesMakeTheFullSortedList_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("caseName");
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            for (const char *c : {"no conditions", "later page", "relationship display field", "option list sort key",
                                  "distinct later page", "computed over two steps", "file name"})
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
        QCOMPARE(total, QueryFixture::customerCount());

        // One page holding every row: the reference order, identifiers as the last key.
        sqlQuery whole;
        const Setup ws = build(whole, f);
        QCOMPARE(whole.sqlSelect(ws.table, 0, total), 1);
        std::unique_ptr<dbDataSet> reference = whole.getFullDataSet(0, -1);
        QCOMPARE(reference->recordCount, total);
        QList<int> referenceIDs;
        for (int r = 1; r <= reference->recordCount; ++r)
            referenceIDs << reference->currentRowID(r);

        QList<int> pagedIDs;
        for (int skip = 0; skip < total + 4; skip += 4) {
            sqlQuery page;
            const Setup ps = build(page, f);
            QCOMPARE(page.sqlSelect(ps.table, skip, 4), 1);
            std::unique_ptr<dbDataSet> rows = page.getFullDataSet(0, -1);
            QVERIFY(rows->recordCount <= 4);
            for (int r = 1; r <= rows->recordCount; ++r)
                pagedIDs << rows->currentRowID(r);
        }
        QCOMPARE(pagedIDs, referenceIDs);
        QCOMPARE(QSet<int>(pagedIDs.cbegin(), pagedIDs.cend()).size(), total);

        // The unpaged select holds the same rows.
        sqlQuery full;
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
        engineColumn();
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

    void textSortsWithoutRegardToCase()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        sqlQuery q;
        q.selFillColumnList(f.cName);
        q.setSortParameter(f.cName, 1);
        QCOMPARE(q.sqlSelect(&f.customers, 0, 6), 1);
        const auto rows = readRows(q, f.cName);
        QStringList names;
        for (const auto &row : rows)
            names << row.second;
        // Equal names keep the order of their identifiers, so pages stay stable.
        QCOMPARE(names, QStringList({QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("Bravo"),
                                     QStringLiteral("bravo"), QStringLiteral("charlie"), QStringLiteral("delta")}));
        QCOMPARE(rows.first().first, 2);

        // A text condition matches without regard to case.
        sqlQuery match;
        match.selFillColumnList(f.cName);
        match.setWhereCondition(f.cName, 1, QStringLiteral("ALPHA"), 1);
        QCOMPARE(match.sqlGetRowCount(&f.customers), 2);
    }

    void namedValues_data()
    {
        engineColumn();
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

    void namedValues()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        sqlQuery q;
        q.selectNamedValues = true;
        for (dbColumn *c : {f.cName, f.cStatus, f.cAgent, f.cRegion, f.cPhoto, f.cRegionName, f.cCountryName, f.cAmount})
            q.selFillColumnList(c);
        q.setSortParameter(f.cID, 1);
        QCOMPARE(q.sqlSelect(&f.customers, 0, 3), 1);
        QStringList seen;
        while (!q.eofStatus) {
            std::unique_ptr<dbRecord> r = q.sqlGetNextRow();
            QVERIFY(r);
            QCOMPARE(r->ownerID, 7);
            QCOMPARE(r->actStatus, 1);
            QStringList values;
            for (const dbColumn *c : {f.cStatus, f.cAgent, f.cRegion, f.cPhoto, f.cRegionName, f.cCountryName, f.cAmount})
                values << r->columnValuesByID.value(QString::number(c->ID)).toString();
            seen << QString::number(r->ID) + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
        QCOMPARE(seen, QStringList({QStringLiteral("1:Open|Ann Archer|||||1.5"),
                                    QStringLiteral("2:Closed|Bob Baker|north|a.png|north|Norway|3"),
                                    QStringLiteral("3:||South|B.jpg|South|chile|4.5")}));
        QVERIFY(!q.sqlGetNextRow());
    }

    void singleReads_data()
    {
        engineColumn();
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

    void singleReads()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        {
            sqlQuery q;
            QCOMPARE(q.sqlSelectBlobDataByID(&f.customers, f.cBlob, 1), QueryFixture::blobBytes());
            QCOMPARE(q.sqlSelectBlobDataByID(&f.customers, QStringLiteral("KC_Blob"), 2), QByteArray(1, '\0'));
        }
        {
            sqlQuery q;
            int retVal = -9;
            QCOMPARE(q.sqlSelectSingleColumnByID(&f.customers, QStringLiteral("kc_name "), 4, &retVal), QStringLiteral("Bravo"));
            QCOMPARE(retVal, 1);
            sqlQuery missing;
            QCOMPARE(missing.sqlSelectSingleColumnByID(&f.customers, f.cName, 999, &retVal), QString());
            QCOMPARE(retVal, 0);
        }
        {
            sqlQuery q;
            q.AddAllSelectableColumns(&f.customers);
            std::unique_ptr<dbRecord> r = q.sqlSelectSingleRowByID(&f.customers, 6);
            QVERIFY(r);
            QCOMPARE(r->ID, 6);
            QCOMPARE(r->columnValuesByName.value(QStringLiteral("KC_Name")).toString(), QStringLiteral("Echo"));
            QVERIFY(!r->columnValuesByName.contains(QStringLiteral("KC_Blob")));
            sqlQuery set;
            set.AddAllSelectableColumns(&f.customers);
            std::unique_ptr<dbDataSet> ds = set.sqlSelectSingleRowDataSetByID(&f.customers, 6);
            QCOMPARE(ds->recordCount, 1);
            QCOMPARE(ds->columnValueByName(QStringLiteral("KC_Name")), QStringLiteral("Echo"));
        }
        {
            sqlQuery q;
            QCOMPARE(q.sqlGetLastID(&f.customers), QueryFixture::customerCount());
            bool failed = false;
            QCOMPARE(q.sqlGetMaxValue(f.cAmount, nullptr, &failed), QStringLiteral("34.5"));
            QCOMPARE(q.sqlGetMinValue(f.cName, &f.customers, &failed).toLower(), QStringLiteral("alpha"));
            QVERIFY(!failed);
        }
    }

    void sumsAndCounts_data()
    {
        engineColumn();
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

    void sumsAndCounts()
    {
        QFETCH(QString, engine);
        QueryFixture f;
        OPEN_ENGINE(engine, f);
        bool failed = false;
        sqlQuery sum;
        // "10", "abc", " 2.5 ", "", "-1", "1e2", "x1": only the numbers count.
        QCOMPARE(sum.sqlGetSumValue(f.cNote, nullptr, &failed), 111.5);
        QCOMPARE(sum.sqlGetSumValue(QStringLiteral("KC_Amount"), &f.customers, &failed), 414.0);
        sqlQuery some;
        some.setWhereCondition(f.cID, 4, 20, 1);
        QCOMPARE(some.sqlGetSumValue(f.cAmount, nullptr, &failed), 1.5 * (21 + 22 + 23));
        QVERIFY(!failed);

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
        QCOMPARE(q.sqlSelect(&f.customers, 0, 3), 1);
        QCOMPARE(readRows(q, f.cName).size(), 3);
        q.ResetRecordSet();
        QVERIFY(!q.eofStatus);
        QCOMPARE(readRows(q, f.cName).size(), 3);

        sqlQuery all;
        all.selFillColumnList(f.cName);
        QCOMPARE(all.sqlSelect(&f.customers), 1);
        QCOMPARE(readRows(all, f.cName).size(), QueryFixture::customerCount());

        sqlQuery empty;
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
        QFile::remove(sqlErrorLogPath());
        setLogSqlErrors(true);
        sqlQuery q;
        q.selFillColumnList(f.cName);
        currentConnection().DisconnectDB();
        QCOMPARE(q.sqlSelect(&f.customers), 1);
        QCOMPARE(q.getFullDataSet(0, -1)->recordCount, QueryFixture::customerCount());
        QVERIFY(!QFileInfo::exists(sqlErrorLogPath()));

        // A second failure of the same instance is logged: five lines.
        bool failed = false;
        dbColumn bogus;
        bogus.ID = 999;
        bogus.colDBname = QStringLiteral("KC_Missing");
        bogus.parentTable = &f.customers;
        QCOMPARE(q.sqlGetMaxValue(&bogus, nullptr, &failed), QString());
        QVERIFY(failed);
        QFile log(sqlErrorLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 6);
        QVERIFY(lines.at(1).startsWith(QStringLiteral("CODE=")));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("DESCRIPTION=")));
        QCOMPARE(lines.at(3), QStringLiteral("QUERY=SELECT MAX(KT_Customers.KC_Missing) as maxColumnValue FROM KT_Customers "));
        QCOMPARE(lines.at(4), QStringLiteral("-"));
        QCOMPARE(lines.at(5), QString());

        // The instance has used its reconnect: a closed connection now fails.
        currentConnection().DisconnectDB();
        QCOMPARE(q.sqlSelect(&f.customers), -3);
        QVERIFY(q.eofStatus);
        setLogSqlErrors(false);
        QVERIFY(currentConnection().Reconnect());
    }

    void noReconnectInsideATransaction()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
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
        QCOMPARE(currentConnection().lTransactionDepth(), 1);
        QCOMPARE(q.sqlSelect(&f.customers), 1);
        currentConnection().Rollback();
    }

    void cachedResultDoesNotReachTheDatabase()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        auto cachedQuery = [&f](sqlQuery &q) {
            q.bUseCachedRecset = true;
            q.selFillColumnList(f.cName);
            q.setSortParameter(f.cName, 1);
        };
        sqlQuery first;
        cachedQuery(first);
        QCOMPARE(first.sqlGetRowCount(&f.customers), QueryFixture::customerCount());
        QCOMPARE(first.sqlSelect(&f.customers), 1);
        QCOMPARE(first.getFullDataSet(0, -1)->recordCount, QueryFixture::customerCount());

        currentConnection().DisconnectDB();
        sqlQuery second;
        cachedQuery(second);
        QCOMPARE(second.sqlGetRowCount(&f.customers), QueryFixture::customerCount());
        QCOMPARE(second.sqlSelect(&f.customers), 1);
        std::unique_ptr<dbDataSet> page = second.getFullDataSet(2, 3);
        QCOMPARE(page->recordCount, 3);
        QCOMPARE(page->columnValueByOrder(1, 1), QStringLiteral("Bravo"));
        QVERIFY(!currentConnection().isAlive());

        sqlQuery::CleanRecSetCache();
        QCOMPARE(QueryResultCache::size(), 0);
        QVERIFY(currentConnection().Reconnect());
    }

    void likeAndCollationOnTheLocalFile()
    {
        QueryFixture f;
        OPEN_ENGINE(QStringLiteral("sqlite"), f);
        auto value = [](const QString &sql) {
            const SqlResult r = currentConnection().Execute(sql);
            return r.ok ? r.value(0, 0).toString() : QStringLiteral("error: ") + r.errorText;
        };
        QCOMPARE(value(QStringLiteral("SELECT 'ÄBC' = 'äbc' COLLATE QVNOCASE")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT 'Größe' LIKE '%GRÖß%' ESCAPE '\\'")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT 'ÉTÉ' LIKE 'été' ESCAPE '\\'")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT '50%' LIKE '50\\%' ESCAPE '\\'")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT '500' LIKE '50\\%' ESCAPE '\\'")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT 'a_c' LIKE 'A\\_C' ESCAPE '\\'")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT 'abc' LIKE 'A_C'")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT isnumeric(' -1.5e3 ') + isnumeric('1.') + isnumeric('x1') + isnumeric('')")),
                 QStringLiteral("2"));
        LocaleValues turkish;
        turkish.interfaceCharset = 162;
        setLocaleValues(turkish);
        QCOMPARE(value(QStringLiteral("SELECT 'ISTANBUL' = 'ıstanbul' COLLATE QVNOCASE")), QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT 'İzmir' = 'izmir' COLLATE QVNOCASE")), QStringLiteral("1"));
        setLocaleValues(LocaleValues());
        QCOMPARE(value(QStringLiteral("SELECT 'ISTANBUL' = 'ıstanbul' COLLATE QVNOCASE")), QStringLiteral("0"));
    }

    void valueText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << QStringLiteral(".") << QString();
        QTest::newRow("integer") << QVariant(qlonglong(20240131235959)) << QStringLiteral(".") << QStringLiteral("20240131235959");
        QTest::newRow("whole double") << QVariant(20240131.0) << QStringLiteral(".") << QStringLiteral("20240131");
        QTest::newRow("decimals") << QVariant(2.5) << QStringLiteral(",") << QStringLiteral("2,5");
        QTest::newRow("fifteen digits") << QVariant(0.1 + 0.2) << QStringLiteral(".") << QStringLiteral("0.3");
        QTest::newRow("negative") << QVariant(-1234.5678) << QStringLiteral(".") << QStringLiteral("-1234.5678");
        QTest::newRow("small") << QVariant(0.00001) << QStringLiteral(".") << QStringLiteral("0.00001");
        QTest::newRow("text kept") << QVariant(QStringLiteral("2.50")) << QStringLiteral(",") << QStringLiteral("2.50");
        QTest::newRow("bool") << QVariant(true) << QStringLiteral(".") << QStringLiteral("1");
    }

    void valueText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, decimal);
        QFETCH(QString, text);
        LocaleValues locale;
        locale.localeDecimal = decimal;
        setLocaleValues(locale);
        QCOMPARE(SqlDialect::valueText(value).toString(), text);
        setLocaleValues(LocaleValues());
    }
};

QV_TEST_MAIN(QueryTest)
#include "tst_query.moc"
