#pragma once

#include "designers/surface/ResizeFrameGeometry.h"

#include <QCursor>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

class dbDesObject;
class QPainter;

// The selection frame of one canvas item: 90 twips outside its item on every side, with the
// handles that apply to the item's kind shown as small dark-blue squares. The canvas keeps one
// frame per item, shows it only around the selected item and paints it above the items. Only the
// shown handles take the mouse: over them the frame picks the nearest handle (ResizeDirection)
// and shows its sizing pointer; a press on one begins a resize that the canvas carries out.
// Positions are canvas twips; the frame's own coordinates start at its top-left corner.
class ucItemResizer : public QObject
{
    Q_OBJECT

public:
    explicit ucItemResizer(QObject *parent = nullptr);

    // The handle chosen under the pointer: 1 top ... 8 bottom-right, 0 none. It keeps its value
    // between mouse moves; a resize reads it.
    int ResizeDirection = 0;

    // Sizes the frame around an item of that whole-twip size and places the handles.
    void setNewSize(int newWidth, int newHeight);
    // Takes the chosen handle's pointer as the frame's mouse pointer and, for a handle, its drag
    // icon (the pointer shown while the handle is dragged); with no handle the icon stays.
    void RefreshResizeIcon();
    // Shows the handles that apply to the design object and hides the others; kinds and data
    // types without a rule keep the handles shown (all eight on a new frame).
    void setInitialValues(const dbDesObject &designObject);

    // Chooses the shown handle nearest to (x, y), in the frame's coordinates, and refreshes the
    // pointer (the frame's mouse move).
    void PickNearestHandle(double x, double y);

    double Left() const { return m_pos.x(); }
    double Top() const { return m_pos.y(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void Move(double left, double top) { m_pos = QPointF(left, top); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool handleShown(int handle) const { return handle >= 1 && handle <= 8 && m_shown[handle]; }
    const ResizeFrameGeometry::HandleSet &shownHandles() const { return m_shown; }
    // A handle's square on the canvas.
    QRectF handleOnCanvas(int handle) const;
    // Whether a canvas point lies on a shown handle of the visible frame.
    bool HitsHandle(const QPointF &canvasTwips) const;
    // The frame's mouse pointer code (0 the canvas's own) and the pointer shown while dragging.
    int mousePointer() const { return m_pointerCode; }
    QCursor pointer() const;
    QCursor dragPointer() const;

    // Paints the shown handles of the visible frame, in the canvas's pixels.
    void paint(QPainter &painter) const;

private:
    QPointF m_pos;
    int m_width = 180;
    int m_height = 180;
    bool m_visible = false;
    ResizeFrameGeometry::HandleSet m_shown = ResizeFrameGeometry::allHandles();
    int m_chosenCode = 0;
    int m_pointerCode = 0;
    QPixmap m_dragIcon;
    int m_dragIconCode = 0;
};
