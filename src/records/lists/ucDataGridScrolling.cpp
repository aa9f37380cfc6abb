// The record grid's pager and its own scroll bars.

#include "records/lists/ucDataGrid.h"

#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/GridAppearance.h"
#include "records/lists/GridLayout.h"
#include "records/lists/GridPaging.h"
#include "records/lists/GridScrollRules.h"
#include "records/lists/PageNumberModel.h"
#include "ui/TwipsConversion.h"
#include "schema/dbTable.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

enum : int {
    procRefreshPager = 13123,
    procPageButton = 13124,
    procPageBox = 13125,
    procRefreshHorizontalScroll = 13126,
    procRefreshVerticalScroll = 13127,
    procHScrollerChange = 13128,
    procVScrollerMoved = 13129,
    procGridScrolled = 13130,
    procTurnToPage = 13134
};

} // namespace

// An inactive bar gets the range 0 to 0, which also pulls its value to 0. That can emit a value
// change, so the callers here block the bar's signals first.
void ucDataGrid::setScrollerActive(QScrollBar *bar, bool active)
{
    bar->setEnabled(active);
    bar->setRange(0, active ? GridScrollRules::barMaximum : 0);
}

// ---- pager ----------------------------------------------------------------------------------------

void ucDataGrid::RefreshPager(qint64 total)
{
    TraceProcedure(procRefreshPager);
    // Filling the box and setting its index would otherwise look like the user picking a page.
    const QSignalBlocker quiet(cmbPages);
    const GridPaging::Pager pager = GridPaging::pagerOf(total, pageSize(), currentPage);
    // With a single page the box is emptied and the controls are greyed; currentPage is left as it
    // was.
    if (!pager.severalPages) {
        m_pageNumbers->setPages(0);
        FitPageBox(0);
        for (QWidget *w : {static_cast<QWidget *>(cmdFirstPage), static_cast<QWidget *>(cmdPrevPage),
                           static_cast<QWidget *>(cmdNextPage), static_cast<QWidget *>(cmdLastPage),
                           static_cast<QWidget *>(cmbPages), static_cast<QWidget *>(lblPage)})
            w->setEnabled(false);
        return;
    }
    // The pager of a list whose parent is not active stays greyed.
    framNavigate->setEnabled(GridAppearance::forActivityState(m_activityState).navigateEnabled);
    cmdFirstPage->setEnabled(pager.firstPrevious);
    cmdPrevPage->setEnabled(pager.firstPrevious);
    cmdNextPage->setEnabled(pager.nextLast);
    cmdLastPage->setEnabled(pager.nextLast);
    // The box lists "1" to the number of pages.
    m_pageNumbers->setPages(pager.pageCount);
    FitPageBox(pager.pageCount);
    cmbPages->setEnabled(true);
    lblPage->setEnabled(true);
    // The pager's page number is taken over before the box is set. Pages count from 1 and box
    // entries from 0, so page 3 is index 2.
    currentPage = pager.currentPage;
    cmbPages->setCurrentIndex(currentPage - 1);
}

// Sizes the box by the number of digits: 99 pages need two, 100 need three, and 0 is treated as
// one page. An unchanged digit count returns at once, which spares the size calculation and the
// new layout.
void ucDataGrid::FitPageBox(int pageCount)
{
    const int digits = int(QString::number(std::max(1, pageCount)).size());
    if (cmbPages->minimumContentsLength() == digits)
        return;
    cmbPages->setMinimumContentsLength(digits);
    // The design width is the lower limit; the box grows only when its size hint asks for more.
    const int width = std::max(TwipsToPixels(GridLayout::pageBoxWidth), cmbPages->sizeHint().width());
    if (width == cmbPages->width())
        return;
    cmbPages->resize(width, cmbPages->height());
    LayoutControls();
}

// Raises a page below 1 to 1 but sets no upper limit on currentPage; TurnToPage settles that with
// the row count. The box index is limited to the entries present, and an empty box gets -1, no
// selection.
void ucDataGrid::GoToPage(int page)
{
    TraceProcedure(procPageButton);
    currentPage = std::max(1, page);
    {
        const QSignalBlocker quiet(cmbPages);
        cmbPages->setCurrentIndex(std::min(currentPage, cmbPages->count()) - 1);
    }
    TurnToPage(currentPage);
}

