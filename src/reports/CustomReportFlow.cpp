// The custom report's page and section flow on freeform templates: page starts, page and report
// headers and footers, the data loop with page columns, records-per-page limits, keep-together,
// new pages and tabular header rows, and the sub-record sections.

#include "reports/CustomReportRun.h"

#include "common/ProgressReporter.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "reports/PageMetrics.h"
#include "reports/ReportDrawTarget.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"

#include <algorithm>

namespace {

// Lays out a freeform report page by page. StartNewPage closes the page being left with its
// footer, opens the next one on the preview or the printer, draws its header and sets curY to the
// body's top. PrintDataSections walks the main records and takes the selected ones through the
// data and sub-record sections, moving to another column or page when room runs out. The methods
// share the position (curY, curPageColumn, columnTopY, lowestY) and curPrintSection, which must
// name the section being drawn before a drawing method is called. Cancelling is a flag, so the
// loops test IsCanceled and unwind by returning.
enum {
    procStartNewPage = 24180,
    procDrawPageHeader = 24181,
    procDrawPageFooter = 24182,
    procDrawReportHeader = 24183,
    procDrawReportFooter = 24184,
    procPrintDataSections = 24185,
    procPrintSubRecordSection = 24186,
    procMoveToNextColumn = 24187
};

// Light red of the printable area and red of the unprintable strips' edges (BGR).
constexpr qint32 marginColour = 0x8080FF;
constexpr qint32 stripColour = 0x0000FF;

bool usable(const dbPrintSection *section)
{
    return section && !section->optDisabled;
}

// Headers and footers are drawn without a layout step: their items at their design geometry.
void useDesignGeometry(dbPrintSection &section)
{
    // DrawSectionItem places an item by finalPosY, so this has to run before the items are drawn.
    // It writes into the template's own objects and replaces the final geometry they held.
    section.secFinalHeight = section.secHeight;
    for (dbDesObject *item : section.clItems) {
        item->finalPosX = item->posX;
        item->finalPosY = item->posY;
        item->finalWidth = item->totWidth;
        item->finalHeight = item->totHeight;
    }
}

} // namespace

// Serves the first page as well as later ones: curPageNo 0 means no page is open yet, so there is
// no footer to draw. It can return without a new page (page still empty, run cancelled, preview
// limit reached, failure), so callers cannot take a fresh page for granted.
void CustomReportRun::StartNewPage()
{
    TraceProcedure(procStartNewPage);
    if (IsCanceled())
        return;
    const dbReportTemplate &t = currentReportTemplate();
    if (curPageNo > 0) {
        // Nothing placed on the page yet: no blank pages. (An instance that placed part of
        // itself at the body's top has not moved curY yet, but the page is not empty.)
        if (curY == t.prefMarginTop && !m_placedOnPage)
            return;
        // The footer belongs to the page being left, so it comes before curPageNo and drawTarget
        // change; its first-page test reads curPageNo.
        if (!t.bModeLabelPrint)
            DrawPageFooter();
    }
    // Tested after the footer, so the last preview page is still completed. With maxPreviewPages
    // 10, the call made on page 10 draws that page's footer and then cancels the run.
    if (curTarget == otPreviewPages && curPageNo >= maxPreviewPages) {
        bCanceled = true;
        return;
    }
    ++curPageNo;
    m_placedOnPage = false;
    curPageColumn = 1;
    recordsOnPage = 0;
    subRecordsOnPage = 0;
    if (curTarget == otPreviewPages) {
        if (m_progress) {
            m_progress->curProgressInfo(QStringLiteral("Preparing preview of page ") + QString::number(curPageNo));
            m_progress->curProgressValue(curPageNo);
        }
        ReportDrawTarget *page = m_host ? m_host->AddPreviewPage(curPageNo) : nullptr;
        if (!page) {
            // The number is taken back so that curPageNo stays that of the last page that was
            // really added.
            --curPageNo;
            failRun();
            return;
        }
        drawTarget = page;
        if (m_host && m_host->showBoundaries())
            DrawBoundaries();
        if (m_host)
            m_host->UpdateObjectLocations();
    } else {
        if (m_progress) {
            m_progress->curProgressInfo(QStringLiteral("Printing page ") + QString::number(curPageNo));
            m_progress->curProgressValue(curPageNo);
        }
        if (curPageNo > 1 && (!m_printer || !m_printer->NewPage())) {
            failRun();
            return;
        }
        drawTarget = m_printer;
        SetCursorX(t.prefMarginLeft);
        SetCursorY(t.prefMarginTop);
    }
    // The header is measured from the sheet's top edge, the body from the top margin. The body
    // position must be set after the header, and the empty-page test above compares curY with
    // exactly this value.
    curY = 0;
    if (!t.bModeLabelPrint)
        DrawPageHeader();
    curY = t.prefMarginTop;
    columnTopY = curY;
    lowestY = curY;
}

