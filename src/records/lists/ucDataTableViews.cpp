// The view box of the record-list panel: which saved views the placement offers and which one
// the grid shows.

#include "records/lists/ucDataTable.h"

#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/query/dbView.h"
#include "records/lists/DataTableLayout.h"
#include "records/lists/RecordListForm.h"
#include "records/lists/ucDataGrid.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"
#include "ui/TwipsConversion.h"

#include <QComboBox>

#include <algorithm>
#include <QSet>
#include <QSignalBlocker>

namespace {

enum : int { procLoadViewList = 13210, procSwitchToView = 13211, procViewBoxChange = 13212 };

// The row of the box that carries the identifier; -1 when none does.
int rowOfView(const QComboBox *box, int viewID)
{
    // Returns the first match if an identifier occurs twice.
    for (int row = 0; row < box->count(); ++row) {
        if (box->itemData(row).toInt() == viewID)
            return row;
    }
    return -1;
}

} // namespace

dbView *ucDataTable::viewOfRow(int row) const
{
    // Rows outside the box and entries without a positive identifier, such as "Auto" with 0, give
    // null, so callers must test the result.
    if (row < 0 || row >= cmbSelectView->count())
        return nullptr;
    const int id = cmbSelectView->itemData(row).toInt();
    return id > 0 ? allViewsByID().value(QString::number(id)) : nullptr;
}

void ucDataTable::AddViewToList(dbView *view)
{
    if (view)
        cmbSelectView->addItem(view->vwName, view->ID);
}

// Drops a shared view when the box also holds a view made from it. If view 12 has globalViewID 5,
// view 5 disappears, provided its vwType is 0.
void ucDataTable::HideCustomizedSharedViews()
{
    QSet<int> customised;
    for (int row = 0; row < cmbSelectView->count(); ++row) {
        if (dbView *view = viewOfRow(row); view && view->globalViewID > 0)
            customised.insert(view->globalViewID);
    }
    // Runs backwards because removing a row shifts those after it.
    for (int row = cmbSelectView->count() - 1; row >= 0; --row) {
        dbView *view = viewOfRow(row);
        if (view && view->vwType == 0 && customised.contains(view->ID))
            cmbSelectView->removeItem(row);
    }
}

void ucDataTable::LoadViewList(int lReqViewID)
{
    // Refills the box and then picks a view by falling preference: the requested one, the one
    // selected before, a default view, the first row. Each step runs only if the earlier ones
    // selected nothing.
    TraceProcedure(procLoadViewList);
    try {
        // Has to be read before the box is cleared. 0 stands for no earlier choice.
        const int previous = cmbSelectView->currentIndex() >= 0 ? cmbSelectView->currentData().toInt() : 0;
        cmbSelectView->clear();
        m_selectedView = nullptr;
        switch (displayLocation) {
        case 7:
            if (m_targetTable) {
                for (dbView *view : m_targetTable->dbViewsByID)
                    AddViewToList(view);
            }
            break;
        case 2:
            if (m_targetMenu) {
                for (dbView *view : m_targetMenu->dbViewsByID)
                    AddViewToList(view);
                if (dbTable *source = m_targetMenu->optInheritViews ? m_targetMenu->SourceTable() : nullptr) {
                    for (dbView *view : source->dbViewsByID)
                        AddViewToList(view);
                }
            }
            break;
        // The column's panel view goes straight into m_selectedView and not into the box. The box
        // then gets its "Auto" entry while the panel view stays selected.
        case 1:
            if (m_targetColumn && m_targetColumn->panelViewID > 0)
                m_selectedView = GetViewByID(m_targetColumn->panelViewID, false);
            break;
        default:
            break;
        }
        // Comes before any selection, since removing rows would move the selected one.
        HideCustomizedSharedViews();

        // The box selects its first entry by itself while being filled, which would make every
        // test for "nothing selected" fail.
        cmbSelectView->setCurrentIndex(-1);
        if (lReqViewID > 0) {
            SelectListItemsByKey(cmbSelectView, lReqViewID);
            if (cmbSelectView->currentIndex() >= 0)
                m_selectedView = viewOfRow(cmbSelectView->currentIndex());
        }
        if (cmbSelectView->currentIndex() < 0 && previous > 0) {
            const int row = rowOfView(cmbSelectView, previous);
            if (row >= 0) {
                cmbSelectView->setCurrentIndex(row);
                m_selectedView = viewOfRow(row);
            }
        }
        if (cmbSelectView->currentIndex() < 0) {
            // The last personal default view wins; without one the first default view.
            for (int row = 0; row < cmbSelectView->count(); ++row) {
                dbView *view = viewOfRow(row);
                // With a shared default A followed by personal defaults B and C, the loop takes A,
                // then B, then C and ends on C. A later default that is not personal does not
                // replace an earlier choice.
                if (view && view->isDefault && (cmbSelectView->currentIndex() < 0 || view->vwType == 2)) {
                    cmbSelectView->setCurrentIndex(row);
                    m_selectedView = view;
                }
            }
        }
        if (cmbSelectView->currentIndex() < 0 && cmbSelectView->count() > 0) {
            cmbSelectView->setCurrentIndex(0);
            m_selectedView = viewOfRow(0);
        }
        if (cmbSelectView->count() == 0) {
            // The identifier 0 makes viewBoxChanged ignore this entry and viewOfRow return null
            // for it.
            cmbSelectView->addItem(QStringLiteral("Auto"), 0);
            cmbSelectView->setCurrentIndex(0);
        }
        if (displayLocation == 7 || displayLocation == 2)
            LoadSearchFieldList();
    } catch (...) {
        TraceProcedure(-procLoadViewList, -4, 0, QStringLiteral("The view list could not be filled"));
    }
}

