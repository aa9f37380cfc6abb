// The main window's data browser: opening and closing record lists, records, the desktop page
// and messages, and telling the open lists and record windows of changes.

#include "mainwindow/frmMain.h"

#include "common/MessageBox.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "mainwindow/ShortcutDispatch.h"
#include "mainwindow/frmMsgPopUp.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucTaskPanel.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/dataWindowFormInterface.h"
#include "records/windows/dataWindowInterface.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QEventLoop>
#include <QScopedValueRollback>
#include <QPointer>
#include <QFrame>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <exception>

namespace {

// Numbers handed to TraceProcedure on entry to the methods below; RefreshAllDataObjects passes its
// own number negated when it logs a failure.
enum : int {
    procNotify = 61131,
    procRefreshAll = 61132,
    procOpenNewDataTable = 61161,
    procOpenNewDataWindow = 61162,
    procOpenDesktopPage = 61163,
    procOpenDefaultCatalog = 61164,
    procReqClose = 61165,
    procClose = 61166,
    procCloseAllTabs = 61167,
    procCloseAllExternal = 61168,
    procActOnExternal = 61169,
    procSaveDataWindow = 61170,
    procOpenNewMessageWindow = 61178,
    procReopenBrowserTabs = 61179
};

constexpr int vbKeyControl = 17;

// 42 while RefreshAllDataObjects runs and 0 at other times; other code reads it through
// modelRefreshMarker().
int refreshMarker = 0;

// Runs one step of a walk; a fault in it is passed over so the next step still runs.
template <typename Step>
void passOver(Step step)
{
    // The fault is neither logged nor passed on, so a caller cannot tell that a step failed.
    try {
        step();
    } catch (...) {
    }
}

bool resourcesExceeded()
{
    // A usage of exactly 90 still passes and 91 is refused. The user has been told by the time
    // true is returned, so callers just return.
    if (GetGdiUsagePercent() <= 90)
        return false;
    ShowMessageBox(QObject::tr("Insufficient system resources to load requested record!") + QLatin1Char('\n')
                       + QObject::tr("Please close unused data windows and try again."),
                   2, 0, QObject::tr("Resource limits exceeded"));
    return true;
}

// Clears the opening guard and enables the command bar however an open ends.
class OpeningScope
{
public:
    // The guard may be null, for an open that only needs the command bar enabled again. Neither
    // pointer is owned.
    OpeningScope(bool *guard, ucToolBar *bar) : m_guard(guard), m_bar(bar) {}
    ~OpeningScope()
    {
        if (m_guard)
            *m_guard = false;
        m_bar->Enabled(true);
    }

private:
    bool *m_guard;
    ucToolBar *m_bar;
};

// Ends its event loop when the watched window is hidden (closed, or hidden by code).
class HiddenWatcher : public QObject
{
public:
    // The loop is not owned and must outlive the watcher, which is why WaitUntilHidden declares
    // the loop first.
    explicit HiddenWatcher(QEventLoop *loop) : m_loop(loop) {}

protected:
    // The base class result is returned, so the event still reaches the window after it has been
    // seen here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A minimised window is hidden by the system, not closed.
        if (event->type() == QEvent::Hide && !event->spontaneous())
            m_loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *m_loop;
};

// Runs the events until the window is hidden or gone: the opener of a modal record window goes
// on once the user is done with it.
void WaitUntilHidden(QWidget *window)
{
    // The window may be deleted while the loop runs events; the QPointer then turns null instead
    // of dangling.
    QPointer<QWidget> watched(window);
    // A window that is not visible would send no Hide event, and the loop below would have nothing
    // to end it.
    if (!watched || !watched->isVisible())
        return;
    QEventLoop loop;
    HiddenWatcher watcher(&loop);
    watched->installEventFilter(&watcher);
    // Covers a window that is destroyed without a Hide event that the filter lets through.
    QObject::connect(watched, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (watched)
        watched->removeEventFilter(&watcher);
}

} // namespace

int modelRefreshMarker()
{
    return refreshMarker;
}

// ---- change propagation -------------------------------------------------------------------

void frmMain::NotifyDataObjectsOnChange(dbTable *reqTable, int targetRecordID)
{
    TraceProcedure(procNotify);
    // Tab orders run from 1 to tabCount(). Walking down means that a tab that goes away during its
    // own step does not shift the ones still to be visited.
    for (int n = m_browser->tabCount(); n >= 1; --n) {
        passOver([&] {
            const dataStore *info = m_browser->GetTabInfoByOrder(n);
            if (!info)
                return;
            if (info->tabObjectType == 4) {
                // The maps give null for an unknown tab ID, so a tab without a registered object
                // is skipped.
                if (ucDataTable *list = m_lists.value(info->tabObjectID))
                    list->RefreshOnContentChange(reqTable);
            } else if (info->tabObjectType == 5) {
                if (dataWindowInterface *window = m_windows.value(info->tabObjectID))
                    window->RefreshDataWindowOnChange(reqTable, targetRecordID);
            }
        });
    }
    // The walk uses a copy of the list, because a refresh may open or close record windows.
    const QList<dataWindowFormInterface *> forms = openDataWindowForms();
    for (dataWindowFormInterface *form : forms) {
        passOver([&] {
            // An earlier step may have closed this form, so its pointer is looked up in the live
            // list before it is used. The lookup compares the pointer only and does not touch the
            // object behind it.
            if (openDataWindowForms().contains(form) && form->dwObject())
                form->dwObject()->RefreshDataWindowOnChange(reqTable, targetRecordID);
        });
    }
    // Runs even when a tab or window failed to refresh, since each step above has its own
    // passOver.
    passOver([&] { currentDatabase().MarkTablesToRecalculate(reqTable); });
}

void frmMain::RefreshAllDataObjects()
{
    TraceProcedure(procRefreshAll);
    // The destructor puts the marker back to 0 however the method ends. It stands outside the try
    // block, so the marker is still 42 while a failure is being logged.
    struct MarkerScope {
        MarkerScope() { refreshMarker = 42; }
        ~MarkerScope() { refreshMarker = 0; }
    } marker;
    try {
        // Closing a tab changes the numbering, so the walk then starts again from the last tab.
        // With five tabs of which the third fails, 5 and 4 are reloaded, 3 is closed, and the next
        // round begins at the new last tab, reloading the first two again.
        bool restart = true;
        while (restart) {
            restart = false;
            for (int n = m_browser->tabCount(); n >= 1 && !restart; --n) {
                dataStore *info = m_browser->GetTabInfoByOrder(n);
                if (!info)
                    continue;
                if (info->tabObjectType == 3) {
                    // A catalog that can be opened now takes over from the desktop page. If there
                    // is none, the call ends in openDesktopPage, which switches to the tab that is
                    // already there.
                    OpenDefaultCatalog();
                } else if (info->tabObjectType == 4) {
                    ucDataTable *list = m_lists.value(info->tabObjectID);
                    // Any result but 1 means the list cannot go on with the refreshed model, so
                    // its tab is closed. Passing true opens the default catalog if that was the
                    // last tab.
                    if (!list || list->RefreshModuleObjects() != 1) {
                        closeDataBrowserTab(info, true);
                        restart = true;
                    } else {
                        list->ReloadDataTable(1, 0);
                        m_browser->RefreshTabCaption();
                    }
                } else if (info->tabObjectType == 5) {
                    dataWindowInterface *window = m_windows.value(info->tabObjectID);
                    if (!window || window->RefreshModuleObjects() != 1) {
                        closeDataBrowserTab(info, true);
                        restart = true;
                    } else {
                        window->FullReloadDataWindow();
                    }
                }
            }
        }
        // The separate record windows follow the same rule as the tabs: reload when their module
        // objects could be refreshed, otherwise close. The copy and the check against the live
        // list are needed because CloseSelf may change that list.
        const QList<dataWindowFormInterface *> forms = openDataWindowForms();
        for (dataWindowFormInterface *form : forms) {
            if (!openDataWindowForms().contains(form))
                continue;
            dataWindowInterface *window = form->dwObject();
            if (window && window->RefreshModuleObjects() == 1) {
                window->FullReloadDataWindow();
                form->RefreshToolbarPermissions();
            } else {
                form->CloseSelf();
            }
        }
    } catch (const std::exception &e) {
        // Unlike NotifyDataObjectsOnChange, a fault here ends the whole refresh: the tabs and
        // windows not yet reached are left as they were.
        TraceProcedure(-procRefreshAll, 91, __LINE__, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procRefreshAll, 91, __LINE__, QStringLiteral("Unexpected failure."));
    }
}

void frmMain::RefreshToolbarPermissions()
{
    m_toolBar->RefreshToolbarPermissions();
}

// A change of state renews the tab caption as well as the toolbar; a mere change of focus, below,
// renews the toolbar only.
void frmMain::dataWindowStateChange()
{
    m_toolBar->RefreshToolbarPermissions();
    m_browser->RefreshTabCaption();
}

void frmMain::dataWindowFocusChange()
{
    m_toolBar->RefreshToolbarPermissions();
}

// ---- opening ------------------------------------------------------------------------------

void frmMain::OpenNewDataTable(dbTable *targetTable, int lReqViewID)
{
    TraceProcedure(procOpenNewDataTable);
    // Either select right is enough to open the list; with neither, the request ends without a
    // message.
    if (!targetTable || (!targetTable->authSelectAnyUser && !targetTable->authSelectOwner))
        return;
    // A table has its list reused when one is already open: the tab is switched to and no resource
    // check is made. A view ID of 0 leaves the list on the view it shows.
    if (m_browser->TryToSwitchExistingDataTab(4, targetTable) == 1) {
        if (auto *list = qobject_cast<ucDataTable *>(m_browser->GetTabDataObject(0))) {
            if (lReqViewID > 0)
                list->SwitchToView(lReqViewID);
            list->setFocus();
        }
        return;
    }
    if (resourcesExceeded())
        return;
    m_toolBar->Enabled(false);
    // No guard is passed, since opening a list does not set m_openingGuard; the scope only enables
    // the command bar again.
    OpeningScope scope(nullptr, m_toolBar);
    // One counter serves lists, records and the desktop page, so an ID names one tab whatever its
    // type and is the key in both m_lists and m_windows.
    const int tabID = ++m_lastTabID;
    auto *list = new ucDataTable(m_browser->hostArea());
    list->setObjectName(QStringLiteral("uctDataTable_%1").arg(tabID));
    list->hide();
    // Registered before AddTab, so a lookup by tab ID finds the list as soon as the tab exists.
    m_lists.insert(tabID, list);
    list->setTargetTable(targetTable);
    list->initializeDataTable(7);

    // ID 0 asks for the current tab. It is read before AddTab, and its values are copied, because
    // afterwards the new tab is the current one.
    dataStore *previous = m_browser->GetTabInfoByID(0);
    const int previousID = previous ? previous->tabObjectID : 0;
    const int previousType = previous ? previous->tabObjectType : 0;
    m_browser->AddTab(targetTable->localTitleName, list, tabID, 4);
    m_toolBar->RefreshCurrentObjectInfo();

    // The desktop page gives way to a new list in any case. Another tab is replaced only when Ctrl
    // is up and the preference for new tabs is off: opening list B from list A then closes A,
    // while holding Ctrl keeps both. While tabs are being reopened nothing is replaced.
    if (previousID > 0 && !m_reopeningTabs
        && (previousType == 3 || (!IsKeyPressed(vbKeyControl) && !currentUser().prefNewTabForNewDT))) {
        // closeDataBrowserTab does not ask about changes, so a record tab with unsaved changes is
        // left open here.
        const dataWindowInterface *window = previousType == 5 ? m_windows.value(previousID) : nullptr;
        if (!(window && window->isModified()))
            closeDataBrowserTab(m_browser->GetTabInfoByID(previousID), false);
    }
    list->ReloadDataTable(1, lReqViewID);
    m_browser->RefreshTabVisibility();
    // Focus is taken only when the main window is in front, so a list opened in the background
    // does not claim the keyboard.
    if (IsFormInForeground(this))
        list->setFocus();
}

// Tasks 4 and 5 start a new record, 5 also passing on the column and record to add to; task 6
// opens the stored record targetRowID. The record goes into a window of its own or a browser tab.
// bReqModalWindow is also an output: it becomes true when the opening window is itself modal.
void frmMain::OpenNewDataWindow(dbTable *targetTable, int targetRowID, int reqTask, dbColumn *reqAddToXCol,
                                int reqAddToXRecID, ucDataTable *parentDT, bool &bReqModalWindow)
{
    TraceProcedure(procOpenNewDataWindow);
    // A second request arriving while a record is still being loaded is dropped.
    if (m_openingGuard || !targetTable)
        return;
    int ownerID = 0;
    // A record not yet stored has no owner, so the right is checked with owner 0; for task 6 the
    // owner is read from the stored row first.
    if (reqTask == 4 || reqTask == 5) {
        if (!currentDatabase().checkRowAccessRight(targetTable, 2, 0))
            return;
    } else if (reqTask == 6) {
        // The row may have been deleted since it was listed, so the active object is reloaded
        // after the message to bring it up to date.
        if (targetRowID <= 0 || !targetTable->rowExistsByID(targetRowID)) {
            ShowMessageBox(tr("Requested record not found on database!"), 2, 0, tr("Record Not Found"), 2, true);
            m_toolBar->ReloadActiveObject();
            return;
        }
        ownerID = currentDatabase().GetRecordOwnerID(targetTable, targetRowID);
        if (!currentDatabase().checkRowAccessRight(targetTable, 0, ownerID))
            return;
    }
    if (resourcesExceeded())
        return;

    QWidget *activeForm = GetActiveForm(this);
    dataWindowFormInterface *activeRecordForm = nullptr;
    // A record window that was closed or hidden is no longer the one the user works in.
    for (dataWindowFormInterface *form : openDataWindowForms()) {
        if (activeForm && form->formWidget() == activeForm && activeForm->isVisible())
            activeRecordForm = form;
    }
    // An application-modal window blocks the others, so a window opened from it must be modal too
    // or the user could not reach it.
    if (activeRecordForm && activeRecordForm->bIsModalForm())
        bReqModalWindow = true;
    // Ctrl held with the mouse inverts the preference; the Ctrl of a shortcut (Ctrl+N) does not.
    const bool ctrlHeld = IsKeyPressed(vbKeyControl) && !ShortcutDispatch::active();
    // With the preference off, a plain open goes to a tab and Ctrl gives a window; with it on,
    // Ctrl gives a tab. A modal request or an open from a record window gets its own window
    // whatever the preference says, and reopened tabs stay tabs.
    const bool separate =
        !m_reopeningTabs && (bReqModalWindow || activeRecordForm || ctrlHeld != currentUser().prefNewWinForNewDW);

    // Without a registered form factory the record falls through to a browser tab.
    if (separate && dataWindowFormFactory()) {
        // A record already open in a window is not opened twice. For a modal request the old
        // window is closed and a new one made; otherwise the old one is brought to the front and
        // the work is done.
        if (reqTask == 6) {
            if (bReqModalWindow)
                ActOnExternalDataWindow(targetTable, targetRowID, 38);
            else if (ActOnExternalDataWindow(targetTable, targetRowID, 37) == 1)
                return;
        }
        OpeningScope scope(&m_openingGuard, m_toolBar);
        m_openingGuard = true;
        dataWindowFormInterface *form = dataWindowFormFactory()();
        if (!form)
            return;
        form->setIsModalForm(bReqModalWindow);
        dataWindowInterface *window = form->dwObject();
        window->InitializeDataWindow(targetTable, reqTask, targetRowID, ownerID);
        window->setAddToX(reqAddToXCol, reqAddToXRecID);
        form->LoadParentRecordList(parentDT);
        // The state icon, title and size come after this load because they depend on the loaded
        // record.
        window->ReloadDataWindow(targetRowID, -1, false);
        window->RefreshRecStateIcon();
        form->RefreshFormTitle();
        form->EnlargeToDataWindowOnDemand();
        CascadeFormPosition(form->formWidget(), reqTask == 6);
        // Released before the wait below: a modal window is used while this call is still on the
        // stack, and with the guard set no further record could be opened from it.
        m_openingGuard = false;
        QWidget *formWidget = form->formWidget();
        // A modal record window blocks the program's other windows (the active form among them).
        formWidget->setWindowModality(bReqModalWindow ? Qt::ApplicationModal : Qt::NonModal);
        // A new record window comes to the front with the keyboard, also when it is opened from
        // a reminder's pop-up over other programs' windows.
        BringWindowToFront(formWidget);
        // For a modal window the method returns only once the window is hidden or destroyed, so
        // the caller can carry on with the outcome.
        if (bReqModalWindow)
            WaitUntilHidden(formWidget);
        return;
    }

    // Result 1 means that a tab already shows this record and has been switched to.
    if (m_browser->TryToSwitchExistingDataTab(5, targetTable, targetRowID) == 1)
        return;
    if (!dataWindowFactory())
        return;
    OpeningScope scope(&m_openingGuard, m_toolBar);
    m_openingGuard = true;
    m_toolBar->Enabled(false);
    dataWindowInterface *window = dataWindowFactory()(m_browser->hostArea());
    if (!window)
        return;
    const int tabID = ++m_lastTabID;
    m_windows.insert(tabID, window);
    window->widget()->hide();
    dataStore *previous = m_browser->GetTabInfoByID(0);
    const int previousID = previous ? previous->tabObjectID : 0;
    const int previousType = previous ? previous->tabObjectType : 0;
    // New records load row 0 with owner 0, whatever targetRowID says.
    if (reqTask == 4 || reqTask == 5) {
        window->InitializeDataWindow(targetTable, reqTask, 0, 0);
        if (reqTask == 5)
            window->setAddToX(reqAddToXCol, reqAddToXRecID);
        window->ReloadDataWindow(0, -1, false);
    } else {
        window->InitializeDataWindow(targetTable, 6, targetRowID, ownerID);
        window->ReloadDataWindow(targetRowID, -1, false);
    }
    // The tab is added after the load, so the short title is taken from the loaded record.
    m_browser->AddTab(window->shortTitle(), window->widget(), tabID, 5);
    m_toolBar->RefreshCurrentObjectInfo();
    // Only the desktop page gives way to a record; a list stays open beside it, unlike in
    // OpenNewDataTable.
    if (previousID > 0 && previousType == 3 && !m_reopeningTabs)
        closeDataBrowserTab(m_browser->GetTabInfoByID(previousID), false);
    EnlargeToDataWindowOnDemand(window);
    window->SetFocusToTopMostDataControl();
}

// Looks for a separate window showing this very record. Action 37 brings it to the front and 38
// closes it. Returns 1 if one was found and 0 if not; tabs in the browser are not searched.
int frmMain::ActOnExternalDataWindow(dbTable *targetTable, int targetRowID, int reqAction)
{
    TraceProcedure(procActOnExternal);
    for (dataWindowFormInterface *form : openDataWindowForms()) {
        dataWindowInterface *window = form->dwObject();
        if (!window || window->targetTable() != targetTable || window->targetRowID() != targetRowID)
            continue;
        if (reqAction == 37) {
            BringWindowToFront(form->formWidget());
        } else if (reqAction == 38) {
            form->CloseSelf();
        }
        // Leaving at the first match also means the loop does not go on over a list that CloseSelf
        // may have changed.
        return 1;
    }
    return 0;
}

void frmMain::openDesktopPage()
{
    TraceProcedure(procOpenDesktopPage);
    // There is one desktop page widget, reused each time. The task panel is refreshed only when
    // the tab is added anew, not when it is merely switched to.
    if (m_browser->TryToSwitchExistingDataTab(3) != 1) {
        const int tabID = ++m_lastTabID;
        m_browser->AddTab(tr("Startup"), m_desktopPage, tabID, 3);
        m_taskPanel->RefreshTaskPanelContent();
    }
    m_toolBar->RefreshToolbarPermissions();
}

void frmMain::OpenNewMessageWindow(int targetMsgID)
{
    TraceProcedure(procOpenNewMessageWindow);
    // The message opens enlarged at once, fully opaque, and is marked read.
    auto *popUp = new frmMsgPopUp();
    popUp->LoadMessageInfo(targetMsgID);
    popUp->OpenMessage();
}

// Tries three things in order: the user's preferred table, the first suitable catalog in the tree,
// and the desktop page. A step that fails to open anything falls through to the next.
void frmMain::OpenDefaultCatalog()
{
    TraceProcedure(procOpenDefaultCatalog);
    const int defaultID = currentUser().prefDefaultTableID;
    const QString key = QString::number(defaultID);
    if (defaultID > 0 && allTablesByID().contains(key)) {
        const dbTable *table = allTablesByID().value(key);
        // A stored preference may be out of date, so the table must still exist, be of type 1, be
        // shown on the desktop and be readable by the user.
        if (table && table->tableType == 1 && table->optDisplayOnDesktop
            && (table->authSelectOwner || table->authSelectAnyUser)
            && ExecuteTVnodeByObject(35, 1, table->ID) == 1)
            return;
    }
    // The first catalog of the user's own: the system catalogs (messages, stored files) stand in
    // the tree too, but a database with none of the user's catalogs opens on the desktop page,
    // whose card offers to create the first one.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        int type = 0;
        int id = 0;
        GetTVNodeData(*it, type, id);
        // The node's type and the table's type are separate tests: this one keeps nodes that stand
        // for a table, the one below keeps tables of type 1.
        if (type != 1 || id == 0)
            continue;
        const dbTable *table = allTablesByID().value(QString::number(id));
        if (table && table->tableType == 1 && ExecuteTVnodeByObject(35, 1, id) == 1)
            return;
    }
    openDesktopPage();
}

