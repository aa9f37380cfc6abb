// Catalog deletion checked on the engines themselves: the passes over the catalog's fields with a
// reload before each, the rows and the table that go in the last transaction, what the partner
// catalog keeps, and the failures that stop the deletion part way.

#include "EmptyDatabase.h"
#include "ProjectsFixture.h"
#include "PromptResponder.h"
#include "SchemaProbe.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/StatusCode.h"
#include "data/model/AccessRightsChangedHook.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <QHash>
#include <QTemporaryDir>

#include <set>

using namespace SchemaProbe;

namespace {

enum {
    codeFieldSettings = 6,
    codeViews = 7,
    codeFilterItems = 10,
    codeDataMenus = 11,
    codeAccessRights = 12,
    codeDesignObjects = 16,
    codeAlarms = 17,
    codeReportDesigns = 18,
    codeReportSections = 19,
};

using Values = QList<std::pair<QString, QVariant>>;

int insert(int tableCode, const Values &values)
{
    return EmptyDatabase::insertRow(tableCode, values);
}

} // namespace

class tst_schema_catalog_drop : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataRoot;
    QHash<QString, int> m_ids;   // catalog or field database name -> identifier

    int id(const char *dbName) const { return m_ids.value(QString::fromLatin1(dbName)); }

    // KT_Orders, the catalog to delete: KC_A (text, indexed), KC_B (integer), KC_C (text), and
    // two relationships with KT_Customers: KC_Customer (many to one, partner KC_Orders) and
    // KC_Related (many to many, partner KC_RelatedOrders). KT_Customers also has KC_Name. Both
    // catalogs carry a record, a menu, a view with a filter item, directives, a drawing, a field
    // setting and a report template with a section and an item; a menu of the customers lists
    // the orders.
    bool build(const QString &engine)
    {
        m_ids.clear();
        if (!EmptyDatabase::open(engine, m_dataRoot, QStringLiteral("qv_catalog_drop")) || !reloadModel())
            return false;
        dbTable *orders = newCatalog(QStringLiteral("Orders"), QStringLiteral("KT_Orders"));
        dbTable *customers = newCatalog(QStringLiteral("Customers"), QStringLiteral("KT_Customers"));
        if (!orders || !customers)
            return false;
        m_ids.insert(QStringLiteral("KT_Orders"), orders->ID);
        m_ids.insert(QStringLiteral("KT_Customers"), customers->ID);
        const auto standard = [this](dbTable *catalog, const char *dbName, int type, bool indexed = false) {
            auto field = newField(catalog, QString::fromLatin1(dbName).mid(3), QString::fromLatin1(dbName), type);
            field->optUseIndex = indexed;
            dbDesObject placement;
            const bool ok = catalog->CreateUserColumnStandart(field.get(), &placement) == statusDone;
            m_ids.insert(field->colDBname, field->ID);
            return ok;
        };
        const auto relate = [&](const char *first, int firstKind, const char *second, int secondKind) {
            auto a = newField(orders, QString::fromLatin1(first).mid(3), QString::fromLatin1(first), 40);
            auto b = newField(customers, QString::fromLatin1(second).mid(3), QString::fromLatin1(second), 40);
            a->xRefType = firstKind;
            b->xRefType = secondKind;
            a->xRefTable = customers;
            b->xRefTable = orders;
            dbDesObject placement;
            const bool ok = orders->CreateUserColumnXReference(a.get(), b.get(), &placement) == statusDone;
            m_ids.insert(a->colDBname, a->ID);
            m_ids.insert(b->colDBname, b->ID);
            return ok;
        };
        if (!(standard(orders, "KC_A", 1, true) && standard(orders, "KC_B", 10) && standard(orders, "KC_C", 1)
              && relate("KC_Customer", 4, "KC_Orders", 3) && relate("KC_Related", 5, "KC_RelatedOrders", 5)
              && standard(customers, "KC_Name", 1)))
            return false;
        if (!run({QStringLiteral("INSERT INTO KT_Customers (KC_Name, sysStatus) VALUES ('Ann', 1)"),
                  QStringLiteral("INSERT INTO KT_Orders (KC_A, KC_Customer, sysStatus) VALUES ('first', 1, 1)")}))
            return false;
        for (const char *catalog : {"KT_Orders", "KT_Customers"})
            addRowsOf(catalog);
        // A menu of the customers that lists the orders without a relationship field.
        m_ids.insert(QStringLiteral("listing menu"),
                     insert(codeDataMenus, {{QStringLiteral("menuName"), QStringLiteral("All orders")},
                                            {QStringLiteral("parentTableID"), id("KT_Customers")},
                                            {QStringLiteral("dataTableID"), id("KT_Orders")},
                                            {QStringLiteral("xColumnID"), 0}}));
        return reloadModel();
    }

    // The metadata rows of one catalog that its deletion must take.
    void addRowsOf(const char *catalog)
    {
        const int catalogID = id(catalog);
        const int menuID = insert(codeDataMenus, {{QStringLiteral("menuName"), QStringLiteral("Menu")},
                                                  {QStringLiteral("parentTableID"), catalogID},
                                                  {QStringLiteral("dataTableID"), catalogID},
                                                  {QStringLiteral("xColumnID"), 0}});
        // Views of the current user and of another one.
        for (int user : {0, 7}) {
            const int viewID = insert(codeViews, {{QStringLiteral("viewName"), QStringLiteral("View")},
                                                  {QStringLiteral("vwTableID"), catalogID},
                                                  {QStringLiteral("userID"), user}});
            insert(codeFilterItems, {{QStringLiteral("viewID"), viewID}, {QStringLiteral("itemID"), 1},
                                     {QStringLiteral("parentID"), 0}, {QStringLiteral("isLogicOperator"), 0},
                                     {QStringLiteral("compType"), 1}});
        }
        const int statusField = GetTableByID(catalogID, false)->recStatusColumn->ID;
        for (int objectType : {1, 2})
            insert(codeAccessRights, {{QStringLiteral("authObjectType"), objectType},
                                      {QStringLiteral("authTableID"), catalogID},
                                      {QStringLiteral("authColumnID"), objectType == 2 ? statusField : 0}});
        insert(codeDesignObjects, {{QStringLiteral("desObjectType"), 5}, {QStringLiteral("desTableID"), catalogID},
                                   {QStringLiteral("displayLocation"), 1}});
        insert(codeFieldSettings, {{QStringLiteral("parentTableID"), catalogID}});
        const int reportID = insert(codeReportDesigns, {{QStringLiteral("reportName"), QStringLiteral("Report")},
                                                        {QStringLiteral("repTableID"), catalogID}});
        const int sectionID = insert(codeReportSections, {{QStringLiteral("secReportID"), reportID},
                                                          {QStringLiteral("secMenuID"), menuID},
                                                          {QStringLiteral("secType"), 4}});
        insert(codeDesignObjects, {{QStringLiteral("desObjectType"), 86}, {QStringLiteral("displayLocation"), 10},
                                   {QStringLiteral("desPrintSectionID"), sectionID}});
    }

    // The rows of the metadata that name the catalog, table by table ("table:count" joined by " ").
    static QString rowsNaming(int catalogID)
    {
        const QStringList checks = {
            QStringLiteral("KS_sysTables WHERE ID = %1"),
            QStringLiteral("KS_sysColumns WHERE parentTableID = %1"),
            QStringLiteral("KS_sysOptionLists WHERE parentTableID = %1"),
            QStringLiteral("KS_sysFieldSettings WHERE parentTableID = %1"),
            QStringLiteral("KS_sysViews WHERE vwTableID = %1"),
            QStringLiteral("KS_sysFilterItems WHERE viewID NOT IN (SELECT ID FROM KS_sysViews)"),
            QStringLiteral("KS_sysDataMenus WHERE parentTableID = %1 OR dataTableID = %1"),
            QStringLiteral("KS_sysAccessRights WHERE authTableID = %1"),
            QStringLiteral("KS_sysDesignObjects WHERE desTableID = %1"),
            QStringLiteral("KS_sysReportDesigns WHERE repTableID = %1"),
            QStringLiteral("KS_sysReportSections WHERE secReportID NOT IN (SELECT ID FROM KS_sysReportDesigns)"),
            QStringLiteral("KS_sysDesignObjects WHERE desPrintSectionID > 0 AND desPrintSectionID NOT IN "
                           "(SELECT ID FROM KS_sysReportSections)"),
        };
        QStringList counts;
        for (const QString &check : checks) {
            const QString condition = QString(check).replace(QStringLiteral("%1"), QString::number(catalogID));
            counts << QStringLiteral("%1:%2").arg(condition.section(QLatin1Char(' '), 0, 0))
                          .arg(count(QStringLiteral("SELECT COUNT(*) FROM ") + condition));
        }
        return counts.join(QLatin1Char(' '));
    }

    static int rowsOf(const QString &table, const QString &condition)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition));
    }

    // Counts, at every full reload while it lives, the fields of the catalog that a pass may drop
    // (relationship, user and computed fields), as the database holds them then.
    struct ReloadWatch {
        QStringList fieldsLeft;
        explicit ReloadWatch(int catalogID)
        {
            // Once per reload: after the rights of the reloaded model are resolved.
            setAccessRightsChangedHook([this, catalogID] {
                fieldsLeft << QString::number(count(QStringLiteral(
                    "SELECT COUNT(*) FROM KS_sysColumns WHERE parentTableID = %1 AND (columnType IN (0, 2) OR dataType = 40)")
                                                        .arg(catalogID)));
            });
        }
        ~ReloadWatch() { setAccessRightsChangedHook(nullptr); }
        ReloadWatch(const ReloadWatch &) = delete;
        ReloadWatch &operator=(const ReloadWatch &) = delete;
        QString text() const { return fieldsLeft.join(QLatin1Char(' ')); }
    };

    QString fieldsOf(const char *catalog) const
    {
        return rows(QStringLiteral("SELECT colDBname FROM KS_sysColumns WHERE parentTableID = %1 AND columnType IN (0, 2) "
                                   "OR parentTableID = %1 AND dataType = 40 ORDER BY ID").arg(id(catalog)));
    }

