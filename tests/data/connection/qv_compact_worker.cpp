// A test-only program that the fault tests start beside themselves, and kill:
//
//   qv_compact_worker DATAROOT DBNAME compact|snapshot
//       opens the local database file and compacts it, or takes snapshots of it, over and over
//       until it is killed; it prints "ready" once the database is open, and one line per
//       finished round.
//   qv_compact_worker DATAROOT DBNAME write FIRSTID ROWS
//       prints "ready", reads a line with a number of milliseconds, waits that long, opens the
//       database (printing "open after N ms") and inserts ROWS rows into table t, with the
//       identifiers from FIRSTID on, one every 20 ms, printing "committed ID" after each.
//   qv_compact_worker DATAROOT DBNAME snapshot-at YYYYMMDDHHNNSS
//       with its clock standing at that moment, prints "ready", reads a line and takes one
//       snapshot of the database, printing its result.

#include "common/Clock.h"
#include "common/ManualClock.h"
#include "common/Trace.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int writeRows(dbConnection &conn, qint64 firstID, int rows)
{
    say(QStringLiteral("ready"));
    const int delayMs = QTextStream(stdin).readLine().toInt();
    QThread::msleep(delayMs);
    QElapsedTimer opening;
    opening.start();
    if (conn.ConnectDB(false) != 1) {
        say(QStringLiteral("failed ") + lastErrorText());
        return 3;
    }
    say(QStringLiteral("open after %1 ms").arg(opening.elapsed()));
    const QString text(1000, QLatin1Char('w'));
    for (int i = 0; i < rows; ++i) {
        const qint64 id = firstID + i;
        const SqlResult result =
            conn.Execute(QStringLiteral("INSERT INTO t (id, v) VALUES (%1, '%2')").arg(id).arg(text), false);
        if (!result.ok) {
            say(QStringLiteral("failed ") + result.errorText);
            return 4;
        }
        say(QStringLiteral("committed %1").arg(id));
        QThread::msleep(20);
    }
    conn.DisconnectDB();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString dataRoot = args.at(1);
    const QString mode = args.at(3);
    setDbBackupFolder(dataRoot + QStringLiteral("backup/"));
    dbConnection &conn = currentConnection();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRoot);
    conn.sLocalDBName = args.at(2);

    if (mode == QLatin1String("write") && args.size() == 6)
        return writeRows(conn, args.at(4).toLongLong(), args.at(5).toInt());
    if (mode == QLatin1String("snapshot-at") && args.size() == 5) {
        QDateTime moment = QDateTime::fromString(args.at(4), QStringLiteral("yyyyMMddHHmmss"));
        static ManualClock clock(moment);
        setClock(&clock);
        say(QStringLiteral("ready"));
        QTextStream(stdin).readLine();
        const int result = conn.CreateDatabaseBackup();
        say(QString::number(result));
        if (result != 1)
            say(lastErrorText());
        return 0;
    }

    if (conn.ConnectDB(false) != 1)
        return 3;
    say(QStringLiteral("ready"));
    const bool compacting = mode == QLatin1String("compact");
    for (int round = 1;; ++round) {
        const int result = compacting ? conn.CompactDatabase() : conn.CreateDatabaseBackup();
        if (result != 1)
            return 4;
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}
