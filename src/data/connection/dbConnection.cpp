/*
 * Opens, runs and repairs one database connection, to a local SQLite file or a server, through the
 * ConnectionEngine that dbProvider selects. ConnectDB opens a named Qt database and closeHandle
 * takes it down again. The Execute functions make one attempt through runOnce or runBoundOnce, and
 * a second after a reconnect if the first found the connection lost. m_levels is the stack of open
 * transaction levels: BeginTrans pushes, CommitTrans and Rollback pop. While it holds a level, the
 * Execute functions neither probe nor reconnect, because a new handle would not carry the
 * transaction on.
 */
#include "data/connection/dbConnection.h"

#include "data/connection/BackgroundSnapshot.h"
#include "data/connection/ConnectionWork.h"

#include "common/CommandLine.h"
#include "data/connection/BoundStatement.h"
#include "common/PathHelpers.h"
#include "common/PromptInterface.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "common/qvApplication.h"
#include "data/connection/ConnectionEngine.h"
#include "data/connection/RosterGate.h"
#include "common/ShutdownHook.h"
#include "data/connection/SqlErrorLog.h"
#include "system/Cipher.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace {

// Procedure numbers of the connection.
enum : int {
    // TraceProcedure gets these numbers on entry; the traces of something gone wrong pass the same
    // number negated.
    procIsAlive = 4101,
    procConnectionCount = 4102,
    procConnectDB = 4103,
    procDisconnectDB = 4104,
    procReloadSaved = 4105,
    procSaveConnection = 4106,
    procBeginTrans = 4107,
    procCommitTrans = 4108,
    procRollback = 4109,
    procErrorDialog = 4110,
    procExecute = 4115,
    procReconnect = 4116,
    procOfferRetry = 4117
};

// Stands in for the engine's own message when the local database file is no longer there
// (reportStatementFailure).
const QString notAccessibleText = QStringLiteral("Could not access database, check network connection");

