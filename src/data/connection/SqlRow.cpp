/*
 * Caches the current row's cells on first read, stamping each with its row number so that moving
 * on clears nothing.
 */
#include "data/connection/SqlRow.h"

SqlRow::SqlRow(const QStringList &columnNames, const Cells &cells)
    : m_columnNames(columnNames), m_cells(cells), m_values(size_t(columnNames.size())),
      m_readInRow(size_t(columnNames.size()), 0)
{
}

const QVariant &SqlRow::value(int column) const
{
    static const QVariant none;
    if (column < 0 || size_t(column) >= m_values.size() || m_row == 0)
        return none;
    // Rows count from 1, so the initial stamp 0 never matches a row.
    if (m_readInRow[size_t(column)] != m_row) {
        m_values[size_t(column)] = m_cells.cell(column);
        m_readInRow[size_t(column)] = m_row;
    }
    return m_values[size_t(column)];
}

void SqlRow::nextRow()
{
    ++m_row;
}