// Runs as soon as the preview page is the drawTarget and before the page header, so the guide
// lines lie beneath the content. A width or height of 0 makes DrawLineOrBox draw a single line,
// which is how the strips' edges are drawn.
void CustomReportRun::DrawBoundaries()
{
    const dbReportTemplate &t = currentReportTemplate();
    const PageMetrics &m = pageMetrics();
    drawTarget->DrawWidth = 1;
    drawTarget->FillStyle = 1;
    if (!t.bModeLabelPrint) {
        drawTarget->DrawStyle = 2;
        DrawLineOrBox(t.prefMarginLeft, t.prefMarginTop, t.prefPrintWidth(), t.prefPrintHeight(), marginColour);
    }
    drawTarget->DrawStyle = 0;
    if (m.printerOffsetX > 0)
        DrawLineOrBox(m.printerOffsetX, 0, 0, m.pageHeight, stripColour);
    if (m.unprintableRight > 0)
        DrawLineOrBox(m.pageWidth - m.unprintableRight, 0, 0, m.pageHeight, stripColour);
    if (m.printerOffsetY > 0)
        DrawLineOrBox(0, m.printerOffsetY, m.pageWidth, 0, stripColour);
    if (m.unprintableBottom > 0)
        DrawLineOrBox(0, m.pageHeight - m.unprintableBottom, m.pageWidth, 0, stripColour);
}

void CustomReportRun::DrawPageHeader()
{
    TraceProcedure(procDrawPageHeader);
    if (IsCanceled())
        return;
    // A page can start in the middle of a data section whose drawing goes on with curPrintSection
    // afterwards, so the pointer is swapped and put back.
    dbPrintSection *saved = curPrintSection;
    curPrintSection = currentReportTemplate().GetSection(rstPageHeader);
    if (usable(curPrintSection) && !(curPrintSection->optHideOnFirstPage && curPageNo == 1)) {
        curPageColumn = 1;
        curY = 0;
        useDesignGeometry(*curPrintSection);
        // DrawSectionItem passes over field items, so a header or footer shows just its drawing
        // objects.
        for (dbDesObject *item : curPrintSection->clItems)
            DrawSectionItem(*item, 0);
    }
    curPrintSection = saved;
}

void CustomReportRun::DrawPageFooter()
{
    TraceProcedure(procDrawPageFooter);
    dbPrintSection *saved = curPrintSection;
    curPrintSection = currentReportTemplate().GetSection(rstPageFooter);
    if (!IsCanceled() && usable(curPrintSection) && !(curPrintSection->optHideOnFirstPage && curPageNo == 1)) {
        curPageColumn = 1;
        // The footer hangs down from the bottom margin's upper edge: a page height of 29.7 and a
        // margin of 2 give 27.7. curY and curPageColumn stay changed, and StartNewPage sets both
        // again for the next page.
        curY = pageMetrics().pageHeight - currentReportTemplate().prefMarginBottom;
        useDesignGeometry(*curPrintSection);
        for (dbDesObject *item : curPrintSection->clItems)
            DrawSectionItem(*item, 0);
    }
    curPrintSection = saved;
}

void CustomReportRun::DrawReportHeader()
{
    TraceProcedure(procDrawReportHeader);
    curY = currentReportTemplate().prefMarginTop;
    if (IsCanceled())
        return;
    dbPrintSection *saved = curPrintSection;
    curPrintSection = currentReportTemplate().GetSection(rstReportHeader);
    if (usable(curPrintSection)) {
        curPageColumn = 1;
        useDesignGeometry(*curPrintSection);
        for (dbDesObject *item : curPrintSection->clItems)
            DrawSectionItem(*item, 0);
        // Data begins below the header. PrintDataSections takes this curY into columnTopY, which
        // keeps the first page's further columns below the report header too.
        curY += curPrintSection->secHeight;
    }
    curPrintSection = saved;
}

// Unlike the other header and footer methods, this one draws the section curPrintSection already
// points to, so the caller has to set it first.
void CustomReportRun::DrawReportFooter()
{
    TraceProcedure(procDrawReportFooter);
    if (IsCanceled() || !usable(curPrintSection))
        return;
    // The footer is not split. Data that ended in a further column forces a new page, as does too
    // little room: with 3 left and a secHeight of 4 it moves on.
    if (curPrintSection->optStartWithNewPage || curPageColumn > 1)
        StartNewPage();
    else if (RemainingSpace(4) < curPrintSection->secHeight)
        StartNewPage();
    if (IsCanceled())
        return;
    curPageColumn = 1;
    useDesignGeometry(*curPrintSection);
    for (dbDesObject *item : curPrintSection->clItems)
        DrawSectionItem(*item, 0);
    curY += curPrintSection->secHeight;
}

