#pragma once

#include <QString>

class ScriptCatalog;
class ScriptField;

// What an expression needs of the record window that shows the evaluated record.
class ScriptRecordWindow
{
public:
    virtual ~ScriptRecordWindow() = default;
    virtual ScriptCatalog *targetTable() const = 0;
    virtual int targetRowID() const = 0;
    // 4 new record, 5 new record linked to a parent, 6 existing record.
    virtual int currentTask() const = 0;
    // True when the window shows an editor for the field (its stored form and display text);
    // false otherwise, with the value a new record would take in sCurDBValue.
    virtual bool GetPanelItemValue(ScriptField *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const = 0;
};
