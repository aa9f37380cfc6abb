#pragma once

#include <QString>

// What the start-up, the loading after login and the shutdown ask of the windows: the main
// window, the modal windows of the connect-and-login run, the global timer of the hidden tool
// window and the unloading of every window. The windowed program installs its windows
// (ShellWindows); tests install their own. Without one no window is touched and the login
// window counts as closed without a login.
class StartupWindows
{
public:
    virtual ~StartupWindows() = default;

    // True while the main window is loaded.
    virtual bool mainWindowLoaded() const = 0;
    // Shows the main window; one resting in the tray (a "/tray" start) stays there.
    virtual void showMainWindow() = 0;
    // frmMain.isActivated: the main window is prepared for the logged-on user.
    virtual void setMainWindowActivated(bool activated) = 0;
    // The main window's caption and its tray icon's text.
    virtual void setMainWindowCaption(const QString &caption) = 0;
    // Keeps the main window's placement in the environment values (twips), then unloads it.
    virtual void unloadMainWindow() = 0;

    // Shows the login window modally over the main window and releases it when it closes; the
    // outcome is bLoginSucceeded().
    virtual void showLoginWindow() = 0;
    // Shows the connection and maintenance dialog modally with its task (30 the connection
    // settings and backup pages, 31 the restore page alone) and releases it when it closes.
    virtual void showConnectionDialog(int task) = 0;
    // Shows the About window modeless as the start-up splash.
    virtual void showSplash() = 0;

    // Starts and stops the global one-second timer of the hidden tool window.
    virtual void startGlobalTimer() = 0;
    virtual void stopGlobalTimer() = 0;

    // Unloads every window still loaded, in the order of the list of loaded windows (a modal
    // window's wait returns as if it was closed), the hidden tool window last.
    virtual void unloadAllWindows() = 0;
};

// The installed windows, or nullptr.
StartupWindows *startupWindows();
// Installs the windows (not owned); nullptr removes them.
void setStartupWindows(StartupWindows *windows);