// With an optColumnCount of 3, successive calls lead from column 1 to 2, to 3 and then to a new
// page. requiredHeight is the room the next piece needs; -1 leaves out that test, for content that
// can be split.
void CustomReportRun::MoveToNextColumn(float requiredHeight)
{
    TraceProcedure(procMoveToNextColumn);
    const int columns = curPrintSection ? curPrintSection->optColumnCount : 1;
    if (curPageColumn >= columns) {
        StartNewPage();
        columnTopY = curY;
        lowestY = curY;
        return;
    }
    ++curPageColumn;
    curY = columnTopY;
    // columnTopY can lie well below the body's top, under a report header for example. A piece too
    // tall for such a shortened column goes to a new page instead.
    if (requiredHeight > -1 && RemainingSpace(4) < requiredHeight) {
        StartNewPage();
        columnTopY = curY;
        lowestY = curY;
    }
}

int CustomReportRun::CountSections(int secType) const
{
    int count = 0;
    for (const dbPrintSection *section : currentReportTemplate().clSections)
        count += section && section->secType == secType ? 1 : 0;
    return count;
}

bool CustomReportRun::GridRowFits(const dbDesObject &grid)
{
    return RemainingSpace(4) >= grid.totHeight;
}

void CustomReportRun::PrintDataSections()
{
    TraceProcedure(procPrintDataSections);
    if (IsCanceled())
        return;
    const dbReportTemplate &t = currentReportTemplate();
    curPageColumn = 1;
    const int limit = t.MaxRecordsPerPage();
    const int n = SelectMainRecords();
    if (n < 0)
        return;
    const int dataSections = CountSections(rstData);
    const int subSections = CountSections(rstSubRecords);
    const bool manySections = dataSections + subSections > 1;
    // A sole tabular section forms one table over all records, so the space above its grid is
    // added once here and the space below it once after the loop. With several sections both are
    // added around each record's row.
    dbPrintSection *onlyTabular = nullptr;
    if (subSections == 0 && dataSections == 1) {
        curPrintSection = t.GetSection(rstData);
        if (curPrintSection && curPrintSection->optTabularFormat) {
            if (dbDesObject *grid = curPrintSection->GridDesObject()) {
                onlyTabular = curPrintSection;
                curY += grid->posY;
                if (!GridRowFits(*grid))
                    StartNewPage();
            }
        }
    }
    recordsOnPage = 0;
    curRecordNo = 0;
    columnTopY = curY;
    // Asks for column labels before the next tabular row: at the start, after a records-per-page
    // break and when a row had to move to another column or page.
    bool headerDue = true;
    for (int i = 1; i <= n; ++i) {
        // Moving comes before the selection test, so a record passed over still advances the set.
        // The first turn reads without moving and relies on the set standing on its first record.
        if (i > 1)
            dsMainRecords->moveNext();
        if (!CurrentRecordSelected())
            continue;
        ++curRecordNo;
        ++recordsOnPage;
        // With a limit of 2, record 3 raises the count to 3 and starts a page, which resets it to
        // 0. The max() at the end of the turn lifts it to 1, so record 3 counts on its new page
        // and record 5 starts the next one.
        if (limit > 0 && recordsOnPage > limit) {
            StartNewPage();
            headerDue = true;
        }
        const int recordID = dsMainRecords->currentRowID();
        for (dbPrintSection *section : t.clSections) {
            if (IsCanceled())
                return;
            if (!usable(section) || (section->secType != rstData && section->secType != rstSubRecords))
                continue;
            curPrintSection = section;
            if (section->optStartWithNewPage)
                StartNewPage();
            dbDesObject *grid = section->optTabularFormat ? section->GridDesObject() : nullptr;
            if (section->secType == rstData) {
                if (grid) {
                    if (!GridRowFits(*grid)) {
                        MoveToNextColumn(grid->totHeight);
                        headerDue = true;
                    }
                    if (headerDue && !grid->optHideColumnLabel) {
                        DrawGridRow(true);
                        headerDue = false;
                    }
                } else if (section->optKeepTogether) {
                    if (RemainingSpace(4) < section->secHeight)
                        MoveToNextColumn(section->secHeight);
                } else if (RemainingSpace(4) <= 0) {
                    MoveToNextColumn(0);
                }
                if (grid && manySections) {
                    curY += grid->posY;
                    if (!GridRowFits(*grid)) {
                        MoveToNextColumn(grid->totHeight);
                        headerDue = true;
                    }
                }
                if (grid)
                    DrawGridRow(false);
                else if (!section->optTabularFormat)
                    DrawSectionInstance();
                if (grid && manySections)
                    curY += section->secHeight - (grid->totHeight + grid->posY);
            } else {
                PrintSubRecordSection(recordID);
            }
            // In a one-column template a section can still have columns of its own. Ending in a
            // further one, it leaves the page, so that the next section starts in column 1.
            if (t.ColumnCount() == 1 && curPageColumn > 1)
                StartNewPage();
        }
        lowestY = std::max(lowestY, curY);
        recordsOnPage = std::max(recordsOnPage, 1);
        if (IsCanceled())
            return;
    }
    // Columns can end at different heights; what follows has to start below the longest. Columns
    // ending at 20 and 12 give 20.
    curY = std::max(curY, lowestY);
    if (onlyTabular) {
        const dbDesObject *grid = onlyTabular->GridDesObject();
        curY += onlyTabular->secHeight - (grid->totHeight + grid->posY);
    }
}

