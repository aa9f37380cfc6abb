#pragma once

#include "data/connection/SqlResult.h"
#include "data/query/sqlQuery.h"

#include <QString>

class SqlDialect;

// The changes of one database upgrade step, sent on the open connection inside the step's
// transaction. The first change that fails ends the step: it is traced with the step's
// procedure number, its status is kept, and every later call does nothing and reports failure,
// so a step reads as a plain list of changes that ends with result(). Nothing here commits or
// rolls back; the step frame does that with the status.
//
// Statuses of a failure: a table or column builder call keeps the builder's own result; a
// statement or select sent as text, a row that is missing or an identifier that did not come
// back gives -4; a name read from the database that is not a plain identifier gives -1; a
// catalog or field row written through the builder's direct inserts keeps their result.
class UpgradeStepRunner
{
public:
    explicit UpgradeStepRunner(int procNo);

    // True while no change has failed.
    bool ok() const { return m_status == 1; }
    // 1, or the status of the first failure.
    int result() const { return m_status; }
    // Ends the step with that status (a check of the step's own failed).
    bool fail(int status, int line, const QString &description);

    // The dialect of the connection (the step runs only where there is one).
    const SqlDialect &dialect() const;
    // A text literal of the connection's dialect.
    QString literal(const QString &text) const;
    // The current date and time as the 14 stored digits (sysCreatedOn of a metadata row).
    static QString now();

    // ---- the table and column builder ----------------------------------------------------
    bool createTable(const QString &table);
    // Adds the column with the engine type of the data type; every existing row gets the
    // data type's empty value (0, "").
    bool addColumn(const QString &table, const QString &column, int dataType);
    bool dropColumn(const QString &table, const QString &column);
    // Gives an existing column the engine type of the data type, where the engine needs that.
    bool changeColumnType(const QString &table, const QString &column, int dataType);

    // ---- statements and selects written by the step ---------------------------------------
    bool execute(const QString &statement);
    // Every row of the select; empty after a failure.
    SqlResult select(const QString &query);
    // The first field of the first row as a whole number; a missing row, a null or a value
    // that is no whole number fails the step and gives 0.
    int readNumber(const QString &query);
    // The identifier of a catalog row found by a select; 0 fails the step.
    int readTableID(const QString &query);
    // An INSERT written by the step, with " RETURNING ID" appended: the new row's identifier,
    // or 0 (the step failed) when none came back.
    int insertReturningID(const QString &insert);
    // A catalog row through the builder's direct insert: its identifier, or 0 (failed).
    int insertCatalogRow(const QString &localName, const QString &localNamePL, const QString &dbName,
                         int tableType, int tableCode, bool onDesktop);
    // A field row (and, for a kind of 3 or less, its hidden placement) through the builder's
    // direct insert.
    bool insertFieldRow(const QString &title, const QString &column, int parentTableID, int dataType, int kind,
                        const QString &defaultValue = QString());

    // A name read from the database that a statement will name as a table or column: it must
    // be a plain identifier, else the step fails.
    bool requirePlainName(const QString &name, int line);

    // A whole number read from a result: false (not changed) for a null or a text that is no
    // whole number.
    static bool wholeNumber(const QVariant &value, qint64 *number);

private:
    bool builderResult(int result, int line, const QString &what);

    int m_procNo;
    int m_status = 1;
    sqlQuery m_query;
};
