/*
 * Stateless decisions for the preview: callers pass in the zoom state, page boxes or page count
 * and keep the result.
 */
#include "ui/printing/PreviewRules.h"

#include <algorithm>

namespace PreviewRules {

// Left clicks step 0, 1, 2; a further left click at 2 leaves the state unchanged, so zoom becomes
// false.
int NextZoomState(int zoomState, int button, bool *zoom)
{
    int next = zoomState;
    switch (zoomState) {
    case 0:
        if (button == 1)
            next = 1;
        break;
    case 1:
        next = button == 1 ? 2 : 0;
        break;
    case 2:
        if (button == 2)
            next = 1;
        break;
    default:
        break;
    }
    if (zoom)
        *zoom = next != zoomState;
    return next;
}

int CurrentPage(const QList<PageBox> &pages, double viewportHeight)
{
    // With a viewport of 9000, a page ending at 4000 is passed over and one ending at 16150 is
    // current.
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i).top + pages.at(i).height > viewportHeight / 2)
            return i + 1;
    }
    return 0;
}

int NavigationTarget(int command, int currentPage, int pageCount)
{
    if (pageCount <= 0)
        return 0;
    switch (command) {
    case 1: return 1;
    case 2: return std::max(currentPage - 1, 1);
    case 3: return std::min(currentPage + 1, pageCount);
    case 4: return pageCount;
    default: return 0;
    }
}

} // namespace PreviewRules
