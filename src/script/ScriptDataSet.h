#pragma once

#include <QString>

// The current row of a result set, as an expression reads it.
class ScriptDataSet
{
public:
    virtual ~ScriptDataSet() = default;
    // Record identifier of the current row.
    virtual int currentRowID() const = 0;
    // Text of the field with that identifier in the current row; "" when the set lacks it.
    virtual QString columnValueByID(int colID) const = 0;
};
