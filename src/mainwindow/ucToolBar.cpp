#include "mainwindow/ucToolBar.h"

#include "common/Trace.h"

namespace {

enum : int {
    procRefreshCurrentObjectInfo = 62101,
    procRefreshToolbarPermissions = 62102,
    procRefreshToolbarAppearance = 62106,
    procTVShowPopUpMenu = 62107,
    procCatCreate = 62108
};

} // namespace

ucToolBar::ucToolBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uctToolBar"));
}

void ucToolBar::Enabled(bool enabled)
{
    setEnabled(enabled);
}

void ucToolBar::RefreshCurrentObjectInfo()
{
    TraceProcedure(procRefreshCurrentObjectInfo);
    ++objectInfoRefreshes;
}

void ucToolBar::RefreshToolbarPermissions()
{
    TraceProcedure(procRefreshToolbarPermissions);
    ++permissionRefreshes;
}

void ucToolBar::RefreshToolbarAppearance()
{
    TraceProcedure(procRefreshToolbarAppearance);
    ++appearanceRefreshes;
}

void ucToolBar::ReloadActiveObject()
{
    ++activeObjectReloads;
}

void ucToolBar::TVShowPopUpMenu(QTreeWidgetItem *selNode)
{
    TraceProcedure(procTVShowPopUpMenu);
    lastPopupNode = selNode;
}

void ucToolBar::PopUpMenu_mnuTvAllCatCreate()
{
    TraceProcedure(procCatCreate);
    ++catalogCreateRequests;
}

void ucToolBar::ExecutePopupCommand(int code)
{
    lastPopupCommand = code;
}
