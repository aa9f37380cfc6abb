#pragma once

// Minimal declaration of the filter item: the fields the statement builder reads. The class
// with its loading and writing members belongs to the views model.

#include <QString>
#include <QtGlobal>

class dbColumn;

// One item of a view's filter tree: a logic item (an AND or OR group of its children) or a
// condition on a field reached through up to three relationship fields.
class dbFilter
{
public:
    int ID = 0;
    qint16 itemIndex = 0;
    qint16 parentIndex = 0;    // itemIndex of the group holding the item; 0 for the root
    int viewID = 0;
    bool isLogicOperator = false;
    int logicType = 0;         // 1 AND, 2 OR
    dbColumn *targetColumn1 = nullptr;
    dbColumn *targetColumn2 = nullptr;
    dbColumn *targetColumn3 = nullptr;
    dbColumn *targetColumn4 = nullptr;
    int compType = 0;
    QString compValue;

    // The field compared: the last path field that is set.
    dbColumn *GetDataColumn() const
    {
        return targetColumn4 ? targetColumn4 : targetColumn3 ? targetColumn3 : targetColumn2 ? targetColumn2 : targetColumn1;
    }
    void Kill() { targetColumn1 = targetColumn2 = targetColumn3 = targetColumn4 = nullptr; }
};
