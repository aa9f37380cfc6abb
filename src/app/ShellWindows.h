#pragma once

#include "app/StartupWindows.h"

#include <QPointer>

class frmHiddenTools;
class frmMain;

// The windows of the running program behind the start-up's window interface: the hidden tool
// window (its global timer), the main window, the login window, the connection dialog and the
// About window as splash. Main loads the hidden tool window and the main window through it and
// installs it.
class ShellWindows : public StartupWindows
{
public:
    ShellWindows();
    ~ShellWindows() override;

    // Loads the hidden tool window: its timer stopped.
    void loadHiddenTools();
    // Loads the main window without showing it (into the tray with toTray); its closing for
    // good runs the shutdown.
    void loadMainWindow(bool toTray);

    bool mainWindowLoaded() const override;
    void showMainWindow() override;
    void setMainWindowActivated(bool activated) override;
    void setMainWindowCaption(const QString &caption) override;
    void unloadMainWindow() override;
    void showLoginWindow() override;
    void showConnectionDialog(int task) override;
    void showSplash() override;
    void startGlobalTimer() override;
    void stopGlobalTimer() override;
    void unloadAllWindows() override;

private:
    QPointer<frmHiddenTools> m_hiddenTools;
    QPointer<frmMain> m_main;
};
