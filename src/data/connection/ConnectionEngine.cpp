/*
 * Carries the part of statement handling that both database engines share, on top of the Qt SQL
 * driver. A statement is prepared once, then bound and executed for each run, and its outcome goes
 * into a SqlResult either as columns and rows, as a changed row count or as an error. An engine
 * changes single steps by overriding virtual methods such as readRows and completeTexts, while
 * readResult keeps the order of the steps.
 */
#include "data/connection/ConnectionEngine.h"

#include "data/connection/PostgresEngine.h"
#include "data/connection/SqliteEngine.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

// The cells of the row a driver's query stands on, as the driver gives them.
class DriverCells : public SqlRow::Cells
{
public:
    explicit DriverCells(const QSqlQuery &q) : m_query(q) {}
    QVariant cell(int column) const override { return ConnectionEngine::driverValue(m_query, column); }

private:
    // Only a reference, so the query must outlive this object, and a cell comes from whichever row
    // the query stands on when it is asked for.
    const QSqlQuery &m_query;
};

// A statement the driver prepared: bound anew and run again for every call.
class DriverPreparedStatement : public ConnectionEngine::PreparedStatement
{
public:
    DriverPreparedStatement(const ConnectionEngine &engine, QSqlQuery &&query)
        : m_engine(engine), m_query(std::move(query))
    {
    }
    void run(const QVariantList &boundValues, SqlResult &result) override
    {
        // Values are bound by position, the first "?" being 0.
        for (int i = 0; i < boundValues.size(); ++i)
            m_query.bindValue(i, boundValues.at(i));
        if (m_query.exec())
            m_engine.readResult(m_query, result);
        else
            ConnectionEngine::setStatementError(m_query, result);
        // The engine's statement is done with (its rows read): nothing of it stays open.
        m_query.finish();
    }

private:
    const ConnectionEngine &m_engine;
    QSqlQuery m_query;
};

} // namespace

std::unique_ptr<ConnectionEngine::PreparedStatement> ConnectionEngine::prepare(QSqlDatabase &db, const QString &sql,
                                                                               SqlResult &failure) const
{
    QSqlQuery q(db);
    // Qt wants the forward-only mode chosen before the statement is prepared.
    q.setForwardOnly(readsForwardOnly());
    if (!q.prepare(sql)) {
        setStatementError(q, failure);
        return nullptr;
    }
    return std::make_unique<DriverPreparedStatement>(*this, std::move(q));
}

void ConnectionEngine::readResult(QSqlQuery &q, SqlResult &result) const
{
    result.ok = true;
    if (!q.isSelect()) {
        result.rowsAffected = q.numRowsAffected();
        return;
    }
    const QSqlRecord record = q.record();
    const int columns = record.count();
    for (int c = 0; c < columns; ++c)
        result.columnNames << record.fieldName(c);
    // The matrix is stored by column, one list for each, and readRows writes into these lists by
    // index, so they must exist before it is called.
    result.matrix.resize(columns);
    // The server tells the row count beforehand; the local engine does not, and its columns
    // grow by doubling.
    if (q.size() > 0) {
        for (QVariantList &column : result.matrix)
            column.reserve(q.size());
    }
    readRows(q, result);
    // next() returns false at the end of the rows as well as on a failure; only the error tells
    // them apart. Rows read before a failure stay in the result although ok becomes false.
    if (q.lastError().isValid()) {
        result.ok = false;
        result.errorCode = q.lastError().nativeErrorCode();
        result.errorText = q.lastError().text();
    }
}

void ConnectionEngine::readRows(QSqlQuery &q, SqlResult &result) const
{
    const int columns = result.columnCount();
    // The pointer is taken once for the whole loop; it stays valid because only the inner lists
    // grow, never the matrix itself.
    QVariantList *const firstColumn = result.matrix.data();
    while (q.next()) {
        for (int c = 0; c < columns; ++c) {
            QVariant v = q.value(c);
            // A driver null still carries a type; it is replaced by an invalid QVariant so that
            // results know one form of null.
            if (v.isNull())
                v = QVariant();
            firstColumn[c].append(std::move(v));
        }
    }
    if (!q.lastError().isValid())
        completeTexts(q, result);
}

void ConnectionEngine::setStatementError(const QSqlQuery &q, SqlResult &result)
{
    const QSqlError error = q.lastError();
    result.ok = false;
    result.errorCode = error.nativeErrorCode();
    result.errorText = error.text();
    // Besides the driver's own verdict the SQLSTATE counts: class 08 holds the connection
    // exceptions, and codes beginning with 57P0 include 57P01, the server's shutdown by an
    // administrator.
    result.connectionLost = error.type() == QSqlError::ConnectionError
                            || result.errorCode.startsWith(QLatin1String("08"))
                            || result.errorCode.startsWith(QLatin1String("57P0"));
}

const ConnectionEngine *ConnectionEngine::forProvider(int provider)
{
    // Built at the first call and kept until the program ends, so callers share the instances and
    // must not delete them.
    static const SqliteEngine sqlite;
    static const PostgresEngine postgres;
    switch (provider) {
    case 1:
        return &sqlite;
    case 2:
        return &postgres;
    default:
        return nullptr;
    }
}

QVariant ConnectionEngine::driverValue(const QSqlQuery &q, int column)
{
    QVariant value = q.value(column);
    return value.isNull() ? QVariant() : value;
}

std::unique_ptr<SqlRow::Cells> ConnectionEngine::driverCells(const QSqlQuery &q, int columns) const
{
    Q_UNUSED(columns);
    return std::make_unique<DriverCells>(q);
}
