#pragma once

#include <QColor>

// Colours are kept as colour numbers: blue, green and red bytes with red in the lowest byte; a
// negative number names a system colour. They become QColor only at the widget edge.

// The colour of a number. A system colour is a number from 2147483648 up (or that number read as
// a negative 32-bit one) whose low byte names the colour: 5, the window background of text and
// lists, shows as the palette's base colour; 15, the button face, and every other system colour
// as the palette's button colour.
QColor ColourFromNumber(qint64 number);

// The colour number of a colour (its alpha is dropped).
int ColourNumber(const QColor &colour);
