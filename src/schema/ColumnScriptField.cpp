/*
 * Answers what an expression asks about a field by passing the call on to the dbColumn it refers
 * to. Nothing is stored here but that reference, so a change to the column shows at the next call,
 * and the column must outlive this object.
 */
#include "schema/ColumnScriptField.h"

#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

int ColumnScriptField::ID() const
{
    return m_column.ID;
}

QString ColumnScriptField::colLocalName() const
{
    return m_column.colLocalName;
}

int ColumnScriptField::dataType() const
{
    return m_column.dataType;
}

int ColumnScriptField::displayType() const
{
    return m_column.displayType;
}

QString ColumnScriptField::defaultValue() const
{
    return m_column.localDefaultValue();
}

int ColumnScriptField::optMathTask() const
{
    return m_column.optMathTask;
}

QString ColumnScriptField::getMathExpression() const
{
    // The formula belongs to the placement, not to the column, and the placement may be null, so
    // it is tested before use.
    const dbDesObject *placement = m_column.designObject();
    return placement ? placement->getMathExpression() : QString();
}

double ColumnScriptField::GetOptionNumericValue(const QVariant &vOptionInfo) const
{
    return m_column.GetOptionNumericValue(vOptionInfo);
}

QString ColumnScriptField::GetOptionNameFromOptionID(int lOptionID) const
{
    return m_column.GetOptionNameFromOptionID(lOptionID);
}

QString ColumnScriptField::CalculateComputedFieldForRelatedData(int lRecordID) const
{
    return m_column.CalculateComputedFieldForRelatedData(lRecordID);
}

ScriptCatalog *ColumnScriptField::parentTable() const
{
    return m_column.parentTable ? m_column.parentTable->scriptCatalog() : nullptr;
}