// An empty path stays empty, so that an unset folder does not turn into the root folder "/".
QString withSlash(QString path)
{
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Id128 leaves out the braces and dashes, which makes exactly 32 hexadecimal digits.
QString uniqueCode32()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

// True when a new file can be created in the folder (and is removed again).
bool isFolderWritable(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QFile probe(withSlash(folder) + uniqueCode32() + QStringLiteral(".tmp"));
    // NewOnly refuses an existing file, so the probe can neither overwrite nor remove one that was
    // there before.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

QString sqliteCode(const QSqlError &error)
{
    return error.nativeErrorCode();
}

// Qt keeps connections by name for the whole process, so each object needs a name of its own;
// atomic, so that two threads cannot draw the same number.
std::atomic<int> connectionCounter{0};

} // namespace

dbConnection::dbConnection()
    : m_connName(QStringLiteral("qv-connection-%1").arg(++connectionCounter))
{
}

dbConnection::~dbConnection()
{
    // Ends the background work and the engine side of the prepared statements first; the loop
    // below then only cuts their pointers back to this object.
    closeHandle();
    // A prepared statement that outlives its connection is left without one.
    for (BoundStatement *statement : std::as_const(m_boundStatements))
        statement->m_connection = nullptr;
}

// Tells that the handle is open on this side, not that the server still answers;
// probeConnectionLost asks that. ConnectDB sets m_engine only after a complete open, so after a
// true answer m_engine can be used without a null check.
bool dbConnection::isAlive() const
{
    TraceProcedure(procIsAlive);
    if (dbProvider != 1 && dbProvider != 2)
        return false;
    // A name that holds no connection gives an invalid database, which is not open.
    return m_engine && QSqlDatabase::database(m_connName, false).isOpen();
}

// The subfolders are appended as they are, so sNewPath must end with a slash: "/data/" gives
// "/data/db/", but "/data" would give "/datadb/".
void dbConnection::setLocalDataPath(const QString &sNewPath)
{
    sLocalDataRootFolder = sNewPath;
    sLocalDBFolder = sNewPath + QStringLiteral("db/");
    sLocalFileFolder = sNewPath + QStringLiteral("bin/");
    sLocalCacheFolder = sNewPath + QStringLiteral("cache/");
    sDefaultBackupFolder = sNewPath + QStringLiteral("backup/");
}

// The values are matched to the members of LocalFileSettings by position: a new member needs its
// place here in the same order, and its line in setLocalFileSettings.
dbConnection::LocalFileSettings dbConnection::localFileSettings() const
{
    return {dbProvider,        sLocalDataRootFolder, sLocalDBFolder, sLocalFileFolder,
            sLocalCacheFolder, sDefaultBackupFolder, sLocalDBName,   sLocalPass};
}

// Changes the settings only. A handle that is already open stays on its old file until the next
// ConnectDB.
void dbConnection::setLocalFileSettings(const LocalFileSettings &settings)
{
    dbProvider = settings.provider;
    sLocalDataRootFolder = settings.dataRoot;
    sLocalDBFolder = settings.dbFolder;
    sLocalFileFolder = settings.fileFolder;
    sLocalCacheFolder = settings.cacheFolder;
    sDefaultBackupFolder = settings.backupFolder;
    sLocalDBName = settings.fileName;
    sLocalPass = settings.password;
}

QString dbConnection::getLocalDBfullPath() const
{
    return sLocalDBFolder + sLocalDBName;
}

QString dbConnection::regProfileBranch()
{
    return QStringLiteral("Database");
}

// Only the local file has a roster of its holders to count; for a server the answer is a fixed 1,
// whatever other clients it has.
int dbConnection::GetConnectionCount() const
{
    TraceProcedure(procConnectionCount);
    switch (dbProvider) {
    case 1:
        return ConnectionRoster::countHolders(getLocalDBfullPath());
    case 2:
        return 1;
    default:
        return 0;
    }
}

// The result shares the connection, so a caller must let go of it before the next reconnect: Qt's
// removeDatabase expects no copy still in use.
QSqlDatabase dbConnection::database() const
{
    if (!QSqlDatabase::contains(m_connName))
        return QSqlDatabase();
    return QSqlDatabase::database(m_connName, false);
}

// Takes ownership of the work. A connection has one at a time, so the earlier one is ended before
// it is replaced.
void dbConnection::startBackgroundWork(std::unique_ptr<ConnectionWork> work)
{
    endBackgroundWork();
    m_backgroundWork = std::move(work);
}

void dbConnection::endBackgroundWork()
{
    if (m_backgroundWork)
        m_backgroundWork->end();
    m_backgroundWork.reset();
}

// May be called with nothing open, as ConnectDB does before each open and after a failed one. The
// bound statements are released but stay in m_boundStatements, so that runBoundOnce can prepare
// them again on the next handle. Transaction levels are not touched here.
void dbConnection::closeHandle()
{
    endBackgroundWork();
    // The engine's prepared statements end before the handle they were prepared on.
    for (BoundStatement *statement : std::as_const(m_boundStatements))
        statement->release();
    m_roster.leave();
    m_engine = nullptr;
    if (QSqlDatabase::contains(m_connName)) {
        {
            // This copy has to leave its scope before removeDatabase, which otherwise warns that
            // the connection is still in use.
            QSqlDatabase db = QSqlDatabase::database(m_connName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connName);
    }
}

// Answers 1 when the database is open, -1 when the provider or the folder rules out an attempt,
// and -4 for every other failure, with the reason in lastErrorText. A refusal before closeHandle
// leaves an earlier connection open; from closeHandle on, the earlier one is gone even if the new
// open fails.
int dbConnection::ConnectDB(bool exclusiveMode)
{
    TraceProcedure(procConnectDB);
    const ConnectionEngine *engine = ConnectionEngine::forProvider(dbProvider);
    if (!engine) {
        setLastErrorText(QStringLiteral("Unknown database provider"));
        return -1;
    }
    // In rollback-journal mode SQLite creates its journal beside the database file, so the folder
    // itself must accept new files, not only the database file.
    if (dbProvider == 1 && !isFolderWritable(sLocalDBFolder)) {
        setLastErrorText(QStringLiteral("Database folder not writable"));
        return -1;
    }
    // An unreadable saved value blocks the open only while its field is empty: once the user has
    // typed a new one, the flag no longer matters.
    if (dbProvider == 2 && ((m_unreadableUname && sRemoteUname.isEmpty()) || (m_unreadablePass && sRemotePass.isEmpty()))) {
        setLastErrorText(QStringLiteral("The saved server user name and password cannot be read here: they were saved "
                                        "by another installation.\nPlease enter them again under Connection Settings."));
        return -4;
    }
    closeHandle();
    // A compaction of the file holds the gate closed: the open waits for it, up to a limit.
    RosterGate gate;
    if (dbProvider == 1) {
        if (!gate.pass(getLocalDBfullPath(), m_compactionWaitMs)) {
            setLastErrorText(QStringLiteral("The database is being compacted. Please try again in a moment."));
            return -4;
        }
        // Comes after the gate, so that a compaction still at work is not taken for an interrupted
        // one, and before the check that the file exists.
        RecoverFromInterruptedCompaction();
    }
    if (dbProvider == 1 && !QFileInfo(getLocalDBfullPath()).isFile()) {
        setLastErrorText(QStringLiteral("Database file not found: ") + getLocalDBfullPath());
        return -4;
    }
    QString error;
    bool opened = false;
    {
        // db and the query on it live in this inner block, so that both are gone when the failure
        // branch below removes the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(engine->driverName(), m_connName);
        if (!db.isValid()) {
            error = QStringLiteral("Database driver not available: ") + engine->driverName();
        } else if (engine->configure(db, *this, &error)) {
            if (!db.open())
                error = db.lastError().text();
            else if (engine->prepareSession(db, &error))
                opened = true;
            if (opened && dbProvider == 1 && exclusiveMode) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"))) {
                    error = q.lastError().text();
                    opened = false;
                }
            }
        }
    }
    if (!opened) {
        // Also removes the half-opened entry from Qt's registry, so that the name is free for the
        // next attempt.
        closeHandle();
        setLastErrorText(error);
        return -4;
    }
    m_engine = engine;
    m_lost = false;
    // Joined only after a successful open, and left again in closeHandle; GetConnectionCount
    // counts these entries.
    if (dbProvider == 1)
        m_roster.join(getLocalDBfullPath());
    return 1;
}