#define BUILD(engine)                                                                               \
    do {                                                                                           \
        if ((engine) == QLatin1String("postgres"))                                                 \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(build(engine));                                                                    \
    } while (false)

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
    }

    void cleanupTestCase() { currentConnection().DisconnectDB(); }

    void catalogGoesWithEveryRowThatNamesIt_data() { ProjectsFixture::engineRows(); }
    void catalogGoesWithEveryRowThatNamesIt()
    {
        QFETCH(QString, engine);
        BUILD(engine);
        const int ordersID = id("KT_Orders");
        const int customersID = id("KT_Customers");
        const QString customerRows = QStringLiteral(
            "KS_sysTables:1 KS_sysColumns:%1 KS_sysOptionLists:0 KS_sysFieldSettings:1 KS_sysViews:2 KS_sysFilterItems:0 "
            "KS_sysDataMenus:%2 KS_sysAccessRights:2 KS_sysDesignObjects:%3 KS_sysReportDesigns:1 KS_sysReportSections:0 "
            "KS_sysDesignObjects:0");
        // Seven built-in fields, the name and two partners with their placements; two menus.
        QCOMPARE(rowsNaming(customersID), customerRows.arg(10).arg(2).arg(11));
        PromptResponder user;
        TraceReports trace;
        ReloadWatch reloads(ordersID);
        QCOMPARE(currentDatabase().DropTable(ordersID), int(statusDone));
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(trace.count(), 0);
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        // Two relationships, then three user fields, each after a reload; then the catalog itself.
        QCOMPARE(reloads.text(), QStringLiteral("5 4 3 2 1 0"));

        QVERIFY(!tableExists(QStringLiteral("KT_Orders")));
        QCOMPARE(rowsNaming(ordersID),
                 QStringLiteral("KS_sysTables:0 KS_sysColumns:0 KS_sysOptionLists:0 KS_sysFieldSettings:0 KS_sysViews:0 "
                                "KS_sysFilterItems:0 KS_sysDataMenus:0 KS_sysAccessRights:0 KS_sysDesignObjects:0 "
                                "KS_sysReportDesigns:0 KS_sysReportSections:0 KS_sysDesignObjects:0"));
        // The customers lost the two partners with their placements and the menu that listed the
        // orders; their other rows stayed.
        QCOMPARE(rowsOf(QStringLiteral("KS_sysDataMenus"), QStringLiteral("ID = %1").arg(id("listing menu"))), 0);
        QCOMPARE(rowsNaming(customersID), customerRows.arg(8).arg(1).arg(9));
        // The partner catalog keeps its other fields, and its link column went with the relationship.
        QCOMPARE(fieldsOf("KT_Customers"), QStringLiteral("KC_Name"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM KT_Customers")), 1);
        QCOMPARE(rowsOf(QStringLiteral("KS_sysNtoN"), QStringLiteral("1 = 1")), 0);
        QVERIFY(indexDefinition(QStringLiteral("KT_Orders"), QStringLiteral("KC_A")).isEmpty());

        currentDatabase().ReloadDatabaseObjects();
        QVERIFY(!GetTableByID(ordersID, true)->ID);
        QVERIFY(GetTableByID(customersID, false));
    }

    void failedFieldStopsTheDeletion_data() { ProjectsFixture::engineRows(); }
    void failedFieldStopsTheDeletion()
    {
        QFETCH(QString, engine);
        BUILD(engine);
        QVERIFY(refuseRows(QStringLiteral("refuse_field_c"), QStringLiteral("KS_sysColumns"), QStringLiteral("DELETE"),
                           QStringLiteral("OLD.ID = %1").arg(id("KC_C"))));
        PromptResponder user;
        TraceReports trace;
        ReloadWatch reloads(id("KT_Orders"));
        QCOMPARE(currentDatabase().DropTable(id("KT_Orders")), int(statusDatabaseError));
        QCOMPARE(reloads.text(), QStringLiteral("5 4 3 2 1"));
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().at(0).message, QStringLiteral("Could not delete field \"C\""));
        QCOMPARE(user.asked().at(0).title, QStringLiteral("Error"));
        QCOMPARE(user.asked().at(0).msgType, 2);
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        // The fields dropped before stay dropped; the catalog keeps the rest.
        QCOMPARE(fieldsOf("KT_Orders"), QStringLiteral("KC_C"));
        QVERIFY(tableExists(QStringLiteral("KT_Orders")));
        QVERIFY(physicalColumns(QStringLiteral("KT_Orders")).contains(QStringLiteral("kc_c")));
        QCOMPARE(rowsOf(QStringLiteral("KS_sysTables"), QStringLiteral("ID = %1").arg(id("KT_Orders"))), 1);
        QCOMPARE(rowsOf(QStringLiteral("KS_sysColumns"), QStringLiteral("parentTableID = %1").arg(id("KT_Orders"))), 8);
    }

    // A field whose drop reports success but which is still there after the reload ends the
    // deletion instead of being dropped again and again.
    void fieldThatStaysEndsTheDeletion_data() { ProjectsFixture::engineRows(); }
    void fieldThatStaysEndsTheDeletion()
    {
        QFETCH(QString, engine);
        BUILD(engine);
        QVERIFY(keepRowsSilently(QStringLiteral("keep_related"), QStringLiteral("KS_sysColumns"),
                                 QStringLiteral("OLD.ID = %1").arg(id("KC_Related"))));
        PromptResponder user;
        TraceReports trace;
        ReloadWatch reloads(id("KT_Orders"));
        QCOMPARE(currentDatabase().DropTable(id("KT_Orders")), int(statusUnexpected));
        QCOMPARE(reloads.text(), QStringLiteral("5 4 4"));
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().at(0).message, QStringLiteral("Could not delete field \"Related\""));
        QVERIFY(trace.count() >= 1);
        QVERIFY(tableExists(QStringLiteral("KT_Orders")));
        QCOMPARE(fieldsOf("KT_Orders"), QStringLiteral("KC_A KC_B KC_C KC_Related"));
    }

    void onlyUserCatalogsAreDeleted_data() { ProjectsFixture::engineRows(); }
    void onlyUserCatalogsAreDeleted()
    {
        QFETCH(QString, engine);
        BUILD(engine);
        const QString before = databaseDump();
        PromptResponder user;
        TraceReports trace;
        // A system catalog with records, and an identifier that names no catalog.
        QCOMPARE(currentDatabase().DropTable(systemTableByCode(codeAlarms)->ID), int(statusRefused));
        QCOMPARE(currentDatabase().DropTable(999999), 0);
        QCOMPARE(trace.count(), 2);
        QCOMPARE(databaseDump(), before);
    }

    // The last transaction undoes all its steps when one fails: the catalog keeps its rows and
    // its table.
    void failedLastStepKeepsTheCatalog_data() { ProjectsFixture::engineRows(); }
    void failedLastStepKeepsTheCatalog()
    {
        QFETCH(QString, engine);
        BUILD(engine);
        QVERIFY(refuseRows(QStringLiteral("refuse_reports"), QStringLiteral("KS_sysReportDesigns"), QStringLiteral("DELETE"),
                           QStringLiteral("OLD.repTableID = %1").arg(id("KT_Orders"))));
        PromptResponder user;
        TraceReports trace;
        QCOMPARE(currentDatabase().DropTable(id("KT_Orders")), int(statusDatabaseError));
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(currentConnection().lTransactionDepth(), 0);
        QVERIFY(tableExists(QStringLiteral("KT_Orders")));
        QCOMPARE(fieldsOf("KT_Orders"), QString());
        QCOMPARE(rowsNaming(id("KT_Orders")),
                 QStringLiteral("KS_sysTables:1 KS_sysColumns:7 KS_sysOptionLists:0 KS_sysFieldSettings:1 KS_sysViews:2 "
                                "KS_sysFilterItems:0 KS_sysDataMenus:2 KS_sysAccessRights:2 KS_sysDesignObjects:8 "
                                "KS_sysReportDesigns:1 KS_sysReportSections:0 KS_sysDesignObjects:0"));
    }
};

QV_TEST_MAIN(tst_schema_catalog_drop)
#include "tst_schema_catalog_drop.moc"
