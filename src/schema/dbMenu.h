#pragma once

#include "common/KeyedCollection.h"

#include <QString>

class dbTable;
class dbView;

// One data menu: an entry of the side menu of a catalog's record window that lists, inside
// that window, the records of a source catalog belonging to the record shown, related through
// a relationship field of the parent catalog (or, without one, only through the filters of its
// views). One row of KS_sysDataMenus.
//
// The writing members change the stored row only, never the caches: callers reload the menus
// (dbDatabase::ReloadDataMenus) or the whole model afterwards and rebind by identifier. Views
// are owned by the model's views load; the menu only lists them.
class dbMenu
{
public:
    int ID = 0;
    QString menuName;
    int parentTableID = 0;    // the catalog whose record windows show the menu
    int xColumnID = 0;        // the relationship field of the parent catalog; 0 none
    int dataTableID = 0;      // the source catalog whose records are listed
    int listOrder = 0;        // place among the parent catalog's menus, ascending
    KeyedCollection<dbView *> dbViewsByID;   // the menu's own views (not owned)
    int defaultPublicViewID = 0;
    int defaultUserViewID = 0;
    bool optInheritViews = false;   // the menu also offers the source catalog's views
    int objectType = 6;

    // The source catalog; nullptr (reported by the lookup) when it is not loaded.
    dbTable *SourceTable() const;
    // menuName; with bFixAndChar ampersands doubled so the name shows in a caption.
    QString getTitleName(bool bFixAndChar = false) const;
    // The view a new list of the menu opens with: the user's default view, else the shared
    // default, else the first own view; a menu without views of its own and with
    // optInheritViews takes the source catalog's by the same rule. 0 when there is none.
    int GetDefaultViewID() const;
    // True when the view is one of the menu's own or, with optInheritViews, of the source
    // catalog's views.
    bool ViewExists(int lCheckViewID) const;
    // Sets optInheritViews from position 1 of the option string; the text is padded on the
    // right with "0" to 10 characters in place (a longer text stays whole).
    void DecodeOptionSet(QString &sSourceOptionSet);
    void DecodeOptionSet(const QString &sSourceOptionSet);
    // The 10-character option string: position 1 optInheritViews, the rest "0".
    QString BuildOptionSet() const;
    // The first own view whose name equals the name trimmed, without regard to case (the stored
    // name is not trimmed); nullptr when none matches. The source catalog is not searched.
    dbView *GetViewObjectFromViewName(const QString &sViewName) const;

    // Writes menuName and the option string to the menu's row. 1 done, -3 a statement failed.
    int UpdatePropertiesOnDB();
    // Inserts the row and sets ID to the new row's identifier. A listOrder of 0 becomes the
    // place after the last menu of the same parent catalog, relationship field and source
    // catalog. 1 done, -3 a statement failed, 0 the menus table is not loaded.
    int CreateNewMenu();
    // Deletes the menu's views (each with its filter items and report sections), the report
    // sections that print the menu and the menu's row, in one transaction: 1 done, else the
    // status of the step that failed, and nothing is deleted.
    int DeleteMenuFromDB();
    // Releases the view list.
    void Kill();
};
