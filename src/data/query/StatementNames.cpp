/*
 * Checks the names a statement would write for a catalog or field, stopping at the first that
 * SqlDialect::isPlainName refuses. Every refusal passes through plain(), which alone writes to
 * bad, so bad keeps its earlier content when a check succeeds.
 */
#include "data/query/StatementNames.h"

#include "data/query/SqlDialect.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {

bool plain(const QString &name, QString *bad)
{
    if (SqlDialect::isPlainName(name))
        return true;
    if (bad)
        *bad = name;
    return false;
}

// The field's own name, its catalog's, and those of the catalog and fields a relationship links to.
bool linkNamesArePlain(const dbColumn *column, QString *bad)
{
    if (!column)
        return true;
    if (!plain(column->colDBname, bad) || !StatementNames::tableIsPlain(column->parentTable, bad)
        || !StatementNames::tableIsPlain(column->xRefTable, bad))
        return false;
    // Either linked field may be null and is then skipped. Only its name and catalog are checked,
    // not its own links, so the walk cannot loop.
    for (const dbColumn *linked : {column->xRefDisplayColumn, column->xRefCounterColumn}) {
        if (linked && (!plain(linked->colDBname, bad) || !StatementNames::tableIsPlain(linked->parentTable, bad)))
            return false;
    }
    return true;
}

} // namespace

bool StatementNames::tableIsPlain(const dbTable *table, QString *bad)
{
    return !table || plain(table->dbName, bad);
}

bool StatementNames::columnIsPlain(const dbColumn *column, QString *bad)
{
    if (!linkNamesArePlain(column, bad))
        return false;
    // Only tasks 3 to 8 of type 16 have their path checked; path fields go through
    // linkNamesArePlain, so nothing recurses here.
    if (column && column->dataType == 16 && column->optMathTask >= 3 && column->optMathTask <= 8) {
        // A computed field over related records: the fields of its path.
        for (const dbColumn *step : column->GetMathXrefDataPathCols()) {
            if (!linkNamesArePlain(step, bad))
                return false;
        }
        if (!linkNamesArePlain(column->GetMathXrefDataColumn(), bad)
            || !linkNamesArePlain(column->GetMathXrefReferenceColumn(), bad))
            return false;
    }
    return true;
}