// A connection closed on purpose does not count as lost, so the mark is cleared.
int dbConnection::DisconnectDB()
{
    TraceProcedure(procDisconnectDB);
    m_lost = false;
    closeHandle();
    return 1;
}

// Opens again with the settings as they are now, and without exclusive mode even if the former
// connection had it. The callers here first make sure that no transaction level is open.
bool dbConnection::Reconnect()
{
    TraceProcedure(procReconnect);
    DisconnectDB();
    const bool open = ConnectDB(false) == 1;
    // DisconnectDB has just cleared the mark, so a failed reopening has to set it again.
    m_lost = !open;
    return open;
}

// A closed handle counts as lost even inside a transaction; an open one is probed only outside.
bool dbConnection::connectionLost()
{
    if (dbProvider != 1 && dbProvider != 2)
        return false;
    if (!isAlive())
        return true;
    // Inside a transaction a failed statement may have spoilt it: no probe tells then.
    return m_levels.isEmpty() && probeConnectionLost();
}

// Answers 0 when the connection is not lost, 1 when the caller may try its work again and -1 when
// the user gave up. Outside a transaction it reconnects first and shows the dialog only when that
// fails, and Retry leads to another reconnect. Inside a transaction nothing is reopened: Retry
// returns 1 at once and leaves the repetition to the caller.
int dbConnection::OfferRetryWhenConnectionLost(const QString &description)
{
    TraceProcedure(procOfferRetry);
    if (!connectionLost())
        return 0;
    QString error = description;
    for (;;) {
        // Why the database cannot be opened now says more than what the work met.
        if (m_levels.isEmpty()) {
            if (Reconnect())
                return 1;
            error = lastErrorText();
        }
        if (!ShowDatabaseErrorDialog(LostConnectionText() + QLatin1Char('\n') + error))
            return -1;
        if (!m_levels.isEmpty())
            return 1;
    }
}

QString dbConnection::LostConnectionText() const
{
    return QStringLiteral("The connection to %1 is lost.").arg(DatabaseCaption());
}

QString dbConnection::DatabaseCaption() const
{
    if (dbProvider == 2) {
        // An empty port is shown as 5432, the standard port of PostgreSQL.
        const QString port = sRemotePort.trimmed().isEmpty() ? QStringLiteral("5432") : sRemotePort.trimmed();
        // One arg call with all three texts replaces the marks in a single pass, so a "%2" inside
        // a database name stays as it is.
        return QStringLiteral("the database \"%1\" on the server %2, port %3").arg(sRemoteDBName, sRemoteHostName, port);
    }
    if (dbProvider == 1)
        return QStringLiteral("the database file \"%1\"").arg(getLocalDBfullPath());
    return QStringLiteral("no database");
}

QString dbConnection::DefaultLocalPassword()
{
    // The built-in value: the first 20 hexadecimal digits of the MD5 digest of the seed setting.
    const QString builtIn = GetMD5Hex(LocalDatabasePasswordSeed(), 20);
    return GetRegistrySetting(QStringLiteral("LocalDBPass"), builtIn, regProfileBranch(),
                              ProtectedValuePassPhrase(), true);
}

