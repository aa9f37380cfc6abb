/*
 * Works out how far scrolled content may move and what its scroll bars show. measure reduces the
 * visible children to one bounding box, and the other methods compare that box with the pads and
 * the client size, which must be set beforehand. Distances are added to the content's position, so
 * a positive one moves it down or right. The bar values and the drag distances are inverse
 * calculations and have to change together.
 */
#include "ui/ScrollerGeometry.h"

#include "ui/QuickTipGeometry.h"

#include <algorithm>

namespace {

int nearest(double x)
{
    return QuickTipGeometry::nearest(x);
}

} // namespace

ScrollerContent ScrollerGeometry::measure(const QList<ScrollerChild> &children) const
{
    ScrollerContent c;
    // Starts with the limits reversed, so that the first visible child within this range replaces
    // all four.
    c.top = c.left = 245000;
    c.bottom = c.right = -245000;
    for (const ScrollerChild &child : children) {
        if (!child.visible)
            continue;
        c.top = std::min(c.top, child.top);
        c.bottom = std::max(c.bottom, child.top + child.height);
        c.left = std::min(c.left, double(child.left));
        c.right = std::max(c.right, double(child.left + child.width));
        ++c.childCount;
    }
    // With no visible child the reversed limits would give a height of -490000; an empty box at
    // the pads has height and width 0.
    if (c.childCount == 0) {
        c.top = c.bottom = topPad;
        c.left = c.right = leftPad;
    }
    return c;
}

void ScrollerGeometry::clampMove(const ScrollerContent &c, int &dV, int &dH) const
{
    // Content that fits ignores the requested distance and is aligned. Centring leaves the pads
    // out: a client height of 1000, content height 400 and top 50 give 600 / 2 - 50 = 250.
    if (topPad + c.height() + bottomPad < clientHeight) {
        switch (verAlign) {
        case 1: dV = nearest(topPad - c.top); break;
        case 4: dV = nearest(clientHeight - c.bottom - bottomPad); break;
        case 9: dV = nearest((clientHeight - c.height()) / 2 - c.top); break;
        default: break;
        }
    } else {
        // With no pads, a top at -100 and a request of 300 are cut to 100. The bottom check that
        // follows does not undo this, because the content is at least as high as the space between
        // the pads.
        if (c.top + dV > topPad)
            dV = nearest(topPad - c.top);
        if (c.bottom + dV < clientHeight - bottomPad)
            dV = nearest(clientHeight - c.bottom - bottomPad);
    }
    if (leftPad + c.width() + rightPad < clientWidth) {
        switch (horAlign) {
        case 2: dH = nearest(leftPad - c.left); break;
        case 3: dH = nearest(clientWidth - c.right - rightPad); break;
        case 9: dH = nearest((clientWidth - c.width()) / 2 - c.left); break;
        default: break;
        }
    } else {
        if (c.left + dH > leftPad)
            dH = nearest(leftPad - c.left);
        if (c.right + dH < clientWidth - rightPad)
            dH = nearest(clientWidth - c.right - rightPad);
    }
}

bool ScrollerGeometry::insideVertically(const ScrollerContent &c) const
{
    return c.bottom <= clientHeight - bottomPad && c.top >= topPad;
}

bool ScrollerGeometry::insideHorizontally(const ScrollerContent &c) const
{
    return c.right <= clientWidth - rightPad && c.left >= leftPad;
}

ScrollerGeometry::Wheel ScrollerGeometry::wheelDistance(const ScrollerContent &c, int steps, int &distance) const
{
    distance = 0;
    if (c.childCount == 0 || insideVertically(c))
        return Wheel::Ignore;
    int d = nearest(scrFactor * steps);
    // A turn of zero or less moves the content up, but no further than its bottom reaching the
    // lower pad: with client height 1000, no pads and bottom at 1100, -300 becomes -100.
    if (d <= 0) {
        if (c.bottom <= clientHeight - bottomPad)
            return Wheel::Ignore;
        if (c.bottom + d < clientHeight - bottomPad)
            d = nearest(clientHeight - c.bottom - bottomPad);
    } else {
        if (c.top >= topPad)
            return Wheel::RefreshOnly;
        if (c.top + d > topPad)
            d = nearest(topPad - c.top);
    }
    distance = d;
    return Wheel::Move;
}

ScrollerBar ScrollerGeometry::verticalBar(const ScrollerContent &c) const
{
    ScrollerBar bar;
    const double total = c.height() + topPad + bottomPad;
    // Overflow of up to 15 twips shows no bar, which also keeps the divisor below above 15.
    if (total <= clientHeight + 15)
        return bar;
    bar.enabled = true;
    // A client height of 3000 and a total of 9000 give 10000 * 3000 / 6000 = 5000, and a small
    // change of 1000. The cap matters when the overflow is small and the quotient grows large.
    bar.largeChange = int(std::min(double(verticalMaximum) * clientHeight / (total - clientHeight), 30000.0));
    bar.smallChange = bar.largeChange / 5;
    bar.value = nearest(verticalMaximum * (topPad - c.top) / (total - clientHeight));
    return bar;
}

ScrollerBar ScrollerGeometry::horizontalBar(const ScrollerContent &c) const
{
    ScrollerBar bar;
    const double total = c.width() + leftPad + rightPad;
    if (total <= clientWidth + 15)
        return bar;
    bar.enabled = true;
    bar.largeChange = int(std::min(double(horizontalMaximum) * clientWidth / (total - clientWidth), 30000.0));
    bar.smallChange = bar.largeChange / 5;
    // The 100 here has to equal horizontalMaximum, by which horizontalDragDistance divides.
    bar.value = nearest((leftPad - c.left) * 100 / (total - clientWidth));
    return bar;
}

// Finds the top that belongs to the bar value and subtracts the present one. With client height
// 3000, content height 9000, no pads and top at -1000, value 5000 means a top of -3000, so the
// distance is -2000.
int ScrollerGeometry::verticalDragDistance(const ScrollerContent &c, int value) const
{
    return nearest(double(value) * (clientHeight - topPad - c.height() - bottomPad) / verticalMaximum
                   + topPad - c.top);
}

int ScrollerGeometry::horizontalDragDistance(const ScrollerContent &c, int value) const
{
    return nearest(double(value) * (clientWidth - leftPad - c.width() - rightPad) / horizontalMaximum
                   + leftPad - c.left);
}
