// The record operations of a catalog on both engines: existence tests and counts, record states,
// deleting records with the links, link rows and reminders that point at them, and the links of
// relationship fields.

#include "EmptyDatabase.h"
#include "ProjectsFixture.h"
#include "SchemaProbe.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/ManualClock.h"
#include "common/StatusCode.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

#include <QTemporaryDir>

using namespace SchemaProbe;

namespace {

// A catalog of the empty database with text fields, made by the writers and loaded again.
dbTable *catalogWithTextFields(const QString &plural, const QString &dbName, const QStringList &fields)
{
    dbTable *catalog = newCatalog(plural, dbName);
    if (!catalog)
        return nullptr;
    const int catalogID = catalog->ID;
    for (const QString &name : fields) {
        catalog = GetTableByID(catalogID, false);
        auto field = newField(catalog, name, QStringLiteral("KC_") + name, 1);
        dbDesObject placement;
        if (catalog->CreateUserColumnStandart(field.get(), &placement) != statusDone || !reloadModel())
            return nullptr;
    }
    return GetTableByID(catalogID, false);
}

} // namespace

class tst_schema_records : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    ManualClock m_clock;

#define OPEN_EMPTY(engine)                                                                          \
    do {                                                                                           \
        QV_OPEN_EMPTY(engine, m_dataRoot, QStringLiteral("qv_records"));                          \
        QVERIFY(reloadModel());                                                                    \
    } while (false)

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setClock(&m_clock);
    }

    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
        setClock(nullptr);
        setCurrentUserID(0);
    }

    // ---- existence and counts ------------------------------------------------------------------

    void rowExistsByValueAndID_data() { ProjectsFixture::engineRows(); }
    void rowExistsByValueAndID()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = catalogWithTextFields(QStringLiteral("Companies"), QStringLiteral("KT_Companies"),
                                                 {QStringLiteral("Name")});
        QVERIFY(catalog);
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Companies (KC_Name) VALUES ('ACME')"),
                     QStringLiteral("INSERT INTO KT_Companies (KC_Name) VALUES ('Globex')")}));
        const int acme = count(QStringLiteral("SELECT ID FROM KT_Companies WHERE KC_Name = 'ACME'"));
        const int globex = count(QStringLiteral("SELECT ID FROM KT_Companies WHERE KC_Name = 'Globex'"));
        dbColumn *name = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Name"));
        QVERIFY(name);

        QVERIFY(catalog->rowExistsByID(acme));
        QVERIFY(!catalog->rowExistsByID(globex + 100));
        // Text compares without regard to case, by field object or by its name.
        QVERIFY(catalog->rowExistsByColumnValue(name, QStringLiteral("acme"), 0));
        QVERIFY(catalog->rowExistsByColumnValue(QStringLiteral("KC_Name"), QStringLiteral("acme"), 0));
        QVERIFY(catalog->rowExistsByColumnValue(name, QStringLiteral("acme"), globex));
        // The record being edited does not count against itself; another record with an
        // apostrophe in the value is looked for safely.
        QVERIFY(!catalog->rowExistsByColumnValue(name, QStringLiteral("ACME"), acme));
        QVERIFY(!catalog->rowExistsByColumnValue(name, QStringLiteral("O'Brien"), 0));
        QVERIFY(!catalog->rowExistsByColumnValue(QStringLiteral("KC_Missing"), QStringLiteral("ACME"), 0));
    }

    void rowCountFollowsTheRightsPair_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("reqAccess");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("anyUser");
        QTest::addColumn<int>("expected");
        for (const char *engine : {"sqlite", "postgres"}) {
            // Three records of user 7 and two of user 8; user 7 asks.
            engineRow(engine, "select both") << 0 << true << true << 5;
            engineRow(engine, "select neither") << 0 << false << false << 5;
            engineRow(engine, "select owner only") << 0 << true << false << 3;
            engineRow(engine, "select any-user only") << 0 << false << true << 2;
            engineRow(engine, "export owner only") << 7 << true << false << 3;
            engineRow(engine, "export any-user only") << 7 << false << true << 2;
            engineRow(engine, "other code") << -1 << true << false << 5;
        }
    }
    void rowCountFollowsTheRightsPair()
    {
        QFETCH(QString, engine);
        QFETCH(int, reqAccess);
        QFETCH(bool, owner);
        QFETCH(bool, anyUser);
        QFETCH(int, expected);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Companies"), QStringLiteral("KT_Companies"));
        QVERIFY(catalog);
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (7)"),
                     QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (7)"),
                     QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (8)"),
                     QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (7)"),
                     QStringLiteral("INSERT INTO KT_Companies (sysOwnerID) VALUES (8)")}));
        setCurrentUserID(7);
        // The pair that is not asked for is the opposite, so that reading the wrong pair shows.
        if (reqAccess == 7) {
            catalog->authExportOwner = owner;
            catalog->authExportAnyUser = anyUser;
            catalog->authSelectOwner = !owner;
            catalog->authSelectAnyUser = !anyUser;
        } else {
            catalog->authSelectOwner = owner;
            catalog->authSelectAnyUser = anyUser;
            catalog->authExportOwner = !owner;
            catalog->authExportAnyUser = !anyUser;
        }
        QCOMPARE(catalog->GetRowCount(reqAccess), expected);
        setCurrentUserID(0);
    }

    void recordStatusIsStamped_data() { ProjectsFixture::engineRows(); }
    void recordStatusIsStamped()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Companies"), QStringLiteral("KT_Companies"));
        QVERIFY(catalog);
        QVERIFY(run({QStringLiteral("INSERT INTO KT_Companies (sysStatus, sysModifiedBy) VALUES (1, 0)"),
                     QStringLiteral("INSERT INTO KT_Companies (sysStatus, sysModifiedBy) VALUES (1, 0)")}));
        const int first = count(QStringLiteral("SELECT MIN(ID) FROM KT_Companies"));
        m_clock.setNow(QDateTime(QDate(2025, 3, 4), QTime(10, 30)));
        setCurrentUserID(12);
        QCOMPARE(catalog->SetRecordStatus(first, 3), int(statusDone));
        setCurrentUserID(0);
        QCOMPARE(rows(QStringLiteral("SELECT sysStatus, sysModifiedBy FROM KT_Companies ORDER BY ID")),
                 QStringLiteral("3|12 1|0"));
        QCOMPARE(value(QStringLiteral("SELECT sysModifiedOn FROM KT_Companies WHERE ID = %1").arg(first)),
                 QStringLiteral("20250304103000"));
    }

    void menuCountIsReadFromTheDatabase_data() { ProjectsFixture::engineRows(); }
    void menuCountIsReadFromTheDatabase()
    {
        QFETCH(QString, engine);
        OPEN_EMPTY(engine);
        dbTable *catalog = newCatalog(QStringLiteral("Companies"), QStringLiteral("KT_Companies"));
        QVERIFY(catalog);
        QCOMPARE(catalog->GetMenuCount(), 0);
        for (const char *name : {"First", "Second"})
            QVERIFY(EmptyDatabase::insertRow(11, {{QStringLiteral("parentTableID"), catalog->ID},
                                                  {QStringLiteral("menuName"), QString::fromLatin1(name)}}) > 0);
        QVERIFY(EmptyDatabase::insertRow(11, {{QStringLiteral("parentTableID"), catalog->ID + 1000},
                                              {QStringLiteral("menuName"), QStringLiteral("Other")}}) > 0);
        // Not loaded into the model, still counted.
        QCOMPARE(catalog->dbMenusByID.Count(), 0);
        QCOMPARE(catalog->GetMenuCount(), 2);
    }
};

QV_TEST_MAIN(tst_schema_records)
#include "tst_schema_records.moc"
