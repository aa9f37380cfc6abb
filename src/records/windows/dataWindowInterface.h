#pragma once

#include <QList>
#include <QString>

#include <utility>

class QWidget;
class RecordFormItem;
class dbColumn;
class dbTable;
class ucDataTable;

// What the main window and the command bar call on a record window (ucDataWindow): the record
// shown, its state, and the reloads, the closing and the save. The record window implements it;
// widget() is the control a tab shows.
class dataWindowInterface
{
public:
    virtual ~dataWindowInterface() = default;

    virtual QWidget *widget() = 0;

    virtual dbTable *targetTable() const = 0;
    virtual int targetRowID() const = 0;
    virtual int recordOwnerID() const = 0;
    virtual int currentTask() const = 0;     // 4 new record, 5 new linked record, 6 existing
    virtual bool isModified() const = 0;
    virtual QString shortTitle() const = 0;
    virtual void setAddToX(dbColumn *addToXColumn, int addToXRecordID) = 0;
    // The sub-list or related list that has the focus, or nullptr (the focus is in a field
    // editor or nowhere in the window).
    virtual ucDataTable *activeDT() const = 0;
    // The widget of the field editor or list that last had the focus, or nullptr.
    virtual QWidget *activeObject() const = 0;
    // The record's activity state (0 deactivated, 1 active, 2 write-protected, 3 discarded) as
    // read or last set by the window.
    virtual int actStatus() const = 0;
    // The window's own last state change took the record from active to write-protected or from
    // write-protected to discarded.
    virtual bool hotLocked() const = 0;
    // The data-menu item whose related list is shown; 0 while the form page is shown.
    virtual int activeMenuIndex() const = 0;
    // The link field and parent record of a new linked record.
    virtual dbColumn *addToXColumn() const = 0;
    virtual int addToXRecordID() const = 0;
    // The fields of the window's editors, each with its place in the form: tab page x 1000 plus
    // the editor's tab index.
    virtual QList<std::pair<dbColumn *, int>> panelItemPlaces() const = 0;
    // The editor or sub-list the window placed for the field (its clPanelItems entry), or
    // nullptr when the window shows no such field.
    virtual RecordFormItem *panelItem(int fieldID) const = 0;
    // Writes the record's activity state; true when written.
    virtual bool setActivityState(int newActState) = 0;
    // Closes the tab or separate window that shows it.
    virtual void CloseSelf() = 0;
    // Shows the title and modified mark in its tab or window caption.
    virtual void RefreshContainerTitle() = 0;
    // A background transfer of the file ended: 1 an upload (the file editor showing it reloads
    // it), 2 a download (it checks the download).
    virtual void NotifyFileBox(int currentTask, int lFileID) = 0;

    // Prepares the window for the task and the record; lays out the form.
    virtual void InitializeDataWindow(dbTable *reqTable, int reqTask, int reqRecordID, int reqOwnerID) = 0;
    // Reloads the record's values and state (-1 keeps the form page shown).
    virtual void ReloadDataWindow(int updateRecordID, int iLastSelTabIndex, bool bReloadAfterSave) = 0;
    // Closes itself when its record is gone, else reloads what depends on the catalog.
    virtual void RefreshDataWindowOnChange(dbTable *reqTable, int targetRecordID) = 0;
    // 1 when rebound to the reloaded model objects, -4 when something it shows is gone.
    virtual int RefreshModuleObjects() = 0;
    // Tears the form down and lays it out again for the same record.
    virtual void FullReloadDataWindow() = 0;
    // Runs the save cycle: 1 saved, 0 not.
    virtual int SaveRecord() = 0;
    // Twips the laid-out form needs.
    virtual int GetRequiredWidth() const = 0;
    virtual int GetRequiredHeigth() const = 0;
    virtual void RefreshRecStateIcon() = 0;
    virtual void SetFocusToTopMostDataControl() = 0;
    // Releases the window's dynamic controls before it is unloaded.
    virtual void Kill() = 0;
};
