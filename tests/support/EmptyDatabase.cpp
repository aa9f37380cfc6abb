/*
 * Hands out new databases by copying a template that is built at the first request. open() has
 * makeTemplate() build and close it, drops the program's present connection, then copies the
 * template and connects to the copy. Both steps work on the same currentConnection(), so a test
 * holds one such database at a time. openLoaded() adds the model, and insertRow() writes through
 * the statement builder.
 */
#include "EmptyDatabase.h"

#include "TestConnection.h"
#include "TestPg.h"

#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "data/query/QueryResultCache.h"
#include "templates/SchemaCreator.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace EmptyDatabase {

namespace {

// Makes the template database of the engine once per run and leaves it closed.
bool makeTemplate(const QString &engine, const QString &dataRoot, const QString &templateName,
                  const QString &adminPassword)
{
    // Only successful builds are noted, so a failed one is tried again at the next call. The key
    // is engine and name, as in "sqlite/views_template"; calls sharing both must agree on data
    // root and password, since the first call's are used.
    static QSet<QString> made;
    const QString key = engine + QLatin1Char('/') + templateName;
    if (made.contains(key))
        return true;
    if (!TestConnection::openNew(engine, dataRoot, templateName))
        return false;
    SchemaCreator creator;
    const int result = creator.CreateEmptyDatabase(adminPassword);
    // Disconnected whether or not the creation worked: PostgreSQL refuses to copy a template
    // database that has sessions open.
    currentConnection().DisconnectDB();
    if (result != 1) {
        qWarning("%s", qPrintable(creator.lastError()));
        return false;
    }
    made.insert(key);
    return true;
}

} // namespace

bool open(const QString &engine, const QString &dataRoot, const QString &name, const QString &adminPassword)
{
    // Counts over all names, so each local copy gets its own file: "a" then "b" give a1.ksdb and
    // b2.ksdb.
    static int copies = 0;
    QDir().mkpath(dataRoot + QStringLiteral("db"));
    const QString templateName = name + QStringLiteral("_template");
    if (!makeTemplate(engine, dataRoot, templateName, adminPassword))
        return false;

    dbConnection &conn = currentConnection();
    conn.DisconnectDB();
    // Results cached from the previous database must not answer queries on the new one.
    QueryResultCache::clear();
    conn.setLocalDataPath(dataRoot);   // the store and cache folders, whatever the engine
    if (engine == QLatin1String("postgres")) {
        QString error;
        const TestPg::Params p = TestPg::freshDatabase(name, &error, templateName);
        if (p.database.isEmpty()) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        TestConnection::pointAtServer(conn, p);
    } else {
        conn.dbProvider = 1;
        conn.sLocalDBName = QStringLiteral("%1%2.ksdb").arg(name).arg(++copies);
        // QFile::copy() does not overwrite, and an earlier run may have left a file of this name.
        QFile::remove(conn.getLocalDBfullPath());
        if (!QFile::copy(conn.sLocalDBFolder + templateName + QStringLiteral(".ksdb"), conn.getLocalDBfullPath())) {
            qWarning("Cannot copy the template database to %s", qPrintable(conn.getLocalDBfullPath()));
            return false;
        }
    }
    if (conn.ConnectDB(false) == 1)
        return true;
    qWarning("%s", qPrintable(lastErrorText()));
    return false;
}

bool openLoaded(const QString &engine, const QString &dataRoot, const QString &name)
{
    return open(engine, dataRoot, name) && currentDatabase().ReloadTableStructures() == 1;
}

int insertRow(int tableCode, const QList<std::pair<QString, QVariant>> &values)
{
    dbTable *table = systemTableByCode(tableCode);
    if (!table)
        return 0;
    sqlQuery insert;
    for (const auto &[column, value] : values)
        insert.insertUpdateSetColumnValByName(column, value, table);
    // The identifier is read only after exactly 1 comes back from the insert; an unknown table
    // code has already given 0 above.
    return insert.sqlInsert(table) == 1 ? insert.lastInsertedID() : 0;
}

} // namespace EmptyDatabase
