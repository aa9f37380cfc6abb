#pragma once

#include "data/connection/ConnectionEngine.h"

// The server database: PostgreSQL, reached through the driver's own setters, with a 5-second
// connect timeout, standard-conforming strings and UTF-8.
class PostgresEngine : public ConnectionEngine
{
public:
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    bool configure(QSqlDatabase &db, const dbConnection &conn, QString *error) const override;
    bool prepareSession(QSqlDatabase &db, QString *error) const override;
    QString beginStatement() const override { return QStringLiteral("BEGIN"); }
    QString beginSnapshotStatement() const override
    {
        return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    }
    bool needsStatementSavepoints() const override { return true; }
    bool readsForwardOnly() const override { return false; }
    // The server's collation with Turkish casing ("tr-x-icu"), as the last session prepared
    // found it; empty when the server has none.
    static QString turkishCollation();
    // The server's ICU collation that texts sort by in the user's language
    // (TextCollation::serverName of the collations the last session prepared found); empty
    // when the server has no ICU collation.
    static QString sortCollation();
    // The driver decodes texts with a conversion that drops a leading byte-order mark: it is
    // put back from the raw bytes of the result.
    void completeTexts(const QSqlQuery &q, SqlResult &result) const override;
    // Whole numbers of 16 and 32 bits and texts are read from the client library's result as
    // the driver reads them (an int; the decoded text with its byte-order mark), without the
    // driver's cell by cell conversion; other columns through the driver.
    void readRows(QSqlQuery &q, SqlResult &result) const override;
    std::unique_ptr<SqlRow::Cells> driverCells(const QSqlQuery &q, int columns) const override;
    // Through the client library session the driver holds (PostgresDirectStatement).
    bool runWithBinaryValues(QSqlDatabase &db, const QString &sql, const QVariantList &boundValues,
                             SqlResult *result) const override;
    // The server ends a transaction whose COMMIT fails.
    bool failedCommitEndsTransaction() const override { return true; }

    // The port of the saved text: 5432 when empty, -1 when it is no port number.
    static int portFromText(const QString &text);
};
