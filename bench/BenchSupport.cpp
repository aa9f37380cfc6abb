/*
 * Gives the benchmark programs their output, timing and setup. openLocal and openServer both start
 * from a fresh database: they drop the current connection, point it at the new target, connect,
 * and then create the system schema. The timing functions keep the smallest of several runs, as
 * interference from other work can only add time. useFolderAsHome belongs at the start of a
 * program, before anything has read the variables it changes.
 */
#include "BenchSupport.h"

#include "data/connection/dbConnection.h"
#include "templates/SchemaCreator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace BenchSupport {

void say(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    // Without the flush, output sent to a pipe or file would sit in the buffer until it fills or
    // the program ends.
    std::fflush(stdout);
}

double bestOf(int runs, const std::function<void()> &work)
{
    // Starting from the largest double lets the first run always replace it; with runs at 0 that
    // value is returned as it is.
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

namespace {

// Counts only time the calling thread spends on a processor, so waiting and the work of other
// threads are left out.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

std::vector<BestTimes> bestOfInTurn(int rounds, const std::vector<std::function<void()>> &pieces)
{
    std::vector<BestTimes> best(pieces.size(), BestTimes{std::numeric_limits<double>::max(),
                                                         std::numeric_limits<double>::max()});
    for (int round = 0; round < rounds; ++round) {
        // The pieces alternate within a round instead of running all their repeats together, so a
        // slow spell of the machine does not fall on one piece alone.
        for (size_t i = 0; i < pieces.size(); ++i) {
            QElapsedTimer timer;
            const double cpuStart = threadCpuMs();
            timer.start();
            pieces[i]();
            // The two minimums are kept separately and may come from different rounds.
            best[i].wallMs = std::min(best[i].wallMs, timer.nsecsElapsed() / 1e6);
            best[i].cpuMs = std::min(best[i].cpuMs, threadCpuMs() - cpuStart);
        }
    }
    return best;
}

bool openLocal(const QString &workRoot, const QString &fileName)
{
    dbConnection &conn = currentConnection();
    // The old connection is closed before its settings are changed.
    conn.DisconnectDB();
    conn.dbProvider = 1;
    conn.setLocalDataPath(workRoot + QStringLiteral("/data/"));
    conn.sLocalDBName = fileName;
    QDir().mkpath(conn.sLocalDBFolder);
    QFile blank(conn.getLocalDBfullPath());
    // Opening for writing creates the file or cuts an existing one to nothing, so data of an
    // earlier run with the same name is lost.
    if (!blank.open(QIODevice::WriteOnly))
        return false;
    blank.close();
    return conn.ConnectDB(false) == 1 && SchemaCreator().CreateEmptyDatabase(QString()) == 1;
}

bool openServer(const QString &databaseName)
{
    const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    const QString port = qEnvironmentVariable("PGPORT");
    const QString user = qEnvironmentVariable("PGUSER");
    const QString password = qEnvironmentVariable("PGPASSWORD");
    {
        // The inner block makes sure this handle and its query are gone before removeDatabase,
        // since Qt requires that no copy of a connection is in use when it is removed.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        admin.setHostName(host);
        admin.setPort(port.isEmpty() ? 5432 : port.toInt());
        admin.setUserName(user);
        admin.setPassword(password);
        admin.setDatabaseName(qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres")));
        bool made = admin.open();
        if (made) {
            QSqlQuery q(admin);
            // An existing database of this name is destroyed, and FORCE ends sessions still
            // connected to it, which would otherwise block the drop. template0 permits an encoding
            // that differs from the server's default.
            made = q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + databaseName + QStringLiteral(" WITH (FORCE)"))
                   && q.exec(QStringLiteral("CREATE DATABASE ") + databaseName
                             + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
        }
        if (!made)
            say(QStringLiteral("  the server database could not be made: ") + admin.lastError().text());
        admin.close();
        if (!made)
            return false;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    dbConnection &conn = currentConnection();
    conn.DisconnectDB();
    conn.dbProvider = 2;
    conn.sRemoteHostName = host;
    conn.sRemotePort = port;
    conn.sRemoteDBName = databaseName;
    conn.sRemoteUname = user;
    conn.sRemotePass = password;
    return conn.ConnectDB(false) == 1 && SchemaCreator().CreateEmptyDatabase(QStringLiteral("bench")) == 1;
}

bool serverGiven()
{
    return qEnvironmentVariableIsSet("PGHOST") || qEnvironmentVariableIsSet("PGPORT");
}

// Takes a copy, so the sort leaves the caller's values in their order.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // For 1, 3, 4 this is 3; for 1, 2, 3, 4 it is the mean of 2 and 3, 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void useFolderAsHome(const QString &home)
{
    QDir root(home);
    for (const char *sub : {".config", ".local/share", ".cache", "run"})
        root.mkpath(QString::fromLatin1(sub));
    // The runtime folder must be accessible to its owner alone, whatever permissions mkpath gave
    // it.
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ExeOwner);
    auto set = [](const char *name, const QString &value) {
        ::setenv(name, QFile::encodeName(value).constData(), 1);
    };
    set("HOME", home);
    set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    set("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    set("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    set("XDG_RUNTIME_DIR", home + QStringLiteral("/run"));
}

int positiveOption(const QCommandLineParser &parser, const QString &name, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // Text such as 12x fails the conversion, and 0 or a negative number fails the range; both give
    // 0, which a caller can take as the sign to stop.
    if (!ok || value < 1) {
        say(QStringLiteral("--%1 wants a whole number of at least 1, not \"%2\"").arg(name, parser.value(name)));
        return 0;
    }
    return value;
}

} // namespace BenchSupport
