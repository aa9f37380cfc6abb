/*
 * Paints the tab header of a record form and turns clicks on it into a selection. slotRect places
 * the tabs for both the painting and the hit test, so a click reaches the tab that is drawn there.
 * A click goes through setSelectedTab, as a caller's selection does, and that reports the tab left
 * behind with tabClick. The setters correct or ignore numbers out of range and ask for a repaint
 * when they change something.
 */
#include "records/windows/FormTabPanel.h"

#include "records/windows/dataWindowLayout.h"
#include "ui/SurfaceColours.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

FormTabPanel::FormTabPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabPanel"));
    setFocusPolicy(Qt::NoFocus);
}

void FormTabPanel::setTabCount(int count)
{
    count = std::max(count, 1);
    while (m_captions.size() < count)
        m_captions << QString();
    while (m_captions.size() > count)
        m_captions.removeLast();
    // Set directly, not through setSelectedTab, so no tabClick is sent: with tab 4 of five
    // selected, a cut to three selects tab 2.
    m_selected = std::min(m_selected, count - 1);
    update();
}

void FormTabPanel::setTabsPerRow(int perRow)
{
    m_tabsPerRow = std::max(perRow, 1);
    update();
}

void FormTabPanel::setTabHeight(int twips)
{
    m_tabHeight = std::max(twips, 0);
    update();
}

QString FormTabPanel::tabCaption(int tab) const
{
    return tab >= 0 && tab < m_captions.size() ? m_captions.at(tab) : QString();
}

void FormTabPanel::setTabCaption(int tab, const QString &caption)
{
    if (tab < 0 || tab >= m_captions.size())
        return;
    m_captions[tab] = caption;
    update();
}

void FormTabPanel::setSelectedTab(int tab)
{
    if (tab < 0 || tab >= m_captions.size() || tab == m_selected)
        return;
    const int previous = m_selected;
    m_selected = tab;
    update();
    // Sent last, so a receiver already finds the new tab in selectedTab().
    emit tabClick(previous);
}

void FormTabPanel::setSpareSlot(bool spare)
{
    m_spareSlot = spare;
    update();
}

QRect FormTabPanel::slotRect(int tab) const
{
    // One less than the number of slots: three tabs give 3 for four slots with the spare one, and
    // 2 for three slots without it.
    const int slotCount = m_spareSlot ? tabCount() : tabCount() - 1;
    const int slot = dataWindowLayout::TabSlotWidth(dataWindowLayout::toTwips(width()), 1, slotCount);
    return dataWindowLayout::toPixels(QRectF(double(slot) * tab, 0, slot, m_tabHeight));
}

void FormTabPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const int header = dataWindowLayout::toPixels(double(m_tabHeight));
    const QRect body(0, header, width(), height() - header);
    p.fillRect(rect(), pal.window());
    p.fillRect(body, pal.base());
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(body.adjusted(0, 0, -1, -1));
    for (int tab = 0; tab < tabCount(); ++tab) {
        const QRect slot = slotRect(tab).adjusted(1, 2, -1, 0);
        const bool selected = tab == m_selected;
        p.fillRect(slot, selected ? pal.base() : pal.button());
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(slot.topLeft(), slot.topRight());
        p.drawLine(slot.topLeft(), slot.bottomLeft());
        p.drawLine(slot.topRight(), slot.bottomRight());
        // Covers the body's top border under the selected tab, so that the tab and the page area
        // look joined.
        if (selected) {
            p.setPen(pal.color(QPalette::Base));
            p.drawLine(slot.left() + 1, slot.bottom() + 1, slot.right() - 1, slot.bottom() + 1);
        }
        p.setPen(SurfaceColours::readableColour(pal.color(QPalette::ButtonText), selected ? pal.color(QPalette::Base)
                                                                                    : pal.color(QPalette::Button),
                                                QPalette::ButtonText));
        p.drawText(slot.adjusted(3, 1, -3, -1), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                   m_captions.at(tab));
    }
}

void FormTabPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        for (int tab = 0; tab < tabCount(); ++tab) {
            if (slotRect(tab).contains(event->position().toPoint())) {
                setSelectedTab(tab);
                return;
            }
        }
    }
    // Other buttons and a click outside the tabs, as on the spare slot, go to the base class,
    // which leaves the event to the parent widget.
    QWidget::mousePressEvent(event);
}
