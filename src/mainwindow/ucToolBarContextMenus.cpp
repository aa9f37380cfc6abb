// The command bar's side of the pop-up menus: preparing the catalog tree's menu for a node
// and the user's rights, then showing it.

#include "mainwindow/ucToolBar.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/query/dbView.h"
#include "mainwindow/ContextMenuRules.h"
#include "data/model/dbDatabase.h"
#include "mainwindow/frmMain.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/dataWindowInterface.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/TwipsConversion.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

// Trace numbers handed to TraceProcedure at the start of a procedure. procListCommand is shared by
// the record list's commands further down, so a trace entry with 62111 does not tell which of them
// ran.
enum : int { procTVShowPopUpMenu = 62107, procPrepareTreeMenu = 62110, procListMenuPermissions = 62103,
            procApplyGridMenu = 13104, procPopUpGridMenu = 11109,
            procListCommand = 62111 };

// Copies the rights the menu rules need out of a catalog into a plain value, so the rules work
// without the dbTable itself. A null table gives the default-constructed value.
ContextMenuRules::ListCatalog listCatalog(const dbTable *table)
{
    ContextMenuRules::ListCatalog out;
    if (!table)
        return out;
    out.tableType = table->tableType;
    out.authCreateAnyUser = table->authCreateAnyUser;
    out.authUpdateAnyUser = table->authUpdateAnyUser;
    // Either grant is enough: with authExportAnyUser false and authExportOwner true, exportRight
    // is true. The delete right is joined the same way.
    out.exportRight = table->authExportAnyUser || table->authExportOwner;
    out.deleteRight = table->authDeleteAnyUser || table->authDeleteOwner;
    return out;
}

} // namespace

// Carries the decisions of ContextMenuRules over to the real menu items, looked up by name in the
// main window. Names the window does not know are skipped. The actions live on between pop-ups, so
// an item that a change list leaves out keeps the state an earlier call gave it.
void ucToolBar::applyMenuChanges(const ContextMenuRules::Changes &changes)
{
    frmMain *main = mainForm();
    if (!main)
        return;
    for (const ContextMenuRules::ItemChange &change : changes) {
        QAction *item = main->menuItem(change.name);
        if (!item)
            continue;
        // visible and enabled are first tested for being set and only then read. A set value of
        // false hides the item, while an unset one leaves it as it was.
        if (change.visible)
            item->setVisible(*change.visible);
        if (change.enabled)
            item->setEnabled(*change.enabled);
        // An empty caption means "keep the text", so a caption cannot be blanked through a change.
        if (!change.caption.isEmpty())
            item->setText(change.caption);
    }
}

// Shows the tree's menu at the mouse cursor. The node is kept in lastPopupNode before the menu is
// prepared, so it is replaced even when no menu comes up, and may become null. popup() returns at
// once without waiting for a choice.
void ucToolBar::TVShowPopUpMenu(QTreeWidgetItem *selNode)
{
    TraceProcedure(procTVShowPopUpMenu);
    lastPopupNode = selNode;
    if (QMenu *menu = PrepareTreePopUpMenu(selNode))
        menu->popup(QCursor::pos());
}

void ucToolBar::setTreeSelection(int objectType, int objectID)
{
    m_tvSelObjectType = objectType;
    m_tvSelObjectID = objectID;
}