void CustomReportRun::PrintSubRecordSection(int parentRecordID)
{
    TraceProcedure(procPrintSubRecordSection);
    dbPrintSection *section = curPrintSection;
    if (IsCanceled() || !section)
        return;
    const dbReportTemplate &t = currentReportTemplate();
    // PrintDataSections has already started a page for this option. This call then finds the page
    // empty and returns without adding another.
    if (section->optStartWithNewPage)
        StartNewPage();
    curSubRecordNo = 0;
    m_subQuery = BuildSubRecordQuery(*section, parentRecordID);
    if (!m_subQuery)
        return;
    dbMenu *menu = GetMenuByID(section->menuID, false);
    dbTable *catalog = menu ? menu->SourceTable() : nullptr;
    if (!catalog)
        return;
    m_subQuery->bShowHourGlassOnQuery = false;
    m_subQuery->selectNamedValues = true;
    if (m_subQuery->sqlSelect(catalog, 0, 0) != 1)
        return;
    dsSubRecords = m_subQuery->getFullDataSet(0, -1);
    if (!dsSubRecords)
        return;
    dsSubRecords->moveFirst();
    dbDesObject *grid = section->optTabularFormat ? section->GridDesObject() : nullptr;
    if (grid) {
        curY += grid->posY;
        if (!GridRowFits(*grid)) {
            if (t.ColumnCount() == 1)
                StartNewPage();
            else
                MoveToNextColumn(grid->totHeight);
            // The move set curY back to the top of a column or page, so the space above the grid
            // has to be added again.
            curY += grid->posY;
        }
    }
    // The section's own columns start level with its first row: begun at 8 on the page, its second
    // column starts at 8 as well, not over the content above.
    if (t.ColumnCount() == 1)
        columnTopY = curY;
    subRecordsOnPage = 0;
    bool headerDrawn = false;
    const int count = dsSubRecords->recordCount;
    for (int r = 1; r <= count; ++r) {
        if (r > 1)
            dsSubRecords->moveNext();
        ++curSubRecordNo;
        ++subRecordsOnPage;
        // This limit counts within one parent record, since the counter restarts with each call.
        // After a break the max() below counts the sub-record just drawn as the first on its page.
        if (section->optMaxRecPerPage > 0 && subRecordsOnPage > section->optMaxRecPerPage) {
            StartNewPage();
            if (IsCanceled())
                return;
            headerDrawn = false;
        }
        if (grid) {
            if (!GridRowFits(*grid)) {
                MoveToNextColumn(grid->totHeight);
                headerDrawn = false;
            }
            if (!grid->optHideColumnLabel && !headerDrawn) {
                DrawGridRow(true);
                headerDrawn = true;
            }
            DrawGridRow(false);
        } else {
            if (section->optKeepTogether) {
                if (RemainingSpace(4) < section->secHeight)
                    MoveToNextColumn(section->secHeight);
            } else if (RemainingSpace(4) <= 0) {
                MoveToNextColumn(0);
            }
            if (!section->optTabularFormat)
                DrawSectionInstance();
        }
        subRecordsOnPage = std::max(subRecordsOnPage, 1);
        if (IsCanceled())
            return;
    }
    // The design's space below the grid: a secHeight of 10 with the grid at 2 and 5 high leaves 3.
    if (grid)
        curY += section->secHeight - (grid->totHeight + grid->posY);
}
