#pragma once

#include <QString>

#include <vector>

// The file gallery's rules without widgets: tile geometry, the stored preferences as read,
// the selection of the page's tiles and the states of the commands that follow from it.
namespace FileGalleryRules {

// ---- geometry (twips) ----------------------------------------------------------------------

// Slider position 1..4 -> 1500, 2250, 3000, 4500; a position outside is brought into 1..4.
int tileSizeOf(int sliderPosition);
// "Small", "Medium", "Large", "Largest".
QString tileSizeName(int sliderPosition);
int clampSliderPosition(int position);
// Whole part of (area width - 150 - scroll bar width) / (tile size + 450), at least 1.
int columnsFor(int areaWidth, int scrollBarWidth, int tileSize);
// Tile size + 525.
int rowPitch(int tileSize);
// rows x row pitch - 75 (0 without rows).
int contentHeight(int rows, int tileSize);
// Rows needed for that many tiles in that many columns.
int rowsFor(int tiles, int columns);
// Half the row pitch, rounded to the nearest whole number, halves to even.
int wheelStep(int tileSize);

// ---- stored preferences --------------------------------------------------------------------

// The rows per page of a stored text: the number rounded when it is 1, 5, 10 or 25, else 5 (the
// entry the menu checks for it). The checked entry 1..4 is returned in checkedEntry.
int rowsPerPageOf(const QString &stored, int &checkedEntry);
// 1, 5, 10, 25 of entry 1..4.
int rowsPerPageEntry(int entry);
// The sort criterion of a stored text: 1, 2 or 3; anything else "Date Added" (3).
int sortCriterionOf(const QString &stored);

// ---- selection -----------------------------------------------------------------------------

enum class Button { Left, Right, Middle };

// The selection of the page's tiles (1..n); gone whenever the page is filled again.
class Selection
{
public:
    void reset(int tileCount);
    int tileCount() const { return static_cast<int>(m_selected.size()); }
    bool isSelected(int tile) const;
    int count() const;
    // The tile when exactly one is selected, else 0.
    int onlySelected() const;

    // A button released over a tile. Left and middle: without Ctrl the tile becomes the only
    // selected one, with Ctrl it toggles. Right: an unselected tile becomes the only selected
    // one, a selected tile keeps the whole selection. True when the pop-up menu opens.
    bool releaseOverTile(int tile, Button button, bool ctrl);
    // A button on the empty area: left without any modifier unselects all; right opens the
    // menu (true) and keeps the selection; anything else does nothing.
    bool pressOnEmpty(Button button, bool anyModifier);
    void selectAll();
    void unselectAll();

private:
    std::vector<bool> m_selected;
};

// ---- command states ------------------------------------------------------------------------

struct CommandStates {
    bool openEnabled = false;       // also "Replace...", "Save As...", "&Attach Selected File"
    bool deleteEnabled = false;
    bool attachVisible = false;
    bool fileItemsShown = false;    // "Open", "Save As...", "Replace..." in the pop-up menu
    bool selectAllShown = false;
    bool selectAllEnabled = false;
    bool prevEnabled = false;
    bool nextEnabled = false;
};

CommandStates commandStates(int selectedCount, int totalFiles, int filesPerPage, int curPage,
                            int currentTask, bool overTile);

} // namespace FileGalleryRules
