/*
 * Keeps a font of its own and measures text heights in it on the given printer; without a printer
 * it reports itself unavailable and gives height 0.
 */
#include "ui/PrinterFontTarget.h"

#include <QPrinter>

PrinterFontTarget::PrinterFontTarget(QPrinter *printer, int scaleUnit) : m_printer(printer), m_scaleUnit(scaleUnit)
{
}

bool PrinterFontTarget::available() const
{
    return m_printer != nullptr;
}

QFont PrinterFontTarget::font() const
{
    return m_font;
}

void PrinterFontTarget::setFont(const QFont &font)
{
    m_font = font;
}

double PrinterFontTarget::textHeight(const QString &text) const
{
    return m_printer ? heightOnDevice(text, m_font, m_printer, m_scaleUnit) : 0;
}
