// The catalog and view commands of the catalog tree: creating a catalog, its properties, fields,
// form, data menus and tool box, the application template import and export, recalculating
// computed fields, deleting a catalog's records or the catalog itself, and creating, changing,
// copying and deleting views. The dialogs belong to other parts and open by form name; the
// commands decide what they are handed and what is reloaded after them.

#include "mainwindow/ucToolBar.h"

#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/TextHelpers.h"
#include "common/TracedRun.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "mainwindow/CatalogCommandRules.h"
#include "mainwindow/DialogPlacer.h"
#include "mainwindow/frmMain.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/CommonDialogs.h"
#include "templates/ApplicationTemplateImport.h"
#include "ui/TwipsConversion.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>

namespace {

// Numbers under which TraceProcedure and TracedRun log these commands. Several commands share one:
// properties, form, menu and tool box all log as 62150, so a trace entry with it names the group
// and not the single command.
enum : int {
    procCatCreate = 62108,
    procCatDesign = 62150,
    procCatFields = 62151,
    procTemplateImport = 62152,
    procTemplateExport = 62153,
    procRecalculate = 62154,
    procDeleteRecords = 62155,
    procDeleteCatalog = 62156,
    procViewEditor = 62157,
    procViewCommand = 62158
};

// Handed to frmDBTableProperties as "currentTask". The same dialog serves both tasks; with 6 it
// also gets the catalog as "targetTable", with 4 there is none to hand over yet.
constexpr int taskCreateCatalog = 4;
constexpr int taskModifyCatalog = 6;
// Compared with a field's dataType in recalculateCatalog; fields of other types are passed over
// there.
constexpr int dataTypeComputed = 16;
constexpr int userCatalog = 1;
constexpr int countEveryRecord = -1;
constexpr int ownerIsCatalog = 7;
// The two view types that PopUpMenu_mnuTvViewConvert swaps, 0 to 2 and 2 to 0. A view of another
// type keeps its type there.
constexpr int viewShared = 0;
constexpr int viewPersonal = 2;
// Compared with the connection's dbProvider before a template import; with another provider no
// snapshot is made.
constexpr int providerLocalFile = 1;

// Message kinds, button sets and answers of ShowMessageBox.
constexpr int msgInformation = 0;
constexpr int msgWarning = 1;
constexpr int msgCritical = 2;
constexpr int msgQuestion = 3;
constexpr int buttonsOK = 0;
constexpr int buttonsOKCancel = 1;
constexpr int buttonsYesNo = 2;
constexpr int answerOK = 2;
constexpr int answerYes = 4;
// Handed as the last argument of the delete and erase questions. Those commands go on only when
// the answer equals answerYes, so whatever else comes back counts as a refusal.
constexpr int answerNo = 5;

QString handedKey(const char *name)
{
    return QString::fromLatin1(name);
}

// The catalog's title for the questions, upper-cased ("&" as it stands: messages are no captions).
QString questionTitle(const dbTable *table)
{
    return UpperCaseTR(table->getTitleName(false));
}

} // namespace

// ---- shared steps ------------------------------------------------------------------------

dbTable *ucToolBar::treeCatalog() const
{
    // Null when the selected ID belongs to no known catalog, so callers test the result before
    // using it. The ID is read from the tree on the call, not kept from an earlier command.
    return GetTableByID(m_tvSelObjectID, false);
}

// Reads the same m_tvSelObjectID as treeCatalog, here as a view's ID. The member does not tell
// which kind of node it came from, so a command must use the lookup that fits the node it belongs
// to.
dbView *ucToolBar::treeView() const
{
    return GetViewByID(m_tvSelObjectID, false);
}

// Gate for the commands that open design dialogs or drop a catalog. The right is tested first, so
// a user without it is not asked about unsaved records. The call may show a question; a command
// calls it once and keeps to the answer.
bool ucToolBar::designFrameAllowed()
{
    return currentUser().allowDBconfig && ConfirmLeaveUnsaved();
}

