#pragma once

#include <QRect>

// Where a record grid places its parts, in twips within the control, without a window. The
// own scroll bars lie inside the grid's area, over the grid, with a mask in the corner between
// them; the pager sits at the right end of the navigation bar under the grid.
class GridLayout
{
public:
    // What the layout reads: the placement (1 sub-list field, 2 data-menu list, 7 catalog list
    // page; other codes leave the grid where it is), the control's size, the sizes of the parts
    // that keep their own, and the grid's present place.
    struct Input {
        int placement = 7;
        int width = 0;
        int height = 0;
        int captionHeight = 0;      // the caption sized to its text
        int navigateHeight = 0;     // as designed; the bar grows to hold the pager's parts
        int pageBoxWidth = 0;
        int pageLabelWidth = 0;
        int pageBoxHeight = 0;      // the page box and its label sized to the user's font
        int pageLabelHeight = 0;
        int hBarHeight = 0;
        int vBarWidth = 0;
        QRect currentGrid;
        QRect currentNavigate;
    };
    struct Places {
        QRect caption;   // only its position is set (15, 15)
        QRect grid;
        QRect navigate;  // left where it is outside placements 2 and 7 (hidden in 1)
        QRect pageBox, pageLabel;
        QRect firstPage, previousPage, nextPage, lastPage;
        QRect hBar, vBar, mask;
    };
    // The page box's width as designed; a box widened for the digits of its last page grows to
    // the left, the page buttons staying where they are.
    static constexpr int pageBoxWidth = 735;
    static constexpr int pageButtonWidth = 400;
    static constexpr int pageButtonHeight = 300;
    static constexpr int smallestGrid = 150;

    static Places compute(const Input &in);
};
