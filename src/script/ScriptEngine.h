#pragma once

#include "script/ScriptFormulaCache.h"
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
// refer to other computed fields), so that no formula set runs for more than seconds. A step is
// one node evaluated, one character of a formula parsed, or kTextCharactersPerStep characters
// of a text built. Each formula is charged once per evaluation tree, however often it is
// referred to, as its parse; it is parsed only when no earlier evaluation kept its tree.
struct ScriptBudget {
    static constexpr qint64 kSteps = 2000000;
    static constexpr qint64 kTextCharactersPerStep = 64;
    qint64 stepsLeft = kSteps;
    // Formulas parsed in this evaluation tree.
    int parses = 0;
    // The parsed formulas, kept from earlier evaluations, and which this one was charged for.
    ScriptFormulaCache parsed;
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
    bool evaluateNode(const ScriptNode &node, ScriptValue &result, QString &error);
    bool evaluateName(const ScriptNode &node, ScriptValue &result, QString &error);
    bool evaluateCall(const ScriptNode &node, ScriptValue &result, QString &error);
    // Converts the arguments in place to the function's parameters and calls it.
    bool callHost(const ScriptFunctionInfo &function, const ScriptNode &node,
                  QList<ScriptValue> args, ScriptValue &result, QString &error);
    bool spend(QString &error, qint64 steps = 1);
    // The tree of a formula, charged by its length once per evaluation tree and parsed when
    // no earlier evaluation kept it, or nullptr with the error.
    std::shared_ptr<const ScriptNode> treeOf(const QString &expression, QString &error);

    ScriptHost *m_host = nullptr;
    std::shared_ptr<ScriptBudget> m_budget;
    bool m_ownsBudget = true;
    int m_activeEvaluations = 0;
};
