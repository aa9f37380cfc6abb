#pragma once

#include <QListWidgetItem>

// A row of a list box that keeps its rows sorted (setSortingEnabled) in the language's
// alphabetical order, case ignored (ListCollation).
class CollatedListItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem &other) const override;
};
