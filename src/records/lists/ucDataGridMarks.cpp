// The record grid: row marks and the handling of a selection change. A mark is a negative row
// datum; a marked row is painted in the selection colour of the moment. With Ctrl held a click
// marks or unmarks rows far apart; any other selection change clears the marks.

#include "records/lists/ucDataGrid.h"

#include "common/PopupCommand.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "records/lists/FlexGrid.h"
#include "ui/WindowHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum : int {
    procSelChange = 13150,
    procLeaveCell = 13151,
    procKeyUp = 13152,
    procMarkRows = 13153,
    procClearRowMarks = 13154,
    procCountMarkedRows = 13155,
    procManageSelChange = 13156
};

constexpr int commandSelectionChange = 16;
constexpr int keyControl = 17;
constexpr int keyEnd = 35;
constexpr int keyHome = 36;
constexpr int keyA = 65;

} // namespace

void ucDataGrid::gridControl_SelChange()
{
    TraceProcedure(procSelChange);
    // Only the user's own changes: the grid's changes (a reload, the marks, select all) would
    // otherwise be handled once more, toggling marks again and wiping the status text.
    if (gridControl->handlingUserInput())
        SchedulePopupCommand(commandSelectionChange);
}

void ucDataGrid::gridControl_LeaveCell()
{
    TraceProcedure(procLeaveCell);
    const FlexGrid *g = gridControl;
    lastSelStart = std::min(g->Row(), g->RowSel());
    lastSelCount = std::abs(g->RowSel() - g->Row()) + 1;
}

void ucDataGrid::gridControl_KeyUp(int keyCode, Qt::KeyboardModifiers shift)
{
    TraceProcedure(procKeyUp);
    const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (keyCode == keyA && held == Qt::ControlModifier)
        SelectAllRows();
}

void ucDataGrid::Manage_gridControl_SelChange()
{
    TraceProcedure(procManageSelChange);
    FlexGrid *g = gridControl;
    SetRedraw(g, false);
    TracedRun(procManageSelChange, [&] {
        // The keys as they are now, when the deferred handling runs.
        const bool control = IsKeyPressed(keyControl);
        const bool home = IsKeyPressed(keyHome);
        const bool end = IsKeyPressed(keyEnd);
        if (home || !control || end) {
            ClearRowMarks();
        } else if (CountMarkedRows() == 0) {
            // The rows selected before this change are marked, and the row now current is
            // marked too, or unmarked again when it was among them.
            MarkRows(lastSelStart, lastSelCount);
            MarkRows(g->Row(), 1);
        } else {
            MarkRows(std::min(g->Row(), g->RowSel()), std::abs(g->RowSel() - g->Row()) + 1);
        }
    });
    SetRedraw(g, true);
    const int selected = rowCount(15);
    ShowStatusText(selected < 2 ? QString() : QString::number(selected) + QStringLiteral(" rows selected"));
}

void ucDataGrid::MarkRows(int firstRow, int rowCount)
{
    TraceProcedure(procMarkRows);
    FlexGrid *g = gridControl;
    // A remembered range may name rows this page no longer has: only data rows are marked.
    const int first = std::max(1, firstRow);
    const int last = std::min(g->Rows() - 1, firstRow + rowCount - 1);
    if (first > last)
        return;
    const int current = g->Row();
    if (rowCount == 1 && g->RowData(first).toInt() < 0) {
        PaintRowMark(first, false);
        g->setRowData(first, -g->RowData(first).toInt());
        // The current row moves to the first row still marked, else to the last data row.
        for (int row = 1; row < g->Rows(); ++row) {
            g->setRow(row);
            if (g->RowData(row).toInt() < 0)
                return;
        }
        return;
    }
    for (int row = first; row <= last; ++row) {
        PaintRowMark(row, true);
        g->setRowData(row, -std::abs(g->RowData(row).toInt()));
    }
    g->setRow(current);
}

void ucDataGrid::ClearRowMarks()
{
    TraceProcedure(procClearRowMarks);
    FlexGrid *g = gridControl;
    if (g->Rows() <= 1)
        return;
    // Only marked rows change: the other cells keep their own colours.
    for (int row = 1; row < g->Rows(); ++row) {
        const int id = g->RowData(row).toInt();
        if (id < 0) {
            PaintRowMark(row, false);
            g->setRowData(row, -id);
        }
    }
}

int ucDataGrid::CountMarkedRows() const
{
    TraceProcedure(procCountMarkedRows);
    const FlexGrid *g = gridControl;
    int marked = 0;
    for (int row = 1; row < g->Rows(); ++row) {
        if (g->RowData(row).toInt() < 0)
            ++marked;
    }
    return marked;
}

void ucDataGrid::PaintRowMark(int row, bool marked)
{
    FlexGrid *g = gridControl;
    if (marked) {
        if (!m_unmarkedColours.contains(row)) {
            QList<QColor> own;
            for (int col = 0; col < g->Cols(); ++col)
                own << g->CellBackColor(row, col);
            m_unmarkedColours.insert(row, own);
        }
        for (int col = 0; col < g->Cols(); ++col)
            g->setCellBackColor(row, col, g->BackColorSel());
        return;
    }
    const QList<QColor> own = m_unmarkedColours.take(row);
    for (int col = 0; col < g->Cols(); ++col) {
        const QColor before = own.value(col);
        g->setCellBackColor(row, col, before.isValid() ? before : g->BackColor());
    }
}
