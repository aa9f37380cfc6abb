#pragma once

#include "data/connection/ConnectionEngine.h"

// The local database file: an SQLite file opened read-write (never created) with a busy
// timeout, in rollback-journal mode so that it works from a shared network folder.
class SqliteEngine : public ConnectionEngine
{
public:
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    bool configure(QSqlDatabase &db, const dbConnection &conn, QString *error) const override;
    bool prepareSession(QSqlDatabase &db, QString *error) const override;
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // The shared lock taken by the first read is held to the end: no writer commits meanwhile.
    QString beginSnapshotStatement() const override { return QStringLiteral("BEGIN DEFERRED"); }
    bool needsStatementSavepoints() const override { return false; }
    // A COMMIT refused for a lock leaves the transaction open, to be committed again.
    bool failedCommitEndsTransaction() const override { return false; }
    // Steps the statement on the file's own handle: numbers without the driver's row cache,
    // texts decoded once from the stored UTF-8.
    bool readRowsDirectly(QSqlDatabase &db, const QString &sql, const SqlRowHandler &eachRow, SqlResult *result,
                          int *rowsHandedOut) const override;

    // Prepares on the file's own handle: each run binds and steps there, without the driver's
    // set-up of a result for every run.
    std::unique_ptr<PreparedStatement> prepare(QSqlDatabase &db, const QString &sql, SqlResult &failure) const override;

    // Points a QSQLITE database at an existing file; with readOnly the file is opened for
    // reading only. The file is never created.
    static void openExistingFile(QSqlDatabase &db, const QString &path, int busyTimeoutMs,
                                 bool readOnly = false);

    // A step that every new connection to a local database file runs once it is open, after
    // the session settings (the statement builder registers its collation and functions this
    // way). It answers false with a reason when the connection cannot be used.
    using SessionHook = bool (*)(QSqlDatabase &db, QString *error);
    // Adds a step; adding the same step again changes nothing.
    static void addSessionHook(SessionHook hook);
    // Makes an open connection ready for the program's statements: the sort collations
    // (TextCollation), then the steps. Every connection runs it, those that bypass the session
    // settings (a snapshot, the check of a copy) too: an index under the program's collation is
    // neither written, copied nor checked without it. False with the reason of what failed.
    static bool completeSession(QSqlDatabase &db, QString *error);
    // The version of the file's contents that the connection read last: it changes with every
    // change written since, through this connection or any other (seen at the next read).
    // False where the connection has no file handle.
    static bool dataVersion(const QSqlDatabase &db, unsigned *version);
};
