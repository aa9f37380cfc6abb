// The schema version check at connection time and the upgrade steps of dbDatabase.

#include "data/model/dbDatabase.h"

#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/connection/TransactionScope.h"
#include "data/query/IndexUpkeep.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "templates/OpenFaultMemory.h"
#include "templates/RelationshipIndexes.h"
#include "templates/UpgradeStepRunner.h"
#include "templates/UpgradeSteps.h"
#include "templates/UpgradeTo230.h"
#include "templates/UpgradeTo230Layouts.h"
#include "templates/UpgradeTo300.h"
#include "templates/UpgradeTo310.h"
#include "templates/UpgradeTo320.h"


#include <functional>

namespace {

enum ProcNo {
    procUpgradeDatabaseVersionOnDemand = 30101,
    procUpgradeDatabaseTo230 = 30102,
    procUpgradeDatabaseTo300 = 30105,
    procUpgradeDatabaseTo310 = 30106,
    procUpgradeDatabaseTo320 = 30107,
    procUpgradeDatabaseTo330 = 30108
};

// What the database keeps for its indexes and lacks (a database made or changed by an older
// version, by another program or under other sort rules): the sort keys of indexed text fields
// and the search index of every catalog, made beside the open on a worker; the open goes on
// at once whatever comes of it, and lists and searches read every record meanwhile. A catalog
// whose database name cannot reach SQL has no search index, and is reported once for the
// database.
void AddMissingSearchIndexes()
{
    sqlQuery q;
    SqlResult catalogs;
    if (q.directGetRows(QStringLiteral("SELECT tableDBName FROM KS_sysTables WHERE tableType IN (1, 2)"), catalogs) != 1)
        return;
    OpenFaultMemory faults(QStringLiteral("SearchIndexFailures"));
    QStringList tables;
    for (int row = 0; row < catalogs.rowCount(); ++row) {
        const QString table = catalogs.value(0, row).toString();
        if (SqlDialect::isPlainName(table))
            tables << table;
        else if (faults.found(table))
            TraceProcedure(-procUpgradeDatabaseVersionOnDemand, 5, __LINE__,
                           QStringLiteral("Not a valid database name: \"%1\"").arg(table));
    }
    faults.keep();
    IndexUpkeep::start(currentConnection(), tables);
}

const QString knownVersions = QStringLiteral("<2.2.0><2.3.0><3.0.0><3.1.0><3.2.0><3.3.0>");
const QString crlf = QStringLiteral("\r\n");

QString programVersion()
{
    return QStringLiteral(QV_VERSION_TEXT);
}

// The schema version a program version expects: its text up to the last "." and "0".
QString targetVersion()
{
    const QString version = programVersion();
    return version.left(version.lastIndexOf(QLatin1Char('.')) + 1) + QLatin1Char('0');
}

// The frame every upgrade step shares: one transaction, the step's changes, the end version
// written last, the end messages. The changes return 1 or the status that failed.
int RunUpgradeStep(int procNo, const QString &endVersion, int failureResult, const std::function<int()> &changes)
{
    TraceProcedure(procNo);
    // Without a database engine nothing is begun: the step fails with 0.
    const bool engine = SqlDialect::forProvider(currentConnection().dbProvider) != nullptr;
    TransactionScope transaction;
    int status = !engine ? 0 : (transaction.isOpen() ? changes() : statusDatabaseError);
    if (status == statusDone && currentDatabase().setDatabaseVersion(endVersion) != statusDone)
        status = statusRefused;
    if (status == statusDone)
        status = transaction.commit();
    if (status == statusDone) {
        ShowMessageBox(QStringLiteral("Database successfully upgraded to v") + endVersion, 0, 0,
                       QStringLiteral("Upgrade Success"));
        return statusDone;
    }
    transaction.rollback();
    ShowMessageBox(QStringLiteral("Failed to upgrade database version to v") + endVersion, 2, 0,
                   QStringLiteral("Upgrade Failure"));
    return failureResult != 0 ? failureResult : status;
}

} // namespace

