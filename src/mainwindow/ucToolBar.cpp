#include "mainwindow/ucToolBar.h"

#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/dataWindowFormInterface.h"
#include "records/windows/dataWindowInterface.h"
#include "ui/WindowHelpers.h"

#include <QAbstractButton>

#include <exception>

namespace {

enum : int {
    procRefreshCurrentObjectInfo = 62101,
    procEnabled = 62113,
    procRefreshToolbarPermissions = 62102,
    procRefreshToolbarAppearance = 62106,
    procTVShowPopUpMenu = 62107,
    procCatCreate = 62108
};

constexpr int scopeRowsShown = 16;

// The separate record window whose window is `form`, or nullptr.
dataWindowFormInterface *separateRecordWindow(const QWidget *form)
{
    if (!form)
        return nullptr;
    for (dataWindowFormInterface *candidate : openDataWindowForms()) {
        if (candidate && candidate->formWidget() == form)
            return candidate;
    }
    return nullptr;
}

} // namespace

ucToolBar::ucToolBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uctToolBar"));
}

frmMain *ucToolBar::mainForm() const
{
    if (auto *form = qobject_cast<frmMain *>(window()))
        return form;
    return loadedMainWindow();
}

void ucToolBar::Enabled(bool enableStatus)
{
    TraceProcedure(procEnabled);
    barDisabled = !enableStatus;
    if (enableStatus) {
        RefreshToolbarPermissions();
        return;
    }
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->setEnabled(false);
}

void ucToolBar::clearObjectInfo()
{
    m_activeDT = nullptr;
    m_activeDW = nullptr;
    currentObjectType = 0;
    m_activeListHasRows = false;
    m_fmCurDT = nullptr;
    m_fmCurDW = nullptr;
    m_fmCurObjectType = 0;
}

void ucToolBar::RefreshCurrentObjectInfo()
{
    TraceProcedure(procRefreshCurrentObjectInfo);
    ++objectInfoRefreshes;
    // Cleared first, so that a failure part-way never leaves the previous command's object.
    clearObjectInfo();
    try {
        frmMain *main = mainForm();
        if (!main)
            return;
        ucTabControl *browser = main->tbDataBrowser();
        if (browser && browser->tabCount() > 0) {
            if (const dataStore *tab = browser->GetTabInfoByID()) {
                m_fmCurObjectType = tab->tabObjectType;
                if (m_fmCurObjectType == 4) {
                    m_fmCurDT = main->uctDataTable(tab->tabObjectID);
                } else if (m_fmCurObjectType == 5) {
                    m_fmCurDW = main->uctDataWindow(tab->tabObjectID);
                    if (m_fmCurDW)
                        m_fmCurDT = m_fmCurDW->activeDT();
                }
            }
        }

        // An active form that is not shown does not count: the main window and its tab decide.
        QWidget *form = GetActiveForm(main);
        if (form && !form->isVisible())
            form = main;
        dataWindowFormInterface *separate = separateRecordWindow(form);
        dataWindowInterface *separateDW = separate ? separate->dwObject() : nullptr;
        if (separateDW) {
            currentObjectType = 5;
            m_activeDW = separateDW;
            m_activeDT = separateDW->activeDT();
        } else {
            currentObjectType = m_fmCurObjectType;
            m_activeDW = m_fmCurDW;
            m_activeDT = m_fmCurDT;
        }
        if (m_activeDT)
            m_activeListHasRows = m_activeDT->rowCount(scopeRowsShown) > 0;
    } catch (const std::exception &e) {
        TraceProcedure(-procRefreshCurrentObjectInfo, 91, __LINE__, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procRefreshCurrentObjectInfo, 91, __LINE__, QStringLiteral("Unexpected failure."));
    }
}

ucDataTable *ucToolBar::GetActiveDataTable()
{
    RefreshCurrentObjectInfo();
    return m_activeDT;
}

dataWindowInterface *ucToolBar::GetActiveDataWindow()
{
    RefreshCurrentObjectInfo();
    return m_activeDW;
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
