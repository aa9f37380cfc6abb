#pragma once

#include "data/connection/SqlResult.h"
#include "data/connection/SqlRow.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>

class dbConnection;

// What differs between the two database engines as far as the connection goes: how a
// connection is opened and prepared, how a transaction begins, and whether single statements
// inside a transaction need a savepoint of their own. One instance per provider.
class ConnectionEngine
{
public:
    virtual ~ConnectionEngine() = default;

    // The engine of a provider (1 local file, 2 server); nullptr for any other provider.
    static const ConnectionEngine *forProvider(int provider);

    virtual QString driverName() const = 0;
    // Sets the connection values on a fresh QSqlDatabase; false with a reason when they are
    // not usable.
    virtual bool configure(QSqlDatabase &db, const dbConnection &conn, QString *error) const = 0;
    // Runs once after the open (session settings); false with a reason when that fails.
    virtual bool prepareSession(QSqlDatabase &db, QString *error) const = 0;
    // The statement that opens the outermost transaction.
    virtual QString beginStatement() const = 0;
    // The statement that opens an outermost transaction for reading only, in which every select
    // sees the database as it stood at the first read.
    virtual QString beginSnapshotStatement() const = 0;
    // True when a failed statement spoils the open transaction, so that every statement inside
    // a transaction runs under a savepoint of its own.
    virtual bool needsStatementSavepoints() const = 0;
    // True when a select is read row by row (forward only); false when the engine reads the
    // whole result at once, so that completeTexts() can see every row.
    virtual bool readsForwardOnly() const { return true; }
    // Puts back what the driver's decoding of texts lost in the rows read from q.
    virtual void completeTexts(const QSqlQuery &q, SqlResult &result) const { Q_UNUSED(q); Q_UNUSED(result); }
    // The cells of the row q stands on, for a select streamed through the driver (columns
    // wide), each read when it is asked for: as driverValue() gives it, with what completeTexts()
    // puts back. Valid while q is.
    virtual std::unique_ptr<SqlRow::Cells> driverCells(const QSqlQuery &q, int columns) const;
    // Reads the rows of a single select through the engine's own interface and hands each to
    // eachRow (counted in *rowsHandedOut), the values as the driver would give them. False, with
    // nothing handed out, when this engine has no such path, when the statement is not one
    // select, or when it fails before its first row: the driver then runs it and reports. True
    // when it ran; result->ok false for a failure after rows were handed out.
    virtual bool readRowsDirectly(QSqlDatabase &db, const QString &sql, const SqlRowHandler &eachRow,
                                  SqlResult *result, int *rowsHandedOut) const
    {
        Q_UNUSED(db);
        Q_UNUSED(sql);
        Q_UNUSED(eachRow);
        Q_UNUSED(result);
        Q_UNUSED(rowsHandedOut);
        return false;
    }
    // Runs one statement through the engine's own interface with the values bound to its "?"
    // markers as the engine's parameters, bytes (QByteArray) in binary form, and its result
    // read in binary form: no content becomes the text of a statement or of a result. False,
    // with nothing run, when this engine has no such path (the driver binds the values then,
    // which keeps bytes as bytes on the local engine). True when it ran, result holding the
    // rows, the changed row count or the failure.
    virtual bool runWithBinaryValues(QSqlDatabase &db, const QString &sql, const QVariantList &boundValues,
                                     SqlResult *result) const
    {
        Q_UNUSED(db);
        Q_UNUSED(sql);
        Q_UNUSED(boundValues);
        Q_UNUSED(result);
        return false;
    }
    // True when a failed COMMIT has ended the transaction on the engine (so that the COMMIT
    // cannot be tried again); false when the transaction is still open after it.
    virtual bool failedCommitEndsTransaction() const = 0;

    // A statement prepared once on the open database and run many times with other values
    // bound to its "?" markers. Valid while the database handle it was prepared on is open.
    class PreparedStatement
    {
    public:
        virtual ~PreparedStatement() = default;
        // Runs the statement with the values, in marker order, and reads its whole result into
        // result: ok with the rows (or the changed row count), else the engine's error.
        virtual void run(const QVariantList &boundValues, SqlResult &result) = 0;
    };
    // Prepares sql on db (through the driver); nullptr, with the engine's error in failure,
    // when the engine refuses the text.
    virtual std::unique_ptr<PreparedStatement> prepare(QSqlDatabase &db, const QString &sql, SqlResult &failure) const;
    // Reads the whole result of the statement q has just run into result: the columns and rows
    // of a select (with what completeTexts() puts back), the changed row count of a write, or
    // the error of the read.
    void readResult(QSqlQuery &q, SqlResult &result) const;
    // Reads the rows of the select q has just run into the columns of result (sized to the
    // result's columns, none read yet), the values as driverValue() gives them with what
    // completeTexts() puts back; an error of the read stays in q. The driver reads each cell;
    // an engine that can read its own result faster gives the same values.
    virtual void readRows(QSqlQuery &q, SqlResult &result) const;
    // The error of the statement q ran into result: the engine's code, its text, and whether
    // the connection itself was lost.
    static void setStatementError(const QSqlQuery &q, SqlResult &result);

    // The value of a column of the row q stands on, as a result holds it: a database null as an
    // invalid QVariant.
    static QVariant driverValue(const QSqlQuery &q, int column);
};
