#pragma once

#include <QString>
#include <QVariant>

class QComboBox;
class QListWidget;
class QTreeWidget;

// Selecting rows of pickers and lists by what they show or carry. Setting the selection raises
// the control's own selection signals, as a user's choice would.

// Selects the first row whose text equals the text, trimmed and without regard to case
// (TextEquals); when none does, no row is selected (index -1). True when a row matched.
bool SelectListItemByText(QComboBox *list, const QString &text);
bool SelectListItemByText(QListWidget *list, const QString &text);

// Selects the first row whose row value (item data) equals the value, compared as trimmed text
// without regard to case; when none does, no row is selected (index -1). True when a row matched.
bool SelectListItemsByKey(QComboBox *list, const QVariant &value);
bool SelectListItemsByKey(QListWidget *list, const QVariant &value);
// Multi-column lists: the row value is the first column's item data (Qt::UserRole) of a
// top-level row; the matching row becomes the current and only selected row.
bool SelectListItemsByKey(QTreeWidget *list, const QVariant &value);

// The index of the first row whose row value (item data) equals the value, compared as trimmed
// text without regard to case; -1 when none does. The selection is left as it is.
int FindListIndexByKey(const QComboBox *list, const QVariant &value);
int FindListIndexByKey(const QListWidget *list, const QVariant &value);
int FindListIndexByKey(const QTreeWidget *list, const QVariant &value);

// The row value (item data) of the selected row; invalid when no row is selected.
QVariant SelectedItemData(const QComboBox *list);
