// The catalog and view commands and the security, database and help commands. Each is
// declared with its arguments so that every menu item and deferred code reaches a member; until
// its command is built it does nothing (or gives 0).

#include "mainwindow/ucToolBar.h"

#include "common/Trace.h"
#include "mainwindow/frmMain.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"

#include <QMenu>

namespace {

enum : int { procCatCreate = 62108, procExecutePopupCommand = 62109 };

} // namespace

// Nothing is created here: the call is traced and counted in catalogCreateRequests, where it can
// be seen that the command arrived.
void ucToolBar::PopUpMenu_mnuTvAllCatCreate()
{
    TraceProcedure(procCatCreate);
    ++catalogCreateRequests;
}

int ucToolBar::PopUpMenu_mnuTvAllCatImportTemplate()
{
    return 0;
}

// Deferred command 9 arrives here with the configuration menu's catalog, command 12 with the
// default argument. The cast to void only keeps the unused parameter from raising a warning.
void ucToolBar::PopUpMenu_mnuTvCatFields(int targetTableID)
{
    (void)targetTableID;
}

void ucToolBar::PopUpMenu_mnuTvCatDesignForm(int targetTableID)
{
    (void)targetTableID;
}

void ucToolBar::PopUpMenu_mnuTvCatDesignMenu(int targetTableID)
{
    (void)targetTableID;
}

// The pointer is not looked into, so a null table makes no difference here.
void ucToolBar::PopUpMenu_mnuTvCatDeleteRecords(dbTable *targetTable)
{
    (void)targetTable;
}

void ucToolBar::PopUpMenu_mnuTvCatDeleteCatalog(int dropTableID)
{
    (void)dropTableID;
}

void ucToolBar::PopUpMenu_mnuTvViewConvert(dbView *targetView)
{
    (void)targetView;
}

void ucToolBar::PopUpMenu_mnuTvViewDelete(dbView *targetView)
{
    (void)targetView;
}

void ucToolBar::MainMenu_mnuDBDatabaseConfig(int reqTask)
{
    (void)reqTask;
}
// The bodies from here to the dispatcher are empty and, unlike catalog creation above, leave no
// trace entry when called.
void ucToolBar::PopUpMenu_mnuTvAllCatExportTemplate() {}
void ucToolBar::PopUpMenu_mnuTvAllCatRecalculate() {}
void ucToolBar::PopUpMenu_mnuTvCatProperties() {}
void ucToolBar::PopUpMenu_mnuTvCatDesignToolbar() {}
void ucToolBar::PopUpMenu_mnuTvCatRecalculate() {}
void ucToolBar::PopUpMenu_mnuTvCatManageViews() {}
void ucToolBar::PopUpMenu_mnuTvCatNewView() {}
void ucToolBar::PopUpMenu_mnuTvCatNewViewPrivate() {}
void ucToolBar::PopUpMenu_mnuTvCatNewViewPublic() {}
void ucToolBar::PopUpMenu_mnuTvViewModify() {}
void ucToolBar::PopUpMenu_mnuTvViewCopyNew() {}
void ucToolBar::PopUpMenu_mnuTvViewCopyNewPrivate() {}
void ucToolBar::PopUpMenu_mnuTvViewCopyNewPublic() {}
void ucToolBar::PopUpMenu_mnuTvViewSetAsDefault() {}
void ucToolBar::PopUpMenu_mnuTvViewFilterSetting() {}
void ucToolBar::MainMenu_mnuSecUsers() {}
void ucToolBar::MainMenu_mnuSecUserGroups() {}
void ucToolBar::MainMenu_mnuSecAccessRights() {}
void ucToolBar::MainMenu_mnuSecChangePassword() {}
void ucToolBar::MainMenu_mnuDBCatalogConfig() {}
void ucToolBar::MainMenu_mnuDBPreferences() {}
void ucToolBar::MainMenu_mnuDBBackupRestore() {}
void ucToolBar::MainMenu_mnuDBInformation() {}
void ucToolBar::MainMenu_mnuDBReportManager() {}
void ucToolBar::MainMenu_mnuDBImportApplication() {}
void ucToolBar::MainMenu_mnuDBCreateNewDatabase() {}
void ucToolBar::MainMenu_mnuHelpFeedback() {}
void ucToolBar::MainMenu_mnuHelpAbout() {}

// Turns a deferred command's number into a call of the matching member. The numbers are a contract
// with the code that schedules them, so a case can't be renumbered alone.
void ucToolBar::ExecutePopupCommand(int code)
{
    TraceProcedure(procExecutePopupCommand);
    // Noted before the switch, so a number without a case is recorded too.
    lastPopupCommand = code;
    // The catalog of a separate record window's configuration menu travels in its target text;
    // text that is no number gives 0, the catalog of the tree's node.
    const auto configTarget = [this] {
        // Evaluated only by commands 8, 9 and 10, which pass it on; a target of " 42 " gives 42,
        // and a missing main window gives 0.
        frmMain *main = mainForm();
        return main ? main->mnuPopUpDWconfig()->property("target").toString().trimmed().toInt() : 0;
    };
    switch (code) {
    case 1:
        PopUpMenu_mnuFileEdit();
        break;
    // Commands 2 and 14 share one method: 14 passes true to attach a folder, while 2 relies on the
    // default argument.
    case 2:
        PopUpMenu_mnuFileAttachFileFolder();
        break;
    case 3:
        PopUpMenu_mnuFileSelectFromGallery();
        break;
    case 4:
        PopUpMenu_mnuFileSaveAs();
        break;
    case 5:
        PopUpMenu_mnuFileOpenUploadPanel();
        break;
    case 6:
        PopUpMenu_mnuFileDelete();
        break;
    // Commands 7 and 8 reach the same designer; 7 names no catalog, 8 takes the one from the
    // configuration menu.
    case 7:
        PopUpMenu_mnuTvCatDesignForm();
        break;
    case 8:
        PopUpMenu_mnuTvCatDesignForm(configTarget());
        break;
    case 9:
        PopUpMenu_mnuTvCatFields(configTarget());
        break;
    case 10:
        PopUpMenu_mnuTvCatDesignMenu(configTarget());
        break;
    case 11:
        PopUpMenu_mnuDTManageViews();
        break;
    case 12:
        PopUpMenu_mnuTvCatFields();
        break;
    case 14:
        PopUpMenu_mnuFileAttachFileFolder(true);
        break;
    case 15:
        PopUpMenu_mnuTvAllCatCreate();
        break;
    // Without an active list, or with a list that has no grid, the command does nothing.
    case 16:
        // The active list's grid reconciles its row marks with the selection.
        if (ucDataTable *list = GetActiveDataTable()) {
            if (ucDataGrid *grid = list->ucGridObject())
                grid->Manage_gridControl_SelChange();
        }
        break;
    // Numbers without a case, such as 13, end here with no effect beyond the trace and
    // lastPopupCommand.
    default:
        break;
    }
}
