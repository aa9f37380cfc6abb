// A team working on one server: client processes paging, searching and saving at once.
//
// Builds the catalog of items (ItemsCatalog, 100,000 records) on the server named by QV_PG_HOST,
// QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and QV_PG_DATABASE, in a database of its own made anew.
// Then, for each number of clients (1, 50, 100, 200), starts that many processes of this program
// at once. Each opens the items' list page as the main window shows it (the record grid and its
// panel, offscreen), goes to a page of its own and runs its operations one after the other, a
// pause of its user between two (--think, 50 ms by default; not timed): page turns
// with the next and previous buttons (14 in 20), a search of the names for two random letters
// (--letters sets how many) with its page and then its clearing (1 in 20), and the save of one of 50 records all clients share through the
// record window's save cycle, adding one to its quantity after up to 2 ms of typing (5 in 20; a
// "Record Changed" question is answered "Refresh Record" and the save tried again from a new
// reading).
//
// With --restricted every client is the team's member (ItemsCatalog::addTeam), his rights
// resolved from the directive rows: he reads only his own groups' titles and no item's date;
// otherwise a clerk with every right.
//
// Printed per number of clients: the p50 and p95 times of the page turns, the searches and the
// saves (a save until acknowledged, its retries included), the saves that met "Record Changed",
// the wrong pages (rows out of order, repeated from the page before, a short page inside the
// list, or for the member a date or another member's group shown), the deadlocks and other
// failures the clients met, and the lost updates (saves acknowledged that the shared records'
// quantities do not show). Targets: p95 page time within 3x of one client's; no wrong page,
// deadlock or lost update.
//
//   team_load [--records N] [--clients 1,50,100,200] [--ops N] [--shared N] [--think MS] [--letters N]
//             [--restricted]
//
// The exit status is 0 whatever the figures; 1 when the database cannot be built.

#include "BenchSupport.h"
#include "ItemsCatalog.h"
#include "OneFieldForm.h"

#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/windows/RecordSaveCycle.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DateTimeText.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace BenchSupport;
using namespace ItemsCatalog;

