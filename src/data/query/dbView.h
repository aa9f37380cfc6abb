#pragma once

#include "common/KeyedCollection.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class dbFilter;
class vwColumn;

// A saved view: which fields a record list shows, in which order and width, how it sorts and
// which filter tree restricts it; one row of KS_sysViews. It belongs to one owner list: the
// record list of a catalog, the sub-list of a relationship field or the list of a data menu
// (vwObjectLoc), and is shared (vwType 0) or personal (2, one user's).
//
// The view owns the items of its three collections. The writing members change nothing of the
// object but ID after CreateNewView: callers reload all views afterwards and keep view
// identifiers, not objects, across a change. Results: 1 done, -3 a statement failed, -4 an
// unexpected failure inside the member's transaction (rolled back), 0 nothing done or a
// failure outside a transaction. Failures are reported through the trace.
class dbView
{
public:
    dbView() = default;
    ~dbView();
    dbView(const dbView &) = delete;
    dbView &operator=(const dbView &) = delete;

    int ID = 0;
    int globalViewID = 0;    // the shared view a personal copy was customised from
    QString vwName;
    int vwType = 0;          // 0 shared, 2 personal (3: unsaved, built by the record grid)
    int vwOrder = 0;         // place among the owner's views of the same type, from 1
    int hostTableID = 0;     // the catalog listed
    int xColumnID = 0;       // the relationship field whose sub-list it is; 0 none
    int menuID = 0;          // the data menu whose list it is; 0 none
    int userID = 0;          // the user of a personal view
    bool isDefault = false;
    bool isProtected = false;  // installed by the system
    KeyedCollection<vwColumn *> vwColumnsByID;      // shown fields, display order (owned)
    KeyedCollection<vwColumn *> sortvwColumnsByID;  // sort keys, priority order (owned)
    KeyedCollection<dbFilter *> vwFiltersByID;      // filter items by item index, root first (owned)
    int objectType = 67;

    // The owner: 7 a catalog's record list, 2 a data menu's list, 1 a relationship field's
    // sub-list, 0 none (a negative identifier).
    int vwObjectLoc() const;
    // The name; with bFixAndChar ampersands doubled for a caption and line breaks as blanks.
    QString getTitleName(bool bFixAndChar) const;
    // The shown fields' identifiers joined by ",".
    QString getDisplayColumnsString() const;
    // The sort keys: each field identifier times its direction, joined by ",".
    QString getSortColumnsString() const;
    // The shown fields' widths joined by ",".
    QString getColumnWidthsString() const;

    // Opens the filter editor on this view, modally over the main window, through the opener the
    // program installs (none: nothing opens); then reloads every view, whether the editor saved
    // or not. The view object stays alive across the reload but is no longer the cached one.
    void openFilterSettingsWindow();
    static void setFilterSettingsOpener(std::function<void(dbView *view)> opener);

    // Replaces vwFiltersByID by the stored items, root first; on a failure the items stay.
    void ReloadFilterCollectionFromDB();
    // Makes the view its owner's default of its type (clearing its siblings' flags), or clears
    // its own flag; one transaction. A failure is rolled back and shown ("SQL Error").
    int SetDefaultState(bool bReqIsDefault);
    // Inserts the row from the fields and sets ID to the new row's identifier.
    int CreateNewView();
    // Replaces the stored filter items by the set, in one transaction (all or nothing);
    // vwFiltersByID is not changed.
    int WriteFilterSet(const QList<dbFilter *> &clNewFilterSet);
    int WriteFilterSet(const KeyedCollection<dbFilter *> &clNewFilterSet);
    // Writes the three lists and, when sNewName is not empty, the name. Each list is a text
    // used unchanged, or a list (QStringList / QVariantList) joined by ",".
    int UpdateViewProperties(const QVariant &vDispColumns, const QVariant &vSortColumns, const QVariant &vColWidths,
                             const QString &sNewName);
    // Moves this view one place up (1) or down (4) within clViewSet (reordered in place) and
    // writes viewOrder 1 to n over the whole set.
    void UpdateDisplayOrder(QList<dbView *> &clViewSet, int reqDir);
    // 0 makes the view shared, 2 personal (the current user's); any other value writes
    // nothing and returns 0.
    int SetViewType(int reqViewType);
    // Deletes the view with its report sections and filter items, unlinking personal copies
    // customised from it; one transaction.
    int DeleteViewFromDB();
    // Deletes, each as DeleteViewFromDB does, every stored view (of any user) whose column holds
    // one of the values; the views are selected first. 1 done (also when none matched); the
    // status of the select or of the first deletion that failed, the later views left alone.
    static int DeleteViewsWhere(const QString &column, const QList<int> &values);
    // Deletes the items of the three collections.
    void Kill();
};
