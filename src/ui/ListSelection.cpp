/*
 * Finds, selects and reads rows of combo boxes, list widgets and the top level of tree widgets.
 * The select functions hand their row test and their selection call to one shared loop, so the
 * first match wins and a miss clears the selection in each control alike. The find functions use
 * the same key test without touching the selection. A null control counts as one without a match.
 */
#include "ui/ListSelection.h"

#include "common/TextHelpers.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include <functional>

namespace {

// Selects the first of `count` rows that matches, or no row (-1); true when one matched.
bool selectFirst(int count, const std::function<bool(int row)> &matches, const std::function<void(int row)> &select)
{
    for (int row = 0; row < count; ++row) {
        if (matches(row)) {
            select(row);
            return true;
        }
    }
    // Reached when no row matched and also for an empty list, so a choice made earlier does not
    // stay behind.
    select(-1);
    return false;
}

// A row without a row value never matches.
bool keyMatches(const QVariant &rowValue, const QVariant &value)
{
    // The validity test comes first, so a row that carries no data cannot match, whatever value is
    // sought, even an empty or invalid one.
    return rowValue.isValid() && TextEquals(rowValue, value);
}

} // namespace

bool SelectListItemByText(QComboBox *list, const QString &text)
{
    // A null list ends the expression here with false, before its count is read.
    return list && selectFirst(
               list->count(), [&](int row) { return TextEquals(list->itemText(row), text); },
               [&](int row) { list->setCurrentIndex(row); });
}

bool SelectListItemByText(QListWidget *list, const QString &text)
{
    return list && selectFirst(
               list->count(), [&](int row) { return TextEquals(list->item(row)->text(), text); },
               [&](int row) { list->setCurrentRow(row); });
}

bool SelectListItemsByKey(QComboBox *list, const QVariant &value)
{
    return list && selectFirst(
               list->count(), [&](int row) { return keyMatches(list->itemData(row), value); },
               [&](int row) { list->setCurrentIndex(row); });
}

bool SelectListItemsByKey(QListWidget *list, const QVariant &value)
{
    return list && selectFirst(
               list->count(), [&](int row) { return keyMatches(list->item(row)->data(Qt::UserRole), value); },
               [&](int row) { list->setCurrentRow(row); });
}

bool SelectListItemsByKey(QTreeWidget *list, const QVariant &value)
{
    return list && selectFirst(
               list->topLevelItemCount(),
               [&](int row) { return keyMatches(list->topLevelItem(row)->data(0, Qt::UserRole), value); },
               [&](int row) {
                   // Whether setCurrentItem also selects depends on the list's selection mode.
                   // Clearing first and selecting explicitly leaves exactly the found row
                   // selected, or none when row is -1 and the item is null.
                   list->clearSelection();
                   QTreeWidgetItem *item = row >= 0 ? list->topLevelItem(row) : nullptr;
                   list->setCurrentItem(item);
                   if (item)
                       item->setSelected(true);
               });
}

int FindListIndexByKey(const QComboBox *list, const QVariant &value)
{
    // The null test sits in the loop condition, so a null list falls through to -1.
    for (int row = 0; list && row < list->count(); ++row)
        if (keyMatches(list->itemData(row), value))
            return row;
    return -1;
}

int FindListIndexByKey(const QListWidget *list, const QVariant &value)
{
    for (int row = 0; list && row < list->count(); ++row)
        if (keyMatches(list->item(row)->data(Qt::UserRole), value))
            return row;
    return -1;
}

int FindListIndexByKey(const QTreeWidget *list, const QVariant &value)
{
    for (int row = 0; list && row < list->topLevelItemCount(); ++row)
        if (keyMatches(list->topLevelItem(row)->data(0, Qt::UserRole), value))
            return row;
    return -1;
}

QVariant SelectedItemData(const QComboBox *list)
{
    // An invalid result can also mean that the selected row carries no data.
    const int row = list ? list->currentIndex() : -1;
    return row >= 0 ? list->itemData(row) : QVariant();
}
