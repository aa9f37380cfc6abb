// The record commands of the command bar and the Data menu: new, save, delete and reload of the
// active object, the button handlers, the members the Data menu calls and the reminder and
// leave-unsaved helpers other commands use.

#include "mainwindow/ucToolBar.h"

#include "common/GlobalConfig.h"
#include "common/MessageBox.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "ui/DialogRegistry.h"
#include "mainwindow/RecordCommandRules.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "notify/dbAlarm.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/dataWindowFormInterface.h"
#include "records/windows/dataWindowInterface.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>

#include <exception>
#include <memory>

namespace {

// Logged by TraceProcedure at the start of a command, and with a minus sign when it fails: 62132
// is a save begun, -62132 a save broken off. The button handlers share 62141.
enum : int {
    procCreateNewRecord = 62131,
    procSaveActiveDW = 62132,
    procDeleteSelectedRecords = 62133,
    procDeleteActiveDW = 62134,
    procReloadActiveObject = 62135,
    procCreateNewReminder = 62136,
    procConfirmLeaveUnsaved = 62137,
    procButtonClick = 62141,
    procRemoveProtection = 62142,
    procImport = 62143,
    procExit = 62144
};

// Tell a list or a request which records are meant: the selected ones or all. Counting, export and
// printing here use the first, copying the record on the form page uses the second.
constexpr int scopeSelected = 15;
constexpr int scopeAll = 16;
constexpr int taskPrint = 25;
// Put together the one condition in recordQuery: the ID column equals the record's identifier.
constexpr int compareEqual = 1;
constexpr int joinAnd = 1;

// Answers of ShowMessageBox.
constexpr int answerOK = 2;
// The delete question for one record and those for removing protection ask for yes; the other
// questions here ask for OK. An answer has to be compared with the constant that fits the buttons
// shown.
constexpr int answerYes = 4;

// Runs a command body; a failure is traced and ends the command.
template <typename Body>
void guarded(int procNo, Body body)
{
    // Nothing thrown by the body gets past this function. The caller simply goes on behind it and
    // is not told, so a command with a return value must start from the value that means failure.
    try {
        body();
    } catch (const std::exception &e) {
        // The line number logged is that of this handler, not of the place that threw; the command
        // has to be recognised by its procedure number.
        TraceProcedure(-procNo, 91, __LINE__, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procNo, 91, __LINE__, QStringLiteral("Unexpected failure."));
    }
}

// True while bReloadByUser is set; cleared however the reload ends.
class FlagScope
{
public:
    // Holds a reference, so the flag must live longer than this object. The destructor sets false
    // and not the earlier value: of two nested scopes on one flag, the inner one would already
    // clear it.
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }

private:
    bool &m_flag;
};

// The request of a record window's one record: all selectable display values of the catalog
// where "ID" is the record's identifier.
std::unique_ptr<sqlQuery> recordQuery(dbTable *table, int recordID, bool allColumns)
{
    // The caller owns the query. A dataStore gets it as a plain pointer, so the returned object
    // has to be kept until the request has been carried out.
    auto query = std::make_unique<sqlQuery>();
    query->selectNamedValues = true;
    // Copying the record asks for the columns here; printing leaves them out and hands over the
    // condition alone.
    if (allColumns)
        query->AddAllSelectableColumns(table);
    query->setWhereCondition(table->IDColumn, compareEqual, recordID, joinAnd);
    return query;
}

} // namespace

// The Data menu uses the button's state as its rule, so a menu command is as current as the last
// refresh of the bar. A button also counts as disabled while a parent widget is disabled.
bool ucToolBar::buttonEnabled(ToolbarButton which) const
{
    return m_buttons[which]->isEnabled();
}

// ---- record actions -----------------------------------------------------------------------

