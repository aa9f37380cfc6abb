#include "records/editors/LockableComboBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

LockableComboBox::LockableComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void LockableComboBox::showPopup()
{
    if (!m_locked)
        QComboBox::showPopup();
}

void LockableComboBox::mousePressEvent(QMouseEvent *event)
{
    if (m_locked) {
        // Takes the focus as a click would, and nothing else.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void LockableComboBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    QComboBox::mouseReleaseEvent(event);
}

void LockableComboBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    QComboBox::mouseDoubleClickEvent(event);
}

void LockableComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_locked) {
        // Left to the form (Tab and Backtab move the focus before they get here).
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LockableComboBox::wheelEvent(QWheelEvent *event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}
