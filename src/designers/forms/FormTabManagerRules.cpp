/*
 * Works out what the tab manager lists and applies its result to the design objects in memory.
 * TabRowsOf takes the rows from the strip, and ApplyTabChanges later matches each item to a row by
 * comparing its tab number with the row's key. The items must therefore still carry the numbers
 * the rows were built from when ApplyTabChanges runs. GetSortedTabFields puts a tab's items in
 * keyboard order, and WriteTabNavOrder stores the order of a list in the items themselves.
 */
#include "FormTabManagerRules.h"

#include "FormTabSet.h"
#include "schema/dbDesObject.h"

#include <algorithm>
#include <tuple>

QList<FormTabManagerRules::TabRow> FormTabManagerRules::TabRowsOf(const FormTabSet &tabs)
{
    QList<TabRow> rows;
    for (int tab = 1; tab < tabs.Count(); ++tab)
        rows.append(TabRow{tab, tabs.Name(tab)});
    return rows;
}

QString FormTabManagerRules::DeleteQuestion(const QString &tabName)
{
    return QStringLiteral("Deleting the tab \"%1\" will remove all field items and delete all drawing "
                          "objects on this tab.\r\nProceed?")
        .arg(tabName);
}

QList<dbDesObject *> FormTabManagerRules::GetSortedTabFields(
    const KeyedCollection<dbDesObject *> &items, int tabKey, int kindFilter, bool forcePositionSort)
{
    QList<dbDesObject *> result;
    if (tabKey < 1)
        return result;
    bool anyOrder = false;
    for (dbDesObject *item : items.items()) {
        if (FormTabSet::ItemTab(*item) != tabKey)
            continue;
        if (kindFilter != 0 && item->desObjectType != kindFilter)
            continue;
        result.append(item);
        // Judged over the items that pass both filters, so an order held by an item of another
        // kind does not prevent the sort by position.
        anyOrder = anyOrder || item->optTabNavOrder > 0;
    }
    if (forcePositionSort || !anyOrder) {
        std::stable_sort(result.begin(), result.end(), [](const dbDesObject *a, const dbDesObject *b) {
            return std::tie(a->posY, a->posX) < std::tie(b->posY, b->posX);
        });
    } else {
        // Items without an order rank as 999: orders 0, 2 and 1 come out as 1, 2 and then the item
        // with 0.
        auto order = [](const dbDesObject *o) { return o->optTabNavOrder > 0 ? o->optTabNavOrder : 999; };
        std::stable_sort(result.begin(), result.end(), [&order](const dbDesObject *a, const dbDesObject *b) {
            return order(a) < order(b);
        });
    }
    return result;
}

void FormTabManagerRules::WriteTabNavOrder(const QList<dbDesObject *> &rows)
{
    int order = 0;
    for (dbDesObject *item : rows)
        item->optTabNavOrder = ++order;
}

QStringList FormTabManagerRules::ApplyTabChanges(KeyedCollection<dbDesObject *> &items,
                                                 KeyedCollection<dbDesObject *> &allDesignObjects,
                                                 const QList<TabRow> &rows)
{
    // Collected first, so that nothing is removed from the collection while it is being walked.
    QList<dbDesObject *> dropped;
    for (dbDesObject *item : items.items()) {
        const int tab = FormTabSet::ItemTab(*item);
        if (tab == 0)
            continue;
        int found = -1;
        for (int i = 0; i < rows.size() && found < 0; ++i)
            if (rows.at(i).key == tab)
                found = i;
        if (found >= 0) {
            // The new number is the row's place in the list: with rows keyed 1, 3 and -1, an item
            // on tab 3 moves to tab 2.
            item->formTabOrder = found + 1;
            item->formTabName = rows.at(found).name;
        } else if (item->desObjectType == dotFieldPlacement) {
            item->isVisible = false;
            item->formTabName.clear();
            item->formTabOrder = 0;
        } else {
            dropped.append(item);
        }
    }
    for (dbDesObject *drawing : dropped) {
        const QString key = QString::number(drawing->ID);
        items.RemoveByKey(key);
        // A different object stored under the same identifier is left in place.
        if (allDesignObjects.value(key) == drawing)
            allDesignObjects.RemoveByKey(key);
    }
    QStringList captions;
    for (const TabRow &row : rows)
        captions.append(FormTabSet::CaptionFromName(row.name));
    return captions;
}
