#pragma once

#include "records/windows/dataWindowHost.h"

#include <QObject>
#include <QPointer>

class frmMain;
class ucDataWindow;

// The host of a record window shown in a tab of the main window's data browser: it relays the
// window's state and focus changes to the command bar and the tab caption, and closes the
// window's tab when the window closes itself. It lives as long as its record window.
class RecordTabHost : public QObject, public dataWindowHost
{
    Q_OBJECT

public:
    RecordTabHost(frmMain *mainWindow, ucDataWindow *window);

    // From now on a record opened in a tab of the main window gets a ucDataWindow with its host.
    static void installFactory();

    void stateChange() override;
    void focusChange() override;
    void RefreshToolbarPermissions() override;
    // Closes the window's tab, opening the default catalog when it was the last one.
    void CloseSelf() override;
    void RefreshFormTitle() override {}
    void EnlargeToDataWindowOnDemand(dataWindowInterface *targetDW) override;
    QLabel *picDWicon() const override;
    bool bIsModalForm() const override { return false; }
    void SetStatusPanelText(const QString &text) override;
    bool isMainWindow() const override { return true; }
    bool isHostEnabled() const override;
    bool isActiveForm() const override;
    void RefreshTabCaption() override;
    QWidget *GetTabDataObject() const override;
    void closeDataBrowserTab(bool bOpenDefaultCatalogIfLastTab) override;

private:
    QPointer<frmMain> m_main;
    ucDataWindow *m_window;
};
