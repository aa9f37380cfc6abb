#pragma once

// What the command-controller tests share: the main window shown at a width, a user who keeps
// records in tabs, and doubles of the dialogs the controller opens.

#include "ShownMainWindow.h"
#include "ui/DialogRegistry.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "system/Environment.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <memory>

namespace CommandFixture {

using QvTest::shownWindow;

// The object names of the bar's enabled buttons, in bar order.
inline QStringList enabledButtons(const ucToolBar *bar)
{
    QStringList names;
    for (int i = 0; i < tbButtonCount; ++i) {
        if (bar->button(ToolbarButton(i))->isEnabled())
            names << bar->button(ToolbarButton(i))->objectName();
    }
    return names;
}

// The object names of a menu's visible items (separators included), in menu order.
inline QStringList visibleItems(const QMenu *menu)
{
    QStringList names;
    for (const QAction *item : menu->actions()) {
        if (item->isVisible())
            names << item->objectName();
    }
    return names;
}

// One opening of a registered dialog double.
struct Opening {
    QString form;
    QWidget *owner = nullptr;
    bool modal = true;
    DialogRegistry::Values handed;
};

// Registers doubles for the forms; each opening is recorded (while the double is shown, so a
// handed request can be read as it was) and answers with `results`.
class DialogDoubles
{
public:
    explicit DialogDoubles(const QStringList &forms) : m_forms(forms)
    {
        for (const QString &form : forms) {
            DialogRegistry::registerForm(form, [this, form](QWidget *owner, bool modal, const DialogRegistry::Values &handed) {
                openings << Opening{form, owner, modal, handed};
                if (onOpen)
                    onOpen(openings.last());
                return results;
            });
        }
    }
    ~DialogDoubles()
    {
        for (const QString &form : m_forms)
            DialogRegistry::registerForm(form, {});
    }

    QList<Opening> openings;
    DialogRegistry::Values results;
    std::function<void(const Opening &)> onOpen;

private:
    QStringList m_forms;
};

} // namespace CommandFixture
