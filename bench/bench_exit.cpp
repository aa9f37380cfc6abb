// The exit of the program after a day's use, against the exit of a program just started.
//
// Fills a fresh local database with the benchmarks' large model (200 catalogs of 25 fields)
// and a few records in the first catalogs, saves the connection to it and remembers the
// administrator's login. Then runs the program in processes of its own, each from Main with the
// remembered login to the exit by the Data menu's Exit:
//   - just started: Exit at once;
//   - after a day's use: every kind of window opened once first: 30 catalog lists, 10 record
//     windows (new and existing records, in tabs and separate windows), the catalog, field,
//     view, data menu, user, access right and report lists, the catalog, view and field
//     property windows, the form and tool box designers, the report properties, a list's print
//     dialog and its preview, the file gallery, the global options and the about window, each
//     closed again as the user closes it, the lists and record windows left open. The record
//     windows of catalogs without a form ask for one, and the answer opens the field list,
//     whose closing loads the model again: ten loads of the model in the day.
// The time is that from the click on Exit to the end of the process, the median of the runs;
// the target is a ratio within 2.
//
// With --x the processes run on an X server of their own (Xvfb with openbox, as the real-input
// walk of the tests), else offscreen.
//
//   bench_exit [--runs N] [--x]
//
// The exit status is 0 whatever the figures; 1 when the database cannot be built.

#include "BenchModel.h"
#include "BenchSupport.h"
#include "XSession.h"

#include "app/Main.h"
#include "app/ShutdownApplication.h"
#include "app/StartupHooks.h"
#include "common/AppRunning.h"
#include "data/connection/dbConnection.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "system/LargeMemoryPages.h"
#include "system/Registry.h"
#include "ui/DialogRegistry.h"
#include "users/CurrentUser.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using BenchSupport::median;
using BenchSupport::say;

namespace {

const QString databaseName = QStringLiteral("norbdb.ksdb");

// The catalogs of the model in their order.
QList<dbTable *> userCatalogs()
{
    QList<dbTable *> catalogs;
    for (dbTable *table : allTablesByID()) {
        if (table && table->tableType == 1)
            catalogs << table;
    }
    std::sort(catalogs.begin(), catalogs.end(), [](const dbTable *a, const dbTable *b) { return a->ID < b->ID; });
    return catalogs;
}

// Opens a window by its form name; the user closes it once it shows.
void openAndClose(const QString &form, const DialogRegistry::Values &handed = {})
{
    DialogRegistry::open(form, loadedMainWindow(), handed, true);
    QApplication::processEvents();
}

// A day's use of the main window: the lists and record windows stay open, every other kind of
// window is opened and closed once. The user closes every window that waits for an answer
// (a question, a designer) once it has shown.
void useForADay(frmMain *main)
{
    QTimer closer;
    closer.setInterval(40);
    // The print dialog opens its preview once; the preview and every other window close.
    bool previewed = false;
    QObject::connect(&closer, &QTimer::timeout, [&previewed] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto *preview = modal->findChild<QPushButton *>(QStringLiteral("cmdOpenPreview"));
        if (preview && !previewed) {
            previewed = true;
            // Clicked from the event loop: the preview's own loop runs while the closer's
            // timer can fire again.
            QTimer::singleShot(0, preview, &QPushButton::click);
            return;
        }
        modal->close();
    });
    closer.start();
    const QList<dbTable *> catalogs = userCatalogs();
    for (int i = 0; i < std::min<qsizetype>(30, catalogs.size()); ++i) {
        main->OpenNewDataTable(catalogs.at(i), 0);
        QApplication::processEvents();
    }
    for (int i = 0; i < std::min<qsizetype>(10, catalogs.size()); ++i) {
        // New records, and the record 1 of the first catalogs, which have records.
        bool modal = false;
        main->OpenNewDataWindow(catalogs.at(i), i < 5 ? 1 : 0, i < 5 ? 6 : 4, nullptr, 0, nullptr, modal);
        QApplication::processEvents();
    }
    dbTable *first = catalogs.value(0);
    dbColumn *field = first ? first->GetColumnObjectFromDBName(QStringLiteral("KC_Name")) : nullptr;
    const DialogRegistry::Values catalog{{QStringLiteral("targetTable"), first}};
    for (const char *form : {"frmDBTableList", "frmDBMenuList", "frmDBViewList", "frmDBUserList", "frmAccessRightList",
                             "frmDBReportList", "frmFileGallery", "frmSysOptionsGlobal", "frmAbout", "frmDBDesigner"})
        openAndClose(QString::fromLatin1(form), catalog);
    for (const char *form : {"frmDBColumnList", "frmDBTableProperties", "frmDBViewConfig", "frmDBFormDesigner",
                             "frmDBToolbarDesigner"})
        openAndClose(QString::fromLatin1(form), catalog);
    if (field) {
        openAndClose(QStringLiteral("frmDBColumnProperties"),
                     {{QStringLiteral("targetTable"), first}, {QStringLiteral("targetColumn"), field->ID}});
    }
    openAndClose(QStringLiteral("frmDBReportProperties"), catalog);
    // The print dialog of the first list, with its preview.
    main->tbDataBrowser()->TryToSwitchExistingDataTab(4, first);
    for (QAction *item : main->mnuRecords()->actions()) {
        if (item->objectName() == QLatin1String("mnuRecPrint"))
            item->trigger();
    }
    QApplication::processEvents();
}

