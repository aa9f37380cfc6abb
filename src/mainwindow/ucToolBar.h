#pragma once

#include "mainwindow/ContextMenuRules.h"
#include "mainwindow/ToolbarPermissions.h"
#include "records/lists/RecordListController.h"
#include "ui/DialogRegistry.h"

#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QTreeWidgetItem;
class FileFieldEditor;
class RecordFormItem;
class dataWindowFormInterface;
class dataWindowInterface;
class dbColumn;
class dbTable;
class dbView;
class frmMain;
class ucDataTable;

// The record command bar at the top of the main window and the controller behind its commands.
// Before a command runs, the controller works out the active object: the desktop page (3), a
// record list (4) or a record window (5), 0 when there is none. It comes from the data
// browser's selected tab, unless a separate record window is the application's active form.
// Nothing about it is kept from one command to the next.
//
// The bar's buttons are created disabled with their design captions, tooltips and icons. The
// permission refresh enables and captions them and the record menus from the active object and
// the user's rights (ToolbarPermissions); RefreshToolbarAppearance sizes, captions and places
// them for the bar's width (ToolbarLayout). A Data menu command that mirrors a button runs only
// while that button is enabled. The windows of other parts open through the DialogRegistry.
//
// The members named PopUpMenu_... and MainMenu_... that are not record commands belong to the
// context menus (the record list's, the field and file commands), the catalog and view commands
// of the catalog tree and the Users, Database and Help menus.
class ucToolBar : public QWidget, public RecordListController
{
    Q_OBJECT

public:
    explicit ucToolBar(QWidget *parent = nullptr);
    ~ucToolBar() override;

    // The bar the main window makes: a plain ucToolBar, or what the factory makes (tests
    // record the commands that reach it). An empty factory restores the plain bar.
    static ucToolBar *create(QWidget *parent);
    static void setFactory(std::function<ucToolBar *(QWidget *parent)> factory);

    // ---- active object -------------------------------------------------------------------
    // False: every button of the bar and the Users and Database menus off, and the bar's
    // permission refreshes do nothing until it is switched on again. True: the two menus on,
    // the buttons set anew by a permission refresh.
    void Enabled(bool enableStatus);
    bool isBarEnabled() const { return !barDisabled; }

    // Rebuilds the active object from scratch: the selected tab, then the active form.
    void RefreshCurrentObjectInfo();
    // Refresh, then the active record list or window (nullptr when there is none). Both work
    // while the bar is switched off.
    ucDataTable *GetActiveDataTable() override;
    dataWindowInterface *GetActiveDataWindow() override;

    // What the last refresh found. The fmCur members always describe the main window's
    // selected tab, also while a separate record window is the active object.
    int fmCurObjectType() const { return m_fmCurObjectType; }
    ucDataTable *fmCurDT() const { return m_fmCurDT; }
    dataWindowInterface *fmCurDW() const { return m_fmCurDW; }
    bool activeListHasRows() const { return m_activeListHasRows; }

    // The active object's type after the last refresh: 0, 3, 4 or 5.
    int currentObjectType = 0;

    // The barcode-reader mode: the pressed-in state of cmdBarcode.
    bool BarcodeActivated() const;
    void setBarcodeActivated(bool bEnableStatus) override;
    // The bar itself, whose drawing the main window switches off and on.
    QWidget *hWnd() { return this; }

    // True only while the user's Reload command runs.
    bool bReloadByUser() const override { return m_reloadByUser; }

    // ---- permissions and layout ----------------------------------------------------------
    // Enables and captions the buttons and the record menus from the active object and the
    // user's rights, then lays the bar out.
    void RefreshToolbarPermissions() override;
    // Recomputes the button layout.
    void RefreshToolbarAppearance();

    // ---- record actions ------------------------------------------------------------------
    void CreateNewRecord();
    // 1 when the active record window's record was saved, else 0.
    int SaveActiveDW() override;
    void DeleteActiveDW();
    void ReloadActiveObject();
    // A new free reminder due at the next full hour, in the reminder dialog over the owner.
    void CreateNewReminder(QWidget *frmOwner);
    // True to go on: nothing modified is open, or the user accepts losing the changes.
    bool ConfirmLeaveUnsaved();

    // ---- buttons and the Data menu -------------------------------------------------------
    void cmdCopy_Click();
    void cmdPrint_Click();
    virtual void MainMenu_mnuRecNew();
    virtual void MainMenu_mnuRecSave();
    virtual void MainMenu_mnuRecClose();
    virtual void MainMenu_mnuRecReload();
    virtual void MainMenu_mnuRecCopy();
    virtual void MainMenu_mnuRecPrint();
    virtual void MainMenu_mnuRecActControl();
    virtual void MainMenu_mnuRecLockControl();
    virtual void MainMenu_mnuRecRemoveProtection();
    // Deletes the record of the active record window (after the question) while the item is
    // enabled: a stored record, the delete right, not write-protected or discarded.
    virtual void MainMenu_mnuRecDelete();
    virtual void MainMenu_mnuRecImport();
    virtual void MainMenu_mnuRecExport();
    virtual void MainMenu_mnuRecExitApplication();

