#pragma once

#include <QRect>

class QWidget;

// The placement of the custom report preview window, kept in the "Pref" settings
// initPrPreviewWidth, initPrPreviewHeight, initPrPreviewPosX, initPrPreviewPosY (twips) and
// initPrPreviewMaximized (0 or 1).
namespace PreviewPlacement {

// The stored placement, twips; a position of -1 stands for "not stored".
struct Stored {
    int width = 13500;
    int height = 9000;
    int left = -1;
    int top = -1;
    bool maximized = false;
};

// The window's rectangle in twips within a work area of that size (twips, from its corner):
// width and height at most the work area's; a position not stored centres the window; a
// stored one is kept so that the whole window lies inside the work area.
QRect RestoredRect(const Stored &stored, int workAreaWidth, int workAreaHeight);

} // namespace PreviewPlacement

// Mode 37 restores the placement of the custom preview window (frmReportPreview) from the
// settings: size and place limited to the screen's work area, then maximised when it was.
// Mode 38 saves it: the maximised flag, then, from the normal state, width, height, left and
// top. Any other form or mode: nothing.
void SaveRestorePreviewPlacement(QWidget *form, int mode);
