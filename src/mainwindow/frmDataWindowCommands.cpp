// The toolbar commands and the keys of the separate record window.

#include "mainwindow/frmDataWindow.h"

#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/model/dbDatabase.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/RecordListController.h"
#include "records/windows/ucDataWindow.h"
#include "schema/dbTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

namespace {

enum : int { procCommand = 15320 };

// The task argument for RecordListController::OpenNewDataWindow. A linked new record also passes
// its link column and parent record ID, a plain new one passes null and 0.
enum : int { taskNew = 4, taskNewLinked = 5, taskExisting = 6 };

// Copy, print and delete are carried out by the main window's tool bar. The result is null while
// no main window is loaded, and those commands then do nothing.
ucToolBar *commandBar()
{
    frmMain *main = loadedMainWindow();
    return main ? main->uctToolBar() : nullptr;
}

} // namespace

void frmDataWindow::cmdReload_Click()
{
    TracedRun(procCommand, 0, [&] {
        if (!m_form)
            return;
        // Menu index 0 gets the full reload, any other index the plain one.
        if (m_form->activeMenuIndex() == 0)
            m_form->FullReloadDataWindow();
        else
            m_form->ReloadDataWindow();
    });
}

void frmDataWindow::cmdSaveOnly_Click()
{
    TracedRun(procCommand, 0, [&] {
        frmMain *main = loadedMainWindow();
        if (!m_form || !main)
            return;
        // Only 1 counts as saved. After any other result the title and the buttons stay as they
        // were.
        if (main->SaveDataWindow(m_form) != 1)
            return;
        RefreshFormTitle();
        RefreshToolbarPermissions();
    });
}

void frmDataWindow::cmdSaveAndClose_Click()
{
    TracedRun(procCommand, 0, [&] {
        if (!m_form || m_form->SaveRecord() != 1)
            return;
        // The table and row ID are read from m_form, so the notice goes out before CloseSelf.
        if (RecordListController *controller = RecordListController::installed())
            controller->NotifyDataObjectsOnChange(m_form->targetTable(), m_form->targetRowID());
        CloseSelf();
    });
}

void frmDataWindow::cmdSaveAndNew_Click()
{
    TracedRun(procCommand, 0, [&] {
        if (!m_form || m_form->SaveRecord() != 1)
            return;
        // Table, link column and parent ID are copied into locals before CloseSelf, because m_form
        // may be empty once the window is closed. What follows the close uses these locals only.
        dbTable *table = m_form->targetTable();
        RecordListController *controller = RecordListController::installed();
        if (controller)
            controller->NotifyDataObjectsOnChange(table, m_form->targetRowID());
        dbColumn *linkField = m_form->addToXColumn();
        const int parentID = m_form->addToXRecordID();
        CloseSelf();
        if (!controller)
            return;
        // A record that was added through a link column is followed by another one linked to the
        // same parent record.
        if (linkField)
            controller->OpenNewDataWindow(table, 0, taskNewLinked, linkField, parentID, nullptr, false);
        else
            controller->OpenNewDataWindow(table, 0, taskNew, nullptr, 0, nullptr, false);
    });
}

void frmDataWindow::cmdActControl_Click()
{
    TracedRun(procCommand, 0, [&] {
        if (!m_form || !m_form->targetTable())
            return;
        if (!currentDatabase().checkRowAccessRight(m_form->targetTable(), 4, m_form->recordOwnerID()))
            return;
        // Status 0 becomes 1 and 1 becomes 0. A record in another status keeps it, but is still
        // reloaded below.
        if (m_form->actStatus() == 0)
            m_form->setActivityState(1);
        else if (m_form->actStatus() == 1)
            m_form->setActivityState(0);
        m_form->ReloadDataWindow();
        // The reload can end with the record window gone. m_form is a QPointer and is then null,
        // so it is tested again before use.
        if (!m_form)
            return;
        m_form->RefreshRecStateIcon();
        m_form->SetFocusToTopMostDataControl();
        RefreshToolbarPermissions();
    });
}