void ucToolBar::CreateNewRecord()
{
    TraceProcedure(procCreateNewRecord);
    guarded(procCreateNewRecord, [this] {
        // Brings currentObjectType, m_activeDW and m_activeDT up to date. The tests below rely on
        // them, so this call has to come first here and in the other commands.
        RefreshCurrentObjectInfo();
        frmMain *main = mainForm();
        if (!main)
            return;
        bool modal = false;
        // Type 4 is a list of its own: the new record belongs to the listed catalog and has no
        // parent, hence 0 as record and parent ID.
        if (currentObjectType == 4 && m_activeDT) {
            if (dbTable *table = m_activeDT->listedTable())
                main->OpenNewDataWindow(table, 0, 4, nullptr, 0, nullptr, modal);
            return;
        }
        // Type 5 is a record window. It needs an active list as well, since the new record goes
        // into a list on the form and not beside the form's own record.
        if (currentObjectType != 5 || !m_activeDW || !m_activeDT)
            return;
        // A sub-list of the form has the focus.
        if (!qobject_cast<ucDataTable *>(m_activeDW->activeObject()))
            return;
        // With a link column the list shows records tied to the one on screen. The window opens
        // with task 5 and gets the column and the current record's ID, so that the new record can
        // be tied to it too.
        if (dbColumn *link = m_activeDT->targetColumn()) {
            // The new record is linked to the record on screen.
            if (link->xRefTable)
                main->OpenNewDataWindow(link->xRefTable, 0, 5, link, m_activeDW->targetRowID(), nullptr, modal);
        } else if (dbTable *table = m_activeDT->listedTable()) {
            // A list on the form without a link column is treated like a separate list, with no
            // parent handed over.
            main->OpenNewDataWindow(table, 0, 4, nullptr, 0, nullptr, modal);
        }
    });
}

int ucToolBar::SaveActiveDW()
{
    TraceProcedure(procSaveActiveDW);
    // Remains 0 when no record window is active, when the Save button forbids the save or when the
    // save throws before giving a result.
    int result = 0;
    guarded(procSaveActiveDW, [this, &result] {
        RefreshCurrentObjectInfo();
        if (currentObjectType != 5 || !m_activeDW)
            return;
        // The applicable Save button decides: the separate window's own, else the bar's.
        if (dataWindowFormInterface *separate = activeSeparateWindow()) {
            // The button is searched for by object name among the window's children. A separate
            // window without a button of that name is not saved.
            auto *save = separate->formWidget()->findChild<QAbstractButton *>(QStringLiteral("cmdSaveOnly"));
            if (!save || !save->isEnabled())
                return;
        } else if (!buttonEnabled(tbSaveOnly)) {
            return;
        }
        frmMain *main = mainForm();
        // The main window's route is preferred; without a main window the record window saves
        // itself.
        result = main ? main->SaveDataWindow(m_activeDW) : m_activeDW->SaveRecord();
        // The title of a separate window too.
        if (result == 1)
            m_activeDW->RefreshContainerTitle();
    });
    return result;
}

void ucToolBar::DeleteSelectedRecords()
{
    TraceProcedure(procDeleteSelectedRecords);
    guarded(procDeleteSelectedRecords, [this] {
        RefreshCurrentObjectInfo();
        ucDataTable *list = m_activeDT;
        // A list that shows no rows ends the command before any question.
        if (!list || !m_activeListHasRows)
            return;
        dbTable *table = list->listedTable();
        // Either right is enough to go on, that for records of any user or that for one's own.
        // With neither, the command ends silently.
        if (!table || (!table->authDeleteAnyUser && !table->authDeleteOwner))
            return;
        // Used for the wording of the question only; what was really deleted comes from
        // DeleteSelectedRows and may differ.
        const int selected = list->rowCount(scopeSelected);
        if (ShowMessageBox(RecordCommandRules::deleteSelectedQuestion(selected), 1, 1,
                           QStringLiteral("Confirm permanent record deletion"), 3)
            != answerOK)
            return;
        // A single deleted record needs no further word. Any other number is reported: after 5
        // selected rows the user may read 5, or less if some could not be deleted.
        const int deleted = list->DeleteSelectedRows();
        if (deleted != 1)
            ShowMessageBox(RecordCommandRules::deletedInformation(deleted), 0, 0, QStringLiteral("Delete Information"), 2);
        // The 0 stands for no particular record, because several may have gone. The notice is sent
        // even if nothing was deleted.
        if (frmMain *main = mainForm())
            main->NotifyDataObjectsOnChange(table, 0);
    });
}

