#pragma once

#include <QVariant>
#include <QVariantList>

// Where a page of a sorted list begins: counted from the start or from the end of the list's
// order, or from a row of it whose sort-key values are known (the rows after that row, that row
// and the rows after it, or the rows before it). A page from the start or from a row that goes
// forward reads the order as it is; one from the end, or from the rows before a known row, reads
// it backwards and gives its rows back in the list's order. From a known row the engine seeks by
// the sort keys (an index that serves them reads only the page), so the rows passed over count
// from that row, not from the start. AtRow finds the rows from the row's place in the order on
// also when the row itself is gone.
struct PageSeek {
    enum class From { Start, End, AfterRow, BeforeRow, AtRow };
    From from = From::Start;
    // AfterRow, AtRow and BeforeRow: the sort-key values of that row as a select read them
    // (sqlQuery::firstRowSortKeys, lastRowSortKeys), the identifier last.
    QVariantList rowKeys;
    // Rows passed over from there before the page begins.
    qint64 skip = 0;
    // Rows of the page (at least 1).
    int take = 0;

    // The order is read backwards.
    bool backwards() const { return from == From::End || from == From::BeforeRow; }
    // The page is read beside a known row.
    bool fromRow() const { return from == From::AfterRow || from == From::BeforeRow || from == From::AtRow; }
};