// Fills the members only; an open connection keeps running on its handle until ConnectDB is
// called. The answer is 1 in every case, as missing settings get their defaults.
int dbConnection::ReloadSavedConnectionInfo()
{
    TraceProcedure(procReloadSaved);
    const QString branch = regProfileBranch();
    const QString phrase = ProtectedValuePassPhrase();
    auto plain = [&](const char *name, const QString &def = QString()) {
        return GetRegistrySetting(QString::fromLatin1(name), def, branch);
    };
    // Text that is no number becomes 0, which isAlive and the transaction functions treat as no
    // provider.
    dbProvider = plain("Provider", QStringLiteral("1")).trimmed().toInt();
    setLocalDataPath(withSlash(plain("LocalDataFolder", dataRootFolder())));
    sLocalDBName = plain("LocalDBName", currentApplication().sDBname() + QStringLiteral(".ksdb"));
    sLocalPass = DefaultLocalPassword();
    const QString switchValue = GetCommandLineValue(QStringLiteral("db"));
    if (!switchValue.isEmpty()) {
        // The switch names a file of the database folder, never a path elsewhere.
        const QString fileName = QFileInfo(switchValue).fileName();
        // "orders.ksdb" equals its own file name and is taken. "sub/orders.ksdb" has the file name
        // "orders.ksdb", differs from it and is refused, so the saved name stays in force.
        if (!fileName.isEmpty() && fileName == switchValue)
            sLocalDBName = fileName;
        else
            TraceProcedure(-procReloadSaved, 1, __LINE__,
                           QStringLiteral("The /db: switch must name a file of the database folder"));
    }
    sRemoteHostName = plain("RemoteHostName");
    sRemoteServiceName = plain("RemoteServiceName");
    sRemotePort = plain("RemotePort");
    sRemoteDBName = plain("RemoteDBName");
    sRemoteUname = GetRegistrySetting(QStringLiteral("RemoteUname"), QString(), branch, phrase, true);
    sRemotePass = GetSecretSetting(QStringLiteral("RemoteDBPass"), branch);
    // An unreadable value arrives as an empty text, just like one that was never saved. The two
    // flags keep the difference for ConnectDB, which can then ask for the value to be entered
    // again.
    m_unreadableUname = IsProtectedValueUnreadable(QStringLiteral("RemoteUname"), branch, phrase);
    m_unreadablePass = sRemotePass.isEmpty() && IsProtectedValueUnreadable(QStringLiteral("RemoteDBPass"), branch, phrase);
    return 1;
}

// Writes only the settings of the current provider. Those of the other one stay stored, so that
// switching back finds them. With an unknown provider nothing is written and the answer is 1.
int dbConnection::SaveConnectionInfo()
{
    TraceProcedure(procSaveConnection);
    const QString branch = regProfileBranch();
    const QString phrase = ProtectedValuePassPhrase();
    // Every value is written even after one failed, so that as much as possible is stored.
    bool written = true;
    auto save = [&](const char *name, const QString &value, const QString &passPhrase = QString(), int pad = 0) {
        if (SaveRegistrySetting(QString::fromLatin1(name), value, branch, passPhrase, pad) != 1)
            written = false;
    };
    if (dbProvider == 1) {
        save("Provider", QStringLiteral("1"));
        save("LocalDataFolder", sLocalDataRootFolder);
        save("LocalDBName", sLocalDBName);
    } else if (dbProvider == 2) {
        save("Provider", QStringLiteral("2"));
        save("RemoteHostName", sRemoteHostName);
        save("RemoteServiceName", sRemoteServiceName);
        save("RemotePort", sRemotePort);
        save("RemoteDBName", sRemoteDBName);
        save("RemoteUname", sRemoteUname, phrase, 16);
        // A keyring that stays locked keeps the password for this run only: no failure to report.
        if (SaveSecretSetting(QStringLiteral("RemoteDBPass"), sRemotePass, branch, 16) != 1 && !lastSecretLocked())
            written = false;
    }
    if (!written) {
        // The callers tell the user, with this reason.
        setLastErrorText(QStringLiteral("Could not write the connection settings to ") + settingsFilePath());
        return -4;
    }
    return 1;
}

// ---- statements ----------------------------------------------------------------------------

bool dbConnection::beginStatementGuard(bool *guarded, SqlResult &result)
{
    *guarded = m_engine->needsStatementSavepoints() && !m_levels.isEmpty();
    // Where a failed statement would spoil the whole transaction, the savepoint confines the
    // damage to that statement. Outside a transaction there is nothing to protect and no guard is
    // set. When the savepoint is refused, the caller returns the result without running the
    // statement.
    QString guardError;
    if (*guarded && !execControl(QStringLiteral("SAVEPOINT qv_stmt"), &guardError)) {
        result.errorText = guardError;
        return false;
    }
    return true;
}