    // ---- record-list menu ----------------------------------------------------------------
    void RefreshDataTableContextMenuPermissions() override;
    // Captions, "add to" items and the delete item from the facts of the grid the menu is for.
    void ApplyGridContextMenu(const GridMenuFacts &facts, QMenu *gridMenu) override;
    // Fits the menu to the active record list (nullptr when there is none to show it for).
    QMenu *PrepareGridPopUpMenu();
    // Prepares the menu and pops it up at the position.
    void PopUpGridContextMenu(const QPoint &globalPos) override;
    // ---- field menu ----------------------------------------------------------------------
    // Applies the items to the field menu by name, writes the field into its target and pops it
    // up at the position.
    void PopUpFieldMenu(const QList<FieldMenuItem> &items, int fieldID, const QPoint &globalPos) override;
    void PopUpMenu_mnuDTCreateNewRecord() override;
    virtual void PopUpMenu_mnuDTAddtoXcontent(int targetColumnID);
    void PopUpMenu_mnuDTInsertExistingRecord() override;
    virtual void PopUpMenu_mnuDTRemoveSubRecords();
    virtual void PopUpMenu_mnuDTSelectAll();
    virtual void PopUpMenu_mnuDTCopySelected();
    virtual void PopUpMenu_mnuDTCopyAll();
    virtual void PopUpMenu_mnuDTExport();
    virtual void PopUpMenu_mnuDTPrint();
    virtual void PopUpMenu_mnuDTModifyCurrentView();
    virtual void PopUpMenu_mnuDTManageViews();
    virtual void PopUpMenu_mnuDTDeleteSelectedRecords();

    // ---- catalog tree, field and file menus ----------------------------------------------
    // Remembers the node and shows the tree's context menu for it.
    virtual void TVShowPopUpMenu(QTreeWidgetItem *selNode);
    // Remembers the node and prepares its menu: the submenu to show, nullptr when the node
    // gets none (no right for it, its catalog or view no longer cached, an unknown kind).
    QMenu *PrepareTreePopUpMenu(QTreeWidgetItem *selNode);
    int tvSelObjectType() const { return m_tvSelObjectType; }
    int tvSelObjectID() const { return m_tvSelObjectID; }
    // The tree node the catalog and view commands act on (CatalogTreeNodeType, identifier).
    void setTreeSelection(int objectType, int objectID) override;
    virtual void popUpMenu_mnuFieldCopy();
    virtual void PopUpMenu_mnuFieldPaste();
    virtual void PopUpMenu_mnuFieldEdit();
    virtual void PopUpMenu_mnuFieldDeleteData();
    virtual void PopUpMenu_mnuFieldConfigRename();
    virtual void PopUpMenu_mnuFieldConfigProperties();
    virtual void PopUpMenu_mnuFileEdit();
    virtual void PopUpMenu_mnuFileAttachFileFolder(bool bAttachFolder = false);
    virtual void PopUpMenu_mnuFileSelectFromGallery();
    virtual void PopUpMenu_mnuFileSaveAs();
    virtual void PopUpMenu_mnuFileOpenUploadPanel();
    virtual void PopUpMenu_mnuFileDelete();

