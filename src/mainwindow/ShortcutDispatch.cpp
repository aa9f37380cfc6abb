/*
 * Puts a filter on each watched item and delivers its shortcut event itself, raising a shared
 * depth counter around the call.
 */
#include "mainwindow/ShortcutDispatch.h"

#include <QAction>
#include <QEvent>

namespace {

// A counter, not a flag, so a shortcut dispatched inside another does not end the outer scope
// early.
int dispatchDepth = 0;

} // namespace

bool ShortcutDispatch::active()
{
    return dispatchDepth > 0;
}

void ShortcutDispatch::watch(QAction *item)
{
    if (item)
        item->installEventFilter(new ShortcutDispatch(item));
}

bool ShortcutDispatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Shortcut)
        return QObject::eventFilter(watched, event);
    // The item handles its shortcut as always, inside the scope.
    watched->removeEventFilter(this);
    ++dispatchDepth;
    const bool handled = watched->event(event);
    --dispatchDepth;
    watched->installEventFilter(this);
    return handled;
}
