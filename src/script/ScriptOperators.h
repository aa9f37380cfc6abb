#pragma once

#include "script/ScriptValue.h"

#include <QString>

// The operators of the expression language with VBScript's rules for subtypes, Null and Empty.
enum class ScriptOp {
    Negate, Identity, Not,                                   // unary
    Power, Multiply, Divide, IntDivide, Mod, Add, Subtract, Concat,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Is,
    And, Or, Xor, Eqv, Imp
};

// The operator's text as written in an expression ("+", "Mod", "<=").
QString scriptOpText(ScriptOp op);

// Applies a unary operator. False with the error description when the expression fails.
bool scriptUnary(ScriptOp op, const ScriptValue &operand, ScriptValue &result, QString &error);
// Applies a binary operator.
bool scriptBinary(ScriptOp op, const ScriptValue &left, const ScriptValue &right,
                  ScriptValue &result, QString &error);
// Orders two values as the comparison operators do: order is -1, 0 or 1; isNull is set when
// either side is Null (the comparison then gives Null).
bool scriptCompare(const ScriptValue &left, const ScriptValue &right, int &order, bool &isNull,
                   QString &error);
