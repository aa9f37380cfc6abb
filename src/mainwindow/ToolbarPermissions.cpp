/*
 * Turns a snapshot of the active object and the user's rights into button and menu states. initial
 * gives the first result, and compute then builds each new one on the previous: it switches the
 * buttons off, enables them again by object type, and derives the menu states from the finished
 * buttons. Captions, tooltips and icons that no rule sets are therefore carried from one refresh
 * to the next. separateWindow is a narrower refresh that leaves nearly everything as it was.
 */
#include "mainwindow/ToolbarPermissions.h"

namespace {

// The entries below are matched to ToolbarButton by position alone, so a new button has to be
// inserted at the same place in both.
struct DesignButton {
    const char *caption;
    const char *toolTip;
    const char *iconKey;
};

// The buttons as the bar is designed, in the order of ToolbarButton.
const std::array<DesignButton, tbButtonCount> designButtons {{
    {"Reload", "Refresh / Reload displayed data", "refresh"},
    {"New Record", "Create new record", "new-document"},
    {"Save", "Save current record", "save2"},
    {"Save && Close", "Save current record and close tab", "saveandclose16"},
    {"Save && New", "Save current record and create new record", "saveandnew16"},
    {"Freeze", "Activate", ""},
    {"Protect!", "Protect", ""},
    {"Copy", "Copy selected records to clipboard", "copy"},
    {"Export", "Export records to file", "export"},
    {"Print", "Print Settings", "print"},
    {"File Gallery", "Open file/image gallery", "image"},
    {"Reminders", "Show/Edit Reminders", "bell"},
    {"Send IM", "Send instant message to another user", "dialog"},
    {"Barcode", "Turn on/off Barcode Reader", "barcode"},
}};

void setLook(ToolbarPermissions::Button &button, bool enabled, const char *caption,
             const char *toolTip, const char *iconKey)
{
    button.enabled = enabled;
    button.caption = QString::fromLatin1(caption);
    button.toolTip = QString::fromLatin1(toolTip);
    button.iconKey = QString::fromLatin1(iconKey);
}

// Sets the activity and protection buttons by the record's state; false for a state outside
// the four known ones, which leaves both as they were.
bool applyActivityState(ToolbarPermissions::Result &result, int state, bool hotLocked)
{
    // References into the result, so the known states write straight into it.
    ToolbarPermissions::Button &act = result.buttons[tbActControl];
    ToolbarPermissions::Button &lock = result.buttons[tbLockControl];
    switch (state) {
    case 0:
        setLook(act, true, "Activate", "Reactivate current record", "fire");
        setLook(lock, false, "Lock!", "", "lock");
        return true;
    case 1:
        setLook(act, true, "Deact", "Deactivate current record", "freeze");
        setLook(lock, true, "Lock", "Protect current record against accidental modifications", "lock");
        return true;
    case 2:
        setLook(act, false, "Deact", "", "freeze");
        // The same write-protected state offers two different steps: with hotLocked the button
        // takes the protection back, otherwise it goes on to discarding the record.
        if (hotLocked)
            setLook(lock, true, "Undo", "Remove protection", "unlock");
        else
            setLook(lock, true, "Discard!", "Discard current record permanently (irreversible)",
                    "recycle");
        return true;
    case 3:
        setLook(act, false, "Activate", "", "freeze");
        // The look is set either way, but the button is enabled only with hotLocked.
        setLook(lock, hotLocked, "Undo", "Undo discard operation", "fire");
        return true;
    default:
        return false;
    }
}

} // namespace

ToolbarPermissions::Result ToolbarPermissions::initial()
{
    Result result;
    for (int i = 0; i < tbButtonCount; ++i) {
        result.buttons[i].caption = QString::fromLatin1(designButtons[i].caption);
        result.buttons[i].toolTip = QString::fromLatin1(designButtons[i].toolTip);
        result.buttons[i].iconKey = QString::fromLatin1(designButtons[i].iconKey);
    }
    return result;
}

