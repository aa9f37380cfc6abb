#pragma once

#include "script/ScriptHost.h"
#include "script/ScriptValue.h"

#include <QString>

#include <memory>

struct ScriptNode;

// The result of one evaluation: the value, or ok false and the description of the error.
struct ScriptEvalResult {
    bool ok = false;
    ScriptValue value;
    QString description;
};

// Work allowed to one evaluation, shared with the evaluations it starts (computed fields that
// refer to other computed fields), so that no formula runs without end.
struct ScriptBudget {
    static constexpr qint64 kSteps = 2000000;
    qint64 stepsLeft = kSteps;
};

// Evaluates VBScript expressions: literals, operators, the pure built-in functions and the
// functions of the object added with AddObject. No statements, no objects, no access to files,
// processes or the network. Errors come back in the result; nothing is thrown. One engine holds
// no global state, so a host function may run a second engine while this one evaluates.
class ScriptEngine
{
public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine &) = delete;
    ScriptEngine &operator=(const ScriptEngine &) = delete;

    // Adds the object reached as "Math" with its members global (not owned).
    void AddObject(ScriptHost *host);
    // Evaluates one expression.
    ScriptEvalResult Eval(const QString &expression);
    // Makes this engine draw on another evaluation's budget (a nested evaluation).
    void shareBudget(const std::shared_ptr<ScriptBudget> &budget);
    std::shared_ptr<ScriptBudget> budget() const { return m_budget; }

private:
    bool evaluate(const ScriptNode &node, ScriptValue &result, QString &error);
    bool evaluateName(const ScriptNode &node, ScriptValue &result, QString &error);
    bool evaluateCall(const ScriptNode &node, ScriptValue &result, QString &error);
    bool callHost(const ScriptFunctionInfo &function, const ScriptNode &node,
                  const QList<ScriptValue> &args, ScriptValue &result, QString &error);
    bool spend(QString &error);

    ScriptHost *m_host = nullptr;
    std::shared_ptr<ScriptBudget> m_budget;
    bool m_ownsBudget = true;
    int m_activeEvaluations = 0;
};
