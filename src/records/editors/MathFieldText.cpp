/*
 * Turns computed values into the text, alignment and warning a control is to show. Expression and
 * StatsBox share evaluate, which runs the script engine and passes the value to a show function
 * that the caller supplies; RelatedData formats a value it is given, without the engine. Whatever
 * is shown as a number goes through showNumber, which overwrites the caller's numValue on the way.
 * The Math object's error state is shared with the functions an expression calls, so evaluate
 * clears it before the run and reads it directly after.
 */
#include "records/editors/MathFieldText.h"

#include "common/Trace.h"
#include "script/ScriptConvert.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLocaleText.h"
#include "script/scriptMath.h"
#include "values/dateData.h"
#include "values/numericData.h"

#include <functional>

namespace {

enum : int { procRelatedData = 14261, procExpression, procStatsBox };

// The number in the format; a number too large for its type shows nothing and warns.
void showNumber(MathFieldShown &shown, int dataType, const QString &text, numericData &numValue,
                const NumberFormatSettings &format)
{
    // The number is loaded before the limit is checked, so numValue is overwritten even when
    // nothing is shown. The alignment stays as the caller set it.
    numValue.Init(dataType, text);
    if (numValue.bDigitLimitExceeded) {
        shown.text.clear();
        shown.warning = MathFieldText::invalidNumberText();
        return;
    }
    shown.text = numValue.GetDisplayFormatByDesignObject(format);
}

// The date an expression gave, in display format 1.
QString dateText(const ScriptValue &value)
{
    dateData date;
    date.setDataType(20);
    // A date arrives as a serial number and a string is left to dateData to read. A serial that
    // does not convert, or a value of another type such as a number, leaves the date unset, and
    // the text is what an unset date formats to.
    if (value.type() == ScriptValue::Type::Date) {
        QDate day;
        QTime time;
        if (scriptDateFromSerial(value.number(), day, time))
            date.SetDate(QDateTime(day, time));
    } else if (value.isString()) {
        date.SetDate(value.text());
    }
    return date.GetFormattedDateTime(1, 0);
}

// Shows an expression's value by the task; false with the engine's description when the value
// cannot become text.
bool showExpressionValue(MathFieldShown &shown, int task, const ScriptValue &value, numericData &numValue,
                         const NumberFormatSettings &format, QString &error)
{
    QString text;
    switch (task) {
    case 0:
        shown.rightAligned = true;
        if (!scriptToText(value, text, error))
            return false;
        showNumber(shown, 11, text, numValue, format);
        return true;
    case 1:
        if (!scriptToText(value, text, error))
            return false;
        shown.text = text;
        return true;
    case 2:
        shown.text = dateText(value);
        return true;
    default:
        // Task 9 and up leave the screen text alone. Tasks 3 to 8 would end here with an empty
        // text and keepsText false.
        if (task > 8)
            shown.keepsText = true;
        return true;
    }
}

// Decides between text and number format for a statistics box. Empty values never get this far, as
// showStatsValue handles them first.
bool isTextLike(const ScriptValue &value)
{
    switch (value.type()) {
    case ScriptValue::Type::Date:
    case ScriptValue::Type::String:
    case ScriptValue::Type::Boolean:
        return true;
    default:
        return false;
    }
}

bool showStatsValue(MathFieldShown &shown, const ScriptValue &value, numericData &numValue,
                    const NumberFormatSettings &format, QString &error)
{
    // Tested before the conversion, since no value means more than an empty text: the box also
    // leaves the tab order.
    if (value.isEmpty()) {
        shown.rightAligned = true;
        shown.text.clear();
        shown.leavesTabOrder = true;
        return true;
    }
    QString text;
    if (!scriptToText(value, text, error))
        return false;
    if (isTextLike(value)) {
        shown.rightAligned = false;
        shown.text = text;
        return true;
    }
    shown.rightAligned = true;
    showNumber(shown, 16, text, numValue, format);
    return true;
}

// Evaluates the expression and shows its value. A function that recorded an error gives its
// text as the warning and an empty text as the value; an error of the engine, or a value that
// cannot be shown, gives "Math Error! " and the description, and the empty text is shown.
MathFieldShown evaluate(ScriptEngine &engine, scriptMath &math, const QString &expression,
                        const std::function<bool(MathFieldShown &, const ScriptValue &, QString &)> &show)
{
    MathFieldShown shown;
    // An error left over from an earlier calculation would otherwise blank this one and show its
    // old warning.
    math.CleanError();
    const ScriptEvalResult result = engine.Eval(expression);
    QString error = result.description;
    bool ok = result.ok;
    ScriptValue value = result.value;
    // A function error does not end the evaluation: the value becomes an empty string and still
    // passes through show, so the alignment fits the task and the recorded text stays as the
    // warning.
    if (ok && math.bErrorFlag) {
        shown.warning = math.sErrorDesc;
        value = ScriptValue::string(QString());
    }
    if (ok)
        ok = show(shown, value, error);
    if (!ok) {
        // Drops whatever a failed show had already set, then runs show again with an empty string,
        // so that a number field, for example, is still right-aligned beside the warning. The
        // outcome of this second run is ignored.
        shown = MathFieldShown();
        shown.warning = MathFieldText::mathErrorPrefix() + error;
        QString unused;
        show(shown, ScriptValue::string(QString()), unused);
    }
    return shown;
}

} // namespace

MathFieldShown MathFieldText::RelatedData(int optMathDataType, const QString &value, numericData &numValue,
                                          const NumberFormatSettings &format, int optDateFormat)
{
    TraceProcedure(procRelatedData);
    MathFieldShown shown;
    switch (optMathDataType) {
    case 1:
    case 25:
    case 30:
    case 35:
    case 50:
        shown.text = value;
        break;
    // The result type is handed on as the number's type, so the size limit that applies is the one
    // of that type.
    case 10:
    case 11:
        shown.rightAligned = true;
        showNumber(shown, optMathDataType, value, numValue, format);
        break;
    case 20:
    case 21:
    case 22: {
        dateData date;
        date.SetDateTimeFromDB(value, optMathDataType);
        shown.text = date.GetFormattedDateTime(optDateFormat, 0);
        break;
    }
    // An unknown type does not clear the control: keepsText tells the caller to leave the old text
    // standing.
    default:
        shown.keepsText = true;
        break;
    }
    return shown;
}

MathFieldShown MathFieldText::Expression(int task, ScriptEngine &engine, scriptMath &math, const QString &expression,
                                         numericData &numValue, const NumberFormatSettings &format)
{
    TraceProcedure(procExpression);
    // The lambda refers to the arguments of this call, so evaluate may use it only before
    // returning. It can be called twice, the second time with an empty string after an error.
    return evaluate(engine, math, expression, [&](MathFieldShown &shown, const ScriptValue &value, QString &error) {
        return showExpressionValue(shown, task, value, numValue, format, error);
    });
}

MathFieldShown MathFieldText::StatsBox(ScriptEngine &engine, scriptMath &math, const QString &expression,
                                       numericData &numValue, const NumberFormatSettings &format)
{
    TraceProcedure(procStatsBox);
    return evaluate(engine, math, expression, [&](MathFieldShown &shown, const ScriptValue &value, QString &error) {
        return showStatsValue(shown, value, numValue, format, error);
    });
}
