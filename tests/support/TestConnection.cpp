/*
 * Fills in a dbConnection's settings for a local file (provider 1) or a PostgreSQL database
 * (provider 2) and opens it with ConnectDB, which answers 1 on success. The openNew functions work
 * on the shared connection in a fixed order: disconnect, clear the cache, create the database, set
 * the fields, connect. The pointAt functions stop at the settings. openAsWorker joins a database
 * that is already there, so it creates nothing, and then sets up a user and the model.
 */
#include "TestConnection.h"

#include "TestPg.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QDir>
#include <QFile>

namespace TestConnection {

namespace {
// Results cached from the former database could otherwise answer the same queries on the new one.
dbConnection &closedConnection()
{
    dbConnection &conn = currentConnection();
    conn.DisconnectDB();
    QueryResultCache::clear();
    return conn;
}

bool open(dbConnection &conn)
{
    if (conn.ConnectDB(false) == 1)
        return true;
    qWarning("%s", qPrintable(lastErrorText()));
    return false;
}
}

bool openNewLocal(const QString &dataRoot, const QString &fileName)
{
    dbConnection &conn = closedConnection();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRoot);
    conn.sLocalDBName = fileName;
    // The folder and the full path are read back from the connection, so the data root and the
    // file name have to be set before this.
    QDir().mkpath(conn.sLocalDBFolder);
    QFile blank(conn.getLocalDBfullPath());
    // Truncating leaves a file of zero bytes, which SQLite opens as an empty database.
    if (!blank.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning("Cannot create %s", qPrintable(blank.fileName()));
        return false;
    }
    blank.close();
    return open(conn);
}

bool openNewServer(const QString &databaseName)
{
    dbConnection &conn = closedConnection();
    if (!TestPg::configured()) {
        qWarning("The test PostgreSQL server is not configured");
        return false;
    }
    QString error;
    const TestPg::Params p = TestPg::freshDatabase(databaseName, &error);
    // An empty name is how freshDatabase reports failure; the connection is then closed but keeps
    // its former settings.
    if (p.database.isEmpty()) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    pointAtServer(conn, p);
    return open(conn);
}

void pointAtServer(dbConnection &conn, const TestPg::Params &p)
{
    conn.dbProvider = 2;
    conn.sRemoteHostName = p.host;
    conn.sRemotePort = QString::number(p.port);
    conn.sRemoteDBName = p.database;
    conn.sRemoteUname = p.user;
    conn.sRemotePass = p.password;
}

void pointAtOpenDatabase(dbConnection &conn)
{
    const dbConnection &open = currentConnection();
    conn.dbProvider = open.dbProvider;
    conn.setLocalDataPath(open.sLocalDataRootFolder);
    conn.sLocalDBName = open.sLocalDBName;
    conn.sRemoteHostName = open.sRemoteHostName;
    conn.sRemotePort = open.sRemotePort;
    conn.sRemoteDBName = open.sRemoteDBName;
    conn.sRemoteUname = open.sRemoteUname;
    conn.sRemotePass = open.sRemotePass;
}

// Every engine text other than "postgres" opens a local file: the name "sales" becomes
// "sales.ksdb" there and stays "sales" on the server.
bool openNew(const QString &engine, const QString &dataRoot, const QString &name)
{
    if (engine == QLatin1String("postgres"))
        return openNewServer(name);
    return openNewLocal(dataRoot, name + QStringLiteral(".ksdb"));
}

QString openAsWorker(const QString &provider, const QString &dataRoot, const QString &fileName,
                     const QString &serverDatabase)
{
    dbConnection &conn = currentConnection();
    if (provider == QLatin1String("2")) {
        TestPg::Params p = TestPg::params();
        // params() names the server's own database, so the worker's database has to replace it.
        p.database = serverDatabase;
        pointAtServer(conn, p);
    } else {
        conn.dbProvider = 1;
        conn.setLocalDataPath(dataRoot);
        conn.sLocalDBName = fileName;
    }
    conn.setBusyTimeoutMs(20000);
    if (conn.ConnectDB(false) != 1)
        return QStringLiteral("connect: ") + lastErrorText();
    // Static because its address is handed to allUsersByID and setCurrentUser and has to stay
    // valid after this function returns.
    static dbUser user;
    user.ID = 7;
    user.loginName = QStringLiteral("ann");
    allUsersByID().Add(&user, QString::number(user.ID));
    setCurrentUser(&user);
    if (currentDatabase().ReloadTableStructures() != 1)
        return QStringLiteral("the model did not load");
    return QString();
}

} // namespace TestConnection
