#pragma once

#include "common/FontSource.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPaintDevice;

// Text measuring for layouts and captions, on the program's measuring surface of a fixed
// logical resolution of 96 dpi (15 twips to a pixel). A font source is a QFont, or font
// information (common/FontSource.h): a size code 2 small, 3 medium ("Arial" 9 pt), 4 large
// ("Arial" 9.75 pt), 5 extra large ("Tahoma" 14.25 pt bold), a design object's text font, or
// anything else for the large font. Font information is applied to the surface's font, so a
// size code outside 2 to 5 measures in the font applied last. Scale units: 1 twips, 2 points,
// 3 pixels, 5 inches, 6 millimetres, 7 centimetres (any other unit measures in twips).
// Windows measure through the hidden tool window's members, which call these.

// The font of a size code (see above).
QFont FontForSizeCode(int sizeCode);

// A length in pixels of a device of the given resolution (the program's 96 dpi unless
// another is given) in the scale unit; pixels stay the device's own.
double PixelsToScaleUnit(double pixels, int scaleUnit, double dotsPerInch = 96.0);

// Width of the widest line and height of all lines of the text, measured on a device (a
// widget, a printer) at its own logical resolution, in the unit.
double MeasureTextWidth(const QString &text, const QFont &font, const QPaintDevice *device, int scaleUnit = 1);
double MeasureTextHeight(const QString &text, const QFont &font, const QPaintDevice *device, int scaleUnit = 1);

// Width of the text (its widest line) in the unit; 0 for an empty text.
double GetTextWidth(const QString &text, const QFont &font, int scaleUnit = 1);
double GetTextWidth(const QString &text, int sizeCode, int scaleUnit = 1);
double GetTextWidth(const QString &text, const FontSource &fontInfo, int scaleUnit = 1);

// Height of all lines of the text in the unit for an output target: 51 the screen, 52 the
// printer (measured by the installed printer hook at the printer's own resolution; 0 and one
// trace entry while there is none), any other target 0.
double GetTextHeight(const QString &text, const QFont &font, int scaleUnit = 1, int target = 51);
double GetTextHeight(const QString &text, int sizeCode, int scaleUnit = 1, int target = 51);
double GetTextHeight(const QString &text, const FontSource &fontInfo, int scaleUnit = 1, int target = 51);

// Measures the height of a text on the current printer, the font information applied to the
// printer's font; the hidden tool window installs it when it loads (core links no printing).
using PrinterTextHeightHook = std::function<double(const QString &text, const FontSource &fontInfo, int scaleUnit)>;
void setPrinterTextHeightHook(PrinterTextHeightHook hook);

// The sizes a font takes from firstSize to lastSize (whole points), each the size the font
// really takes, rounded, a size equal to the one collected before it left out. A scalable
// font takes every size. The name must be a family the system has or one of the program's
// own names ("Arial", "Tahoma", "MS Sans Serif", "Times New Roman"); any other name gives
// an empty list and one trace entry. Target 52 asks the printer, any other the screen (in
// Qt both give the same sizes).
QList<int> GetFontSizes(const QString &fontName, int target, int firstSize, int lastSize);

// Breaks the text into lines no wider than maxWidth (in the unit). The text is split at its
// line breaks first; each piece is trimmed and broken greedily after blanks and punctuation
// (never inside a run of ASCII letters, digits, parentheses or characters of code 128 and
// above, unless that run alone is too wide). An empty piece gives one empty line. When not
// even one character fits, the lines so far are returned and the rest is dropped.
QStringList WrapText(const QString &text, double maxWidth, const QFont &font, int scaleUnit = 1);
QStringList WrapText(const QString &text, double maxWidth, int sizeCode, int scaleUnit = 1);
// The same rule with widths from the caller's measure (a printer's, in its own unit).
using TextWidthFunction = std::function<double(const QString &line)>;
QStringList WrapText(const QString &text, double maxWidth, const TextWidthFunction &widthOf);

// The text with its line breaks turned into blanks; when it is wider than maxWidth, the
// longest prefix (at least one character) that fits together with the suffix, followed by
// the suffix.
QString ClipTextToWidth(const QString &text, double maxWidth, const QFont &font,
                        const QString &suffix = QStringLiteral("..."), int scaleUnit = 1);
QString ClipTextToWidth(const QString &text, double maxWidth, int sizeCode,
                        const QString &suffix = QStringLiteral("..."), int scaleUnit = 1);
