/*
 * Lays out the eight resize handles of a selection frame, finds the one nearest to a pointer and
 * decides which handles an object's frame offers. HandleRect is the base: PickNearestHandle takes
 * each shown handle's square from it, measures to the centre and adds the code from PointerCodeOf,
 * which IconKeyOf can turn into an icon key. HandlesFor answers with a list of handle numbers, the
 * form that handlesOf turns into the set PickNearestHandle reads. Nothing is kept between calls.
 */
#include "designers/surface/ResizeFrameGeometry.h"

#include "common/NumberHelpers.h"

namespace {

// The search starts from this distance and compares strictly, so a handle exactly 999 twips away
// is not picked.
constexpr int farAway = 999;
constexpr double nearEdge = 60;       // a handle's inner side from the frame's edge
// In a frame 1180 wide the right handles run from 1030 to 1120, which leaves the same 60 twips to
// the edge as on the left.
constexpr double farEdge = 150;       // from the far edge: 60 inside plus the handle
constexpr double halfHandle = 45;

} // namespace

ResizeFrameGeometry::HandleSet ResizeFrameGeometry::allHandles()
{
    HandleSet set{};
    for (int h = 1; h <= 8; ++h)
        set[h] = true;
    return set;
}

ResizeFrameGeometry::HandleSet ResizeFrameGeometry::handlesOf(const QList<int> &handles)
{
    HandleSet set{};
    for (int h : handles) {
        // Other numbers are dropped because they would index outside the nine-element set or fill
        // its unused slot 0. A repeated number changes nothing.
        if (h >= 1 && h <= 8)
            set[h] = true;
    }
    return set;
}

QRectF ResizeFrameGeometry::HandleRect(int handle, int frameWidth, int frameHeight)
{
    const double W = frameWidth;
    const double H = frameHeight;
    // A frame 1180 wide gives 545, so the handle spans 545 to 635 around the centre at 590.
    const double midX = W / 2 - halfHandle;
    const double midY = H / 2 - halfHandle;
    double left = 0;
    double top = 0;
    switch (handle) {
    case 1: left = midX; top = nearEdge; break;
    case 2: left = nearEdge; top = midY; break;
    case 3: left = W - farEdge; top = midY; break;
    case 4: left = midX; top = H - farEdge; break;
    case 5: left = nearEdge; top = nearEdge; break;
    case 6: left = W - farEdge; top = nearEdge; break;
    case 7: left = nearEdge; top = H - farEdge; break;
    case 8: left = W - farEdge; top = H - farEdge; break;
    default: return QRectF();
    }
    return QRectF(left, top, handleSize, handleSize);
}

int ResizeFrameGeometry::PointerCodeOf(int handle)
{
    switch (handle) {
    case 1:
    case 4: return 7;
    case 2:
    case 3: return 9;
    case 5:
    case 8: return 8;
    case 6:
    case 7: return 6;
    default: return 0;
    }
}

QString ResizeFrameGeometry::IconKeyOf(int pointerCode)
{
    switch (pointerCode) {
    case 6: return QStringLiteral("resizeNESW");
    case 7: return QStringLiteral("resizeV");
    case 8: return QStringLiteral("resizeNWSE");
    case 9: return QStringLiteral("resizeH");
    default: return QString();
    }
}

ResizeFrameGeometry::Pick ResizeFrameGeometry::PickNearestHandle(int frameWidth, int frameHeight,
                                                                 const HandleSet &shown, double x, double y)
{
    Pick pick;
    int best = farAway;
    for (int h = 1; h <= 8; ++h) {
        if (!shown[h])
            continue;
        const QRectF r = HandleRect(h, frameWidth, frameHeight);
        const int d = Distance(r.left() + halfHandle, r.top() + halfHandle, x, y);
        // Strictly nearer, so on a tie the handle tested first, the lower number, is kept.
        if (d < best) {
            best = d;
            pick.direction = h;
            pick.pointerCode = PointerCodeOf(h);
        }
    }
    return pick;
}

std::optional<QList<int>> ResizeFrameGeometry::HandlesFor(int kind, int dataType, int xRefType, int displayType,
                                                          int rotation)
{
    const QList<int> sides{2, 3};
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8};
    switch (kind) {
    case 2:
        switch (dataType) {
        case 1: case 10: case 11: case 16: case 20: case 21: case 22: case 25: case 30: case 35:
            return sides;
        case 2:
            return all;
        case 40:
            if (xRefType == 1 || xRefType == 2 || xRefType == 4)
                return sides;
            if (xRefType == 3 || xRefType == 5)
                return all;
            return std::nullopt;
        case 60:
            if (displayType == 2)
                return sides;
            if (displayType == 4)
                return all;
            return std::nullopt;
        default:
            return std::nullopt;
        }
    case 21:
        // At rotation 0 the line's length is its width, so the left and right handles change it.
        // Every other rotation, not just 90, gets top and bottom.
        return rotation == 0 ? sides : QList<int>{1, 4};
    case 22: case 23: case 24: case 26: case 27: case 85: case 86: case 88: case 89:
        return all;
    default:
        return std::nullopt;
    }
}
