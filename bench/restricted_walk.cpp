// A restricted user's list at the administrator's speed: the real program's main window, started
// with a remembered login, lists the items and walks over new pages, once as the administrator and
// once as a member of the team whose rights read only his own groups (the catalog the items'
// relationship shows) and deny one field of the items (the date).
//
// Builds the catalog of items (ItemsCatalog) with its groups owned by two members in turn, the
// member's account in a group of the team, and the group's directives, as rows of the database.
// Then, for each user in turn and on each engine, starts this program again as a client: Main with
// the remembered login, the items' list opened as the catalog tree opens it, and in the main
// window (offscreen, shown and painted): the next page from page 1 (--turns new pages, each turn
// until the grid has painted its new rows), the last page, the first page and a search of the
// names. Printed per engine: the medians of the two users' turns, their ratio (target: the
// member's within 1.5 of the administrator's), the other times, and what the member's pages
// held (no date shown, no title of another member's group, every item listed).
//
// The server is measured when QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and
// QV_PG_DATABASE name one (a database of its own made anew there).
//
//   restricted_walk [--records N] [--turns N]
//
// The exit status is 0 whatever the figures; 1 when a database cannot be built.

#include "BenchSupport.h"
#include "CatalogBuilder.h"
#include "ItemsCatalog.h"

#include "app/GetInstallKey.h"
#include "app/Main.h"
#include "app/ShutdownApplication.h"
#include "app/StartupHooks.h"
#include "common/GlobalConfig.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "mainwindow/frmMain.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace BenchSupport;
using namespace ItemsCatalog;

namespace {

const QString serverDatabase = QStringLiteral("qv_bench_restricted_walk");

// Both users log on with the same password; the stored connection points at the database.
bool prepareLogins(QString *error)
{
    dbDatabase &db = currentDatabase();
    db.ReloadTableStructures();
    db.ReloadAllUserGroups();
    db.ReloadAllUsers(false);
    for (const int id : {1, memberID}) {
        dbUser *user = GetUserByID(id, false);
        if (!user || user->ChangePassword(QString()) != 1) {
            *error = QStringLiteral("the password of user %1 cannot be set").arg(id);
            return false;
        }
    }
    // The server's login is saved under the key the clients read it with.
    setInstallKey(GetInstallKey());
    if (currentConnection().SaveConnectionInfo() != 1) {
        *error = lastErrorText();
        return false;
    }
    return true;
}

// ---- a client ---------------------------------------------------------------------------------

// The time from a press of a button (or a key) until the grid has painted what it then shows.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *viewport) : m_viewport(viewport) { viewport->installEventFilter(this); }
    double timed(const std::function<void()> &action)
    {
        m_painted = false;
        QElapsedTimer timer;
        timer.start();
        action();
        m_viewport->update();
        while (!m_painted && timer.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return msSince(timer);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Paint) {
            QObject::eventFilter(watched, event);
            m_painted = true;
        }
        return false;
    }

private:
    QWidget *m_viewport;
    bool m_painted = false;
};

ucDataGrid *shownGridOf(frmMain *main, dbTable *catalog)
{
    for (ucDataTable *table : main->findChildren<ucDataTable *>()) {
        if (table->listedTable() == catalog && table->isVisible())
            return table->ucGridObject();
    }
    return nullptr;
}

// No one answers: every question or message the start or the walk puts is printed and ends the
// client (through the last custom button, "Cancel && Exit" at the start, or Cancel).
class NobodyThere : public PromptInterface
{
public:
    PromptAnswer ask(const PromptRequest &request) override
    {
        std::fprintf(stderr, "asked: %s: %s\n", qPrintable(request.title), qPrintable(request.message.simplified()));
        PromptAnswer answer;
        answer.result = request.buttonSet == 5 ? ibrCustom1 + int(request.customButtons.size()) - 1 : ibrCancel;
        ++asked;
        return answer;
    }
    int asked = 0;
};