ToolbarPermissions::Result ToolbarPermissions::compute(const Snapshot &in, const Result &previous)
{
    // Copying keeps the button texts, while the sub-list flags have to be cleared, or a list that
    // had the focus at the last refresh would still seem to have it.
    Result out = previous;
    out.setsSubListButtons = false;
    out.setsSubListInsert = false;
    out.subListNewEnabled = false;
    out.subListInsertEnabled = false;

    for (Button &button : out.buttons)
        button.enabled = false;
    // Reload is enabled only provisionally here: the new-record rule and the default case below
    // take it back.
    for (ToolbarButton always : {tbReload, tbMessenger, tbGallery, tbAlarmList, tbBarcode})
        out.buttons[always].enabled = true;
    bool removeProtection = false;
    bool deleteRecord = false;
    auto &b = out.buttons;

    switch (in.currentObjectType) {
    case 3:
        b[tbNewRecord].caption = QStringLiteral("New Record");
        break;
    case 4: {
        // Needs both a user catalog (type 1) and the create right.
        b[tbNewRecord].enabled = in.list.tableType == 1 && in.list.authCreateAnyUser;
        const bool exportRight = in.list.exportRight();
        b[tbCopy].enabled = b[tbExport].enabled = b[tbPrint].enabled = exportRight;
        // The caption takes the name with doubled ampersands because Qt reads a single one as a
        // shortcut mark; the tooltip takes the plain name. An item "R&D Order" gives "New R&&D
        // Order" and "Create a new r&d order record".
        b[tbNewRecord].caption = QStringLiteral("New ") + in.list.itemNameCaption;
        b[tbNewRecord].toolTip =
            QStringLiteral("Create a new ") + in.list.itemName.toLower() + QStringLiteral(" record");
        removeProtection = in.listSelectedRows == 1;
        break;
    }
    case 5: {
        const bool isNew = in.task != 6;
        // A new record needs only right 2 and can be saved untouched; an existing one needs right
        // 1 and a modification. So task 4 with right 2 gives true, while task 6 with right 1 and
        // isModified false gives false.
        const bool save = isNew ? in.rowRight[2] : in.rowRight[1] && in.isModified;
        b[tbSaveOnly].enabled = b[tbSaveAndClose].enabled = save;
        b[tbSaveAndNew].enabled = save && in.window.authCreateAnyUser;
        // The focused list's own catalog decides about exporting, in place of the window's.
        const bool exportRight =
            in.focusInList ? in.focusList.exportRight() : in.window.exportRight();
        b[tbCopy].enabled = b[tbExport].enabled = b[tbPrint].enabled = exportRight;
        if (in.focusInList) {
            out.setsSubListButtons = true;
            out.subListNewEnabled = in.focusList.authCreateAnyUser;
            // Inserting takes the update right on both catalogs, the list's and the window's.
            if (in.focusListIsSubList) {
                out.setsSubListInsert = true;
                out.subListInsertEnabled =
                    in.focusList.authUpdateAnyUser && in.window.authUpdateAnyUser;
            }
        }
        // The activity and protection rules apply to a record shown unmodified in its editors.
        if (in.focusInEditor && !in.focusInList && !in.isModified && in.window.optAllowActivity
            && applyActivityState(out, in.state, in.hotLocked)) {
            // The rights can only narrow what the state allowed. applyActivityState stands last in
            // the condition, so when an earlier test fails it does not run: both buttons stay
            // disabled and keep their previous captions.
            b[tbActControl].enabled = b[tbActControl].enabled && in.rowRight[4];
            b[tbLockControl].enabled = b[tbLockControl].enabled && in.rowRight[5];
            // In state 2 with hotLocked the menu item stays off, because the lock button itself
            // then offers "Undo".
            removeProtection = (in.state == 2 && !in.hotLocked) || in.state == 3;
        }
        // A stored record the user may delete, unless it is write-protected or discarded; not
        // while a related list stands in place of the record's form.
        deleteRecord = !isNew && in.rowRight[3] && !in.relatedListShown
                       && !(in.window.optAllowActivity && (in.state == 2 || in.state == 3));
        // This has to follow the activity rules, since they may just have enabled two of these
        // buttons.
        if (isNew) {
            b[tbReload].enabled = false;
            b[tbActControl].enabled = false;
            b[tbLockControl].enabled = false;
        }
        break;
    }
    default:
        // Without a known object type the gallery, reminders, messenger and barcode buttons remain
        // enabled.
        b[tbReload].enabled = false;
        break;
    }

    // Filled after the switch so that the menu items repeat the final button states, including the
    // captions of the activity and protection buttons.
    Menus &m = out.menus;
    m.recRemoveProtection = removeProtection && in.allowRemoveProtection;
    m.recDelete = deleteRecord;
    m.recNew = b[tbNewRecord].enabled;
    m.recSave = b[tbSaveOnly].enabled;
    m.recClose = in.currentObjectType != 3;
    m.recReload = b[tbReload].enabled;
    m.recCopy = b[tbCopy].enabled;
    m.recPrint = b[tbPrint].enabled;
    m.recActControl = b[tbActControl].enabled;
    m.recActControlCaption = b[tbActControl].caption;
    m.recLockControl = b[tbLockControl].enabled;
    m.recLockControlCaption = b[tbLockControl].caption;
    m.recImport = m.recExport = in.currentObjectType == 4;
    m.dbConfigShown = in.allowDBconfig;
    m.securityAdminShown = in.allowAuthControl > 0;
    m.securityShown = true;

    // Records that open in separate windows have their own bar: whatever the active object,
    // these buttons leave the main one (the Data menu and its keys still reach a record tab).
    out.recordButtonsOnBar = !in.prefNewWinForNewDW;
    return out;
}

ToolbarPermissions::Result ToolbarPermissions::separateWindow(const Result &previous,
                                                              bool listTabSelected,
                                                              bool listExportRight)
{
    Result out = previous;
    if (listTabSelected) {
        // Without a selected list tab the previous result goes back unchanged. The menu states are
        // carried over in both cases.
        for (ToolbarButton button : {tbCopy, tbExport, tbPrint})
            out.buttons[button].enabled = listExportRight;
    }
    return out;
}