// One run in this process: Main, the day's use when asked, Exit from the Data menu. Prints the
// moment of the click on Exit.
int runProgram(bool aDay)
{
    Main();
    frmMain *main = loadedMainWindow();
    if (!main || !bLoginSucceeded())
        return 2;
    QApplication::processEvents();
    if (aDay)
        useForADay(main);
    QTimer::singleShot(0, main, [main] {
        std::printf("exit clicked at %lld\n", QDateTime::currentMSecsSinceEpoch());
        std::fflush(stdout);
        for (QAction *item : main->mnuRecords()->actions()) {
            if (item->objectName() == QLatin1String("mnuRecExitApplication"))
                item->trigger();
        }
    });
    QApplication::exec();
    if (bAppRunning())
        ShutdownApplication();
    return 0;
}

// The time from the click on Exit to the end of a run's process; -1 when it failed.
double exitOfRun(const QString &home, bool aDay, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--run"), home, aDay ? QStringLiteral("day") : QStringLiteral("start")});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        say(QStringLiteral("  a run failed: ") + QString::fromLocal8Bit(child.readAllStandardError()).right(600));
        return -1;
    }
    const qint64 ended = QDateTime::currentMSecsSinceEpoch();
    const QRegularExpressionMatch clicked =
        QRegularExpression(QStringLiteral("exit clicked at (\\d+)")).match(QString::fromLocal8Bit(child.readAllStandardOutput()));
    return clicked.hasMatch() ? double(ended - clicked.captured(1).toLongLong()) : -1;
}

void prepareProcess(const QString &home)
{
    BenchSupport::useFolderAsHome(home);
    InstallStartupHooks();
}

} // namespace

int main(int argc, char *argv[])
{
    LargeMemoryPages::applyAtStart(argv);
    if (argc == 4 && QByteArray(argv[1]) == "--run") {
        // A run of the program on the prepared home.
        prepareProcess(QString::fromLocal8Bit(argv[2]));
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
        QApplication::setQuitOnLastWindowClosed(false);
        return runProgram(QByteArray(argv[3]) == "day");
    }
    QTemporaryDir work;
    prepareProcess(work.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each exit (5)."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("x"), QStringLiteral("Run on an X server of its own.")});
    parser.process(app);
    const int runs = BenchSupport::positiveOption(parser, QStringLiteral("runs"), 5);
    if (runs == 0)
        return 1;

    // The database where a start looks for it, with the connection saved and the login
    // remembered; records 1 to 3 in the first catalogs.
    InitializeEnvironment();
    dbConnection &conn = currentConnection();
    if (!BenchSupport::openLocal(work.path() + QStringLiteral("/Documents/Quorvel"), databaseName)
        || !BenchModel::fillModel(200) || !BenchModel::makeTables(200, 10, 250) || conn.SaveConnectionInfo() != 1) {
        say(QStringLiteral("The database cannot be built."));
        return 1;
    }
    conn.DisconnectDB();
    SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
    SaveRegistrySetting(QStringLiteral("defaultUser"), QStringLiteral("admin"), QStringLiteral("Pref"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    XSession server;
    QString where = QStringLiteral("offscreen");
    if (parser.isSet(QStringLiteral("x"))) {
        QString reason;
        if (!XSession::toolsInstalled(&reason) || !server.start(&reason) || !server.startWindowManager(&reason)) {
            say(QStringLiteral("No X server: ") + reason);
            return 1;
        }
        env.insert(QStringLiteral("DISPLAY"), server.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        where = QStringLiteral("on X (Xvfb and openbox)");
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    say(QStringLiteral("Exit by the Data menu, %1, 200 catalogs; medians of %2 runs").arg(where).arg(runs));
    std::vector<double> started, day;
    for (int run = 0; run < runs; ++run) {
        const double a = exitOfRun(work.path(), false, env);
        const double b = exitOfRun(work.path(), true, env);
        if (a < 0 || b < 0)
            return 0;
        started.push_back(a);
        day.push_back(b);
    }
    const double ms = median(day), fresh = median(started);
    const double ratio = fresh > 0 ? ms / fresh : 0;
    say(QStringLiteral("  exit just started:            %1 ms").arg(fresh, 0, 'f', 1));
    say(QStringLiteral("  exit after a day's windows:   %1 ms").arg(ms, 0, 'f', 1));
    say(QStringLiteral("  ratio: %1 %2").arg(ratio, 0, 'f', 2).arg(ratio <= 2.0 ? QStringLiteral("yes (2)") : QStringLiteral("NO (2)")));
    return 0;
}
