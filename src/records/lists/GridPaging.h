#pragma once

#include "data/query/PageSeek.h"

#include <QString>

// The page rules of a record grid, without a window: which page a reload shows, how the pager
// looks for a total, and what an entry in the page box does. Pages count from 1; the page
// size is the global preference maxRecordsPerPage (a size below 1 counts as 1).
class GridPaging
{
public:
    // The page a reload reads: the page asked for, pulled back to the last page when it
    // starts at or beyond the total (a total of 0 gives page 1), with the rows to skip and
    // take (the last page takes what is left).
    struct Page {
        int currentPage = 1;
        qint64 skip = 0;
        int take = 0;
    };
    static Page pageOf(qint64 total, int pageSize, int currentPage);

    // Where that page is read from, so that the engine passes over as few rows as it can: the
    // start or the end of the list (the rows after it from the total), or the rows after the
    // last row (before the first row) of the page shown when that is nearer (shownPage 0: no
    // row of it is known). Page 1 is always read from the start; a page beside the one shown
    // from its row, which neither repeats nor skips a record added or deleted meanwhile. From
    // a row the page takes up to a whole page, so that a list grown since its count still shows
    // its last rows; from the start or the end it takes the page's rows. The seek's row keys are
    // the caller's.
    static PageSeek seekOf(const Page &page, qint64 total, int pageSize, int shownPage);

    // Where that page is read from when the place of one row of the list is known (rowPlace: the
    // rows before it), so that the engine passes over as few rows as it can: the start or the end
    // of the list when nearer, else that row's keys (the caller's): the rows from its place on,
    // passing over those before the page (AtRow), or the rows before it for a page that ends
    // before it (BeforeRow). A page that begins before the row and reaches it is read in two
    // steps: *firstRowOnly is set and the seek reads the page's rows before the row (BeforeRow),
    // the first of them the page's first row, from which the caller reads the page (AtRow).
    // From a row the page takes up to a whole page, as seekOf does.
    static PageSeek seekFromRow(const Page &page, qint64 total, int pageSize, qint64 rowPlace, bool *firstRowOnly);

    // The pager for a total. More than one page: the box lists "1" to the number of pages and
    // shows the current page (pulled back to the last one); first and previous are enabled
    // after page 1, next and last while total / size exceeds the page. One page or none: the
    // four buttons, the box and its label are disabled and nothing else changes.
    struct Pager {
        bool severalPages = false;  // the bar is enabled and the page controls used
        bool firstPrevious = false;
        bool nextLast = false;
        int pageCount = 0;          // items of the page box (0 with one page or none)
        int currentPage = 1;
    };
    static Pager pagerOf(qint64 total, int pageSize, int currentPage);

    // An entry in the page box (a change, Enter, or leaving the box): go to the page it names
    // when that is another listed page; else show the current page again when it is listed;
    // else show the first item when there is one.
    enum class BoxAction { None, GoToPage, ShowCurrent, ShowFirst };
    struct BoxChoice {
        BoxAction action = BoxAction::None;
        int page = 0;   // the page to go to or to show again
    };
    static BoxChoice pageBoxChoice(const QString &text, int itemCount, int currentPage);
};