void dbConnection::endStatementGuard(bool guarded, const SqlResult &result)
{
    if (!guarded)
        return;
    // A failure of these steps is not reported: the caller already has the outcome of its own
    // statement in result.
    QString ignored;
    if (result.ok) {
        execControl(QStringLiteral("RELEASE SAVEPOINT qv_stmt"), &ignored);
    } else {
        // ROLLBACK TO undoes the statement's work but keeps the savepoint itself. Without the
        // RELEASE, each failed statement would leave one more qv_stmt behind in the transaction.
        execControl(QStringLiteral("ROLLBACK TO SAVEPOINT qv_stmt"), &ignored);
        execControl(QStringLiteral("RELEASE SAVEPOINT qv_stmt"), &ignored);
    }
}

bool dbConnection::runBinaryOnce(const QString &sql, const QVariantList &boundValues, bool binaryResult,
                                 SqlResult &result)
{
    // The return value says whether the engine took the statement over, not whether it succeeded,
    // which is in result.ok. False means that the caller has to run it the ordinary way. A single
    // QByteArray among the values is enough to offer it to the engine.
    bool bytes = binaryResult;
    for (const QVariant &value : boundValues)
        bytes = bytes || value.typeId() == QMetaType::QByteArray;
    if (!bytes)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connName, false);
    return m_engine->runWithBinaryValues(db, sql, boundValues, &result);
}

SqlResult dbConnection::runOnce(const QString &sql, const QVariantList &boundValues, const SqlRowHandler *eachRow,
                                int *rowsHandedOut, bool binaryResult)
{
    // One attempt without a retry. Three ways are tried in turn: the engine's binary interface,
    // its direct row reading, then the Qt driver. The callers decide by connectionLost whether a
    // second attempt makes sense.
    SqlResult result;
    if (!isAlive()) {
        result.connectionLost = true;
        result.errorText = QStringLiteral("Not connected to the database");
        return result;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connName, false);
    bool guarded = false;
    if (!beginStatementGuard(&guarded, result))
        return result;
    if (!eachRow && runBinaryOnce(sql, boundValues, binaryResult, result)) {
        endStatementGuard(guarded, result);
        // Probed only after a failure, so a statement that succeeds costs no extra query.
        if (!result.ok && !result.connectionLost && m_levels.isEmpty())
            result.connectionLost = probeConnectionLost();
        return result;
    }
    // A streamed select is read through the engine's own interface where it has one; not under
    // a statement savepoint, where a failure would leave the transaction to the driver's rerun.
    const bool readDirectly = eachRow && boundValues.isEmpty() && !guarded
                              && m_engine->readRowsDirectly(db, sql, *eachRow, &result, rowsHandedOut);
    if (!readDirectly) {
        QSqlQuery q(db);
        // Has to be set before the query runs, as Qt applies it when the statement is executed.
        q.setForwardOnly(m_engine->readsForwardOnly());
        bool ran = false;
        if (boundValues.isEmpty()) {
            ran = q.exec(sql);
        } else if (q.prepare(sql)) {
            for (const QVariant &value : boundValues)
                q.addBindValue(value);
            ran = q.exec();
        }
        if (!ran) {
            ConnectionEngine::setStatementError(q, result);
        } else if (!eachRow || !q.isSelect()) {
            m_engine->readResult(q, result);
        } else {
            result.ok = true;
            const QSqlRecord record = q.record();
            const int columns = record.count();
            for (int c = 0; c < columns; ++c)
                result.columnNames << record.fieldName(c);
            // Each row is handed out in turn, its cells read from the driver as they are asked for.
            const std::unique_ptr<SqlRow::Cells> cells = m_engine->driverCells(q, columns);
            // One SqlRow serves the whole result and moves on with each record, so a handler must
            // not keep a reference to it after it returns.
            SqlRow row(result.columnNames, *cells);
            while (q.next()) {
                row.nextRow();
                // Counted before the handler sees the row, so that ExecuteRows knows of it even if
                // the very next read fails.
                if (rowsHandedOut)
                    ++*rowsHandedOut;
                (*eachRow)(row);
            }
            // next() answers false at the end of the rows and on an error alike; only lastError
            // tells them apart. Without this check a result cut short would pass for a complete
            // one.
            if (q.lastError().isValid()) {
                result.ok = false;
                result.errorCode = sqliteCode(q.lastError());
                result.errorText = q.lastError().text();
            }
        }
    }
    endStatementGuard(guarded, result);
    if (!result.ok && !result.connectionLost && m_levels.isEmpty())
        result.connectionLost = probeConnectionLost();
    return result;
}