int runClient(const QString &login, int turns)
{
    NobodyThere nobody;
    setPromptInterface(&nobody);
    SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
    SaveRegistrySetting(QStringLiteral("defaultUser"), login, QStringLiteral("Pref"));
    Main();
    frmMain *main = loadedMainWindow();
    if (!main || !bLoginSucceeded() || currentUser().loginName != login || nobody.asked > 0)
    {
        std::fprintf(stderr, "no login as %s: %s\n", qPrintable(login), qPrintable(lastErrorText()));
        std::_Exit(2);
    }
    dbTable *catalog = nullptr;
    for (dbTable *t : allTablesByID()) {
        if (t->dbName == items)
            catalog = t;
    }
    if (!catalog)
        return 3;
    globalConfig().maxRecordsPerPage = pageSize;
    main->resize(1400, 900);
    main->OpenNewDataTable(catalog, catalog->GetDefaultViewID());
    QApplication::processEvents();
    ucDataGrid *grid = shownGridOf(main, catalog);
    if (!grid)
        return 4;
    PaintWatch watch(grid->refGridControl->viewport());
    const auto press = [grid](const char *name) {
        return [grid, name] { grid->findChild<QPushButton *>(QLatin1String(name))->click(); };
    };
    watch.timed(press("cmdFirstPage"));
    // The pages' cells: the dates shown, the groups' titles shown and not, the rows.
    int dates = 0, titles = 0, rows = 0;
    const FlexGrid *cells = grid->refGridControl;
    int dayCol = -1, groupCol = -1;
    for (int c = 0; c < cells->Cols(); ++c) {
        const dbColumn *field = GetColumnByID(cells->ColData(c).toInt(), false);
        if (field && field->colDBname == QLatin1String("KC_Day"))
            dayCol = c;
        if (field && field->colDBname == QLatin1String("KC_Group"))
            groupCol = c;
    }
    const auto tally = [&] {
        for (int row = 1; row < cells->Rows(); ++row) {
            ++rows;
            dates += dayCol >= 0 && !cells->TextMatrix(row, dayCol).isEmpty();
            titles += groupCol >= 0 && !cells->TextMatrix(row, groupCol).isEmpty();
        }
    };
    tally();
    for (int turn = 0; turn < turns; ++turn) {
        std::printf("turn %.3f\n", watch.timed(press("cmdNextPage")));
        tally();
    }
    std::printf("last %.3f\n", watch.timed(press("cmdLastPage")));
    std::printf("first %.3f\n", watch.timed(press("cmdFirstPage")));
    auto *box = grid->parentWidget()->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    if (box) {
        box->setText(QStringLiteral("ab"));
        std::printf("search %.3f\n", watch.timed([box] {
                        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                        QCoreApplication::sendEvent(box, &enter);
                    }));
    }
    std::printf("rows %d\ndates %d\ntitles %d\n", rows, dates, titles);
    std::fflush(stdout);
    ShutdownApplication();
    // The windows the shutdown leaves to the process's end outlive the application object here.
    std::_Exit(0);
}

// ---- the walks ------------------------------------------------------------------------------------

struct Walk {
    std::vector<double> turns;
    double last = 0, first = 0, search = 0;
    int rows = 0, dates = 0, titles = 0;
    bool ran = false;
};

Walk walkAs(const QString &login, int turns)
{
    Walk walk;
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A runtime folder of its own: no client hands itself over to the one before.
    static int clients = 0;
    const QString runtime = qEnvironmentVariable("HOME") + QStringLiteral("/run%1").arg(++clients);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    client.setProcessEnvironment(environment);
    client.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--client"), login, QString::number(turns)});
    client.waitForFinished(600000);
    walk.ran = client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    if (!walk.ran)
        say(QStringLiteral("  the client of %1 ended with %2").arg(login).arg(client.exitCode()));
    for (const QByteArray &line : client.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        const double value = words.at(1).toDouble();
        if (words.at(0) == "turn")
            walk.turns.push_back(value);
        else if (words.at(0) == "last")
            walk.last = value;
        else if (words.at(0) == "first")
            walk.first = value;
        else if (words.at(0) == "search")
            walk.search = value;
        else if (words.at(0) == "rows")
            walk.rows = int(value);
        else if (words.at(0) == "dates")
            walk.dates = int(value);
        else if (words.at(0) == "titles")
            walk.titles = int(value);
    }
    return walk;
}

