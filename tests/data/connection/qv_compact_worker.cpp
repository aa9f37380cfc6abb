// A test-only program that a test starts and kills at random moments: it opens a local
// database file and compacts it, or takes snapshots of it, over and over until it is killed.
//
//   qv_compact_worker DATAROOT DBNAME compact|snapshot
//
// It prints "ready" once the database is open, and one line per finished round.

#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString dataRoot = args.at(1);
    setDbBackupFolder(dataRoot + QStringLiteral("backup/"));
    dbConnection &conn = currentConnection();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRoot);
    conn.sLocalDBName = args.at(2);
    if (conn.ConnectDB(false) != 1)
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    const bool compacting = args.at(3) == QLatin1String("compact");
    for (int round = 1;; ++round) {
        const int result = compacting ? conn.CompactDatabase() : conn.CreateDatabaseBackup();
        if (result != 1)
            return 4;
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}
