/*
 * Keeps one transparent image in which drawings last between repaints; emptying and resizing it
 * both end in the repaint callback, if one is set.
 */
#include "designers/surface/ItemPanelLayer.h"

#include <QPainter>

void ItemPanelLayer::clear()
{
    if (!m_image.isNull())
        m_image.fill(Qt::transparent);
    changed();
}

void ItemPanelLayer::changed()
{
    if (m_repaint)
        m_repaint();
}

void ItemPanelLayer::resize(const QSize &pixels)
{
    // QPainter cannot draw on an empty image, hence at least 1 x 1.
    QImage resized(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    resized.fill(Qt::transparent);
    if (!m_image.isNull()) {
        QPainter p(&resized);
        p.drawImage(0, 0, m_image);
    }
    m_image = resized;
    changed();
}
