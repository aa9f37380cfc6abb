// quorvel-dbcreate: creates an empty database at the current schema version.
//
//   quorvel-dbcreate --sqlite FILE [--replace]
//       A new local database file; the administrator "admin" starts with the empty password.
//       The build makes the program's empty template database with it.
//   quorvel-dbcreate --postgres [--host H] [--port P] [--database D] [--user U]
//       Initialises an existing, empty server database. The server password is read from the
//       environment (PGPASSWORD). The administrator's password is required: from the environment
//       variable QV_ADMIN_PASSWORD, or from the first line of standard input with
//       --admin-password-stdin. Passwords are never taken from the command line, where other
//       users of the machine can read them.

#include "common/ShutdownHook.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "templates/SchemaCreator.h"
#include "templates/SystemSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

QString option(const QStringList &args, const QString &name, const QString &fallback = QString())
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

int createLocalFile(const QString &target, bool replace)
{
    const QFileInfo info(target);
    if (info.exists() && !replace) {
        say(QStringLiteral("The file %1 exists already (use --replace).").arg(target));
        return 2;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        say(QStringLiteral("No temporary folder."));
        return 1;
    }
    dbConnection &conn = currentConnection();
    conn.dbProvider = 1;
    conn.setLocalDataPath(work.path() + QLatin1Char('/'));
    QDir().mkpath(conn.sLocalDBFolder);
    conn.sLocalDBName = info.fileName();
    // An empty file is an empty database; the connection opens only existing files.
    QFile blank(conn.getLocalDBfullPath());
    if (!blank.open(QIODevice::WriteOnly)) {
        say(QStringLiteral("The new database could not be written."));
        return 1;
    }
    blank.close();
    if (conn.ConnectDB(false) != 1) {
        say(QStringLiteral("The new database could not be opened: ") + lastErrorText());
        return 1;
    }
    SchemaCreator creator;
    const int result = creator.CreateEmptyDatabase(QString());
    conn.DisconnectDB();
    if (result != 1) {
        say(QStringLiteral("The database could not be created: ") + creator.lastError());
        return 1;
    }
    // Put in place in one move, so that a reader never sees half a file.
    const QString built = conn.getLocalDBfullPath();
    const QString staging = target + QStringLiteral(".new");
    QDir().mkpath(info.absolutePath());
    QFile::remove(staging);
    if (!QFile::copy(built, staging)) {
        say(QStringLiteral("The database could not be written to %1.").arg(staging));
        return 1;
    }
    QFile::remove(target);
    if (!QFile::rename(staging, target)) {
        say(QStringLiteral("The database could not be moved to %1.").arg(target));
        return 1;
    }
    return 0;
}

int initialiseServer(const QStringList &args)
{
    QString password = qEnvironmentVariable("QV_ADMIN_PASSWORD");
    if (args.contains(QStringLiteral("--admin-password-stdin"))) {
        QTextStream in(stdin);
        password = in.readLine();
    }
    if (password.isEmpty()) {
        say(QStringLiteral("A server database needs the administrator's password (QV_ADMIN_PASSWORD or "
                           "--admin-password-stdin)."));
        return 2;
    }
    dbConnection &conn = currentConnection();
    conn.dbProvider = 2;
    conn.sRemoteHostName = option(args, QStringLiteral("--host"), qEnvironmentVariable("PGHOST", QStringLiteral("localhost")));
    conn.sRemotePort = option(args, QStringLiteral("--port"), qEnvironmentVariable("PGPORT"));
    conn.sRemoteDBName = option(args, QStringLiteral("--database"), qEnvironmentVariable("PGDATABASE"));
    conn.sRemoteUname = option(args, QStringLiteral("--user"), qEnvironmentVariable("PGUSER"));
    conn.sRemotePass = qEnvironmentVariable("PGPASSWORD");
    if (conn.ConnectDB(false) != 1) {
        say(QStringLiteral("The server database could not be opened: ") + lastErrorText());
        return 1;
    }
    SchemaCreator creator;
    const int result = creator.CreateEmptyDatabase(password);
    conn.DisconnectDB();
    if (result != 1) {
        say(QStringLiteral("The database could not be initialised: ") + creator.lastError());
        return 1;
    }
    say(QStringLiteral("Database initialised; log on as \"%1\".").arg(builtInAdminLoginName()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // No trace reporter is installed: the tool says its failures on the console and sends no
    // bug report.
    // A database error that repeats ends the tool, with the error it gave and a failure code.
    setShutdownHook([] {
        say(QStringLiteral("Ended after a database error: ") + lastErrorText());
        std::fflush(stderr);
        std::_Exit(1);
    });
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--sqlite"))) {
        const QString target = option(args, QStringLiteral("--sqlite"));
        if (target.isEmpty() || target.startsWith(QLatin1String("--"))) {
            say(QStringLiteral("--sqlite needs a file name."));
            return 2;
        }
        return createLocalFile(QFileInfo(target).absoluteFilePath(), args.contains(QStringLiteral("--replace")));
    }
    if (args.contains(QStringLiteral("--postgres")))
        return initialiseServer(args);
    say(QStringLiteral("Usage: quorvel-dbcreate --sqlite FILE [--replace]\n"
                       "       quorvel-dbcreate --postgres [--host H] [--port P] [--database D] [--user U]\n"
                       "                        [--admin-password-stdin]"));
    return 2;
}
