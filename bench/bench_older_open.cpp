// The first open at this version of a large database that an earlier version made.
//
// Builds the catalog of items (ItemsCatalog, a million records by default) and turns it into the
// form an earlier version left it in (OlderFormDatabase: the name's index on the text, no sort
// keys and no search index on the local file; no search index and a name index without the
// language's collation on the server). Then opens it as the program does at a start (the
// connection, the version check that makes what the database lacks, the model) and keeps the
// window's thread going as a user would while the worker makes the rest: a timer ticking every
// 5 ms, the list's first page read every half second and a record saved every three seconds
// through the program's connection (as often as the program writes its user's online state).
// Printed:
//   - the longest time the window's thread was held in one piece, from the start of the open
//     until the worker is through (target 0.5 s): the open's own steps, or the longest gap
//     between two ticks;
//   - on the server, the longest wait of a save by another user's connection, one every tenth
//     of a second while the worker builds (target 0.5 s);
//   - how long the open's steps and the worker took, for information.
//
// The server is measured when QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and
// QV_PG_DATABASE name one (as for the tests).
//
//   bench_older_open [--records N]
//
// The exit status is 0 whatever the figures; 1 when a database cannot be built.

#include "BenchSupport.h"
#include "ItemsCatalog.h"
#include "OlderFormDatabase.h"

#include "data/connection/ConnectionWork.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/PageSeek.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace BenchSupport;
using namespace ItemsCatalog;

