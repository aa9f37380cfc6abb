// The record grid: sorting by a header click, and resizing and fitting columns at the header's
// borders.

#include "records/lists/ucDataGrid.h"

#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/query/dbView.h"
#include "data/query/vwColumn.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/GridHeaderRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"

#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

enum : int {
    procHeaderPointer = 13145,
    procHeaderPress = 13146,
    procHeaderSort = 13147,
    procDragDrop = 13148,
    procFitColumn = 13149
};

// The marker of a dragged border, in twips.
constexpr int markerWidth = 75;
// Twips left free between the marker and the grid's top and bottom edges.
constexpr int markerInset = 60;

} // namespace

// Works out the pointer for a mouse position and keeps the result in pointerShape. HeaderPress
// reads that field to decide whether a press starts a border drag, so it has to be current when
// the button goes down.
void ucDataGrid::SetPointerShape(double x, double y)
{
    TraceProcedure(procHeaderPointer);
    gridControl->setToolTip(QString());
    int shape = GridHeaderRules::Arrow;
    // Link text is tested first, so it wins over the border test below.
    if (IsOverLinkText(x, y)) {
        shape = GridHeaderRules::Hand;
    } else if (gridControl->MouseRowAt(y) <= 0 && gridControl->Cols() > 0) {
        const int col = gridControl->MouseColAt(x);
        shape = GridHeaderRules::headerShape(col, gridControl->Cols(), gridControl->ColPos(col),
                                             gridControl->ColWidth(col), x);
    }
    pointerShape = shape;
    const Qt::CursorShape cursor = shape == GridHeaderRules::Sizing ? Qt::SplitHCursor
                                   : shape == GridHeaderRules::Hand ? Qt::PointingHandCursor
                                                                    : Qt::ArrowCursor;
    gridControl->viewport()->setCursor(cursor);
    gridControl->horizontalHeader()->setCursor(cursor);
}

void ucDataGrid::HeaderPress()
{
    TraceProcedure(procHeaderPress);
    // Row 0 is the header, so row 1 exists only when Rows() is above 1.
    if (gridControl->MouseRowAt(mouseY) == 0 && gridControl->Rows() > 1)
        gridControl->setTopRow(1);
    if (pointerShape != GridHeaderRules::Sizing)
        return;
    const int col = gridControl->MouseColAt(mouseX);
    // The border may belong to another column than the one under the mouse, so the result is
    // checked against the column range before use.
    const int divider = GridHeaderRules::dividerColumn(col, gridControl->ColPos(col), gridControl->ColWidth(col), mouseX);
    // A border left of the first column resizes nothing.
    if (divider < 0 || divider >= gridControl->Cols())
        return;
    // The column is remembered for BorderDropped, which sets the width once the drag ends.
    resizeColumn = divider;
    m_draggingBorder = true;
    QPalette marker = picDragger->palette();
    marker.setColor(QPalette::Window, palette().color(QPalette::Inactive, QPalette::Highlight));
    picDragger->setPalette(marker);
    picDragger->setAutoFillBackground(true);
    MoveBorderMarker();
    picDragger->show();
    picDragger->raise();
}

// mouseX is in twips and the grid's geometry in pixels, so the mouse position is converted before
// the two are added. The height stays at least 1 pixel in a very low grid.
void ucDataGrid::MoveBorderMarker()
{
    const QRect grid = gridControl->geometry();
    const int inset = FlexGrid::toPixels(markerInset);
    picDragger->setGeometry(grid.left() + FlexGrid::toPixels(mouseX), grid.top() + inset,
                            FlexGrid::toPixels(markerWidth), std::max(1, grid.height() - 2 * inset));
}

void ucDataGrid::BorderDropped()
{
    TraceProcedure(procDragDrop);
    // The drag ends and the marker goes before the column is checked, so an unusable column cannot
    // leave the marker on screen.
    m_draggingBorder = false;
    picDragger->hide();
    if (resizeColumn < 0 || resizeColumn >= gridControl->Cols())
        return;
    // The new width runs from the column's left edge to the mouse. The scroll refresh must follow,
    // because the filler column and the bar's page step depend on the widths.
    gridControl->setColWidth(resizeColumn, GridHeaderRules::draggedWidth(mouseX, gridControl->ColPos(resizeColumn)));
    RefreshHorizontalScroll();
}

// Sets the column at the border to its widest text plus a margin. With a header text of 900 the
// start is 975; a cell text of 1000 then raises it to 1105.
void ucDataGrid::FitColumnAtBorder()
{
    TraceProcedure(procFitColumn);
    const int mouseCol = gridControl->MouseColAt(mouseX);
    const int col = GridHeaderRules::dividerColumn(mouseCol, gridControl->ColPos(mouseCol),
                                                   gridControl->ColWidth(mouseCol), mouseX);
    if (col < 0 || col >= gridControl->Cols())
        return;
    double width = GetTextWidth(gridControl->TextMatrix(0, col), lblFontInfo->font()) + 75;
    for (int row = 0; row < gridControl->Rows(); ++row)
        width = std::max(width, GetTextWidth(gridControl->TextMatrix(row, col), gridControl->font()) + 105);
    gridControl->setColWidth(col, int(std::lround(width)));
    RefreshHorizontalScroll();
}

void ucDataGrid::SortByHeader()
{
    TraceProcedure(procHeaderSort);
    const int col = gridControl->MouseColAt(mouseX);
    if (!GridHeaderRules::headerClickSorts(gridControl->MouseRowAt(mouseY), col, gridControl->Rows(),
                                           gridControl->Cols()))
        return;
    dbColumn *field = GetColumnByID(gridControl->ColData(col), false);
    if (!field)
        return;
    QList<GridHeaderRules::SortKey> keys;
    // The sort rules work on field IDs alone; this map leads back from an ID to its column. The
    // clicked field is put in first, as it may not be a sort key yet.
    QHash<int, dbColumn *> fields{{field->ID, field}};
    for (const vwColumn *key : sortKeys) {
        if (!key->targetColumn)
            continue;
        keys << GridHeaderRules::SortKey{key->targetColumn->ID, key->sortDirection};
        fields.insert(key->targetColumn->ID, key->targetColumn);
    }
    keys = GridHeaderRules::sortedByHeader(keys, field->ID, field->isOfDataType({20, 22}));
    const int viewID = currentView ? currentView->ID : 0;
    // The old keys have been copied into keys and fields by now, so they can be dropped before the
    // new ones are built.
    ClearSortKeys();
    for (int i = 0; i < keys.size(); ++i) {
        auto key = std::make_unique<vwColumn>();
        key->viewID = viewID;
        key->targetColumn = fields.value(keys.at(i).fieldID);
        key->sortOrder = i + 1;
        key->sortDirection = keys.at(i).direction;
        // sortKeys is given a plain pointer, and m_sortKeyStore owns the object. A key that Add
        // turns down is not stored and is freed at the end of this pass.
        if (sortKeys.Add(key.get(), QString::number(keys.at(i).fieldID)))
            m_sortKeyStore.push_back(std::move(key));
    }
    ReloadDataGridContent(0, 0);
}