    // ---- catalog and view commands -------------------------------------------------------
    // The design commands need the database-configuration right (without it they do nothing
    // and say nothing) and ask the unsaved-records question; after their dialog the model, the
    // tree, the open tabs and the bar are reloaded, in this order. The view commands act on
    // the tree's view (or the one handed) under the user's view rights and reload the views.
    virtual void PopUpMenu_mnuTvAllCatCreate();
    // 1 when a template was loaded and imported, else 0.
    virtual int PopUpMenu_mnuTvAllCatImportTemplate();
    virtual void PopUpMenu_mnuTvAllCatExportTemplate();
    virtual void PopUpMenu_mnuTvAllCatRecalculate();
    void PopUpMenu_mnuTvCatProperties() override;
    // 0 (or less for the designers): the catalog of the tree's node.
    void PopUpMenu_mnuTvCatFields(int targetTableID = 0) override;
    void PopUpMenu_mnuTvCatDesignForm(int targetTableID = 0) override;
    // A record list opens records through the main window.
    void OpenNewDataWindow(dbTable *targetTable, int targetRowID, int reqTask, dbColumn *reqAddToXCol,
                           int reqAddToXRecID, ucDataTable *parentDT, bool reqModalWindow) override;
    void OpenNewMessageWindow(int targetMsgID) override;
    void PopUpMenu_mnuTvCatDesignMenu(int targetTableID = 0) override;
    void PopUpMenu_mnuTvCatDesignToolbar() override;
    virtual void PopUpMenu_mnuTvCatRecalculate();
    // nullptr: the catalog of the tree's node.
    void PopUpMenu_mnuTvCatDeleteRecords(dbTable *targetTable = nullptr) override;
    void PopUpMenu_mnuTvCatDeleteCatalog(int dropTableID = 0) override;
    void PopUpMenu_mnuTvCatManageViews() override;
    virtual void PopUpMenu_mnuTvCatNewView();
    virtual void PopUpMenu_mnuTvCatNewViewPrivate();
    virtual void PopUpMenu_mnuTvCatNewViewPublic();
    virtual void PopUpMenu_mnuTvViewModify();
    virtual void PopUpMenu_mnuTvViewCopyNew();
    virtual void PopUpMenu_mnuTvViewCopyNewPrivate();
    virtual void PopUpMenu_mnuTvViewCopyNewPublic();
    // nullptr: the view of the tree's node.
    void PopUpMenu_mnuTvViewConvert(dbView *targetView = nullptr) override;
    virtual void PopUpMenu_mnuTvViewSetAsDefault();
    virtual void PopUpMenu_mnuTvViewFilterSetting();
    void PopUpMenu_mnuTvViewDelete(dbView *targetView = nullptr) override;

    // ---- security, database and help commands --------------------------------------------
    virtual void MainMenu_mnuSecUsers();
    virtual void MainMenu_mnuSecUserGroups();
    virtual void MainMenu_mnuSecAccessRights();
    virtual void MainMenu_mnuSecChangePassword();
    virtual void MainMenu_mnuDBCatalogConfig();
    virtual void MainMenu_mnuDBPreferences();
    virtual void MainMenu_mnuDBBackupRestore();
    virtual void MainMenu_mnuDBInformation();
    // reqTask: the page of the maintenance dialog (30 the connection settings).
    virtual void MainMenu_mnuDBDatabaseConfig(int reqTask);
    virtual void MainMenu_mnuDBReportManager();
    virtual void MainMenu_mnuDBImportApplication();
    virtual void MainMenu_mnuDBCreateNewDatabase();
    virtual void MainMenu_mnuHelpFeedback();
    virtual void MainMenu_mnuHelpAbout();

    // True once a scope change of a view was confirmed in this run: later ones are not asked.
    bool bScopeChangeConfirmed = false;

    // Runs a deferred pop-up command (codes 1 to 49; codes without a command do nothing).
    void ExecutePopupCommand(int code);

    // ---- what record lists hand over -------------------------------------------------------
    // Keeps the values a record list hands to the next opening of the form (a later hand-over
    // to the same form replaces them).
    void HandOverToForm(const QString &formName, const QHash<QString, std::any> &values) override;
    // Opens the form through the dialog registry with the values kept for it added to those
    // handed (handed values win), then drops the kept ones.
    DialogRegistry::Outcome OpenFormWithHandOver(const QString &formName, QWidget *owner,
                                                 const DialogRegistry::Values &handed = {}, bool modal = true);
    // Tells the main window that records of the catalog changed.
    void NotifyDataObjectsOnChange(dbTable *reqTable, int targetRecordID) override;

    // ---- the bar's widgets ---------------------------------------------------------------
    // The bar's push button (cmdReload ... cmdBarcode).
    QToolButton *button(ToolbarButton which) const { return m_buttons[which]; }
    QToolButton *cmdDelete() const { return m_cmdDelete; }
    // The button's caption text; the visible caption shows it with text only.
    QString buttonTag(ToolbarButton which) const { return m_tags[which]; }
    // The button's tooltip as the last permission refresh set it (before it is wrapped).
    QString buttonToolTip(ToolbarButton which) const { return m_permissions.buttons[which].toolTip; }
    // The button's icon key as the last permission refresh set it.
    QString buttonIconKey(ToolbarButton which) const { return m_permissions.buttons[which].iconKey; }
    // The style the last appearance refresh used: 2, 3 or 4.
    int appliedStyle() const { return m_appliedStyle; }
    // The New button's width in twips, as the last appearance refresh measured it.
    int newButtonWidthTwips() const { return m_newButtonWidth; }