// Runs one reload by its name, so that the commands can put together the steps and the order they
// need. An unknown name does nothing, and "tree" and "tabs" are skipped while there is no main
// window.
void ucToolBar::reloadStep(const QString &name)
{
    frmMain *main = mainForm();
    if (name == QLatin1String("model"))
        currentDatabase().ReloadDatabaseObjects();
    else if (name == QLatin1String("views"))
        currentDatabase().ReloadTableViews();
    else if (name == QLatin1String("tree") && main)
        main->ReloadTreeView();
    else if (name == QLatin1String("tabs") && main)
        main->RefreshAllDataObjects();
    else if (name == QLatin1String("bar"))
        RefreshToolbarPermissions();
    else if (name == QLatin1String("rights"))
        currentDatabase().ReloadAccessRights();
    else if (name == QLatin1String("groups"))
        currentDatabase().ReloadAllUserGroups();
    else if (name == QLatin1String("users"))
        currentDatabase().ReloadAllUsers(true);
}

// The full reload after a change to catalogs. The model comes first because tree, tabs and bar are
// refreshed from the reloaded objects; in another order they would show the old state. Commands
// here look catalogs and fields up again by ID after it and do not go on with pointers fetched
// before.
void ucToolBar::modelReload()
{
    reloadStep(QStringLiteral("model"));
    reloadStep(QStringLiteral("tree"));
    reloadStep(QStringLiteral("tabs"));
    reloadStep(QStringLiteral("bar"));
}

// The lighter counterpart of modelReload for changes to views: the catalogs stay as loaded and
// just the views are read again, before the parts that show them.
void ucToolBar::viewReload()
{
    reloadStep(QStringLiteral("views"));
    reloadStep(QStringLiteral("tree"));
    reloadStep(QStringLiteral("tabs"));
    reloadStep(QStringLiteral("bar"));
}

// Opens a designer on one catalog and drops what the dialog returns. The caller does the
// permission check before and the reload after.
void ucToolBar::openDesignDialog(const char *formName, dbTable *table, bool centred)
{
    // Declared outside the condition so that the placer lives until the function returns and
    // covers the whole call that opens the dialog. Created inside the branch, it would be gone
    // before the dialog opens.
    std::unique_ptr<DialogPlacer> placer;
    if (centred)
        placer = std::make_unique<DialogPlacer>(ownerForm());
    DialogRegistry::open(QString::fromLatin1(formName), ownerForm(), {{handedKey("targetTable"), table}});
}

// ---- catalogs ----------------------------------------------------------------------------

void ucToolBar::PopUpMenu_mnuTvAllCatCreate()
{
    TraceProcedure(procCatCreate);
    // Counted before the permission check, so a request that is refused counts as well.
    ++catalogCreateRequests;
    // A return inside the body ends the lambda and with it the command; TracedRun itself still
    // finishes.
    TracedRun(procCatCreate, [this] {
        if (!designFrameAllowed())
            return;
        const DialogRegistry::Outcome outcome = DialogRegistry::open(
            QStringLiteral("frmDBTableProperties"), ownerForm(), {{handedKey("currentTask"), taskCreateCatalog}});
        // The 0 stands in when the dialog hands back no ID, for example after a cancel. The test
        // for an ID above 0 then keeps the field list shut.
        const int newTableID = DialogRegistry::value<int>(outcome.results, QStringLiteral("lRetNewTableID"), 0);
        // Must run before the lookup below: a catalog made in the dialog is found in allTablesByID
        // only once the model has been read again. The keys there are texts, so ID 41 is looked up
        // as "41". The field list that may follow makes its own permission check and its own
        // reload.
        modelReload();
        // A catalog that was made opens its field list at once.
        if (newTableID > 0 && allTablesByID().contains(QString::number(newTableID)))
            PopUpMenu_mnuTvCatFields(newTableID);
    });
}

