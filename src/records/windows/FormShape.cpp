/*
 * Draws the shapes of a record form and makes the widgets for its drawings. MakeFormDrawing takes
 * a design object's box from dataWindowLayout and picks a label or a FormShape by the kind; a
 * FormShape keeps a copy of the box and paints it on each paint event. The painting itself keeps
 * no state, so it can serve another painter and rectangle as well.
 */
#include "records/windows/FormShape.h"

#include "common/TextHelpers.h"
#include "schema/dbDesObject.h"
#include "ui/ControlFonts.h"
#include "ui/MarkupLabel.h"
#include "ui/WindowsColour.h"

#include <QPainter>

#include <algorithm>

FormShape::FormShape(const dataWindowLayout::DrawingBox &box, QWidget *parent)
    : QWidget(parent)
    , m_box(box)
{
    setObjectName(QStringLiteral("shpDrawing"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FormShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintDrawing(p, rect(), m_box);
}

void FormShape::PaintDrawing(QPainter &p, const QRect &r, const dataWindowLayout::DrawingBox &box)
{
    using Kind = dataWindowLayout::DrawingKind;
    // A bar is filled to the full rectangle and returns before the painter's state is saved; it
    // has no outline to keep inside.
    if (box.kind == Kind::Bar) {
        p.fillRect(r, ColourFromNumber(box.fillColour));
        return;
    }
    p.save();
    // Straight edges stay sharp without antialiasing; the curved kinds need it.
    p.setRenderHint(QPainter::Antialiasing, box.kind != Kind::Rectangle);
    const int border = box.borderPixels;
    if (border > 0) {
        QPen pen(ColourFromNumber(box.borderColour));
        pen.setWidth(border);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(box.transparentFill ? QBrush(Qt::NoBrush) : QBrush(ColourFromNumber(box.fillColour)));
    // The pen is centred on the outline: keep it inside the rectangle.
    const double half = border / 2.0;
    // With a border of 4 a rectangle of 100 by 40 gives an outline of 96 by 36, whose rounded
    // corners get a radius of 36 / 6 = 6.
    const QRectF outline = QRectF(r).adjusted(half, half, -half, -half);
    switch (box.kind) {
    case Kind::Rectangle:
        p.drawRect(outline);
        break;
    case Kind::RoundedRectangle: {
        const double radius = std::min(outline.width(), outline.height()) / 6.0;
        p.drawRoundedRect(outline, radius, radius);
        break;
    }
    case Kind::Oval:
        p.drawEllipse(outline);
        break;
    default:
        break;
    }
    p.restore();
}

QWidget *MakeFormDrawing(const dbDesObject &object, QWidget *parent)
{
    using Kind = dataWindowLayout::DrawingKind;
    const dataWindowLayout::DrawingBox box = dataWindowLayout::FormDrawingBox(object);
    QWidget *widget = nullptr;
    switch (box.kind) {
    case Kind::None:
        return nullptr;
    case Kind::Label: {
        auto *label = new MarkupLabel(parent);
        label->setObjectName(QStringLiteral("lblDrawing"));
        label->setTransparentBackground(object.isTransparent());
        label->setText(BuildTooltipMarkup(object.labelText, object.borderWidth, object.foreColor, object.backColor,
                                          object.textColor, object.optAlignment));
        ApplyDesignObjectFont(label, object, 1.0);
        widget = label;
        break;
    }
    default:
        widget = new FormShape(box, parent);
        break;
    }
    widget->setProperty("designObjectID", object.ID);
    widget->setGeometry(dataWindowLayout::toPixels(box.rect));
    widget->setVisible(true);
    // Drawings made later cover those made earlier, so the order of the calls is the stacking
    // order.
    widget->raise();
    return widget;
}