void ucToolBar::DeleteActiveDW()
{
    TraceProcedure(procDeleteActiveDW);
    guarded(procDeleteActiveDW, [this] {
        RefreshCurrentObjectInfo();
        // Kept in a local pointer, so that question, deletion and closing concern the same window
        // even if the active object is refreshed in between.
        dataWindowInterface *window = m_activeDW;
        if (currentObjectType != 5 || !window)
            return;
        dbTable *table = window->targetTable();
        // The title is shortened with ".." so that a long one cannot stretch the question.
        const QString title = ClipTextToWidth(window->shortTitle(), 4000, 4, QStringLiteral(".."));
        const QString itemName = table ? table->getItemName(false) : QString();
        if (ShowMessageBox(RecordCommandRules::deleteRecordQuestion(itemName, title), 1, 2,
                           QStringLiteral("Confirm permanent record deletion"), 5)
            != answerYes)
            return;
        // Only task 6 stands for a record that is already in the database. With another task a
        // delete would find nothing there, so the window is closed and no list is notified.
        if (window->currentTask() != 6) {
            // Never stored: only the tab or window goes.
            window->CloseSelf();
            return;
        }
        if (!table)
            return;
        const int recordID = window->targetRowID();
        // After a failure the command does not return: the notice below still goes out with the
        // record's ID.
        if (table->DeleteSingleRecord(recordID) != 1)
            ShowMessageBox(QStringLiteral("Database error, could not delete record"), 2, 0, QStringLiteral("SQL Error"));
        // The notice closes every window whose record is gone and reloads the catalog's lists;
        // a record that could not be deleted stays open.
        if (frmMain *main = mainForm())
            main->NotifyDataObjectsOnChange(table, recordID);
    });
}

void ucToolBar::ReloadActiveObject()
{
    TraceProcedure(procReloadActiveObject);
    // Counts requests, also those that find no active object or fail during the reload.
    ++activeObjectReloads;
    guarded(procReloadActiveObject, [this] {
        RefreshCurrentObjectInfo();
        // No list may be served from the result cache.
        currentDatabase().CleanRecSetCache();
        frmMain *main = mainForm();
        // Type 3 refreshes the task panel, 4 a list, 5 a record window. Another type leaves the
        // content as it is, though the result cache was still emptied.
        switch (currentObjectType) {
        case 3:
            if (main)
                main->RefreshTaskPanelContent();
            break;
        case 4:
            if (m_activeDT) {
                m_activeDT->ReloadDataTable(1, 0);
                if (main)
                    main->tbDataBrowser()->RefreshTabCaption();
            }
            break;
        case 5:
            if (!m_activeDW)
                break;
            // Index 0 is the form page; another index is a page with a related list, where the
            // lighter reload of the other branch is enough.
            if (m_activeDW->activeMenuIndex() == 0) {
                // The form is laid out again, so that changes to fields and form design show.
                m_activeDW->FullReloadDataWindow();
            } else {
                // This path does not lay the window out again, so title, state icon and focus are
                // brought up to date one by one.
                m_activeDW->ReloadDataWindow(0, -1, false);
                m_activeDW->RefreshContainerTitle();
                m_activeDW->RefreshRecStateIcon();
                m_activeDW->SetFocusToTopMostDataControl();
            }
            break;
        default:
            break;
        }
    });
    // Stands outside the guarded body, so the buttons are refreshed even when the reload broke
    // off.
    RefreshToolbarPermissions();
}

