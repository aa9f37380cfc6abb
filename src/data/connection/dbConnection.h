#pragma once

#include "data/connection/ConnectionRoster.h"
#include "data/connection/SqlResult.h"
#include "data/connection/SqlRow.h"

#include <QFile>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class BackgroundSnapshot;
class BoundStatement;
class ConnectionEngine;
class ConnectionWork;
class ProgressReporter;

// The program's way to the database: provider 1 is a local database file (SQLite, "*.ksdb" in
// the data root's "db/" folder), provider 2 a server database (PostgreSQL). Holds the saved
// connection values, opens and closes the connection, runs statements with their whole result
// read into memory, nests transactions, takes snapshot backups of the local file and compacts it.
// Status results: 1 success, -1 refused, -3 database error, -4 failure.
class dbConnection
{
public:
    dbConnection();
    ~dbConnection();
    dbConnection(const dbConnection &) = delete;
    dbConnection &operator=(const dbConnection &) = delete;

    // 1 local database file, 2 server database; any other value opens nothing.
    int dbProvider = 0;
    QString sLocalDataRootFolder;   // the data root, ending with "/"
    QString sLocalDBFolder;         // data root + "db/"
    QString sLocalFileFolder;       // data root + "bin/"
    QString sLocalCacheFolder;      // data root + "cache/"
    QString sDefaultBackupFolder;   // data root + "backup/"
    QString sLocalDBName;           // file name of the local database, extension included
    QString sLocalPass;             // local file password (kept and passed on; SQLite has none)
    QString sRemoteHostName;
    QString sRemoteServiceName;     // kept, but has no meaning for the server engine
    QString sRemotePort;            // empty means 5432
    QString sRemoteDBName;
    QString sRemoteUname;
    QString sRemotePass;

    // The provider and the local file values, taken and put back as a whole.
    struct LocalFileSettings {
        int provider = 0;
        QString dataRoot, dbFolder, fileFolder, cacheFolder, backupFolder, fileName, password;
    };
    LocalFileSettings localFileSettings() const;
    void setLocalFileSettings(const LocalFileSettings &settings);

    // Open transaction levels; 0 when no transaction is open.
    int lTransactionDepth() const { return int(m_levels.size()); }

    // True when the provider is 1 or 2 and the connection is open.
    bool isAlive() const;
    // Sets the data root and the db/, bin/, cache/ and backup/ folders below it.
    void setLocalDataPath(const QString &sNewPath);
    // sLocalDBFolder + sLocalDBName.
    QString getLocalDBfullPath() const;
    // The settings branch of the saved connection values.
    static QString regProfileBranch();
    // Connections to the database: provider 1 the roster of the local file, 2 always 1, else 0.
    int GetConnectionCount() const;

    // Opens the connection described by the fields: 1 connected; -1 unknown provider or a local
    // database folder that is not writable; -4 the open failed (lastErrorText() says why).
    int ConnectDB(bool exclusiveMode = false);
    // Closes the connection; 1, or -4. The transaction depth is not touched.
    int DisconnectDB();
    // Loads the fields from the saved values (and the "/db:" switch); 1, or -4. A server login
    // name or password saved under another installation's key is left empty, and ConnectDB
    // then asks for it to be entered again instead of trying the server with it. The server
    // password typed in this run while the desktop's keyring stayed locked is the one read.
    int ReloadSavedConnectionInfo();
    // Saves the values of the current provider only; 1, or -4 when a value could not be
    // written (every value is still tried; lastErrorText() says why). A server password that
    // the desktop's keyring, staying locked, does not take is used for this run only.
    int SaveConnectionInfo();

    // Nested transactions: the outermost level is a database transaction, inner levels are
    // savepoints, so Rollback undoes exactly its own level. A refused commit or roll back shows
    // the "Database Error" dialog (Retry / Terminate Application) as often as the user answers
    // Retry; without a user the answer is Terminate Application. A failed outermost COMMIT on an
    // engine that ends the transaction with it (the server) is reported at once, without Retry.
    // CommitTrans is false when no level was open or the commit failed in the end (the reason
    // in lastErrorText(), as for a BeginTrans that opened no level). Code that opens a level for
    // a block uses TransactionScope.
    // An outermost level begun as a ReadSnapshot is for reading only: every select in it sees
    // the database as it stood at its first read (an inner level is an ordinary savepoint).
    enum class TransactionKind { Write, ReadSnapshot };
    void BeginTrans(TransactionKind kind = TransactionKind::Write);
    bool CommitTrans();
    void Rollback();

