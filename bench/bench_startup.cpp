// The start of the program on a large model: Main with a remembered login, from its first line to
// the main window's activation, next to showing an empty main window.
//
// Fills a fresh local database with 200 catalogs of 25 fields (5,000 fields) and the rest of the
// benchmarks' large model, saves the connection to it and remembers the administrator's login
// (empty password). Then runs Main once, offscreen, and prints its time, the time of an empty
// QMainWindow shown and painted, and their ratio; the target is a ratio within 2.
//
//   bench_startup [--catalogs N]
//
// The exit status is 0 whatever the figures; 1 when the database cannot be built or nobody is
// logged on.

#include "BenchModel.h"
#include "BenchSupport.h"

#include "app/Main.h"
#include "app/ShutdownApplication.h"
#include "app/StartupHooks.h"
#include "data/connection/dbConnection.h"
#include "mainwindow/frmMain.h"
#include "system/Environment.h"
#include "system/LargeMemoryPages.h"
#include "system/Registry.h"
#include "users/CurrentUser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>

using BenchSupport::msSince;
using BenchSupport::say;

namespace {

// An empty main window shown and painted once.
double emptyWindowMs()
{
    QElapsedTimer timer;
    timer.start();
    QMainWindow window;
    window.resize(1020, 650);
    window.show();
    window.repaint();
    QApplication::processEvents();
    return msSince(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program starts.
    LargeMemoryPages::applyAtStart(argv);
    QTemporaryDir work;
    BenchSupport::useFolderAsHome(work.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallStartupHooks();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("catalogs"), QStringLiteral("Number of catalogs."), QStringLiteral("N")});
    parser.process(app);
    const int catalogs = BenchSupport::positiveOption(parser, QStringLiteral("catalogs"), 200);
    if (catalogs == 0)
        return 1;

    // The database where a start looks for it, with the connection saved and the login
    // remembered.
    InitializeEnvironment();
    dbConnection &conn = currentConnection();
    if (!BenchSupport::openLocal(work.path() + QStringLiteral("/Documents/Quorvel"), QStringLiteral("norbdb.ksdb"))
        || !BenchModel::fillModel(catalogs) || conn.SaveConnectionInfo() != 1) {
        say(QStringLiteral("The database cannot be built."));
        return 1;
    }
    conn.DisconnectDB();
    SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
    SaveRegistrySetting(QStringLiteral("defaultUser"), QStringLiteral("admin"), QStringLiteral("Pref"));
    say(QStringLiteral("Start with a remembered login, %1 catalogs, %2 fields").arg(catalogs).arg(catalogs * 25));

    const double empty = emptyWindowMs();
    QElapsedTimer timer;
    timer.start();
    Main();
    const double started = msSince(timer);
    frmMain *main = loadedMainWindow();
    if (!main || !main->isActivated() || !bLoginSucceeded()) {
        say(QStringLiteral("Nobody was logged on."));
        ShutdownApplication();
        return 1;
    }
    QApplication::processEvents();
    say(QStringLiteral("  Main to the activated main window: %1 ms").arg(started, 0, 'f', 1));
    say(QStringLiteral("  empty main window shown:           %1 ms").arg(empty, 0, 'f', 1));
    say(QStringLiteral("  ratio: %1 (target within 2)").arg(started / qMax(empty, 0.001), 0, 'f', 2));
    ShutdownApplication();
    return 0;
}
