#include "records/lists/GridLayout.h"

#include <algorithm>

GridLayout::Places GridLayout::compute(const Input &in)
{
    Places p;
    // The pager's box lies 15 twips into the bar and its label 60 lower; under a large font the
    // bar grows so that both show whole.
    const int navigateHeight = std::max({in.navigateHeight, 15 + in.pageBoxHeight, 75 + in.pageLabelHeight});
    switch (in.placement) {
    case 1: {
        p.caption = QRect(15, 15, 0, in.captionHeight);
        const int top = in.captionHeight + 30;
        p.grid = QRect(15, top, in.width, std::max(in.height - top, smallestGrid));
        p.navigate = in.currentNavigate;
        break;
    }
    case 2:
    case 7: {
        p.grid = QRect(15, 15, std::max(in.width - 30, smallestGrid),
                       std::max(in.height - navigateHeight - 30, smallestGrid));
        p.navigate = QRect(p.grid.left(), p.grid.height() + 90, p.grid.width(), navigateHeight);
        break;
    }
    default:
        p.grid = in.currentGrid;
        p.navigate = in.currentNavigate;
        break;
    }

    // The pager, at the right end of the bar in every placement.
    p.pageBox = QRect(p.navigate.width() - 2600 - std::max(0, in.pageBoxWidth - pageBoxWidth), 15, in.pageBoxWidth, 0);
    p.pageLabel = QRect(p.pageBox.left() - in.pageLabelWidth - 60, p.pageBox.top() + 60, in.pageLabelWidth, 0);
    QRect button(p.pageBox.left() + in.pageBoxWidth + 150, 15, pageButtonWidth, pageButtonHeight);
    QRect *buttons[] = {&p.firstPage, &p.previousPage, &p.nextPage, &p.lastPage};
    for (QRect *b : buttons) {
        *b = button;
        button.moveLeft(button.left() + 30 + pageButtonWidth);
    }

    // The own scroll bars over the grid, leaving the corner to the mask (345 = 75 + 270).
    const QRect &g = p.grid;
    p.hBar = QRect(g.left() + 45, g.top() + g.height() - in.hBarHeight - 45, std::max(g.width() - 345, 1),
                   in.hBarHeight);
    p.vBar = QRect(g.left() + g.width() - in.vBarWidth - 30, g.top() + 45, in.vBarWidth,
                   std::max(g.height() - 345, 1));
    p.mask = QRect(g.left() + g.width() - 300, g.top() + g.height() - 300, 270, 270);
    return p;
}
