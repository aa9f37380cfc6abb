/*
 * Turns one pointer position over the canvas into a description of what has to change, without
 * touching the items themselves. TrackItemDrag is the entry: it rounds the pointer to the grid,
 * then either proposes a position with ProposeMove and offers it to
 * SurfaceSnapping::SnapToObjects, or passes the pointer to ResizeSelectedItem. That method runs
 * the edge searches of the dragged handle first and checks the resulting sizes afterwards. The
 * caller has to apply the returned DragReport, and must supply the grab offset and resize
 * direction again on each call.
 */
#include "designers/surface/SurfaceDragRules.h"

#include "common/NumberHelpers.h"

namespace {

using Pair = SurfaceSnapping::EdgePair;

const SurfaceItem *FindByIndex(const QList<SurfaceItem> &items, int index)
{
    for (const SurfaceItem &item : items) {
        if (item.index == index)
            return &item;
    }
    return nullptr;
}

// Keeps the step at 1 or more, so the rounding is not handed a zero or negative step.
int Step(int gridUnit)
{
    return gridUnit >= 1 ? gridUnit : 1;
}

} // namespace

QPointF SurfaceDragRules::ProposeMove(double x, double y, int grabX, int grabY, int gridUnit, int hostKind)
{
    if (hostKind == hostReportDesigner)
        return QPointF(RoundTwips(x - grabX), RoundTwips(y - grabY));
    const int step = Step(gridUnit);
    // With a step of 100, a pointer at 1200 and a grab offset of 250, the offset counts as 200 and
    // the item goes to 1000, on the grid. The full offset would give 950.
    return QPointF(x - RoundDownToStep(grabX, step), y - RoundDownToStep(grabY, step));
}

DragReport SurfaceDragRules::TrackItemDrag(const QList<SurfaceItem> &items, int selected, DragSource source,
                                           double x, double y, const DragSettings &settings)
{
    DragReport report;
    const SurfaceItem *item = FindByIndex(items, selected);
    if (!item) {
        // Returns before `modified` is set, so a drag without a selected item does not mark the
        // host as changed.
        report.failed = true;
        return report;
    }
    const int step = Step(settings.gridUnit);
    // Must happen before the grab offset is taken off: ProposeMove expects a pointer that already
    // lies on the grid.
    x = RoundDownToStep(x, step);
    y = RoundDownToStep(y, step);
    // Starting from the present rectangle means that a stopped resize, or a source that moves
    // nothing, reports the item where it was.
    report.rect = item->rect;
    report.modified = true;

    if (source == DragSource::MovingItem) {
        QPointF at = ProposeMove(x, y, settings.grabX, settings.grabY, step, settings.hostKind);
        // The form designer searches even with snapping off, because the guides still show
        // alignments. The search then hands back the proposed position unchanged.
        if (settings.hostKind != hostReportDesigner || settings.snapToObjects) {
            const SnapResult snap = SurfaceSnapping::SnapToObjects(items, selected, at.x(), at.y(),
                                                                   settings.hostKind, settings.snapToObjects);
            at = QPointF(snap.x, snap.y);
            report.guides = snap.guides;
            report.redrawMargins = snap.redrawMargins;
        }
        report.rect = QRectF(at, item->rect.size());
        report.moved = true;
        report.notify = ItemNotifyValues::of(report.rect);
    } else if (source == DragSource::ResizeFrame) {
        const ResizeOutcome outcome = ResizeSelectedItem(items, selected, RoundTwips(x), RoundTwips(y),
                                                         settings.resizeDirection, settings.hostKind,
                                                         settings.snapToObjects);
        // Taken over from a stopped step too: the edge searches have run by then, and their effect
        // on guides and margin lines stands even if the size is refused.
        report.clearDrawing = outcome.clearDrawing;
        report.redrawMargins = outcome.redrawMargins;
        report.guides = outcome.guides;
        if (!outcome.stopped) {
            report.rect = outcome.rect;
            report.moved = outcome.rect != item->rect;
            report.resized = true;
            report.contentDirection = settings.resizeDirection;
        }
        // Filled after a stopped step as well, then with the old position and size.
        report.notify = ItemNotifyValues::of(report.rect);
        report.repaint = true;
    }
    return report;
}

