// The main window's deferred pop-up commands: the code handed to SchedulePopupCommand runs its
// command of the context menus, the tree or a separate record window's configuration menu.

#include "mainwindow/ucToolBar.h"

#include "common/Trace.h"
#include "mainwindow/frmMain.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"

#include <QMenu>

namespace {

enum : int { procExecutePopupCommand = 62109 };

} // namespace

void ucToolBar::ExecutePopupCommand(int code)
{
    TraceProcedure(procExecutePopupCommand);
    lastPopupCommand = code;
    // The catalog of a separate record window's configuration menu travels in its target text;
    // text that is no number gives 0, the catalog of the tree's node.
    const auto configTarget = [this] {
        frmMain *main = mainForm();
        return main ? main->mnuPopUpDWconfig()->property("target").toString().trimmed().toInt() : 0;
    };
    switch (code) {
    case 1:
        PopUpMenu_mnuFileEdit();
        break;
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
    case 16:
        // The active list's grid reconciles its row marks with the selection.
        if (ucDataTable *list = GetActiveDataTable()) {
            if (ucDataGrid *grid = list->ucGridObject())
                grid->Manage_gridControl_SelChange();
        }
        break;
    default:
        break;
    }
}
