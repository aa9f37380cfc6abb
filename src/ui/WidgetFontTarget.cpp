/*
 * Passes font reads, changes and text measuring on to one widget for as long as it lives.
 */
#include "ui/WidgetFontTarget.h"

#include "common/TextMeasure.h"

#include <QWidget>

WidgetFontTarget::WidgetFontTarget(QWidget *widget, int scaleUnit) : m_widget(widget), m_scaleUnit(scaleUnit)
{
}

bool WidgetFontTarget::available() const
{
    return !m_widget.isNull();
}

QFont WidgetFontTarget::font() const
{
    return m_widget ? m_widget->font() : QFont();
}

void WidgetFontTarget::setFont(const QFont &font)
{
    if (m_widget)
        m_widget->setFont(font);
}

double WidgetFontTarget::textHeight(const QString &text) const
{
    // The font is read anew each time; a deleted widget measures 0.
    return m_widget ? GetTextHeight(text, m_widget->font(), m_scaleUnit) : 0;
}
