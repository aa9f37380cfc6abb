/*
 * Turns a total, a page size and a page number into the rows to read and the pager's state. pageOf
 * settles the page first; its result then goes to seekOf, or to seekFromRow when one row's place
 * is known, and these choose the starting point that passes over the fewest rows. pagerOf and
 * pageBoxChoice work from their own arguments alone. Nothing is kept between calls.
 */
#include "records/lists/GridPaging.h"

#include "common/NumberHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

int sizeOf(int pageSize)
{
    return std::max(1, pageSize);
}

} // namespace

GridPaging::Page GridPaging::pageOf(qint64 total, int pageSize, int currentPage)
{
    const int P = sizeOf(pageSize);
    Page page;
    page.currentPage = std::max(1, currentPage);
    page.skip = qint64(page.currentPage - 1) * P;
    page.take = P;
    total = std::max<qint64>(0, total);
    // The small subtraction keeps a full last page from adding another: 100 rows at 50 give
    // 1.99999 and so page 2, 101 rows give page 3.
    if (page.skip >= total) {
        // Fix(total / P - 0.00001) + 1: the last page, 1 for an empty list.
        page.currentPage = int(std::trunc(double(total) / P - 0.00001)) + 1;
        page.skip = qint64(page.currentPage - 1) * P;
    }
    if (total < page.skip + page.take)
        page.take = int(total - page.skip);
    return page;
}

PageSeek GridPaging::seekOf(const Page &page, qint64 total, int pageSize, int shownPage)
{
    const int P = sizeOf(pageSize);
    PageSeek seek;
    seek.from = PageSeek::From::Start;
    seek.skip = page.skip;
    seek.take = std::max(1, page.take);
    if (page.skip == 0)
        return seek;
    qint64 best = page.skip;
    // The rows after the page: with 1000 rows at 50, page 18 skips 850 from the start but 100 from
    // the end.
    const qint64 fromEnd = std::max<qint64>(0, total - page.skip - page.take);
    if (fromEnd < best) {
        seek.from = PageSeek::From::End;
        seek.skip = fromEnd;
        best = fromEnd;
    }
    const int k = page.currentPage;
    if (shownPage > 0 && k != shownPage) {
        // The pages between the one shown and the one asked for are whole pages.
        const qint64 between = qint64(std::abs(k - shownPage) - 1) * P;
        // A tie goes to the shown page's row. From page 10 to 12 one page lies between; a
        // neighbouring page has none between and so always wins.
        if (between <= best) {
            seek.from = k > shownPage ? PageSeek::From::AfterRow : PageSeek::From::BeforeRow;
            seek.skip = between;
            seek.take = P;
        }
    }
    return seek;
}

PageSeek GridPaging::seekFromRow(const Page &page, qint64 total, int pageSize, qint64 rowPlace, bool *firstRowOnly)
{
    const int P = sizeOf(pageSize);
    *firstRowOnly = false;
    // Passing 0 as the shown page leaves just the start and the end to compare.
    PageSeek seek = seekOf(page, total, P, 0);
    if (page.skip == 0 || rowPlace < 0)
        return seek;
    // What the nearer end of the list passes over.
    const qint64 best = seek.skip;
    if (page.skip >= rowPlace) {
        if (page.skip - rowPlace <= best) {
            seek.from = PageSeek::From::AtRow;
            seek.skip = page.skip - rowPlace;
            seek.take = P;
        }
    } else if (page.skip + page.take <= rowPlace) {
        if (rowPlace - page.skip - page.take <= best) {
            seek.from = PageSeek::From::BeforeRow;
            seek.skip = rowPlace - page.skip - page.take;
            seek.take = std::max(1, page.take);
        }
    } else if (rowPlace - page.skip <= best) {
        // The rows of the page before the row, the first of them the page's first row.
        seek.from = PageSeek::From::BeforeRow;
        // With the row at place 120 and the page starting at 100, this reads the 20 rows at places
        // 100 to 119.
        seek.skip = 0;
        seek.take = int(rowPlace - page.skip);
        *firstRowOnly = true;
    }
    return seek;
}

GridPaging::Pager GridPaging::pagerOf(qint64 total, int pageSize, int currentPage)
{
    const int P = sizeOf(pageSize);
    Pager pager;
    pager.currentPage = currentPage;
    if (total <= P)
        return pager;
    pager.severalPages = true;
    const double pages = double(total) / P;
    pager.firstPrevious = currentPage > 1;
    pager.nextLast = pages > currentPage;
    // Adding almost 1 rounds a part page up: 101 / 50 gives 3, 100 / 50 stays 2.
    pager.pageCount = int(std::floor(pages + 0.99999999999));
    pager.currentPage = std::min(currentPage, pager.pageCount);
    return pager;
}

GridPaging::BoxChoice GridPaging::pageBoxChoice(const QString &text, int itemCount, int currentPage)
{
    BoxChoice choice;
    const int p = LeadingWholeNumber(text);
    // Typing the page already shown fails the last test and falls through to ShowCurrent.
    if (p > 0 && p <= itemCount && p != currentPage) {
        choice.action = BoxAction::GoToPage;
        choice.page = p;
    } else if (currentPage > 0 && currentPage <= itemCount) {
        choice.action = BoxAction::ShowCurrent;
        choice.page = currentPage;
    } else if (itemCount > 0) {
        choice.action = BoxAction::ShowFirst;
        choice.page = 1;
    }
    return choice;
}