// Turns a node into facts, lets ContextMenuRules::treeMenu choose the menu and its item states,
// applies them and returns the menu without showing it. The result is nullptr when the main window
// or the node is missing, or when the rules name no menu.
QMenu *ucToolBar::PrepareTreePopUpMenu(QTreeWidgetItem *selNode)
{
    TraceProcedure(procPrepareTreeMenu);
    frmMain *main = mainForm();
    if (!main || !selNode)
        return nullptr;
    int objectType = 0;
    int objectID = 0;
    main->GetTVNodeData(selNode, objectType, objectID);
    // Recorded before the rules are asked, so the remembered tree selection follows the node even
    // if it has no menu.
    setTreeSelection(objectType, objectID);

    const dbUser &user = currentUser();
    ContextMenuRules::TreeNode node;
    node.nodeType = objectType;
    node.allowDBconfig = user.allowDBconfig;
    node.allowPrivateViews = user.allowPrivateViews;
    node.allowPublicViews = user.allowPublicViews;
    // Type 1 is looked up as a catalog, types 10 and 12 as a view; for other types the object's
    // fields keep their defaults. A failed lookup does not stop the menu: objectCached becomes
    // false and the rules decide what that means.
    if (objectType == 1) {
        const dbTable *table = GetTableByID(objectID, false);
        node.objectCached = table != nullptr;
        node.tableType = table ? table->tableType : 0;
    } else if (objectType == 10 || objectType == 12) {
        const dbView *view = GetViewByID(objectID, false);
        node.objectCached = view != nullptr;
        node.viewIsDefault = view && view->isDefault;
        node.viewIsProtected = view && view->isProtected;
    }
    const ContextMenuRules::TreeMenu menu = ContextMenuRules::treeMenu(node);
    // Leaving here, before the changes are applied, keeps the items of all menus untouched for a
    // node without one.
    if (menu.menu.isEmpty())
        return nullptr;
    applyMenuChanges(menu.changes);
    return main->popupSubmenu(menu.menu);
}

// Collects the state of the active list, its selected view, the open window and the user, and has
// the rules derive the list menu's items from it. RefreshCurrentObjectInfo must come first,
// because the fields read below describe the current object.
void ucToolBar::RefreshDataTableContextMenuPermissions()
{
    TraceProcedure(procListMenuPermissions);
    RefreshCurrentObjectInfo();
    ContextMenuRules::ListState state;
    state.barDisabled = barDisabled;
    state.currentObjectType = currentObjectType;
    state.hasRows = m_activeListHasRows;
    if (m_activeDT) {
        state.listSet = true;
        // listSet is true for any active list, even one whose listedTable() is null; listCatalog
        // then supplies default rights.
        state.list = listCatalog(m_activeDT->listedTable());
        state.subList = m_activeDT->targetColumn() != nullptr;
        if (const dbView *view = m_activeDT->selectedView()) {
            state.viewSet = true;
            state.vwType = view->vwType;
            state.viewIsProtected = view->isProtected;
            state.vwObjectLoc = view->vwObjectLoc();
        }
    }
    // The window's update right counts only for object type 5 with an active window that has a
    // target table. In other cases the field keeps its default.
    if (currentObjectType == 5 && m_activeDW) {
        if (const dbTable *windowTable = m_activeDW->targetTable())
            state.windowUpdateAnyUser = windowTable->authUpdateAnyUser;
    }
    const dbUser &user = currentUser();
    state.allowPublicViews = user.allowPublicViews;
    state.allowPrivateViews = user.allowPrivateViews;
    applyMenuChanges(ContextMenuRules::listMenuPermissions(state));
}

// Applies the rules for the grid's menu to facts supplied by the caller. gridMenu is only tested
// for null; the items themselves are reached by name through the main window.
void ucToolBar::ApplyGridContextMenu(const GridMenuFacts &facts, QMenu *gridMenu)
{
    TraceProcedure(procApplyGridMenu);
    frmMain *main = mainForm();
    if (!main || !gridMenu)
        return;
    // True only for a window whose status differs from 1. Without an active window, or with
    // another object type, it is false.
    const bool windowRecordInactive = currentObjectType == 5 && m_activeDW && m_activeDW->actStatus() != 1;
    const ContextMenuRules::GridMenu menu = ContextMenuRules::gridMenu(facts, windowRecordInactive);
    if (menu.rebuildAddTo) {
        // The items after the template are loaded anew; a grid without rows keeps the last ones.
        QMenu *addTo = main->popupSubmenu(QStringLiteral("mnuDTAddto"));
        // actions() returns a list of its own, so removing entries from the menu inside the loop
        // does not disturb the iteration.
        const QList<QAction *> items = addTo->actions();
        for (QAction *item : items) {
            // An item without the property reads as 0 and stays, as does one with index 0. An item
            // built below for field 42 has index 42 and is removed at the next rebuild.
            if (item->property("index").toInt() > 0) {
                addTo->removeAction(item);
                // removeAction only detaches the action, so it has to be deleted as well or old
                // items would pile up. deleteLater puts that off until control is back in the
                // event loop.
                item->deleteLater();
            }
        }
        for (const auto &[fieldID, caption] : menu.addTo) {
            QAction *item = addTo->addAction(caption);
            // The loaded items all share one object name, so the index property, holding the
            // field's ID, is what tells them apart.
            item->setObjectName(QStringLiteral("mnuDTAddtoXcontent"));
            item->setProperty("index", fieldID);
        }
    }
    applyMenuChanges(menu.changes);
}

