// The record grid: the reload of the page shown from its first row.

#include "records/lists/ucDataGrid.h"

#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "records/lists/GridPaging.h"
#include "schema/dbTable.h"

#include <algorithm>
#include <memory>

bool ucDataGrid::ReloadFromFirstRow(sqlQuery &statement, bool searched)
{
    if (currentPage <= 1 || m_listed.firstKeys.isEmpty() || m_listed.statement.isEmpty())
        return false;
    // Another list (another search, sort, view or parent record) is counted and read afresh.
    const QString listed = statement.selectStatementText(targetTable, 0, 0);
    if (listed != m_listed.statement)
        return false;
    const bool changed = m_recordsChanged;
    m_recordsChanged = false;
    const int P = pageSize();
    qint64 total = -1;
    // The rows before the first row shown, as the pages read them.
    qint64 before = qint64(std::max(1, m_listed.page) - 1) * P;
    bool countFailed = false;
    if (searched) {
        // The search reads every row: the list and the rows before in the same scan.
        countFailed = statement.sqlCountRowsBefore(targetTable, m_listed.firstKeys, &before, &total) != 1;
    } else {
        total = statement.sqlGetRowCount(targetTable, &countFailed);
        if (!countFailed && (changed || total != m_listed.total))
            countFailed = statement.sqlCountRowsBefore(targetTable, m_listed.firstKeys, &before) != 1;
    }
    if (countFailed) {
        // Without a count no page can be told: the grid keeps what it shows.
        ReportReadFailure();
        return true;
    }
    const GridPaging::Page page = GridPaging::pageOf(total, P, currentPage);
    currentPage = page.currentPage;
    std::unique_ptr<dbDataSet> rows;
    bool fetchFailed = false;
    if (page.take <= 0) {
        rows = std::make_unique<dbDataSet>();
        rows->eofStatus = true;
    } else {
        bool firstRowOnly = false;
        PageSeek seek = GridPaging::seekFromRow(page, total, P, before, &firstRowOnly);
        if (seek.fromRow())
            seek.rowKeys = m_listed.firstKeys;
        if (firstRowOnly) {
            // The page begins before the row: its rows before the row first, then the page from
            // the first of them.
            fetchFailed = statement.sqlSelectPage(targetTable, seek) != 1;
            const QVariantList first = fetchFailed ? QVariantList() : statement.firstRowSortKeys();
            if (first.isEmpty())
                seek = GridPaging::seekOf(page, total, P, 0);
            else
                seek = PageSeek{PageSeek::From::AtRow, first, 0, P};
        }
        if (!fetchFailed)
            fetchFailed = !FetchPage(statement, seek, rows);
    }
    ShowReadPage(statement, std::move(rows), total, fetchFailed, listed);
    return true;
}
