// The basic report of a record list: a titled table of the displayed fields.

#include "reports/BasicReportRun.h"

#include "common/MessageBox.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "data/query/vwColumn.h"
#include "reports/PageMetrics.h"
#include "reports/PrintedRecordList.h"
#include "reports/PrintedRecordWindow.h"
#include "reports/ReportDrawTarget.h"
#include "reports/dbReportTemplate.h"
#include "schema/FieldValueText.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <algorithm>

namespace {

enum { procPrintDataTable = 24160, procGetScaledColumnWidths = 24161 };

constexpr int computedFieldType = 16;
// WidenDateColumns takes the whole range from this value to dateTimeType, so 21 counts as well.
constexpr int dateType = 20;
constexpr int dateTimeType = 22;

} // namespace

// Prints the title, selects the records and then draws them row by row, with the captions repeated
// on top of each page.
void BasicReportRun::PrintDataTable()
{
    TraceProcedure(procPrintDataTable);
    const dbReportTemplate &t = currentReportTemplate();
    BeginPage();
    // Selected after BeginPage, because printing a page number would have switched to slot 3.
    SelectFontSlot(6);
    PrintedRecordList *list = GetRequestDataTable();
    dbTable *table = GetRequestTable();
    if (!table || !dsPrintData || bCanceled)
        return;

    // The title block by where the list is shown.
    const int location = list ? list->printedDisplayLocation() : 0;
    // A location other than 0 can only come from a list, so the branches below use the pointer
    // without a further test.
    if (location == 7) {
        PrintCellText(table->localTitleName, 0, 2, 0);
        if (dbView *view = list->selectedView()) {
            MoveDown(0.3);
            NewLine(5, 0);
            PrintCellText(view->vwName, 5, 2, 0);
        }
    } else if (location == 2) {
        PrintedRecordWindow *window = GetRequestDataWindow();
        PrintCellText(window ? window->shortTitle() : QString(), 6, 2, 0);
        MoveDown(0.3);
        NewLine(5, 0);
        dbMenu *menu = window ? window->ActiveMenu() : nullptr;
        PrintCellText(menu ? menu->menuName : QString(), 5, 2, 0);
        if (dbView *view = list->selectedView())
            PrintCellText(QStringLiteral("  (") + view->vwName + QStringLiteral(")"), 5, 2, 0);
    }

    // The records by the scope.
    std::unique_ptr<sqlQuery> ownQuery;
    // The scope chooses the records: 16 builds an own query over the whole table, sorted by ID, 15
    // runs the request's query with its skip and row counts, and anything else runs that query in
    // full. The own query is held outside the branch because the rows are fetched from it later.
    sqlQuery *query = dsPrintData->dtQuery;
    int selected = -1;
    if (dsPrintData->dtScope == 16) {
        ownQuery = std::make_unique<sqlQuery>();
        query = ownQuery.get();
        query->selectNamedValues = true;
        query->AddAllSelectableColumns(table);
        // The user's export right decides whose records are printed; no right prints none.
        table->LimitToExportableRecords(*query);
        query->setSortParameter(table->IDColumn, 1);
        selected = query->sqlSelect(table, 0, 0);
    } else if (query && dsPrintData->dtScope == 15) {
        selected = query->sqlSelect(table, dsPrintData->dtQuerySkipCount, dsPrintData->dtQueryReqCount);
    } else if (query) {
        selected = query->sqlSelect(table, 0, 0);
    }
    // Also reached with -1 when the request has no query; only the title block has been printed
    // then.
    if (selected != 1)
        return;
    std::unique_ptr<dbDataSet> rows = query->getFullDataSet(0, -1);
    if (!rows || rows->recordCount <= 0 || dsPrintData->dtDispColumnList.isEmpty()) {
        ShowMessageBox(QStringLiteral("No records to print!"), 1, 0, QStringLiteral("Warning"));
        return;
    }

    NewLine(4, 0);
    MoveDown(0.5);
    SelectFontSlot(4);
    QList<double> widths = GetScaledColumnWidths();
    const QList<dbColumn *> &columns = dsPrintData->dtDispColumnList;
    // Widths and columns are walked by the same index, so a failed scaling, which gives an empty
    // list, must not get in.
    if (widths.size() == columns.size())
        WidenDateColumns(widths, *rows);
    // Lower edge of the row drawn last and so the top of the next one.
    double rowBottom = curLineY;
    rows->moveFirst();
    while (!rows->eofStatus) {
        double x = t.prefMarginLeft;
        curLineY = rowBottom;
        const bool pageBegun = EnsureSpace(0, printerFontSlots[3].fontHeight + 0.2);
        // The captions open the table and are repeated on each page begun by the line above.
        // BeginPage has then moved curLineY to the top margin.
        if (pageBegun || rows->currentRowIndex == 1) {
            // Past this point no column is null either, since GetScaledColumnWidths returns an
            // empty list for one.
            if (widths.size() != columns.size())
                return;   // the widths could not be scaled (reported)
            rowBottom = curLineY;
            SelectFontSlot(4);
            for (int i = 0; i < columns.size(); ++i) {
                SetCursorX(x + 0.1);
                SetCursorY(curLineY + 0.1);
                // Each text keeps 0.1 from both cell edges, so a column 3 wide leaves 2.8 for it.
                PrintCellText(columns.at(i)->colLocalName, 0, 2, widths.at(i) - 0.2);
                // The row reaches down to its lowest cell; the grid can be drawn only after all
                // cells, when this is known.
                rowBottom = std::max(rowBottom, GetCursorY() + printerFontSlots[curFontSlot].fontHeight + 0.1);
                x += widths.at(i);
            }
            DrawRowGridLines(widths, curLineY, rowBottom, 1);
            x = t.prefMarginLeft;
            curLineY = rowBottom;
        }
        if (bCanceled)
            return;
        SelectFontSlot(3);
        // A record outside the selection leaves rowBottom as it is, so the next one closes up
        // without a gap.
        if (dsPrintData->CheckRecordInSelection(rows->currentRowID())) {
            for (int i = 0; i < columns.size(); ++i) {
                int alignment = 2;
                const QString text = CellText(*rows, columns.at(i), alignment);
                SetCursorX(x + 0.1);
                SetCursorY(curLineY + 0.1);
                PrintCellText(text, 3, alignment, widths.at(i) - 0.2);
                rowBottom = std::max(rowBottom, GetCursorY() + printerFontSlots[curFontSlot].fontHeight + 0.1);
                x += widths.at(i);
            }
            DrawRowGridLines(widths, curLineY, rowBottom, 1);
        }
        rows->moveNext();
    }
}