SqlResult dbConnection::runBoundOnce(BoundStatement &statement, const QVariantList &boundValues)
{
    SqlResult result;
    // The engine's prepared form belongs to one handle, so it cannot run elsewhere. This also
    // catches a statement whose connection was destroyed, since the destructor set its pointer to
    // null.
    if (statement.m_connection != this) {
        result.errorText = QStringLiteral("The prepared statement belongs to another connection");
        return result;
    }
    if (!isAlive()) {
        result.connectionLost = true;
        result.errorText = QStringLiteral("Not connected to the database");
        return result;
    }
    bool guarded = false;
    if (!beginStatementGuard(&guarded, result))
        return result;
    // Values with bytes go past the prepared form: the engine then runs the statement from its
    // text.
    if (!runBinaryOnce(statement.m_sql, boundValues, false, result)) {
        // Prepared at the first run and kept for the following ones. After closeHandle has
        // released it, the next run prepares it again here. If preparing fails, m_prepared stays
        // null and the reason is in result.
        if (!statement.m_prepared) {
            QSqlDatabase db = QSqlDatabase::database(m_connName, false);
            statement.m_prepared = m_engine->prepare(db, statement.m_sql, result);
        }
        if (statement.m_prepared)
            statement.m_prepared->run(boundValues, result);
    }
    endStatementGuard(guarded, result);
    if (!result.ok && !result.connectionLost && m_levels.isEmpty())
        result.connectionLost = probeConnectionLost();
    return result;
}

bool dbConnection::probeConnectionLost()
{
    // SELECT 1 needs no table, so a failure points to the connection and not to the schema or to
    // access rights.
    QSqlQuery probe(QSqlDatabase::database(m_connName, false));
    return !probe.exec(QStringLiteral("SELECT 1"));
}

SqlResult dbConnection::Execute(const QString &sql, bool allowReconnect)
{
    return Execute(sql, QVariantList(), allowReconnect);
}

void dbConnection::reportStatementFailure(SqlResult &result, const QString &sql)
{
    // The text is replaced before it is logged, so that the log, lastErrorText and the caller's
    // result all say the same. The error code stays the engine's own.
    if (dbProvider == 1 && !QFileInfo(getLocalDBfullPath()).isFile())
        result.errorText = notAccessibleText;
    WriteSqlErrorLog(result.errorCode, result.errorText, sql);
    setLastErrorText(result.errorText);
}

SqlResult dbConnection::ExecuteRows(const QString &sql, const SqlRowHandler &eachRow, bool allowReconnect)
{
    TraceProcedure(procExecute);
    // A statement that breaks after three rows leaves 3 here and is returned as failed; one that
    // breaks before its first row leaves 0 and may run again after a reconnect.
    int handedOut = 0;
    SqlResult result = runOnce(sql, QVariantList(), &eachRow, &handedOut);
    // Rows handed out cannot be taken back: a statement that broke after them is not run again.
    if (!result.ok && result.connectionLost && allowReconnect && handedOut == 0 && m_levels.isEmpty()
        && (dbProvider == 1 || dbProvider == 2)) {
        if (Reconnect())
            result = runOnce(sql, QVariantList(), &eachRow, &handedOut);
    }
    if (!result.ok)
        reportStatementFailure(result, sql);
    return result;
}

SqlResult dbConnection::Execute(const QString &sql, const QVariantList &boundValues, bool allowReconnect)
{
    TraceProcedure(procExecute);
    SqlResult result = runOnce(sql, boundValues);
    // Only a lost connection is repaired by reconnecting; any other failure is final, so that a
    // write never runs twice. Inside a transaction the connection is never reopened.
    if (!result.ok && result.connectionLost && allowReconnect && m_levels.isEmpty()
        && (dbProvider == 1 || dbProvider == 2)) {
        // When the reopening fails, result still holds the first failure, and
        // reportStatementFailure puts that in place of the reason ConnectDB left in lastErrorText.
        if (Reconnect())
            result = runOnce(sql, boundValues);
    }
    if (!result.ok)
        reportStatementFailure(result, sql);
    return result;
}

SqlResult dbConnection::ExecuteBinaryResult(const QString &sql, const QVariantList &boundValues, bool allowReconnect)
{
    TraceProcedure(procExecute);
    // The last argument offers the statement to the engine's binary interface even when no bound
    // value is a QByteArray, because here the bytes are expected in the result.
    SqlResult result = runOnce(sql, boundValues, nullptr, nullptr, true);
    // As Execute: only a lost connection outside a transaction is repaired.
    if (!result.ok && result.connectionLost && allowReconnect && m_levels.isEmpty()
        && (dbProvider == 1 || dbProvider == 2)) {
        if (Reconnect())
            result = runOnce(sql, boundValues, nullptr, nullptr, true);
    }
    if (!result.ok)
        reportStatementFailure(result, sql);
    return result;
}

