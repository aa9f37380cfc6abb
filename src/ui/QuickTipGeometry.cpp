/*
 * Turns the tip's measured size, an anchor point and a direction into twip coordinates for the
 * whole balloon. compute fixes the sizes first, then, for directions 5 to 8, the pointer's edges,
 * its fill rows and the control's size and place, and last the inner parts, which hang on the
 * balloon's corner and on one another. Without a pointer the corner stays at 15, 15 and the
 * control's size and place stay 0. Nothing is kept between calls.
 */
#include "ui/QuickTipGeometry.h"

#include <cmath>

namespace QuickTipGeometry {

int nearest(double x)
{
    return int(std::nearbyint(x));   // the default rounding mode rounds halves to even
}

// Both comparisons are strict, so an anchor exactly on a middle line counts as right or lower.
int chooseDirection(double anchorX, double anchorY, double containerWidth, double containerHeight)
{
    const bool left = anchorX < containerWidth / 2;
    const bool upper = anchorY < containerHeight / 2;
    if (left)
        return upper ? 5 : 7;
    return upper ? 6 : 8;
}

namespace {

// Solves the edge's straight line for x at height y. The edge must not be level, since its height
// is the divisor; compute passes the sloped edge, which spans 300 twips.
double edgeX(const QuickTipLine &edge, double y)
{
    return edge.x1 + (y - edge.y1) * double(edge.x2 - edge.x1) / double(edge.y2 - edge.y1);
}

} // namespace

QuickTipLayout compute(const QuickTipInput &in)
{
    QuickTipLayout out;
    const int off = in.buttonMode ? in.collapsedWidth : 0;
    // The padding grows with the text: a tipHeight of 1200 gives 60 + 90 = 150. With a
    // webLinkHeight of 15, Hb is then 15 + 225 + 75 + 1200 + 300 = 1815 and P is 121 + 120 = 241.
    out.pad = nearest(in.tipHeight / 20.0 + 90);
    const int pad = out.pad;
    const int Wb = in.tipWidth + 2 * pad;
    const int Hb = in.webLinkHeight + titleHeight + 75 + in.tipHeight + 2 * pad;
    const int P = nearest(Hb / 15.0 + 120);
    out.balloonWidth = Wb;
    out.balloonHeight = Hb;
    out.pointerOffset = P;

    const int dir = in.direction;
    out.hasPointer = dir >= 5 && dir <= 8;
    if (out.hasPointer) {
        const bool pointerLeft = dir == 5 || dir == 7;
        out.balloonLeft = pointerLeft ? off + 750 : 15;
        out.balloonTop = 15;
        out.controlHeight = Hb + 75;
        out.controlWidth = Wb + off + (dir == 5 ? 810 : 780);
        switch (dir) {
        case 5:
            out.lnTop = {off + 15, P, off + 765, P};
            out.lnDown = {off + 15, P, off + 765, P + 300};
            break;
        case 6:
            out.lnTop = {Wb + 15, P, Wb + 765, P};
            out.lnDown = {Wb + 15, P + 300, Wb + 765, P};
            break;
        case 7:
            out.lnTop = {off + 15, Hb - P, off + 765, Hb - P - 300};
            out.lnDown = {off + 15, Hb - P, off + 765, Hb - P};
            break;
        default:
            out.lnTop = {Wb + 15, Hb - P - 300, Wb + 765, Hb - P};
            out.lnDown = {Wb + 15, Hb - P, Wb + 765, Hb - P};
            break;
        }

        // Fill rows between the two edges, 15 twips apart.
        const bool upperPointer = dir == 5 || dir == 6;
        // One pointer edge is level and the other sloped, and each row runs between the sloped
        // edge and the balloon. In direction 5 the row at P + 150 meets the slope at off + 390, so
        // it is drawn from off + 420 to off + 765.
        const QuickTipLine &sloped = upperPointer ? out.lnDown : out.lnTop;
        const int firstY = upperPointer ? P + 15 : nearest(Hb - P - 285);
        const int lastY = upperPointer ? P + 285 : nearest(Hb - P - 15);
        for (int y = firstY; y <= lastY; y += 15) {
            const double e = edgeX(sloped, y);
            int x1, x2;
            if (pointerLeft) {
                x1 = nearest(e + 30);
                x2 = dir == 5 ? off + 765 : off + 780;
            } else {
                x1 = Wb;
                x2 = nearest(e - 15);
            }
            out.fillRows << QuickTipLine{x1, y, x2, y};
        }

        const int w = out.controlWidth;
        const int h = out.controlHeight;
        const double ax = in.anchorX;
        const double ay = in.anchorY;
        double left = 0, top = 0;
        if (!in.buttonMode) {
            left = pointerLeft ? ax : ax - w;
            top = upperPointer ? ay - P : ay - h + P;
        } else {
            switch (dir) {
            case 5: left = ax + 30; top = ay - 150; break;
            case 6: left = ax - w + off; top = ay - 150; break;
            case 7: left = ax; top = ay - h + 450; break;
            default: left = ax - w + off; top = ay - h + 450; break;
            }
            // Offsets the shifts just made, so that the show-tip button stays by the anchor while
            // the control grows around it: for upper directions ay - 150 + 150 gives ay again.
            out.showTipLeft = pointerLeft ? 15 : w + 15 - off;
            out.showTipTop = upperPointer ? 150 : h + 15 - 450;
        }
        out.controlLeft = nearest(left);
        out.controlTop = nearest(top);
    }

    // The parts inside the balloon, for every direction.
    const int bl = out.balloonLeft;
    const int bt = out.balloonTop;
    out.shadow1 = {bl + 30, bt + 30, Wb, Hb};
    out.shadow2 = {bl + 60, bt + 60, Wb, Hb};
    out.picture = {bl + pad, bt + pad, pictureSize, pictureSize};
    const int titleLeft = out.picture.left + pictureSize + 150;
    // Placed before the title, whose width ends 60 twips short of this button; qMax keeps that
    // width from going negative in a narrow balloon.
    out.closeButton = {bl + Wb - closeButtonSize - pad, bt + pad, closeButtonSize, closeButtonSize};
    out.title = {titleLeft, bt + pad, qMax(0, out.closeButton.left - titleLeft - 60), titleHeight};
    out.textBox = {bl + pad, out.title.top + titleHeight + 75, in.tipWidth, in.tipHeight};
    out.webLink = {out.textBox.left, out.textBox.top + in.tipHeight + 30, in.webLinkWidth, in.webLinkHeight};
    return out;
}

} // namespace QuickTipGeometry
