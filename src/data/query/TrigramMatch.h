#pragma once

#include <QString>
#include <QStringList>

// The full-text query that finds, in a trigram index of the local database file, every record
// whose text contains a piece of text as the program's own comparison reads it: letter case
// folded by Unicode, the dotted and dotless i apart under Turkish casing. The index folds case
// by the engine's own table, which keeps apart a few letters that the program's folding takes
// as one (letters of newer Unicode versions, some old Cyrillic forms, the Turkish i): for such a
// letter the query asks for each form the index may hold. Each trigram of a piece is looked up
// on its own, apart from its position, so the query may find more records than contain the
// piece, never fewer.
class TrigramMatch
{
public:
    // The MATCH expression for records that contain every piece; empty when no piece has three
    // characters (the index cannot find it).
    static QString expression(const QStringList &pieces, bool turkishCasing);
};
