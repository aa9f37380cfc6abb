/*
 * Converts between bar values and visible columns or rows; verticalBar and topRowOf reverse each
 * other, apart from rounding and clamping, while rows exceed fit.
 */
#include "records/lists/GridScrollRules.h"

#include <algorithm>
#include <cmath>

int GridScrollRules::totalWidth(const QList<int> &fieldWidths)
{
    int total = 0;
    for (int w : fieldWidths)
        total += w;
    return total;
}

int GridScrollRules::firstColumnAt(const QList<int> &fieldWidths, int barValue)
{
    if (fieldWidths.isEmpty())
        return 0;
    const double S = std::max(0.0, double(barValue) / barMaximum * totalWidth(fieldWidths));
    double sum = 0;
    for (int c = 0; c < fieldWidths.size(); ++c) {
        sum += fieldWidths.at(c);
        // Widths 100, 200, 300 at bar value 50 give S = 300, which is reached at column 1.
        if (sum >= S)
            return c;
    }
    return int(fieldWidths.size()) - 1;
}

int GridScrollRules::horizontalPageStep(int visibleWidth, int totalWidth)
{
    const int hidden = totalWidth - visibleWidth;
    if (hidden <= 15)
        return 0;
    return int(std::nearbyint(std::min<double>(double(visibleWidth) * barMaximum / hidden, largestPageStep)));
}

int GridScrollRules::rowsThatFit(int gridHeight, int hBarHeight, int rowHeight)
{
    if (rowHeight <= 0)
        return 0;
    // The 1 taken off is the header: (3850 - 275 - 75) / 350 is 10, so 9 data rows fit. A very low
    // grid can give a negative count, which verticalBar raises to 0 for its page step.
    return int(std::floor(double(gridHeight - hBarHeight - 75) / rowHeight)) - 1;
}

GridScrollRules::VerticalBar GridScrollRules::verticalBar(int rows, int fit, int topRow)
{
    VerticalBar bar;
    const int N = rows - fit;
    if (N <= 0)
        return bar;
    // Values given to a bar are whole numbers, rounded halves to even.
    bar.pageStep = int(std::nearbyint(std::min<double>(double(std::max(fit, 0)) / N * barMaximum, largestPageStep)));
    bar.smallStep = int(std::nearbyint(bar.pageStep / 5.0));
    // With 30 rows and 10 fitting, topRow 6 gives 5 x 100 / 20 = 25.
    bar.value = std::clamp(int(std::nearbyint(double(topRow - 1) * barMaximum / N)), 0, barMaximum);
    return bar;
}

int GridScrollRules::topRowOf(int barValue, int rows, int fit)
{
    // nearbyint rounds a half to the even neighbour.
    const int top = int(std::nearbyint(double(barValue) * (rows - fit) / barMaximum + 1));
    // The inner max keeps the upper bound at 1 for an empty grid, since clamp needs a low bound no
    // greater than the high one.
    return std::clamp(top, 1, std::max(1, rows));
}
