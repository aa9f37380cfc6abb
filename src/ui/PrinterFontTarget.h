#pragma once

#include "data/model/FontTarget.h"

class QPrinter;

// The current font of the printer: the font the printing code paints the next texts in,
// measured on the printer's own resolution. The printer must outlive the target.
class PrinterFontTarget : public FontTarget
{
public:
    explicit PrinterFontTarget(QPrinter *printer, int scaleUnit = 1);
    bool available() const override;
    QFont font() const override;
    void setFont(const QFont &font) override;
    double textHeight(const QString &text) const override;

private:
    QPrinter *m_printer;
    int m_scaleUnit;
    QFont m_font;
};
