#pragma once

#include "designers/surface/ItemPreviewLayout.h"
#include "schema/dbDesObject.h"

// Text measuring of fixed widths for the layout rules: every character 75 twips wide (a caption's
// and a data box's) and a line
// 240 high; a markup box is the text plus twice its border and 60; the height of a text in a
// design object's style is 15 twips a point (225 at the default 15).
class FixedMeasurer : public PreviewMeasurer
{
public:
    static constexpr double charWidth = 75;
    static constexpr double lineHeight = 240;
    double captionExtra = 0;   // added to every caption's width

    QSizeF CaptionSize(const QString &caption) const override
    {
        return QSizeF(caption.size() * charWidth + captionExtra, lineHeight);
    }
    QSizeF MarkupSize(const dbDesObject &object, const QString &, double textScale) const override
    {
        const double border = 2 * object.borderWidth * 15;
        return QSizeF(object.labelText.size() * charWidth * textScale + border + 60, lineHeight * textScale + border);
    }
    double TextHeight(const QString &, const dbDesObject &object, double textScale) const override
    {
        return (object.textSize > 0 ? object.textSize : 15) * 15 * textScale;
    }
    double DataTextWidth(const QString &text) const override { return text.size() * charWidth; }
};
