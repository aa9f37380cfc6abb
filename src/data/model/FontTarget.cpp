/*
 * Measures text height by counting line breaks, without wrapping; an empty text counts as one
 * line.
 */
#include "data/model/FontTarget.h"

#include "common/TextMeasure.h"

#include <QFontMetricsF>
#include <QPaintDevice>

double FontTarget::heightOnDevice(const QString &text, const QFont &font, QPaintDevice *device, int scaleUnit)
{
    if (!device || device->logicalDpiY() <= 0)
        return GetTextHeight(text, font, scaleUnit);
    const QFontMetricsF metrics(font, device);
    const double pixels = metrics.lineSpacing() * (text.count(QLatin1Char('\n')) + 1);
    if (scaleUnit == 3)
        return pixels;
    // Rescaled to 96 dpi first: 300 pixels at 300 dpi become 96.
    return PixelsToScaleUnit(pixels * 96.0 / device->logicalDpiY(), scaleUnit);
}
