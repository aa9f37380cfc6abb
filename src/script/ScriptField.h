#pragma once

#include <QString>
#include <QVariant>

class ScriptCatalog;

// What an expression needs of a field of a catalog.
class ScriptField
{
public:
    virtual ~ScriptField() = default;
    virtual int ID() const = 0;
    virtual QString colLocalName() const = 0;
    // Data type code: 10 and 11 numbers, 16 computed, 20 date, 22 date-time, 25, 30 option list, ...
    virtual int dataType() const = 0;
    // 2 for a field that holds one value of its own; any other kind cannot be read by a formula.
    virtual int displayType() const = 0;
    // The field's default as the user types a value of it (a number in the user's notation).
    virtual QString defaultValue() const = 0;
    // Computation task of a computed field: 0 numeric, 1 text, 2 date, 3 to 8 related data.
    virtual int optMathTask() const = 0;
    // The formula of a computed field, line breaks already made blanks.
    virtual QString getMathExpression() const = 0;
    // Numeric value of the option whose text equals a text argument, or whose identifier equals
    // a number argument; 0 when none matches.
    virtual double GetOptionNumericValue(const QVariant &vOptionInfo) const = 0;
    virtual QString GetOptionNameFromOptionID(int lOptionID) const = 0;
    // Value of a computed field of tasks 3 to 8 for a record, as text.
    virtual QString CalculateComputedFieldForRelatedData(int lRecordID) const = 0;
    virtual ScriptCatalog *parentTable() const = 0;
};