// Has the active list's grid prepare the shared grid menu and returns it unshown, or nullptr when
// there is no main window, list or grid.
QMenu *ucToolBar::PrepareGridPopUpMenu()
{
    frmMain *main = mainForm();
    ucDataTable *list = main ? GetActiveDataTable() : nullptr;
    ucDataGrid *grid = list ? list->ucGridObject() : nullptr;
    if (!grid)
        return nullptr;
    grid->PrepareGridContextMenu(main->mnuPopUpDTGrid());
    return main->mnuPopUpDTGrid();
}

void ucToolBar::PopUpGridContextMenu(const QPoint &globalPos)
{
    TraceProcedure(procPopUpGridMenu);
    if (QMenu *menu = PrepareGridPopUpMenu())
        menu->popup(globalPos);
}

// ---- the record list's commands ------------------------------------------------------------

namespace {

// Task and scope are passed as a pair to ReloadDataGridContent: copying the selection sends 27 and
// 15, copying all sends 27 and 17, printing sends 25 and 15. GetExportData takes a scope alone.
enum : int { taskPrint = 25, taskCopy = 27, scopeSelected = 15, scopeQuery = 17 };

// The record picker on a catalog: the chosen record's identifier, 0 when none was chosen.
int PickRecord(const dbTable *catalog)
{
    if (!catalog)
        return 0;
    PromptRequest request;
    request.kind = PromptKind::RecordPicker;
    request.title = QStringLiteral("Select Record");
    request.message = QStringLiteral("Select Record:");
    request.inputBoxWidth = 2500;
    request.context = catalog->ID;
    const PromptAnswer answer = promptInterface().ask(request);
    // Text that is not a number also converts to 0, so callers that stop at values of 0 or less
    // treat it like a cancelled prompt.
    return answer.result == ibrOkValue ? answer.value.toInt() : 0;
}

// The same test as in listCatalog, repeated when a command runs so that it does not depend on the
// menu item's state. A null table has no right.
bool exportRight(const dbTable *table)
{
    return table && (table->authExportAnyUser || table->authExportOwner);
}

} // namespace

// Adds the list's selected rows to a field of another record. The record is picked from the
// catalog that owns the field (parentTable), unlike inserting an existing record, where the pick
// comes from the catalog the link column refers to (xRefTable).
void ucToolBar::PopUpMenu_mnuDTAddtoXcontent(int targetColumnID)
{
    TraceProcedure(procListCommand);
    RefreshCurrentObjectInfo();
    ucDataTable *list = m_activeDT;
    dbColumn *field = GetColumnByID(targetColumnID, false);
    if (!list || !field)
        return;
    const int recordID = PickRecord(field->parentTable);
    if (recordID <= 0)
        return;
    const int added = list->AddSelectedRowsToXcontent(recordID, field);
    ShowMessageBox(QString::number(added) + QStringLiteral(" record(s) has been added to \"")
                       + UpperCaseTR(field->colLocalName) + QStringLiteral("\"   "),
                   0, 0, QStringLiteral("Info"));
}