int dbDatabase::UpgradeDatabaseVersionOnDemand()
{
    TraceProcedure(procUpgradeDatabaseVersionOnDemand);
    const QString stored = GetDatabaseVersion();
    if (!knownVersions.contains(QLatin1Char('<') + stored + QLatin1Char('>'))) {
        ShowMessageBox(QStringLiteral("Unknown database or database version!") + crlf + crlf
                           + QStringLiteral("Database Version: ") + stored + crlf + QStringLiteral("Quorvel Version: ")
                           + programVersion() + crlf + crlf
                           + QStringLiteral("Please upgrade Quorvel to the latest version."),
                       1, 0, QStringLiteral("Version conflict"));
        return -1;
    }
    if (stored == targetVersion()) {
        // A database of this version made before its relationship columns were indexed gets
        // the missing indexes; the open goes on whatever comes of them.
        RelationshipIndexes::AddMissing(procUpgradeDatabaseVersionOnDemand);
        AddMissingSearchIndexes();
        return 1;
    }

    dbConnection &conn = currentConnection();
    const QStringList lines = {
        QStringLiteral("An older version of database (v") + stored + QStringLiteral(") is detected."),
        QStringLiteral("Quorvel needs to upgrade your database to the latest version."),
        QString(),
        QStringLiteral("Before proceeding with upgrade make sure that;"),
        QString(),
        QStringLiteral("1- You have a recent backup of your current database in a safe place,  "),
        QStringLiteral("2- No other users are connected to the database.  "),
        QString(),
        QStringLiteral("Click Cancel to exit Quorvel if you are not ready to upgrade now.  "),
        QString(),
        QStringLiteral("WARNING!"),
        QStringLiteral("UPGRADE PROCESS MAY TAKE SEVERAL MINUTES DEPENDING "),
        QStringLiteral("ON YOUR DATA SIZE AND QUORVEL MAY APPEAR UNRESPONSIVE.   "),
        QStringLiteral("PLEASE DO NOT ATTEMPT TO TERMINATE THE SOFTWARE. "),
        QString(),
        QStringLiteral("Proceed with upgrade?")};
    const int answer = ShowMessageBox(lines.join(crlf), 1, 5,
                                      QStringLiteral("Database Upgrade Required (") + conn.sLocalDBName
                                          + QStringLiteral(") - Quorvel"),
                                      0, false, false, {QStringLiteral(" Upgrade "), QStringLiteral("Cancel")});
    if (answer != ibrCustom1)
        return -2;

    // A failed compaction leaves the file as it was; the steps run on it either way.
    conn.CompactDatabase();

    PushPopMousePointer(11);
    int outcome = 0;
    struct Step {
        const char *from;
        int (dbDatabase::*run)();
    };
    static const Step chain[] = {{"2.2.0", &dbDatabase::UpgradeDatabaseTo230},
                                 {"2.3.0", &dbDatabase::UpgradeDatabaseTo300},
                                 {"3.0.0", &dbDatabase::UpgradeDatabaseTo310},
                                 {"3.1.0", &dbDatabase::UpgradeDatabaseTo320},
                                 {"3.2.0", &dbDatabase::UpgradeDatabaseTo330}};
    bool failed = false;
    for (const Step &step : chain) {
        if (GetDatabaseVersion() != QLatin1String(step.from))
            continue;
        outcome = (this->*step.run)();
        if (outcome != 1) {
            failed = true;
            break;
        }
    }
    if (!failed && GetDatabaseVersion() == QLatin1String("3.3.0"))
        outcome = 1;
    PushPopMousePointer(-1);

    if (outcome == 1)
        AddMissingSearchIndexes();
    if (outcome == 1)
        ShowMessageBox(QStringLiteral("Upgrade completed successfully!"), 0, 0, QStringLiteral("Success"));
    else
        ShowMessageBox(QStringLiteral("Upgrade failed!") + crlf + QStringLiteral("Please contact support for detailed investigation."),
                       2, 0, QStringLiteral("Failure"));
    return outcome;
}

int dbDatabase::UpgradeDatabaseTo230()
{
    return RunUpgradeStepFrom(QStringLiteral("2.2.0"));
}

int dbDatabase::UpgradeDatabaseTo300()
{
    return RunUpgradeStepFrom(QStringLiteral("2.3.0"));
}

int dbDatabase::UpgradeDatabaseTo310()
{
    return RunUpgradeStepFrom(QStringLiteral("3.0.0"));
}

int dbDatabase::UpgradeDatabaseTo320()
{
    return RunUpgradeStepFrom(QStringLiteral("3.1.0"));
}

int dbDatabase::UpgradeDatabaseTo330()
{
    return RunUpgradeStepFrom(QStringLiteral("3.2.0"));
}

namespace {

// 3.3.0 adds the long-text column configData to the configuration rows, with its field row,
// and the indexes of the relationship columns.
int UpgradeTo330()
{
    sqlQuery q;
    const int created = q.sqlCreateColumn(QStringLiteral("KS_sysConfig"), QStringLiteral("configData"), 2,
                                          QString(), false);
    if (created != 1)
        return created == 0 ? -1 : created;
    const int tableID = q.directGetValue(QStringLiteral("SELECT ID FROM KS_sysTables WHERE "
                                                        "tableDBName='KS_sysConfig' AND tableCode=3"))
                            .toString()
                            .toInt();
    if (tableID == 0)
        return -1;
    // An unregistered column would never be written by the statement builder: a failed
    // field row fails the step.
    const int registered = q.directInsertIntoSysColumns(QStringLiteral("configData"), QStringLiteral("configData"),
                                                        tableID, 2, 4, QString());
    if (registered != 1)
        return -3;
    return RelationshipIndexes::AddMissing(procUpgradeDatabaseTo330);
}

} // namespace

// Each step's changes are a class of their own; the frame gives the transaction, the version
// row and the messages. The step to 2.3.0 fails with the status that failed, the others with -1.
int RunUpgradeStepFrom(const QString &startVersion)
{
    if (startVersion == QLatin1String("2.2.0"))
        return RunUpgradeStep(procUpgradeDatabaseTo230, QStringLiteral("2.3.0"), 0, [] {
            UpgradeStepRunner step(procUpgradeDatabaseTo230);
            if (UpgradeTo230(step).run())
                UpgradeTo230Layouts(step).run();
            return step.result();
        });
    if (startVersion == QLatin1String("2.3.0"))
        return RunUpgradeStep(procUpgradeDatabaseTo300, QStringLiteral("3.0.0"), -1, [] {
            UpgradeStepRunner step(procUpgradeDatabaseTo300);
            UpgradeTo300(step).run();
            return step.result();
        });
    if (startVersion == QLatin1String("3.0.0"))
        return RunUpgradeStep(procUpgradeDatabaseTo310, QStringLiteral("3.1.0"), -1, [] {
            UpgradeStepRunner step(procUpgradeDatabaseTo310);
            UpgradeTo310(step).run();
            return step.result();
        });
    if (startVersion == QLatin1String("3.1.0"))
        return RunUpgradeStep(procUpgradeDatabaseTo320, QStringLiteral("3.2.0"), -1, [] {
            UpgradeStepRunner step(procUpgradeDatabaseTo320);
            UpgradeTo320(step).run();
            return step.result();
        });
    if (startVersion == QLatin1String("3.2.0"))
        return RunUpgradeStep(procUpgradeDatabaseTo330, QStringLiteral("3.3.0"), -1, UpgradeTo330);
    return 0;
}
