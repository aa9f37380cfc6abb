/*
 * Decides record by record what the export right lets through, and remembers an alignment for each
 * output column.
 */
#include "exchange/ExportRowRules.h"

namespace ExportRowRules {

bool ExportRowPasses(int exportRight, int ownerID, int currentUserID)
{
    switch (exportRight) {
    case 1:
        return ownerID < 1 || ownerID == currentUserID;
    case 2:
        return ownerID < 1 || ownerID != currentUserID;
    case 3:
        return true;
    default:
        return false;
    }
}

} // namespace ExportRowRules

void ExportColumnAlignment::noteReadable(int column, int alignment)
{
    // 0 marks a column as undecided, so the first note wins and later ones change nothing.
    if (column >= 0 && column < m_alignment.size() && m_alignment.at(column) == 0)
        m_alignment[column] = alignment == 3 ? 3 : 2;
}

int ExportColumnAlignment::alignment(int column) const
{
    // A column out of range reads as undecided too and gives 2.
    const int noted = m_alignment.value(column, 0);
    return noted == 0 ? 2 : noted;
}
