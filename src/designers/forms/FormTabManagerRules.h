#pragma once

#include "common/KeyedCollection.h"

#include <QList>
#include <QString>
#include <QStringList>

class dbDesObject;
class FormTabSet;

// The tab manager's rules without its window: the tab rows it lists, the keyboard order of a
// tab's fields, and the tab changes it applies on OK. Tab rows carry as key the number the tab
// had when the manager opened; tabs created in it have negative keys. Keyboard orders are
// written into the field placements at once; tab changes only by ApplyTabChanges.
class FormTabManagerRules
{
public:
    struct TabRow
    {
        int key = 0;
        QString name;
        bool operator==(const TabRow &other) const { return key == other.key && name == other.name; }
    };

    static constexpr int kMaxTabs = 20;

    // One row per tab of the designer's strip but its last, the empty extra tab.
    static QList<TabRow> TabRowsOf(const FormTabSet &tabs);
    // Create stays offered while fewer than 20 tabs are listed.
    static bool CanCreateTab(int rowCount) { return rowCount < kMaxTabs; }
    // The question asked before a tab that holds items is deleted.
    static QString DeleteQuestion(const QString &tabName);

    // The visible record-form items of a tab (of a kind, 0 any) in keyboard order: by
    // optTabNavOrder, those without one after those with one; by position (top to bottom, then
    // left to right, compared as numbers) when forced or when none has an order. Equal keys
    // keep the collection's order. A negative tab key matches nothing.
    static QList<dbDesObject *> GetSortedTabFields(const KeyedCollection<dbDesObject *> &items,
                                                   int tabKey, int kindFilter,
                                                   bool forcePositionSort);
    // Gives the listed placements their keyboard order 1, 2, ... in list order.
    static void WriteTabNavOrder(const QList<dbDesObject *> &rows);

    // Applies the tab rows to the catalog's items: an item on a listed tab takes the row's
    // number and name; on a deleted tab a field placement leaves the form (keeping its
    // position, size and keyboard order) and a drawing leaves both collections (it is not
    // deleted: its owner keeps it). Returns the captions of the new tabs, without the extra tab.
    static QStringList ApplyTabChanges(KeyedCollection<dbDesObject *> &items,
                                       KeyedCollection<dbDesObject *> &allDesignObjects,
                                       const QList<TabRow> &rows);
};
