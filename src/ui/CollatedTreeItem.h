#pragma once

#include <QTreeWidgetItem>

// A row of a list that sorts by the text of its sort column (a header click, sortItems) in the
// language's alphabetical order, case ignored (ListCollation); rows with equal texts keep their
// order.
class CollatedTreeItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override;
};
