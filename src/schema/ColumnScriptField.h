#pragma once

#include "script/ScriptField.h"

class dbColumn;

// A field of the model as an expression sees it. Each field gives out one of its own
// (dbColumn::scriptField), so the pointers an expression holds stay valid while the field lives.
class ColumnScriptField : public ScriptField
{
public:
    explicit ColumnScriptField(dbColumn &column) : m_column(column) {}

    int ID() const override;
    QString colLocalName() const override;
    int dataType() const override;
    int displayType() const override;
    QString defaultValue() const override;
    int optMathTask() const override;
    // The formula of the field's placement as one line; "" when the field has no placement.
    QString getMathExpression() const override;
    double GetOptionNumericValue(const QVariant &vOptionInfo) const override;
    QString GetOptionNameFromOptionID(int lOptionID) const override;
    QString CalculateComputedFieldForRelatedData(int lRecordID) const override;
    // The catalog's own adapter; nullptr for a field without catalog.
    ScriptCatalog *parentTable() const override;

private:
    dbColumn &m_column;
};