namespace {

const QString serverDatabase = QStringLiteral("qv_bench_older_open");

void sayFigure(const QString &engine, const QString &what, double seconds, double target)
{
    say(QStringLiteral("%1 %2 %3 s  %4")
            .arg(engine, -9)
            .arg(what, -44)
            .arg(seconds, 8, 'f', 3)
            .arg(target > 0 ? (seconds <= target ? QStringLiteral("yes (%1)") : QStringLiteral("NO (%1)")).arg(target)
                            : QStringLiteral("-")));
}

// Another user of the server saving a record every tenth of a second on a connection of his
// own: the longest save, in seconds.
class OtherUser
{
public:
    explicit OtherUser(const ServerParams &p)
        : m_thread([this, text = p.libpqConnection(serverDatabase)] { work(text); })
    {
    }
    ~OtherUser() { stop(); }
    double stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_longestMs / 1000.0;
    }
    int saves() const { return m_saves; }
    bool failed() const { return m_failed; }

private:
    void work(const QByteArray &text)
    {
        PGconn *session = PQconnectdb(text.constData());
        if (PQstatus(session) != CONNECTION_OK) {
            m_failed = true;
            PQfinish(session);
            return;
        }
        int id = 1;
        while (!m_stop) {
            const QByteArray sql = QStringLiteral("UPDATE KT_Items SET KC_Qty = KC_Qty + 1 WHERE ID = %1").arg(id).toUtf8();
            id = id % 5000 + 1;
            QElapsedTimer took;
            took.start();
            PGresult *res = PQexec(session, sql.constData());
            m_longestMs = std::max(m_longestMs, msSince(took));
            if (PQresultStatus(res) != PGRES_COMMAND_OK)
                m_failed = true;
            PQclear(res);
            ++m_saves;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        PQfinish(session);
    }

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_saves{0};
    double m_longestMs = 0;
    std::thread m_thread;
};

// The first open as the program makes it at a start, and the window's thread's work until the
// worker is through. False when the open fails.
bool measureFirstOpen(const QString &engine, const ServerParams *server)
{
    dbConnection &conn = currentConnection();
    conn.DisconnectDB();
    std::unique_ptr<OtherUser> other;
    if (server)
        other = std::make_unique<OtherUser>(*server);

    QElapsedTimer clock;
    clock.start();
    if (conn.ConnectDB(false) != 1 || currentDatabase().UpgradeDatabaseVersionOnDemand() != 1) {
        say(engine + QStringLiteral("  the open failed: ") + lastErrorText());
        return false;
    }
    dbTable *catalog = loadModel();
    const double openMs = msSince(clock);
    double longestMs = openMs;
    if (!catalog)
        return false;
    dbColumn *name = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Name"));
    dbColumn *qty = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Qty"));

    QElapsedTimer fill;
    fill.start();
    QElapsedTimer gap;
    gap.start();
    int pages = 0, saves = 0, failures = 0;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestMs = std::max(longestMs, msSince(gap));
        gap.restart();
        if (!conn.backgroundWork() || !conn.backgroundWork()->running())
            loop.quit();
    });
    QTimer page;
    QObject::connect(&page, &QTimer::timeout, [&] {
        sqlQuery q;
        q.selFillColumnList(name);
        q.setSortParameter(name, 1);
        PageSeek first;
        first.take = pageSize;
        failures += q.sqlSelectPage(catalog, first) == 1 ? 0 : 1;
        ++pages;
    });
    QTimer save;
    QObject::connect(&save, &QTimer::timeout, [&] {
        sqlQuery q;
        q.insertUpdateSetColumnValByName(qty->colDBname, saves, catalog);
        failures += q.sqlUpdateSingleRowByID(catalog, 1 + (saves * 7) % 5000) == 1 ? 0 : 1;
        ++saves;
    });
    tick.start(5);
    page.start(500);
    save.start(3000);
    if (conn.backgroundWork() && conn.backgroundWork()->running())
        loop.exec();
    const double fillMs = msSince(fill);
    say(QStringLiteral("%1 the open %2 s, the worker %3 s; meanwhile %4 pages read and %5 records saved, %6 failed")
            .arg(engine, -9)
            .arg(openMs / 1000, 0, 'f', 2)
            .arg(fillMs / 1000, 0, 'f', 1)
            .arg(pages)
            .arg(saves)
            .arg(failures));
    sayFigure(engine, QStringLiteral("window's thread's longest hold"), longestMs / 1000, 0.5);
    if (other) {
        const double longest = other->stop();
        say(QStringLiteral("%1 another user saved %2 records%3")
                .arg(engine, -9)
                .arg(other->saves())
                .arg(other->failed() ? QStringLiteral(", some of them FAILED") : QString()));
        sayFigure(engine, QStringLiteral("another user's longest save"), longest, 0.5);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the first open of a large database of an earlier form: the window's thread's longest hold "
                       "and another user's longest save while the indexes are made."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("records"), QStringLiteral("Records in the catalog (1000000)."), QStringLiteral("n")});
    parser.process(app);
    const int records = positiveOption(parser, QStringLiteral("records"), 1000000);
    if (records == 0)
        return 1;
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qvbench-XXXXXX"));
    if (!root.isValid())
        return 1;
    useFolderAsHome(root.path() + QStringLiteral("/home"));

    QString error;
    QElapsedTimer build;
    build.start();
    if (!buildLocal(root.path(), QStringLiteral("items.ksdb"), records, &error) || !OlderFormDatabase::make(&error)) {
        say(QStringLiteral("The local database could not be built: ") + error);
        return 1;
    }
    say(QStringLiteral("Built %1 local records of the earlier form in %2 s").arg(records).arg(msSince(build) / 1000, 0, 'f', 1));
    measureFirstOpen(QStringLiteral("sqlite"), nullptr);
    currentConnection().DisconnectDB();

    const ServerParams server = serverParams();
    if (!server.given()) {
        say(QStringLiteral("postgres  skipped: QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and QV_PG_DATABASE name no server"));
        return 0;
    }
    build.restart();
    if (!buildServer(server, serverDatabase, records, &error) || !OlderFormDatabase::make(&error)) {
        say(QStringLiteral("postgres  the server database could not be built: ") + error);
        return 0;
    }
    say(QStringLiteral("Built %1 server records of the earlier form in %2 s").arg(records).arg(msSince(build) / 1000, 0, 'f', 1));
    measureFirstOpen(QStringLiteral("postgres"), &server);
    currentConnection().DisconnectDB();
    return 0;
}
