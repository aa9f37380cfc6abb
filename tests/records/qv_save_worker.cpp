// A test-only program: one of two workstations that save the same record over and over
// through the save cycle, each save adding one to a counter field it read. A "Record Changed"
// question is answered "Refresh Record" and the save is tried again from a new reading, so
// the counter ends at the number of saves acknowledged by all workstations unless an update
// was lost.
//
//   qv_save_worker PROVIDER DATAROOT FILENAME SERVERDB CATALOG FIELD RECORD SAVES
//
// PROVIDER 1 opens the local file DATAROOT/db/FILENAME, 2 the database SERVERDB of the test
// server (QV_PG_*). It prints "ready" once the model is loaded and waits for a line on its
// input, then "acknowledged N refreshed M" at the end; any other outcome of a save ends it
// with a message and exit code 5.

#include "OneFieldForm.h"
#include "TestConnection.h"

#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "records/windows/RecordSaveCycle.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "values/DateTimeText.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

// The user at this workstation: "Refresh Record" to every "Record Changed"; anything else is
// reported and ends the run.
class RefreshingUser : public PromptInterface
{
public:
    QString unexpected;
    PromptAnswer ask(const PromptRequest &request) override
    {
        PromptAnswer answer;
        if (request.title == QLatin1String("Record Changed")) {
            answer.result = ibrCustom2;
        } else {
            if (unexpected.isEmpty())
                unexpected = request.title + QStringLiteral(": ") + request.message;
            answer.result = ibrOk;
        }
        return answer;
    }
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
    if (args.size() != 9)
        return 2;
    dbConnection &conn = currentConnection();
    const QString opened = TestConnection::openAsWorker(args.at(1), args.at(2), args.at(3), args.at(4));
    if (!opened.isEmpty())
        return fail(opened);
    OneFieldForm form;
    form.ownerID = 7;
    for (dbTable *table : allTablesByID()) {
        if (table && table->dbName == args.at(5))
            form.table = table;
    }
    if (!form.table)
        return fail(QStringLiteral("no catalog ") + args.at(5));
    for (bool *flag : {&form.table->authSelectAnyUser, &form.table->authCreateAnyUser, &form.table->authUpdateAnyUser,
                       &form.table->authSelectOwner, &form.table->authUpdateOwner})
        *flag = true;
    for (dbColumn *column : form.table->dbColsByID) {
        column->authOwner = 2;
        column->authAnyUser = 2;
        if (column->colDBname == args.at(6))
            form.field = column;
    }
    if (!form.field)
        return fail(QStringLiteral("no field ") + args.at(6));
    form.rowID = args.at(7).toInt();
    const int saves = args.at(8).toInt();

    RefreshingUser answers;
    setPromptInterface(&answers);
    std::printf("ready\n");
    std::fflush(stdout);
    QTextStream(stdin).readLine();

    RecordSaveCycle cycle(form);
    int acknowledged = 0;
    // Every save is tried again after a refresh; a bound keeps a broken check from spinning.
    for (int attempt = 0; acknowledged < saves && attempt < saves * 50; ++attempt) {
        // The window's reading: its editor and the values the save compares with come from it.
        int status = 0;
        const RecordSaveCycle::StoredRow reading = RecordSaveCycle::readStoredValues(form.table, form.rowID, false, &status);
        if (status != 1)
            return fail(QStringLiteral("read: ") + lastErrorText());
        form.value = QString::number(reading.value(form.field->colDBname).toLongLong() + 1);
        cycle.setRetrieved(GetNowDBDateTime(22).toLongLong(), reading);
        // The user types for a moment: the other workstation may save meanwhile.
        QThread::usleep(QRandomGenerator::global()->bounded(2000));
        const int reloadsBefore = form.reloads;
        const int result = cycle.SaveRecord();
        if (!answers.unexpected.isEmpty())
            return fail(answers.unexpected);
        if (result == 1)
            ++acknowledged;
        else if (form.reloads == reloadsBefore)
            return fail(QStringLiteral("the save returned %1").arg(result));
    }
    setPromptInterface(nullptr);
    std::printf("acknowledged %d refreshed %d\n", acknowledged, form.reloads);
    std::fflush(stdout);
    conn.DisconnectDB();
    allUsersByID().RemoveByKey(QStringLiteral("7"));
    ResetCurrentUser();
    return acknowledged == saves ? 0 : 6;
}