void compareWalks(const QString &engine, int turns)
{
    const Walk admin = walkAs(QStringLiteral("admin"), turns);
    const Walk member = walkAs(memberName, turns);
    if (!admin.ran || !member.ran)
        return;
    const double a = median(admin.turns), m = median(member.turns);
    const double ratio = a > 0 ? m / a : 0;
    say(QStringLiteral("%1 new page: administrator %2 ms, %3 %4 ms, ratio %5 %6")
            .arg(engine, -9)
            .arg(a, 0, 'f', 2)
            .arg(memberName)
            .arg(m, 0, 'f', 2)
            .arg(ratio, 0, 'f', 2)
            .arg(ratio <= 1.5 ? QStringLiteral("yes (1.5)") : QStringLiteral("NO (1.5)")));
    say(QStringLiteral("%1 last page %2 / %3 ms, first page %4 / %5 ms, search %6 / %7 ms")
            .arg(QString(), -9)
            .arg(admin.last, 0, 'f', 2)
            .arg(member.last, 0, 'f', 2)
            .arg(admin.first, 0, 'f', 2)
            .arg(member.first, 0, 'f', 2)
            .arg(admin.search, 0, 'f', 2)
            .arg(member.search, 0, 'f', 2));
    // Every item is the member's to read; half the groups and none of the dates are.
    const bool sameRows = admin.rows == member.rows && admin.rows > 0;
    say(QStringLiteral("%1 rows shown %2 / %3, dates %4 / %5, group titles %6 / %7: %8")
            .arg(QString(), -9)
            .arg(admin.rows)
            .arg(member.rows)
            .arg(admin.dates)
            .arg(member.dates)
            .arg(admin.titles)
            .arg(member.titles)
            .arg(sameRows && member.dates == 0 && member.titles < admin.titles && member.titles > 0
                     ? QStringLiteral("as the rights give them")
                     : QStringLiteral("NOT as the rights give them")));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallStartupHooks();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--client"))
        return runClient(args.at(2), args.at(3).toInt());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times a restricted user's page turns in the main window against the administrator's."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("records"), QStringLiteral("Records in the catalog (20000)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("turns"), QStringLiteral("New pages of each walk (30)."), QStringLiteral("n")});
    parser.process(app);
    const int records = positiveOption(parser, QStringLiteral("records"), 20000);
    const int turns = positiveOption(parser, QStringLiteral("turns"), 30);
    if (records == 0 || turns == 0)
        return 1;

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qvbench-XXXXXX"));
    if (!root.isValid())
        return 1;
    root.setAutoRemove(qEnvironmentVariableIsEmpty("QV_BENCH_KEEP"));
    useFolderAsHome(root.path() + QStringLiteral("/home"));
    InitializeEnvironment();
    prepareListProcess();
    say(QStringLiteral("%1 items, %2 new pages a walk").arg(records).arg(turns));
    QString error;
    if (!buildLocal(root.path(), QStringLiteral("items.ksdb"), records, &error) || !addTeam(&error)
        || !prepareLogins(&error)) {
        say(QStringLiteral("The local database could not be built: ") + error);
        return 1;
    }
    currentConnection().DisconnectDB();
    compareWalks(QStringLiteral("sqlite"), turns);

    const ServerParams server = serverParams();
    if (!server.given()) {
        say(QStringLiteral("postgres  skipped: QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and QV_PG_DATABASE name no server"));
        return 0;
    }
    if (!buildServer(server, serverDatabase, records, &error) || !addTeam(&error) || !prepareLogins(&error)) {
        say(QStringLiteral("The server database could not be built: ") + error);
        return 1;
    }
    currentConnection().DisconnectDB();
    compareWalks(QStringLiteral("postgres"), turns);
    return 0;
}
