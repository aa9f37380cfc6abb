#pragma once

#include <QRect>

class QWidget;

// Window layouts are given in twips; the screen has 15 twips to a pixel (96 dpi).
constexpr int screenTwipsPerPixel = 15;

// Twips as the nearest whole pixel.
int TwipsToPixels(double twips);
QRect TwipsToPixels(const QRect &twips);

// The program's own fixed window layouts are drawn in twips for a window font of 9 points. A
// window shown in a larger font (a large desktop font) lays its layout out larger by the share of
// its font's size over 9 points, so that every caption keeps its room: the factor of the window
// of `widget` (the window's own font decides; a window with a font of its own keeps its size),
// never below 1. Layouts a user designed (record forms, reports) are not scaled by it.
double LayoutScale(const QWidget *widget);
// Twips of the layout of the widget's window as pixels at that window's LayoutScale.
int LayoutPixels(const QWidget *widget, double twips);
QRect LayoutPixels(const QWidget *widget, const QRect &twips);
// Pixels of the layout of the widget's window as twips at that window's LayoutScale.
int LayoutTwips(const QWidget *widget, int pixels);
