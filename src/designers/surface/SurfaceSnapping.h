#pragma once

#include "designers/surface/SurfaceItem.h"

#include <QList>

#include <optional>

// What the searches for aligned edges did to the two alignment guides of the canvas: where a
// guide moved, which guides show afterwards and whether their hide timer starts again. Several
// searches in one step are merged in order: positions move with each find, visibility is the
// last search's.
struct GuideEffect {
    bool searched = false;             // a search ran to its end: the visibility below applies
    bool showVertical = false;
    bool showHorizontal = false;
    std::optional<double> verticalX;   // the vertical guide moved there (twips)
    std::optional<double> horizontalY;
    bool restartTimer = false;

    void merge(const GuideEffect &later);
    bool operator==(const GuideEffect &) const = default;
};

// One search for an alignment: the position it returns and what it did to the guides.
struct SnapResult {
    double x = 0;
    double y = 0;
    bool foundX = false;
    bool foundY = false;
    GuideEffect guides;
    bool redrawMargins = false;        // the report designer redraws its margin lines after it
};

// The searches for edges of other items near the dragged or resized item's edges (the alignment
// guides and, with snapping on, the jump onto them). Items are given in load order, which is
// ascending control index; the item with control index `selected` is the one that moves and is
// never compared with itself. A candidate counts when its distance, rounded to whole twips
// (halves to even), is below 75 and strictly below the best so far: equal distances keep the
// item with the lower index and, within one item, the pair compared first.
class SurfaceSnapping
{
public:
    static constexpr int threshold = 75;

    // The search of a dragged item whose proposed Left and Top are x and y. With `snapOn` the
    // result holds the aligned position (an axis without a find keeps its value), otherwise x
    // and y unchanged; the guides show where the item would align either way. Compared pairs:
    // left-left, right-right, top-top always; on the report designer, or between two drawings,
    // also left-right, centre-centre, right-left, top-bottom, middle-middle, bottom-bottom and
    // bottom-top; on the record-form designer between two field placements the left edges of
    // their data boxes. A search that cannot read a data box ends without a change.
    static SnapResult SnapToObjects(const QList<SurfaceItem> &items, int selected, double x, double y, int hostKind,
                                    bool snapOn);

    // The edge pairs of a resize: the moving edge of the item, the edge of the other item.
    enum class EdgePair { LeftLeft, RightRight, TopTop, LeftRight, RightLeft, TopBottom, BottomBottom, BottomTop };
    // The search of one moving edge while the selected item is resized: x (or y) is where the
    // edge would go. On the report designer with snapping off it does nothing (searched stays
    // false); otherwise it compares that one pair with every other item (left-left, right-right
    // and top-top always, the others on the report designer or between two drawings).
    static SnapResult SnapResizeEdge(const QList<SurfaceItem> &items, int selected, double x, double y, EdgePair pair,
                                     int hostKind, bool snapOn);
};
