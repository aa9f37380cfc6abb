#pragma once

#include "script/ScriptValue.h"

#include <QString>

// The conversions of expression values, as VBScript's CStr, CDbl, CLng, CBool and CDate make
// them. Each returns false and sets the engine's error description when the value cannot be
// converted; none throws.

// Longest text an expression may build; longer results fail with "Out of string space".
constexpr int kScriptMaxText = 1 << 20;

namespace ScriptError {
inline QString typeMismatch() { return QStringLiteral("Type mismatch"); }
inline QString invalidUseOfNull() { return QStringLiteral("Invalid use of Null"); }
inline QString overflow() { return QStringLiteral("Overflow"); }
inline QString divisionByZero() { return QStringLiteral("Division by zero"); }
inline QString invalidProcedureCall() { return QStringLiteral("Invalid procedure call or argument"); }
inline QString outOfStringSpace() { return QStringLiteral("Out of string space"); }
inline QString objectNotSet() { return QStringLiteral("Object variable not set"); }
inline QString objectRequired() { return QStringLiteral("Object required"); }
}  // namespace ScriptError

// Rounds half to even ("banker's rounding"), as CInt, CLng, Round and the integer operators do.
double scriptRoundHalfEven(double value);

// CDbl: Empty is 0; a text must read as a locale number.
bool scriptToDouble(const ScriptValue &value, double &result, QString &error);
// CLng: CDbl, then rounded half to even; "Overflow" outside the 32-bit range.
bool scriptToLong(const ScriptValue &value, qint32 &result, QString &error);
// CStr: Empty is "", a number in locale form, a Boolean "True"/"False", a date its locale text.
bool scriptToText(const ScriptValue &value, QString &result, QString &error);
// CBool: "True"/"False" in any letter case, or a number; a date does not convert.
bool scriptToBool(const ScriptValue &value, bool &result, QString &error);
// CDate: a date, a serial number in range, or a text that reads as a date.
bool scriptToDate(const ScriptValue &value, double &serial, QString &error);

// A Double result, or "Overflow" when it is not finite.
bool scriptMakeDouble(double value, ScriptValue &result, QString &error);
// A Long when the whole number fits, else a Double.
ScriptValue scriptLongOrDouble(double value);
