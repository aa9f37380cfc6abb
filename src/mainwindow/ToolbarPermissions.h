#pragma once

#include <QString>

#include <array>

// The push buttons of the record command bar whose state the command rules decide, in the
// order the bar places them.
enum ToolbarButton : int {
    tbReload,
    tbNewRecord,
    tbSaveOnly,
    tbSaveAndClose,
    tbSaveAndNew,
    tbActControl,
    tbLockControl,
    tbCopy,
    tbExport,
    tbPrint,
    tbGallery,
    tbAlarmList,
    tbMessenger,
    tbBarcode,
    tbButtonCount
};

// The record-command permissions of the main window: for a snapshot of the active object and
// the user's rights, which bar buttons are enabled, the caption texts, tooltips and icon keys
// of the buttons that change with the object, whether the record-window buttons stand on the
// bar, and the states of the Data, Users and Database menu items. No widget is touched here;
// the bar applies the result.
class ToolbarPermissions
{
public:
    // What the rules read of a catalog.
    struct Catalog {
        int tableType = 0;                // 1 user catalog
        bool authCreateAnyUser = false;
        bool authUpdateAnyUser = false;
        bool authExportAnyUser = false;
        bool authExportOwner = false;
        bool optAllowActivity = false;
        QString itemName;                 // as stored
        QString itemNameCaption;          // for a caption: each "&" doubled

        bool exportRight() const { return authExportAnyUser || authExportOwner; }
    };

    // The active object and the rights at the moment of the refresh.
    struct Snapshot {
        int currentObjectType = 0;        // 0 none, 3 desktop page, 4 record list, 5 record window
        Catalog list;                     // the active record list's catalog (4)
        int listSelectedRows = 0;         // rows of the active list for the selection scope
        Catalog window;                   // the record window's catalog (5)
        int task = 6;                     // 4 new, 5 new linked to a parent, 6 existing
        int state = 1;                    // 0 deactivated, 1 active, 2 write-protected, 3 discarded
        bool hotLocked = false;           // the window's own last state change was a protection step
        bool isModified = false;
        bool focusInEditor = false;       // the focus is in a field editor of the window
        bool focusInList = false;         // the focus is in a record list inside the window
        Catalog focusList;                // that list's catalog
        bool focusListIsSubList = false;  // that list belongs to a relationship field
        bool relatedListShown = false;    // a side-menu page shows a related list, not the form
        std::array<bool, 6> rowRight {};  // [n]: the row access right n (1 update ... 5 protect)
        bool allowRemoveProtection = false;
        bool allowDBconfig = false;
        int allowAuthControl = 0;
        bool prefNewWinForNewDW = false;
    };

    struct Button {
        bool enabled = false;
        QString caption;                  // the caption text (the button's tag)
        QString toolTip;
        QString iconKey;                  // empty: no picture
    };

    // The Data, Users and Database menu states.
    struct Menus {
        bool recNew = false;
        bool recSave = false;
        bool recClose = false;
        bool recReload = false;
        bool recCopy = false;
        bool recPrint = false;
        bool recActControl = false;
        QString recActControlCaption = QStringLiteral("Deactivate");
        bool recLockControl = false;
        QString recLockControlCaption = QStringLiteral("Protect");
        bool recRemoveProtection = false;
        bool recDelete = false;           // the record of the active record window may be deleted
        bool recImport = false;
        bool recExport = false;
        bool dbConfigShown = false;       // the Database items beyond Preferences and Report Manager
        bool securityAdminShown = false;  // the Users items beyond Change Login Password
        bool securityShown = false;       // the Users menu itself
    };

    struct Result {
        std::array<Button, tbButtonCount> buttons {};
        Menus menus;
        // The save, activity and protection buttons stand on the bar while records open in
        // tabs; with records in separate windows (which bring their own) they stand off it.
        bool recordButtonsOnBar = true;
        bool setsSubListButtons = false;  // the focused sub-list's own grid buttons are set
        bool subListNewEnabled = false;
        bool setsSubListInsert = false;
        bool subListInsertEnabled = false;
    };

    // The bar as created: design captions, tooltips and icons, every button disabled.
    static Result initial();

    // The main-path refresh over the previous result: the activity and protection buttons keep
    // their caption texts, tooltips and icons where the rules do not set them.
    static Result compute(const Snapshot &snapshot, const Result &previous);

    // A separate record window is active: only Copy, Export and Print change, and only while a
    // record-list tab is selected in the main window, by that list catalog's export right.
    static Result separateWindow(const Result &previous, bool listTabSelected, bool listExportRight);
};
