#pragma once

class ucDataTable;

// How record lists reach the command controller of the main window: whether the user's Reload
// command is running, the active record list, the refresh of the command bar and the barcode
// flag. The main window installs the controller; while none is installed the lists read False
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

    // The installed controller (nullptr when none); installing nullptr removes it.
    static RecordListController *installed();
    static void install(RecordListController *controller);
};
