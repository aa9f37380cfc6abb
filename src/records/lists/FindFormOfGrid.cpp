/*
 * Walks up the parent chain from a record grid, the grid itself included, to the nearest
 * RecordListForm, then asks that form for the record window holding the grid. A null grid gives
 * nullptr from both.
 */
#include "records/lists/FindFormOfGrid.h"

#include "common/Trace.h"
#include "records/lists/RecordListForm.h"

#include <QWidget>

namespace {

enum : int { procFindFormOfGrid = 13101, procFindDataWindowOfGrid = 13102 };

} // namespace

RecordListForm *FindFormOfGrid(const QWidget *grid)
{
    TraceProcedure(procFindFormOfGrid);
    for (const QWidget *w = grid; w; w = w->parentWidget()) {
        if (auto *form = dynamic_cast<RecordListForm *>(const_cast<QWidget *>(w)))
            return form;
    }
    return nullptr;
}

RecordListWindow *FindDataWindowOfGrid(const QWidget *grid)
{
    TraceProcedure(procFindDataWindowOfGrid);
    RecordListForm *form = FindFormOfGrid(grid);
    return form ? form->DataWindowHolding(grid) : nullptr;
}