    // Work that must wait until the changes of the open transaction are in the database, such
    // as deleting the files of rows deleted in it. Outside a transaction the task runs at once;
    // inside, it waits with the current level: an inner commit hands it to the level below, an
    // inner rollback drops it with its level, and after the outermost COMMIT succeeded the
    // waiting tasks run once, in the order they came. An outermost rollback, or a commit that
    // ends in one, drops them all.
    void RunAfterCommit(std::function<void()> task);
    // Runs a task when the changes of the current level are undone: when the level, or one
    // below it, is rolled back, or the outermost COMMIT ends in a rollback (the tasks of a level
    // run last one first). Dropped once the outermost level has committed; outside a
    // transaction there is nothing to undo and the task is dropped at once.
    void RunAfterRollback(std::function<void()> task);

    // Writes a snapshot "<base>_<yyyymmddhhnnss>.bak" of a local database file into the backup
    // folder and prunes the folder. The snapshot is written as "<name>.<process>.part", checked
    // (integrity and every table) and given its name only when no file has it, so that no file
    // named like a snapshot is ever incomplete and no snapshot is ever replaced: when another
    // process took the name of the second, the next free second's name is used. An empty path
    // means the current local database (its path is written back). 1 written, -1 the snapshot
    // failed, 0 nothing done. Members of dbConnectionFiles.cpp, as the compaction.
    int CreateDatabaseBackup(QString &sSourceDBpath);
    int CreateDatabaseBackup();
    // The same snapshot of the current local database, written on a thread of its own while the
    // program goes on: 1 when the copy was started, 0 when nothing is to be done (as
    // CreateDatabaseBackup's 0; `done` is not called). `done` then runs once on this thread with
    // 1 (written) or -1 (failed, the reason in lastErrorText()), after the folder was pruned:
    // from the event loop, or from FinishDatabaseBackup. A snapshot still being written is
    // finished first.
    int StartDatabaseBackup(std::function<void(int)> done);
    // Waits for the snapshot StartDatabaseBackup started and runs its `done`; nothing when
    // none is pending.
    void FinishDatabaseBackup();
    bool databaseBackupPending() const;
    // Prunes the snapshots in the backup folder (thinning out, or older than N days) and
    // removes the ".part" files, and their journals, that a snapshot left when its process ended.
    void CleanupOldBackupFiles();
    // Rewrites the local database file compactly after a snapshot of it. From the count of the
    // roster to the swap no other process opens the file (ConnectDB waits at the roster's gate)
    // and the file is held exclusively; the compacted copy is built and checked beside it and
    // takes its place in one rename. While the swap is under way the previous file is kept as
    // "<base>.bak" beside the marker "<base>.compacting"; both go once the swap is done. 1 done;
    // -1 refused (a transaction is open, another connection has the file, the connection is
    // not to a local file) or failed (the database is unchanged).
    int CompactDatabase();
    // How long ConnectDB of a local file waits while another process compacts it (default 60 s).
    int compactionWaitMs() const { return m_compactionWaitMs; }
    void setCompactionWaitMs(int ms) { m_compactionWaitMs = ms; }