double ucDataTable::GetViewBoxWidth() const
{
    // Measures all entries and not just the selected one, so the width does not depend on the
    // selection.
    double widest = 0;
    for (int row = 0; row < cmbSelectView->count(); ++row)
        widest = std::max(widest, GetTextWidth(cmbSelectView->itemText(row), cmbSelectView->font()));
    return DataTableLayout::ViewBoxWidth(widest);
}

void ucDataTable::viewBoxChanged()
{
    if (bIgnoreBoxEvents)
        return;
    TraceProcedure(procViewBoxChange);
    // -1 asks for a refill through SwitchToView(0), while 0 means no selection or "Auto" and
    // changes nothing.
    const int id = cmbSelectView->currentIndex() >= 0 ? cmbSelectView->currentData().toInt() : 0;
    if (id == -1)
        SwitchToView(0);
    else if (id != 0)
        SwitchToView(id);
}

int ucDataTable::SwitchToView(int lNewViewID)
{
    // Returns 1 when the requested view was taken over, and 0 when it was already selected or the
    // identifier names no view. In the latter case the box is refilled and the view LoadViewList
    // picks is shown.
    TraceProcedure(procSwitchToView);
    int result = 0;
    try {
        // LoadViewList changes the selection without blocking signals. The flag keeps
        // viewBoxChanged from calling back into this method meanwhile.
        auto refill = [this] {
            bIgnoreBoxEvents = true;
            LoadViewList(0);
            bIgnoreBoxEvents = false;
        };
        dbView *view = lNewViewID > 0 ? allViewsByID().value(QString::number(lNewViewID)) : nullptr;
        if (view) {
            // A view missing from the box triggers a refill first. One that is listed and already
            // selected ends here, which saves a reload.
            if (rowOfView(cmbSelectView, lNewViewID) < 0)
                refill();
            else if (view == m_selectedView)
                return 0;
            result = 1;
            bIgnoreBoxEvents = true;
            SelectListItemsByKey(cmbSelectView, lNewViewID);
            bIgnoreBoxEvents = false;
            m_selectedView = view;
        } else {
            refill();
            if (cmbSelectView->currentIndex() < 0)
                return 0;
        }
        // The grid is given its view before it loads the content, and the counts and toolbar
        // follow the new content.
        uctDataGrid->initializeItemView(2, displayLocation, m_selectedView);
        uctDataGrid->ReloadDataGridContent();
        RefreshStatsBoxes();
        if (RecordListForm *form = GetParentForm())
            form->RefreshToolbarPermissions();
    } catch (...) {
        // An exception may leave the flag set, and the box would then ignore every later choice.
        bIgnoreBoxEvents = false;
        TraceProcedure(-procSwitchToView, -4, 0, QStringLiteral("The view could not be shown"));
    }
    return result;
}

dbView *ucDataTable::gridCurrentView() const
{
    // Asks the grid for its own view, which need not be m_selectedView.
    return uctDataGrid ? uctDataGrid->currentView : nullptr;
}
