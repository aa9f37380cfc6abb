#pragma once

#include <QList>

// What the pointer does on a record grid's header row, without a window: the pointer shape,
// the border a drag or a double-click resizes, the sort keys after a header click and the
// width that fits a column. Positions and widths are twips within the grid.
class GridHeaderRules
{
public:
    // Pointer shapes: the arrow, the west-east sizing arrow, the hand.
    enum Shape { Arrow = 0, Sizing = 9, Hand = 99 };
    // The zone on either side of a border that sizes.
    static constexpr int borderZone = 50;
    // The most sort keys a header click leaves.
    static constexpr int mostSortKeys = 5;

    // The shape over the header cell of column col (left edge colLeft, width colWidth) of a
    // grid of cols columns (the last the filler) at x: sizing near a border but at the grid's
    // left edge and right of the filler; the arrow over the filler; else the hand.
    static Shape headerShape(int col, int cols, int colLeft, int colWidth, double x);
    // The column whose right border a press at x in column col (left edge colLeft, width
    // colWidth) moves: the column before it left of the middle, else col.
    static int dividerColumn(int col, int colLeft, int colWidth, double x);
    // A dragged border at x: the new width of the column whose left edge is colLeft; at least 1.
    static int draggedWidth(double x, int colLeft);

    // A sort key: the field and its direction (1 ascending, -1 descending).
    struct SortKey {
        int fieldID = 0;
        int direction = 1;
        bool operator==(const SortKey &other) const = default;
    };
    // A click on the header of a field: the first key reverses; a field further down, or not
    // yet a key, moves or comes to the front with its starting direction (descending for dates
    // and date-times); at most five keys stay.
    static QList<SortKey> sortedByHeader(QList<SortKey> keys, int fieldID, bool startsDescending);
    // Whether a header click sorts: on the header row, not the filler, with data rows.
    static bool headerClickSorts(int mouseRow, int mouseCol, int rows, int cols);
};
