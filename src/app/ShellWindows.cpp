#include "app/ShellWindows.h"

#include "app/ShutdownApplication.h"
#include "app/frmAbout.h"
#include "app/frmHiddenTools.h"
#include "app/frmLogin.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/frmDataWindow.h"
#include "mainwindow/frmMain.h"
#include "ui/ProcessEndWindows.h"
#include "ui/ShownText.h"
#include "ui/frmDBConnection.h"

#include <QApplication>
#include <QDialog>
#include <QSystemTrayIcon>
#include <QTimer>

ShellWindows::ShellWindows() = default;

ShellWindows::~ShellWindows()
{
    frmMain::setLoginWindowHook({});
    delete m_main.data();
    delete m_hiddenTools.data();
}

void ShellWindows::loadHiddenTools()
{
    if (!m_hiddenTools)
        m_hiddenTools = new frmHiddenTools();
    m_hiddenTools->timerGlobal()->stop();
}

void ShellWindows::loadMainWindow(bool toTray)
{
    if (m_main)
        return;
    m_main = new frmMain(toTray);
    // The main window's restore asks for the login through the same window as the start-up.
    frmMain::setLoginWindowHook([this] { showLoginWindow(); });
    // Records opened in the data browser's tabs show in record windows.
    RecordTabHost::installFactory();
    // Records asked for in a window of their own open in separate record windows.
    frmDataWindow::installFactory();
    QObject::connect(m_main, &frmMain::closingForGood, m_main, [] { ShutdownApplication(); });
}

bool ShellWindows::mainWindowLoaded() const
{
    return m_main && loadedMainWindow() == m_main;
}

void ShellWindows::showMainWindow()
{
    if (mainWindowLoaded())
        m_main->ShowMainWindow();
}

void ShellWindows::setMainWindowActivated(bool activated)
{
    if (mainWindowLoaded())
        m_main->setActivated(activated);
}

void ShellWindows::setMainWindowCaption(const QString &caption)
{
    if (!mainWindowLoaded())
        return;
    m_main->setWindowTitle(ShownText::title(caption));
    m_main->sysTray()->setToolTip(ShownText::toolTip(caption));
}

void ShellWindows::unloadMainWindow()
{
    if (!m_main)
        return;
    m_main->Unload();
    // Left with its lists and record windows for the end of the process (unloadAllWindows);
    // nothing deletes it any more.
    m_main.clear();
}

void ShellWindows::showLoginWindow()
{
    frmLogin login(mainWindowLoaded() ? m_main.data() : nullptr);
    login.exec();
}

void ShellWindows::showConnectionDialog(int task)
{
    frmDBConnection dialog(task, mainWindowLoaded() ? m_main.data() : nullptr);
    dialog.exec();
}

void ShellWindows::showSplash()
{
    auto *splash = new frmAbout(mainWindowLoaded() ? m_main.data() : nullptr);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->ShowAsSplash();
}

void ShellWindows::startGlobalTimer()
{
    if (m_hiddenTools)
        m_hiddenTools->timerGlobal()->start();
}

void ShellWindows::stopGlobalTimer()
{
    if (m_hiddenTools)
        m_hiddenTools->timerGlobal()->stop();
}

void ShellWindows::unloadAllWindows()
{
    // A window in a modal wait is closed, never deleted: the code that waits on it owns it and
    // finds it closed as if the user had closed it.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows << window;
    for (const QPointer<QWidget> &window : windows) {
        if (!window || window == m_hiddenTools || window == m_main || !window->isVisible())
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(window.data()))
            dialog->reject();
        else
            window->close();
    }
    delete m_hiddenTools.data();
    LeaveWindowsToProcessEnd();
}
