#pragma once

#include "records/windows/dataWindowLayout.h"

#include <QWidget>

class dbDesObject;
class QPainter;

// A drawn shape of a record form: a line (a filled bar), a rectangle, a rounded rectangle or an
// oval, with its border and fill as dataWindowLayout::FormDrawingBox gives them. It takes no
// focus and lets mouse clicks through to the page below.
class FormShape : public QWidget
{
    Q_OBJECT

public:
    FormShape(const dataWindowLayout::DrawingBox &box, QWidget *parent);

    const dataWindowLayout::DrawingBox &drawingBox() const { return m_box; }

    // Paints a drawing into the pixel rectangle `r` as the shape shows it: a filled bar, or the
    // outline with its border inside the rectangle and its fill. The design canvas paints the
    // record form's drawings with it too, so they look the same there.
    static void PaintDrawing(QPainter &painter, const QRect &r, const dataWindowLayout::DrawingBox &box);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    dataWindowLayout::DrawingBox m_box;
};

// The widget of a record-form drawing on its page `parent`: a FormShape for lines and shapes, a
// MarkupLabel for labels (its markup from BuildTooltipMarkup, its font the object's text style
// at scale 1, a transparent background for a transparent object); placed at the drawing's box,
// visible and on top of what the page holds. nullptr for a type that is not drawn on a form.
// The widget carries the design object's identifier in the property "designObjectID".
QWidget *MakeFormDrawing(const dbDesObject &object, QWidget *parent);
