#pragma once

#include "script/ScriptValue.h"

#include <QList>
#include <QString>

// The pure built-in functions and constants of VBScript that expressions may use. Nothing here
// creates objects or reaches files, processes or the network; Date, Time, Now and Timer read the
// program's clock.
using ScriptBuiltinFunction = bool (*)(const QList<ScriptValue> &args, ScriptValue &result, QString &error);

struct ScriptBuiltin {
    const char *name;
    int minArgs;
    int maxArgs;
    ScriptBuiltinFunction function;
};

// The built-in function of that name (any letter case), or nullptr.
const ScriptBuiltin *scriptBuiltin(const QString &name);
// The built-in constant of that name (vbCrLf, vbSunday, ...); false when there is none.
bool scriptConstant(const QString &name, ScriptValue &value);
