#pragma once

#include <QObject>

class QAction;

// Tells apart a command run by its keyboard shortcut from one run by the mouse: while a watched
// menu item's shortcut is dispatched, active() is true. The Ctrl of a shortcut such as Ctrl+N is
// part of the key, not the Ctrl a user holds to open a record the other way round.
class ShortcutDispatch : public QObject
{
    Q_OBJECT
public:
    // True while a watched item runs from its shortcut.
    static bool active();
    // Watches the item's shortcut events (the filter lives as long as the item).
    static void watch(QAction *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
