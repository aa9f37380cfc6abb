// The full model reload on a large model, and the memory it keeps.
//
// For each engine, fills an empty database with 200 catalogs of 25 fields (5,000 fields, each
// catalog with a one-to-many relationship to the next and its option lists), 10,000 design
// objects (a placement of every field and a label), 500 views with three filter items each (400
// shared, 100 of the current user), 200 data menus, 50 users, 5 groups, rights directives and
// reminders. Then times the full reload (the best of the runs) next to the bare selects of the
// same rows through QtSql, every value read, and prints the ratio; the target is a ratio within
// 3. The two run in turn, and the processor time of the program's thread is printed beside them
// (steadier on a loaded machine; on the server it leaves out the server's own work). Last it prints the resident memory after 1 and after 20 reloads: the objects of earlier
// loads stay alive until the process ends, so each reload keeps one model's memory; the memory
// each loader keeps is printed too.
//
//   bench_model_reload [--catalogs N] [--runs N] [--sqlite] [--postgres] [--small-pages]
//
// Like the program, it runs on large memory pages where the system has them; --small-pages
// measures without them.
//
// Without an engine named, both are measured when the server is given. The server is the one
// of the PG* environment values (PGHOST, PGPORT, PGUSER, PGPASSWORD; PGDATABASE the database to
// connect to first, "postgres" by default), on which the database "qv_bench_model_reload" is
// dropped and made again. The exit status is 0 whatever the figures; 1 when a database cannot be
// built.

#include "BenchModel.h"
#include "BenchSupport.h"

#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "system/LargeMemoryPages.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>

#include <malloc.h>
#include <sys/resource.h>

namespace {

using BenchSupport::bestOf;
using BenchSupport::say;

const QString benchDatabase = QStringLiteral("qv_bench_model_reload");

// The system tables the reload reads, for the bare selects.
const QStringList loadedTables = {
    QStringLiteral("KS_sysTables"),      QStringLiteral("KS_sysColumns"),     QStringLiteral("KS_sysOptionLists"),
    QStringLiteral("KS_sysDesignObjects"), QStringLiteral("KS_sysDataMenus"), QStringLiteral("KS_sysUserGroups"),
    QStringLiteral("KS_sysUsers"),       QStringLiteral("KS_sysAccessRights"), QStringLiteral("KS_sysViews"),
    QStringLiteral("KS_sysFilterItems"), QStringLiteral("KS_sysAlarms")};

// Selects every row of the tables the reload reads and reads every value.
qint64 bareSelects()
{
    qint64 values = 0;
    QSqlDatabase db = currentConnection().database();
    for (const QString &table : loadedTables) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM ") + table))
            continue;
        const int columns = q.record().count();
        while (q.next()) {
            for (int i = 0; i < columns; ++i)
                values += q.value(i).toString().size() >= 0 ? 1 : 0;
        }
    }
    return values;
}

// The resident memory of the process, in megabytes; 0 when it cannot be read.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The page faults of the process so far: each is a first touch of a page of memory, which the
// objects a reload keeps alive need anew on every reload.
long pageFaults()
{
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt + usage.ru_majflt : 0;
}

