/*
 * Answers the periodic work's questions from the live window state at each call and keeps nothing;
 * without a loaded main window it counts as neither enabled nor activated.
 */
#include "app/ShellPeriodicWindows.h"

#include "mainwindow/frmMain.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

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

int ShellPeriodicWindows::shownWindowCount() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        const Qt::WindowType type = window->windowType();
        // A minimised window still counts, because isVisible() stays true for it.
        return window->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
    }));
}
