/*
 * Copies the font members, so later changes to the object don't show.
 */
#include "schema/DesObjectFont.h"

#include "schema/dbDesObject.h"

DesObjectFont::DesObjectFont(const dbDesObject &object)
    : m_name(object.textFont), m_size(object.textSize), m_bold(object.textBold), m_italic(object.textItalic)
{
}