// Gives the text of one cell and sets its alignment, 2 unless the formatting changes it. It is
// used both for measuring in WidenDateColumns and for printing, so the two see the same text.
QString BasicReportRun::CellText(dbDataSet &rows, dbColumn *column, int &alignment)
{
    alignment = 2;
    if (!column)
        return QString();
    // The right is checked against the owner of each record, so a column can be filled in one row
    // and blank in the next.
    if (currentDatabase().checkColumnAccessRight(column, rows.currentRowOwnerID()) < 1)
        return QString();
    QString value;
    if (column->dataType == computedFieldType && m_script && m_math)
        value = column->GetComputedFieldValue(rows, *m_script, *m_math, true);
    else
        value = rows.columnValueByID(column->ID);
    // The value as the list shows it: the number format and date format of the field.
    return FormatValueAsPlaced(column, value, 25, 0, alignment);
}

// Scales the view's column widths to the printable width. Widths of 2000, 3000 and 5000 on a
// printable width of 17 give the factor 0.0017 and so 3.4, 5.1 and 8.5. Each failure is traced and
// returns an empty list, which PrintDataTable recognises by its size.
QList<double> BasicReportRun::GetScaledColumnWidths()
{
    TraceProcedure(procGetScaledColumnWidths);
    PrintedRecordList *list = GetRequestDataTable();
    dbView *view = list ? list->gridCurrentView() : nullptr;
    if (!view || !dsPrintData) {
        TraceProcedure(-procGetScaledColumnWidths, 91, __LINE__, QStringLiteral("The list shows no view"));
        return {};
    }
    QList<double> widths;
    double sum = 0;
    for (dbColumn *column : dsPrintData->dtDispColumnList) {
        // The view keys its columns by the ID as text, hence the conversion.
        vwColumn *shown = column ? view->vwColumnsByID.value(QString::number(column->ID)) : nullptr;
        if (!shown) {
            TraceProcedure(-procGetScaledColumnWidths, 5, __LINE__, QStringLiteral("A printed field is not in the view"));
            return {};
        }
        widths << shown->columnWidth;
        sum += shown->columnWidth;
    }
    if (sum <= 0) {
        TraceProcedure(-procGetScaledColumnWidths, 11, __LINE__, QStringLiteral("The column widths sum to 0"));
        return {};
    }
    const double factor = currentReportTemplate().prefPrintWidth() / sum;
    for (double &width : widths)
        width *= factor;
    return widths;
}

