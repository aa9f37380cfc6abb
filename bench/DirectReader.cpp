/*
 * Builds the SQL for each kind of page and hands it to run, count or change, which an engine's
 * subclass supplies along with its sort expressions. Most pages pick at most 100 identifiers and
 * join the group names to those rows. Each statement text goes with its own key number, under
 * which it stays prepared, so a new statement needs an unused key.
 */
#include "DirectReader.h"

#include <algorithm>

using ItemsCatalog::PageRead;
using ItemsCatalog::pageSize;

QByteArray DirectReader::select() const
{
    // The sort key has to stay last, because Rows takes its keys from the last column.
    return "SELECT T.ID, T.KC_Name, T.KC_Qty, T.KC_Day, T.KC_Kind, G.KC_GName, " + nameKey()
           + " FROM KT_Items T LEFT JOIN KT_Groups G ON G.ID = T.KC_Group ";
}

PageRead DirectReader::offsetPage(int page)
{
    PageRead r;
    r.count = count(1, "SELECT COUNT(*) FROM KT_Items", {});
    r.ids = offsetRows(page).ids;
    return r;
}

Rows DirectReader::offsetRows(int page)
{
    // The first page needs no offset, so it skips the inner selection and has a key of its own.
    if (page == 1)
        return run(2, select() + " ORDER BY " + order(false) + " LIMIT 100", {});
    // The inner select reads KT_Items without the alias T, so the prefix is removed from its
    // ordering.
    const QByteArray inner = QByteArray(order(false)).replace("T.", "");
    // The outer ORDER BY is needed because IN does not keep the inner order. Page 3 skips (3 - 1)
    // * pageSize rows; the product is taken in 64 bits so that a high page cannot overflow.
    return run(3, select() + "WHERE T.ID IN (SELECT ID FROM KT_Items ORDER BY " + inner + " LIMIT 100 OFFSET $1) ORDER BY "
                      + order(false),
               {std::to_string(qint64(page - 1) * pageSize)});
}

PageRead DirectReader::beside(const std::string &key, int id, bool after)
{
    const QByteArray e = nameKey();
    const QByteArray v = nameKeyValue();
    // The first comparison gives a plain range on the sort key, and the part in brackets drops
    // ties up to the given row. After key a and ID 7, the row a/8 and any row with a greater key
    // are kept, and a/7 itself is not.
    const QByteArray sql = after ? select() + "WHERE " + e + " >= " + v + " AND (" + e + " > " + v + " OR T.ID > $2) ORDER BY "
                                       + order(false) + " LIMIT 100"
                                 : select() + "WHERE " + e + " <= " + v + " AND (" + e + " < " + v + " OR T.ID < $2) ORDER BY "
                                       + order(true) + " LIMIT 100";
    PageRead r;
    r.ids = run(after ? 4 : 5, sql, {key, std::to_string(id)}).ids;
    // The page before is read backwards from the given row so that LIMIT keeps the nearest rows;
    // reversing puts them back in list order.
    if (!after)
        std::reverse(r.ids.begin(), r.ids.end());
    return r;
}

PageRead DirectReader::fromRow(const std::string &key, int id)
{
    const QByteArray e = nameKey();
    const QByteArray v = nameKeyValue();
    PageRead r;
    r.count = count(1, "SELECT COUNT(*) FROM KT_Items", {});
    // Unlike beside, the identifier is compared with >=, so the given row itself opens the page.
    r.ids = run(9, select() + "WHERE " + e + " >= " + v + " AND (" + e + " > " + v + " OR T.ID >= $2) ORDER BY " + order(false)
                       + " LIMIT 100",
                {key, std::to_string(id)})
                .ids;
    return r;
}

PageRead DirectReader::fromEnd(qint64 skip)
{
    const QByteArray inner = QByteArray(order(true)).replace("T.", "");
    PageRead r;
    // The inner select walks the list backwards, so skip 0 gives the last 100 rows, and the outer
    // order turns them forward again.
    r.ids = run(6, select() + "WHERE T.ID IN (SELECT ID FROM KT_Items ORDER BY " + inner + " LIMIT 100 OFFSET $1) ORDER BY "
                       + order(false),
                {std::to_string(skip)})
                .ids;
    return r;
}

PageRead DirectReader::related(int group)
{
    PageRead r;
    r.count = count(7, "SELECT COUNT(*) FROM KT_Items WHERE KC_Group = $1", {std::to_string(group)});
    r.ids = run(8, select() + "WHERE T.KC_Group = $1 ORDER BY T.ID LIMIT 100", {std::to_string(group)}).ids;
    return r;
}

PageRead DirectReader::byQuantity(bool descending)
{
    const QByteArray outer = quantityOrder(descending);
    const QByteArray inner = QByteArray(outer).replace("T.", "");
    PageRead r;
    r.count = count(1, "SELECT COUNT(*) FROM KT_Items", {});
    // The two directions are different texts and so need different keys.
    r.ids = run(descending ? 11 : 10, select() + "WHERE T.ID IN (SELECT ID FROM KT_Items ORDER BY " + inner
                                          + " LIMIT 100) ORDER BY " + outer,
                {})
                .ids;
    return r;
}

PageRead DirectReader::searchedByQuantity(const std::string &text, bool descending)
{
    const QByteArray outer = quantityOrder(descending);
    const QByteArray contains = nameContains(text);
    // The count rides on the page's rows as their last column but one.
    const QByteArray sql = "SELECT T.ID, T.KC_Name, T.KC_Qty, T.KC_Day, T.KC_Kind, G.KC_GName, P.total, " + nameKey()
                           + " FROM KT_Items T LEFT JOIN KT_Groups G ON G.ID = T.KC_Group INNER JOIN (SELECT T.ID, "
                             "COUNT(*) OVER () AS total FROM KT_Items T WHERE "
                           + contains + " ORDER BY " + outer + " LIMIT 100) P ON P.ID = T.ID ORDER BY " + outer;
    PageRead r;
    const Rows rows = run(descending ? 13 : 12, sql, {});
    r.ids = rows.ids;
    // Each row carries the same total, so the first is enough; with no rows there is no total to
    // read, and the count is 0.
    r.count = rows.beforeKeys.empty() ? 0 : std::stoll(rows.beforeKeys.front());
    return r;
}

PageRead DirectReader::searched(const std::string &word)
{
    PageRead r;
    const QByteArray where = searchWhere(word);
    r.count = count(15, "SELECT COUNT(*) FROM KT_Items T WHERE " + where, {});
    r.ids = run(16, select() + "WHERE " + where + " ORDER BY " + order(false) + " LIMIT 100", {}).ids;
    return r;
}

bool DirectReader::setDay(int id, int day)
{
    return change(14, "UPDATE KT_Items SET KC_Day = $1 WHERE ID = $2", {std::to_string(day), std::to_string(id)});
}