namespace {

const QString serverDatabase = QStringLiteral("qv_bench_team_load");
// The records all clients save (1 to this identifier); --shared sets it.
int sharedRecords = 50;
// The pause of a client's user between two operations, in milliseconds; --think sets it.
int thinkMs = 50;
// The letters of a searched piece of a name; --letters sets it. Pieces of fewer than three are
// searched record by record on the server, longer ones through the trigram index.
int searchLetters = 2;
// The clients are the team's member with his rights; --restricted sets it.
bool restricted = false;

// ---- a client ---------------------------------------------------------------------------------

// The user at the client: "Refresh Record" to every "Record Changed"; any other question or
// message is a failure, a deadlock when it says so.
class ClientUser : public PromptInterface
{
public:
    int deadlocks = 0;
    int failures = 0;
    QString firstFailure;
    PromptAnswer ask(const PromptRequest &request) override
    {
        PromptAnswer answer;
        if (request.title == QLatin1String("Record Changed")) {
            answer.result = ibrCustom2;
            return answer;
        }
        if (request.message.contains(QLatin1String("deadlock"), Qt::CaseInsensitive))
            ++deadlocks;
        else
            ++failures;
        if (firstFailure.isEmpty())
            firstFailure = request.title + QStringLiteral(": ") + request.message.simplified().left(200);
        answer.result = ibrOk;
        return answer;
    }
};

// A page's order as it shows: the name without regard to case, then the identifier.
struct RowKey {
    QString name;
    int id = 0;
    bool operator<(const RowKey &other) const
    {
        const int c = name.compare(other.name);
        return c != 0 ? c < 0 : id < other.id;
    }
};

std::vector<RowKey> keysOf(const GridPage &page)
{
    std::vector<RowKey> keys;
    const PageRead read = page.read();
    for (size_t i = 0; i < read.ids.size(); ++i)
        keys.push_back({page.nameOf(int(i) + 1).toLower(), read.ids[i]});
    return keys;
}

// True when the page is in order and follows on from the page before in the direction turned.
bool pageIsRight(const std::vector<RowKey> &page, const std::vector<RowKey> &before, bool next, bool lastPage)
{
    if (page.empty() || (int(page.size()) != pageSize && !lastPage))
        return false;
    for (size_t i = 1; i < page.size(); ++i) {
        if (!(page[i - 1] < page[i]))
            return false;
    }
    if (before.empty())
        return true;
    return next ? before.back() < page.front() : page.back() < before.front();
}

// For the member: no date shown, and a group's title only where the group is his.
bool rightsKept(const GridPage &page)
{
    const FlexGrid *cells = page.grid->refGridControl;
    int day = -1, group = -1;
    for (int c = 0; c < cells->Cols(); ++c) {
        const dbColumn *field = GetColumnByID(cells->ColData(c).toInt(), false);
        if (field && field->colDBname == QLatin1String("KC_Day"))
            day = c;
        if (field && field->colDBname == QLatin1String("KC_Group"))
            group = c;
    }
    if (group < 0)
        return false;
    for (int row = 1; row < cells->Rows(); ++row) {
        const QString title = cells->TextMatrix(row, group);
        if (!title.isEmpty() && groupOwner(title.section(QLatin1Char(' '), 1).toInt()) != memberID)
            return false;
        if (day >= 0 && !cells->TextMatrix(row, day).isEmpty())
            return false;
    }
    return true;
}

int runClient(int index, int ops, const ServerParams &server)
{
    dbUser user;
    user.ID = memberID;
    user.loginName = QStringLiteral("clerk");
    if (!restricted) {
        allUsersByID().Add(&user, QString::number(user.ID));
        setCurrentUser(&user);
    }
    if (!connectServer(server, serverDatabase))
        return 2;
    dbTable *catalog = loadModel();
    if (!catalog)
        return 3;
    if (restricted && !bindMember())
        return 5;
    if (!restricted)
        catalog->authUpdateAnyUser = catalog->authUpdateOwner = true;
    GridPage page;
    if (!page.open(catalog))
        return 4;
    OneFieldForm form;
    form.table = catalog;
    form.field = catalog->GetColumnObjectFromDBName(QStringLiteral("KC_Qty"));
    ClientUser answers;
    setPromptInterface(&answers);
    RecordSaveCycle cycle(form);
    QRandomGenerator random(quint32(1000 + index));
    // A page of its own in the first half of the list, from which it turns pages.
    const int pages = int((page.read().count + pageSize - 1) / pageSize);
    page.goTo(1 + int(random.bounded(std::max(1, pages / 2))));

    std::printf("ready\n");
    std::fflush(stdout);
    QTextStream(stdin).readLine();

    std::vector<RowKey> shown = keysOf(page);
    int wrong = 0, acknowledged = 0, changed = 0, turnsForward = 0;
    for (int op = 0; op < ops; ++op) {
        if (op > 0 && thinkMs > 0)
            QThread::msleep(thinkMs);
        const int kind = op % 20;
        QElapsedTimer timer;
        timer.start();
        if (kind < 14) {
            // Forward most of the time, and back now and then; never past either end of the
            // list (a search of one page leaves the list on its first page when cleared).
            bool next = (turnsForward++ % 5) != 4;
            if (page.grid->pageShown() <= 1)
                next = true;
            else if (page.grid->pageShown() >= pages)
                next = false;
            page.turn(next);
            const double ms = msSince(timer);
            const std::vector<RowKey> now = keysOf(page);
            if (!pageIsRight(now, shown, next, page.grid->pageShown() == pages) || (restricted && !rightsKept(page)))
                ++wrong;
            shown = now;
            std::printf("page %.3f\n", ms);
        } else if (kind == 14) {
            QString text;
            for (int letter = 0; letter < searchLetters; ++letter)
                text += QChar(u'a' + random.bounded(26));
            page.search(text);
            const double ms = msSince(timer);
            // A search that found nothing to search in would be no search.
            if (page.read().count <= 0 && page.read().ids.empty())
                ++wrong;
            std::printf("search %.3f\n", ms);
            page.search(QString());
            shown = keysOf(page);
        } else {
            form.rowID = 1 + int(random.bounded(sharedRecords));
            const int reloadsBefore = form.reloads;
            // The window reads the record, the user types a new quantity (up to 2 ms, not
            // timed), the save checks whether another saved it meanwhile; after "Refresh
            // Record" it starts again. The time is that of the readings and the saves.
            double ms = 0;
            for (int attempt = 0; attempt < 100; ++attempt) {
                timer.restart();
                int status = 0;
                const RecordSaveCycle::StoredRow reading = RecordSaveCycle::readStoredValues(catalog, form.rowID, false, &status);
                if (status != 1)
                    break;
                form.value = QString::number(reading.value(QStringLiteral("KC_Qty")).toLongLong() + 1);
                cycle.setRetrieved(GetNowDBDateTime(22).toLongLong(), reading);
                ms += msSince(timer);
                QThread::usleep(random.bounded(2000));
                timer.restart();
                const int before = form.reloads;
                const int saved = cycle.SaveRecord();
                ms += msSince(timer);
                if (saved == 1) {
                    ++acknowledged;
                    break;
                }
                if (form.reloads == before)
                    break;  // neither saved nor refreshed: a failure the user was told
            }
            if (form.reloads > reloadsBefore)
                ++changed;
            std::printf("save %.3f\n", ms);
        }
    }
    setPromptInterface(nullptr);
    std::printf("wrong %d\nacknowledged %d\nchanged %d\ndeadlocks %d\nfailures %d\n", wrong, acknowledged, changed,
                answers.deadlocks, answers.failures);
    if (!answers.firstFailure.isEmpty())
        std::printf("failure %s\n", qPrintable(answers.firstFailure));
    std::fflush(stdout);
    currentConnection().DisconnectDB();
    if (!restricted)
        allUsersByID().RemoveByKey(QString::number(user.ID));
    ResetCurrentUser();
    return 0;
}

// ---- the team -----------------------------------------------------------------------------------

// The sum of the shared records' quantities, read by libpq.
qint64 sharedQuantities(const ServerParams &server)
{
    PGconn *pg = PQconnectdb(server.libpqConnection(serverDatabase).constData());
    qint64 sum = -1;
    const QByteArray sql = "SELECT SUM(KC_Qty) FROM KT_Items WHERE ID <= " + QByteArray::number(sharedRecords);
    PGresult *r = PQexec(pg, sql.constData());
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        sum = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
    PQclear(r);
    PQfinish(pg);
    return sum;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

struct Round {
    std::vector<double> pages, searches, saves;
    int wrong = 0, acknowledged = 0, changed = 0, deadlocks = 0, failures = 0, broken = 0;
    QStringList failureTexts;
};

Round runRound(int clients, int ops)
{
    Round round;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < clients; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--client"), QString::number(i), QString::number(ops), QString::number(sharedRecords),
                  QString::number(thinkMs), restricted ? QStringLiteral("restricted") : QStringLiteral("clerk"),
                  QString::number(searchLetters)});
        processes.push_back(std::move(p));
    }
    // Every client has loaded its list before any starts.
    for (auto &p : processes) {
        while (!p->canReadLine() && p->state() != QProcess::NotRunning)
            p->waitForReadyRead(1000);
        if (p->readLine().trimmed() != "ready")
            ++round.broken;
    }
    // The word goes out to every client at once (a process writes only when asked to).
    for (auto &p : processes) {
        p->write("go\n");
        p->waitForBytesWritten(1000);
    }
    // Their reports are read as they come, so that no client waits on a full pipe.
    std::vector<QByteArray> reports(processes.size());
    for (bool running = true; running;) {
        running = false;
        for (size_t i = 0; i < processes.size(); ++i) {
            QProcess &p = *processes[i];
            if (p.state() != QProcess::NotRunning) {
                running = true;
                p.waitForReadyRead(20);
            }
            reports[i] += p.readAllStandardOutput();
        }
    }
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess *p = processes[i].get();
        const QList<QByteArray> lines = reports[i].split('\n');
        if (p->exitCode() != 0)
            ++round.broken;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() < 2)
                continue;
            const QByteArray &what = words.at(0);
            if (what == "page")
                round.pages.push_back(words.at(1).toDouble());
            else if (what == "search")
                round.searches.push_back(words.at(1).toDouble());
            else if (what == "save")
                round.saves.push_back(words.at(1).toDouble());
            else if (what == "wrong")
                round.wrong += words.at(1).toInt();
            else if (what == "acknowledged")
                round.acknowledged += words.at(1).toInt();
            else if (what == "changed")
                round.changed += words.at(1).toInt();
            else if (what == "deadlocks")
                round.deadlocks += words.at(1).toInt();
            else if (what == "failures")
                round.failures += words.at(1).toInt();
            else if (what == "failure" && round.failureTexts.size() < 3)
                round.failureTexts << QString::fromUtf8(line.mid(8));
        }
    }
    return round;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const ServerParams server = serverParams();
    if (args.size() == 8 && args.at(1) == QLatin1String("--client")) {
        prepareListProcess();
        sharedRecords = std::max(1, args.at(4).toInt());
        thinkMs = std::max(0, args.at(5).toInt());
        restricted = args.at(6) == QLatin1String("restricted");
        searchLetters = std::max(1, args.at(7).toInt());
        return runClient(args.at(2).toInt(), args.at(3).toInt(), server);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times page turns, searches and saves of client processes working at once on one server."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("records"), QStringLiteral("Records in the catalog (100000)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("clients"), QStringLiteral("Numbers of clients, comma-separated (1,50,100,200)."),
                      QStringLiteral("list")});
    parser.addOption({QStringLiteral("restricted"),
                      QStringLiteral("The clients are a team member who reads only his own groups and no date.")});
    parser.addOption({QStringLiteral("ops"), QStringLiteral("Operations of each client (200)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("shared"), QStringLiteral("Records all clients save (50)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("think"), QStringLiteral("Pause between two operations of a client, ms (50; 0 none)."),
                      QStringLiteral("ms")});
    parser.addOption({QStringLiteral("letters"), QStringLiteral("Letters of a searched piece of a name (2)."),
                      QStringLiteral("n")});
    parser.process(app);
    sharedRecords = positiveOption(parser, QStringLiteral("shared"), 50);
    thinkMs = parser.isSet(QStringLiteral("think")) ? std::max(0, parser.value(QStringLiteral("think")).toInt()) : 50;
    restricted = parser.isSet(QStringLiteral("restricted"));
    searchLetters = positiveOption(parser, QStringLiteral("letters"), 2);
    const int records = positiveOption(parser, QStringLiteral("records"), 100000);
    const int ops = positiveOption(parser, QStringLiteral("ops"), 200);
    if (records == 0 || ops == 0 || sharedRecords == 0)
        return 1;
    QList<int> counts;
    for (const QString &n : (parser.isSet(QStringLiteral("clients")) ? parser.value(QStringLiteral("clients"))
                                                                       : QStringLiteral("1,50,100,200"))
                                .split(QLatin1Char(','))) {
        if (n.toInt() > 0)
            counts << n.toInt();
    }
    if (!server.given()) {
        say(QStringLiteral("skipped: QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and QV_PG_DATABASE name no server"));
        return 0;
    }
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qvbench-XXXXXX"));
    if (!root.isValid())
        return 1;
    useFolderAsHome(root.path() + QStringLiteral("/home"));
    prepareListProcess();
    QElapsedTimer build;
    build.start();
    QString error;
    if (!buildServer(server, serverDatabase, records, &error) || (restricted && !addTeam(&error))) {
        say(QStringLiteral("The server database could not be built: ") + error);
        return 1;
    }
    currentConnection().DisconnectDB();
    say(QStringLiteral("Built %1 server records in %2 s; %3 operations a client, %4 ms between them, %5 shared records, "
                       "searches of %6 letters; the clients are %7")
            .arg(records)
            .arg(msSince(build) / 1000, 0, 'f', 1)
            .arg(ops)
            .arg(thinkMs)
            .arg(sharedRecords)
            .arg(searchLetters)
            .arg(restricted ? QStringLiteral("the team member %1, who reads only his own groups and no date").arg(memberName)
                            : QStringLiteral("a clerk with every right")));
    say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
            .arg(QStringLiteral("clients"), 7)
            .arg(QStringLiteral("page p50"), 9)
            .arg(QStringLiteral("p95"), 8)
            .arg(QStringLiteral("search p50"), 11)
            .arg(QStringLiteral("p95"), 8)
            .arg(QStringLiteral("save p50"), 9)
            .arg(QStringLiteral("p95"), 8)
            .arg(QStringLiteral("changed"), 8)
            .arg(QStringLiteral("wrong"), 6)
            .arg(QStringLiteral("deadlocks"), 9)
            .arg(QStringLiteral("lost")));
    double oneClientP95 = 0;
    for (const int clients : std::as_const(counts)) {
        const qint64 before = sharedQuantities(server);
        const Round round = runRound(clients, ops);
        const qint64 after = sharedQuantities(server);
        const qint64 lost = round.acknowledged - (after - before);
        const double p95 = percentile(round.pages, 0.95);
        if (clients == 1)
            oneClientP95 = p95;
        say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11%12")
                .arg(clients, 7)
                .arg(percentile(round.pages, 0.5), 9, 'f', 2)
                .arg(p95, 8, 'f', 2)
                .arg(percentile(round.searches, 0.5), 11, 'f', 2)
                .arg(percentile(round.searches, 0.95), 8, 'f', 2)
                .arg(percentile(round.saves, 0.5), 9, 'f', 2)
                .arg(percentile(round.saves, 0.95), 8, 'f', 2)
                .arg(round.changed, 8)
                .arg(round.wrong, 6)
                .arg(round.deadlocks, 9)
                .arg(lost)
                .arg(oneClientP95 > 0 && clients > 1
                         ? QStringLiteral("   page p95 %1x one client's %2")
                               .arg(p95 / oneClientP95, 0, 'f', 2)
                               .arg(p95 <= 3 * oneClientP95 ? QStringLiteral("yes (3)") : QStringLiteral("NO (3)"))
                         : QString()));
        QFile loadAverage(QStringLiteral("/proc/loadavg"));
        if (loadAverage.open(QIODevice::ReadOnly))
            say(QStringLiteral("        load average after the round: ") + QString::fromLatin1(loadAverage.readAll()).section(QLatin1Char(' '), 0, 2));
        if (round.broken > 0 || round.failures > 0)
            say(QStringLiteral("        %1 clients did not finish, %2 other failures %3")
                    .arg(round.broken)
                    .arg(round.failures)
                    .arg(round.failureTexts.join(QStringLiteral("; "))));
    }
    return 0;
}