// Describes the open tabs by IDs instead of pointers, so the result stays usable after the tabs
// are closed and the table objects replaced. reopenBrowserTabs takes it back in the same order.
QList<frmMain::BrowserTab> frmMain::browserTabs() const
{
    QList<BrowserTab> tabs;
    const dataStore *selected = m_browser->GetTabInfoByID(0);
    for (int order = 1; order <= m_browser->tabCount(); ++order) {
        const dataStore *info = m_browser->GetTabInfoByOrder(order);
        if (!info)
            continue;
        BrowserTab tab;
        tab.objectType = info->tabObjectType;
        tab.selected = selected && selected->tabObjectID == info->tabObjectID;
        if (info->tabObjectType == 4) {
            const ucDataTable *list = m_lists.value(info->tabObjectID);
            if (!list || !list->listedTable())
                continue;
            tab.tableID = list->listedTable()->ID;
            // A view ID of 0 means none was selected, and OpenNewDataTable then requests no
            // particular view.
            tab.viewID = list->selectedView() ? list->selectedView()->ID : 0;
        } else if (info->tabObjectType == 5) {
            const dataWindowInterface *window = m_windows.value(info->tabObjectID);
            // A record that has not been stored has no row ID to find it by, so its tab is left
            // out.
            if (!window || !window->targetTable() || window->targetRowID() <= 0)
                continue;
            tab.tableID = window->targetTable()->ID;
            tab.rowID = window->targetRowID();
        } else if (info->tabObjectType != 3) {
            continue;
        }
        tabs << tab;
    }
    return tabs;
}

