#pragma once

#include <QList>

// Which records an export writes and how its columns align.
namespace ExportRowRules {

// Whether a record of that owner may be written under the export right (1 own records only,
// 2 other users' records only, 3 all, 0 none); records without an owner (0) pass rights 1 to 3.
bool ExportRowPasses(int exportRight, int ownerID, int currentUserID);

} // namespace ExportRowRules

// The alignment of each output column (2 left, 3 right), taken from the first written record in
// which the field was readable; left until then.
class ExportColumnAlignment
{
public:
    explicit ExportColumnAlignment(int columnCount) : m_alignment(columnCount, 0) {}
    // Notes the alignment a readable value of the column (from 0) gave.
    void noteReadable(int column, int alignment);
    int alignment(int column) const;

private:
    QList<int> m_alignment;     // 0 while no readable value was written
};
