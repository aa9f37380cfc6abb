#include "schema/dbColumn.h"

int dbColumn::actualDataType() const
{
    return dataType == 16 ? optMathDataType : dataType;
}

int dbColumn::dbDataType() const
{
    if (dataType != 16)
        return dataType;
    switch (optMathDataType) {
    case 1:
    case 25:
    case 30:
    case 35:
    case 50:
        return 1;
    default:
        return 11;
    }
}

bool dbColumn::isOfDataType(const QList<int> &checkDataTypes) const
{
    return checkDataTypes.contains(dataType);
}

bool dbColumn::isNumeric() const
{
    return dataType == 10 || dataType == 11
           || (dataType == 16 && (optMathDataType == 10 || optMathDataType == 11));
}

QString dbColumn::GetOptionNameFromOptionID(int lOptionID) const
{
    const dataStore *entry = clOptionList.value(QString::number(lOptionID));
    return entry ? entry->dataValue : QString();
}

void dbColumn::Kill()
{
    parentTable = nullptr;
    xRefTable = nullptr;
    xRefDisplayColumn = nullptr;
    xRefCounterColumn = nullptr;
}
