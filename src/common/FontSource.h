#pragma once

#include <QFont>

class FontInformation;
class QVariant;

// The font information a measurement or a control's standard font is given: a design
// object's text font, a font (a control's own), a size code (2 small, 3 medium, 4 large,
// 5 extra large: the four sample fonts), or anything else, which stands for the large sample
// font. A size code outside 2 to 5 gives no font: the target keeps its own.
class FontSource
{
public:
    // Anything else: the large sample font.
    FontSource();
    FontSource(int sizeCode);
    FontSource(const FontInformation &design);
    FontSource(const QFont &font);
    // A value as a caller holds it: a whole number of 16 or 32 bits is a size code; anything
    // else (a text, a fraction, nothing) the large sample font.
    static FontSource fromValue(const QVariant &value);

    // Copies name, size, bold and italic onto the target. A size code outside 2 to 5 leaves the
    // target unchanged and gives false; so does a design object's empty name or size of 0,
    // each for its own part.
    bool applyTo(QFont &target) const;

private:
    enum class Kind { LargeSample, SizeCode, Font };
    Kind m_kind = Kind::LargeSample;
    int m_sizeCode = 0;
    QFont m_font;
    bool m_hasFamily = true;
    bool m_hasSize = true;
};
