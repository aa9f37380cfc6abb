/*
 * Converts script values to plain C++ types and wraps computed doubles back into script values.
 * The conversions to double, text, Boolean and date choose a rule by the value's type, while the
 * conversion to Long builds on the one to double and adds rounding and a range check. Null is
 * refused by all five with its own error. A failure returns false with the message in error, so
 * callers must test the return before using the output. No state is kept between calls.
 */
#include "script/ScriptConvert.h"

#include "script/ScriptLocaleText.h"

#include <cmath>

double scriptRoundHalfEven(double value)
{
    // Infinities and NaN pass through unchanged, which leaves it to the caller to reject them, as
    // scriptToLong does with its range test.
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff > 0.5)
        return lower + 1.0;
    if (diff < 0.5)
        return lower;
    // An exact half goes to the even neighbour: 2.5 has lower 2 and gives 2, while 3.5 has lower 3
    // and gives 4. For -2.5, lower is -3 and fmod yields -1, so the result is -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

bool scriptToDouble(const ScriptValue &value, double &result, QString &error)
{
    switch (value.type()) {
    case ScriptValue::Type::Empty:
        result = 0;
        return true;
    case ScriptValue::Type::Null:
        error = ScriptError::invalidUseOfNull();
        return false;
    case ScriptValue::Type::Boolean:
    case ScriptValue::Type::Long:
    case ScriptValue::Type::Double:
    case ScriptValue::Type::Date:
        result = value.number();
        return true;
    case ScriptValue::Type::String:
        if (scriptReadNumber(value.text(), result))
            return true;
        error = ScriptError::typeMismatch();
        return false;
    case ScriptValue::Type::Object:
        error = ScriptError::objectNotSet();
        return false;
    case ScriptValue::Type::Missing:
        break;
    }
    error = ScriptError::typeMismatch();
    return false;
}

bool scriptToLong(const ScriptValue &value, qint32 &result, QString &error)
{
    // A Long is copied directly, with no need for the trip through double and rounding.
    if (value.type() == ScriptValue::Type::Long) {
        result = value.longPart();
        return true;
    }
    double number = 0;
    if (!scriptToDouble(value, number, error))
        return false;
    const double rounded = scriptRoundHalfEven(number);
    // The test is negated so that NaN, for which both comparisons are false, also ends as
    // overflow. It looks at the rounded value: 2147483647.4 still fits, but 2147483647.5 rounds to
    // 2147483648 and fails. It must come before the cast, because converting an out-of-range
    // double to qint32 is undefined behaviour.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        error = ScriptError::overflow();
        return false;
    }
    result = qint32(rounded);
    return true;
}

bool scriptToText(const ScriptValue &value, QString &result, QString &error)
{
    switch (value.type()) {
    case ScriptValue::Type::Empty:
        result.clear();
        return true;
    case ScriptValue::Type::Null:
        error = ScriptError::invalidUseOfNull();
        return false;
    case ScriptValue::Type::Boolean:
        result = value.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    case ScriptValue::Type::Long:
        result = QString::number(value.longPart());
        return true;
    case ScriptValue::Type::Double:
        result = scriptNumberText(value.number());
        return true;
    case ScriptValue::Type::Date:
        result = scriptDateText(value.number());
        return true;
    case ScriptValue::Type::String:
        result = value.text();
        return true;
    case ScriptValue::Type::Object:
        error = ScriptError::objectNotSet();
        return false;
    case ScriptValue::Type::Missing:
        break;
    }
    error = ScriptError::typeMismatch();
    return false;
}

bool scriptToBool(const ScriptValue &value, bool &result, QString &error)
{
    switch (value.type()) {
    case ScriptValue::Type::Empty:
        result = false;
        return true;
    case ScriptValue::Type::Null:
        error = ScriptError::invalidUseOfNull();
        return false;
    case ScriptValue::Type::Boolean:
        result = value.boolValue();
        return true;
    case ScriptValue::Type::Long:
    case ScriptValue::Type::Double:
        result = value.number() != 0.0;
        return true;
    case ScriptValue::Type::String: {
        // The words True and False are tried first, in any letter case; other text must read as a
        // number, so "0" gives false and "2" gives true.
        const QString text = value.text().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            result = true;
            return true;
        }
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            result = false;
            return true;
        }
        double number = 0;
        if (scriptReadNumber(text, number)) {
            result = number != 0.0;
            return true;
        }
        // Leaves the switch for the type mismatch below; without this break, unreadable text would
        // fall into the Object case and report the wrong error.
        break;
    }
    case ScriptValue::Type::Object:
        error = ScriptError::objectNotSet();
        return false;
    default:
        break;
    }
    error = ScriptError::typeMismatch();
    return false;
}

bool scriptToDate(const ScriptValue &value, double &serial, QString &error)
{
    switch (value.type()) {
    case ScriptValue::Type::Date:
        serial = value.number();
        return true;
    case ScriptValue::Type::String:
        // Date text is tried before numeric text and returns at once. Only serials that come from
        // plain numbers or numeric text break out of the switch to reach the range check at the
        // end.
        if (scriptReadDate(value.text(), serial))
            return true;
        // A text holding a number is a serial day number.
        if (scriptReadNumber(value.text(), serial))
            break;
        error = ScriptError::typeMismatch();
        return false;
    case ScriptValue::Type::Null:
        error = ScriptError::invalidUseOfNull();
        return false;
    case ScriptValue::Type::Empty:
    case ScriptValue::Type::Boolean:
    case ScriptValue::Type::Long:
    case ScriptValue::Type::Double:
        serial = value.number();
        break;
    default:
        error = ScriptError::typeMismatch();
        return false;
    }
    if (!scriptSerialInRange(serial)) {
        error = ScriptError::overflow();
        return false;
    }
    return true;
}

bool scriptMakeDouble(double value, ScriptValue &result, QString &error)
{
    // Turns an infinite or NaN outcome of a calculation into an overflow error, leaving result
    // untouched.
    if (!std::isfinite(value)) {
        error = ScriptError::overflow();
        return false;
    }
    result = ScriptValue::doubleValue(value);
    return true;
}

ScriptValue scriptLongOrDouble(double value)
{
    // Whole numbers within 32 bits become Long and the others stay Double: 3.0 gives Long 3, while
    // 2.5 and 2147483648 remain Double. The range comparisons come first so that the cast is
    // reached only with a value that fits; NaN fails them and is returned as a Double.
    if (value >= -2147483648.0 && value <= 2147483647.0 && value == std::trunc(value))
        return ScriptValue::longValue(qint32(value));
    return ScriptValue::doubleValue(value);
}
