#include "script/ScriptOperators.h"

#include "script/ScriptConvert.h"
#include "script/ScriptLocaleText.h"

#include <cmath>
#include <limits>

namespace {

// The numeric class of an operand: 0 a whole-number subtype (Empty, Boolean, Long),
// 1 Double (texts read as numbers too), 2 Date.
struct Operand {
    double value = 0;
    // The classes are ordered by strength, so the larger of two is the class of a sum: Long +
    // Double gives 1, Double + Date gives 2.
    int kind = 0;
};

// Reduces a value to a double and its class. A text must read as a number in the user's locale and
// then counts as a Double, so "2" * 3 is a Double 6. Null and Missing end in the default case as a
// type mismatch, which is why callers must sort out Null first.
bool numericOperand(const ScriptValue &v, Operand &out, QString &error)
{
    switch (v.type()) {
    case ScriptValue::Type::Empty: out = {0, 0}; return true;
    case ScriptValue::Type::Boolean:
    case ScriptValue::Type::Long: out = {v.number(), 0}; return true;
    case ScriptValue::Type::Double: out = {v.number(), 1}; return true;
    case ScriptValue::Type::Date: out = {v.number(), 2}; return true;
    case ScriptValue::Type::String:
        if (scriptReadNumber(v.text(), out.value)) {
            out.kind = 1;
            return true;
        }
        error = ScriptError::typeMismatch();
        return false;
    case ScriptValue::Type::Object:
        error = ScriptError::objectNotSet();
        return false;
    default:
        error = ScriptError::typeMismatch();
        return false;
    }
}

// Turns a computed double back into a value of the given class. Arithmetic runs unchecked until
// here, so this is the place where a result that grew too large becomes an error.
bool makeNumber(double value, int kind, ScriptValue &result, QString &error)
{
    // Must come before the class is looked at: 1E308 * 10 yields infinity, which is no valid value
    // in any of the classes.
    if (!std::isfinite(value)) {
        error = ScriptError::overflow();
        return false;
    }
    if (kind == 2) {
        // A Date has a narrower range than a Double, so adding a huge number of days overflows
        // even though the sum itself is finite.
        if (!scriptSerialInRange(value)) {
            error = ScriptError::overflow();
            return false;
        }
        result = ScriptValue::date(value);
    } else if (kind == 1) {
        result = ScriptValue::doubleValue(value);
    } else {
        result = scriptLongOrDouble(value);
    }
    return true;
}

// Converts with the Long rules and then widens to 64 bits, so that the caller can divide without
// overflow.
bool roundedLong(const ScriptValue &v, qint64 &out, QString &error)
{
    qint32 l = 0;
    if (!scriptToLong(v, l, error))
        return false;
    out = l;
    return true;
}

// Operand of And, Or, Xor, Eqv, Imp and Not: a Boolean stays one, everything else is a Long.
bool logicOperand(const ScriptValue &v, bool &isBool, qint32 &bits, QString &error)
{
    // Both flags matter to the caller: the result is a Boolean only when each operand was one.
    isBool = false;
    if (v.type() == ScriptValue::Type::Boolean) {
        isBool = true;
        // True is -1, all bits set, so the bitwise operators double as truth operators: ~(-1) is
        // 0, and -1 & 0 is 0.
        bits = v.boolValue() ? -1 : 0;
        return true;
    }
    if (v.type() == ScriptValue::Type::Date) {
        error = ScriptError::typeMismatch();
        return false;
    }
    // The words True and False, in any letter case and with blanks around, count as Booleans.
    // Other texts go on to the Long conversion below.
    if (v.type() == ScriptValue::Type::String) {
        const QString text = v.text().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            isBool = true;
            bits = text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ? -1 : 0;
            return true;
        }
    }
    return scriptToLong(v, bits, error);
}

// Inverse of the bit form used by logicOperand. 5 And 3 gives the Long 1, True And False a
// Boolean, and True And 6 the Long 6, because one operand was not a Boolean.
ScriptValue logicResult(qint32 bits, bool asBool)
{
    return asBool ? ScriptValue::boolean(bits != 0) : ScriptValue::longValue(bits);
}

// Tells whether the operand beside a Null settles And, or the left side of Imp, on its own.
bool isFalseValue(const ScriptValue &v)
{
    return (v.type() == ScriptValue::Type::Boolean && !v.boolValue())
        || ((v.type() == ScriptValue::Type::Long || v.type() == ScriptValue::Type::Empty) && v.number() == 0);
}

