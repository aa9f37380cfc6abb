#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// One row of a select while the engine reads it (dbConnection::ExecuteRows): the values as a
// whole result would hold them (SqlResult::matrix), a database null as an invalid QVariant.
// It is valid only inside the call that hands it out; the next row replaces its values.
class SqlRow
{
public:
    explicit SqlRow(const QStringList &columnNames);

    // Result columns by name, in select-list order.
    const QStringList &columnNames() const { return m_columnNames; }
    int columnCount() const { return int(m_values.size()); }
    // The value of a column from 0; an invalid QVariant outside the row.
    const QVariant &value(int column) const;
    // The values of the current row, for the connection to fill.
    QVariantList &values() { return m_values; }

private:
    QStringList m_columnNames;
    QVariantList m_values;
};

// Called once for every row of a streamed select, in order.
using SqlRowHandler = std::function<void(const SqlRow &row)>;
