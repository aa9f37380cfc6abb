#include "data/connection/SqlRow.h"

SqlRow::SqlRow(const QStringList &columnNames)
    : m_columnNames(columnNames), m_values(columnNames.size())
{
}

const QVariant &SqlRow::value(int column) const
{
    static const QVariant none;
    return column >= 0 && column < m_values.size() ? m_values.at(column) : none;
}