bool isTrueValue(const ScriptValue &v)
{
    return v.type() == ScriptValue::Type::Boolean && v.boolValue();
}

// Three-valued logic with Null, as VBScript gives it.
bool nullLogic(ScriptOp op, const ScriptValue &left, const ScriptValue &right, ScriptValue &result)
{
    // Called with at least one Null operand. When both are Null, other is Null too, and no case
    // below finds a deciding value. The other operand is not converted, so Null And "abc" is Null
    // and not a type mismatch.
    const bool leftNull = left.isNull();
    const ScriptValue &other = leftNull ? right : left;
    switch (op) {
    case ScriptOp::And:
        // A false operand decides And whatever the Null stands for, and it is returned in its own
        // type: False stays False, 0 stays 0.
        result = !other.isNull() && isFalseValue(other) ? other : ScriptValue::null();
        // Empty decides like 0, but the result has to be a number and not Empty itself.
        if (result.type() == ScriptValue::Type::Empty)
            result = ScriptValue::longValue(0);
        return true;
    case ScriptOp::Or:
        result = isTrueValue(other) ? other : ScriptValue::null();
        return true;
    case ScriptOp::Imp:
        // Imp is not symmetric: a true right side or a false left side makes it true, so it
        // matters which side is Null.
        if (leftNull)
            result = isTrueValue(right) ? right : ScriptValue::null();
        else
            result = isFalseValue(left) ? ScriptValue::boolean(true) : ScriptValue::null();
        return true;
    default:
        result = ScriptValue::null();
        return true;
    }
}

bool concatText(const QString &a, const QString &b, ScriptValue &result, QString &error)
{
    // Adds the lengths in 64 bits, since two long texts could overflow an int, and checks before
    // the joined text is allocated. A length equal to the limit is still allowed.
    if (qint64(a.size()) + b.size() > kScriptMaxText) {
        error = ScriptError::outOfStringSpace();
        return false;
    }
    result = ScriptValue::string(a + b);
    return true;
}

}  // namespace

// The text does not identify the operator: "-" stands for both Negate and Subtract, "+" for both
// Identity and Add.
QString scriptOpText(ScriptOp op)
{
    switch (op) {
    case ScriptOp::Negate: return QStringLiteral("-");
    case ScriptOp::Identity: return QStringLiteral("+");
    case ScriptOp::Not: return QStringLiteral("Not");
    case ScriptOp::Power: return QStringLiteral("^");
    case ScriptOp::Multiply: return QStringLiteral("*");
    case ScriptOp::Divide: return QStringLiteral("/");
    case ScriptOp::IntDivide: return QStringLiteral("\\");
    case ScriptOp::Mod: return QStringLiteral("Mod");
    case ScriptOp::Add: return QStringLiteral("+");
    case ScriptOp::Subtract: return QStringLiteral("-");
    case ScriptOp::Concat: return QStringLiteral("&");
    case ScriptOp::Equal: return QStringLiteral("=");
    case ScriptOp::NotEqual: return QStringLiteral("<>");
    case ScriptOp::Less: return QStringLiteral("<");
    case ScriptOp::Greater: return QStringLiteral(">");
    case ScriptOp::LessEqual: return QStringLiteral("<=");
    case ScriptOp::GreaterEqual: return QStringLiteral(">=");
    case ScriptOp::Is: return QStringLiteral("Is");
    case ScriptOp::And: return QStringLiteral("And");
    case ScriptOp::Or: return QStringLiteral("Or");
    case ScriptOp::Xor: return QStringLiteral("Xor");
    case ScriptOp::Eqv: return QStringLiteral("Eqv");
    case ScriptOp::Imp: return QStringLiteral("Imp");
    }
    return QString();
}