    // How often the refreshes and commands ran, for following the window's wiring.
    int permissionRefreshes = 0;
    int objectInfoRefreshes = 0;
    int appearanceRefreshes = 0;
    int activeObjectReloads = 0;
    int catalogCreateRequests = 0;
    int lastPopupCommand = 0;
    QTreeWidgetItem *lastPopupNode = nullptr;

protected:
    // One reload after a catalog, view or database command: "model" (the database model),
    // "views", "tree", "tabs" (every open list and record window rebinds), "bar" (a permission
    // refresh), "rights", "groups" or "users" (with the rights resolved again).
    virtual void reloadStep(const QString &step);

private:
    frmMain *mainForm() const;
    QWidget *ownerForm() const;
    void clearObjectInfo();
    // The separate record window that is the active form, or nullptr.
    dataWindowFormInterface *activeSeparateWindow() const;
    // True when new records open in windows of their own: the user prefers them and the program
    // has them; the bar then leaves the record commands to those windows.
    static bool recordsInSeparateWindows();
    ToolbarPermissions::Snapshot takeSnapshot() const;
    void applyPermissions(const ToolbarPermissions::Result &result, bool mainPath);
    void setMenuItem(const char *name, bool enabled, const QString &caption = QString());
    // Shows, enables and captions the main window's menu items as the changes say.
    void applyMenuChanges(const ContextMenuRules::Changes &changes);
    void showMenuItem(const char *name, bool shown);
    QStringList desktopCatalogItemCaptions() const;

    // Click handlers.
    void cmdReload_Click();
    void cmdSaveOnly_Click();
    void cmdSaveAndClose_Click();
    void cmdSaveAndNew_Click();
    void cmdActControl_Click();
    void cmdLockControl_Click();
    void cmdExport_Click();
    void cmdGallery_Click();
    void cmdAlarmList_Click();
    void cmdMessenger_Click();
    void cmdDelete_Click();
    void DeleteSelectedRecords();
    // Copies the active list's records of the scope (15 selected, 17 the whole query) when it
    // shows rows and the user may export them.
    void copyListRecords(int scope);
    // After the view editor or the views list: views, the list (keeping its view), the tree
    // and the bar, in this order.
    void reloadAfterViewChange(ucDataTable *list);
    // ---- catalog, view and database commands --------------------------------------------
    // The catalog and the view of the tree's node (nullptr, reported, when not cached).
    dbTable *treeCatalog() const;
    dbView *treeView() const;
    // The design commands' right and the unsaved-records question: true to go on.
    bool designFrameAllowed();
    // Model, tree, tabs, bar; views, tree, tabs, bar.
    void modelReload();
    void viewReload();
    // Opens a design dialog of the catalog modally, centred over the main window when asked.
    void openDesignDialog(const char *formName, dbTable *table, bool centred);
    // Recalculates the catalog's computed fields in field order until one is cancelled; the
    // last result (lastResult when it has none).
    int recalculateCatalog(dbTable *table, int lastResult);
    // The view editor for a task (0: nothing opens), on the catalog and view; view reload after.
    void OpenViewConfig(int task, int tableID, int viewID);
    // The view editor for a command on the tree's catalog (onView false) or view.
    void openViewEditorFor(int command, bool onView);
    bool viewCommandAllowed(int command, const dbView *view) const;
    void openUserList(bool groupsTab);

    // The field whose field menu was opened (the menu's target; 0 when none), its editor in the
    // active record window, and that editor as a file box (nullptr for any other editor).
    int fieldMenuTarget() const;
    RecordFormItem *fieldMenuEditor();
    FileFieldEditor *fieldMenuFileBox();
    // After a field's name or properties changed: the model, the open lists and windows, the bar.
    void reloadAfterFieldChange();
    // Saves the active record window as save and close / save and new do: 1 saved.
    int saveForClose(dataWindowInterface *&window);
    bool buttonEnabled(ToolbarButton which) const;

    ucDataTable *m_activeDT = nullptr;
    dataWindowInterface *m_activeDW = nullptr;
    bool m_activeListHasRows = false;
    int m_fmCurObjectType = 0;
    ucDataTable *m_fmCurDT = nullptr;
    dataWindowInterface *m_fmCurDW = nullptr;
    bool barDisabled = false;
    bool m_reloadByUser = false;
    int m_tvSelObjectType = 0;
    int m_tvSelObjectID = 0;
    QHash<QString, DialogRegistry::Values> m_handedOver;   // by form name

    void createButtons();
    void setIconByKey(QToolButton *target, const QString &key);

    std::array<QToolButton *, tbButtonCount> m_buttons {};
    std::array<QString, tbButtonCount> m_tags {};
    std::array<int, tbButtonCount> m_topTwips {};
    ToolbarPermissions::Result m_permissions;
    QToolButton *m_cmdDelete = nullptr;
    QToolButton *m_cmdOpenDesktop = nullptr;
    int m_appliedStyle = 4;
    int m_newButtonWidth = 0;
};