ResizeOutcome SurfaceDragRules::ResizeSelectedItem(const QList<SurfaceItem> &items, int selected, int x, int y,
                                                   int direction, int hostKind, bool snapOn)
{
    ResizeOutcome out;
    const SurfaceItem *item = FindByIndex(items, selected);
    if (!item) {
        out.stopped = true;
        return out;
    }
    out.rect = item->rect;
    const double L = item->rect.left();
    const double T = item->rect.top();
    const double W = item->rect.width();
    const double H = item->rect.height();
    const int minimum = item->isFieldPlacement() ? fieldMinimum : otherMinimum;

    // The working edge position. Each search starts from what the one before left here: if
    // LeftLeft pulls the edge from 1010 to 1000, LeftRight measures from 1000. The order of the
    // pairs therefore affects the result.
    double ex = x;
    double ey = y;
    auto search = [&](Pair pair) {
        const SnapResult r = SurfaceSnapping::SnapResizeEdge(items, selected, ex, ey, pair, hostKind, snapOn);
        ex = r.x;
        ey = r.y;
        out.guides.merge(r.guides);
        out.redrawMargins = out.redrawMargins || r.redrawMargins;
    };
    auto searches = [&](std::initializer_list<Pair> pairs) {
        for (Pair p : pairs)
            search(p);
    };
    // Each size is checked against the minimum; a failed check stops the whole step.
    auto fits = [&](double size) { return size >= minimum; };

    QRectF r = item->rect;
    switch (direction) {
    // The right and bottom edges stay put, so the size is the old far edge less the new near edge.
    // With L 1000, W 600 and the edge dragged to 1100, the width becomes 500.
    case 5: {
        searches({Pair::LeftLeft, Pair::LeftRight, Pair::TopTop, Pair::TopBottom});
        const int w = RoundTwips(L + W - ex);
        const int h = RoundTwips(T + H - ey);
        // Both sizes must pass or neither is applied. In the same example a field dragged to 1200
        // would be 400 wide, below 405, so the height change is dropped too.
        if (!fits(w) || !fits(h))
            out.stopped = true;
        else
            r = QRectF(ex, ey, w, h);
        break;
    }
    case 2: {
        searches({Pair::LeftLeft, Pair::LeftRight});
        const int w = RoundTwips(L + W - ex);
        if (!fits(w))
            out.stopped = true;
        else
            r = QRectF(ex, T, w, H);
        break;
    }
    case 7: {
        // Mixed corner: the left edge moves against a fixed right edge, while the bottom edge
        // moves against a fixed top.
        searches({Pair::LeftLeft, Pair::LeftRight, Pair::BottomBottom, Pair::BottomTop});
        const int w = RoundTwips(L + W - ex);
        const int h = RoundTwips(ey - T);
        if (!fits(w) || !fits(h))
            out.stopped = true;
        else
            r = QRectF(ex, T, w, h);
        break;
    }
    case 1: {
        searches({Pair::TopTop, Pair::TopBottom});
        const int h = RoundTwips(T + H - ey);
        if (!fits(h))
            out.stopped = true;
        else
            r = QRectF(L, ey, W, h);
        break;
    }
    case 4: {
        searches({Pair::BottomBottom, Pair::BottomTop});
        const int h = RoundTwips(ey - T);
        if (!fits(h))
            out.stopped = true;
        else
            r = QRectF(L, T, W, h);
        break;
    }
    case 6: {
        searches({Pair::RightRight, Pair::RightLeft, Pair::TopTop, Pair::TopBottom});
        // The left edge is fixed here, so the width is simply the pointer's distance from it,
        // while the height is measured up from the fixed bottom edge.
        const int w = RoundTwips(ex - L);
        const int h = RoundTwips(T + H - ey);
        if (!fits(w) || !fits(h))
            out.stopped = true;
        else
            r = QRectF(L, ey, w, h);
        break;
    }
    case 3: {
        searches({Pair::RightRight, Pair::RightLeft});
        const int w = RoundTwips(ex - L);
        // Compared with the present width, so a small file box may still grow: from 2000, a step
        // to 1900 is stopped and one to 2100 is applied.
        const bool fileBox = item->dataType == 60 && item->displayType == 2 && item->dataBoxWidth < fileBoxLimit;
        if (!fits(w) || (fileBox && w < W))
            out.stopped = true;
        else
            r = QRectF(L, T, w, H);
        break;
    }
    case 8: {
        searches({Pair::RightRight, Pair::RightLeft, Pair::BottomBottom, Pair::BottomTop});
        const int w = RoundTwips(ex - L);
        const int h = RoundTwips(ey - T);
        if (!fits(w) || !fits(h))
            out.stopped = true;
        else
            r = QRectF(L, T, w, h);
        break;
    }
    // Leaves `r` at the present rectangle. TrackItemDrag then reports a finished resize that did
    // not move the item.
    default:
        break;
    }
    if (!out.stopped)
        out.rect = r;
    return out;
}
