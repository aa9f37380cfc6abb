#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

// Anything that has a font a value holder can save and load (dataStore::SaveFont, LoadFont):
// a window or control, the printer, a paint surface. Scale units: 1 twips, 2 points, 3 pixels
// of the target, 5 inches, 6 millimetres, 7 centimetres.
class FontTarget
{
public:
    virtual ~FontTarget() = default;
    // False when the object behind the target is gone; it then has no font to give or take.
    virtual bool available() const { return true; }
    virtual QFont font() const = 0;
    virtual void setFont(const QFont &font) = 0;
    // The height of the text's lines in the current font, in the target's scale unit.
    virtual double textHeight(const QString &text) const = 0;

protected:
    // The height of the text's lines in the font on a paint device, in a scale unit (pixels
    // are the device's own); without a device, at the program's 96 dpi.
    static double heightOnDevice(const QString &text, const QFont &font, QPaintDevice *device, int scaleUnit);
};
