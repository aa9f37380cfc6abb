#pragma once

#include "values/NumberFormatSettings.h"

#include <QString>

class ScriptEngine;
class numericData;
class scriptMath;

// What a computed field or a statistics box shows after a calculation.
struct MathFieldShown {
    bool keepsText = false;     // the text on screen stays as it was
    QString text;
    bool rightAligned = false;
    QString warning;            // the warning picture's tooltip; "" keeps the picture hidden
    bool leavesTabOrder = false;
};

// The texts of computed values: a related-data value by the field's result type, an evaluated
// expression by the field's task, and a statistics box's figure by the kind of its value. A
// number goes through numValue (which then holds the last computed number) and is shown in the
// placement's number format; a number too large for its type is not shown (empty text, the
// warning "Invalid numeric!"). Errors never raise: they become the warning, either the text
// an expression function recorded in the "Math" object, or "Math Error! " and the engine's
// description.
class MathFieldText
{
public:
    // Tasks 3 to 8: the value as text for result types 1, 25, 30, 35, 50; numbers for 10 and
    // 11; dates for 20, 21, 22 in the placement's date format; any other type keeps the text.
    static MathFieldShown RelatedData(int optMathDataType, const QString &value, numericData &numValue,
                                      const NumberFormatSettings &format, int optDateFormat);
    // Tasks 0 (a number), 1 (a text) and 2 (a date); a task above 8 keeps the text.
    static MathFieldShown Expression(int task, ScriptEngine &engine, scriptMath &math, const QString &expression,
                                     numericData &numValue, const NumberFormatSettings &format);
    // No value: an empty box out of the tab order; a date, text or Boolean as text, left-aligned;
    // a number right-aligned in the format.
    static MathFieldShown StatsBox(ScriptEngine &engine, scriptMath &math, const QString &expression,
                                   numericData &numValue, const NumberFormatSettings &format);

    // The prefix of an error of the engine.
    static QString mathErrorPrefix() { return QStringLiteral("Math Error! "); }
    // The warning of a number too large for its type.
    static QString invalidNumberText() { return QStringLiteral("Invalid numeric!"); }
};
