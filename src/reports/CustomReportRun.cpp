// The custom report's job: the run under the progress window, the record selection, label
// sheets and the cell origins every drawing step uses.

#include "reports/CustomReportRun.h"

#include "common/MessageBox.h"
#include "common/ProgressReporter.h"
#include "common/ProgressTaskRunner.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "reports/PageMetrics.h"
#include "reports/ReportDrawTarget.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "script/ScriptControl.h"
#include "script/ScriptEngine.h"
#include "script/scriptMath.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

namespace {

enum {
    procPrintRequestedData = 24170,
    procProgressPrintRequestedData = 24171,
    procSelectMainRecords = 24172,
    procPrintLabelSheets = 24173
};

} // namespace

CustomReportRun::CustomReportRun(ReportRunHost *host) : ReportRun(host)
{
    // Created with the window object, so that a print that never shows the window computes its
    // computed fields too.
    InitScriptControl(scriptEvaluator, mathObject);
}

CustomReportRun::~CustomReportRun() = default;

bool CustomReportRun::isLabelSheet() const
{
    return currentReportTemplate().bModeLabelPrint;
}

// ---- the job ------------------------------------------------------------------------------------

void CustomReportRun::PrintRequestedData(int target)
{
    TraceProcedure(procPrintRequestedData);
    // State from an earlier run is cleared so that the same object can render again.
    // bNoRecordsWarned and lastPageTotal are left alone, as they have to carry over between runs.
    curTarget = target;
    bCanceled = false;
    m_failed = false;
    curPageNo = 0;
    curRecordNo = 0;
    curSubRecordNo = 0;
    curY = 0;
    drawTarget = nullptr;
    // A preview opens the printer too, because texts are measured on it. Without a host there is
    // no printer, which makes a preview fail in ProgressPrintRequestedData.
    m_printer = m_host ? m_host->OpenPrinterTarget(curTarget == otPrinter) : nullptr;
    RunProgressTask(ptPrintRequested, QVariant(), m_host ? m_host->progressParentForm() : nullptr);
    curTarget = otPreviewPages;
    drawTarget = nullptr;
    if (curRecordNo == 0 && !bNoRecordsWarned) {
        ShowMessageBox(QStringLiteral("No records to print!"), 1, 0, QStringLiteral("Warning"));
        bNoRecordsWarned = true;
    }
}

void CustomReportRun::ProgressPrintRequestedData(ProgressReporter &progress)
{
    TraceProcedure(procProgressPrintRequestedData);
    // The reporter is only borrowed: IsCanceled asks it while the run lasts, and the pointer is
    // cleared at the end so that later calls do not touch it.
    m_progress = &progress;
    const dbReportTemplate &t = currentReportTemplate();
    StartOutput();
    // A preview measures on the printer: without one it cannot run.
    if (curTarget == otPreviewPages && !m_printer)
        failRun();
    // The page count is not known in advance, so the total of the last successful run serves as
    // the estimate; it is 0 the first time.
    progress.topProgressValue(lastPageTotal);
    if (m_host)
        m_host->setBusyPointer(true);
    if (!m_failed) {
        if (t.bModeLabelPrint) {
            StartNewPage();
            // A label sheet uses just the data section; the template's other sections are not
            // visited in this mode.
            curPrintSection = t.GetSection(rstData);
            PrintLabelSheets();
        } else {
            StartNewPage();
            bool dataDone = false;
            for (dbPrintSection *section : t.clSections) {
                if (!section)
                    continue;
                curPrintSection = section;
                switch (section->secType) {
                case rstReportHeader:
                    DrawReportHeader();
                    break;
                case rstData:
                case rstSubRecords:
                    // PrintDataSections handles data and sub-record sections together, so the
                    // first section of either type starts it and the flag keeps later ones from
                    // printing the records again.
                    if (!dataDone) {
                        dataDone = true;
                        PrintDataSections();
                    }
                    break;
                case rstReportFooter:
                    DrawReportFooter();
                    break;
                case rstPageFooter:
                    DrawPageFooter();
                    break;
                default:
                    break;
                }
            }
        }
    }
    if (m_host)
        m_host->setBusyPointer(false);
    // A failed run leaves lastPageTotal as it was, so the next progress estimate is not spoiled by
    // a partial count.
    if (!m_failed) {
        lastPageTotal = curPageNo;
        progress.curProgressValue(curPageNo);
        if (m_host) {
            m_host->setStatusText(QString::number(curPageNo) + QStringLiteral(" pages total"));
            m_host->UpdateObjectLocations();
        }
    }
    // This stands outside the failure check because the printer document has to be closed off
    // after a failed run too.
    EndPrinterDocument();
    m_progress = nullptr;
    curPrintSection = nullptr;
}

bool CustomReportRun::IsCanceled()
{
    // The answer sticks: once cancelled, the run stays cancelled and the reporter is not asked
    // again until PrintRequestedData clears the flag.
    if (!bCanceled && m_progress && m_progress->retIsCanceled())
        bCanceled = true;
    return bCanceled;
}

// ---- record selection ---------------------------------------------------------------------------

