/*
 * Finds edges and centres of other items that lie close to those of a moved or resized item, and
 * says where the item should snap and where the guide lines go. SnapToObjects tries all pairs for
 * a move in one pass, while SnapResizeEdge tries one pair per call, so a handle needs several
 * calls whose guide results are joined with GuideEffect::merge. Both collect candidates through
 * KeepNearestSnap, with one Best per axis, and let Finish build the result. The two axes are
 * decided independently of each other.
 */
#include "designers/surface/SurfaceSnapping.h"

#include <cmath>

namespace {

// The best alignment found so far on one axis.
struct Best {
    // Starting at the threshold makes it an exclusive limit: a candidate exactly that far away is
    // not taken.
    int distance = SurfaceSnapping::threshold;
    bool found = false;
    double position = 0;     // the new Left (Top) of the moving item, or the new edge
    double guideOffset = 0;  // the guide lies this far from the new position
};

// Records a candidate when it is strictly nearer than the best so far.
void KeepNearestSnap(Best &best, double a, double b, double position, double guideOffset)
{
    // Distances are compared as whole twips, so 10.2 and 9.8 tie at 10. On a tie the earlier
    // candidate stays, which makes the order of the items and of the checks matter.
    const int d = RoundTwips(std::fabs(a - b));
    if (d < best.distance) {
        best.distance = d;
        best.found = true;
        best.position = position;
        best.guideOffset = guideOffset;
    }
}

// Turns the two axes' finds into the result and the guides' new state.
SnapResult Finish(const Best &bx, const Best &by, double x, double y, int hostKind, bool snapOn)
{
    SnapResult r;
    r.x = x;
    r.y = y;
    r.guides.searched = true;
    if (bx.found) {
        const double newX = RoundTwips(bx.position);
        r.foundX = true;
        // The guide follows the rounded snap position even with snapping off, so it shows the
        // alignment while the item stays where it was proposed. A position of 1000 with an offset
        // of 500 puts the line at 1500.
        r.guides.verticalX = RoundTwips(newX + bx.guideOffset);
        r.guides.restartTimer = true;
        if (snapOn)
            r.x = newX;
    }
    if (by.found) {
        const double newY = RoundTwips(by.position);
        r.foundY = true;
        r.guides.horizontalY = RoundTwips(newY + by.guideOffset);
        r.guides.restartTimer = true;
        if (snapOn)
            r.y = newY;
    }
    // An axis without a find has its guide hidden, so a line left from an earlier search does not
    // linger.
    r.guides.showVertical = bx.found;
    r.guides.showHorizontal = by.found;
    r.redrawMargins = hostKind == hostReportDesigner;
    return r;
}

const SurfaceItem *FindByIndex(const QList<SurfaceItem> &items, int index)
{
    for (const SurfaceItem &item : items) {
        if (item.index == index)
            return &item;
    }
    return nullptr;
}

} // namespace

void GuideEffect::merge(const GuideEffect &later)
{
    // A later result without a completed search leaves everything gathered so far as it is.
    if (!later.searched)
        return;
    searched = true;
    // Visibility is that of the latest search, while a line's position, below, survives a search
    // that found nothing on its axis.
    showVertical = later.showVertical;
    showHorizontal = later.showHorizontal;
    if (later.verticalX)
        verticalX = later.verticalX;
    if (later.horizontalY)
        horizontalY = later.horizontalY;
    restartTimer = restartTimer || later.restartTimer;
}

