// The first logon of the day on a large local database file against a later start.
//
// Builds the benchmarks' items catalog of a million records (--records N) in the database file
// where a start looks for it, with the connection saved and the administrator's login
// remembered. Then starts the program in a child process, offscreen, first with an empty backup
// folder (the first logon of the day: the backup at start is due) and then again (a backup of
// the day exists), for the given number of rounds. Each child times Main from its first line
// until its window's thread is idle again (a zero timer has come through the event loop) and
// leaves it in a file; the parent prints the best of each and their ratio. The target is within
// 1.5.
//
//   bench_first_logon [--records N] [--rounds N]
//
// The exit status is 0 whatever the figures; 1 when the database cannot be built or a start
// fails.

#include "BenchSupport.h"
#include "ItemsCatalog.h"

#include "app/Main.h"
#include "app/ShutdownApplication.h"
#include "app/StartupHooks.h"
#include "data/connection/dbConnection.h"
#include "mainwindow/frmMain.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "users/CurrentUser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>

using BenchSupport::msSince;
using BenchSupport::say;

namespace {

// The file in which a start leaves its busy time.
QString resultFile(const QString &home)
{
    return home + QStringLiteral("/busy.txt");
}

// A start of the program on the home folder the parent made; leaves its busy time in the
// result file.
int child(const QString &home)
{
    QElapsedTimer timer;
    timer.start();
    Main();
    frmMain *main = loadedMainWindow();
    if (!main || !main->isActivated() || !bLoginSucceeded()) {
        say(QStringLiteral("Nobody was logged on."));
        ShutdownApplication();
        return 1;
    }
    // Idle again: a zero timer comes through the event loop once everything queued before it ran.
    // The shutdown then runs inside the event loop, as the program's own does, so that the
    // windows it releases are deleted before the loop ends.
    double busy = 0;
    QTimer::singleShot(0, [&] {
        busy = msSince(timer);
        ShutdownApplication();
    });
    QCoreApplication::exec();
    QFile result(resultFile(home));
    if (!result.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    result.write(QByteArray::number(busy, 'f', 1));
    return 0;
}

// Starts a child on the home folder; its busy time, or -1.
double runChild(const QString &program, const QString &home)
{
    QFile::remove(resultFile(home));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {QStringLiteral("--child"), home});
    QFile result(resultFile(home));
    if (!process.waitForFinished(600000) || process.exitCode() != 0 || !result.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("  a start failed"));
        return -1;
    }
    bool ok = false;
    const double busy = result.readAll().toDouble(&ok);
    return ok ? busy : -1;
}

// Makes the backup at start due again: no backup of the day, and no due time set.
bool makeBackupDue(const QString &database, const QString &backups)
{
    QDir(backups).removeRecursively();
    QDir().mkpath(backups);
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(database).constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, "DELETE FROM KS_sysConfig WHERE configUserID=0 AND configName IN "
                                        "('dbAutoBackupNextTime','dbAutoBackupLastTime')",
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool isChild = argc == 3 && qstrcmp(argv[1], "--child") == 0;
    if (isChild)
        BenchSupport::useFolderAsHome(QString::fromLocal8Bit(argv[2]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InstallStartupHooks();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (isChild)
        return child(QString::fromLocal8Bit(argv[2]));

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("records"), QStringLiteral("Number of records."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Number of rounds."), QStringLiteral("N")});
    parser.process(app);
    const int records = BenchSupport::positiveOption(parser, QStringLiteral("records"), 1000000);
    const int rounds = BenchSupport::positiveOption(parser, QStringLiteral("rounds"), 3);
    if (records == 0 || rounds == 0)
        return 1;

    QTemporaryDir work;
    BenchSupport::useFolderAsHome(work.path());
    InitializeEnvironment();
    QString error;
    dbConnection &conn = currentConnection();
    if (!ItemsCatalog::buildLocal(work.path() + QStringLiteral("/Documents/Quorvel"), QStringLiteral("norbdb.ksdb"),
                                  records, &error)
        || conn.SaveConnectionInfo() != 1) {
        say(QStringLiteral("The database cannot be built: ") + error);
        return 1;
    }
    conn.DisconnectDB();
    SavePrefSetting(QStringLiteral("RememberPass"), QStringLiteral("1"));
    SaveRegistrySetting(QStringLiteral("defaultUser"), QStringLiteral("admin"), QStringLiteral("Pref"));
    const QString backups = work.path() + QStringLiteral("/Documents/Quorvel/data/backup");
    say(QStringLiteral("First logon of the day with %1 records against a later start, best of %2").arg(records).arg(rounds));

    double first = -1, later = -1;
    for (int round = 0; round < rounds; ++round) {
        if (!makeBackupDue(conn.getLocalDBfullPath(), backups)) {
            say(QStringLiteral("  the database cannot be prepared"));
            return 1;
        }
        const double a = runChild(QCoreApplication::applicationFilePath(), work.path());
        const double b = runChild(QCoreApplication::applicationFilePath(), work.path());
        if (a < 0 || b < 0)
            return 1;
        if (QDir(backups).entryList({QStringLiteral("*.bak")}, QDir::Files).size() != 1) {
            say(QStringLiteral("  the first start made no backup"));
            return 1;
        }
        first = first < 0 ? a : std::min(first, a);
        later = later < 0 ? b : std::min(later, b);
    }
    const double ratio = first / std::max(later, 0.001);
    say(QStringLiteral("  first logon of the day, busy until idle: %1 ms").arg(first, 0, 'f', 1));
    say(QStringLiteral("  later start, busy until idle:            %1 ms").arg(later, 0, 'f', 1));
    say(QStringLiteral("  ratio: %1 %2").arg(ratio, 0, 'f', 2).arg(ratio <= 1.5 ? QStringLiteral("yes (1.5)") : QStringLiteral("NO (1.5)")));
    return 0;
}
