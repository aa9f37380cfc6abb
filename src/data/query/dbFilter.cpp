/*
 * Finds the field a filter item compares, at the far end of its path, and clears the path's
 * pointers.
 */
#include "data/query/dbFilter.h"

dbColumn *dbFilter::GetDataColumn() const
{
    if (targetColumn4)
        return targetColumn4;
    if (targetColumn3)
        return targetColumn3;
    if (targetColumn2)
        return targetColumn2;
    return targetColumn1;
}

void dbFilter::Kill()
{
    targetColumn1 = nullptr;
    targetColumn2 = nullptr;
    targetColumn3 = nullptr;
    targetColumn4 = nullptr;
}
