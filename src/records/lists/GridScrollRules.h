#pragma once

#include <QList>

// The arithmetic of a record grid's own scroll bars, in twips, without a window. Both bars run
// from 0 to their maximum of 100; the vertical bar gives the first visible data row in percent
// of the rows that do not fit, the horizontal bar the first visible column in whole columns.
class GridScrollRules
{
public:
    static constexpr int barMaximum = 100;
    // The page step of either bar is at most this.
    static constexpr int largestPageStep = 30000;

    // The first field column at which the running sum of the widths reaches the scroll
    // position: the bar's value / maximum x the total width (never below 0). The last column
    // when the sum never reaches it; 0 without columns.
    static int firstColumnAt(const QList<int> &fieldWidths, int barValue);
    // The total width of the field columns.
    static int totalWidth(const QList<int> &fieldWidths);
    // The horizontal page step when the fields are wider than the visible width W by more than
    // 15 twips; 0 otherwise (the bar is then disabled).
    static int horizontalPageStep(int visibleWidth, int totalWidth);

    // The data rows that fit below the header: Int((grid height - horizontal bar height - 75) /
    // row height) - 1.
    static int rowsThatFit(int gridHeight, int hBarHeight, int rowHeight);
    // With `rows` data rows of which `fit` fit (fit < rows): the page step, the small step and
    // the value of the vertical bar for the first visible row.
    struct VerticalBar {
        int pageStep = 0;
        int smallStep = 0;
        int value = 0;
    };
    static VerticalBar verticalBar(int rows, int fit, int topRow);
    // The first visible data row of a vertical bar value: value x (rows - fit) / 100 + 1, the
    // nearest whole number (a half to the even neighbour), within 1 and rows.
    static int topRowOf(int barValue, int rows, int fit);
};
