/*
 * Passes font reads, changes and measurements straight to a borrowed painter; without one, reads
 * give defaults and changes are dropped.
 */
#include "data/model/PainterFontTarget.h"

#include <QPainter>

PainterFontTarget::PainterFontTarget(QPainter *painter, int scaleUnit) : m_painter(painter), m_scaleUnit(scaleUnit)
{
}

bool PainterFontTarget::available() const
{
    return m_painter != nullptr;
}

QFont PainterFontTarget::font() const
{
    return m_painter ? m_painter->font() : QFont();
}

void PainterFontTarget::setFont(const QFont &font)
{
    if (m_painter)
        m_painter->setFont(font);
}

double PainterFontTarget::textHeight(const QString &text) const
{
    if (!m_painter)
        return 0;
    // Font and device are fetched at each call, so a preceding setFont already counts in the
    // height.
    return heightOnDevice(text, m_painter->font(), m_painter->device(), m_scaleUnit);
}
