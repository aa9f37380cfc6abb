#pragma once

#include <QRectF>

#include <cmath>

// Host kinds of the design canvas (its currentTask and every item's).
enum SurfaceHostKind : int {
    hostFormDesigner = 40,     // the record-form designer: twips, sizes stored divided by the screen scale
    hostReportDesigner = 41    // the custom report designer: centimetres through the host's conversions
};

// A float that becomes whole twips: the nearest whole number, halves to the even neighbour.
inline int RoundTwips(double value)
{
    return int(std::nearbyint(value));
}

// One loaded canvas item as the geometry rules see it: a plain copy of what the canvas and the
// item's preview know, made afresh for every operation, so the rules run without a window.
// Geometry is in canvas twips; the data box is in the item's own twips.
struct SurfaceItem {
    int index = 0;               // control index on the canvas, 1 and up, never reused
    int designObjectID = 0;
    int kind = 0;                // desObjectType
    int dataType = 0;            // a field placement's field: FieldDataType
    int xRefType = 0;            // its relationship kind
    int displayType = 0;         // its display type (2 single value or file box, 3 list, 4 picture)
    int rotation = 0;            // a line's optRotation
    QRectF rect;                 // Left, Top, Width, Height
    bool hasDataBox = false;     // the preview has a data box (activeDataBox is set)
    double dataBoxLeft = 0;      // Left of the item's data box inside the item
    int dataBoxWidth = 0;        // the item's width less that left, unscaled (controlWidth)
    double picAspectRatio = 0;   // a picture item's width over height; 0 for other kinds

    bool isFieldPlacement() const { return kind == 2; }
    // Lines, rectangles, rounded rectangles, ovals, labels and pictures.
    bool isDrawing() const { return (kind >= 21 && kind <= 24) || kind == 26 || kind == 27; }
};

// The four values of the canvas's ItemNotify: an item's Left, Top, Width and Height as whole
// twips, or four zeros when the selection is cleared.
struct ItemNotifyValues {
    int xPos = 0;
    int yPos = 0;
    int lWidth = 0;
    int lHeight = 0;

    static ItemNotifyValues of(const QRectF &rect)
    {
        return {RoundTwips(rect.left()), RoundTwips(rect.top()), RoundTwips(rect.width()), RoundTwips(rect.height())};
    }
    bool operator==(const ItemNotifyValues &) const = default;
};
