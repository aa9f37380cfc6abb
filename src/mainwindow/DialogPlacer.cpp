/*
 * Filters the events of the whole application from construction to destruction, and acts on a
 * single one: the first Show of a dialog window other than the owner. If the owner is destroyed
 * first, nothing is moved.
 */
#include "mainwindow/DialogPlacer.h"

#include "ui/TwipsConversion.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

DialogPlacer::DialogPlacer(QWidget *owner) : m_owner(owner), m_centre(true)
{
    watch();
}

DialogPlacer::DialogPlacer(QWidget *owner, int leftTwips, int topTwips)
    : m_owner(owner), m_leftTwips(leftTwips), m_topTwips(topTwips)
{
    watch();
}

void DialogPlacer::watch()
{
    if (qApp)
        qApp->installEventFilter(this);
}

DialogPlacer::~DialogPlacer()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool DialogPlacer::eventFilter(QObject *watched, QEvent *event)
{
    if (m_done || event->type() != QEvent::Show || !m_owner)
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isWindow() || dialog == m_owner)
        return false;
    // Set before the move, so events the move causes cannot place a second dialog.
    m_done = true;
    const QRect owner = m_owner->frameGeometry();
    QPoint at;
    if (m_centre) {
        const QSize size = dialog->frameGeometry().size();
        // An owner at left 100 and 800 wide puts a 400 wide dialog at 300.
        at = QPoint(owner.left() + (owner.width() - size.width()) / 2, owner.top() + (owner.height() - size.height()) / 2);
    } else {
        at = owner.topLeft() + QPoint(TwipsToPixels(m_leftTwips), TwipsToPixels(m_topTwips));
    }
    dialog->move(at);
    m_placedAt = at;
    // The event is not consumed; the dialog still handles its own Show.
    return false;
}
