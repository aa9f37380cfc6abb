#pragma once

#include <QString>

class dbColumn;

// One item of a view's filter tree, stored as a row of KS_sysFilterItems. A logic item joins
// the conditions of its children with AND (logicType 1) or OR (2); a condition compares the
// field at the end of its path (up to four fields, from the view's catalog outwards through
// relationship fields) with compValue by the operator compType. The root has parentIndex 0.
class dbFilter
{
public:
    int ID = 0;                // row identifier; 0 in loaded items
    qint16 itemIndex = 0;      // itemID: unique within the view, from 1
    qint16 parentIndex = 0;    // itemID of the logic item above; 0 for the root
    int viewID = 0;
    bool isLogicOperator = false;
    int logicType = 0;
    dbColumn *targetColumn1 = nullptr;  // not owned
    dbColumn *targetColumn2 = nullptr;
    dbColumn *targetColumn3 = nullptr;
    dbColumn *targetColumn4 = nullptr;
    int compType = 0;
    QString compValue;

    // The compared field: the last set field of the path (targetColumn4 first); may be nullptr.
    dbColumn *GetDataColumn() const;
    // Releases the four field references.
    void Kill();
};
