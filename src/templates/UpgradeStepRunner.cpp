/*
 * Runs the database changes of an upgrade step and remembers the first failure. The methods that
 * change or query the database start by testing ok(), so after a failure the rest of a step falls
 * through without touching the database, and a step can be written as a plain sequence of calls.
 * Failures are recorded in fail(), which sets the shared status and traces it with the last
 * statement. Methods that return a number give 0 on failure, so the status, not the number, tells
 * whether a call worked.
 */
#include "templates/UpgradeStepRunner.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/query/SqlDialect.h"
#include "values/DateTimeText.h"

#include <cmath>

UpgradeStepRunner::UpgradeStepRunner(int procNo)
    : m_procNo(procNo)
{
}

// Only the first failure is stored and traced; later ones would be mere consequences. A status of
// 1 means success and so cannot be stored as a failure; it is replaced by statusUnexpected. The
// result is false so that callers can write "return fail(...)".
bool UpgradeStepRunner::fail(int status, int line, const QString &description)
{
    if (m_status == 1) {
        m_status = status == 1 ? statusUnexpected : status;
        TraceProcedure(-m_procNo, m_status, line, description, m_query.lastStatementText());
    }
    return false;
}

const SqlDialect &UpgradeStepRunner::dialect() const
{
    // The frame runs a step only on a connection with a dialect.
    const SqlDialect *d = SqlDialect::forProvider(currentConnection().dbProvider);
    return d ? *d : *SqlDialect::forProvider(1);
}

QString UpgradeStepRunner::literal(const QString &text) const
{
    return dialect().textLiteral(text);
}

QString UpgradeStepRunner::now()
{
    return GetNowDBDateTime(22);
}

// Translates the result of a query builder call: 1 is success, 0 becomes statusRefused, and other
// values are kept as the status. The line comes from the caller, so the trace points at the
// operation that failed.
bool UpgradeStepRunner::builderResult(int result, int line, const QString &what)
{
    if (result == 1)
        return true;
    return fail(result == 0 ? statusRefused : result, line, what + QStringLiteral(": ") + lastErrorText());
}

bool UpgradeStepRunner::createTable(const QString &table)
{
    if (!ok())
        return false;
    return builderResult(m_query.sqlCreateTable(table), __LINE__,
                         QStringLiteral("The table %1 could not be created").arg(table));
}

bool UpgradeStepRunner::addColumn(const QString &table, const QString &column, int dataType)
{
    if (!ok())
        return false;
    return builderResult(m_query.sqlCreateColumn(table, column, dataType, QString(), false), __LINE__,
                         QStringLiteral("The column %1.%2 could not be added").arg(table, column));
}

bool UpgradeStepRunner::dropColumn(const QString &table, const QString &column)
{
    if (!ok())
        return false;
    return builderResult(m_query.sqlDropColumnByName(table, column), __LINE__,
                         QStringLiteral("The column %1.%2 could not be dropped").arg(table, column));
}

bool UpgradeStepRunner::changeColumnType(const QString &table, const QString &column, int dataType)
{
    if (!ok())
        return false;
    // Checked here because the names become part of the statement text.
    if (!SqlDialect::isPlainName(table) || !SqlDialect::isPlainName(column))
        return fail(statusRefused, __LINE__, QStringLiteral("Not a valid database name: \"%1.%2\"").arg(table, column));
    const QString statement = dialect().changeColumnTypeStatement(table, column, dataType);
    // An empty statement means there is nothing to run for this dialect and counts as success.
    return statement.isEmpty() || execute(statement);
}

bool UpgradeStepRunner::execute(const QString &statement)
{
    if (!ok())
        return false;
    if (m_query.directExecute(statement) != 1)
        return fail(statusUnexpected, __LINE__, lastErrorText());
    return true;
}

// Gives an empty result both on failure and when no row matches, so callers must ask ok() before
// they judge the row count.
SqlResult UpgradeStepRunner::select(const QString &query)
{
    SqlResult rows;
    if (!ok())
        return rows;
    if (m_query.directGetRows(query, rows) != 1) {
        fail(statusUnexpected, __LINE__, lastErrorText());
        return SqlResult();
    }
    return rows;
}

