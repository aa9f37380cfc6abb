/*
 * Maps a pointer position on the header to a shape, a border or a width, and a click to a new list
 * of sort keys.
 */
#include "records/lists/GridHeaderRules.h"

#include <algorithm>
#include <cmath>

GridHeaderRules::Shape GridHeaderRules::headerShape(int col, int cols, int colLeft, int colWidth, double x)
{
    double left = colLeft;
    double right = colLeft + colWidth;
    // Moving an outer edge 5000 twips away keeps the filler's right end, and below the grid's left
    // edge, out of the sizing zone.
    if (col >= cols - 1)
        right += 5000;
    if (colLeft == 0)
        left = -5000;
    if (x < left + borderZone || x > right - borderZone)
        return Sizing;
    if (col > cols - 2)
        return Arrow;
    return Hand;
}

int GridHeaderRules::dividerColumn(int col, int colLeft, int colWidth, double x)
{
    // A column from 1000 to 1800 splits at 1400: x 1399 gives the column before, x 1400 gives col.
    return colLeft + colWidth / 2.0 > x ? col - 1 : col;
}

int GridHeaderRules::draggedWidth(double x, int colLeft)
{
    return std::max(1, int(std::lround(x - colLeft)));
}

QList<GridHeaderRules::SortKey> GridHeaderRules::sortedByHeader(QList<SortKey> keys, int fieldID,
                                                                 bool startsDescending)
{
    const auto found = std::find_if(keys.begin(), keys.end(), [fieldID](const SortKey &k) { return k.fieldID == fieldID; });
    // In an empty list begin equals end, hence the second test. With keys 3, 7 a click on 7 gives
    // 7, 3.
    if (found == keys.begin() && found != keys.end()) {
        found->direction = -found->direction;
    } else {
        if (found != keys.end())
            keys.erase(found);
        keys.prepend(SortKey{fieldID, startsDescending ? -1 : 1});
    }
    while (keys.size() > mostSortKeys)
        keys.removeAt(mostSortKeys);
    return keys;
}

bool GridHeaderRules::headerClickSorts(int mouseRow, int mouseCol, int rows, int cols)
{
    return mouseRow == 0 && mouseCol < cols - 1 && rows >= 2;
}