void frmMain::reopenBrowserTabs(const QList<BrowserTab> &tabs)
{
    TraceProcedure(procReopenBrowserTabs);
    {
        // While this is set, an open neither closes the tab before it nor goes to a separate
        // window. It is put back at the end of the block, so OpenDefaultCatalog below runs under
        // the usual rules.
        const QScopedValueRollback<bool> reopening(m_reopeningTabs, true);
        for (const BrowserTab &tab : tabs) {
            // A table that can no longer be found gives null, and its tab is passed over.
            dbTable *table = tab.tableID > 0 ? GetTableByID(tab.tableID, false) : nullptr;
            if (tab.objectType == 3) {
                openDesktopPage();
            } else if (tab.objectType == 4 && table) {
                OpenNewDataTable(table, tab.viewID);
            } else if (tab.objectType == 5 && table) {
                // OpenNewDataWindow takes this flag by reference, so it needs a variable.
                bool modal = false;
                OpenNewDataWindow(table, tab.rowID, 6, nullptr, 0, nullptr, modal);
            }
        }
    }
    // Reached with no tabs when the list was empty or none of its entries could be opened.
    if (m_browser->tabCount() == 0) {
        OpenDefaultCatalog();
        return;
    }
    // Each open leaves its own tab in view, so the tab selected before is chosen only after all of
    // them are back.
    for (const BrowserTab &tab : tabs) {
        if (tab.selected) {
            m_browser->TryToSwitchExistingDataTab(tab.objectType, tab.tableID > 0 ? GetTableByID(tab.tableID, false) : nullptr,
                                                  tab.rowID);
            break;
        }
    }
    m_toolBar->RefreshToolbarPermissions();
}

