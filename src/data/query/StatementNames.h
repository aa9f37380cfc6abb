#pragma once

#include <QString>

class dbColumn;
class dbTable;

// The check that every name a statement writes as an identifier is plain
// (SqlDialect::isPlainName). The names come from the loaded model, which filters them when it
// loads; the statement builder checks them again before it writes them, so that no table or
// field name can change what a statement does. A field brings in every name the builder may
// write for it: its own, its catalog's, and for a relationship or a computed field over related
// records the catalogs and fields it reaches.
class StatementNames
{
public:
    // True when the catalog's name is plain (or no catalog is given); otherwise false with the
    // offending name in bad.
    static bool tableIsPlain(const dbTable *table, QString *bad);
    // True when every name the field brings in is plain (or no field is given).
    static bool columnIsPlain(const dbColumn *column, QString *bad);
};
