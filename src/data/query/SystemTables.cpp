/*
 * Holds one process-wide array of borrowed table pointers, indexed by the table code itself; code
 * 0 has no use, which is why twenty slots serve nineteen codes.
 */
#include "data/query/SystemTables.h"

#include <array>

namespace {

std::array<dbTable *, 20> &boundTables()
{
    static std::array<dbTable *, 20> tables{};
    return tables;
}

} // namespace

dbTable *systemTableByCode(int tableCode)
{
    if (tableCode < 1 || tableCode > 19)
        return nullptr;
    return boundTables()[tableCode];
}

void bindSystemTable(int tableCode, dbTable *table)
{
    if (tableCode < 1 || tableCode > 19)
        return;
    boundTables()[tableCode] = table;
}

void clearSystemTables()
{
    boundTables().fill(nullptr);
}
