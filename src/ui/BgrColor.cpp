/*
 * Packs and unpacks the colour channels by byte: 0x00FF8000 gives red 0, green 128, blue 255;
 * alpha is not carried.
 */
#include "ui/BgrColor.h"

QColor BgrToColor(qint64 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

qint64 ColorToBgr(const QColor &color)
{
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}
