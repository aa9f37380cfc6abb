// The record grid: the mouse on its cells and the buttons of its bottom bar.

#include "records/lists/ucDataGrid.h"

#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/query/sqlQuery.h"
#include "files/dbFile.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/RecordListController.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <memory>

namespace {

// The traced methods pass their number to TraceProcedure on entry. The negated number, together
// with an error number and text, reports an error, as cmdShowPopupMenu_Click shows.
enum : int {
    procGridClick = 13140,
    procGridDblClick = 13141,
    procGridMouseUp = 13142,
    procShowPopupMenu = 13143,
    procOverLinkText = 13144
};

constexpr int errDivisionByZero = 11;
constexpr int keyShift = 16;
constexpr int keyControl = 17;
constexpr int messagesTableCode = 13;
constexpr int filesTableCode = 14;

} // namespace

// Gathers what the rules in GridClickRules need to judge a position, so that they need no access
// to the grid itself. x and y are in twips from the grid's top left corner, the units eventFilter
// stores in mouseX and mouseY.
GridClickRules::Pointer ucDataGrid::pointerAt(double x, double y) const
{
    GridClickRules::Pointer p;
    p.rows = gridControl->Rows();
    p.cols = gridControl->Cols();
    p.mouseRow = gridControl->MouseRowAt(y);
    p.mouseCol = gridControl->MouseColAt(x);
    p.lastRowVisible = gridControl->RowIsVisible(p.rows - 1);
    p.lastRowBottom = gridControl->RowPos(p.rows - 1) + gridControl->RowHeight(p.rows - 1);
    p.x = x;
    p.y = y;
    return p;
}

bool ucDataGrid::IsOverLinkText(double x, double y) const
{
    TraceProcedure(procOverLinkText);
    const GridClickRules::Pointer p = pointerAt(x, y);
    GridClickRules::Cell cell;
    // Row 0 is the header and the last column is the filler of no field, so neither can hold a
    // link. With three fields Cols() is 4, and the columns 0 to 2 pass. For other positions the
    // rule gets the cell as constructed.
    if (p.mouseRow > 0 && p.mouseCol >= 0 && p.mouseCol < p.cols - 1) {
        // The field of the column, also when unreadable fields were left out before it.
        const dbColumn *field = GetColumnByID(gridControl->ColData(p.mouseCol), false);
        cell.relationship = field && field->dataType == 40;
        if (cell.relationship) {
            cell.text = gridControl->TextMatrix(p.mouseRow, p.mouseCol).trimmed();
            cell.colLeft = gridControl->ColPos(p.mouseCol);
            // The text was trimmed first, so blanks around it do not widen the area that counts as
            // link text.
            cell.textWidth = GetTextWidth(cell.text, gridControl->font());
        }
    }
    return GridClickRules::isOverLinkText(p, cell);
}

// Turns raw Qt events of the grid, its viewport and its header into the grid's handlers. Returning
// true ends the event here; mouse events of the viewport otherwise go on to the base class, while
// those of the header stop here.
bool ucDataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (!gridControl)
        return QWidget::eventFilter(watched, event);
    if (watched == gridControl && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A held key sends repeated releases; the handler runs for the real one.
        if (!key->isAutoRepeat())
            gridControl_KeyUp(key->key(), key->modifiers());
        return QWidget::eventFilter(watched, event);
    }
    QHeaderView *header = gridControl->horizontalHeader();
    const bool onHeader = watched == header || watched == header->viewport();
    if (!onHeader && watched != gridControl->viewport())
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);

    auto *mouse = static_cast<QMouseEvent *>(event);
    auto *source = static_cast<QWidget *>(watched);
    // The header and the viewport each have their own origin. Mapping to the grid gives both one
    // coordinate system, and the handlers read the position from mouseX and mouseY because they
    // take none as a parameter.
    const QPoint inGrid = source->mapTo(gridControl, mouse->position().toPoint());
    mouseX = FlexGrid::toTwips(inGrid.x());
    mouseY = FlexGrid::toTwips(inGrid.y());

    // A handler may open a window that drops this list: the event then goes no further.
    QPointer<QWidget> target = source;
    if (type == QEvent::MouseMove) {
        if (m_draggingBorder)
            MoveBorderMarker();
        else
            SetPointerShape(mouseX, mouseY);
    } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        SetPointerShape(mouseX, mouseY);
        // The header's own press handling is cut off: HeaderPress does the work and the event ends
        // here.
        if (onHeader) {
            HeaderPress();
            return true;
        }
    } else if (type == QEvent::MouseButtonRelease) {
        if (m_draggingBorder && mouse->button() == Qt::LeftButton) {
            // The end of a border drag is no click.
            BorderDropped();
            return true;
        }
        // The release that ends a double-click makes no second click.
        if (m_releaseEndsDoubleClick) {
            // Qt sends press, release, double-click, release. The first release has already run
            // gridControl_Click; this second one just clears the flag.
            m_releaseEndsDoubleClick = false;
            return onHeader;
        }
        // The order matters: gridControl_MouseUp sets ignoreNextClick and the click after it uses
        // the flag up. The target is tested in between, since the menu may have led to the list
        // being dropped.
        if (mouse->button() == Qt::RightButton)
            gridControl_MouseUp(Qt::RightButton, mouse->globalPosition().toPoint());
        // The grid's click follows the release of either button.
        if (target && (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton))
            gridControl_Click();
    } else if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
        // Set before the handler runs, because the window it opens may destroy this object.
        m_releaseEndsDoubleClick = true;
        gridControl_DblClick();
    }
    // Past this point members may no longer exist, so the method leaves without touching them.
    if (!target)
        return true;
    return onHeader || QWidget::eventFilter(watched, event);
}

