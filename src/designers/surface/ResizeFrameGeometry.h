#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

// The arithmetic of a selection frame (ucItemResizer), without a window. The frame lies 90 twips
// outside its item on every side and carries eight 90-twip square handles, numbered as the
// frame's ResizeDirection: 1 top, 2 left, 3 right, 4 bottom, 5 top-left, 6 top-right,
// 7 bottom-left, 8 bottom-right (0 none). All values are twips in the frame's own coordinates;
// the middle handles keep half twips (W / 2 is not rounded).
class ResizeFrameGeometry
{
public:
    static constexpr double margin = 90;        // frame edge to item edge
    static constexpr double handleSize = 90;

    // Which handles are shown, index 1 to 8 (index 0 unused).
    using HandleSet = std::array<bool, 9>;
    static HandleSet allHandles();
    static HandleSet handlesOf(const QList<int> &handles);

    // The frame's width and height for an item of that whole-twip size: 180 more each way.
    static int frameWidth(int itemWidth) { return itemWidth + 180; }
    static int frameHeight(int itemHeight) { return itemHeight + 180; }

    // The handle's square in a frame W x H; an empty rectangle for a number outside 1 to 8.
    static QRectF HandleRect(int handle, int frameWidth, int frameHeight);
    // The mouse pointer code of a handle: 7 north-south, 9 west-east, 8 north-west/south-east,
    // 6 north-east/south-west; 0 for no handle.
    static int PointerCodeOf(int handle);
    // The drag icon key of a pointer code ("resizeNESW", "resizeV", "resizeNWSE", "resizeH");
    // empty for every other code.
    static QString IconKeyOf(int pointerCode);

    struct Pick {
        int direction = 0;      // the chosen handle, 0 none
        int pointerCode = 0;    // its pointer code, 0 the default pointer
        bool operator==(const Pick &) const = default;
    };
    // The shown handle whose centre is nearest to (x, y) by the rounded distance, when it is
    // nearer than 999 twips; of equal distances the lower handle number.
    static Pick PickNearestHandle(int frameWidth, int frameHeight, const HandleSet &shown, double x, double y);

    // The handles a design object's frame shows: by kind, and for a field placement by its
    // field's data type, relationship kind and display type; a line by its rotation. nullopt
    // where the frame keeps the handles it has (kinds and data types without a rule).
    static std::optional<QList<int>> HandlesFor(int kind, int dataType, int xRefType, int displayType, int rotation);
};
