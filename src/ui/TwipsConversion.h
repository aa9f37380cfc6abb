#pragma once

#include <QRect>

// Window layouts are given in twips; the screen has 15 twips to a pixel (96 dpi).
constexpr int screenTwipsPerPixel = 15;

// Twips as the nearest whole pixel.
int TwipsToPixels(double twips);
QRect TwipsToPixels(const QRect &twips);