// ---- closing ------------------------------------------------------------------------------

int frmMain::SaveDataWindow(dataWindowInterface *window)
{
    TraceProcedure(procSaveDataWindow);
    if (!window)
        return 0;
    const int result = window->SaveRecord();
    // The code from SaveRecord is handed on unchanged, and nothing is reloaded or announced after
    // a failed save.
    if (result != 1)
        return result;
    // The record is reloaded before the other lists and windows are told, and its row ID is read
    // again for each call after the save.
    window->ReloadDataWindow(window->targetRowID(), -1, true);
    NotifyDataObjectsOnChange(window->targetTable(), window->targetRowID());
    m_browser->RefreshTabCaption();
    m_toolBar->RefreshToolbarPermissions();
    return 1;
}

// Returns 1 when the tab was closed or there was none to close, and -2 when it stays open. A null
// tab means the current one.
int frmMain::ReqCloseDataBrowserTab(dataStore *dsTabInfo, bool bOpenDefaultCatalogIfLastTab)
{
    TraceProcedure(procReqClose);
    if (!dsTabInfo)
        dsTabInfo = m_browser->GetTabInfoByID(0);
    if (!dsTabInfo)
        return 1;
    if (dsTabInfo->tabObjectType == 5) {
        dataWindowInterface *window = m_windows.value(dsTabInfo->tabObjectID);
        if (window && window->isModified()) {
            const int answer = ShowMessageBox(tr("The record has been modified.") + QLatin1Char('\n')
                                                  + tr("Do you want to save changes ?"),
                                              1, 3, tr("Close record"), 3);
            // Answer 4 saves and then closes, 5 closes without saving, and any other answer keeps
            // the tab open. A failed save keeps it open as well, so the entries are not lost.
            if (answer == 4) {
                if (SaveDataWindow(window) != 1) {
                    ShowMessageBox(tr("Could not save record!"), 2, 0, tr("Save"));
                    return -2;
                }
            } else if (answer != 5) {
                return -2;
            }
        }
    }
    closeDataBrowserTab(dsTabInfo, bOpenDefaultCatalogIfLastTab);
    return 1;
}