SqlResult dbConnection::Execute(BoundStatement &statement, const QVariantList &boundValues, bool allowReconnect)
{
    TraceProcedure(procExecute);
    SqlResult result = runBoundOnce(statement, boundValues);
    // As above; the reconnect let go of the statement, which is prepared again on the new
    // connection.
    if (!result.ok && result.connectionLost && allowReconnect && m_levels.isEmpty()
        && (dbProvider == 1 || dbProvider == 2)) {
        if (Reconnect())
            result = runBoundOnce(statement, boundValues);
    }
    if (!result.ok)
        reportStatementFailure(result, statement.text());
    return result;
}

// ---- transactions --------------------------------------------------------------------------

bool dbConnection::execControl(const QString &sql, QString *error)
{
    // Runs a control statement with no guard, log or retry. error must point to a string; after a
    // failure its text may still be empty if the driver gave none, so runTransactionStep and
    // BeginTrans supply their own.
    if (!isAlive()) {
        *error = QStringLiteral("Not connected to the database");
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(m_connName, false));
    if (q.exec(sql))
        return true;
    *error = q.lastError().text();
    return false;
}

// Returns nothing: a caller sees success in the depth, as TransactionScope does. A refused
// outermost begin adds no level. kind matters only for the outermost level, since inner ones are
// savepoints of the transaction already running.
void dbConnection::BeginTrans(TransactionKind kind)
{
    TraceProcedure(procBeginTrans);
    if (dbProvider != 1 && dbProvider != 2)
        return;
    QString error;
    if (m_levels.isEmpty()) {
        const bool snapshot = kind == TransactionKind::ReadSnapshot;
        if (!isAlive()
            || !execControl(snapshot ? m_engine->beginSnapshotStatement() : m_engine->beginStatement(), &error)) {
            if (error.isEmpty())
                error = QStringLiteral("Not connected to the database");
            setLastErrorText(error);
            TraceProcedure(-procBeginTrans, 1, __LINE__, error);
            return;
        }
        m_levels.append(Level());
        return;
    }
    // With one level open the new one is number 2 and its savepoint qv_level_2. CommitTrans and
    // Rollback take the size before they pop, and so arrive at the same name.
    const int level = int(m_levels.size()) + 1;
    const bool saved = execControl(QStringLiteral("SAVEPOINT qv_level_%1").arg(level), &error);
    if (!saved) {
        setLastErrorText(error);
        TraceProcedure(-procBeginTrans, 2, __LINE__, error);
    }
    // Pushed even when the savepoint was refused, so that each CommitTrans or Rollback still meets
    // its own level. With savepoint false, those two send no SQL for it.
    m_levels.append(Level{saved, {}, {}});
}

bool dbConnection::CommitTrans()
{
    TraceProcedure(procCommitTrans);
    if (m_levels.isEmpty())
        return false;
    if (dbProvider != 1 && dbProvider != 2)
        return false;
    const int level = int(m_levels.size());
    // Popped before the COMMIT and not put back if that fails: runTransactionStep has by then sent
    // a ROLLBACK, so the caller must not roll back once more.
    Level closing = m_levels.takeLast();
    if (level == 1) {
        if (!runTransactionStep(QStringLiteral("COMMIT"), true)) {
            // Rolled back in the end: the waiting work is dropped with it.
            runRollbackTasks(closing);
            return false;
        }
        // The level is gone, so a task that writes again runs in a transaction of its own.
        for (const std::function<void()> &task : std::as_const(closing.afterCommit))
            task();
        return true;
    }
    // The level's changes now belong to the level below, whether or not its savepoint could be
    // released, and so do the tasks that wait for them.
    m_levels.last().afterCommit.append(closing.afterCommit);
    m_levels.last().afterRollback.append(closing.afterRollback);
    // A false answer tells only of the savepoint that could not be released; the level is already
    // merged into the one below.
    if (closing.savepoint)
        return runTransactionStep(QStringLiteral("RELEASE SAVEPOINT qv_level_%1").arg(level), false);
    return true;
}

// A task given at level 3 moves to level 2 and then to level 1 as these commit, and runs once the
// COMMIT has succeeded. If one of these levels rolls back, the task is dropped with it. With no
// transaction open there is nothing to wait for, and it runs at once.
void dbConnection::RunAfterCommit(std::function<void()> task)
{
    if (!task)
        return;
    if (m_levels.isEmpty())
        task();
    else
        m_levels.last().afterCommit.append(std::move(task));
}

// Without an open level nothing can be rolled back, so the task is dropped.
void dbConnection::RunAfterRollback(std::function<void()> task)
{
    if (task && !m_levels.isEmpty())
        m_levels.last().afterRollback.append(std::move(task));
}