int CustomReportRun::SelectMainRecords()
{
    TraceProcedure(procSelectMainRecords);
    // The old results go first, so that every early return of -1 leaves no records of an earlier
    // run behind.
    dsMainRecords.reset();
    m_mainQuery.reset();
    dbTable *table = currentReportTemplate().SourceTable();
    if (!table || !dsPrintData)
        return -1;
    // Scopes 15 and 17 run the query that belongs to the request, while scope 16 builds one that
    // the run owns in m_mainQuery.
    sqlQuery *query = dsPrintData->dtQuery;
    int selected = -1;
    switch (dsPrintData->dtScope) {
    case 15:
        if (!query)
            return -1;
        query->selectNamedValues = true;
        query->AddAllSelectableColumns(table);
        // Only this scope passes on the request's skip and row counts; the zeros in the other
        // scopes select without a limit.
        selected = query->sqlSelect(table, dsPrintData->dtQuerySkipCount, dsPrintData->dtQueryReqCount);
        break;
    case 17:
        if (!query)
            return -1;
        query->selectNamedValues = true;
        query->AddAllSelectableColumns(table);
        selected = query->sqlSelect(table, 0, 0);
        break;
    case 16: {
        m_mainQuery = std::make_unique<sqlQuery>();
        query = m_mainQuery.get();
        query->selectNamedValues = true;
        query->AddAllSelectableColumns(table);
        // Whose records the user may export decides whose are printed; no right prints none.
        table->LimitToExportableRecords(*query);
        // The sample sorts by descending ID and stops after 10 rows: with IDs 1 to 50 it yields 50
        // down to 41. A full print runs in ascending order.
        if (bPreviewSampleData) {
            query->setSortParameter(table->IDColumn, -1);
            selected = query->sqlSelect(table, 0, 10);
        } else {
            query->setSortParameter(table->IDColumn, 1);
            selected = query->sqlSelect(table, 0, 0);
        }
        break;
    }
    default:
        return -1;
    }
    // Any result other than 1 counts as a failed select, which callers can tell from an empty one
    // because that returns 0.
    if (selected != 1)
        return -1;
    dsMainRecords = query->getFullDataSet(0, -1);
    if (!dsMainRecords)
        return -1;
    // Callers rely on standing on the first row: PrintLabelSheets calls moveNext only from its
    // second pass on.
    dsMainRecords->moveFirst();
    return dsMainRecords->recordCount;
}

bool CustomReportRun::CurrentRecordSelected()
{
    return dsMainRecords && dsPrintData && dsPrintData->CheckRecordInSelection(dsMainRecords->currentRowID());
}

// ---- label sheets -------------------------------------------------------------------------------

void CustomReportRun::PrintLabelSheets()
{
    TraceProcedure(procPrintLabelSheets);
    if (IsCanceled())
        return;
    const dbReportTemplate &t = currentReportTemplate();
    const int n = SelectMainRecords();
    if (n <= 0 || !curPrintSection)
        return;
    // The column starts at 0 because it is advanced before each label is drawn. With 3 columns and
    // 2 rows, the fourth label lands in column 1 of row 2 and the seventh opens a new page at
    // column 1, row 1.
    curLabelCol = 0;
    curLabelRow = 1;
    dbDesObject *grid = curPrintSection->optTabularFormat ? curPrintSection->GridDesObject() : nullptr;
    for (int i = 1; i <= n; ++i) {
        // The move comes before the selection test, so that skipped records are stepped over as
        // well. They use up neither a label cell nor a record number.
        if (i > 1)
            dsMainRecords->moveNext();
        if (!CurrentRecordSelected())
            continue;
        ++curRecordNo;
        ++curLabelCol;
        if (curLabelCol > t.lLabelTotCols) {
            curLabelCol = 1;
            ++curLabelRow;
            if (curLabelRow > t.lLabelTotRows) {
                StartNewPage();
                curLabelRow = 1;
                curLabelCol = 1;
            }
        }
        // Starting a new page can itself end the run, for instance at the preview's page limit, so
        // this is checked again before anything is drawn.
        if (IsCanceled())
            return;
        // The cell's top depends on curLabelRow, so it can be read only after the row has been
        // advanced.
        curY = GetLabelOriginY();
        if (curPrintSection->optTabularFormat) {
            if (grid && !grid->optHideColumnLabel)
                DrawGridRow(true);
            DrawGridRow(false);
        } else {
            DrawSectionInstance();
        }
        if (IsCanceled())
            return;
    }
}

// A label cell's edge includes the left margin: with a width of 6, a spacing of 0.5 and a margin
// of 1, column 2 starts at 7.5. For page columns the result is only the offset from the first
// column, without the margin, which callers have to add where they need it.
float CustomReportRun::GetCellOriginX() const
{
    const dbReportTemplate &t = currentReportTemplate();
    if (t.bModeLabelPrint)
        return (t.dLabelWidth + t.dLabelSpacingX) * float(curLabelCol - 1) + t.prefMarginLeft;
    if (curPageColumn <= 1 || !curPrintSection)
        return 0;
    return float(curPageColumn - 1) * curPrintSection->pageColumnWidth();
}

// With a label height of 4, a spacing of 0.5 and a top margin of 1, row 3 starts at 10.
float CustomReportRun::GetLabelOriginY() const
{
    const dbReportTemplate &t = currentReportTemplate();
    return (t.dLabelHeight + t.dLabelSpacingY) * float(curLabelRow - 1) + t.prefMarginTop;
}

double CustomReportRun::GetCursorX() const
{
    return drawTarget ? drawTarget->GetCursorX() : 0;
}

double CustomReportRun::GetCursorY() const
{
    return drawTarget ? drawTarget->GetCursorY() : 0;
}

void CustomReportRun::SetCursorX(double x)
{
    // In a preview the measuring printer is moved along with the page, so both hold the same
    // position. When the printer is itself the draw target, the second test avoids setting it
    // twice.
    if (drawTarget)
        drawTarget->SetCursorX(x);
    if (m_printer && m_printer != drawTarget)
        m_printer->SetCursorX(x);
}

void CustomReportRun::SetCursorY(double y)
{
    if (drawTarget)
        drawTarget->SetCursorY(y);
    if (m_printer && m_printer != drawTarget)
        m_printer->SetCursorY(y);
}