// Writes to number only when it returns true. Null values, fractions and texts that are no number
// are refused.
bool UpgradeStepRunner::wholeNumber(const QVariant &value, qint64 *number)
{
    if (!value.isValid() || value.isNull())
        return false;
    bool isNumber = false;
    const QString text = value.toString().trimmed();
    // Tried first because a 64-bit integer read through a double would lose digits above 2^53.
    const qint64 whole = text.toLongLong(&isNumber);
    if (isNumber) {
        *number = whole;
        return true;
    }
    // Accepts whole values that arrive as reals, such as "12.0". The limit of 9.0e15 lies just
    // below 2^53, where a double still holds each integer exactly.
    const double real = text.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(real) || real != std::floor(real) || std::fabs(real) > 9.0e15)
        return false;
    *number = qint64(real);
    return true;
}

int UpgradeStepRunner::readNumber(const QString &query)
{
    const SqlResult rows = select(query);
    if (!ok())
        return 0;
    qint64 number = 0;
    // A query without a row is a failure here, while a stored 0 is a valid answer.
    if (rows.rowCount() == 0 || !wholeNumber(rows.value(0, 0), &number)) {
        fail(statusUnexpected, __LINE__, QStringLiteral("No number was read: ") + query);
        return 0;
    }
    return int(number);
}

int UpgradeStepRunner::readTableID(const QString &query)
{
    const SqlResult rows = select(query);
    if (!ok())
        return 0;
    qint64 id = 0;
    // Zero is no identifier, so it is treated like a missing row.
    if (rows.rowCount() == 0 || !wholeNumber(rows.value(0, 0), &id) || id == 0) {
        fail(statusUnexpected, __LINE__, QStringLiteral("No catalog row was found: ") + query);
        return 0;
    }
    return int(id);
}

int UpgradeStepRunner::insertReturningID(const QString &insert)
{
    // Runs as a query because RETURNING hands back the new ID as a row. The clause is appended to
    // the text, so the insert must not end in a semicolon.
    const SqlResult rows = select(insert + QStringLiteral(" RETURNING ID"));
    if (!ok())
        return 0;
    qint64 id = 0;
    if (rows.rowCount() == 0 || !wholeNumber(rows.value(0, 0), &id) || id <= 0) {
        fail(statusUnexpected, __LINE__, QStringLiteral("The new row gave no identifier: ") + insert);
        return 0;
    }
    return int(id);
}

int UpgradeStepRunner::insertCatalogRow(const QString &localName, const QString &localNamePL, const QString &dbName,
                                        int tableType, int tableCode, bool onDesktop)
{
    if (!ok())
        return 0;
    const int result = m_query.directInsertIntoSysTables(localName, localNamePL, dbName, tableType, tableCode, onDesktop);
    // A success without a new ID still fails, since later rows refer to it. The builder's own
    // status is kept unless it was 1.
    if (result != 1 || m_query.lastInsertedID() <= 0) {
        fail(result == 1 ? statusUnexpected : result, __LINE__,
             QStringLiteral("The catalog row of %1 could not be written").arg(dbName));
        return 0;
    }
    return m_query.lastInsertedID();
}

bool UpgradeStepRunner::insertFieldRow(const QString &title, const QString &column, int parentTableID, int dataType,
                                       int kind, const QString &defaultValue)
{
    if (!ok())
        return false;
    const int result = m_query.directInsertIntoSysColumns(title, column, parentTableID, dataType, kind, defaultValue);
    // Same test as in insertCatalogRow, but the caller learns only whether the row was written.
    if (result != 1 || m_query.lastInsertedID() <= 0)
        return fail(result == 1 ? statusUnexpected : result, __LINE__,
                    QStringLiteral("The field row of %1 could not be written").arg(column));
    return true;
}

// Takes the caller's line, so the trace shows where the name was used.
bool UpgradeStepRunner::requirePlainName(const QString &name, int line)
{
    if (!ok())
        return false;
    if (SqlDialect::isPlainName(name))
        return true;
    return fail(statusRefused, line, QStringLiteral("Not a valid database name: \"%1\"").arg(name));
}
