/*
 * A flat list model whose rows are the page numbers as text, from 1 up to the count given to
 * setPages.
 */
#include "records/lists/PageNumberModel.h"

#include <algorithm>

void PageNumberModel::setPages(int pages)
{
    pages = std::max(0, pages);
    if (pages == m_pages)
        return;
    beginResetModel();
    m_pages = pages;
    endResetModel();
}

int PageNumberModel::rowCount(const QModelIndex &parent) const
{
    // A list item has no children, so a valid parent reports 0 rows.
    return parent.isValid() ? 0 : m_pages;
}

QVariant PageNumberModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_pages)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::number(index.row() + 1);
    return QVariant();
}