void ucDataGrid::PageBoxEntered()
{
    TraceProcedure(procPageBox);
    const GridPaging::BoxChoice choice = GridPaging::pageBoxChoice(cmbPages->currentText(), cmbPages->count(), currentPage);
    const QSignalBlocker quiet(cmbPages);
    switch (choice.action) {
    case GridPaging::BoxAction::GoToPage:
        currentPage = choice.page;
        cmbPages->setCurrentIndex(choice.page - 1);
        // The entry's own text is written back, so that whatever was typed does not stay in the
        // box.
        cmbPages->setEditText(cmbPages->itemText(choice.page - 1));
        TurnToPage(currentPage);
        break;
    case GridPaging::BoxAction::ShowCurrent:
    // Both cases only correct what the box shows; no page is read.
    case GridPaging::BoxAction::ShowFirst:
        cmbPages->setCurrentIndex(choice.page - 1);
        cmbPages->setEditText(cmbPages->itemText(choice.page - 1));
        break;
    case GridPaging::BoxAction::None:
        break;
    }
}

// Reads one page by seeking from the rows already shown, without counting the list again. When the
// listed statement cannot be relied on, or the page comes back empty, it falls back to a full
// reload.
void ucDataGrid::TurnToPage(int page)
{
    TraceProcedure(procTurnToPage);
    if (!targetTable)
        return;
    std::unique_ptr<sqlQuery> q = PrepareGridQuery();
    // A list the result cache holds whole: counted and read as a reload does.
    if (targetTable->optUseCachedRecset || m_listed.statement.isEmpty()) {
        currentPage = page;
        ReloadDataGridContent(0, 0);
        return;
    }
    const int P = pageSize();
    // The target comes from the total of the last count, and currentPage takes the number worked
    // out from it, not the one asked for.
    const GridPaging::Page target = GridPaging::pageOf(m_listed.total, P, page);
    currentPage = target.currentPage;
    // A seek relative to the page shown needs the keys of both its first and its last row;
    // otherwise 0 is passed as the known page.
    const bool rowsKnown = !m_listed.firstKeys.isEmpty() && !m_listed.lastKeys.isEmpty();
    // A seek after a row starts from the last row shown, a seek before a row from the first one.
    PageSeek seek = GridPaging::seekOf(target, m_listed.total, P, rowsKnown ? m_listed.page : 0);
    if (seek.from == PageSeek::From::AfterRow)
        seek.rowKeys = m_listed.lastKeys;
    else if (seek.from == PageSeek::From::BeforeRow)
        seek.rowKeys = m_listed.firstKeys;
    // The page is read with the list's select, which is made with it: another list than the
    // one counted (the search, sort, view or parent record changed) is counted and read as a
    // reload does.
    QString listed;
    const int read = q->sqlSelectPageOfList(targetTable, seek, m_listed.statement, &listed);
    if (listed.isEmpty() || listed != m_listed.statement) {
        // The page asked for is restored, because the one worked out above rests on the count of a
        // list that no longer applies.
        currentPage = page;
        ReloadDataGridContent(0, 0);
        return;
    }
    std::unique_ptr<dbDataSet> rows;
    const bool failed = read != 1;
    // The rows are taken only after a successful read. A failed read still reaches ShowReadPage,
    // with no rows and the failure flag set.
    if (!failed)
        rows = q->getFullDataSet(0, -1);
    // The list ran out of rows before the page the count promised: counted and read again.
    if (!failed && target.take > 0 && (!rows || rows->recordCount < 1)) {
        ReloadDataGridContent(0, 0);
        return;
    }
    ShowReadPage(*q, std::move(rows), m_listed.total, failed, listed);
}

// ---- own scroll bars ------------------------------------------------------------------------------

