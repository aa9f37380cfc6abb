#pragma once

#include "schema/dbDesObject.h"

#include <QSizeF>
#include <QString>

#include <functional>

class dbPrintSection;

// The items the custom report designer places, and the styles they take: the three style
// holders (text, drawing, field), the running temporary identifiers (-1, -2, ... for a
// designer's life), the default geometry of each kind in the section it goes to, the caption
// label of a placed field, and Copy Style / Apply Style. Every item is made by its section
// (dbPrintSection::CreateItem, so the section owns it) and is not added to any collection here.
//
// Questions to the user come through two hooks: the properties dialog of a new label without a
// text (true when it was saved) and the gallery's choice of a picture (the stored file's
// identifier, 0 when none was chosen). Texts are measured through a third: width and height in
// centimetres of an item's labelText in its own font.
class ReportItemFactory
{
public:
    using LabelEditor = std::function<bool(dbDesObject &label)>;
    using PictureChooser = std::function<int()>;
    using TextMeasure = std::function<QSizeF(const dbDesObject &item)>;

    ReportItemFactory();

    // The holders' values when a designer opens: the text font and size given (the user's data
    // font or the program's large sample font), the character set, colour 0, kind 0; drawings
    // border 1, line colour 0, no fill, alignment 5; fields border 0, 0, no fill, 5.
    void LoadStyleDefaults(const QString &fontName, int fontSize, int charset);

    dbDesObject copiedTextStyle;
    dbDesObject copiedDrawingStyle;
    dbDesObject copiedFieldStyle;
    int lastTempItemID = 0;

    void setLabelEditor(LabelEditor editor) { m_labelEditor = std::move(editor); }
    void setPictureChooser(PictureChooser chooser) { m_pictureChooser = std::move(chooser); }
    void setTextMeasure(TextMeasure measure) { m_measure = std::move(measure); }

    // A line (21 with alignment 10 horizontal or 11 vertical), rectangle (22), oval (24), label
    // (26) or picture (27) for the section, at the left margin (0 on a label sheet), top 0.
    // nullptr when the label dialog was not saved, no picture was chosen, or the kind is none of
    // these; the identifier is used up either way.
    dbDesObject *CreateDecorationItem(dbPrintSection &section, int desObjectType, int alignment,
                                      const QString &labelText);
    // A grid (85 source catalog, 88 data menu) or field (86, 89) item at posX, top 0. nullptr
    // when the field or the data menu is not loaded.
    dbDesObject *CreateFieldItem(dbPrintSection &section, int desObjectType, int columnID, int menuID, float posX);
    // The caption label of a field item whose left and top are fieldLeft, fieldTop (cm): the
    // field's name and ":", its right edge at the field's left edge (a negative x when the field
    // lies near the left edge). nullptr when the item is no field item.
    dbDesObject *CreateCaptionLabel(dbPrintSection &section, const dbDesObject &fieldItem, float fieldLeft,
                                    float fieldTop);

    // The left edge of a new item: 0 on a label sheet, else the left margin.
    static float NewItemLeft();
    // The date stamp's mask for the date order ("MDY" month first, any other day first).
    static QString DateStampMask(const QString &dateOrder);

    // Copy Style: the source's text style into the text holder (an empty font name keeps the
    // holder's font and character set, a size of 0 its size) and its kind; a drawing's border,
    // colours and (not for a line) alignment into the drawing holder, any other item's into the
    // field holder.
    void CopyStyle(const dbDesObject &source);
    // Apply Style: the text holder's six attributes to any target; border and alignment from the
    // drawing holder for drawings other than lines (labels only when the style was copied from a
    // label), from the field holder for grids and fields; colours from the drawing holder for
    // drawings, else the field holder.
    void ApplyCopiedStyle(dbDesObject &target) const;

private:
    dbDesObject *newItem(dbPrintSection &section, int desObjectType);
    void applyTextStyle(dbDesObject &item) const;
    QSizeF measure(const dbDesObject &item) const;

    LabelEditor m_labelEditor;
    PictureChooser m_pictureChooser;
    TextMeasure m_measure;
};
