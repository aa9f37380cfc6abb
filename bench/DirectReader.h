#pragma once

#include "ItemsCatalog.h"

#include <QByteArray>

#include <string>
#include <vector>

// Rows of a statement: their identifiers, the value of their last column (the sort key) and of
// the column before it.
struct Rows {
    std::vector<int> ids;
    std::vector<std::string> keys;
    std::vector<std::string> beforeKeys;
};

// The best hand-written statements for the pages of the items catalog of ItemsCatalog, on one
// engine's own interface: each prepared once under its key and run with its values bound ($1, $2
// in both engines' texts), every cell read as text.
class DirectReader
{
public:
    virtual ~DirectReader() = default;
    // The expression the name sorts by, and the ORDER BY of the list and of the list reversed.
    virtual QByteArray nameKey() const = 0;
    // The bound value of a row's sort key ($1) as the name's sort expression compares it.
    virtual QByteArray nameKeyValue() const { return "$1"; }
    virtual QByteArray order(bool reversed) const = 0;
    // The ORDER BY of the quantity in the direction given, then the name and the identifier
    // ascending (a header click puts its field before the view's keys).
    virtual QByteArray quantityOrder(bool descending) const = 0;
    // The name contains the text, whatever its case, through the index the engine has for it
    // (none on SQLite for fewer than three letters). The text is written into the statement, as
    // for searchWhere.
    virtual QByteArray nameContains(const std::string &text) const = 0;
    // The records whose name holds the word, found through the engine's trigram index of the
    // name. The word is written into the statement: a bound pattern would keep the server from
    // planning with the index.
    virtual QByteArray searchWhere(const std::string &word) const = 0;
    virtual Rows run(int key, const QByteArray &sql, const std::vector<std::string> &values) = 0;
    virtual qint64 count(int key, const QByteArray &sql, const std::vector<std::string> &values) = 0;
    // A statement that changes rows; false when it fails.
    virtual bool change(int key, const QByteArray &sql, const std::vector<std::string> &values) = 0;

    // The columns of the list, the name's sort key last.
    QByteArray select() const;
    // The count and a page by its offset from the start, its identifiers picked first.
    ItemsCatalog::PageRead offsetPage(int page);
    Rows offsetRows(int page);
    // The page after (or before) the row of that sort key and identifier: the keyset seek.
    ItemsCatalog::PageRead beside(const std::string &key, int id, bool after);
    // The count and the page that begins with the row of that sort key and identifier.
    ItemsCatalog::PageRead fromRow(const std::string &key, int id);
    // A page counted from the end of the list (its identifiers picked first, backwards).
    ItemsCatalog::PageRead fromEnd(qint64 skip);
    // The count and the first page of a group's items in identifier order, by the index of
    // the relationship column.
    ItemsCatalog::PageRead related(int group);
    // The count and the first page in the order of the quantity, which no index serves: the
    // identifiers of the page picked by a top-N sort of the catalog alone, then their rows.
    ItemsCatalog::PageRead byQuantity(bool descending);
    // The first page of the items whose name contains the text, in the order of the quantity,
    // with their count, in one statement: the identifiers and the count from one reading of the
    // items found (through the engine's index for the text where it has one), then the page's
    // rows.
    ItemsCatalog::PageRead searchedByQuantity(const std::string &text, bool descending);
    // The counted first page of the records whose name holds the word, read through the
    // engine's trigram index of the name: its count and its page.
    ItemsCatalog::PageRead searched(const std::string &word);
    // Sets an item's date.
    bool setDay(int id, int day);
};
