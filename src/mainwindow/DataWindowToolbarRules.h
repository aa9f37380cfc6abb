#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The buttons of a separate record window's toolbar, in their order on the bar from the left.
enum DataWindowButton : int {
    dwReload,
    dwSaveOnly,
    dwSaveAndClose,
    dwSaveAndNew,
    dwActControl,
    dwLockControl,
    dwPrevious,
    dwNext,
    dwCopy,
    dwPrint,
    dwConfig,
    dwDelete,
    dwClose,
    dwButtonCount
};

// The toolbar of a separate record window without widgets: which buttons stand on the bar and
// are enabled, the captions, tooltips and icons of the activity and protection buttons, the
// related list's new and link buttons, and the size class and places of the buttons by the
// window's width (twips). The window applies the result.
class DataWindowToolbarRules
{
public:
    // What the rules read at the moment of the refresh.
    struct Facts {
        int task = 6;                  // 4 new, 5 new linked to a parent, 6 existing
        bool modified = false;
        bool authCreateAnyUser = false;  // of the record's catalog
        bool authUpdateAnyUser = false;
        bool exportRight = false;        // authExportOwner or authExportAnyUser
        bool optAllowActivity = false;
        bool optAllowProtection = false;
        int actStatus = 1;             // 0 deactivated, 1 active, 2 write-protected, 3 discarded
        bool hotLocked = false;
        int activeMenuIndex = 0;       // 0 the record's own page
        bool hasList = false;          // a side-menu page shows a related list
        bool listCreateAnyUser = false;
        bool listUpdateAnyUser = false;
        bool listExportRight = false;
        bool listIsRelationship = false;  // the list's targetColumn is set
        // The record rights: 1 update, 2 create, 3 delete, 4 activate, 5 protect.
        bool rightUpdate = false, rightCreate = false, rightDelete = false, rightActivate = false,
             rightProtect = false;
        bool globalExport = false;     // the user's global export right
        int listCount = 0;             // N: records of the list the window was opened from
        int listPos = 0;               // P: the shown record's 1-based place in it (0 none)
    };

    struct Button {
        bool onBar = true;
        bool enabled = true;
        QString caption;  // the full caption (the button's tag)
        QString tooltip;
        QString icon;     // key of the 16-pixel icon store
    };

    // The toolbar's state; a refresh changes only what its steps decide, the rest stays.
    struct State {
        std::array<Button, dwButtonCount> buttons;
        std::optional<bool> listNewEnabled;   // the related list's new-record button
        std::optional<bool> listLinkEnabled;  // its button that links an existing record
    };

    // The state after loading: design captions, tooltips and icons, every button on the bar.
    static State initialState();
    // The design names of the buttons ("cmdReload" ...).
    static QString buttonName(int button);
    // Applies the permission steps, in their order, to the state.
    static void refresh(const Facts &facts, State &state);

    enum Size : int { small = 0, medium = 1, large = 2 };
    // The size class for n buttons on the bar (close included) and the window's width.
    static Size sizeFor(int n, double windowWidth);
    // A button's width in a size class (twips, unscaled).
    static int buttonWidth(int button, Size size);
    // The left edge of every button on the bar and of the fill space (twips; the close button at
    // the right end); buttons off the bar get no place.
    // captionWidths: the widths (twips) the buttons' captions need beside their icons; in the
    // large size a button is widened to its caption, and when the widened row no longer fits
    // before the close button the bar takes the medium size instead.
    struct Placement {
        Size size = large;
        std::array<std::optional<double>, dwButtonCount> left;
        std::array<int, dwButtonCount> width{};
        double fillLeft = 0;
        double fillWidth = 1;
    };
    static Placement layout(const State &state, double windowWidth,
                            const std::array<int, dwButtonCount> &captionWidths = {});
};
