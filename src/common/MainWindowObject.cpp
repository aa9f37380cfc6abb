/*
 * Keeps one guarded pointer to the registered window, which turns null by itself when that object
 * is destroyed.
 */
#include "common/MainWindowObject.h"

#include <QObject>
#include <QPointer>

namespace {
QPointer<QObject> &registeredWindow()
{
    static QPointer<QObject> window;
    return window;
}
} // namespace

QObject *mainWindowObject()
{
    return registeredWindow().data();
}

void setMainWindowObject(QObject *window)
{
    registeredWindow() = window;
}
