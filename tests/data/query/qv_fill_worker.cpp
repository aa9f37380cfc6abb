// A test-only program: the first open at this version of a database of an earlier form, which
// makes what the database keeps for its indexes on its worker and is killed half-way by the test.
//
//   qv_fill_worker PROVIDER DATAROOT FILENAME SERVERDB
//
// PROVIDER 1 opens the local file DATAROOT/db/FILENAME, 2 the database SERVERDB of the test
// server (QV_PG_*). It prints "filling" once the worker runs and "done" when it is through.

#include "TestConnection.h"

#include "data/connection/dbConnection.h"
#include "data/query/IndexFiller.h"
#include "data/query/IndexUpkeep.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    const QString opened = TestConnection::openAsWorker(args.at(1), args.at(2), args.at(3), args.at(4));
    if (!opened.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened));
        return 5;
    }
    dbConnection &conn = currentConnection();
    IndexUpkeep::start(conn);
    std::printf("filling\n");
    std::fflush(stdout);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!conn.backgroundWork() || !conn.backgroundWork()->running()) {
            std::printf("done\n");
            std::fflush(stdout);
            app.quit();
        }
    });
    poll.start(20);
    return app.exec();
}
