#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class SqlDialect;

// The condition that admits the rows after (or before) one row of a sorted list: the row's
// sort-key values compared key by key in the list's order, the identifier last as the
// tie-breaker. It is written in the expanded form
//     k1 >= v1 AND (k1 > v1 OR (k2 >= v2 AND (k2 > v2 OR ... ID > vID)))
// rather than as a row value, so that an index on the first key serves it on both engines
// (the leading k1 >= v1 is a range an index reads from; SQLite does not range-scan row values).
//
// NULL sorts as the lowest value in either direction, as the sort keys ask of both engines:
// a NULL value of the row and the NULL values of other rows are compared as such. A key that
// can be NULL (read from an outer join, or under a read rule) says so; a stored field of the
// program is never NULL (its columns are NOT NULL), so its comparison stays one an index serves.
class KeysetCondition
{
public:
    struct Key {
        QString expression;   // what the key orders by, as the ORDER BY writes it
        int direction = 1;    // 1 ascending, -1 descending
        bool nullable = false;
    };

    // The condition for the rows after (after true) or before the row whose key values are
    // given, in the order of the keys; withRow admits that row too (the identifier compared with
    // >= or <=), so that the rows from the row on are found whether it is still there or not.
    // Values are literals of the dialect (texts quoted, numbers as digits, NULL compared with
    // IS NULL); empty, with the reason in error, when the values do not match the keys or one
    // cannot be written. With bound, texts and whole numbers are written as "?" markers instead
    // and their values appended to it in the order of the markers, so that the text of the
    // condition is the same for every row of a list: the engine plans its statement once.
    static QString build(const SqlDialect &dialect, const QList<Key> &keys, const QVariantList &values, bool after,
                         QString *error = nullptr, QVariantList *bound = nullptr, bool withRow = false);
};
