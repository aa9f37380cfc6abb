#include "data/model/dbDataSet.h"

#include "common/NumberHelpers.h"

#include "common/Trace.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QRegularExpression>

#include <cmath>

namespace {
enum : int {
    procLoadMatrix = 6201,
    procRowID = 6202,
    procRowOwner = 6203,
    procRowStatus = 6204,
    procByName = 6205,
    procByID = 6206,
    procByOrder = 6207,
    procColumnExists = 6208
};
}

void dbDataSet::LoadDataMatrix(dbTable *reqTable, const QList<QVariantList> &rsMatrix,
                               const QList<dbColumn *> &clReqSelColumns, bool bReqNamedValues)
{
    TraceProcedure(procLoadMatrix);
    dsTable = reqTable;
    dsMatrix = rsMatrix;
    recordCount = rsMatrix.isEmpty() ? 0 : int(rsMatrix.first().size());
    eofStatus = false;
    ownerColumnPos = 0;
    statusColumnPos = 0;
    sColumnIDList.clear();
    bNamedValues = bReqNamedValues;
    clSelColumns = clReqSelColumns;
    clPosByDBName.clear();
    clPosByColumnID.clear();
    for (int p = 1; p <= clSelColumns.size(); ++p) {
        const dbColumn *f = clSelColumns.at(p - 1);
        if (!f)
            continue;
        clPosByDBName.insert(f->colDBname.toCaseFolded(), p);
        clPosByColumnID.insert(QString::number(f->ID), p);
        if (f->parentTable && f->parentTable->recOwnerColumn == f)
            ownerColumnPos = p;
        if (f->parentTable && f->parentTable->recStatusColumn == f)
            statusColumnPos = p;
        sColumnIDList += QLatin1Char('[') + QString::number(f->ID) + QLatin1Char(']');
    }
    moveFirst();
}

void dbDataSet::moveFirst()
{
    if (recordCount <= 0) {
        eofStatus = true;
        return;
    }
    currentRowIndex = 1;
    eofStatus = false;
}

void dbDataSet::moveNext()
{
    if (currentRowIndex == recordCount)
        eofStatus = true;
    else
        ++currentRowIndex;
}

bool dbDataSet::cellText(int position, int targetRowNumber, QString *text, bool report)
{
    const int row = targetRowNumber == 0 ? currentRowIndex : targetRowNumber;
    if (position < 1 || position > dsMatrix.size() || row < 1 || row > recordCount) {
        if (report)
            TraceProcedure(-procByName, 9, __LINE__,
                           QStringLiteral("Row %1 or position %2 is outside the result").arg(row).arg(position));
        return false;
    }
    const QVariant &cell = dsMatrix.at(position - 1).at(row - 1);
    *text = cell.isNull() ? QString() : cell.toString();
    return true;
}

QString dbDataSet::namedValue(int position, const QString &text) const
{
    if (!bNamedValues || position < 1 || position > clSelColumns.size())
        return text;
    const dbColumn *f = clSelColumns.at(position - 1);
    if (f && f->dataType == 30)
        return f->GetOptionNameFromOptionID(LeadingWholeNumber(text));
    return text;
}

QString dbDataSet::columnValueByName(const QString &sColDBname, int targetRowNumber)
{
    TraceProcedure(procByName);
    const auto it = clPosByDBName.constFind(sColDBname.toCaseFolded());
    if (it == clPosByDBName.cend()) {
        TraceProcedure(-procByName, 5, __LINE__,
                       QStringLiteral("Field %1 is not in the result").arg(sColDBname));
        return QString();
    }
    QString text;
    if (!cellText(*it, targetRowNumber, &text, true))
        return QString();
    return namedValue(*it, text);
}

QString dbDataSet::columnValueByID(const QVariant &colID, int targetRowNumber)
{
    TraceProcedure(procByID);
    const QString key = colID.toString();
    if (!sColumnIDList.contains(QLatin1Char('[') + key + QLatin1Char(']')))
        return QString();
    const int position = clPosByColumnID.value(key);
    QString text;
    if (!cellText(position, targetRowNumber, &text, true))
        return QString();
    return namedValue(position, text);
}

QString dbDataSet::columnValueByOrder(int lColOrder, int targetRowNumber)
{
    TraceProcedure(procByOrder);
    if (lColOrder > clPosByColumnID.size())
        return QString();
    if (lColOrder < 1) {
        TraceProcedure(-procByOrder, 9, __LINE__, QStringLiteral("Position below 1"));
        return QString();
    }
    QString text;
    if (!cellText(lColOrder, targetRowNumber, &text, true))
        return QString();
    return namedValue(lColOrder, text);
}

int dbDataSet::currentRowID(int targetRowNumber)
{
    TraceProcedure(procRowID);
    return LeadingWholeNumber(columnValueByName(QStringLiteral("ID"), targetRowNumber));
}

int dbDataSet::currentRowOwnerID(int targetRowNumber)
{
    TraceProcedure(procRowOwner);
    if (ownerColumnPos == 0)
        return 0;
    QString text;
    if (!cellText(ownerColumnPos, targetRowNumber, &text, true))
        return 0;
    return LeadingWholeNumber(text);
}

int dbDataSet::currentRowActStatus(int targetRowNumber)
{
    TraceProcedure(procRowStatus);
    if (statusColumnPos == 0)
        return 1;
    QString text;
    if (!cellText(statusColumnPos, targetRowNumber, &text, true))
        return 1;
    const dbColumn *f = clSelColumns.value(statusColumnPos - 1);
    const int state = LeadingWholeNumber(text);
    return (f && f->parentTable) ? f->parentTable->GetEffectiveActivityStatus(state) : state;
}

bool dbDataSet::ColumnExists(const dbColumn *checkColumn) const
{
    TraceProcedure(procColumnExists);
    if (!checkColumn) {
        TraceProcedure(-procColumnExists, 91, __LINE__, QStringLiteral("No field given"));
        return false;
    }
    return sColumnIDList.contains(QLatin1Char('[') + QString::number(checkColumn->ID) + QLatin1Char(']'));
}

void dbDataSet::Kill()
{
    clSelColumns.clear();
    clPosByDBName.clear();
    clPosByColumnID.clear();
    dsTable = nullptr;
}