void ucToolBar::PopUpMenu_mnuTvCatProperties()
{
    TraceProcedure(procCatDesign);
    TracedRun(procCatDesign, [this] {
        if (!designFrameAllowed())
            return;
        dbTable *table = treeCatalog();
        if (!table)
            return;
        DialogRegistry::open(QStringLiteral("frmDBTableProperties"), ownerForm(),
                             {{handedKey("currentTask"), taskModifyCatalog}, {handedKey("targetTable"), table}});
        // Runs however the dialog was left, since its outcome is not looked at.
        modelReload();
    });
}

// Opens the field list of a catalog and, if a field was added, the form designer after it. It is
// reached with 0 for the catalog selected in the tree, or with an ID, as after creating a catalog.
void ucToolBar::PopUpMenu_mnuTvCatFields(int targetTableID)
{
    TraceProcedure(procCatFields);
    TracedRun(procCatFields, [this, targetTableID] {
        if (!designFrameAllowed())
            return;
        // Only 0 means the selection here; another value is looked up as it stands. The form and
        // menu commands differ: they take the selection for 0 and for negative values.
        const int tableID = targetTableID == 0 ? m_tvSelObjectID : targetTableID;
        dbTable *table = GetTableByID(tableID, false);
        if (!table)
            return;
        // Lives outside the block below, because the new field's ID is needed after the dialog and
        // its placer are gone.
        int newFieldID = 0;
        {
            // The block ends this placer before the reload and before the form designer, which
            // opens without one.
            DialogPlacer placer(ownerForm());
            const DialogRegistry::Outcome outcome = DialogRegistry::open(
                QStringLiteral("frmDBColumnList"), ownerForm(), {{handedKey("targetTable"), table}});
            newFieldID = DialogRegistry::value<int>(outcome.results, QStringLiteral("retNewFieldID"), 0);
        }
        // The model alone is reloaded at this point, because the checks below find a new field
        // only in the fresh caches. Tree, tabs and bar wait until the designer is closed and so
        // are refreshed once.
        reloadStep(QStringLiteral("model"));
        // A new field opens the form designer at once, on the catalog whose form shows it.
        if (newFieldID > 0 && currentDatabase().CheckColumnExistsByID(newFieldID)) {
            // The field is fetched by ID from the reloaded model. A field without a linked or
            // parent catalog hands on 0 in that place, so neither pointer is followed when null.
            if (const dbColumn *field = GetColumnByID(newFieldID, false)) {
                // The rule chooses between catalogs by the field's type and its link, because a
                // linking field may belong on a form other than that of the catalog just edited.
                // An answer of 0 or less opens no designer.
                const int designID = CatalogCommandRules::formDesignerCatalogForNewField(
                    field->dataType, field->xRefType, field->xRefTable ? field->xRefTable->ID : 0,
                    field->parentTable ? field->parentTable->ID : 0, tableID);
                // The catalog is looked up again by ID, because the pointer in table was fetched
                // before the model reload.
                if (dbTable *designTable = designID > 0 ? GetTableByID(designID, false) : nullptr) {
                    openDesignDialog("frmDBFormDesigner", designTable, false);
                    // A second reload of the model, so that the tree, tabs and bar below are
                    // refreshed from what the designer left behind.
                    reloadStep(QStringLiteral("model"));
                }
            }
        }
        reloadStep(QStringLiteral("tree"));
        reloadStep(QStringLiteral("tabs"));
        reloadStep(QStringLiteral("bar"));
    });
}

void ucToolBar::PopUpMenu_mnuTvCatDesignForm(int targetTableID)
{
    TraceProcedure(procCatDesign);
    TracedRun(procCatDesign, [this, targetTableID] {
        if (!designFrameAllowed())
            return;
        // An ID above 0 wins; with 0 or less the catalog selected in the tree is taken.
        dbTable *table = GetTableByID(targetTableID > 0 ? targetTableID : m_tvSelObjectID, false);
        if (!table)
            return;
        openDesignDialog("frmDBFormDesigner", table, false);
        modelReload();
    });
}

