#pragma once

class QFont;
class QWidget;

// Copies font name, size, bold and italic from the source to the target control; a part the
// source lacks is skipped and the target's other font settings stay. The character set of the
// original program has no meaning for Qt fonts: the flag is accepted and changes nothing.
void CopyFont(const QWidget *source, QWidget *target, bool bCopyCharset = false);
void CopyFont(const QFont &source, QWidget *target, bool bCopyCharset = false);

// Gives a data control the logged-on user's data font: with his prefUseCustomFont the face
// prefDataFontName in prefDataFontSize points (bold only for size class 5, never italic), moved
// by `step` of the font's available sizes up or down within 8 to 24 points; otherwise the
// standard font of the size class (2 small, 3 medium, 4 large, 5 extra large), as
// SetFontToSystemDefault of the hidden tool window gives it.
void ApplyUserDataFont(QWidget *targetObject, int sizeClass, int step = 0);
// The font ApplyUserDataFont gives a control whose own font is `base`.
QFont UserDataFont(const QFont &base, int sizeClass, int step = 0);

class dbDesObject;

// Gives a control the text style of a design object: the face textFont, textSize times `scale`
// points, textBold, textItalic, and textColor as its text colour. An empty face or a size of 0
// leaves that part of the control's font as it was; the character set has no meaning for Qt
// fonts. False when there is no control.
bool ApplyDesignObjectFont(QWidget *control, const dbDesObject &object, double scale = 1.0);
// The font ApplyDesignObjectFont gives a control whose own font is `base` (the text colour aside).
QFont DesignObjectFont(const QFont &base, const dbDesObject &object, double scale = 1.0);
