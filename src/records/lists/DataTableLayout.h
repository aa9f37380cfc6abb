#pragma once

#include <QList>
#include <QRectF>

// The arithmetic of the record-list panel's layout, in twips, without a window: the height of
// the tool-box frame, where the frame, the grid and the header stand in each placement, the
// width of the view box and where the tool-box items (statistics boxes) stand inside the frame.
class DataTableLayout
{
public:
    // The frame is 375 high (900 with the advanced search row open) while it has something to
    // show, else 1.
    static int FrameHeight(bool anythingShown, bool advancedOpen);

    // Where the parts of the panel stand.
    struct Panel {
        QRectF frame;          // unset (empty) when the frame is not moved
        QRectF grid;
        double headerLeft = 0;
        double headerTop = 0;
        bool moveFrame = false;
        bool moveHeader = false;
    };
    // The panel of width w and height h for the placement (1 sub-list field, 2 data-menu list,
    // 7 catalog list page; any other moves nothing); gridLeft is the grid's current left, scale
    // the screen scale factor applied to the grid's size.
    static Panel PlacePanel(int placement, double w, double h, double frameHeight, double gridLeft, double scale,
                            const QRectF &currentGrid);

    // The widest row text of the view box plus 450, at least 1500.
    static double ViewBoxWidth(double widestTextTwips);

    // A design object of the record-list tool box.
    struct Item {
        int designID = 0;
        double posX = 0;      // >= 0 from the left start; < 0 from the right limit
        double totWidth = 0;
        bool statsBox = false;
    };
    // Where an item stands: left and width, or parked (top -1000) when it does not fit.
    struct Place {
        int designID = 0;
        bool parked = false;
        double left = 0;
        double width = 0;
    };
    // Left-anchored items first, each at posX + 15 + leftStart when it ends before the right
    // limit (the right edge reached grows by every item that fits), then right-anchored ones at
    // posX + rightLimit when they start right of the edge reached. Items in the order given.
    static QList<Place> PlaceItems(const QList<Item> &items, double leftStart, double rightLimit);
};