void ucToolBar::PopUpMenu_mnuTvCatDesignMenu(int targetTableID)
{
    TraceProcedure(procCatDesign);
    TracedRun(procCatDesign, [this, targetTableID] {
        if (!designFrameAllowed())
            return;
        dbTable *table = GetTableByID(targetTableID > 0 ? targetTableID : m_tvSelObjectID, false);
        if (!table)
            return;
        // Unlike the form and tool box designers, the menu list opens with a DialogPlacer.
        openDesignDialog("frmDBMenuList", table, true);
        modelReload();
    });
}

void ucToolBar::PopUpMenu_mnuTvCatDesignToolbar()
{
    TraceProcedure(procCatDesign);
    TracedRun(procCatDesign, [this] {
        if (!designFrameAllowed())
            return;
        // There is no parameter for another catalog here; the command works on the tree's
        // selection alone.
        dbTable *table = treeCatalog();
        if (!table)
            return;
        openDesignDialog("frmDBToolbarDesigner", table, false);
        modelReload();
    });
}

// ---- application templates ----------------------------------------------------------------

int ucToolBar::PopUpMenu_mnuTvAllCatImportTemplate()
{
    // Returns 1 once a template was loaded and its import was run, even when the import ended with
    // errors. A refusal, a cancelled file choice, a template that does not load or a failed run
    // returns 0.
    TraceProcedure(procTemplateImport);
    int result = 0;
    const bool ran = TracedRun(procTemplateImport, [this, &result] {
        if (!designFrameAllowed())
            return;
        const QString path = ShowFileDialog(1, QStringLiteral("Application Templates"), QStringLiteral("kstp"), 1,
                                            QString(), QString());
        // An empty path means that no file was chosen. The command ends before the refresh steps,
        // as nothing has changed.
        if (path.isEmpty())
            return;
        std::unique_ptr<ApplicationTemplateImport> service = NewApplicationTemplateImport();
        // Loading comes before the snapshot, so a file that does not load costs no backup and
        // changes nothing through the import. No message is shown here in that case, but the tree,
        // tabs and bar are still refreshed.
        if (service->LoadApplicationTemplate(path, false) == 1) {
            // A snapshot of the local database file first; the server database is left alone.
            // A failed snapshot is reported and the import goes on.
            dbConnection &connection = currentConnection();
            if (connection.dbProvider == providerLocalFile) {
                // Held in a variable of its own, which is then handed to the backup call.
                QString dbPath = connection.getLocalDBfullPath();
                // Only a negative result counts as a failed snapshot; 0 and above go on without a
                // message.
                if (connection.CreateDatabaseBackup(dbPath) < 0)
                    ShowMessageBox(QStringLiteral("Could not back up the database before the import!"), msgWarning,
                                   buttonsOK, QStringLiteral("Import"));
            }
            if (service->ImportApplicationTemplate() == 1)
                ShowMessageBox(QStringLiteral("Import completed successfully."), msgInformation, buttonsOK,
                               QStringLiteral("Import"));
            else
                ShowMessageBox(QStringLiteral("Import completed with errors."), msgWarning, buttonsOK,
                               QStringLiteral("Import"));
            // Set after both messages: the caller learns that an import took place, not whether it
            // was free of errors.
            result = 1;
        }
        // The import reloads the model itself; the tree, the tabs and the bar follow it.
        reloadStep(QStringLiteral("tree"));
        reloadStep(QStringLiteral("tabs"));
        reloadStep(QStringLiteral("bar"));
    });
    // When TracedRun answers false, a 1 already stored in result is dropped and the caller gets 0.
    return ran ? result : 0;
}

void ucToolBar::PopUpMenu_mnuTvAllCatExportTemplate()
{
    TraceProcedure(procTemplateExport);
    TracedRun(procTemplateExport, [this] {
        // Exporting changes nothing in the model, so the right is enough: no question about
        // unsaved records before it and no reload after it.
        if (!currentUser().allowDBconfig)
            return;
        DialogRegistry::open(QStringLiteral("frmApplicationExport"), ownerForm());
    });
}

// ---- computed fields ---------------------------------------------------------------------