void frmDataWindow::cmdLockControl_Click()
{
    TracedRun(procCommand, 0, [&] {
        if (!m_form || !m_form->targetTable())
            return;
        if (!currentDatabase().checkRowAccessRight(m_form->targetTable(), 5, m_form->recordOwnerID()))
            return;
        // -1 means no change. Without hotLocked() repeated clicks lead from 1 to 2 to 3 and stop
        // there. With it, 3 goes back to 2 and 2 to 1, while 1 still goes to 2.
        int next = -1;
        switch (m_form->actStatus()) {
        case 1:
            next = 2;
            break;
        case 2:
            next = m_form->hotLocked() ? 1 : 3;
            break;
        case 3:
            next = m_form->hotLocked() ? 2 : -1;
            break;
        default:
            break;
        }
        if (next >= 0)
            m_form->setActivityState(next);
        m_form->ReloadDataWindow();
        if (!m_form)
            return;
        m_form->RefreshRecStateIcon();
        m_form->SetFocusToTopMostDataControl();
        RefreshToolbarPermissions();
    });
}

void frmDataWindow::cmdCopy_Click()
{
    if (ucToolBar *bar = commandBar())
        bar->cmdCopy_Click();
}

void frmDataWindow::cmdPrint_Click()
{
    if (ucToolBar *bar = commandBar())
        bar->cmdPrint_Click();
}

void frmDataWindow::cmdConfig_Click()
{
    TracedRun(procCommand, 0, [&] {
        frmMain *main = loadedMainWindow();
        if (!main || !m_form || !m_form->targetTable())
            return;
        QMenu *menu = main->mnuPopUpDWconfig();
        // The menu belongs to the main window, so the table it is opened for travels as text in
        // this property. It is set first because popup() returns at once, without waiting for a
        // choice.
        menu->setProperty("target", QString::number(m_form->targetTable()->ID));
        const QToolButton *button = m_buttons[dwConfig];
        menu->popup(mapToGlobal(QPoint(button->x(), button->y() + button->height())));
    });
}

void frmDataWindow::cmdDelete_Click()
{
    if (ucToolBar *bar = commandBar())
        bar->DeleteActiveDW();
}

void frmDataWindow::cmdClose_Click()
{
    // Any answer but 1 leaves the window open with its record.
    if (RequestSaveIfModified() == 1)
        CloseSelf();
}

// ---- keys ----------------------------------------------------------------------------------------

bool frmDataWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !m_unloaded) {
        // The key is seen once, at its first receiver in this window, not again while it
        // travels up to the parents of that receiver.
        auto *widget = qobject_cast<QWidget *>(watched);
        // The event pointer is only compared, never followed. A later key event may lie at the
        // same address, so the receiver is compared too: the same widget again counts as a new
        // key, an ancestor of it as the old one.
        const bool travelling = event == m_keyEvent && m_keyReceiver && widget && widget != m_keyReceiver
                                && widget->isAncestorOf(m_keyReceiver);
        if (widget && widget->window() == this && !travelling) {
            m_keyEvent = event;
            m_keyReceiver = widget;
            auto *key = static_cast<QKeyEvent *>(event);
            return PreviewKey(key->key(), key->modifiers());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Only Ctrl+S is consumed, even while its button is disabled. The other keys run their command and
// return false, so the focused control receives them as well.
bool frmDataWindow::PreviewKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_buttons[dwClose])
        return false;  // not loaded
    // Only the Ctrl bit is tested here, so Ctrl+Shift+PageDown moves to the next record too. The
    // save key compares Ctrl, Shift and Alt together, so Ctrl+Shift+S does not save.
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (key == Qt::Key_PageDown && ctrl) {
        // The keys follow the enabled state of the buttons, so a move the toolbar does not offer
        // cannot be made by key.
        if (m_buttons[dwNext]->isEnabled())
            cmdNext_Click();
    } else if (key == Qt::Key_PageUp && ctrl) {
        if (m_buttons[dwPrevious]->isEnabled())
            cmdPrevious_Click();
    } else if (key == Qt::Key_Escape && m_form && !m_form->isModified()) {
        // Reached only while the record has no changes. With changes Esc does nothing here and
        // goes on to the focused control.
        cmdClose_Click();
    } else if (key == Qt::Key_F5 && m_buttons[dwReload]->isEnabled()) {
        cmdReload_Click();
    } else if (key == Qt::Key_S && (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier) {
        if (m_buttons[dwSaveOnly]->isEnabled())
            cmdSaveOnly_Click();
        return true;
    }
    return false;
}
