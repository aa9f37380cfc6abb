/*
 * Computes the whole toolbar as plain data, with no widget involved. A State starts from the
 * design table, refresh then rewrites parts of it from a Facts snapshot, and layout turns the
 * onBar flags and the window width into a size class and positions. The same State must be passed
 * to each refresh, because what a refresh does not decide keeps its earlier value.
 */
#include "mainwindow/DataWindowToolbarRules.h"

#include <algorithm>

namespace {

struct Design {
    const char *name;
    const char *caption;
    const char *tooltip;
    const char *icon;
};

// Indexed by DataWindowButton, so the rows must stay in the order of that enum; a missing row
// would leave null pointers at the end of the table. A doubled & is Qt's way of writing a plain
// one beside the mnemonic marks.
const Design designs[dwButtonCount] = {
    {"cmdReload", "&Reload", "Revert to last saved state (F5)", "refresh"},
    {"cmdSaveOnly", "&Save", "Save changes (Ctrl+S)", "save2"},
    {"cmdSaveAndClose", "Save && Close", "Save changes and close window", "saveandclose16"},
    {"cmdSaveAndNew", "Save && New", "Save this record and create new", "saveandnew16"},
    {"cmdActControl", "Freeze", "Activate", "freeze"},
    {"cmdLockControl", "Protect!", "Protect", "lock"},
    {"cmdPrevious", "Prev.", "Open previous record  (CTRL+Page Up)", "leftarrow"},
    {"cmdNext", "Next", "Open next record (CTRL+Page Down)", "rightarrow"},
    {"cmdCopy", "&Copy", "Copy displayed data to clipboard", "copy"},
    {"cmdPrint", "&Print", "Print Settings", "print"},
    {"cmdConfig", "Configure", "Redesign this window & change field properties", "settings"},
    {"cmdDelete", "&Delete", "Delete this record permanently", "delete"},
    {"cmdClose", "Clos&e", "Close window (Esc)", "exit"},
};

// Replaces all four parts at once, so an empty tooltip clears the one left by an earlier status.
void setLook(DataWindowToolbarRules::Button &button, const char *caption, const char *tooltip, const char *icon,
             bool enabled)
{
    button.caption = QString::fromLatin1(caption);
    button.tooltip = QString::fromLatin1(tooltip);
    button.icon = QString::fromLatin1(icon);
    button.enabled = enabled;
}

} // namespace

// Copies only the texts and icons; onBar and enabled keep their defaults of true, and the two list
// options stay unset until a refresh decides them.
DataWindowToolbarRules::State DataWindowToolbarRules::initialState()
{
    State state;
    for (int i = 0; i < dwButtonCount; ++i) {
        Button &b = state.buttons[size_t(i)];
        b.caption = QString::fromLatin1(designs[i].caption);
        b.tooltip = QString::fromLatin1(designs[i].tooltip);
        b.icon = QString::fromLatin1(designs[i].icon);
    }
    return state;
}

// An index outside the table, dwButtonCount included, gives a null string.
QString DataWindowToolbarRules::buttonName(int button)
{
    return button >= 0 && button < dwButtonCount ? QString::fromLatin1(designs[button].name) : QString();
}

