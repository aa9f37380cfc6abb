/*
 * Provides a small customer and order database per engine, built once and emptied again for each
 * use. use() is the entry point: it calls create() the first time an engine is asked for and
 * reconnect() after that, then deletes the rows of earlier tests, reloads the model and refreshes
 * the identifiers. m_databases records which engines are ready and under what name, while m_ids
 * maps table and column names to identifiers. The statement helpers at the end run on the
 * program's current connection, so they need a successful use() first.
 */
#include "CatalogFixture.h"

#include "TestConnection.h"
#include "TestEnvironment.h"
#include "TestPg.h"

#include "common/AppRunning.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "templates/SchemaCreator.h"

#include <QFileInfo>

namespace {

// One row for the field list and, where storageType isn't 0, one physical column. The two types
// may differ: KC_Score has data type 16 but is stored as 11, and KC_Orders is a field of type 40
// without a column.
struct FieldDef {
    const char *dbName;
    const char *title;
    int dataType;
    int kind;
    int storageType;   // the physical column's type; 0 none
};

// The rows the tests write, removed on every use.
const QStringList clearingStatements = {
    QStringLiteral("DELETE FROM KS_sysViews"),          QStringLiteral("DELETE FROM KS_sysFilterItems"),
    QStringLiteral("DELETE FROM KS_sysDataMenus"),      QStringLiteral("DELETE FROM KS_sysAccessRights"),
    QStringLiteral("DELETE FROM KS_sysReportDesigns"),  QStringLiteral("DELETE FROM KS_sysReportSections"),
    QStringLiteral("DELETE FROM KS_sysDesignObjects WHERE desPrintSectionID > 0"),
    QStringLiteral("DELETE FROM KS_sysFiles"),          QStringLiteral("DELETE FROM KT_Customers"),
    QStringLiteral("DELETE FROM KT_Orders"),
};

} // namespace

QString CatalogFixture::adminPassword()
{
    return QStringLiteral("Adm1n pass");
}

// The name counts just for the first use of an engine; afterwards the database recorded in
// m_databases is opened again. That entry is made at the very end of create(), so a failed
// creation is tried anew on the next call.
bool CatalogFixture::use(const QString &engine, const QString &name)
{
    m_engine = engine;
    setAppRunning(true);
    if (!m_databases.contains(engine)) {
        if (!create(name))
            return false;
    } else if (!reconnect()) {
        return false;
    }
    QStringList statements = clearingStatements;
    // Keeps the first user and group, which create() noted, and removes those that tests have
    // added.
    statements << QStringLiteral("DELETE FROM KS_sysUsers WHERE ID <> %1").arg(m_adminUser)
               << QStringLiteral("DELETE FROM KS_sysUserGroups WHERE ID <> %1").arg(m_adminGroup);
    // Identifier 0 means the administrator could not be read. Without this test, "ID <> 0" would
    // match the administrator as well and delete every user.
    if (m_adminUser == 0 || !exec(statements))
        return false;
    // Results cached before the deletions would still show the removed rows, so the cache goes
    // before the model is loaded again.
    QueryResultCache::clear();
    if (currentDatabase().ReloadTableStructures() != 1)
        return false;
    return readIdentifiers();
}

bool CatalogFixture::create(const QString &name)
{
    if (!TestConnection::openNew(m_engine, QvTest::homeFolder() + QStringLiteral("/data/"), name))
        return false;
    SchemaCreator creator;
    // Only a server database gets the administrator password; a local one is created with an empty
    // string.
    if (creator.CreateEmptyDatabase(isServer() ? adminPassword() : QString()) != 1) {
        qWarning("%s", qPrintable(creator.lastError()));
        return false;
    }
    if (!addCatalogs())
        return false;
    const dbConnection &conn = currentConnection();
    // Takes the name from the open connection, which is where reconnect() has to put it back.
    m_databases.insert(m_engine, isServer() ? conn.sRemoteDBName : conn.sLocalDBName);
    // Right after creation the lowest identifiers belong to the user and group that came with the
    // empty database. A failed select gives an invalid QVariant, which toInt() turns into the 0
    // that use() tests for.
    m_adminUser = scalar(QStringLiteral("SELECT MIN(ID) FROM KS_sysUsers")).toInt();
    m_adminGroup = scalar(QStringLiteral("SELECT MIN(ID) FROM KS_sysUserGroups")).toInt();
    return true;
}

