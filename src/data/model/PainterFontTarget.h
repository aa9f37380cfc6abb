#pragma once

#include "data/model/FontTarget.h"

class QPainter;

// The font of a painter, measured on the device it paints on (a page of a PDF or of the
// printer, an image). The painter must outlive the target.
class PainterFontTarget : public FontTarget
{
public:
    explicit PainterFontTarget(QPainter *painter, int scaleUnit = 1);
    bool available() const override;
    QFont font() const override;
    void setFont(const QFont &font) override;
    double textHeight(const QString &text) const override;

private:
    QPainter *m_painter;
    int m_scaleUnit;
};
