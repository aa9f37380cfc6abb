#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Text measuring for layouts and captions, at the program's fixed logical resolution of
// 96 dpi (15 twips to a pixel). A font source is a QFont, or a size code: 2 small, 3 medium
// ("Arial" 9 pt), 4 large ("Arial" 9.75 pt), 5 extra large ("Tahoma" 14.25 pt bold); any other
// code keeps the font measured last. Scale units: 1 twips, 2 points, 3 pixels, 5 inches,
// 6 millimetres, 7 centimetres (any other unit measures in twips).

// A length in pixels of the program's 96 dpi resolution, in the scale unit.
double PixelsToScaleUnit(double pixels, int scaleUnit);

// The font of a size code (see above).
QFont FontForSizeCode(int sizeCode);

// Width of the text (its widest line) in the unit; 0 for an empty text.
double GetTextWidth(const QString &text, const QFont &font, int scaleUnit = 1);
double GetTextWidth(const QString &text, int sizeCode, int scaleUnit = 1);

// Height of all lines of the text in the unit. Target 51 measures for the screen; any other
// target gives 0 (printer measuring comes with the printer services; core code measures and
// paints on a QPagedPaintDevice, which the GUI hands in as a QPrinter, since core links no
// PrintSupport).
double GetTextHeight(const QString &text, const QFont &font, int scaleUnit = 1, int target = 51);
double GetTextHeight(const QString &text, int sizeCode, int scaleUnit = 1, int target = 51);

// Breaks the text into lines no wider than maxWidth (in the unit). The text is split at its
// line breaks first; each piece is trimmed and broken greedily after blanks and punctuation
// (never inside a run of ASCII letters, digits, parentheses or characters of code 128 and
// above, unless that run alone is too wide). An empty piece gives one empty line. When not
// even one character fits, the lines so far are returned and the rest is dropped.
QStringList WrapText(const QString &text, double maxWidth, const QFont &font, int scaleUnit = 1);
QStringList WrapText(const QString &text, double maxWidth, int sizeCode, int scaleUnit = 1);

// The text with its line breaks turned into blanks; when it is wider than maxWidth, the
// longest prefix (at least one character) that fits together with the suffix, followed by
// the suffix.
QString ClipTextToWidth(const QString &text, double maxWidth, const QFont &font,
                        const QString &suffix = QStringLiteral("..."), int scaleUnit = 1);
QString ClipTextToWidth(const QString &text, double maxWidth, int sizeCode,
                        const QString &suffix = QStringLiteral("..."), int scaleUnit = 1);
