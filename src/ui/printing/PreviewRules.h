#pragma once

#include <QList>

// The rules of the basic preview window that need no widget: the click zoom, the current page
// of the stack and the page a navigation command goes to.
namespace PreviewRules {

// Zoom states: 0 whole page, 1 page width, 2 twice the page width. A click with a button (1
// left, 2 right, any other) gives the next state; zoom tells whether the preview is rendered
// anew.
int NextZoomState(int zoomState, int button, bool *zoom);

// The page whose bottom (its top plus its outer height, twips in the viewport) is the first
// below half the viewport's height; pages count from 1; 0 when none qualifies.
struct PageBox {
    double top = 0;
    double height = 0;
};
int CurrentPage(const QList<PageBox> &pages, double viewportHeight);

// The page a command goes to: 1 first, 2 previous, 3 next, 4 last; 0 when there are no pages.
int NavigationTarget(int command, int currentPage, int pageCount);

} // namespace PreviewRules
