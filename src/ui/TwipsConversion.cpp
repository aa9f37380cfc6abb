/*
 * Turns layout measures in twips into screen pixels and back, either plainly or enlarged by the
 * font scale of a widget's window.
 */
#include "ui/TwipsConversion.h"

#include <QApplication>
#include <QFontInfo>
#include <QWidget>
#include <QtMath>

#include <algorithm>

namespace {

// The window font the layouts were drawn for.
constexpr double designPoints = 9.0;

} // namespace

int TwipsToPixels(double twips)
{
    return qRound(twips / screenTwipsPerPixel);
}

QRect TwipsToPixels(const QRect &twips)
{
    return QRect(TwipsToPixels(twips.left()), TwipsToPixels(twips.top()), TwipsToPixels(twips.width()),
                 TwipsToPixels(twips.height()));
}

double LayoutScale(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    // QFontInfo gives the size of the font really used, in points also for a font set in pixels;
    // without a widget the application font counts.
    const QFontInfo shown(window ? window->font() : QApplication::font());
    return std::max(1.0, shown.pointSizeF() / designPoints);
}

int LayoutPixels(const QWidget *widget, double twips)
{
    return qRound(twips * LayoutScale(widget) / screenTwipsPerPixel);
}

QRect LayoutPixels(const QWidget *widget, const QRect &twips)
{
    // At 12 points the scale is 12 / 9 / 15, so 1500 twips become 133 pixels.
    const double scale = LayoutScale(widget) / screenTwipsPerPixel;
    return QRect(qRound(twips.left() * scale), qRound(twips.top() * scale), qRound(twips.width() * scale),
                 qRound(twips.height() * scale));
}

int LayoutTwips(const QWidget *widget, int pixels)
{
    return qRound(pixels * screenTwipsPerPixel / LayoutScale(widget));
}
