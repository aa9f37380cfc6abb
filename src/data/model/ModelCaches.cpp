/*
 * Holds the program's two lookup tables, each built at its first use and returned by reference, so
 * entries one caller adds or removes are seen by all others.
 */
#include "data/model/ModelCaches.h"

#include "common/Trace.h"

namespace {
enum { procGetColumnByID = 6901 };
}

KeyedCollection<dbTable *> &allTablesByID()
{
    static KeyedCollection<dbTable *> tables;
    return tables;
}

KeyedCollection<dbColumn *> &allColumnsByID()
{
    static KeyedCollection<dbColumn *> columns;
    return columns;
}

dbColumn *GetColumnByID(int lColumnID, bool bCheck)
{
    TraceProcedure(procGetColumnByID);
    dbColumn *column = allColumnsByID().value(QString::number(lColumnID));
    // Only the trace depends on bCheck: a miss returns nullptr either way, so callers test the
    // result.
    if (!column && !bCheck)
        TraceProcedure(-procGetColumnByID, 91, 0, QStringLiteral("Field not found: ") + QString::number(lColumnID));
    return column;
}
