#pragma once

#include "designers/surface/SurfaceItem.h"
#include "designers/surface/SurfaceSnapping.h"

#include <QList>
#include <QRectF>

#include <optional>

// What is dragged over the canvas: the selected item (it moves) or its selection frame (a handle
// resizes the item); anything else moves nothing.
enum class DragSource { Other, MovingItem, ResizeFrame };

// The canvas's settings one drag report works with.
struct DragSettings {
    int hostKind = 0;
    int gridUnit = 0;             // lGridUnit; a step below 1 counts as 1
    bool snapToObjects = false;   // bEnableSnapToObjects
    int grabX = 0;                // where the pointer holds the item, from its left and top
    int grabY = 0;
    int resizeDirection = 0;      // the selected frame's ResizeDirection
};

// One resize step of the selected item (a handle dragged to the grid-rounded x, y).
struct ResizeOutcome {
    bool stopped = false;         // a check failed: the item and its frame stay as they were
    QRectF rect;                  // the item after the step
    GuideEffect guides;           // what the edge searches did to the guides, in order
    bool clearDrawing = true;     // the drawing behind the items (the margin lines) is cleared first
    bool redrawMargins = false;   // an edge search of the report designer drew them again
};

// Everything one drag report does: the selected item's new rectangle, its frame and content,
// the guides, the host's margin lines, ItemNotify and the host's modified flag.
struct DragReport {
    bool failed = false;          // no item is selected: nothing happens, the host is not marked
    bool moved = false;           // the selected item now lies at `rect` (its frame 90 outside)
    QRectF rect;
    bool resized = false;         // a resize step ran to its end: the frame takes the size and the
    int contentDirection = 0;     // preview re-lays itself for this direction
    bool clearDrawing = false;
    bool redrawMargins = false;   // after the clearing
    GuideEffect guides;
    std::optional<ItemNotifyValues> notify;
    bool repaint = false;
    bool modified = false;        // the host's bIsModified is set
};

// The drag and resize rules of the design canvas, without a window. Items come in load order;
// `selected` is the control index of the selected item.
class SurfaceDragRules
{
public:
    static constexpr int fieldMinimum = 405;   // a field placement's smallest width and height
    static constexpr int otherMinimum = 150;
    static constexpr int fileBoxLimit = 1125;  // data-box width below which a file box is not narrowed

    // The Left and Top proposed for a moved item from the grid-rounded pointer: on the report
    // designer the pointer less the grab offset (whole twips); elsewhere the pointer less the
    // grab offset rounded down to the grid, so both edges stay on the grid.
    static QPointF ProposeMove(double x, double y, int grabX, int grabY, int gridUnit, int hostKind);

    // One drag report at the pointer (x, y) in canvas twips: the pointer is rounded down to the
    // grid; a moved item is proposed, searched for alignments (on the report designer only with
    // snapping on) and moved; a frame resizes the item. Every report that finds a selected item
    // marks the host modified, also one that moved nothing.
    static DragReport TrackItemDrag(const QList<SurfaceItem> &items, int selected, DragSource source, double x,
                                    double y, const DragSettings &settings);

    // One resize step by handle `direction` to the whole-twip edge position (x, y): the edge
    // searches of the handle in order, then the new sizes, then the checks (every handle holds
    // the minimum size; the right handle does not narrow a file box whose data box is below
    // 1125). A direction outside 1 to 8 changes nothing but is not stopped.
    static ResizeOutcome ResizeSelectedItem(const QList<SurfaceItem> &items, int selected, int x, int y,
                                            int direction, int hostKind, bool snapOn);
};
