#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// One row of a select while the engine reads it (dbConnection::ExecuteRows): the values as a
// whole result would hold them (SqlResult::matrix), a database null as an invalid QVariant.
// It is valid only inside the call that hands it out; the next row replaces its values.
// A cell is taken from the engine the first time it is read in a row and kept for the rest of
// that row, so that columns nobody reads cost nothing.
class SqlRow
{
public:
    // Where the cells of the current row come from: the engine's statement, standing on it.
    class Cells
    {
    public:
        virtual ~Cells() = default;
        // The value of a column of the current row, as the whole result would hold it.
        virtual QVariant cell(int column) const = 0;
    };

    // The row reads its cells from cells, which must outlive it.
    SqlRow(const QStringList &columnNames, const Cells &cells);

    // Result columns by name, in select-list order.
    const QStringList &columnNames() const { return m_columnNames; }
    int columnCount() const { return int(m_values.size()); }
    // The value of a column from 0; an invalid QVariant outside the row.
    const QVariant &value(int column) const;
    // The engine stands on the next row: no cell of it is read yet.
    void nextRow();

private:
    QStringList m_columnNames;
    const Cells &m_cells;
    mutable std::vector<QVariant> m_values;
    // The row number for which each cell was last read; cells of other rows are read anew.
    mutable std::vector<quint64> m_readInRow;
    quint64 m_row = 0;
};

// Called once for every row of a streamed select, in order.
using SqlRowHandler = std::function<void(const SqlRow &row)>;