// Closes without asking about changes; ReqCloseDataBrowserTab is the way in that asks. A null tab
// means the current one.
void frmMain::closeDataBrowserTab(dataStore *dsTabInfo, bool bOpenDefaultCatalogIfLastTab)
{
    TraceProcedure(procClose);
    if (!dsTabInfo)
        dsTabInfo = m_browser->GetTabInfoByID(0);
    if (!dsTabInfo)
        return;
    const int tabID = dsTabInfo->tabObjectID;
    if (dsTabInfo->tabObjectType == 3) {
        // The page is only hidden, not deleted, because openDesktopPage shows the same widget
        // again.
        m_desktopPage->hide();
    } else if (dsTabInfo->tabObjectType == 4) {
        // take() removes the list from the map first, so a change notice raised during the closing
        // no longer finds it. deleteLater leaves the object alive until control is back in the
        // event loop, as the request may come from the list's own handler.
        if (ucDataTable *list = m_lists.take(tabID)) {
            list->Kill();
            list->hide();
            list->deleteLater();
        }
    } else if (dsTabInfo->tabObjectType == 5) {
        if (dataWindowInterface *window = m_windows.take(tabID)) {
            window->Kill();
            window->widget()->hide();
            window->widget()->deleteLater();
        }
    }
    m_browser->CloseTab(tabID);
    // A caller that closes several tabs, or has just added another, passes false so that no
    // catalog is opened in between.
    if (m_browser->tabCount() == 0 && bOpenDefaultCatalogIfLastTab)
        OpenDefaultCatalog();
}