    // Runs one statement and reads its whole result. Inside a transaction on the server each
    // statement runs under a savepoint of its own, so that a failure does not spoil the rest.
    // When the connection itself was lost and no transaction is open, it reconnects and runs
    // the statement once more (only if allowReconnect). A failure sets lastErrorText() and is
    // written to the SQL error log.
    SqlResult Execute(const QString &sql, bool allowReconnect = true);
    // The same with values bound to the statement's "?" markers in order (binary contents that
    // are no literal text); the same reconnect, savepoint and log rules. Bound values are never
    // logged: the log holds the statement text with its markers. Bytes (QByteArray) reach the
    // server as binary parameters of its own interface, never inside a statement's text.
    SqlResult Execute(const QString &sql, const QVariantList &boundValues, bool allowReconnect = true);
    // The same for a select that reads contents (Binary Data): on the server its result comes
    // in binary form, bytes as bytes, never as the text of a result (which the server would
    // write at twice their size); a column of a type that form is not read for fails it.
    SqlResult ExecuteBinaryResult(const QString &sql, const QVariantList &boundValues, bool allowReconnect = true);
    // The same for a statement prepared once (BoundStatement, made on this connection) and run
    // again with each call's values: the engine parses its text at the first run on the open
    // connection only. The same reconnect (the statement is prepared again on the new
    // connection), savepoint, log and error rules; the log holds the text with its markers.
    SqlResult Execute(BoundStatement &statement, const QVariantList &boundValues, bool allowReconnect = true);
    // Runs one select and hands each row to eachRow as the engine reads it, without holding the
    // result: the result it returns has the column names but no rows. The same savepoint and
    // log rules; the reconnect only while no row has been handed out. A failure after some rows
    // leaves them handed out.
    SqlResult ExecuteRows(const QString &sql, const SqlRowHandler &eachRow, bool allowReconnect = true);
    // Closes and opens the connection again; true when it is open afterwards.
    bool Reconnect();
    // Work beside the connection (ConnectionWork), which the connection ends before it closes
    // or compacts the file; a previous one is ended first. The work in hand, or nullptr.
    void startBackgroundWork(std::unique_ptr<ConnectionWork> work);
    ConnectionWork *backgroundWork() const { return m_backgroundWork.get(); }
    // Ends the work beside the connection, if any.
    void endBackgroundWork();
    // True while the connection is closed because it broke and could not be opened again (the
    // reconnect of a statement, or Reconnect, failed: a server restarting, a network outage):
    // the program still works on this database, and the next statement, or Reconnect, opens it
    // again. False once it is open again, after DisconnectDB, and before it was ever opened.
    bool closedByOutage() const { return m_lost; }
    // True when the way to the database is gone: the connection is closed (a statement found it
    // lost and it could not be opened again, as in a server outage), or, outside a transaction,
    // it no longer answers.
    bool connectionLost();
    // After work on the database failed: while the way to it is gone, the "Database Error"
    // dialog a refused commit shows (Retry, Terminate Application), naming the database and
    // why it cannot be opened, as often as the user answers Retry until the connection opens
    // again. 1 the work may run again: the connection is open again (at once, or after Retry;
    // a transaction still open is not reopened); -1 the user chose Terminate Application (the
    // shutdown ran) or the dialog failed; 0 at once, without a dialog, while the connection
    // stands: the failure was the work's own, which a retry would repeat.
    int OfferRetryWhenConnectionLost(const QString &description);
    // The database this connection opens, named for messages: the server's database with its
    // host and port, or the local database file. Never the login name or the password.
    QString DatabaseCaption() const;
    // "The connection to <DatabaseCaption()> is lost.", for the messages of work that found it so.
    QString LostConnectionText() const;
    // The open database handle (invalid while closed), for drivers' own needs.
    QSqlDatabase database() const;

    // How long SQLite waits for a lock held by another connection (default 5000 ms).
    int busyTimeoutMs() const { return m_busyTimeoutMs; }
    void setBusyTimeoutMs(int ms) { m_busyTimeoutMs = ms; }

    // ---- the copy of the open local database into a server database ----------------------
    // Members of the target connection of the copy (a server database, connected). They read
    // the tables and fields of the loaded model and, for rows and file contents, the database
    // of currentConnection(), which they never change. No transaction brackets them: every
    // statement on the target takes effect on its own. A failed statement or definition asks
    // the user to ignore it or stop ("Do not show transfer errors" silences the rest of the
    // member's errors). They live with the model (data/model/dbConnectionMigration.cpp).

    // Drops this program's tables (KS_sys..., KT_...) of the target; other tables stay. 1
    // done; any other value failed.
    int DBMIGRATION_DropAllTables();
    // Creates every table of the model with its key, then every field (the built-in ones first,
    // table by table), each with its storage type, with the indexes the local file has of
    // relationship columns and of fields marked "Create Index" (the search index follows the
    // rows, DBMIGRATION_CopyRecordsToMSSQL). 1 done, -2
    // cancelled (polled between the steps) or stopped by the user, -3 done after errors were
    // passed over.
    int DBMIGRATION_CopyStructureToMSSQL(ProgressReporter &progress);
    // Copies every row of every table in model order, keeping the identifiers, in transactions
    // of a bounded number of rows, and sets each table's numbering past its highest identifier;
    // then every Binary Data field (the stored files' contents and those of catalogs), row by
    // row; then the search index of every catalog. 1 done, -2 stopped by the user, -3 done
    // after errors were passed over.
    int DBMIGRATION_CopyRecordsToMSSQL(ProgressReporter &progress);
    // After the copy: what did not arrive, one line a table or Binary Data field whose number of
    // rows (of filled contents) differs from the local database's; empty when everything did.
    // A phase of its own on the progress window, one step a table.
    QStringList DBMIGRATION_CompareCounts(ProgressReporter &progress);
    // The mark of a copy into this database that has not finished (the table
    // "KS_migrationInProgress"): set before anything is dropped or copied, cleared after the last
    // step of a complete copy. 1 done, -3 failed.
    int DBMIGRATION_MarkInProgress(bool inProgress);
    // 1 when this database carries the mark, 0 when not, -3 when that could not be read.
    int DBMIGRATION_IsMarkedInProgress();

