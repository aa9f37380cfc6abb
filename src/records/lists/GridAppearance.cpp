/*
 * Supplies a grid's colours by state, passing the cell, empty-area and header fills through
 * SurfaceColours::plainFill under a palette role while the caption text and the selection fill
 * stay as written.
 */
#include "records/lists/GridAppearance.h"

#include "ui/SurfaceColours.h"

QColor GridAppearance::cellBackground()
{
    return SurfaceColours::plainFill(QColor(255, 255, 255), QPalette::Base).background;
}

QColor GridAppearance::emptyAreaBackground()
{
    return SurfaceColours::plainFill(QColor(240, 240, 240), QPalette::Window).background;
}

GridAppearance::State GridAppearance::forActivityState(int actState)
{
    State s;
    switch (actState) {
    case 1:
    case 2:
        s.known = true;
        s.captionText = QColor(0, 0, 0);
        s.headerText = QColor(255, 255, 230);
        s.headerBackground = QColor(86, 139, 226);
        s.selectionBackground = QColor(192, 242, 192);
        break;
    case 0:
    case 3:
        s.known = true;
        // The two grey states differ only in the caption: 0 disables it and keeps its text black,
        // 3 keeps it enabled with grey text.
        s.captionEnabled = actState == 3;
        s.captionText = actState == 3 ? QColor(128, 128, 128) : QColor(0, 0, 0);
        s.navigateEnabled = false;
        s.headerText = QColor(252, 252, 252);
        s.headerBackground = QColor(132, 132, 132);
        s.selectionBackground = QColor(221, 221, 221);
        break;
    default:
        break;
    }
    // An unlisted state skips this because its header colours are still unset.
    if (s.known) {
        const SurfaceColours header = SurfaceColours::plainFill(s.headerBackground, QPalette::Button, s.headerText);
        s.headerBackground = header.background;
        s.headerText = header.text;
    }
    return s;
}
