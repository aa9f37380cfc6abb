#include "app/ShellPeriodicWindows.h"

#include "mainwindow/frmMain.h"

#include <QApplication>

bool ShellPeriodicWindows::mainWindowEnabled() const
{
    const frmMain *main = loadedMainWindow();
    return main && main->isEnabled() && !QApplication::activeModalWidget();
}

bool ShellPeriodicWindows::mainWindowActivated() const
{
    const frmMain *main = loadedMainWindow();
    return main && main->isActivated();
}

int ShellPeriodicWindows::loadedWindowCount() const
{
    return int(QApplication::topLevelWidgets().size());
}