void dbConnection::runRollbackTasks(const Level &undone)
{
    // Last given, first run: tasks A and B run as B, then A, so that each undoes its step on top
    // of what came before it. CommitTrans appends the tasks of inner levels behind the earlier
    // ones, which keeps this order across levels.
    for (auto task = undone.afterRollback.crbegin(); task != undone.afterRollback.crend(); ++task)
        (*task)();
}

void dbConnection::Rollback()
{
    TraceProcedure(procRollback);
    if (m_levels.isEmpty())
        return;
    if (dbProvider != 1 && dbProvider != 2)
        return;
    const int level = int(m_levels.size());
    const Level undone = m_levels.takeLast();
    if (level == 1) {
        // The answer is not used: the level has left the stack either way, and its rollback tasks
        // run below.
        runTransactionStep(QStringLiteral("ROLLBACK"), true);
    } else if (undone.savepoint) {
        // The RELEASE removes the savepoint that ROLLBACK TO leaves standing, so that the next
        // level of this number starts with a fresh one.
        if (runTransactionStep(QStringLiteral("ROLLBACK TO SAVEPOINT qv_level_%1").arg(level), false))
            runTransactionStep(QStringLiteral("RELEASE SAVEPOINT qv_level_%1").arg(level), false);
    }
    runRollbackTasks(undone);
}

// Repeats one step until it succeeds or the user stops asking for it. Only the outermost steps end
// with a ROLLBACK of their own; a failed savepoint step leaves the transaction to the levels that
// are still open.
bool dbConnection::runTransactionStep(const QString &sql, bool outermost)
{
    const bool committing = outermost && sql == QLatin1String("COMMIT");
    // The user may answer Retry as often as he likes: the work of the transaction waits meanwhile.
    for (;;) {
        QString error;
        if (execControl(sql, &error))
            return true;
        if (error.isEmpty())
            error = QStringLiteral("The database refused: ") + sql;
        // On an engine whose failed COMMIT has ended the transaction there is nothing left to
        // commit: a second COMMIT would only find no transaction and pass for success.
        const bool ended = committing && m_engine && m_engine->failedCommitEndsTransaction();
        bool retry = false;
        if (!ended)
            retry = ShowDatabaseErrorDialog(error);
        if (!retry) {
            // The step failed for good, or the program is ending: leave no transaction behind.
            if (outermost) {
                // The transaction may already be gone, in which case this ROLLBACK fails as well;
                // its error is dropped so that the first one is reported.
                QString ignored;
                execControl(QStringLiteral("ROLLBACK"), &ignored);
            }
            setLastErrorText(error);
            TraceProcedure(-(committing ? procCommitTrans : procRollback), 3, __LINE__, error);
            return false;
        }
    }
}

// True means that the caller shall try again. Each other outcome is false, including a dialog that
// could not be shown, so a step is never repeated without a clear answer.
bool dbConnection::ShowDatabaseErrorDialog(const QString &description)
{
    TraceProcedure(procErrorDialog);
    setLastErrorText(description);
    const QString message = QStringLiteral("Could not complete last request.\n"
                                           "Check network connection and try again.\n\n")
                            + description;
    // Without a user to answer, Retry would repeat a failing step without end: the unattended
    // answer is "Terminate Application".
    PromptRequest request;
    request.kind = PromptKind::MessageBox;
    request.message = message;
    request.title = QStringLiteral("Database Error");
    request.msgType = 1;
    request.buttonSet = 5;
    request.defaultButton = 7;
    request.unattendedResult = 8;
    request.customButtons = {QStringLiteral("Retry"), QStringLiteral("Terminate Application")};
    const int answer = promptInterface().ask(request).result;
    if (answer == 7)
        return true;
    if (answer == 0) {
        TraceProcedure(-procErrorDialog, 1, __LINE__, QStringLiteral("The error dialog failed"));
        return false;
    }
    // The callers go on after this returns, and false makes them clean up: runTransactionStep
    // rolls back and OfferRetryWhenConnectionLost answers -1.
    RunShutdownHook();
    return false;
}

dbConnection &currentConnection()
{
    // Qt's registry of database connections must outlive the program's connection, which
    // closes itself when the process ends: statics end in reverse order of their making.
    static const bool registryMade = QSqlDatabase::contains(QStringLiteral("qv-registry"));
    // Whether the name exists is of no interest; the call only has to come before the next static
    // is made.
    Q_UNUSED(registryMade);
    // Made at the first call and not yet open: ConnectDB has to follow before a statement can run.
    static dbConnection connection;
    return connection;
}
