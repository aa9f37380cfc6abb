#pragma once

#include "records/windows/FieldMenuRules.h"

#include <QHash>
#include <QString>

#include <any>

class QMenu;
class QPoint;
struct GridMenuFacts;
class dataWindowInterface;
class dbColumn;
class dbTable;
class dbView;
class ucDataTable;

// How record lists and record windows reach the command controller of the main window: whether
// the user's Reload command is running, the active record list, the refresh of the command bar,
// the barcode flag, the catalog commands a record window offers, the dialogs a list hands its
// records to and the change notice. The main window installs the controller; while none is
// installed the lists read False and nothing.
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
    virtual void PopUpMenu_mnuTvCatFields(int targetTableID = 0) = 0;
    virtual void PopUpMenu_mnuTvCatDesignForm(int targetTableID = 0) = 0;
    // The catalog list reaches the catalog commands of the tree's context menu. The commands
    // without a catalog argument act on the remembered tree node, which setTreeSelection sets
    // (object type 1 a catalog); the others take the catalog (its identifier, 0 the node's).
    virtual void setTreeSelection(int objectType, int objectID) = 0;
    virtual void PopUpMenu_mnuTvCatProperties() = 0;
    virtual void PopUpMenu_mnuTvCatDesignMenu(int targetTableID = 0) = 0;
    virtual void PopUpMenu_mnuTvCatDesignToolbar() = 0;
    virtual void PopUpMenu_mnuTvCatManageViews() = 0;
    virtual void PopUpMenu_mnuTvCatDeleteRecords(dbTable *targetTable = nullptr) = 0;
    virtual void PopUpMenu_mnuTvCatDeleteCatalog(int dropTableID = 0) = 0;

    // Changes a view between shared and private, and deletes a view, each with its question and
    // the reloads that follow (the view list runs them for its selected view).
    virtual void PopUpMenu_mnuTvViewConvert(dbView *targetView = nullptr) = 0;
    virtual void PopUpMenu_mnuTvViewDelete(dbView *targetView = nullptr) = 0;

    // Opens a record through the main window: task 6 the record targetRowID of the catalog,
    // 4 a new record, 5 a new record linked through reqAddToXCol to reqAddToXRecID; parentDT is
    // the record list it was opened from, if any. A modal request returns when the separate
    // record window it opened is closed.
    virtual void OpenNewDataWindow(dbTable *targetTable, int targetRowID, int reqTask, dbColumn *reqAddToXCol,
                                   int reqAddToXRecID, ucDataTable *parentDT, bool reqModalWindow) = 0;
    // Saves the active record window when its Save command is enabled (save cycle, reload,
    // change notice, title and command bar): the save's result, 1 on success; 0 when there is
    // nothing to save.
    virtual int SaveActiveDW() = 0;
    // Shows a stored message (a row of the messages table).
    virtual void OpenNewMessageWindow(int targetMsgID) = 0;
    // The sub-record buttons of a data-menu list: a new record linked to the record on screen,
    // and linking existing records to it; both act on the active record list.
    virtual void PopUpMenu_mnuDTCreateNewRecord() = 0;
    virtual void PopUpMenu_mnuDTInsertExistingRecord() = 0;
    // Pops up the record-list context menu of the active record list at the global position.
    virtual void PopUpGridContextMenu(const QPoint &globalPos) = 0;
    // Before that menu shows: its items by the rights and the active object, then by the facts
    // of the grid it is shown for.
    virtual void RefreshDataTableContextMenuPermissions() = 0;
    virtual void ApplyGridContextMenu(const GridMenuFacts &facts, QMenu *gridMenu) = 0;
    // Applies a record window's field-menu composition to the field menu, lets it serve the
    // field and opens it at the global position.
    virtual void PopUpFieldMenu(const QList<FieldMenuItem> &items, int fieldID, const QPoint &globalPos) = 0;
    // The active record window, if any.
    virtual dataWindowInterface *GetActiveDataWindow() = 0;
    // A record list hands values over to the next opening of a dialog (formName as the dialog
    // registry knows it, values as it takes them): the controller keeps them and adds them to
    // that opening, a later hand-over to the same form replacing them.
    virtual void HandOverToForm(const QString &formName, const QHash<QString, std::any> &values) = 0;
    // Records of the catalog were changed (0: any record): the lists and windows that show
    // them are told through the main window.
    virtual void NotifyDataObjectsOnChange(dbTable *reqTable, int targetRecordID) = 0;

    // The installed controller (nullptr when none); installing nullptr removes it.
    static RecordListController *installed();
    static void install(RecordListController *controller);
};
