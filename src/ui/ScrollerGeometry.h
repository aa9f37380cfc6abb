#pragma once

#include <QList>

// The scroll viewport's rules in twips, computed without a window: measuring the visible
// children, clamping a move to the pads or placing content that fits by the alignment, the
// wheel distance, the bars' ranges and values, and the distance of a bar drag.
struct ScrollerChild {
    double top = 0;     // the logical top (the child's Tag)
    int left = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
};

struct ScrollerContent {
    int childCount = 0;
    double top = 0, bottom = 0, left = 0, right = 0;
    double height() const { return bottom - top; }
    double width() const { return right - left; }
};

struct ScrollerBar {
    bool enabled = false;
    int largeChange = 0;
    int smallChange = 0;
    int value = 0;
};

class ScrollerGeometry
{
public:
    static constexpr int verticalMaximum = 10000;
    static constexpr int horizontalMaximum = 100;

    // Settings (InitScroller): pads, alignments (horizontal 2 left, 3 right, 9 centre;
    // vertical 1 top, 4 bottom, 9 centre; other values keep the request), twips per wheel step.
    int leftPad = 0, topPad = 0, rightPad = 0, bottomPad = 0;
    int horAlign = 0, verAlign = 0;
    double scrFactor = 0;
    // The visible area (ClientWidth, ClientHeight).
    int clientWidth = 0, clientHeight = 0;

    ScrollerContent measure(const QList<ScrollerChild> &children) const;
    // Replaces the requested distances by the alignment when the content fits, otherwise
    // keeps the content against its pads.
    void clampMove(const ScrollerContent &content, int &dV, int &dH) const;
    // True when the content lies inside the pads vertically (or horizontally).
    bool insideVertically(const ScrollerContent &content) const;
    bool insideHorizontally(const ScrollerContent &content) const;

    enum class Wheel { Ignore, RefreshOnly, Move };
    // The distance a wheel turn of `steps` (positive: away from the user) moves the content.
    Wheel wheelDistance(const ScrollerContent &content, int steps, int &distance) const;

    ScrollerBar verticalBar(const ScrollerContent &content) const;
    ScrollerBar horizontalBar(const ScrollerContent &content) const;
    int verticalDragDistance(const ScrollerContent &content, int value) const;
    int horizontalDragDistance(const ScrollerContent &content, int value) const;
};