SnapResult SurfaceSnapping::SnapToObjects(const QList<SurfaceItem> &items, int selected, double x, double y,
                                          int hostKind, bool snapOn)
{
    SnapResult unchanged;
    unchanged.x = x;
    unchanged.y = y;
    const SurfaceItem *s = FindByIndex(items, selected);
    if (!s)
        return unchanged;
    const double W = s->rect.width();
    const double H = s->rect.height();
    Best bx;
    Best by;
    for (const SurfaceItem &o : items) {
        // The list still holds the item at its old place. Without this check it would be drawn
        // back to its own former edges.
        if (o.index == selected || o.index < 1)
            continue;
        const double L = o.rect.left();
        const double T = o.rect.top();
        const double OW = o.rect.width();
        const double OH = o.rect.height();
        // On the form designer the extra pairs apply only between two drawings. Other combinations
        // there align just left, right and top edges, plus data boxes.
        const bool wide = hostKind == hostReportDesigner || (s->isDrawing() && o.isDrawing());
        KeepNearestSnap(bx, x, L, L, 0);                                   // 1 left, left
        // The position is always the item's left, whichever edge matched. For another item from
        // 2000 to 2600 and a width of 500, the left goes to 2100 and the guide to 2100 + 500 =
        // 2600.
        KeepNearestSnap(bx, x + W, L + OW, L + OW - W, W);                 // 2 right, right
        KeepNearestSnap(by, y, T, T, 0);                                   // 3 top, top
        if (wide) {
            KeepNearestSnap(bx, x, L + OW, L + OW, 0);                     // 4 left, right
            // With the same numbers the other centre is 2300, so the left goes to 2050 and the
            // guide, 250 further, to 2300.
            KeepNearestSnap(bx, x + W / 2, L + OW / 2, L + OW / 2 - W / 2, W / 2);   // 5 centre
            KeepNearestSnap(bx, x + W, L, L - W, W);                       // 6 right, left
            KeepNearestSnap(by, y, T + OH, T + OH, 0);                     // 7 top, bottom
            KeepNearestSnap(by, y + H / 2, T + OH / 2, T + OH / 2 - H / 2, H / 2);   // 8 middle
            KeepNearestSnap(by, y + H, T + OH, T + OH - H, H);             // 9 bottom, bottom
            KeepNearestSnap(by, y + H, T, T - H, H);                       // 10 bottom, top
        }
        // Leaving from inside this block returns the proposed position and drops the finds of both
        // axes, including those from items already visited.
        if (hostKind == hostFormDesigner && s->isFieldPlacement() && o.isFieldPlacement()) {
            // 11: the left edges of the two data boxes; a preview without one ends the search.
            if (!s->hasDataBox || !o.hasDataBox)
                return unchanged;
            const double sa = s->dataBoxLeft;
            const double oa = o.dataBoxLeft;
            // If the item's data box starts 300 inside it and the other's starts 400 inside an
            // item at 1000, the boxes meet at 1400: the left goes to 1100 and the guide to 1400.
            KeepNearestSnap(bx, x + sa, L + oa, L + oa - sa, sa);
        }
    }
    return Finish(bx, by, x, y, hostKind, snapOn);
}

SnapResult SurfaceSnapping::SnapResizeEdge(const QList<SurfaceItem> &items, int selected, double x, double y,
                                           EdgePair pair, int hostKind, bool snapOn)
{
    SnapResult r;
    r.x = x;
    r.y = y;
    // Leaves before Finish, so this step asks for no guides and no redrawn margin lines. The form
    // designer carries on with snapping off, to show guides only.
    if (hostKind == hostReportDesigner && !snapOn)
        return r;
    const SurfaceItem *s = FindByIndex(items, selected);
    if (!s)
        return r;
    Best bx;
    Best by;
    for (const SurfaceItem &o : items) {
        // The item's own present edge would otherwise be a candidate and hold back small resize
        // steps.
        if (o.index == selected || o.index < 1)
            continue;
        const double L = o.rect.left();
        const double T = o.rect.top();
        const double R = L + o.rect.width();
        const double B = T + o.rect.height();
        const bool wide = hostKind == hostReportDesigner || (s->isDrawing() && o.isDrawing());
        // The first half of a pair's name is the edge being dragged, the second the other item's
        // edge. The position is that edge itself, so the guide offset is 0. One call fills one
        // axis; the other coordinate comes back as given.
        switch (pair) {
        case EdgePair::LeftLeft: KeepNearestSnap(bx, x, L, L, 0); break;
        case EdgePair::RightRight: KeepNearestSnap(bx, x, R, R, 0); break;
        case EdgePair::TopTop: KeepNearestSnap(by, y, T, T, 0); break;
        case EdgePair::LeftRight: if (wide) KeepNearestSnap(bx, x, R, R, 0); break;
        case EdgePair::RightLeft: if (wide) KeepNearestSnap(bx, x, L, L, 0); break;
        case EdgePair::TopBottom: if (wide) KeepNearestSnap(by, y, B, B, 0); break;
        // Unlike the left, right and top pairs of equal edges, bottom to bottom needs `wide`, just
        // as check 9 in SnapToObjects does.
        case EdgePair::BottomBottom: if (wide) KeepNearestSnap(by, y, B, B, 0); break;
        case EdgePair::BottomTop: if (wide) KeepNearestSnap(by, y, T, T, 0); break;
        }
    }
    return Finish(bx, by, x, y, hostKind, snapOn);
}
