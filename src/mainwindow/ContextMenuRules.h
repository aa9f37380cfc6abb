#pragma once

#include "records/lists/GridMenuFacts.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of the main window's pop-up menus: which items a menu shows and enables and the
// captions it gives them at run time, for a snapshot of the node or list and the user's
// rights. No widget is touched here; the command bar applies the changes to the items, which
// keep every state a change does not name.
class ContextMenuRules
{
public:
    // One change to a named item; an unset part leaves that part of the item as it is.
    struct ItemChange {
        QString name;
        std::optional<bool> visible;
        std::optional<bool> enabled;
        QString caption;    // empty: unchanged
    };
    using Changes = QList<ItemChange>;

    // ---- the catalog tree ----------------------------------------------------------------
    struct TreeNode {
        int nodeType = 0;             // 1 catalog, 10 private view, 12 public view, 61 the root
        bool allowDBconfig = false;   // D
        bool allowPrivateViews = false;   // Pr
        bool allowPublicViews = false;    // Pu
        bool objectCached = true;     // the node's catalog or view is still in the caches
        int tableType = 0;            // the catalog's kind (1 user catalog)
        bool viewIsDefault = false;
        bool viewIsProtected = false; // a built-in view: no user created it
    };
    struct TreeMenu {
        QString menu;                 // the submenu to pop up; empty: no menu at all
        Changes changes;              // in the order they are made
    };
    static TreeMenu treeMenu(const TreeNode &node);

    // ---- the record list's menu: what the rights and the active object allow ------------------
    struct ListCatalog {
        int tableType = 0;            // 1 user catalog
        bool authCreateAnyUser = false;
        bool authUpdateAnyUser = false;
        bool exportRight = false;     // export for any user or for owners
        bool deleteRight = false;     // delete for any user or for owners
    };
    struct ListState {
        bool barDisabled = false;
        int currentObjectType = 0;    // 4 a list tab, 5 a record window, other: neither
        bool listSet = false;         // there is an active record list
        ListCatalog list;             // its catalog
        bool hasRows = false;         // it shows at least one row
        bool subList = false;         // it lists a relationship field's records (targetColumn)
        bool windowUpdateAnyUser = false;   // the record window's catalog
        bool viewSet = false;         // the list's view in use
        int vwType = 0;               // 0 shared, 2 personal, 3 the grid's own
        bool viewIsProtected = false;
        int vwObjectLoc = 0;          // 7 catalog, 2 data menu, 1 relationship field
        bool allowPublicViews = false;
        bool allowPrivateViews = false;
    };
    static Changes listMenuPermissions(const ListState &state);

    // ---- the record list's menu: what the grid it is shown for sets -------------------------
    struct GridMenu {
        Changes changes;            // captions, "Add selected record(s) to", delete
        bool rebuildAddTo = false;  // the add-to items are replaced by `addTo`; else kept
        QList<std::pair<int, QString>> addTo;   // partner field identifier, caption
    };
    // windowRecordInactive: the active object is a record window whose record is not active.
    static GridMenu gridMenu(const GridMenuFacts &facts, bool windowRecordInactive);

    // ---- the record list's view commands -------------------------------------------------
    // The view editor's task for the list's view: 10 a shared view kept from the user (built in,
    // or the user lacks shared views: a personal copy is made), 9 a shared view, 12 a personal
    // one; 0 for a view of any other kind (the editor is not opened).
    static int viewEditorTask(int vwType, bool isProtected, bool allowPublicViews);

    // The owner whose views the views list shows for the active list.
    struct ViewsOwner {
        int location = 0;           // 7 catalog, 2 data menu, 1 relationship field
        int tableID = 0;
        int columnID = 0;
        int menuID = 0;
    };
    // currentObjectType 4: the list's catalog; 5: the record window's catalog with the window's
    // data-menu item (menuID, not 0) or the list's link field.
    static ViewsOwner viewsOwner(int currentObjectType, int listTableID, int linkFieldID, int windowTableID,
                                 int windowMenuID);
};
