#include "ui/TwipsConversion.h"

#include <QtMath>

int TwipsToPixels(double twips)
{
    return qRound(twips / screenTwipsPerPixel);
}

QRect TwipsToPixels(const QRect &twips)
{
    return QRect(TwipsToPixels(twips.left()), TwipsToPixels(twips.top()), TwipsToPixels(twips.width()),
                 TwipsToPixels(twips.height()));
}
