/*
 * Passes an expression's reads on to the cursor and keeps no copy.
 */
#include "data/model/DataSetScriptRow.h"

#include "data/model/dbDataSet.h"

int DataSetScriptRow::currentRowID() const
{
    return m_dataSet.currentRowID();
}

QString DataSetScriptRow::columnValueByID(int colID) const
{
    return m_dataSet.columnValueByID(colID);
}
