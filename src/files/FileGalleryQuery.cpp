/*
 * Turns a gallery request into a row count and then a read of one page of the files table.
 * Conditions and sort order are collected once in a single sqlQuery, the count fixes the page
 * window, and the window limits the select. The page number the caller asked for may therefore
 * change before the rows are read. When nothing matches, the select is skipped.
 */
#include "files/FileGalleryQuery.h"

#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"

#include <cmath>

namespace {

enum : int { procBuildGalleryQuery = 1227 };
enum { codeFiles = 14 };
enum { compEqual = 1, compContains = 9 };

} // namespace

QString FileGalleryPage::pageInfo() const
{
    return QStringLiteral("Page %1 of %2").arg(curPage).arg(pageCount);
}

// The range comes from curPage, so tilesPerPage must be the page size the query ran with. With 25
// files and 10 per page, page 2 shows 11-20, and page 3, being the last, ends at the file count:
// 21-25.
QString FileGalleryPage::statusText(int tilesPerPage) const
{
    const int first = (curPage - 1) * tilesPerPage + 1;
    const int last = curPage < pageCount ? tilesPerPage * curPage : fileCount;
    return QStringLiteral("%1 files found. Displaying %2-%3").arg(fileCount).arg(first).arg(last);
}

// The small subtraction keeps an exact multiple from opening an extra page: 20 files at 10 per
// page give 1.99999, cut to 1, plus 1 is 2, while 21 files give 3. With no files the value is just
// below zero, trunc makes it 0, and the result is 1.
int FileGalleryQuery::PageCount(int fileCount, int tilesPerPage)
{
    const int per = qMax(1, tilesPerPage);
    return int(std::trunc(double(fileCount) / per - 0.00001)) + 1;
}

// With 25 files, 10 per page and page 9 asked for, skip starts at 80, which is past the end, so
// curPage becomes 3, skip 20 and take 5. With no files it settles on page 1 with take 0, which the
// caller uses to avoid the select.
void FileGalleryQuery::PageWindow(int fileCount, int tilesPerPage, int &curPage, int &skip, int &take)
{
    const int per = qMax(1, tilesPerPage);
    const int pages = PageCount(fileCount, per);
    curPage = qMax(1, curPage);
    skip = (curPage - 1) * per;
    take = per;
    if (skip >= fileCount) {
        curPage = pages;
        skip = (pages - 1) * per;
    }
    if (skip + per > fileCount)
        take = fileCount - skip;
}

bool FileGalleryQuery::BuildGalleryQuery(const FileGalleryRequest &request, FileGalleryPage &page)
{
    TraceProcedure(procBuildGalleryQuery);
    // Resetting the page first means each failing return below leaves rows null, which is how a
    // failure differs from an empty page.
    page = FileGalleryPage();
    page.curPage = request.curPage;
    dbTable *files = systemTableByCode(codeFiles);
    if (!files) {
        TraceProcedure(-procBuildGalleryQuery, 91, __LINE__, QStringLiteral("The files table is not loaded"));
        return false;
    }
    sqlQuery q;
    q.AddAllSelectableColumns(files);
    const QString search = request.searchText.trimmed();
    if (!search.isEmpty()) {
        if (!request.searchAllFields) {
            q.setWhereConditionByName(files, QStringLiteral("fOrigFileName"), compContains, search, 1);
        } else {
            q.setWhereConditionByName(files, QStringLiteral("fOrigFileName"), compContains, search, 2);
            q.setWhereConditionByName(files, QStringLiteral("fOrigMachineID"), compEqual, search, 2);
            q.setWhereConditionByName(files, QStringLiteral("fOrigLocation"), compContains, search, 2);
            q.setWhereConditionByName(files, QStringLiteral("fDescription"), compContains, search, 2);
        }
    }
    const int direction = request.sortAscending ? 1 : -1;
    // ID is the second key because each page is a separate statement: without it, rows with equal
    // names, sizes or dates could change places between reads and show up twice or not at all.
    switch (request.sortCriterion) {
    case 3:
        q.setSortParameterByName(files, QStringLiteral("sysModifiedOn"), direction);
        q.setSortParameterByName(files, QStringLiteral("ID"), direction);
        break;
    case 1:
        q.setSortParameterByName(files, QStringLiteral("fOrigFileName"), direction);
        q.setSortParameterByName(files, QStringLiteral("ID"), -1);
        break;
    case 2:
        q.setSortParameterByName(files, QStringLiteral("fOrigFileSize"), direction);
        q.setSortParameterByName(files, QStringLiteral("ID"), -1);
        break;
    default:
        break;
    }
    q.setWhereConditionByName(files, QStringLiteral("fIsShared"), compEqual, 1, 1);
    q.setWhereConditionByName(files, QStringLiteral("fUploadStatus"), compEqual, 3, 1);

    bool failed = false;
    // The count uses the same conditions as the select, so it has to come after the last of them
    // has been added.
    const int count = q.sqlGetRowCount(files, &failed);
    if (failed || count < 0)
        return false;
    page.fileCount = count;
    page.pageCount = PageCount(count, request.tilesPerPage);
    PageWindow(count, request.tilesPerPage, page.curPage, page.skip, page.take);
    // Nothing matched: an empty data set is handed out instead of a null pointer, since null
    // stands for failure.
    if (page.take <= 0) {
        page.rows = std::make_shared<dbDataSet>();
        return true;
    }
    if (q.sqlSelect(files, page.skip, page.take) < 0)
        return false;
    std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
    if (!rows)
        return false;
    page.rows = std::move(rows);
    return true;
}
