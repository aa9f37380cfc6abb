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
    bool needsStatementSavepoints() const override { return false; }

    // Points a QSQLITE database at an existing file; with readOnly the file is opened for
    // reading only. The file is never created.
    static void openExistingFile(QSqlDatabase &db, const QString &path, int busyTimeoutMs,
                                 bool readOnly = false);
};
