/*
 * Passes a record window's requests on to the main window. The main window is held by a guarded
 * pointer, so once it is gone the relays do nothing and the queries answer false or null. Closing
 * is the exception: it falls back to tearing the record window down directly.
 */
#include "mainwindow/RecordTabHost.h"

#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"

#include <QLabel>

namespace {

enum : int { procCloseTab = 61191 };

} // namespace

// The window is the parent and deletes the host with itself, which is why m_window can be a plain
// pointer.
RecordTabHost::RecordTabHost(frmMain *mainWindow, ucDataWindow *window)
    : QObject(window), m_main(mainWindow), m_window(window)
{
    window->setHost(this);
    connect(window, &ucDataWindow::stateChange, this, [this] { stateChange(); });
    connect(window, &ucDataWindow::focusChange, this, [this] { focusChange(); });
}

void RecordTabHost::installFactory()
{
    setDataWindowFactory([](QWidget *parent) -> dataWindowInterface * {
        auto *window = new ucDataWindow(parent);
        // The host needs no owner here because its constructor parents it to the window. The main
        // window is looked up for each new record window, not when the factory is installed.
        new RecordTabHost(loadedMainWindow(), window);
        return window;
    });
}

void RecordTabHost::stateChange()
{
    if (m_main)
        m_main->dataWindowStateChange();
}

void RecordTabHost::focusChange()
{
    if (m_main)
        m_main->dataWindowFocusChange();
}

void RecordTabHost::RefreshToolbarPermissions()
{
    if (m_main)
        m_main->RefreshToolbarPermissions();
}

void RecordTabHost::CloseSelf()
{
    closeDataBrowserTab(true);
}

void RecordTabHost::EnlargeToDataWindowOnDemand(dataWindowInterface *targetDW)
{
    if (m_main)
        m_main->EnlargeToDataWindowOnDemand(targetDW);
}

QLabel *RecordTabHost::picDWicon() const
{
    return m_main ? m_main->picDWicon() : nullptr;
}

void RecordTabHost::SetStatusPanelText(const QString &text)
{
    if (m_main)
        m_main->SetStatusPanelText(text);
}

bool RecordTabHost::isHostEnabled() const
{
    return m_main && m_main->isEnabled();
}

bool RecordTabHost::isActiveForm() const
{
    return m_main && m_main->isActiveWindow();
}

void RecordTabHost::RefreshTabCaption()
{
    if (m_main)
        m_main->tbDataBrowser()->RefreshTabCaption();
}

QWidget *RecordTabHost::GetTabDataObject() const
{
    return m_main ? m_main->tbDataBrowser()->GetTabDataObject(0) : nullptr;
}

// Finds the window's own tab by comparing the window behind each record tab (object type 5) with
// m_window, so the active tab plays no part.
void RecordTabHost::closeDataBrowserTab(bool bOpenDefaultCatalogIfLastTab)
{
    TraceProcedure(procCloseTab);
    if (m_main) {
        ucTabControl *browser = m_main->tbDataBrowser();
        // Tab orders count from 1.
        for (int n = 1; n <= browser->tabCount(); ++n) {
            dataStore *info = browser->GetTabInfoByOrder(n);
            if (info && info->tabObjectType == 5 && m_main->uctDataWindow(info->tabObjectID) == m_window) {
                m_main->closeDataBrowserTab(info, bOpenDefaultCatalogIfLastTab);
                // The main window has taken over the closing; without this return the window would
                // be killed a second time below.
                return;
            }
        }
    }
    // A window whose tab is not added yet (or already gone) is only torn down.
    m_window->Kill();
}
