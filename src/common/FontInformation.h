#pragma once

#include <QString>

// An object that carries a text font of its own (a design object's placement on a form):
// measuring and the standard fonts take name, size, bold and italic from it.
class FontInformation
{
public:
    virtual ~FontInformation() = default;
    virtual QString textFont() const = 0;
    virtual double textSize() const = 0;    // points
    virtual bool textBold() const = 0;
    virtual bool textItalic() const = 0;
};
