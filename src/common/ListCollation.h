#pragma once

#include <QString>

#include <algorithm>

// The order of the alphabetical lists of the windows: option items, report templates, the item
// lists of the designers, the pickers of fields and catalogs. Texts compare by the rules of the
// user's collation locale (ICU's), accented letters beside their base letters and the case of
// letters ignored; under the Turkish character set (162) by the Turkish rules (dotless ı before
// i), while Turkish without that character set takes the common order. These are the rules the
// database's text sorts follow, so a list sorts as the record lists do.
//
// Where ICU opens no rules for the locale, texts compare by their characters, case ignored.
class ListCollation
{
public:
    // Negative, 0 or positive as a sorts before, with or after b; texts that differ only in the
    // case of their letters are equal.
    static int compare(const QString &a, const QString &b);
    static bool less(const QString &a, const QString &b) { return compare(a, b) < 0; }

    // The locale whose rules apply now: "tr" under the Turkish character set, "" (the common
    // order) for Turkish or Azerbaijani without it, else the user's collation locale.
    static QString rulesLocale();

    // Sorts the rows ascending by their texts (textOf(row)); rows with equal texts keep their order.
    template <class Rows, class TextOf>
    static void sortRows(Rows &rows, TextOf textOf)
    {
        std::stable_sort(rows.begin(), rows.end(),
                         [&textOf](const auto &a, const auto &b) { return less(textOf(a), textOf(b)); });
    }
};
