#pragma once

#include <QColor>

// A Windows colour value (0x00BBGGRR: red in the low byte) as a colour, and back.
QColor BgrToColor(qint64 bgr);
qint64 ColorToBgr(const QColor &color);