bool scriptUnary(ScriptOp op, const ScriptValue &operand, ScriptValue &result, QString &error)
{
    if (operand.isNull()) {
        result = ScriptValue::null();
        return true;
    }
    // Not goes before the numeric conversion because it has its own operand rules: Not True is
    // False, while Not 5 is the Long -6.
    if (op == ScriptOp::Not) {
        bool isBool = false;
        qint32 bits = 0;
        if (!logicOperand(operand, isBool, bits, error))
            return false;
        result = logicResult(~bits, isBool);
        return true;
    }
    Operand a;
    if (!numericOperand(operand, a, error))
        return false;
    // The operand is converted above even though its value may not be needed, so + before a text
    // that is not a number still fails. A numeric text becomes a Double and Empty the Long 0;
    // other types come back unchanged, so a Date stays a Date.
    if (op == ScriptOp::Identity) {
        if (operand.type() == ScriptValue::Type::Empty)
            result = ScriptValue::longValue(0);
        else
            result = operand.isString() ? ScriptValue::doubleValue(a.value) : operand;
        return true;
    }
    return makeNumber(-a.value, a.kind, result, error);
}

// Sets order to -1, 0 or 1 for left against right. With a Null operand it still returns true but
// leaves order at 0, so the caller must test isNull first or Null would look equal. Null is tested
// before the operand types, so Null against an Object is no error.
bool scriptCompare(const ScriptValue &left, const ScriptValue &right, int &order, bool &isNull,
                   QString &error)
{
    isNull = false;
    order = 0;
    if (left.isNull() || right.isNull()) {
        isNull = true;
        return true;
    }
    for (const ScriptValue *v : {&left, &right}) {
        if (v->type() == ScriptValue::Type::Object) {
            error = ScriptError::objectNotSet();
            return false;
        }
        if (v->isMissing()) {
            error = ScriptError::typeMismatch();
            return false;
        }
    }
    auto orderOf = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    const bool leftText = left.isString();
    const bool rightText = right.isString();
    // Two texts compare by character code even when both look like numbers: "10" is less than "9".
    // Against the number 9, the text "10" is read as 10 and is greater.
    if (leftText && rightText) {
        order = orderOf(QString::compare(left.text(), right.text(), Qt::CaseSensitive), 0);
        return true;
    }
    if (leftText || rightText) {
        const ScriptValue &text = leftText ? left : right;
        const ScriptValue &other = leftText ? right : left;
        // Empty beside a text acts as "", so it equals an empty text and is less than any other.
        if (other.isEmpty()) {
            order = orderOf(QString::compare(left.isEmpty() ? QString() : left.text(),
                                             right.isEmpty() ? QString() : right.text()), 0);
            return true;
        }
        double number = 0;
        if (scriptReadNumber(text.text(), number)) {
            order = leftText ? orderOf(number, other.number()) : orderOf(other.number(), number);
        } else {
            // A number is less than a text that does not read as a number.
            order = leftText ? 1 : -1;
        }
        return true;
    }
    order = orderOf(left.number(), right.number());
    return true;
}