int ucToolBar::recalculateCatalog(dbTable *table, int lastResult)
{
    // The cache may change under the run (a reload): walk a copy of the field list.
    QList<dbColumn *> fields;
    for (dbColumn *field : table->dbColsByID)
        fields << field;
    // Two flags are needed: everyField stays true when there was nothing to compute, and without
    // anyField a catalog with no computed field would lose its mark although no work was done.
    bool everyField = true;
    bool anyField = false;
    for (dbColumn *field : fields) {
        if (!field || field->dataType != dataTypeComputed)
            continue;
        anyField = true;
        // Overwrites the result handed in. A catalog without computed fields does not get here and
        // passes the caller's value through unchanged.
        lastResult = table->RecalculateComputedFieldsForAllRecords(mainForm(), field, 0);
        // Once a field gives something other than 1, the flag stays false. With results 1, 0, 1
        // the return value is 1, but the mark that recalculation is required stays set.
        everyField = everyField && lastResult == 1;
        // -2 is the user's cancel. The fields not yet reached keep their old values; everyField is
        // already false, so the mark stays too.
        if (lastResult == -2)
            break;
    }
    // Every field of every record is recomputed: a mark the catalog carried from before goes too.
    if (anyField && everyField)
        table->setOptRecalcRequired(false);
    return lastResult;
}

// Recalculates the selected catalog and reports the result. No design right is asked for, since
// values are recomputed and the structure stays as it is.
void ucToolBar::PopUpMenu_mnuTvCatRecalculate()
{
    TraceProcedure(procRecalculate);
    TracedRun(procRecalculate, [this] {
        dbTable *table = treeCatalog();
        if (!table)
            return;
        // The run starts from 0, so a catalog without computed fields is reported with the message
        // for 0. An empty text means that there is nothing to tell.
        const CatalogCommandRules::Message message =
            CatalogCommandRules::recalculationMessage(recalculateCatalog(table, 0), false);
        if (!message.text.isEmpty())
            ShowMessageBox(message.text, message.msgType, buttonsOK, QStringLiteral("Info"));
    });
}

void ucToolBar::PopUpMenu_mnuTvAllCatRecalculate()
{
    TraceProcedure(procRecalculate);
    TracedRun(procRecalculate, [this] {
        // The catalogs are collected first and recalculated afterwards, so a reload during the run
        // cannot disturb the walk over allTablesByID.
        QList<dbTable *> catalogs;
        for (dbTable *table : allTablesByID()) {
            if (table && table->tableType == userCatalog)
                catalogs << table;
        }
        // Carried from catalog to catalog. If the first gives 1 and the second has no computed
        // field, the value is still 1 at the end and one message is shown for the whole run.
        int lastResult = 0;
        // A cancel ends the walk through one catalog's fields; the next catalog follows.
        for (dbTable *table : catalogs)
            lastResult = recalculateCatalog(table, lastResult);
        const CatalogCommandRules::Message message = CatalogCommandRules::recalculationMessage(lastResult, true);
        if (!message.text.isEmpty())
            ShowMessageBox(message.text, message.msgType, buttonsOK, QStringLiteral("Info"));
    });
}

// ---- deleting records and catalogs -------------------------------------------------------

void ucToolBar::PopUpMenu_mnuTvCatDeleteRecords(dbTable *targetTable)
{
    TraceProcedure(procDeleteRecords);
    TracedRun(procDeleteRecords, [this, targetTable] {
        // The design right is required, but unsaved records are not asked about: the catalog's
        // structure stays and no design dialog opens.
        if (!currentUser().allowDBconfig)
            return;
        // A catalog handed in by the caller goes before the tree's selection.
        dbTable *table = targetTable ? targetTable : treeCatalog();
        if (!table)
            return;
        // The count is taken before the question, so that the user sees how many records are at
        // stake. The question uses the upper-cased title, the messages after it the plain one.
        const QString question =
            CatalogCommandRules::deleteRecordsQuestion(questionTitle(table), table->GetRowCount(countEveryRecord));
        if (ShowMessageBox(question, msgWarning, buttonsYesNo, QStringLiteral("Delete Catalog Content"), answerNo)
            != answerYes)
            return;
        // Anything but 1 is reported as a database error. The lists are notified in both cases,
        // because they should show what is really left in the catalog.
        if (table->DeleteAllRecords() == 1)
            ShowMessageBox(CatalogCommandRules::deleteRecordsDone(table->localTitleName), msgInformation, buttonsOK,
                           QStringLiteral("Delete Content"));
        else
            ShowMessageBox(CatalogCommandRules::deleteRecordsFailed(table->localTitleName), msgCritical, buttonsOK,
                           QStringLiteral("SQL Error"));
        // Every list of the catalog reloads.
        NotifyDataObjectsOnChange(table, 0);
    });
}

