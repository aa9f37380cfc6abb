#pragma once

// The index of every relationship column (the link column of a "many to 1" field) of the open
// database: a record's related list and the counts and sums over it find the records by it.
class RelationshipIndexes
{
public:
    // Makes the index of each relationship column that has none. A column counts as indexed
    // when an index of its table has it as its first key, whatever the index is named (made by
    // an older version, cut by the server, made by hand). A new index is named as
    // SqlDialect::indexName gives it, unique within the server's name limit, and numbered when
    // another index holds that name (SqlDialect::freeIndexName). An index that
    // cannot be made (a column missing from its table, no right to make it, a read-only file)
    // is left out, and the field works without it, only slower: the failure is reported once
    // per database and column (kept in the user's settings, OpenFaultMemory), later opens pass
    // over it silently; so is a relationship column whose catalog's or own database name cannot
    // reach SQL. 1 done, 0 no engine, -3 the fields or the indexes cannot be read.
    static int AddMissing(int procNo);
};
