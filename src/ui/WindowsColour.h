#pragma once

#include <QColor>

// Colours are kept as colour numbers: blue, green and red bytes with red in the lowest byte; a
// negative number names a system colour. They become QColor only at the widget edge.

// The colour of a number. A system colour shows as the application palette's button colour.
QColor ColourFromNumber(qint64 number);

// The colour number of a colour (its alpha is dropped).
int ColourNumber(const QColor &colour);