void ucDataGrid::RefreshHorizontalScroll()
{
    TraceProcedure(procRefreshHorizontalScroll);
    FlexGrid *g = gridControl;
    const int cols = g->Cols();
    if (cols == 0)
        return;
    // The last column is a filler that takes the width left over by the fields, so it is kept out
    // of the widths added up below.
    const int filler = cols - 1;
    // The width the fields can use, in twips. A grid of 9000 with a vertical bar of 255 leaves
    // 8685.
    const int W = g->Width() - FlexGrid::toTwips(vScroller->width()) - 60;
    QList<int> widths;
    for (int c = 0; c < filler; ++c)
        widths << g->ColWidth(c);
    const int T = GridScrollRules::totalWidth(widths);

    if (!widths.isEmpty()) {
        const int c = GridScrollRules::firstColumnAt(widths, hScroller->value());
        // Once the filler is in view the grid does not scroll further right.
        if (!(g->ColIsVisible(filler) && c > leftColShown) && c != leftColShown)
            g->setLeftCol(c);
        leftColShown = c;
    }

    const int pageStep = GridScrollRules::horizontalPageStep(W, T);
    {
        // A changed range can move the bar's value, which must not be handled as a scroll by the
        // user.
        const QSignalBlocker quiet(hScroller);
        if (g->Rows() > 1 && pageStep > 0) {
            setScrollerActive(hScroller, true);
            hScroller->setPageStep(pageStep);
        } else {
            setScrollerActive(hScroller, false);
        }
    }

    // The filler reaches the visible right edge, or is 0 wide when the fields pass it.
    const int F = g->ColPos(filler);
    // The filler's position is read after the grid has scrolled. With W 8685 and F 7000 the filler
    // becomes 1685 wide; with F 9000 it becomes 0.
    if (W < F) {
        if (fillerWidth != 0)
            g->setColWidth(filler, 0);
    } else {
        // The wanted width goes to pixels and back so that it can be compared with fillerWidth,
        // which was read back from the grid.
        const int wanted = FlexGrid::toTwips(FlexGrid::toPixels(W - F));
        if (fillerWidth != wanted)
            g->setColWidth(filler, W - F);
    }
    fillerWidth = g->ColWidth(filler);
}

// After the refresh the bar is moved to the end the grid has reached. m_settingBars stops the
// setValue calls from being handled as another scroll. The left end is tested first, so a grid
// that shows all its columns from the first one puts the bar at 0.
void ucDataGrid::hScrollerChange()
{
    TraceProcedure(procHScrollerChange);
    if (m_settingBars)
        return;
    RefreshHorizontalScroll();
    m_settingBars = true;
    if (gridControl->LeftCol() == 0)
        hScroller->setValue(0);
    else if (gridControl->Cols() > 0 && gridControl->ColIsVisible(gridControl->Cols() - 1))
        hScroller->setValue(hScroller->maximum());
    m_settingBars = false;
}

// Measures row 1, so at least one data row must exist; both callers return earlier when there is
// none.
int ucDataGrid::fittingRows() const
{
    return GridScrollRules::rowsThatFit(gridControl->Height(), FlexGrid::toTwips(hScroller->height()), gridControl->RowHeight(1));
}

void ucDataGrid::RefreshVerticalScroll()
{
    TraceProcedure(procRefreshVerticalScroll);
    // The header row is not counted: 21 grid rows are 20 data rows.
    const int rows = gridControl->Rows() - 1;
    const QSignalBlocker quiet(vScroller);
    if (rows < 1) {
        setScrollerActive(vScroller, false);
        return;
    }
    const int V = fittingRows();
    // With 20 data rows and 12 that fit, the bar is active; with 20 that fit, it is greyed.
    if (V < rows) {
        const GridScrollRules::VerticalBar bar = GridScrollRules::verticalBar(rows, V, gridControl->TopRow());
        setScrollerActive(vScroller, true);
        vScroller->setPageStep(bar.pageStep);
        vScroller->setSingleStep(bar.smallStep);
        vScroller->setValue(bar.value);
    } else {
        setScrollerActive(vScroller, false);
    }
}

void ucDataGrid::vScrollerMoved()
{
    TraceProcedure(procVScrollerMoved);
    if (m_settingBars)
        return;
    const int rows = gridControl->Rows() - 1;
    if (rows < 1)
        return;
    // While the bar moves the grid, gridScrolled must not set the bar again, or it could shift
    // under the user's hand.
    m_followingVBar = true;
    gridControl->setTopRow(GridScrollRules::topRowOf(vScroller->value(), rows, fittingRows()));
    m_followingVBar = false;
}

void ucDataGrid::gridScrolled()
{
    TraceProcedure(procGridScrolled);
    // The bar follows the grid when keys or the wheel scrolled it, not while the bar moves it.
    if (!m_followingVBar)
        RefreshVerticalScroll();
}
