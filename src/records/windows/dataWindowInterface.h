#pragma once

#include <QString>

class QWidget;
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
    virtual ucDataTable *activeDT() const { return nullptr; }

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