void ucDataGrid::gridControl_Click()
{
    TraceProcedure(procGridClick);
    // Set by a right-button release, and cleared here so that it suppresses a single click.
    if (ignoreNextClick) {
        ignoreNextClick = false;
        return;
    }
    if (!targetTable)
        return;
    // Clicks on ordinary cells come this way too, not just those on the header.
    if (!IsOverLinkText(mouseX, mouseY)) {
        SortByHeader();
        return;
    }
    const int row = gridControl->MouseRowAt(mouseY);
    const int col = gridControl->MouseColAt(mouseX);
    const int rowID = GridClickRules::recordIDOf(gridControl->RowData(row));
    dbColumn *field = GetColumnByID(gridControl->ColData(col), false);
    if (!field)
        return;
    sqlQuery read;
    read.selectNamedValues = false;
    // The cell holds display text, so the ID of the referenced record is read from the field's
    // value in the clicked record.
    const int referencedID = GridClickRules::referencedIDOf(read.sqlSelectSingleColumnByID(targetTable, field, rowID));
    gridControl->setCursor(Qt::BusyCursor);
    // Opening the window may destroy the grid. The guarded pointer is then null and the cursor is
    // left alone.
    QPointer<FlexGrid> grid = gridControl;
    if (RecordListController *controller = RecordListController::installed())
        controller->OpenNewDataWindow(field->xRefTable, referencedID, 6, nullptr, 0, nullptr, false);
    if (grid)
        grid->unsetCursor();
}

void ucDataGrid::gridControl_DblClick()
{
    TraceProcedure(procGridDblClick);
    if (!targetTable)
        return;
    const bool overLink = IsOverLinkText(mouseX, mouseY);
    const GridClickRules::Pointer p = pointerAt(mouseX, mouseY);
    const GridClickRules::Opening opening = GridClickRules::doubleClickOpening(
        p, overLink, targetTable->tableType, targetTable == systemTableByCode(messagesTableCode),
        targetTable == systemTableByCode(filesTableCode));
    // Row 0 and positions outside the rows have no record, which gives ID 0.
    const int rowID = p.mouseRow > 0 ? GridClickRules::recordIDOf(gridControl->RowData(p.mouseRow)) : 0;
    RecordListController *controller = RecordListController::installed();
    switch (opening) {
    case GridClickRules::Opening::RecordWindow:
        if (controller)
            controller->OpenNewDataWindow(targetTable, rowID, 6, nullptr, 0, GetHostDataTable(), false);
        break;
    case GridClickRules::Opening::Message:
        if (controller)
            controller->OpenNewMessageWindow(rowID);
        break;
    case GridClickRules::Opening::File:
        OpenFileOfRow(rowID);
        break;
    case GridClickRules::Opening::Nothing:
        // Nothing to open, and the pointer is on the header with the border shape: the
        // double-click fits the column.
        if (p.mouseRow <= 0 && pointerShape == 9)
            FitColumnAtBorder();
        break;
    }
}

// If the properties cannot be loaded, the call ends without opening anything.
void ucDataGrid::OpenFileOfRow(int fileID)
{
    auto file = std::make_shared<dbFile>();
    if (file->LoadPropertiesFromDB(fileID) == 1)
        file->ExecuteFile(nullptr, 2);
}

void ucDataGrid::gridControl_MouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    TraceProcedure(procGridMouseUp);
    if (button != Qt::RightButton)
        return;
    // Set before the menu opens, since this object may be gone when the menu returns.
    ignoreNextClick = true;
    ShowGridContextMenu(globalPos);
}

// Moves the focus to this grid and lets pending events run. Those events may destroy the list: on
// false the caller must return without using its members.
bool ucDataGrid::FocusOwnList()
{
    QPointer<FlexGrid> grid = gridControl;
    gridControl->setFocus();
    QApplication::processEvents();
    return bool(grid);
}

void ucDataGrid::ShowGridContextMenu(const QPoint &globalPos)
{
    if (!FocusOwnList())
        return;
    if (RecordListController *controller = RecordListController::installed())
        controller->PopUpGridContextMenu(globalPos);
}

void ucDataGrid::cmdShowPopupMenu_Click()
{
    TraceProcedure(procShowPopupMenu);
    // Shift and Ctrl held: a deliberate error, to try the error report.
    if (IsKeyPressed(keyShift) && IsKeyPressed(keyControl)) {
        TraceProcedure(-procShowPopupMenu, errDivisionByZero, 0, QStringLiteral("Division by zero"));
        return;
    }
    // The button's click brings no position, so the menu opens at the mouse pointer.
    ShowGridContextMenu(QCursor::pos());
}
