#pragma once

#include "script/ScriptDataSet.h"

class dbDataSet;

// The current row of a result cursor as an expression reads it. Each cursor gives out one of
// its own (dbDataSet::scriptDataSet), which follows the cursor as it moves.
class DataSetScriptRow : public ScriptDataSet
{
public:
    explicit DataSetScriptRow(dbDataSet &dataSet) : m_dataSet(dataSet) {}

    int currentRowID() const override;
    QString columnValueByID(int colID) const override;

private:
    dbDataSet &m_dataSet;
};
