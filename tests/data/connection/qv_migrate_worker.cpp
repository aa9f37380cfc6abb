// A test-only program that a test starts and kills at random moments: it opens a local
// database file with its model and copies it into a database of the test server (QV_PG_*),
// answering the question before the drop with Yes and any transfer error with "Stop transfer".
//
//   qv_migrate_worker DATAROOT DBNAME SERVERDB
//
// It prints "ready" once the model is loaded, waits for a line on its input, copies, and
// prints the copy's result.

#include "ProgressRecorder.h"
#include "TestPg.h"

#include "common/PromptInterface.h"
#include "data/connection/dbConnection.h"
#include "data/model/ServerMigration.h"
#include "data/model/dbDatabase.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

class TransferringUser : public PromptInterface
{
public:
    PromptAnswer ask(const PromptRequest &request) override
    {
        PromptAnswer answer;
        answer.result = request.title == QLatin1String("Transfer Warning") ? ibrYes : ibrCustom2;
        // A complete copy ends with the note of the files that stay on this computer.
        const bool completed = request.title == QLatin1String("Transfer Report")
                               && request.message.startsWith(QLatin1String("Transfer completed."));
        if (request.title != QLatin1String("Transfer Warning") && !completed)
            std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(request.message));
        return answer;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    dbConnection &conn = currentConnection();
    conn.dbProvider = 1;
    conn.setLocalDataPath(args.at(1));
    conn.sLocalDBName = args.at(2);
    if (conn.ConnectDB(false) != 1 || currentDatabase().ReloadTableStructures() != 1)
        return 3;
    TransferringUser user;
    setPromptInterface(&user);
    std::printf("ready\n");
    std::fflush(stdout);
    QTextStream(stdin).readLine();

    const TestPg::Params p = TestPg::params();
    ServerMigrationTarget target;
    target.hostName = p.host;
    target.port = QString::number(p.port);
    target.databaseName = args.at(3);
    target.userName = p.user;
    target.password = p.password;
    ProgressRecorder progress;
    const int result = ServerMigration::Run(progress, target);
    setPromptInterface(nullptr);
    std::printf("%d\n", result);
    std::fflush(stdout);
    conn.DisconnectDB();
    return 0;
}