bool CatalogFixture::addCatalogs()
{
    const QList<FieldDef> customerFields = {
        {"ID", "ID", 10, 3, 0},
        {"sysCreatedOn", "Created On", 22, 3, 22},
        {"sysStatus", "Record Status", 50, 1, 50},
        {"sysOwnerID", "Record Owner", 35, 1, 35},
        {"KC_Name", "Name", 1, 0, 1},
        {"KC_Notes", "Notes", 2, 0, 2},
        {"KC_Score", "Score", 16, 2, 11},
        {"KC_Orders", "Orders", 40, 0, 0},
    };
    const QList<FieldDef> orderFields = {
        {"ID", "ID", 10, 3, 0},
        {"sysStatus", "Record Status", 50, 1, 50},
        {"sysOwnerID", "Record Owner", 35, 1, 35},
        {"KC_Number", "Number", 10, 0, 10},
        {"KC_Customer", "Customer", 40, 0, 40},
    };
    // Writes the catalog row, the physical table and then each field, stopping at the first
    // failure. The identifiers go into m_ids under "KT_Orders" and "KT_Orders.KC_Number", where
    // the relationship updates below find them.
    const auto addCatalog = [this](const QString &item, const QString &title, const QString &dbName,
                                   const QList<FieldDef> &fields) {
        sqlQuery q;
        if (q.directInsertIntoSysTables(item, title, dbName, 1, 0, true) != 1 || q.sqlCreateTable(dbName) != 1)
            return false;
        const int tableID = q.lastInsertedID();
        m_ids.insert(dbName, tableID);
        for (const FieldDef &f : fields) {
            const QString column = QString::fromLatin1(f.dbName);
            sqlQuery c;
            // Storage types 1 and 2 are created with an empty default, the others with "0".
            const bool text = f.storageType == 1 || f.storageType == 2;
            if (f.storageType != 0
                && c.sqlCreateColumn(dbName, column, f.storageType, text ? QString() : QStringLiteral("0"), false) != 1)
                return false;
            if (c.directInsertIntoSysColumns(QString::fromLatin1(f.title), column, tableID, f.dataType, f.kind,
                                             QString())
                != 1)
                return false;
            m_ids.insert(dbName + QLatin1Char('.') + column, c.lastInsertedID());
        }
        return true;
    };
    if (!addCatalog(QStringLiteral("Customer"), QStringLiteral("Customers"), QStringLiteral("KT_Customers"),
                    customerFields))
        return false;
    // A catalog deleted again, whose identifier lies between the two kept ones.
    sqlQuery gone;
    if (gone.directInsertIntoSysTables(QStringLiteral("Gone"), QStringLiteral("Gone"), QStringLiteral("KT_Gone"), 1, 0,
                                       false)
        != 1)
        return false;
    // Kept after the row is gone, as an identifier that was once given out but no longer has a
    // catalog. If customers got 5, this one could be 6 and orders 7.
    m_deletedCatalog = gone.lastInsertedID();
    if (!exec(QStringLiteral("DELETE FROM KS_sysTables WHERE ID=%1").arg(m_deletedCatalog))
        || !addCatalog(QStringLiteral("Order"), QStringLiteral("Orders"), QStringLiteral("KT_Orders"), orderFields))
        return false;
    // The two relationship fields name each other as xCounterColumnID, so neither row can be
    // completed until both catalogs and their fields have identifiers.
    const int customers = m_ids.value(QStringLiteral("KT_Customers"));
    const int orders = m_ids.value(QStringLiteral("KT_Orders"));
    const int oneSide = m_ids.value(QStringLiteral("KT_Customers.KC_Orders"));
    const int manySide = m_ids.value(QStringLiteral("KT_Orders.KC_Customer"));
    return exec({
        // Protection is allowed on customers only.
        QStringLiteral("UPDATE KS_sysTables SET tblOptionSet='1111100000' WHERE ID=%1").arg(customers),
        QStringLiteral("UPDATE KS_sysColumns SET xRefType=3, xTableID=%1, xDisplayColumnID=%2, xCounterColumnID=%3 "
                       "WHERE ID=%4")
            .arg(orders)
            .arg(m_ids.value(QStringLiteral("KT_Orders.KC_Number")))
            .arg(manySide)
            .arg(oneSide),
        QStringLiteral("UPDATE KS_sysColumns SET xRefType=4, xTableID=%1, xDisplayColumnID=%2, xCounterColumnID=%3 "
                       "WHERE ID=%4")
            .arg(customers)
            .arg(m_ids.value(QStringLiteral("KT_Customers.KC_Name")))
            .arg(oneSide)
            .arg(manySide),
    });
}