void ucToolBar::PopUpMenu_mnuTvCatDeleteCatalog(int dropTableID)
{
    TraceProcedure(procDeleteCatalog);
    TracedRun(procDeleteCatalog, [this, dropTableID] {
        if (!designFrameAllowed())
            return;
        // As with the field list, only 0 stands for the tree's selection.
        const int tableID = dropTableID == 0 ? m_tvSelObjectID : dropTableID;
        dbTable *table = GetTableByID(tableID, false);
        if (!table)
            return;
        // Copied before the drop. The messages below use this text and do not touch the table
        // object, which may not outlive DropTable.
        const QString name = questionTitle(table);
        const QString question = CatalogCommandRules::eraseCatalogQuestion(name, table->GetRowCount(countEveryRecord));
        if (ShowMessageBox(question, msgWarning, buttonsYesNo, QStringLiteral("Erase Catalog"), answerNo) != answerYes)
            return;
        PushPopMousePointer(11);
        // Lets the changed pointer be drawn before the long call blocks the event loop. User input
        // is held back, so a click made meanwhile cannot start another command between the
        // confirmation and the drop.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const int result = currentDatabase().DropTable(tableID);
        // Takes back the pointer pushed above, before the result message appears.
        PushPopMousePointer(-1);
        if (result == 1)
            ShowMessageBox(QStringLiteral("Catalog \"") + name + QStringLiteral("\" erased successfuly"), msgInformation,
                           buttonsOK, QStringLiteral("Erase Catalog"));
        else
            ShowMessageBox(QStringLiteral("Could not erase catalog \"") + name + QStringLiteral("\""), msgCritical,
                           buttonsOK, QStringLiteral("Database Error"));
        // Reached after a failed drop too, so the tree shows what the database holds and not what
        // was expected.
        modelReload();
    });
}

// ---- views -------------------------------------------------------------------------------

void ucToolBar::OpenViewConfig(int task, int tableID, int viewID)
{
    TraceProcedure(procViewEditor);
    TracedRun(procViewEditor, [this, task, tableID, viewID] {
        // The rights of the view commands arrive here folded into the task: a task of 0 or less
        // opens nothing. It is tested first, so a refused command does not bring up the question
        // about unsaved records.
        if (task <= 0 || !ConfirmLeaveUnsaved())
            return;
        // The owner is a catalog, hence 0 for the column and the menu. A view ID of 0 goes with a
        // new view.
        DialogRegistry::open(QStringLiteral("frmDBViewConfig"), ownerForm(),
                             {{handedKey("parentObjectLoc"), ownerIsCatalog},
                              {handedKey("parentTableID"), tableID},
                              {handedKey("parentColumnID"), 0},
                              {handedKey("parentMenuID"), 0},
                              {handedKey("modifyViewID"), viewID},
                              {handedKey("currentTask"), task}});
        viewReload();
    });
}