// Links a picked record to the record open in the window, through the list's target column. It
// therefore needs both an active window and a list with such a column, and otherwise does nothing.
void ucToolBar::PopUpMenu_mnuDTInsertExistingRecord()
{
    TraceProcedure(procListCommand);
    RefreshCurrentObjectInfo();
    dataWindowInterface *window = m_activeDW;
    ucDataTable *list = m_activeDT;
    dbColumn *link = list ? list->targetColumn() : nullptr;
    if (!window || !link)
        return;
    const int recordID = PickRecord(link->xRefTable);
    if (recordID <= 0)
        return;
    // Only a return value of 1 counts as success; any other result falls through to the error
    // message. Success shows no message, and the reload depends on the bar's Reload button being
    // enabled.
    if (link->addRecordToXcontent(recordID, window->targetRowID()) == 1) {
        if (buttonEnabled(tbReload))
            ReloadActiveObject();
        return;
    }
    ShowMessageBox(QStringLiteral("Database error, could not insert selected record to current list"), 2, 0,
                   QStringLiteral("SQL Error"));
}

// Takes the selected rows out of the link column of the window's record. The count is reported
// even when it is 0, but the reload follows only if something was removed.
void ucToolBar::PopUpMenu_mnuDTRemoveSubRecords()
{
    TraceProcedure(procListCommand);
    RefreshCurrentObjectInfo();
    dataWindowInterface *window = m_activeDW;
    ucDataTable *list = m_activeDT;
    dbColumn *link = list ? list->targetColumn() : nullptr;
    if (!window || !link)
        return;
    const int removed = list->RemoveSelectedRowsFromXcontent(window->targetRowID());
    ShowMessageBox(QString::number(removed) + QStringLiteral(" record(s) has been removed from \"")
                       + UpperCaseTR(link->colLocalName) + QStringLiteral("\"   "),
                   0, 0, QStringLiteral("Info"));
    if (removed > 0 && buttonEnabled(tbReload))
        ReloadActiveObject();
}

void ucToolBar::PopUpMenu_mnuDTSelectAll()
{
    TraceProcedure(procListCommand);
    RefreshCurrentObjectInfo();
    if (!m_activeDT || !m_activeListHasRows)
        return;
    if (ucDataGrid *grid = m_activeDT->ucGridObject())
        grid->SelectAllRows();
}

// Shared by both copy commands, which differ only in scope. An empty list or a missing export
// right ends it silently, whereas export and print warn about an empty list.
void ucToolBar::copyListRecords(int scope)
{
    RefreshCurrentObjectInfo();
    if (!m_activeDT || !m_activeListHasRows || !exportRight(m_activeDT->listedTable()))
        return;
    if (ucDataGrid *grid = m_activeDT->ucGridObject())
        grid->ReloadDataGridContent(taskCopy, scope);
}

void ucToolBar::PopUpMenu_mnuDTCopySelected()
{
    TraceProcedure(procListCommand);
    copyListRecords(scopeSelected);
}

void ucToolBar::PopUpMenu_mnuDTCopyAll()
{
    TraceProcedure(procListCommand);
    copyListRecords(scopeQuery);
}

void ucToolBar::PopUpMenu_mnuDTExport()
{
    TraceProcedure(procListCommand);
    RefreshCurrentObjectInfo();
    if (!m_activeDT)
        return;
    // Rows are checked before the right, so a user without the export right still gets this
    // warning on an empty list, but no message on a filled one.
    if (!m_activeListHasRows) {
        ShowMessageBox(QStringLiteral("No data to export"), 2, 0, QStringLiteral("Warning"));
        return;
    }
    if (!exportRight(m_activeDT->listedTable()))
        return;
    // The data is requested from the list before the export form is opened.
    m_activeDT->GetExportData(scopeSelected);
    OpenFormWithHandOver(QStringLiteral("frmExport"), ownerForm());
}

void ucToolBar::PopUpMenu_mnuDTPrint()
{
    TraceProcedure(procListCommand);
    RefreshCurrentObjectInfo();
    if (!m_activeDT)
        return;
    if (!m_activeListHasRows) {
        ShowMessageBox(QStringLiteral("No data to print"), 2, 0, QStringLiteral("Warning"));
        return;
    }
    // Printing a list hands its records out as exporting does, so it asks the same right as
    // the menu item and the bar's Print button.
    if (!exportRight(m_activeDT->listedTable()))
        return;
    if (ucDataGrid *grid = m_activeDT->ucGridObject())
        grid->ReloadDataGridContent(taskPrint, scopeSelected);
    OpenFormWithHandOver(QStringLiteral("frmPrintSettings"), ownerForm());
}