void ucToolBar::CreateNewReminder(QWidget *frmOwner)
{
    TraceProcedure(procCreateNewReminder);
    guarded(procCreateNewReminder, [frmOwner] {
        bool numeric = false;
        // A user without a stored value gets "15". The text is trimmed before the conversion, so "
        // 30 " gives 30, while an empty text or "ten" leaves numeric false.
        const int beforeValue =
            currentUser().ReadUserPrefFromDB(QStringLiteral("RemindBeforeValue"), QStringLiteral("15")).trimmed().toInt(&numeric);
        if (!numeric) {
            // Without a number there is no lead time to set up, so the failure is logged and no
            // dialog opens.
            TraceProcedure(-procCreateNewReminder, 13, __LINE__, QStringLiteral("RemindBeforeValue is not a number."));
            return;
        }
        // Shared, so that the reminder stays alive for as long as the dialog's handed values hold
        // it.
        auto alarm = std::make_shared<dbAlarm>();
        RecordCommandRules::setUpFreeReminder(*alarm, globalConfig().workingHourStartsAt, beforeValue, currentUser().ID);
        // The dialog stores the reminder or discards it.
        DialogRegistry::open(QStringLiteral("frmDBAlarmSettings"), frmOwner,
                             {{QStringLiteral("targetAlarm"), alarm}});
    });
}

bool ucToolBar::ConfirmLeaveUnsaved()
{
    TraceProcedure(procConfirmLeaveUnsaved);
    // Starts as false: if the check itself fails, the caller is told to stay, and no unsaved
    // record is put at risk.
    bool goOn = false;
    guarded(procConfirmLeaveUnsaved, [this, &goOn] {
        bool unsaved = false;
        if (frmMain *main = mainForm()) {
            ucTabControl *browser = main->tbDataBrowser();
            // Tabs are numbered from 1. The walk ends at the first modified record, as one is
            // enough to ask.
            for (int order = browser->tabCount(); order >= 1 && !unsaved; --order) {
                const dataStore *tab = browser->GetTabInfoByOrder(order);
                // Only tabs with a record window, type 5, can hold unsaved changes; lists and
                // other tabs are skipped.
                if (!tab || tab->tabObjectType != 5)
                    continue;
                const dataWindowInterface *window = main->uctDataWindow(tab->tabObjectID);
                unsaved = window && window->isModified();
            }
        }
        // Separate windows are not among the tabs and are checked on their own. What the tabs gave
        // is kept, so a clean window here cannot cancel it.
        for (dataWindowFormInterface *form : openDataWindowForms()) {
            const dataWindowInterface *window = form ? form->dwObject() : nullptr;
            unsaved = unsaved || (window && window->isModified());
        }
        if (!unsaved) {
            goOn = true;
            return;
        }
        // Only the answer is passed on. Nothing is saved or thrown away here, and the modified
        // windows stay open.
        goOn = ShowMessageBox(QStringLiteral("There are unsaved records.\n"
                                             "Changes will be lost if you open database design tools.\n"
                                             "Proceed?"),
                              3, 1, QStringLiteral("Warning"), 3)
               == answerOK;
    });
    return goOn;
}

// ---- button handlers ----------------------------------------------------------------------