// Disconnects first even when the engine stays the same, then fills in the provider and database
// fields, which have to be set before ConnectDB(). A server without a test configuration makes
// this fail with the old connection already closed.
bool CatalogFixture::reconnect()
{
    dbConnection &conn = currentConnection();
    conn.DisconnectDB();
    // Cached results belong to the database just left; the next one may answer the same statement
    // differently.
    QueryResultCache::clear();
    if (isServer()) {
        if (!TestPg::configured())
            return false;
        const TestPg::Params p = TestPg::params();
        conn.dbProvider = 2;
        conn.sRemoteHostName = p.host;
        conn.sRemotePort = QString::number(p.port);
        conn.sRemoteDBName = m_databases.value(m_engine);
        conn.sRemoteUname = p.user;
        conn.sRemotePass = p.password;
    } else {
        conn.dbProvider = 1;
        conn.setLocalDataPath(QvTest::homeFolder() + QStringLiteral("/data/"));
        conn.sLocalDBName = m_databases.value(m_engine);
    }
    return conn.ConnectDB(false) == 1;
}

// Replaces the identifiers gathered while creating with those of the loaded model, so
// ReloadTableStructures() has to run before it.
bool CatalogFixture::readIdentifiers()
{
    m_ids.clear();
    for (const dbTable *table : allTablesByID()) {
        m_ids.insert(table->dbName, table->ID);
        for (const dbColumn *column : table->dbColsByID)
            m_ids.insert(table->dbName + QLatin1Char('.') + column->colDBname, column->ID);
    }
    // A missing name reads as 0, so this is true only when the model holds both test catalogs.
    return m_ids.value(QStringLiteral("KT_Customers")) > 0 && m_ids.value(QStringLiteral("KT_Orders")) > 0;
}

// Stops at the first failing statement and logs it with its error; the ones after it don't run.
bool CatalogFixture::exec(const QStringList &statements)
{
    for (const QString &sql : statements) {
        const SqlResult result = currentConnection().Execute(sql);
        if (!result.ok) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(result.errorText));
            return false;
        }
    }
    return true;
}

// The clause is appended to the text as given, so the statement must be an INSERT without a
// closing semicolon or a RETURNING of its own. A result of 0 means that no row came back.
int CatalogFixture::insert(const QString &statement)
{
    const SqlResult result = currentConnection().Execute(statement + QStringLiteral(" RETURNING ID"));
    if (!result.ok || result.rowCount() < 1) {
        qWarning("%s: %s", qPrintable(statement), qPrintable(result.errorText));
        return 0;
    }
    return result.value(0, 0).toInt();
}

// Unlike the other helpers, it logs nothing: a failed select and one without rows both give an
// invalid QVariant.
QVariant CatalogFixture::scalar(const QString &sql)
{
    const SqlResult result = currentConnection().Execute(sql);
    if (!result.ok || result.rowCount() < 1 || result.columnCount() < 1)
        return QVariant();
    return result.value(0, 0);
}

// An empty list can mean no rows or a failed statement; only the failure leaves a warning.
QStringList CatalogFixture::column(const QString &sql)
{
    const SqlResult result = currentConnection().Execute(sql);
    QStringList values;
    if (!result.ok) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(result.errorText));
        return values;
    }
    // value() takes the column first and the row second, so this walks down column 0.
    for (int r = 0; r < result.rowCount(); ++r)
        values << result.value(0, r).toString();
    return values;
}
