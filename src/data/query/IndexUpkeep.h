#pragma once

#include <QStringList>

class dbConnection;

// What the open of a database does so that what it keeps for its indexes is complete: the
// local file's sort keys (SortKeys) and search indexes (SearchIndex) of catalogs made by an
// earlier version, or under other rules, and on the server the search indexes and the indexes
// of text fields made before texts sorted by the language. The quick part runs at once on the
// connection (the local file's key columns, search tables and triggers; an index of an old kind
// that this program could damage is dropped); the records are read and the indexes built on a
// worker beside the connection (IndexFiller), while the window and the other users go on. Lists,
// sorts and searches give the same results meanwhile, the slower way.
class IndexUpkeep
{
public:
    // Nothing where the connection is not open or the database lacks nothing. The search
    // indexes looked at are those of the catalogs given (whose names can reach SQL); without
    // them, those of every catalog.
    static void start(dbConnection &conn, const QStringList &catalogs);
    static void start(dbConnection &conn);
};
