/*
 * Turns slider positions, stored texts, mouse releases and file counts into the sizes, choices and
 * flags the gallery window acts on. Only Selection keeps state, one flag per tile; reset must size
 * it before a tile can be selected. Tiles, menu entries and slider positions count from 1, so the
 * lookups subtract 1.
 */
#include "records/gallery/FileGalleryRules.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace FileGalleryRules {

int clampSliderPosition(int position)
{
    return std::clamp(position, 1, 4);
}

int tileSizeOf(int sliderPosition)
{
    static const int sizes[] = {1500, 2250, 3000, 4500};
    return sizes[clampSliderPosition(sliderPosition) - 1];
}

QString tileSizeName(int sliderPosition)
{
    static const char *const names[] = {"Small", "Medium", "Large", "Largest"};
    return QString::fromLatin1(names[clampSliderPosition(sliderPosition) - 1]);
}

int columnsFor(int areaWidth, int scrollBarWidth, int tileSize)
{
    // The bar's width comes off first: 12300 wide with a bar of 270 leaves 11880, and tiles of
    // 2250 with a pitch of 2700 give 4 columns.
    const int pitch = tileSize + 450;
    const int room = areaWidth - 150 - scrollBarWidth;
    return std::max(1, room > 0 ? room / pitch : 0);
}

int rowPitch(int tileSize)
{
    return tileSize + 525;
}

int contentHeight(int rows, int tileSize)
{
    return rows > 0 ? rows * rowPitch(tileSize) - 75 : 0;
}

int rowsFor(int tiles, int columns)
{
    if (tiles <= 0)
        return 0;
    columns = std::max(1, columns);
    // Rounds up so that a part-filled last row counts: 11 tiles in 4 columns give 14 / 4 = 3.
    return (tiles + columns - 1) / columns;
}

int wheelStep(int tileSize)
{
    return static_cast<int>(std::nearbyint(rowPitch(tileSize) / 2.0));   // default rounding: halves to even
}

int rowsPerPageEntry(int entry)
{
    static const int rows[] = {1, 5, 10, 25};
    return rows[std::clamp(entry, 1, 4) - 1];
}

int rowsPerPageOf(const QString &stored, int &checkedEntry)
{
    bool ok = false;
    const double number = stored.trimmed().toDouble(&ok);
    const int rows = ok ? static_cast<int>(std::nearbyint(number)) : 0;
    // Entry 2 stands unless a row count matches: "9.6" rounds to 10 and checks entry 3, while "7"
    // or unreadable text stays at 5 rows.
    checkedEntry = 2;
    for (int entry = 1; entry <= 4; ++entry) {
        if (rowsPerPageEntry(entry) == rows)
            checkedEntry = entry;
    }
    return rowsPerPageEntry(checkedEntry);
}

int sortCriterionOf(const QString &stored)
{
    const int value = stored.trimmed().toInt();
    return value >= 1 && value <= 3 ? value : 3;
}

void Selection::reset(int tileCount)
{
    m_selected.assign(static_cast<size_t>(std::max(0, tileCount)), false);
}

bool Selection::isSelected(int tile) const
{
    return tile >= 1 && tile <= tileCount() && m_selected[static_cast<size_t>(tile - 1)];
}

int Selection::count() const
{
    return static_cast<int>(std::count(m_selected.begin(), m_selected.end(), true));
}

int Selection::onlySelected() const
{
    if (count() != 1)
        return 0;
    return static_cast<int>(std::find(m_selected.begin(), m_selected.end(), true) - m_selected.begin()) + 1;
}

bool Selection::releaseOverTile(int tile, Button button, bool ctrl)
{
    if (tile < 1 || tile > tileCount())
        return false;
    const auto index = static_cast<size_t>(tile - 1);
    if (button == Button::Right) {
        if (!m_selected[index]) {
            unselectAll();
            m_selected[index] = true;
        }
        return true;
    }
    // Read before unselectAll wipes it, because the tile ends as the opposite of what it was.
    const bool was = m_selected[index];
    if (!ctrl)
        unselectAll();
    m_selected[index] = !was;
    return false;
}

bool Selection::pressOnEmpty(Button button, bool anyModifier)
{
    if (button == Button::Left) {
        if (!anyModifier)
            unselectAll();
        return false;
    }
    return button == Button::Right;
}

void Selection::selectAll()
{
    std::fill(m_selected.begin(), m_selected.end(), true);
}

void Selection::unselectAll()
{
    std::fill(m_selected.begin(), m_selected.end(), false);
}

CommandStates commandStates(int selectedCount, int totalFiles, int filesPerPage, int curPage,
                            int currentTask, bool overTile)
{
    CommandStates s;
    s.openEnabled = selectedCount == 1;
    s.deleteEnabled = selectedCount >= 1;
    s.attachVisible = currentTask == 3;
    s.fileItemsShown = overTile;
    s.selectAllShown = !overTile;
    s.selectAllEnabled = totalFiles > 0 && !overTile;
    if (filesPerPage < totalFiles) {
        s.prevEnabled = curPage > 1;
        // Divides as double so that a part-filled last page counts: 45 files at 20 per page give
        // 2.25, so page 2 still has a next page and page 3 has none.
        s.nextEnabled = filesPerPage > 0 && static_cast<double>(totalFiles) / filesPerPage > curPage;
    }
    return s;
}

} // namespace FileGalleryRules