bool scriptBinary(ScriptOp op, const ScriptValue &left, const ScriptValue &right,
                  ScriptValue &result, QString &error)
{
    // Runs ahead of the operator cases so that a Missing operand is an error even beside a Null.
    for (const ScriptValue *v : {&left, &right}) {
        if (v->isMissing()) {
            error = ScriptError::typeMismatch();
            return false;
        }
    }
    switch (op) {
    case ScriptOp::Concat: {
        // Only two Nulls give Null. A single one leaves its text empty, so Null & "a" is "a".
        if (left.isNull() && right.isNull()) {
            result = ScriptValue::null();
            return true;
        }
        QString a, b;
        if (!left.isNull() && !scriptToText(left, a, error))
            return false;
        if (!right.isNull() && !scriptToText(right, b, error))
            return false;
        return concatText(a, b, result, error);
    }
    case ScriptOp::Is:
        // Null gets no special treatment here: it is not an Object, so it raises the error instead
        // of giving Null.
        if (left.type() != ScriptValue::Type::Object || right.type() != ScriptValue::Type::Object) {
            error = ScriptError::objectRequired();
            return false;
        }
        result = ScriptValue::boolean(true);
        return true;
    case ScriptOp::Equal:
    case ScriptOp::NotEqual:
    case ScriptOp::Less:
    case ScriptOp::Greater:
    case ScriptOp::LessEqual:
    case ScriptOp::GreaterEqual: {
        int order = 0;
        bool isNull = false;
        if (!scriptCompare(left, right, order, isNull, error))
            return false;
        if (isNull) {
            result = ScriptValue::null();
            return true;
        }
        bool truth = false;
        switch (op) {
        case ScriptOp::Equal: truth = order == 0; break;
        case ScriptOp::NotEqual: truth = order != 0; break;
        case ScriptOp::Less: truth = order < 0; break;
        case ScriptOp::Greater: truth = order > 0; break;
        case ScriptOp::LessEqual: truth = order <= 0; break;
        default: truth = order >= 0; break;
        }
        result = ScriptValue::boolean(truth);
        return true;
    }
    case ScriptOp::And:
    case ScriptOp::Or:
    case ScriptOp::Xor:
    case ScriptOp::Eqv:
    case ScriptOp::Imp: {
        if (left.isNull() || right.isNull())
            return nullLogic(op, left, right, result);
        bool leftBool = false, rightBool = false;
        qint32 a = 0, b = 0;
        if (!logicOperand(left, leftBool, a, error) || !logicOperand(right, rightBool, b, error))
            return false;
        qint32 bits = 0;
        switch (op) {
        case ScriptOp::And: bits = a & b; break;
        case ScriptOp::Or: bits = a | b; break;
        case ScriptOp::Xor: bits = a ^ b; break;
        case ScriptOp::Eqv: bits = ~(a ^ b); break;
        default: bits = (~a) | b; break;
        }
        result = logicResult(bits, leftBool && rightBool);
        return true;
    }
    default:
        break;
    }

    // Arithmetic: Null gives Null.
    if (left.isNull() || right.isNull()) {
        result = ScriptValue::null();
        return true;
    }
    // Two texts are joined, so "1" + "2" is "12", while "1" + 2 falls through to arithmetic and
    // gives 3. A text plus Empty is returned as it is, which spares a non-numeric text the type
    // mismatch it would meet below.
    if (op == ScriptOp::Add) {
        if (left.isString() && right.isString())
            return concatText(left.text(), right.text(), result, error);
        if (left.isString() && right.isEmpty()) {
            result = left;
            return true;
        }
        if (right.isString() && left.isEmpty()) {
            result = right;
            return true;
        }
    }
    if (op == ScriptOp::IntDivide || op == ScriptOp::Mod) {
        qint64 a = 0, b = 0;
        if (!roundedLong(left, a, error) || !roundedLong(right, b, error))
            return false;
        if (b == 0) {
            error = ScriptError::divisionByZero();
            return false;
        }
        result = scriptLongOrDouble(double(op == ScriptOp::IntDivide ? a / b : a % b));
        return true;
    }
    Operand a, b;
    if (!numericOperand(left, a, error) || !numericOperand(right, b, error))
        return false;
    switch (op) {
    case ScriptOp::Add: {
        const int kind = std::max(a.kind, b.kind);
        return makeNumber(a.value + b.value, kind, result, error);
    }
    case ScriptOp::Subtract: {
        // Date - Date is a number of days; Date - number stays a Date.
        const int kind = (a.kind == 2 && b.kind == 2) ? 1 : std::max(a.kind, b.kind);
        return makeNumber(a.value - b.value, kind, result, error);
    }
    case ScriptOp::Multiply: {
        // Dates lose their type in a product: a Date times 2 is a Double. Only two whole-number
        // operands keep the whole-number class.
        const int kind = (a.kind == 0 && b.kind == 0) ? 0 : 1;
        return makeNumber(a.value * b.value, kind, result, error);
    }
    case ScriptOp::Divide:
        // Tested before dividing, because makeNumber would report each of these cases as an
        // overflow. Only 0 / 0 is one; 1 / 0 is a division by zero.
        if (b.value == 0.0) {
            error = a.value == 0.0 ? ScriptError::overflow() : ScriptError::divisionByZero();
            return false;
        }
        return makeNumber(a.value / b.value, 1, result, error);
    case ScriptOp::Power:
        // std::pow gives NaN for a negative base with a fractional exponent, such as (-8) ^ 0.5,
        // and infinity for 0 ^ -1. Both are caught here to report a more exact error than
        // overflow.
        if (a.value < 0 && b.value != std::trunc(b.value)) {
            error = ScriptError::invalidProcedureCall();
            return false;
        }
        if (a.value == 0 && b.value < 0) {
            error = ScriptError::divisionByZero();
            return false;
        }
        return makeNumber(std::pow(a.value, b.value), 1, result, error);
    default:
        break;
    }
    // Reached by operators that no case handles, such as a unary one passed in with two operands.
    error = ScriptError::typeMismatch();
    return false;
}
