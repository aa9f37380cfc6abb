#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// A database made by SchemaCreator on either engine as the program's connection
// (currentConnection()), with two user catalogs added through the statement builder and the
// model loaded from it:
//   KT_Customers (protection allowed): ID and sysCreatedOn (kind 3), sysStatus and sysOwnerID
//     (kind 1), KC_Name (Small Text) and KC_Notes (Long Text) (kind 0), KC_Score (computed,
//     kind 2), KC_Orders (the "one" side of the relationship with KT_Orders, no column).
//   KT_Orders (protection not allowed): ID (kind 3), sysStatus and sysOwnerID (kind 1),
//     KC_Number (Integer), KC_Customer (the "many" side, counter field KT_Customers.KC_Orders).
// The built-in administrator (login "admin", empty password on the local file, adminPassword()
// on the server) and the group "System Administrators" are there as SchemaCreator made them.
class CatalogFixture
{
public:
    // Opens the test database of the engine ("sqlite" or "postgres"), creating it the first
    // time (name tells test executables apart). Later uses reconnect, remove the rows tests
    // write (views, filter items, data menus, rights, report templates and sections, files,
    // records, users and groups other than the built-in ones) and load the structure again.
    bool use(const QString &engine, const QString &name);
    bool isServer() const { return m_engine == QLatin1String("postgres"); }

    // The identifier of a catalog by table name, and of a field by "table.column".
    int catalog(const QString &dbName) const { return m_ids.value(dbName); }
    int field(const QString &tableDotColumn) const { return m_ids.value(tableDotColumn); }
    // A catalog that was made and deleted between the two: its identifier lies between theirs.
    int deletedCatalog() const { return m_deletedCatalog; }
    int adminUserID() const { return m_adminUser; }
    int adminGroupID() const { return m_adminGroup; }
    static QString adminPassword();

    // Runs statements on the program's connection; false (with a warning naming the failing
    // statement) at the first that fails.
    static bool exec(const QStringList &statements);
    static bool exec(const QString &statement) { return exec(QStringList{statement}); }
    // An insert that gives its new row's ID; 0 on failure.
    static int insert(const QString &statement);
    // The first value of the first row; invalid on failure or without a row.
    static QVariant scalar(const QString &sql);
    // The values of one column, in row order.
    static QStringList column(const QString &sql);

private:
    bool create(const QString &name);
    bool addCatalogs();
    bool reconnect();
    bool readIdentifiers();

    QString m_engine;
    QHash<QString, QString> m_databases;   // engine -> database file or server database name
    QHash<QString, int> m_ids;
    int m_deletedCatalog = 0;
    int m_adminUser = 0;
    int m_adminGroup = 0;
};
