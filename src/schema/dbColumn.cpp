#include "schema/dbColumn.h"

#include "data/model/ModelCaches.h"

namespace {

// The field of a path element: its leading whole number as a field identifier.
dbColumn *pathColumn(const QString &element)
{
    const QString trimmed = element.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed.at(end).isDigit())
        ++end;
    return GetColumnByID(trimmed.left(end).toInt(), false);
}

} // namespace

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

QList<dbColumn *> dbColumn::GetMathXrefDataPathCols() const
{
    QStringList elements = mathFormula.split(QLatin1Char('/'));
    int dropped = 0;
    if (optMathTask == 3 || optMathTask == 5 || optMathTask == 6)
        dropped = 1;
    else if (optMathTask == 7 || optMathTask == 8)
        dropped = 2;
    QList<dbColumn *> path;
    for (qsizetype i = 0; i < elements.size() - dropped; ++i)
        path.append(pathColumn(elements.at(i)));
    return path;
}

dbColumn *dbColumn::GetMathXrefDataColumn() const
{
    QStringList elements = mathFormula.split(QLatin1Char('/'));
    if ((optMathTask == 7 || optMathTask == 8) && elements.size() > 1)
        elements.removeLast();
    return pathColumn(elements.constLast());
}

dbColumn *dbColumn::GetMathXrefReferenceColumn() const
{
    return pathColumn(mathFormula.section(QLatin1Char('/'), -1));
}

void dbColumn::Kill()
{
    parentTable = nullptr;
    xRefTable = nullptr;
    xRefDisplayColumn = nullptr;
    xRefCounterColumn = nullptr;
}
