#include "designers/surface/ItemPanelLayer.h"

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
    m_image = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    changed();
}