// Works in layers, so the order matters: general rights first, then the page shown, and last the
// switch-off for a record that is not saved yet. Later steps overwrite earlier ones.
void DataWindowToolbarRules::refresh(const Facts &f, State &state)
{
    auto &b = state.buttons;
    const bool existing = f.task == 6;
    b[dwReload].enabled = existing;
    // A new record (task 4 or 5) can be saved with the create right even when nothing was edited;
    // an existing one needs both a change and the update right.
    b[dwSaveOnly].enabled = (f.task == 4 || f.task == 5) ? f.rightCreate : (existing && f.modified && f.rightUpdate);
    b[dwSaveAndClose].enabled = b[dwSaveOnly].enabled;
    b[dwSaveAndNew].enabled = b[dwSaveOnly].enabled && f.authCreateAnyUser;
    // Both start disabled and are enabled again only on the record's own page, with activity
    // allowed and no unsaved edits. In the other cases their last captions and icons remain.
    b[dwActControl].enabled = false;
    b[dwLockControl].enabled = false;
    b[dwActControl].onBar = f.optAllowActivity;
    b[dwLockControl].onBar = f.optAllowProtection;
    b[dwDelete].enabled = existing && f.rightDelete;
    if (f.activeMenuIndex != 0) {
        // Without a list, Copy and Print keep the state of the previous refresh.
        if (f.hasList) {
            state.listNewEnabled = f.listCreateAnyUser;
            // Linking changes both sides, so it needs the update right on the list's catalog and
            // on the record's own. For a list that is no relationship the option is left
            // untouched.
            if (f.listIsRelationship)
                state.listLinkEnabled = f.listUpdateAnyUser && f.authUpdateAnyUser;
            b[dwCopy].enabled = f.listExportRight;
            b[dwPrint].enabled = b[dwCopy].enabled;
        }
        b[dwDelete].enabled = false;
    } else {
        if (f.optAllowActivity && !f.modified) {
            Button &act = b[dwActControl];
            Button &lock = b[dwLockControl];
            switch (f.actStatus) {
            case 0:
                setLook(act, "Activate", "Reactivate current record", "fire", true);
                setLook(lock, "Lock!", "", "lock", false);
                break;
            case 1:
                setLook(act, "Deact.", "Deactivate current record", "freeze", true);
                setLook(lock, "Lock", "Protect current record against accidental modifications", "lock", true);
                break;
            case 2:
                setLook(act, "Deact.", "", "freeze", false);
                // Under write protection the record cannot be deactivated or deleted. The second
                // button removes the protection while hotLocked is set, otherwise it offers the
                // discard.
                if (f.hotLocked)
                    setLook(lock, "Undo", "Remove protection", "unlock", true);
                else
                    setLook(lock, "Discard", "Discard current record permanently (irreversible)", "recycle", true);
                b[dwDelete].enabled = false;
                break;
            case 3:
                setLook(act, "Activate", "", "freeze", false);
                // The discard can be undone only while hotLocked is set; otherwise the button
                // shows Undo but is disabled.
                setLook(lock, "Undo", "Undo discard operation", "fire", f.hotLocked);
                b[dwDelete].enabled = false;
                break;
            default:
                break;
            }
            // The rights can only take away what the status allowed. An unknown status leaves both
            // buttons disabled from the start of the refresh.
            act.enabled = act.enabled && f.rightActivate;
            lock.enabled = lock.enabled && f.rightProtect;
        }
        b[dwCopy].enabled = true;
        b[dwPrint].enabled = existing && f.exportRight;
    }
    b[dwPrevious].onBar = f.listCount > 1;
    b[dwNext].onBar = f.listCount > 1;
    b[dwCopy].onBar = f.globalExport;
    b[dwPrint].onBar = f.globalExport;
    // With position 0 and 5 records, Previous is disabled and Next enabled; with an empty list
    // both are disabled.
    b[dwPrevious].enabled = f.listPos > 1;
    b[dwNext].enabled = f.listPos < f.listCount;
    // Must come last, since the steps above may have enabled the activity buttons from a status
    // that a new record does not have yet.
    if (!existing) {
        for (int i : {dwReload, dwDelete, dwActControl, dwLockControl})
            b[size_t(i)].enabled = false;
    }
}

// Each button is reckoned with a gap of 18, plus a reserve for the rest of the bar. For 13 buttons
// large needs 13 * 1018 + 880 = 14114 and medium 13 * 678 + 480 = 9294.
DataWindowToolbarRules::Size DataWindowToolbarRules::sizeFor(int n, double windowWidth)
{
    if (windowWidth >= n * (1000 + 18) + 880)
        return large;
    if (windowWidth >= n * (660 + 18) + 480)
        return medium;
    return small;
}

int DataWindowToolbarRules::buttonWidth(int button, Size size)
{
    if (button == dwClose)
        return 1020;
    switch (size) {
    case large:
        return button == dwSaveAndClose || button == dwSaveAndNew ? 1350 : 1000;
    case medium:
        return 660;
    default:
        return 500;
    }
}

DataWindowToolbarRules::Placement DataWindowToolbarRules::layout(const State &state, double windowWidth,
                                                                 const std::array<int, dwButtonCount> &captionWidths)
{
    int n = 0;
    for (const Button &button : state.buttons)
        n += button.onBar ? 1 : 0;
    const Size first = sizeFor(n, windowWidth);
    Placement place;
    // The second pass matters only when the large row turns out too wide; a medium or small first
    // choice leaves the loop after one pass.
    for (const Size size : {first, medium}) {
        place = Placement();
        place.size = size;
        double next = 0;
        for (int i = 0; i < dwButtonCount; ++i) {
            int w = buttonWidth(i, size);
            // Close is never widened, because its left edge is computed from the fixed width.
            if (size == large && i != dwClose)
                w = std::max(w, captionWidths[size_t(i)]);
            place.width[size_t(i)] = w;
            if (i == dwClose || !state.buttons[size_t(i)].onBar)
                continue;
            place.left[size_t(i)] = next;
            next += w + 18;
        }
        const double closeLeft = windowWidth - buttonWidth(dwClose, size) - 120;
        place.left[dwClose] = closeLeft;
        // Delete is the last button placed from the left, so the fill space begins one gap after
        // it and ends 15 before Close.
        const double deleteLeft = place.left[dwDelete].value_or(0);
        place.fillLeft = deleteLeft + place.width[dwDelete] + 18;
        place.fillWidth = std::max(1.0, closeLeft - 15 - place.fillLeft);
        // With 13 buttons, a width of 14114 and no wide captions, Delete ends at 12898 and the
        // limit is 12959, so large stays. One caption that needs 1100 instead of 1000 moves the
        // end to 12998, and the bar is laid out again as medium.
        if (size != large || place.fillLeft - 18 <= closeLeft - 15)
            break;
    }
    return place;
}