// Common path of the seven commands below. viewEditorTask turns the command, the view's state and
// the user's rights into the editor's task, and OpenViewConfig refuses a task that is not above 0.
void ucToolBar::openViewEditorFor(int command, bool onView)
{
    // The command travels as an int and is turned back here, so callers must hand in a value of
    // ViewEditorCommand.
    const auto which = CatalogCommandRules::ViewEditorCommand(command);
    const dbUser &user = currentUser();
    if (!onView) {
        // On a catalog node there is no view to judge: type 0 and "not protected" stand in, and
        // the selected ID is the catalog's.
        OpenViewConfig(CatalogCommandRules::viewEditorTask(which, 0, false, user.allowPrivateViews,
                                                           user.allowPublicViews),
                       m_tvSelObjectID, 0);
        return;
    }
    const dbView *view = treeView();
    if (!view)
        return;
    // On a view node the selected ID is the view's, so the catalog comes from the view's own
    // hostTableID.
    OpenViewConfig(CatalogCommandRules::viewEditorTask(which, view->vwType, view->isProtected, user.allowPrivateViews,
                                                       user.allowPublicViews),
                   view->hostTableID, view->ID);
}

void ucToolBar::PopUpMenu_mnuTvCatNewView()
{
    openViewEditorFor(int(CatalogCommandRules::ViewEditorCommand::NewView), false);
}

void ucToolBar::PopUpMenu_mnuTvCatNewViewPrivate()
{
    openViewEditorFor(int(CatalogCommandRules::ViewEditorCommand::NewViewPrivate), false);
}

void ucToolBar::PopUpMenu_mnuTvCatNewViewPublic()
{
    openViewEditorFor(int(CatalogCommandRules::ViewEditorCommand::NewViewPublic), false);
}

void ucToolBar::PopUpMenu_mnuTvViewModify()
{
    openViewEditorFor(int(CatalogCommandRules::ViewEditorCommand::Modify), true);
}

// Hands over the selected view's ID just as the modify command does. The task number alone tells
// the editor to make a copy and leave the original.
void ucToolBar::PopUpMenu_mnuTvViewCopyNew()
{
    openViewEditorFor(int(CatalogCommandRules::ViewEditorCommand::CopyNew), true);
}

void ucToolBar::PopUpMenu_mnuTvViewCopyNewPrivate()
{
    openViewEditorFor(int(CatalogCommandRules::ViewEditorCommand::CopyNewPrivate), true);
}

void ucToolBar::PopUpMenu_mnuTvViewCopyNewPublic()
{
    openViewEditorFor(int(CatalogCommandRules::ViewEditorCommand::CopyNewPublic), true);
}

void ucToolBar::PopUpMenu_mnuTvCatManageViews()
{
    TraceProcedure(procViewEditor);
    TracedRun(procViewEditor, [this] {
        // The right to private views is enough to open the list, even for a user without the right
        // to shared ones.
        if (!currentUser().allowPrivateViews || !ConfirmLeaveUnsaved())
            return;
        // The list places itself at its handed Left and Top: 2000 twips right of and 1400 below
        // the main window's corner, in twips of the screen.
        DialogRegistry::Values handed = {{handedKey("parentObjectLoc"), ownerIsCatalog},
                                         {handedKey("parentTableID"), m_tvSelObjectID},
                                         {handedKey("parentColumnID"), 0},
                                         {handedKey("parentMenuID"), 0}};
        // Without a main window no place is handed over and the dialog opens with the other values
        // alone.
        if (frmMain *main = mainForm()) {
            const QPoint corner = main->frameGeometry().topLeft();
            // The corner is in pixels and includes the window frame, so it is turned into twips
            // before the offset is added. At 15 twips to the pixel, a corner at x = 100 gives 100
            // * 15 + 2000 = 3500.
            handed.insert(handedKey("Left"), corner.x() * screenTwipsPerPixel + 2000);
            handed.insert(handedKey("Top"), corner.y() * screenTwipsPerPixel + 1400);
        }
        DialogRegistry::open(QStringLiteral("frmDBViewList"), ownerForm(), handed);
        viewReload();
    });
}

