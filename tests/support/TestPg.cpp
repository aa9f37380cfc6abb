/*
 * Reads the server's parameters from the environment on each call and runs administrative SQL over
 * a short-lived QPSQL connection. freshDatabase hands its DROP and CREATE to runOnServer, which
 * connects to the server's own database because PostgreSQL refuses to drop the one a session is
 * connected to.
 */
#include "TestPg.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <cstdlib>

namespace TestPg {

namespace {
QString env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}
}

bool configured()
{
    // Only the host and the port decide; the user, password and database may be empty.
    return !env("QV_PG_HOST").isEmpty() && !env("QV_PG_PORT").isEmpty();
}

bool required()
{
    return env("QV_PG_REQUIRED") == QLatin1String("1");
}

Params params()
{
    Params p;
    p.host = env("QV_PG_HOST");
    p.port = env("QV_PG_PORT").toInt();
    p.user = env("QV_PG_USER");
    p.password = env("QV_PG_PASSWORD");
    p.database = env("QV_PG_DATABASE");
    return p;
}

bool runOnServer(const QStringList &statements, QString *error)
{
    const Params p = params();
    // A fresh name for each call keeps addDatabase from replacing a connection that is still in
    // use.
    const QString connName = QStringLiteral("qvtest-admin-") + QUuid::createUuid().toString(QUuid::Id128);
    QString failure;
    {
        // The inner block destroys the query and the database object before removeDatabase, which
        // needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connName);
        db.setHostName(p.host);
        db.setPort(p.port);
        db.setUserName(p.user);
        db.setPassword(p.password);
        db.setDatabaseName(p.database);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery q(db);
            for (const QString &sql : statements) {
                if (!q.exec(sql)) {
                    failure = q.lastError().text();
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connName);
    if (!failure.isEmpty() && error)
        *error = failure;
    return failure.isEmpty();
}

Params freshDatabase(const QString &name, QString *error, const QString &templateName)
{
    Params p = params();
    // Without the quotes PostgreSQL would fold the name to lower case.
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    // template0 accepts an encoding that differs from the server's default, which template1 may
    // refuse.
    const QString source = templateName.isEmpty() ? QStringLiteral("template0")
                                                  : QLatin1Char('"') + templateName + QLatin1Char('"');
    // FORCE ends sessions left on the old database, which would block the drop. The statements go
    // one by one because CREATE DATABASE cannot run inside a transaction block.
    if (!runOnServer({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted),
                      QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE %2").arg(quoted, source)},
                     error)) {
        p.database.clear();
        return p;
    }
    p.database = name;
    return p;
}

void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

} // namespace TestPg
