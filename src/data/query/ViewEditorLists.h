#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

class dbTable;

// One field a view may show: its identifier, name, default column width (twips) and whether
// the current user may read it in any record.
struct ViewOfferedField {
    int id = 0;
    QString name;
    int defaultWidth = 0;
    bool readable = true;
};

// One row of the view editor's lists: the field's identifier (a sort key: negative for
// descending) and the text the row shows.
struct ViewListEntry {
    int id = 0;
    QString text;
};

// The three lists of the view editor and its width table: the fields available (sorted by
// name), the fields displayed (in order, at most 50) and the sort keys (in priority, at most
// 10, each ascending or descending), and a width for every offered field. A field stands
// either among the available or among the displayed ones; a sort key is independent of the
// displayed list. Fields of a loaded view that the user may not read are kept aside with their
// place, width and sort key and written back unchanged in their places; they count against the
// limits. Commands that hit a limit say so (ShowMessageBox) and change nothing (Add All adds
// what fits). Widget-free: the view editor shows these lists.
class ViewEditorLists
{
public:
    static constexpr int displayLimit = 50;
    static constexpr int sortLimit = 10;

    // The fields a view of that source catalog may show: every field but relationship fields
    // shown as a list (display type 3) and fields of system tables, in field order.
    static QList<ViewOfferedField> OfferedFieldsOf(const dbTable *source);

    // Starts with the offered fields: the readable ones available, none displayed, no sort key,
    // every field at its default width.
    void setOfferedFields(const QList<ViewOfferedField> &fields);
    // Takes a stored layout (the three comma lists of a view row). Identifiers that name no
    // offered field, and repeats, are dropped; a missing or unreadable width is the default.
    void loadStored(const QString &displayColumnList, const QString &sortColumnList, const QString &colWidthList);

    const QList<ViewListEntry> &available() const { return m_available; }
    const QList<ViewListEntry> &displayed() const { return m_displayed; }
    const QList<ViewListEntry> &sortKeys() const { return m_sortKeys; }
    int keptAsideCount() const { return int(m_keptDisplayed.size()); }

    // The width of a field (its default when none was set).
    int width(int fieldID) const { return m_widths.value(fieldID); }
    void setWidth(int fieldID, int twips);

    // "Add >>": the selected available rows (indices) go below the selected displayed row
    // (-1: at the end), in their order. Refused with the 50-field warning when they would not
    // fit. availableRow and displayedRow receive the rows to select afterwards (-1: none).
    bool addToView(QList<int> availableRows, int displayedRow, int *availableRow = nullptr, int *displayedRowAfter = nullptr);
    // "<< Remove": the displayed row goes back to its sorted place among the available ones;
    // the row to select afterwards (-1: none). Its sort key stays.
    int removeFromView(int displayedRow);
    // "Add All >>": available fields to the end while fewer than 50 are displayed; warns once
    // when some are left. "<< Remove All": every displayed field back; sort keys stay.
    void addAll();
    void removeAll();
    // Moves a displayed row or a sort key one place up or down; the row where it stands now.
    int moveDisplayed(int row, bool up);
    int moveSortKey(int row, bool up);
    // "Add >>" of the sort keys: the displayed row's field as the last key, ascending; nothing
    // when it already is a key, the 10-key warning when there are 10. The new key's row, -1.
    int addToSort(int displayedRow);
    // Removes a sort key; the row to select afterwards (-1: none).
    int removeFromSort(int row);
    // Turns a sort key's direction round.
    void invertSort(int row);

    // The stored texts of the lists, the kept-aside entries back in their places.
    QString displayColumnList() const;
    QString sortColumnList() const;
    QString colWidthList() const;
    // The displayed fields and the sort keys the user sees, in order.
    QList<int> displayedIDs() const;
    QList<int> sortKeyIDs() const;

private:
    void insertAvailable(const ViewListEntry &entry);
    static QString sortText(const QString &name, bool ascending);

    QHash<int, ViewOfferedField> m_offered;
    QList<ViewListEntry> m_available;
    QList<ViewListEntry> m_displayed;
    QList<ViewListEntry> m_sortKeys;
    QHash<int, int> m_widths;
    // Entries of fields the user may not read: their place in the stored list and identifier.
    QList<std::pair<int, int>> m_keptDisplayed;
    QList<std::pair<int, int>> m_keptSort;
    QHash<int, int> m_keptWidths;
};
