/*
 * Drives the copy as a chain of steps over one target connection: connect, confirm, mark, drop,
 * create the structure, copy the rows, compare the counts, unmark. The result code of each step
 * decides whether the next one runs, and nothing already done is rolled back on an early return.
 * Run wraps the chain, turns exceptions into a message and closes the connection, while the chain
 * itself reports the expected failures where they occur.
 */
#include "data/model/ServerMigration.h"

#include "common/MessageBox.h"
#include "common/ProgressReporter.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "common/qvApplication.h"
#include "data/connection/dbConnection.h"

#include <exception>

namespace {

enum : int { procRun = 4125 };

const QString lineBreak = QStringLiteral("\r\n");
const QString recreateAdvice = QStringLiteral("Beware that, the target database should be recreated as an empty database ")
                               + lineBreak + QStringLiteral("before attempting the transfer again.");

void report(const QString &text, int msgType, const QString &title = QStringLiteral("Transfer Report"))
{
    ShowMessageBox(text, msgType, 0, title, ibrOk);
}

// What the copy leaves behind: the files stored in this computer's data folder keep their
// contents there (only their rows go to the server). "" when there are none.
QString filesLeftHere()
{
    constexpr int storedInDataFolder = 2;
    dbConnection &source = currentConnection();
    const SqlResult counted = source.Execute(
        QStringLiteral("SELECT COUNT(*) FROM KS_sysFiles WHERE fStoreMode = %1").arg(storedInDataFolder));
    // A count that fails is taken as 0, so the outcome message then simply leaves out the note
    // about files.
    const qlonglong files = counted.ok ? counted.value(0, 0).toLongLong() : 0;
    if (files <= 0)
        return QString();
    // Each arg() fills only the literal it is attached to, so a percent sign in the folder path
    // cannot disturb the other parts.
    return (files == 1 ? QStringLiteral("1 attached file stayed") : QStringLiteral("%1 attached files stayed").arg(files))
           + QStringLiteral(" in this computer's data folder (%1): ").arg(source.sLocalFileFolder)
           + (files == 1 ? QStringLiteral("its record was transferred, but its contents are not on the server.")
                         : QStringLiteral("their records were transferred, but their contents are not on the server."))
           + lineBreak
           + (files == 1 ? QStringLiteral("Other computers cannot open it.") : QStringLiteral("Other computers cannot open them."));
}

// Returns the codes of Run except -4, which stands for an exception leaving this function. Until
// the user has confirmed, the steps only connect and ask; from the mark onwards every exit but the
// successful one leaves the mark set.
int runSteps(ProgressReporter &progress, const ServerMigrationTarget &settings, dbConnection &target)
{
    target.dbProvider = 2;
    target.sRemoteHostName = settings.hostName;
    target.sRemoteServiceName = settings.serviceName;
    target.sRemotePort = settings.port;
    target.sRemoteDBName = settings.databaseName;
    target.sRemoteUname = settings.userName;
    target.sRemotePass = settings.password;
    // lastErrorText() is read while the message is being built, before another database call can
    // replace the text.
    if (target.ConnectDB(false) != 1) {
        report(QStringLiteral("Could not connect to target database!") + lineBreak
                   + QStringLiteral("Please check connection information") + lineBreak + lineBreak + lastErrorText(),
               2, QStringLiteral("Connection Failure"));
        return -1;
    }

    // Only this program's tables go, but whatever they hold is lost: the user confirms first.
    const QString question = QStringLiteral("All tables of %1 in database \"%2\" on \"%3\" will be dropped and "
                                            "created again. Proceed?")
                                 .arg(currentApplication().sDisplayName(), settings.databaseName, settings.hostName);
    // Any answer other than ibrYes ends the run with 0, while the target's tables are still
    // untouched.
    if (ShowMessageBox(question, 3, 2, QStringLiteral("Transfer Warning"), ibrNo) != ibrYes) {
        report(QStringLiteral("Transfer canceled."), 0);
        return 0;
    }
    // The mark comes first and goes last: a copy cut short anywhere leaves it, and the program
    // refuses to open a database that carries it.
    if (target.DBMIGRATION_MarkInProgress(true) != 1) {
        report(QStringLiteral("Transfer canceled.") + lineBreak + QStringLiteral("Could not prepare the remote database.")
                   + lineBreak + lineBreak + lastErrorText(),
               2);
        return -1;
    }
    // The mark is already set here, so a drop that stops halfway leaves a target the program will
    // not open.
    if (target.DBMIGRATION_DropAllTables() != 1) {
        report(QStringLiteral("Transfer canceled.") + lineBreak
                   + QStringLiteral("Could not drop existing tables on remote database."),
               2);
        return -1;
    }

    // The result is not const because the user's answer below can turn an error code into the code
    // for a cancelled copy.
    int structure = target.DBMIGRATION_CopyStructureToMSSQL(progress);
    if (structure == -3 || structure == -4) {
        const QString text = QStringLiteral("Transfer of structural information completed with error(s). ") + lineBreak
                             + QStringLiteral("The target database might be corrupt and may not work correctly.")
                             + lineBreak + QStringLiteral("Do you wish to continue with data transfer?");
        const int answer = ShowMessageBox(text, 1, 5, QStringLiteral("Transfer Failure"), 0, false, false,
                                          {QStringLiteral("Continue with data transfer"),
                                           QStringLiteral("Stop transfer and exit")});
        // Choosing to stop is mapped to -2, so it shares the exit of a copy cancelled during the
        // structure step: a result of -3 answered with the second button becomes -2 and returns
        // just below. Continuing keeps the original code for the check after the rows.
        if (answer != ibrCustom1)
            structure = -2;
    }
    if (structure == -2) {
        report(QStringLiteral("Transfer canceled.") + lineBreak + recreateAdvice, 0);
        return -2;
    }

    // A cancelled copy (-2) skips the comparison, since missing rows are expected then; the list
    // stays empty and the cancel branch further down is reached.
    const int records = target.DBMIGRATION_CopyRecordsToMSSQL(progress);
    // Whatever the copy reported, the target counts as complete only when every table's rows
    // and every Binary Data field's contents arrived.
    const QStringList missing = records == -2 ? QStringList() : target.DBMIGRATION_CompareCounts(progress);
    // The comparison can overrule a good result: if the copy reports no error but one table comes
    // out short, the list has one entry and the run still ends with -3.
    if (records == -3 || records == -4 || !missing.isEmpty()) {
        QString text = QStringLiteral("Transfer of user data completed with error(s). ") + lineBreak
                       + QStringLiteral("The target database might be corrupt and may not work correctly.") + lineBreak
                       + recreateAdvice;
        if (!missing.isEmpty())
            text += lineBreak + lineBreak + QStringLiteral("Not transferred:") + lineBreak + missing.join(lineBreak);
        if (const QString leftHere = filesLeftHere(); !leftHere.isEmpty())
            text += lineBreak + lineBreak + leftHere;
        report(text, 1);
        return -3;
    }
    // The rows copied before the cancel stay in the target, which is why the message asks for a
    // new database.
    if (records == -2) {
        report(QStringLiteral("Transfer canceled.") + lineBreak
                   + QStringLiteral("Beware that, the target database should be deleted and recreated as a new empty "
                                    "database ")
                   + lineBreak + QStringLiteral("before attempting the transfer again."),
               1);
        return -2;
    }
    // The user chose to go on after structural errors, so the target keeps its mark even though
    // the rows arrived. No further message is needed, because the question already warned him.
    if (structure == -3)
        return -3;
    // This has to stay the last change to the target: once the mark is gone, the program accepts
    // the database. If removing it fails, the result is -3 although the counts matched.
    if (target.DBMIGRATION_MarkInProgress(false) != 1) {
        report(QStringLiteral("Every record was transferred, but the remote database could not be marked as complete.")
                   + lineBreak + lineBreak + lastErrorText(),
               1);
        return -3;
    }
    // A complete copy closes without a word, unless files stay behind on this computer.
    if (const QString leftHere = filesLeftHere(); !leftHere.isEmpty())
        report(QStringLiteral("Transfer completed.") + lineBreak + lineBreak + leftHere, 0);
    return 1;
}

} // namespace

QString ServerMigration::unfinishedTargetText()
{
    return QStringLiteral("This database is the target of a transfer from a local database that did not finish.") + lineBreak
           + QStringLiteral("Its data is incomplete: it must be recreated as an empty database and the transfer run again.");
}

int ServerMigration::Run(ProgressReporter &progress, const ServerMigrationTarget &settings)
{
    TraceProcedure(procRun);
    dbConnection target;
    // Keeps -4 only when runSteps throws, because the assignment below then never happens.
    int result = -4;
    try {
        result = runSteps(progress, settings, target);
    } catch (const std::exception &error) {
        report(QStringLiteral("Error during migration process") + lineBreak + lineBreak + QString::fromLocal8Bit(error.what()),
               2, QStringLiteral("Transfer Failure"));
    } catch (...) {
        // An exception not derived from std::exception carries no text to show, so the message
        // stays general.
        report(QStringLiteral("Error during migration process"), 2, QStringLiteral("Transfer Failure"));
    }
    // Standing after the handlers, this runs on every outcome, including a refused connection or
    // an exception halfway through the copy.
    target.DisconnectDB();
    return result;
}