bool measure(const QString &engine, int catalogs, int runs)
{
    QElapsedTimer clock;
    clock.start();
    if (!BenchModel::fillModel(catalogs)) {
        say(QStringLiteral("%1: the model could not be written").arg(engine));
        return false;
    }
    const double fillSeconds = clock.nsecsElapsed() / 1e9;

    dbDatabase &db = currentDatabase();
    // As after a login of the administrator: the reload rebinds him to his loaded account.
    dbUser loggedOn;
    loggedOn.ID = BenchModel::adminUserID;
    setCurrentUser(&loggedOn);
    const double rssBefore = residentMegabytes();
    db.ReloadDatabaseObjects();
    const double rssAfterOne = residentMegabytes();
    say(QStringLiteral("%1: %2 catalogs, %3 fields, %4 design objects, %5 views, %6 users loaded (written in %7 s)")
            .arg(engine, -8)
            .arg(allTablesByID().Count())
            .arg(allColumnsByID().Count())
            .arg(allDesObjectsByID().Count())
            .arg(allViewsByID().Count())
            .arg(allUsersByID().Count())
            .arg(fillSeconds, 0, 'f', 1));

    // The reload and the selects in turn, so that both meet the same load of the machine.
    const std::vector<BenchSupport::BestTimes> timed =
        BenchSupport::bestOfInTurn(runs, {[&db] { db.ReloadDatabaseObjects(); }, [] { bareSelects(); }});
    const double reload = timed[0].wallMs;
    const double selects = timed[1].wallMs;
    // Where the time goes: each loader on its own, on the loaded model.
    const std::pair<const char *, std::function<void()>> loaders[] = {
        {"structures", [&db] { db.ReloadTableStructures(); }},
        {"option lists", [&db] { db.ReloadOptionLists(); }},
        {"design objects", [&db] { db.ReloadDesignObjects(); }},
        {"data menus", [&db] { db.ReloadDataMenus(); }},
        {"groups", [&db] { db.ReloadAllUserGroups(); }},
        {"users and rights", [&db] { db.ReloadAllUsers(true); }},
        {"views", [&db] { db.ReloadTableViews(); }},
        {"reminders", [&db] { db.ReloadUserAlarms(false); }},
        {"clean-up", [&db] { db.CleanUpAllMathColumns(); }},
    };
    QStringList shares;
    QStringList kept;
    for (const auto &[name, load] : loaders) {
        shares << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(bestOf(runs, load), 0, 'f', 1);
        const size_t before = mallinfo2().uordblks;
        load();
        kept << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg((double(mallinfo2().uordblks) - double(before)) / 1048576.0, 0, 'f', 2);
    }
    say(QStringLiteral("%1: full reload %2 ms, bare selects %3 ms, ratio %4 (target within 3)")
            .arg(engine, -8)
            .arg(reload, 0, 'f', 1)
            .arg(selects, 0, 'f', 1)
            .arg(selects > 0 ? reload / selects : 0.0, 0, 'f', 2));
    say(QStringLiteral("%1: processor time of this thread: full reload %2 ms, bare selects %3 ms, ratio %4")
            .arg(engine, -8)
            .arg(timed[0].cpuMs, 0, 'f', 1)
            .arg(timed[1].cpuMs, 0, 'f', 1)
            .arg(timed[1].cpuMs > 0 ? timed[0].cpuMs / timed[1].cpuMs : 0.0, 0, 'f', 2));
    say(QStringLiteral("%1: the loaders alone (ms): ").arg(engine, -8) + shares.join(QStringLiteral(", ")));
    say(QStringLiteral("%1: memory each loader keeps (MB): ").arg(engine, -8) + kept.join(QStringLiteral(", ")));
    const long faultsBefore = pageFaults();
    db.ReloadDatabaseObjects();
    say(QStringLiteral("%1: page faults of one full reload: %2").arg(engine, -8).arg(pageFaults() - faultsBefore));

    // Memory after 20 reloads in all (the timed runs count; the loaders alone as many again, and once
    // more for the memory each keeps).
    for (int done = 3 + 2 * runs; done < 20; ++done)
        db.ReloadDatabaseObjects();
    const double rssAfterTwenty = residentMegabytes();
    say(QStringLiteral("%1: resident memory before %2 MB, after 1 reload %3 MB, after 20 reloads %4 MB, "
                       "%5 MB kept per reload")
            .arg(engine, -8)
            .arg(rssBefore, 0, 'f', 1)
            .arg(rssAfterOne, 0, 'f', 1)
            .arg(rssAfterTwenty, 0, 'f', 1)
            .arg((rssAfterTwenty - rssAfterOne) / 19.0, 0, 'f', 2));
    setCurrentUser(nullptr);
    return allTablesByID().Count() > catalogs;
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program starts: on large memory pages, unless the comparison without them is asked for.
    const bool smallPages = std::find_if(argv + 1, argv + argc, [](const char *arg) {
                                return std::strcmp(arg, "--small-pages") == 0;
                            }) != argv + argc;
    if (!smallPages)
        LargeMemoryPages::applyAtStart(argv);
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    // The model reads fonts (design objects, preferences): a window-less application will do.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto number = [&args](const QString &option, int fallback) {
        const int at = args.indexOf(option);
        return at >= 0 && at + 1 < args.size() ? std::max(1, args.at(at + 1).toInt()) : fallback;
    };
    const int catalogs = number(QStringLiteral("--catalogs"), 200);
    const int runs = std::min(number(QStringLiteral("--runs"), 3), 9);
    bool sqlite = args.contains(QStringLiteral("--sqlite"));
    bool postgres = args.contains(QStringLiteral("--postgres"));
    if (!sqlite && !postgres) {
        sqlite = true;
        postgres = BenchSupport::serverGiven();
    }
    say(LargeMemoryPages::active() ? QStringLiteral("memory pages: 2 MB (the allocator's large pages)")
                                   : QStringLiteral("memory pages: 4 KB"));
    int status = 0;
    if (sqlite && !(BenchSupport::openLocal(work.path(), QStringLiteral("reload.ksdb"))
                    && measure(QStringLiteral("sqlite"), catalogs, runs)))
        status = 1;
    if (postgres && !(BenchSupport::openServer(benchDatabase) && measure(QStringLiteral("postgres"), catalogs, runs)))
        status = 1;
    currentConnection().DisconnectDB();
    return status;
}
