/*
 * Computes the order, texts, widths and positions of tool box items without touching a window. The
 * sign of posX decides the side of a box in sorting, in the move checks and in renumbering, so a
 * box keeps its side until its sign is changed elsewhere. SortedToolboxItems gives the row order
 * that CanMoveUp, CanMoveDown and RenumberToolboxItems expect. RenumberToolboxItems then turns
 * that order back into positions, using TotalWidth for the shown boxes.
 */
#include "ToolboxLayout.h"

#include "common/CollectionHelpers.h"
#include "common/NumberHelpers.h"

#include <algorithm>
#include <cmath>

QList<dbDesObject *> ToolboxLayout::SortedToolboxItems(const KeyedCollection<dbDesObject *> &items)
{
    QList<dbDesObject *> result;
    for (dbDesObject *item : items.items())
        if (item->displayLocation == dlToolBox)
            result.append(item);
    std::stable_sort(result.begin(), result.end(), [](const dbDesObject *a, const dbDesObject *b) {
        return SortKey(*a) < SortKey(*b);
    });
    return result;
}

double ToolboxLayout::SortKey(const dbDesObject &item)
{
    // Lifts right boxes above left ones: -3000 becomes 147000 and -500 becomes 149500, so the box
    // farther from the right end comes first. Left positions must stay below the lifted values for
    // this to hold.
    return item.posX < 0 ? double(item.posX) + 150000.0 : double(item.posX);
}

QString ToolboxLayout::RowText(const dbDesObject &item)
{
    return item.isVisible ? item.labelText : item.labelText + InvisibleSuffix();
}

QString ToolboxLayout::RowTextForVisibility(const QString &rowText, bool visible)
{
    QString text = rowText;
    if (visible)
        return text.remove(InvisibleSuffix());
    return text.contains(InvisibleSuffix()) ? text : text + InvisibleSuffix();
}

int ToolboxLayout::BoxWidthTwips(const QString &pixelsText)
{
    // The text "20" is raised to 25 pixels and gives 375 twips; "400" is cut to 300 and gives
    // 4500.
    const double pixels = LimitValue<double>(LeadingNumber(pixelsText), kMinBoxPixels, kMaxBoxPixels);
    return int(std::nearbyint(pixels * kTwipsPerPixel));
}

QString ToolboxLayout::NextStatsLabel(int *counter, const QStringList &statsRowTexts)
{
    for (;;) {
        // The counter is left on the number returned: starting from 2 with "Stats-3" listed, the
        // result is "Stats-4" and the counter is 4.
        ++*counter;
        const QString label = QStringLiteral("Stats-%1").arg(*counter);
        if (!statsRowTexts.contains(label, Qt::CaseSensitive))
            return label;
    }
}

bool ToolboxLayout::CanMoveUp(const QList<dbDesObject *> &rows, int index)
{
    if (index < 1 || index >= rows.size())
        return false;
    return !(rows.at(index)->posX < 0 && rows.at(index - 1)->posX >= 0);
}

bool ToolboxLayout::CanMoveDown(const QList<dbDesObject *> &rows, int index)
{
    if (index < 0 || index >= rows.size() - 1)
        return false;
    return !(rows.at(index)->posX >= 0 && rows.at(index + 1)->posX < 0);
}

float ToolboxLayout::TotalWidth(const dbDesObject &box, const TextWidthMeasure &measure)
{
    const double caption = measure ? measure(box.labelText + QLatin1Char(':')) : 0.0;
    return float(caption + box.controlWidth + 60);
}

void ToolboxLayout::RenumberToolboxItems(const QList<dbDesObject *> &rows,
                                         const TextWidthMeasure &measure)
{
    // Two shown left boxes with a total width of 1000 land at 1 and at 1376, which is 1 + 1000 +
    // 375.
    double position = 1;
    for (dbDesObject *box : rows) {
        if (box->posX < 0)
            continue;
        box->posX = float(position);
        if (box->isVisible) {
            box->totWidth = TotalWidth(*box, measure);
            position = std::nearbyint(position + box->totWidth + kBoxGap);
        }
    }
    // Walked from the last row back, because that box stands nearest the right end: two boxes 1000
    // wide get -1001 and then -2376.
    double distance = 1;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        dbDesObject *box = *it;
        if (box->posX >= 0)
            continue;
        if (box->isVisible)
            box->totWidth = TotalWidth(*box, measure);
        distance += std::nearbyint(box->totWidth);
        box->posX = float(-distance);
        distance += kBoxGap;
    }
}
