// A test-only program: recalculates the computed fields of every record of a catalog and stops
// in the middle, so that the test can kill it there.
//
//   qv_recalc_worker PROVIDER DATAROOT FILENAME SERVERDB CATALOG HOLDAT
//
// PROVIDER 1 opens the local file DATAROOT/db/FILENAME, 2 the database SERVERDB of the test
// server (QV_PG_*). The run goes as the program's recalculation goes; when it reports record
// number HOLDAT done it prints "held" and waits (for the kill). A run that ends before prints
// its result. Any failure ends it with a message and exit code 5.

#include "TestConnection.h"

#include "common/ProgressReporter.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {

// The progress window of the run: it holds the run at one record for good.
class HoldingProgress : public ProgressReporter
{
public:
    explicit HoldingProgress(int holdAt) : m_holdAt(holdAt) {}
    void topProgressValue(double) override {}
    void IncrementProgressByOne() override {}
    void curProgressValue(double value) override
    {
        if (int(value) != m_holdAt)
            return;
        std::printf("held\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    }
    void curProgressInfo(const QString &) override {}
    bool retIsCanceled() const override { return false; }
    int retResult() const override { return 0; }

private:
    int m_holdAt;
};

int fail(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 5;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    dbConnection &conn = currentConnection();
    const QString opened = TestConnection::openAsWorker(args.at(1), args.at(2), args.at(3), args.at(4));
    if (!opened.isEmpty())
        return fail(opened);
    dbTable *catalog = nullptr;
    for (dbTable *table : allTablesByID()) {
        if (table && table->dbName == args.at(5))
            catalog = table;
    }
    if (!catalog)
        return fail(QStringLiteral("no catalog ") + args.at(5));
    // Every record and field, as the user with every right sees them.
    for (dbTable *table : allTablesByID()) {
        for (bool *flag : {&table->authSelectAnyUser, &table->authSelectOwner})
            *flag = true;
        for (dbColumn *column : table->dbColsByID) {
            column->authOwner = 2;
            column->authAnyUser = 2;
        }
    }
    HoldingProgress progress(args.at(6).toInt());
    const int result = catalog->ProgressRecalcComputedFieldsForAllRecords(&progress);
    std::printf("%d\n", result);
    conn.DisconnectDB();
    return 0;
}