// Reads the selected rows once before printing to find the widest date texts, then shifts room
// between the columns. widths must have one entry per displayed column.
void BasicReportRun::WidenDateColumns(QList<double> &widths, dbDataSet &rows)
{
    const QList<dbColumn *> &columns = dsPrintData->dtDispColumnList;
    constexpr double cellMargins = 0.2;
    // An entry stays 0 for columns that are not dates. A date column with only blank cells still
    // gets the margins, so it is never among those that give room.
    QList<double> needed(widths.size(), 0.0);
    for (rows.moveFirst(); !rows.eofStatus; rows.moveNext()) {
        if (!dsPrintData->CheckRecordInSelection(rows.currentRowID()))
            continue;
        for (int i = 0; i < columns.size(); ++i) {
            const dbColumn *column = columns.at(i);
            if (!column || column->dataType < dateType || column->dataType > dateTimeType)
                continue;
            int alignment = 2;
            const QString text = CellText(rows, columns.at(i), alignment);
            // Slot 3 is the font the data cells are printed in.
            needed[i] = std::max(needed.at(i), MeasureTextWidth(text, 3) + cellMargins);
        }
    }
    // The measuring loop left the rows at their end.
    rows.moveFirst();
    double wanted = 0, spare = 0;
    for (int i = 0; i < widths.size(); ++i) {
        if (needed.at(i) > 0)
            wanted += std::max(0.0, needed.at(i) - widths.at(i));
        else
            spare += widths.at(i) / 2;
    }
    // Either the dates fit already or there is no other column to take from; the widths stay as
    // scaled.
    if (wanted <= 0 || spare <= 0)
        return;
    // What the other columns give, each in proportion to its width.
    const double given = std::min(wanted, spare);
    // What is added equals what is taken, so the sum stays the same. A date column of 1.5 that
    // needs 2.0, beside columns of 4 and 6, wants 0.5 of a spare 5; the others give 0.2 and 0.3.
    // If the spare is less than wanted, each date column gets the same share of its shortfall.
    for (int i = 0; i < widths.size(); ++i) {
        if (needed.at(i) > 0)
            widths[i] += std::max(0.0, needed.at(i) - widths.at(i)) * given / wanted;
        else
            widths[i] -= widths.at(i) / 2 * given / spare;
    }
}

// Draws the lines of one row cell by cell, between a top and bottom given in the same coordinates
// as the cursor.
void BasicReportRun::DrawRowGridLines(const QList<double> &widths, double top, double bottom, int drawWidth)
{
    if (!drawTarget)
        return;
    const int style = currentReportTemplate().prefDrawGrid;
    drawTarget->DrawWidth = drawWidth;
    drawTarget->DrawStyle = 0;
    // The target's own coordinates: the printer's strips taken off.
    const double ox = drawTarget->offsetX;
    const double oy = drawTarget->offsetY;
    top -= oy;
    bottom -= oy;
    double x = currentReportTemplate().prefMarginLeft - ox;
    for (double w : widths) {
        // 10 draws horizontal lines only, 11 vertical lines only, 12 a box around each cell; other
        // settings draw no grid.
        switch (style) {
        case 10:
            drawTarget->Line(x, top, x + w, top, 0);
            drawTarget->Line(x, bottom, x + w, bottom, 0);
            break;
        case 11:
            drawTarget->Line(x, top, x, bottom, 0);
            drawTarget->Line(x + w, top, x + w, bottom, 0);
            break;
        case 12:
            drawTarget->Line(x, top, x + w, bottom, 0, true);
            break;
        default:
            break;
        }
        x += w;
    }
}