    // The password of local database files: the setting "LocalDBPass" of the connection
    // branch, by default the built-in value. Never logged.
    static QString DefaultLocalPassword();

private:
    bool ShowDatabaseErrorDialog(const QString &description);
    void ThinOutBackupFiles(const QStringList &names, const QStringList &realNames);
    // Runs the statement once; with eachRow the rows of a select go to it as they are read
    // (their number added to *rowsHandedOut) instead of into the result.
    SqlResult runOnce(const QString &sql, const QVariantList &boundValues, const SqlRowHandler *eachRow = nullptr,
                      int *rowsHandedOut = nullptr, bool binaryResult = false);
    // Runs the statement through the engine's binary path when it needs it (a binary result
    // asked for, or bytes among the values) and the engine has one; false when the driver is
    // to run it.
    bool runBinaryOnce(const QString &sql, const QVariantList &boundValues, bool binaryResult, SqlResult &result);
    // Runs the prepared statement once, preparing it first where it is not.
    SqlResult runBoundOnce(BoundStatement &statement, const QVariantList &boundValues);
    // Inside a transaction on an engine that needs it, the savepoint a single statement runs
    // under: *guarded tells whether one was set; false, with the reason in result, when it could
    // not be. endStatementGuard releases it, or rolls the statement back to it when it failed.
    bool beginStatementGuard(bool *guarded, SqlResult &result);
    void endStatementGuard(bool guarded, const SqlResult &result);
    // A failure of a statement: the text that explains a database file gone missing, the SQL
    // error log, the last error text.
    void reportStatementFailure(SqlResult &result, const QString &sql);
    bool runTransactionStep(const QString &sql, bool outermost);
    bool execControl(const QString &sql, QString *error);
    bool probeConnectionLost();
    // Writes a checked and synced copy of the database into target (a new or empty file), read
    // through the open connection `open` or else from the file source. 1, or -1 with the
    // reason in lastErrorText() (target is left to the caller).
    int writeCopy(QSqlDatabase *open, const QString &source, const QString &target);
    // A snapshot of the database (through `open`, or of the file sourcePath) under the first
    // free snapshot name from now on. 1, or -1 with the reason in lastErrorText().
    int takeSnapshot(QSqlDatabase *open, const QString &sourcePath);
    // "<base>.compacting" in the database folder: a compaction is between its previous copy and
    // its clean-up.
    QString compactionMarkerPath() const;
    // Before the local file opens: ends what an interrupted compaction left (putting the
    // previous file back only when its marker says so and the database is missing), and
    // removes the copies of compactions whose process ended.
    void RecoverFromInterruptedCompaction();
    void closeHandle();

    const ConnectionEngine *m_engine = nullptr;  // set while open
    std::unique_ptr<BackgroundSnapshot> m_backgroundSnapshot;
    std::unique_ptr<ConnectionWork> m_backgroundWork;
    QString m_connName;
    // One open transaction level: whether it holds a savepoint, and the tasks waiting for its
    // changes to be committed.
    struct Level {
        bool savepoint = false;
        QList<std::function<void()>> afterCommit;
        QList<std::function<void()>> afterRollback;
    };
    // Runs the rollback tasks of a level that was undone.
    static void runRollbackTasks(const Level &undone);
    QList<Level> m_levels;
    bool m_lost = false;
    int m_busyTimeoutMs = 5000;
    int m_compactionWaitMs = 60000;
    // The saved server login name or password was there but could not be deciphered.
    bool m_unreadableUname = false;
    bool m_unreadablePass = false;
    ConnectionRoster m_roster;
    // The prepared statements made on this connection: they let go of the engine's statement
    // when the connection closes.
    friend class BoundStatement;
    QList<BoundStatement *> m_boundStatements;
};

// The program's connection, created on first use.
dbConnection &currentConnection();