void ucToolBar::cmdReload_Click()
{
    TraceProcedure(procButtonClick);
    // Stays set until the function returns and so covers the reload of the tree as well as that of
    // the active object.
    FlagScope byUser(m_reloadByUser);
    ReloadActiveObject();
    if (frmMain *main = mainForm())
        main->ReloadTreeView();
    // Override cursors form a stack, and one restore takes off one of them. The loop runs until
    // the stack is empty, so no wait cursor left by an earlier step remains after a reload by
    // hand.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void ucToolBar::cmdSaveOnly_Click()
{
    SaveActiveDW();
}

// Common first half of save-and-close and save-and-new. The window is handed back through the
// reference even when 0 is returned, and may then be null, so callers use it only after a 1.
int ucToolBar::saveForClose(dataWindowInterface *&window)
{
    RefreshCurrentObjectInfo();
    window = m_activeDW;
    if (currentObjectType != 5 || !window)
        return 0;
    // Saves through the window itself and does not look at the Save button's state, as
    // SaveActiveDW does.
    if (window->SaveRecord() != 1)
        return 0;
    // The record's ID is read after the save, not before it, and the lists are told before the
    // window is closed.
    if (frmMain *main = mainForm())
        main->NotifyDataObjectsOnChange(window->targetTable(), window->targetRowID());
    return 1;
}

// Closes the record window that was saved: its tab, or its separate window.
static void closeSavedWindow(frmMain *main, dataWindowInterface *window, dataWindowInterface *tabWindow,
                             bool openDefaultCatalog)
{
    // A window in a tab is closed through the main window, which takes the tab with it; only there
    // does openDefaultCatalog have an effect. The caller must not use the window after this.
    if (main && window == tabWindow)
        main->closeDataBrowserTab(nullptr, openDefaultCatalog);
    else
        window->CloseSelf();
}

void ucToolBar::cmdSaveAndClose_Click()
{
    TraceProcedure(procButtonClick);
    guarded(procButtonClick, [this] {
        dataWindowInterface *window = nullptr;
        if (saveForClose(window) != 1)
            return;
        // m_fmCurDW is the window compared with to tell a tab from a separate window. The true
        // lets the default catalog open in place of the closed tab.
        closeSavedWindow(mainForm(), window, m_fmCurDW, true);
    });
}

void ucToolBar::cmdSaveAndNew_Click()
{
    TraceProcedure(procButtonClick);
    guarded(procButtonClick, [this] {
        dataWindowInterface *window = nullptr;
        if (saveForClose(window) != 1)
            return;
        frmMain *main = mainForm();
        // Taken before the window goes.
        dbColumn *link = window->addToXColumn();
        // The parent's ID belongs with the link column: a record added to record 12 is followed by
        // a new one that is again added to record 12.
        const int parentID = window->addToXRecordID();
        dbTable *table = window->targetTable();
        // No default catalog here, because a new record window is about to take the place of the
        // closed one.
        closeSavedWindow(main, window, m_fmCurDW, false);
        if (!main)
            return;
        // Below, task 5 repeats the link to the parent and task 4 opens an unlinked record of the
        // same catalog, as in CreateNewRecord.
        bool modal = false;
        if (link && link->xRefTable)
            main->OpenNewDataWindow(link->xRefTable, 0, 5, link, parentID, nullptr, modal);
        else if (table)
            main->OpenNewDataWindow(table, 0, 4, nullptr, 0, nullptr, modal);
    });
}

void ucToolBar::cmdActControl_Click()
{
    TraceProcedure(procButtonClick);
    guarded(procButtonClick, [this] {
        RefreshCurrentObjectInfo();
        dataWindowInterface *window = m_activeDW;
        if (currentObjectType != 5 || !window || !window->targetTable())
            return;
        // The right is checked against the record's owner at the moment of the click, not taken
        // from the button's state.
        if (!currentDatabase().checkRowAccessRight(window->targetTable(), 4, window->recordOwnerID()))
            return;
        // Switches between 0 and 1. In state 2 or 3 nothing is set, as those belong to the lock
        // button, but the window is still reloaded and shows its current state.
        const int state = window->actStatus();
        if (state == 0)
            window->setActivityState(1);
        else if (state == 1)
            window->setActivityState(0);
        window->ReloadDataWindow(0, -1, false);
        window->RefreshRecStateIcon();
        RefreshToolbarPermissions();
    });
}

void ucToolBar::cmdLockControl_Click()
{
    TraceProcedure(procButtonClick);
    guarded(procButtonClick, [this] {
        RefreshCurrentObjectInfo();
        dataWindowInterface *window = m_activeDW;
        if (currentObjectType != 5 || !window || !window->targetTable())
            return;
        if (!currentDatabase().checkRowAccessRight(window->targetTable(), 5, window->recordOwnerID()))
            return;
        int next = -1;
        // One step per click. Without hotLocked the state climbs 1, 2, 3 and stops there; with it
        // the steps lead back from 3 to 2 and from 2 to 1. State 0 has no step and leaves next at
        // -1.
        switch (window->actStatus()) {
        case 1:
            next = 2;
            break;
        case 2:
            next = window->hotLocked() ? 1 : 3;
            break;
        case 3:
            next = window->hotLocked() ? 2 : -1;
            break;
        default:
            break;
        }
        // A next of -1 must not reach setActivityState. The record is read again only after a
        // change that succeeded; bar and icon are refreshed in any case.
        if (next >= 0 && window->setActivityState(next))
            window->ReloadDataWindow(0, -1, false);
        RefreshToolbarPermissions();
        window->RefreshRecStateIcon();
    });
}

void ucToolBar::cmdCopy_Click()
{
    TraceProcedure(procButtonClick);
    guarded(procButtonClick, [this] {
        // Emptied first, so that a command that finds nothing to copy does not leave older content
        // that could be taken for the record.
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->clear();
        RefreshCurrentObjectInfo();
        // A list, and a related list inside a record window, copy their selected rows; only the
        // form page copies the record itself.
        if (currentObjectType == 4 || (currentObjectType == 5 && m_activeDW && m_activeDW->activeMenuIndex() != 0)) {
            PopUpMenu_mnuDTCopySelected();
            return;
        }
        if (currentObjectType != 5 || !m_activeDW || !m_activeDW->targetTable())
            return;
        // The record on the form page: its fields in form order.
        dbTable *table = m_activeDW->targetTable();
        // Must outlive the request below, which holds a plain pointer to it. Both are local and
        // end after the copy is done.
        std::unique_ptr<sqlQuery> query = recordQuery(table, m_activeDW->targetRowID(), true);
        dataStore request;
        // The columns follow the places of the fields on the form and not their order in the
        // catalog.
        request.dtDispColumnList = RecordCommandRules::copyColumnsInFormOrder(m_activeDW->panelItemPlaces());
        request.dtQuery = query.get();
        // The request carries a single statement, restricted by its condition to the one record;
        // the scope can therefore be all.
        request.dtQueryReqCount = 1;
        request.dtScope = scopeAll;
        table->CopyRecordsToClipboard(request);
    });
}

void ucToolBar::cmdExport_Click()
{
    TraceProcedure(procButtonClick);
    guarded(procButtonClick, [this] {
        // The list hands its statement over for the dialog's opening.
        if (ucDataTable *list = GetActiveDataTable())
            list->GetExportData(scopeSelected);
        // Opens even without an active list; the dialog then starts with no statement handed over
        // by one.
        OpenFormWithHandOver(QStringLiteral("frmExport"), ownerForm());
    });
}

void ucToolBar::cmdPrint_Click()
{
    TraceProcedure(procButtonClick);
    guarded(procButtonClick, [this] {
        RefreshCurrentObjectInfo();
        // A page other than 0 shows a related list, and its rows are printed instead of the record
        // around them.
        const bool relatedList = currentObjectType == 5 && m_activeDW && m_activeDW->activeMenuIndex() != 0;
        if (currentObjectType == 4 || relatedList) {
            if (!m_activeDT)
                return;
            // The list hands its selected records to the print dialog.
            if (ucDataGrid *grid = m_activeDT->ucGridObject())
                grid->ReloadDataGridContent(taskPrint, scopeSelected);
            // Reached even when the list has no grid; in that case nothing was prepared for the
            // dialog.
            OpenFormWithHandOver(QStringLiteral("frmPrintSettings"), ownerForm());
            return;
        }
        if (currentObjectType != 5 || !m_activeDW || !m_activeDW->targetTable())
            return;
        dbTable *table = m_activeDW->targetTable();
        std::unique_ptr<sqlQuery> query = recordQuery(table, m_activeDW->targetRowID(), false);
        // Shared, because the dialog's handed values keep the request. The query stays owned by
        // this function and is only pointed to, so the dialog has to be finished with it when the
        // handler returns.
        auto request = std::make_shared<dataStore>();
        request->dtObjectType = 5;
        request->dtScope = scopeSelected;
        request->dtTargetDW = m_activeDW->widget();
        // A list with one entry: the record is passed in the same form as a selection of several.
        request->dtSelRecList = {m_activeDW->targetRowID()};
        request->dtQuery = query.get();
        // Owned by the window the record shows in, so that it stays above that window.
        OpenFormWithHandOver(QStringLiteral("frmPrintSettings"), m_activeDW->widget()->window(),
                             {{QStringLiteral("dsPrintData"), request}});
    });
}

void ucToolBar::cmdGallery_Click()
{
    TraceProcedure(procButtonClick);
    DialogRegistry::open(QStringLiteral("frmFileGallery"), ownerForm(), {{QStringLiteral("currentTask"), 0}});
}

void ucToolBar::cmdAlarmList_Click()
{
    TraceProcedure(procButtonClick);
    DialogRegistry::open(QStringLiteral("frmDBAlarmList"), ownerForm());
}

void ucToolBar::cmdMessenger_Click()
{
    TraceProcedure(procButtonClick);
    // The message sender stays open beside the main window.
    DialogRegistry::open(QStringLiteral("frmMsgSender"), ownerForm(), {}, false);
}

void ucToolBar::cmdDelete_Click()
{
    TraceProcedure(procButtonClick);
    // Needed before the type is tested, or the click could act on the object that was active
    // earlier. In a record window the record itself is deleted, even while a related list is
    // showing.
    RefreshCurrentObjectInfo();
    if (currentObjectType == 4)
        DeleteSelectedRecords();
    else if (currentObjectType == 5)
        DeleteActiveDW();
}

void ucToolBar::PopUpMenu_mnuDTCreateNewRecord()
{
    CreateNewRecord();
}

void ucToolBar::PopUpMenu_mnuDTDeleteSelectedRecords()
{
    // Goes straight to the rows of the active list. Inside a record window this deletes selected
    // rows of the related list, where cmdDelete_Click would delete the record on screen.
    DeleteSelectedRecords();
}

// ---- the Data menu ------------------------------------------------------------------------

void ucToolBar::MainMenu_mnuRecNew()
{
    // The button's state decides for the menu as well: a disabled button makes the menu command do
    // nothing, without a message.
    if (buttonEnabled(tbNewRecord))
        CreateNewRecord();
}

void ucToolBar::MainMenu_mnuRecSave()
{
    // The bar's button is tested here; SaveActiveDW then tests the applicable button once more,
    // which for a separate window is that window's own.
    if (buttonEnabled(tbSaveOnly))
        cmdSaveOnly_Click();
}

void ucToolBar::MainMenu_mnuRecClose()
{
    if (frmMain *main = mainForm())
        main->ReqCloseDataBrowserTab(nullptr, true);
}

void ucToolBar::MainMenu_mnuRecReload()
{
    if (buttonEnabled(tbReload))
        cmdReload_Click();
}

void ucToolBar::MainMenu_mnuRecCopy()
{
    if (buttonEnabled(tbCopy))
        cmdCopy_Click();
}

void ucToolBar::MainMenu_mnuRecPrint()
{
    if (buttonEnabled(tbPrint))
        cmdPrint_Click();
}

void ucToolBar::MainMenu_mnuRecActControl()
{
    if (buttonEnabled(tbActControl))
        cmdActControl_Click();
}

void ucToolBar::MainMenu_mnuRecLockControl()
{
    if (buttonEnabled(tbLockControl))
        cmdLockControl_Click();
}

void ucToolBar::MainMenu_mnuRecExport()
{
    if (buttonEnabled(tbExport))
        cmdExport_Click();
}

void ucToolBar::MainMenu_mnuRecRemoveProtection()
{
    TraceProcedure(procRemoveProtection);
    guarded(procRemoveProtection, [this] {
        // The right is asked for directly, as no button of the bar stands for this command.
        if (!currentUser().allowRemoveProtection)
            return;
        RefreshCurrentObjectInfo();
        if (currentObjectType == 4 && m_activeDT) {
            dbTable *table = m_activeDT->listedTable();
            // One record at a time: with no row or with several selected, the command ends without
            // a question.
            if (!table || m_activeDT->rowCount(scopeSelected) != 1)
                return;
            if (ShowMessageBox(QStringLiteral("Write protection will be removed from the selected record.\nAre you sure?"), 3,
                               2, QStringLiteral("Remove Protection"), 5)
                != answerYes)
                return;
            // Marked rows carry their identifier negated.
            const FlexGrid *grid = m_activeDT->gridControl();
            // A marked row holding -57 gives record 57. Without a grid, or with row data that is
            // no number, the result is 0 and no status is written.
            const int recordID = grid ? std::abs(grid->RowData(grid->Row()).toInt()) : 0;
            if (recordID > 0)
                table->SetRecordStatus(recordID, 1);
            ReloadActiveObject();
            return;
        }
        if (currentObjectType == 5 && m_activeDW) {
            const int state = m_activeDW->actStatus();
            // Only the states 2 and 3 are protected; in another state there is nothing to remove
            // and no question appears.
            if (state != 2 && state != 3)
                return;
            if (ShowMessageBox(QStringLiteral("Write protection will be removed from this record.\nAre you sure?"), 3, 2,
                               QStringLiteral("Remove Protection"), 5)
                != answerYes)
                return;
            // Both protected states lead to 1 in one step, where the lock button would take 3 back
            // through 2.
            m_activeDW->setActivityState(1);
            ReloadActiveObject();
        }
    });
}

void ucToolBar::MainMenu_mnuRecDelete()
{
    TraceProcedure(procButtonClick);
    // The rules of the moment, not of the last refresh: the rights or the record may have
    // changed since the menu was drawn.
    RefreshCurrentObjectInfo();
    // The permissions are worked out from a fresh snapshot and not read from a button. Only a
    // record window qualifies; a list's rows are not deleted through this menu entry.
    if (currentObjectType == 5 && ToolbarPermissions::compute(takeSnapshot(), m_permissions).menus.recDelete)
        DeleteActiveDW();
}

void ucToolBar::MainMenu_mnuRecImport()
{
    TraceProcedure(procImport);
    guarded(procImport, [this] {
        DialogRegistry::Values handed;
        // An active list makes its catalog the proposed target; without one the dialog opens with
        // no catalog handed over.
        if (ucDataTable *list = GetActiveDataTable())
            handed.insert(QStringLiteral("targetTable"), list->listedTable());
        DialogRegistry::open(QStringLiteral("frmImport"), ownerForm(), handed);
    });
}

void ucToolBar::MainMenu_mnuRecExitApplication()
{
    TraceProcedure(procExit);
    // A closing from code: never to the notification area; a kept modified record cancels it.
    if (frmMain *main = mainForm())
        main->close();
}

void ucToolBar::OpenNewDataWindow(dbTable *targetTable, int targetRowID, int reqTask, dbColumn *reqAddToXCol,
                                  int reqAddToXRecID, ucDataTable *parentDT, bool reqModalWindow)
{
    // Passes the call on unchanged, so that other parts can open a record through the bar. Without
    // a main window nothing opens.
    if (frmMain *main = mainForm())
        main->OpenNewDataWindow(targetTable, targetRowID, reqTask, reqAddToXCol, reqAddToXRecID, parentDT,
                                reqModalWindow);
}

void ucToolBar::OpenNewMessageWindow(int targetMsgID)
{
    if (frmMain *main = mainForm())
        main->OpenNewMessageWindow(targetMsgID);
}