// Brings everything that shows views up to date after a view form was opened. The cached views are
// reloaded first, then the list and the tree, and the bar's permissions last, so that they are
// worked out after the reloads. A null list or main window just skips its step.
void ucToolBar::reloadAfterViewChange(ucDataTable *list)
{
    currentDatabase().ReloadTableViews();
    if (list)
        list->ReloadDataTable(list->activityState(), 0);
    if (frmMain *main = mainForm())
        main->ReloadTreeView();
    RefreshToolbarPermissions();
}

void ucToolBar::PopUpMenu_mnuDTModifyCurrentView()
{
    TraceProcedure(procListCommand);
    RefreshCurrentObjectInfo();
    ucDataTable *list = m_activeDT;
    const dbView *view = list ? list->selectedView() : nullptr;
    // The right to private views opens the command; the right to public views is only passed on to
    // viewEditorTask, which picks the editor's task from it.
    if (!view || !currentUser().allowPrivateViews)
        return;
    const int task = ContextMenuRules::viewEditorTask(view->vwType, view->isProtected, currentUser().allowPublicViews);
    // A view that is neither shared nor personal has no task the editor could take.
    if (task == 0)
        return;
    OpenFormWithHandOver(QStringLiteral("frmDBViewConfig"), ownerForm(),
                         {{QStringLiteral("parentObjectLoc"), view->vwObjectLoc()},
                          {QStringLiteral("parentTableID"), view->hostTableID},
                          {QStringLiteral("parentColumnID"), view->xColumnID},
                          {QStringLiteral("parentMenuID"), view->menuID},
                          {QStringLiteral("modifyViewID"), view->ID},
                          {QStringLiteral("currentTask"), task}});
    // Runs whatever the form did, since no result is checked. The view pointer is not used after
    // this call.
    reloadAfterViewChange(list);
}

void ucToolBar::PopUpMenu_mnuDTManageViews()
{
    TraceProcedure(procListCommand);
    RefreshCurrentObjectInfo();
    ucDataTable *list = m_activeDT;
    if (!list || !currentUser().allowPrivateViews)
        return;
    const dbTable *listTable = list->listedTable();
    const dbColumn *link = list->targetColumn();
    const dbTable *windowTable = m_activeDW ? m_activeDW->targetTable() : nullptr;
    // Missing parts are passed as 0: a list without a target column gives 0 for the column, and no
    // active window gives 0 for its catalog and menu. The rules then derive which location and IDs
    // the views belong to.
    const ContextMenuRules::ViewsOwner owner = ContextMenuRules::viewsOwner(
        currentObjectType, listTable ? listTable->ID : 0, link ? link->ID : 0, windowTable ? windowTable->ID : 0,
        m_activeDW ? m_activeDW->activeMenuIndex() : 0);
    // The list opens 2000 twips right of and 1400 below the main window's corner (its Left and
    // Top, in twips of the screen).
    DialogRegistry::Values handed = {{QStringLiteral("parentObjectLoc"), owner.location},
                                     {QStringLiteral("parentTableID"), owner.tableID},
                                     {QStringLiteral("parentColumnID"), owner.columnID},
                                     {QStringLiteral("parentMenuID"), owner.menuID}};
    if (frmMain *main = mainForm()) {
        const QPoint corner = main->frameGeometry().topLeft();
        // Pixels are converted to twips before the offset is added. With 15 twips per pixel, a
        // corner at x = 100 gives 100 * 15 + 2000 = 3500. Without a main window neither position
        // is handed over.
        handed.insert(QStringLiteral("Left"), corner.x() * screenTwipsPerPixel + 2000);
        handed.insert(QStringLiteral("Top"), corner.y() * screenTwipsPerPixel + 1400);
    }
    OpenFormWithHandOver(QStringLiteral("frmDBViewList"), ownerForm(), handed);
    reloadAfterViewChange(list);
}
