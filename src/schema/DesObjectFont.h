#pragma once

#include "common/FontInformation.h"

class dbDesObject;

// The text font of a design object as measuring and the standard fonts take it: a copy of its
// name, size, bold and italic made when it is created.
class DesObjectFont : public FontInformation
{
public:
    explicit DesObjectFont(const dbDesObject &object);

    QString textFont() const override { return m_name; }
    double textSize() const override { return m_size; }
    bool textBold() const override { return m_bold; }
    bool textItalic() const override { return m_italic; }

private:
    QString m_name;
    double m_size = 0;
    bool m_bold = false;
    bool m_italic = false;
};