void ucToolBar::PopUpMenu_mnuTvViewConvert(dbView *targetView)
{
    TraceProcedure(procViewCommand);
    TracedRun(procViewCommand, [this, targetView] {
        // A view handed in by the caller goes before the tree's selection; without either the
        // command ends.
        dbView *view = targetView ? targetView : treeView();
        if (!view)
            return;
        const bool Pu = currentUser().allowPublicViews;
        if (view->vwType == viewShared || view->vwType == viewPersonal) {
            // Taking a view private needs the shared-view right as much as making one shared.
            if (!Pu)
                return;
            // The direction follows from the present type: a shared view becomes personal, a
            // personal one shared.
            const bool toPrivate = view->vwType == viewShared;
            // Asked until a conversion has gone through; the flag set further down then skips the
            // question for later ones.
            if (!bScopeChangeConfirmed
                && ShowMessageBox(CatalogCommandRules::scopeChangeQuestion(view->vwName, toPrivate), msgQuestion,
                                  buttonsOKCancel, QStringLiteral("Change View Scope"), answerOK)
                       != answerOK)
                return;
            view->SetViewType(toPrivate ? viewPersonal : viewShared);
        }
        // Stands outside the scope branch, so it applies to a view of another type as well. A view
        // that changes its scope does not stay a default view.
        view->SetDefaultState(false);
        bScopeChangeConfirmed = true;
        // Not viewReload: the open tabs are left alone, and just the views, the tree and the bar
        // are brought up to date.
        reloadStep(QStringLiteral("views"));
        reloadStep(QStringLiteral("tree"));
        reloadStep(QStringLiteral("bar"));
    });
}

// A missing view gives false before its members are read, so callers can pass the result of
// treeView() untested and use the pointer once this returns true.
bool ucToolBar::viewCommandAllowed(int command, const dbView *view) const
{
    const dbUser &user = currentUser();
    return view
           && CatalogCommandRules::viewCommandAllowed(CatalogCommandRules::ViewCommand(command), view->vwType,
                                                      view->isProtected, user.allowPrivateViews, user.allowPublicViews);
}

void ucToolBar::PopUpMenu_mnuTvViewSetAsDefault()
{
    TraceProcedure(procViewCommand);
    TracedRun(procViewCommand, [this] {
        dbView *view = treeView();
        if (!viewCommandAllowed(int(CatalogCommandRules::ViewCommand::SetAsDefault), view))
            return;
        // The tree is not reloaded afterwards; views and bar are enough for a changed default.
        view->SetDefaultState(true);
        reloadStep(QStringLiteral("views"));
        reloadStep(QStringLiteral("bar"));
    });
}

void ucToolBar::PopUpMenu_mnuTvViewFilterSetting()
{
    TraceProcedure(procViewCommand);
    TracedRun(procViewCommand, [this] {
        dbView *view = treeView();
        if (!viewCommandAllowed(int(CatalogCommandRules::ViewCommand::FilterSettings), view))
            return;
        // The editor runs modally; the view reloads the views after it, saved or not.
        view->openFilterSettingsWindow();
        reloadStep(QStringLiteral("bar"));
    });
}

void ucToolBar::PopUpMenu_mnuTvViewDelete(dbView *targetView)
{
    TraceProcedure(procViewCommand);
    TracedRun(procViewCommand, [this, targetView] {
        dbView *view = targetView ? targetView : treeView();
        // The permission comes first, so the question about unsaved records is put only to a user
        // who may delete this view. A missing view is refused here too.
        if (!viewCommandAllowed(int(CatalogCommandRules::ViewCommand::Delete), view) || !ConfirmLeaveUnsaved())
            return;
        // Read before the deletion; it chooses the wording of both the question and its title.
        const bool shared = view->vwType == viewShared;
        if (ShowMessageBox(CatalogCommandRules::deleteViewQuestion(view->vwName, shared), msgWarning, buttonsYesNo,
                           CatalogCommandRules::deleteViewTitle(shared), answerNo)
            != answerYes)
            return;
        if (view->DeleteViewFromDB() != 1)
            ShowMessageBox(QStringLiteral("Database error, unable to delete selected view"), msgCritical, buttonsOK,
                           QStringLiteral("Error"));
        // Runs after a failed deletion as well. The view pointer must not be used past this point,
        // as the views are read again.
        viewReload();
    });
}
