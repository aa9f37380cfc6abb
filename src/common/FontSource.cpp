/*
 * Carries a font choice from where it is made to the QFont that should take it. The constructors
 * settle the kind and keep either a size code or a font, and applyTo later acts on that kind.
 * Sample fonts are looked up through FontForSizeCode only in applyTo, so a source built from a
 * code holds no font of its own.
 */
#include "common/FontSource.h"

#include "common/FontInformation.h"
#include "common/TextMeasure.h"

#include <QVariant>

namespace {

constexpr int largeSampleCode = 4;

void copySize(const QFont &source, QFont &target)
{
    // A QFont is sized in points or in pixels, and the unit not in use reads -1. Copying the one
    // in use keeps the unit.
    if (source.pointSizeF() > 0)
        target.setPointSizeF(source.pointSizeF());
    else if (source.pixelSize() > 0)
        target.setPixelSize(source.pixelSize());
}

// Name, size, bold and italic; the target's other settings (underline, ...) stay.
void copyParts(const QFont &source, QFont &target)
{
    target.setFamily(source.family());
    copySize(source, target);
    target.setBold(source.bold());
    target.setItalic(source.italic());
}

} // namespace

FontSource::FontSource() = default;

FontSource::FontSource(int sizeCode) : m_kind(Kind::SizeCode), m_sizeCode(sizeCode) {}

FontSource::FontSource(const FontInformation &design) : m_kind(Kind::Font)
{
    const QString family = design.textFont().trimmed();
    m_hasFamily = !family.isEmpty();
    if (m_hasFamily)
        m_font.setFamily(family);
    // A size of 0 is never handed to setPointSizeF, which needs a value above 0; applyTo then
    // leaves the target's size alone.
    m_hasSize = design.textSize() > 0;
    if (m_hasSize)
        m_font.setPointSizeF(design.textSize());
    m_font.setBold(design.textBold());
    m_font.setItalic(design.textItalic());
}

FontSource::FontSource(const QFont &font) : m_kind(Kind::Font), m_font(font) {}

FontSource FontSource::fromValue(const QVariant &value)
{
    // The type decides, not the content: the text "3" gives the large sample font, while the int 7
    // stays a size code that applyTo turns down.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FontSource(value.toInt());
    default:
        return FontSource();
    }
}

bool FontSource::applyTo(QFont &target) const
{
    switch (m_kind) {
    case Kind::LargeSample:
        copyParts(FontForSizeCode(largeSampleCode), target);
        return true;
    case Kind::SizeCode:
        if (m_sizeCode < 2 || m_sizeCode > 5)
            return false;
        copyParts(FontForSizeCode(m_sizeCode), target);
        return true;
    case Kind::Font:
        // Each part is copied by itself, as a control's font is: a part the source lacks stays.
        if (m_hasFamily)
            target.setFamily(m_font.family());
        if (m_hasSize)
            copySize(m_font, target);
        target.setBold(m_font.bold());
        target.setItalic(m_font.italic());
        // False here does not mean an untouched target: bold and italic, and whichever of name and
        // size is present, have been copied by now.
        return m_hasFamily && m_hasSize;
    }
    return false;
}