// Returns 1 when done, or -2 as soon as one tab refuses to close; tabs closed before that stay
// closed. With forcedClose nobody is asked and excludeTabID is ignored.
int frmMain::CloseAllDataTabs(bool forcedClose, int excludeTabID)
{
    TraceProcedure(procCloseAllTabs);
    // The tab shown while the others close is the one that stays (the first, which goes last,
    // when none does): a tab closed while another is shown brings no other tab into view, to
    // be laid out and painted only to close next. A record with changes is shown while the
    // user is asked about it.
    const auto show = [this](int tabID) {
        for (int n = 1; n <= m_browser->tabCount(); ++n) {
            const dataStore *info = m_browser->GetTabInfoByOrder(n);
            if (info && info->tabObjectID == tabID) {
                // Tab orders count from 1 and the control's indexes from 0, so order 3 is index 2.
                // The index is set only when it differs, to avoid a needless switch.
                if (m_browser->TabControl()->currentIndex() != n - 1)
                    m_browser->TabControl()->setCurrentIndex(n - 1);
                return;
            }
        }
    };
    const dataStore *first = m_browser->GetTabInfoByOrder(1);
    // With tabs 11, 12 and 13 and 12 excluded, 12 is shown while 13 and then 11 close. With
    // nothing excluded, 11 is shown and closes last.
    const int shown = !forcedClose && excludeTabID != 0 ? excludeTabID : first ? first->tabObjectID : 0;
    show(shown);
    // Going from the last order down keeps the remaining orders valid as tabs are removed.
    for (int n = m_browser->tabCount(); n >= 1; --n) {
        dataStore *info = m_browser->GetTabInfoByOrder(n);
        if (!info)
            continue;
        if (forcedClose) {
            closeDataBrowserTab(info, false);
        } else if (info->tabObjectID != excludeTabID) {
            const dataWindowInterface *window = info->tabObjectType == 5 ? m_windows.value(info->tabObjectID) : nullptr;
            // Noted before the request, because the window must not be used once its tab is
            // closed.
            const bool asked = window && window->isModified();
            if (asked)
                show(info->tabObjectID);
            if (ReqCloseDataBrowserTab(info, false) != 1)
                return -2;
            if (asked)
                show(shown);
        }
    }
    return 1;
}

// Returns 0 when all the windows were closed, not 1 as CloseAllDataTabs does, and -2 when the user
// keeps one open.
int frmMain::CloseAllExternalDataWindows(bool forcedClose)
{
    TraceProcedure(procCloseAllExternal);
    const QList<dataWindowFormInterface *> forms = openDataWindowForms();
    const ClosingAllDataWindowForms closingAll;
    for (dataWindowFormInterface *form : forms) {
        // Closing one window may take others with it, so each pointer is checked against the live
        // list before use.
        if (!openDataWindowForms().contains(form))
            continue;
        if (!forcedClose && form->RequestSaveIfModified() != 1)
            return -2;
        form->CloseSelf();
        // Taken off the list here at once, so that later checks and change notices no longer find
        // the closed form.
        removeDataWindowForm(form);
    }
    return 0;
}
