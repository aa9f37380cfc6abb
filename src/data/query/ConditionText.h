#pragma once

#include <QString>
#include <QVariant>

class SqlDialect;
class dbColumn;
class dataStore;

// The SQL text of one condition: a field, an operator code (compType 1 to 11, the relative
// periods 21 to 57) and a value or a second field, in the dialect given. A comparison of a
// number, date or user field needs a value that reads as a number as a whole (no letters, no
// empty text, no NaN or infinity) and fits: any other value cannot be written. Values are literals:
// text quoted with its quotes doubled, numbers with "." as the decimal point, dates and times
// as their stored digits (partial dates widened to the range they cover), check boxes as 1 or
// 0, the user value -1 as the current user. Texts compare without regard to case; LIKE
// patterns match the value literally. With an alias the field is read from an outer join, and
// a missing related record compares as "" or 0 (by the field's storage type).
class ConditionText
{
public:
    // The text; empty when the operator has no text (0 and below, 12 to 20, 36, above 57) or
    // when it cannot be written, then with the reason in error.
    static QString build(const SqlDialect &dialect, const dataStore &condition, const QString &alias,
                         QString *error = nullptr);
    // True unless build refuses the condition of that field, operator and value (a number
    // comparison whose value is no number or does not fit): what a filter row may store.
    static bool isWritableValue(const dbColumn *field, int compType, const QVariant &value);
};
