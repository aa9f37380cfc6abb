#pragma once

#include "script/ScriptValue.h"

#include <QList>
#include <QString>

// Declared type of a host function's parameter; the engine converts each argument to it
// before the call, as the script host did (CStr, CLng, CDbl, CBool; Variant unchanged).
enum class ScriptParamType { Variant, String, Long, Double, Boolean };

struct ScriptParam {
    ScriptParamType type = ScriptParamType::Variant;
    bool optional = false;
    // Value of an omitted optional parameter; an omitted Variant without default stays Missing.
    ScriptValue defaultValue = ScriptValue::missing();
};

struct ScriptFunctionInfo {
    int id = 0;
    QString name;
    QList<ScriptParam> params;
};

// The object an expression reaches as "Math" and whose members are also global names.
// Its functions never raise: they return a value, and record their own failures.
class ScriptEngine;

class ScriptHost
{
public:
    virtual ~ScriptHost() = default;
    // Called when the object is added to an engine (nullptr when it is taken away).
    virtual void attachEngine(ScriptEngine *engine) { Q_UNUSED(engine); }
    // The function of that name (any letter case), or nullptr.
    virtual const ScriptFunctionInfo *hostFunction(const QString &name) const = 0;
    // Runs a function with its arguments converted to the declared types.
    virtual ScriptValue callHostFunction(const ScriptFunctionInfo &function, const QList<ScriptValue> &args) = 0;
    // A read-only variable of the object; false when there is none of that name.
    virtual bool hostVariable(const QString &name, ScriptValue &value) const = 0;
};
