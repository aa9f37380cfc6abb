#pragma once

class ucDataTable;

// How record lists and record windows reach the command controller of the main window: whether
// the user's Reload command is running, the active record list, the refresh of the command bar,
// the barcode flag and the catalog commands a record window offers. The main window installs the controller; while none is installed the lists read False
// and nothing.
class RecordListController
{
public:
    virtual ~RecordListController() = default;
    // True while the user's Reload command runs.
    virtual bool bReloadByUser() const = 0;
    // The active record list: the list tab of the data browser, or the focused list of the
    // active record window; nullptr when none.
    virtual ucDataTable *GetActiveDataTable() = 0;
    virtual void RefreshToolbarPermissions() = 0;
    // The barcode-input flag of the command bar.
    virtual void setBarcodeActivated(bool on) = 0;
    // The catalog's field list and its record-form designer (0: the catalog of the tree's node).
    // A record window whose form has no fields offers them.
    virtual void PopUpMenu_mnuTvCatFields(int targetTableID = 0) { (void)targetTableID; }
    virtual void PopUpMenu_mnuTvCatDesignForm(int targetTableID = 0) { (void)targetTableID; }

    // The installed controller (nullptr when none); installing nullptr removes it.
    static RecordListController *installed();
    static void install(RecordListController *controller);
};
