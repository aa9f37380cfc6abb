/*
 * Compares two rows on the tree's current sort column, or on column 0 while this row belongs to no
 * tree.
 */
#include "ui/CollatedTreeItem.h"

#include "common/ListCollation.h"

bool CollatedTreeItem::operator<(const QTreeWidgetItem &other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return ListCollation::less(text(column), other.text(column));
}
