#include "ui/ProcessEndWindows.h"

#include <QApplication>
#include <QWidget>

#include <vector>

void LeaveWindowsToProcessEnd()
{
    // Held from a static, so that a check for leaks at the end still finds them.
    static auto *kept = new std::vector<QWidget *>();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        kept->push_back(window);
        QCoreApplication::removePostedEvents(window, QEvent::DeferredDelete);
        for (QObject *part : window->findChildren<QObject *>())
            QCoreApplication::removePostedEvents(part, QEvent::DeferredDelete);
    }
}
