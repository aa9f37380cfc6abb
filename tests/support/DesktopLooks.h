#pragma once

#include <QPalette>
#include <QString>

// The desktop looks the window tests put the program under: the style's own light palette at
// the test's font, a dark palette as desktops with a dark theme give, and a 16 point font.
namespace QvTest {

enum class DesktopLook { Light, Dark, LargeFont };

// A dark palette as desktops with a dark theme give Fusion.
QPalette darkPalette();

// Gives the application the Fusion style with the look's palette and font (the font the
// application had at the first call, or that in 16 points).
void useLook(DesktopLook look);

// "light", "dark" or "16pt", for the names of screenshots.
QString lookName(DesktopLook look);

} // namespace QvTest
