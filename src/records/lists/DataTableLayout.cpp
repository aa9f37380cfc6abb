/*
 * Computes positions and sizes for a table's panel and the items along it, from numbers alone and
 * without shared state. The height from FrameHeight is meant for PlacePanel, which sets the grid
 * below the frame.
 */
#include "records/lists/DataTableLayout.h"

#include <QtMath>

#include <algorithm>

namespace {

constexpr double frameLeftOnPage = 120;
constexpr double frameTopOnPage = 650;
constexpr double headerTop = 200;
constexpr double headerIndent = 30;
constexpr double pageBottomMargin = 120;
constexpr double viewBoxMinimum = 1500;
constexpr double viewBoxPadding = 450;
constexpr double itemGap = 15;
constexpr double statsBoxExtra = 300;

} // namespace

int DataTableLayout::FrameHeight(bool anythingShown, bool advancedOpen)
{
    if (!anythingShown)
        return 1;
    return advancedOpen ? 900 : 375;
}

// Placements other than 1, 2 and 7 return the current grid unchanged. The scale enlarges the
// grid's width and height, not its position.
DataTableLayout::Panel DataTableLayout::PlacePanel(int placement, double w, double h, double frameHeight,
                                                   double gridLeft, double scale, const QRectF &currentGrid)
{
    Panel p;
    p.grid = currentGrid;
    switch (placement) {
    case 1:
        p.grid = QRectF(0, 0, w * scale, h * scale);
        break;
    case 2: {
        p.moveFrame = true;
        p.frame = QRectF(gridLeft, 0, w, frameHeight);
        const double top = frameHeight;
        p.grid = QRectF(0, top, w * scale, std::max(h - top, 1.0) * scale);
        break;
    }
    case 7: {
        p.moveFrame = true;
        p.frame = QRectF(frameLeftOnPage, frameTopOnPage, std::max(w - 2 * gridLeft, 1.0), frameHeight);
        // With a frame height of 375 the grid starts at 1025; for h = 5000 that leaves 5000 - 1025
        // - 120 = 3855 before scaling. The minimum of 1 avoids a negative size.
        const double top = frameTopOnPage + frameHeight;
        p.grid = QRectF(frameLeftOnPage, top, p.frame.width() * scale,
                        std::max(h - top - pageBottomMargin, 1.0) * scale);
        p.moveHeader = true;
        p.headerLeft = p.grid.left() + headerIndent;
        p.headerTop = headerTop;
        break;
    }
    default:
        break;
    }
    return p;
}

double DataTableLayout::ViewBoxWidth(double widestTextTwips)
{
    return std::max(widestTextTwips + viewBoxPadding, viewBoxMinimum);
}

// A negative posX counts from the right limit. Those items come second, because they must clear
// the final rightEdge. Items without statsBox are not returned but still push that edge.
QList<DataTableLayout::Place> DataTableLayout::PlaceItems(const QList<Item> &items, double leftStart,
                                                          double rightLimit)
{
    QList<Place> places;
    double rightEdge = leftStart;
    for (const Item &item : items) {
        if (item.posX < 0)
            continue;
        const double x = qRound(item.posX + itemGap + leftStart);
        const double w = qRound(item.totWidth);
        Place place{item.designID, true, 0, 0};
        // With leftStart 100 and rightLimit 5000, an item at 200 of width 1000 gets x = 315. It
        // ends at 1315, fits, and moves rightEdge to 1615.
        if (x + w < rightLimit) {
            place = Place{item.designID, false, x, item.totWidth + statsBoxExtra};
            rightEdge = std::max(rightEdge, x + w + statsBoxExtra);
        }
        if (item.statsBox)
            places << place;
    }
    for (const Item &item : items) {
        if (item.posX >= 0)
            continue;
        const double x = qRound(item.posX + rightLimit);
        Place place{item.designID, true, 0, 0};
        if (x > rightEdge)
            place = Place{item.designID, false, x, item.totWidth + statsBoxExtra};
        if (item.statsBox)
            places << place;
    }
    return places;
}
