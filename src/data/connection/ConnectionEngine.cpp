#include "data/connection/ConnectionEngine.h"

#include "data/connection/PostgresEngine.h"
#include "data/connection/SqliteEngine.h"

namespace {

// The cells of the row a driver's query stands on, as the driver gives them.
class DriverCells : public SqlRow::Cells
{
public:
    explicit DriverCells(const QSqlQuery &q) : m_query(q) {}
    QVariant cell(int column) const override { return ConnectionEngine::driverValue(m_query, column); }

private:
    const QSqlQuery &m_query;
};

} // namespace

const ConnectionEngine *ConnectionEngine::forProvider(int provider)
{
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
