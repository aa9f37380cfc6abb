/*
 * Converts between packed colour numbers and QColor; numbers outside 0 to 0x7FFFFFFF take their
 * colour from the application palette.
 */
#include "ui/WindowsColour.h"

#include <QGuiApplication>
#include <QPalette>

QColor ColourFromNumber(qint64 number)
{
    if (number < 0 || number >= 0x80000000LL) {
        constexpr int systemWindow = 5;
        const int index = int(number & 0xFF);
        return QGuiApplication::palette().color(index == systemWindow ? QPalette::Base : QPalette::Button);
    }
    // Bits 24 to 30 are ignored here.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

int ColourNumber(const QColor &colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}
