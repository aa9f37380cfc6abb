/*
 * Evaluates expression text by walking its parse tree recursively. Eval fetches the tree through
 * treeOf, then evaluate and evaluateNode call each other down the tree, with names and calls tried
 * on the host object before the constants and built-in functions. Nodes, formula lengths and long
 * texts draw on one step budget; a nested engine joins it through shareBudget, which has to be
 * called before its Eval. A failure travels up as false with the error text set, and Eval turns
 * that, or an exception, into the outcome.
 */
#include "script/ScriptEngine.h"

#include "common/Trace.h"
#include "script/ScriptBuiltins.h"
#include "script/ScriptConvert.h"
#include "script/ScriptNode.h"
#include "script/ScriptOperators.h"
#include "script/ScriptParser.h"

#include <exception>

namespace {

const int kProcEval = 82001;

QString wrongArguments(const QString &name)
{
    return QStringLiteral("Wrong number of arguments or invalid property assignment: '%1'").arg(name);
}

QString undefined(const QString &name)
{
    return QStringLiteral("Variable is undefined: '%1'").arg(name);
}

// Converts one given argument; omitted ones are replaced in callHost before they get here. On
// failure out keeps its old content and error holds the converter's description.
bool convertArgument(const ScriptValue &value, const ScriptParam &param, ScriptValue &out, QString &error)
{
    switch (param.type) {
    case ScriptParamType::Variant:
        out = value;
        return true;
    case ScriptParamType::String: {
        QString text;
        if (!scriptToText(value, text, error))
            return false;
        out = ScriptValue::string(text);
        return true;
    }
    case ScriptParamType::Long: {
        qint32 number = 0;
        if (!scriptToLong(value, number, error))
            return false;
        out = ScriptValue::longValue(number);
        return true;
    }
    case ScriptParamType::Double: {
        double number = 0;
        if (!scriptToDouble(value, number, error))
            return false;
        out = ScriptValue::doubleValue(number);
        return true;
    }
    case ScriptParamType::Boolean: {
        bool truth = false;
        if (!scriptToBool(value, truth, error))
            return false;
        out = ScriptValue::boolean(truth);
        return true;
    }
    }
    return false;
}

}  // namespace

ScriptEngine::ScriptEngine() : m_budget(std::make_shared<ScriptBudget>()) {}

// The host is not owned but is called here, so it must still exist when the engine is destroyed.
// Detaching tells it that this engine can no longer be used.
ScriptEngine::~ScriptEngine()
{
    if (m_host)
        m_host->attachEngine(nullptr);
}

// One host at a time: the previous one is detached before the new one learns of this engine.
// Passing nullptr only detaches.
void ScriptEngine::AddObject(ScriptHost *host)
{
    if (m_host)
        m_host->attachEngine(nullptr);
    m_host = host;
    if (m_host)
        m_host->attachEngine(this);
}

void ScriptEngine::shareBudget(const std::shared_ptr<ScriptBudget> &budget)
{
    if (!budget)
        return;
    // From here on Eval no longer refills the counters, so a nested evaluation goes on with what
    // the outer one has left. Nothing sets m_ownsBudget back to true.
    m_budget = budget;
    m_ownsBudget = false;
}

ScriptEvalResult ScriptEngine::Eval(const QString &expression)
{
    TraceProcedure(kProcEval);
    ScriptEvalResult outcome;
    try {
        // Only the outermost evaluation of an engine with its own budget refills it. A host
        // function that calls Eval on this same engine again finds the count above 0 and keeps
        // drawing on the remaining steps.
        if (m_ownsBudget && m_activeEvaluations == 0) {
            m_budget->stepsLeft = ScriptBudget::kSteps;
            m_budget->parses = 0;
            m_budget->parsed.startEvaluation();
        }
        QString error;
        // The shared pointer held here keeps the tree alive while it is walked, whatever happens
        // to the cache entry in the meantime.
        const std::shared_ptr<const ScriptNode> tree = treeOf(expression, error);
        if (!tree) {
            outcome.description = error;
            return outcome;
        }
        ++m_activeEvaluations;
        ScriptValue value;
        const bool ok = evaluate(*tree, value, error);
        // Runs before ok is tested, so a failed evaluation is counted out too. A count left above
        // 0 would keep the next Eval from refilling the budget.
        --m_activeEvaluations;
        if (!ok) {
            outcome.description = error;
            return outcome;
        }
        // Missing and Object values may occur inside an expression, but they are not accepted as
        // its final result.
        if (value.isMissing() || value.type() == ScriptValue::Type::Object) {
            outcome.description = ScriptError::typeMismatch();
            return outcome;
        }
        outcome.ok = true;
        outcome.value = value;
    } catch (const std::exception &ex) {
        m_activeEvaluations = 0;
        // ok is set before the value is copied, so a throw in between would leave a half-filled
        // success; the outcome is rebuilt from scratch.
        outcome = ScriptEvalResult();
        outcome.description = QStringLiteral("Out of memory");
        TraceProcedure(-kProcEval, 7, 0, QString::fromLocal8Bit(ex.what()));
    } catch (...) {
        m_activeEvaluations = 0;
        outcome = ScriptEvalResult();
        outcome.description = QStringLiteral("Unexpected error");
        TraceProcedure(-kProcEval, 51, 0, outcome.description);
    }
    return outcome;
}

// There are three ways through: a tree already charged in this evaluation is free, one kept from
// an earlier evaluation is charged but not parsed, and an unknown one is charged, parsed and kept.
// A formula of 40 characters costs 41 steps at its first use and nothing at its second within the
// same evaluation tree.
std::shared_ptr<const ScriptNode> ScriptEngine::treeOf(const QString &expression, QString &error)
{
    ScriptFormulaCache &parsed = m_budget->parsed;
    ScriptFormulaCache::Kept *kept = parsed.find(expression);
    if (kept && kept->chargedIn == parsed.evaluation())
        return kept->tree;
    // The charge comes before the parse, so a text too long for the remaining steps is never
    // parsed. The extra 1 makes even an empty formula cost something.
    if (!spend(error, expression.size() + 1))
        return nullptr;
    if (!kept) {
        std::shared_ptr<const ScriptNode> tree(ScriptParser::parse(expression, error).release());
        ++m_budget->parses;
        if (!tree)
            return nullptr;  // charged again wherever it is referred to
        kept = parsed.keep(expression, tree);
    }
    kept->chargedIn = parsed.evaluation();
    return kept->tree;
}

// The balance stays negative after a failure, so later charges in the same evaluation tree fail as
// well, and callHost can see that a nested evaluation ran out.
bool ScriptEngine::spend(QString &error, qint64 steps)
{
    m_budget->stepsLeft -= steps;
    if (m_budget->stepsLeft < 0) {
        error = QStringLiteral("Expression too complex");
        return false;
    }
    return true;
}

// Adds the price of a long text to the step evaluateNode takes: 6400 characters cost 100 more
// steps, 63 characters none.
bool ScriptEngine::evaluate(const ScriptNode &node, ScriptValue &result, QString &error)
{
    if (!evaluateNode(node, result, error))
        return false;
    // A long text costs its building: it is charged by its length.
    if (result.isString() && result.text().size() >= ScriptBudget::kTextCharactersPerStep)
        return spend(error, result.text().size() / ScriptBudget::kTextCharactersPerStep);
    return true;
}

// The step is taken before any work on the node, so the recursion ends as soon as the budget is
// spent.
bool ScriptEngine::evaluateNode(const ScriptNode &node, ScriptValue &result, QString &error)
{
    if (!spend(error))
        return false;
    switch (node.kind) {
    case ScriptNode::Kind::Literal:
        result = node.value;
        return true;
    // The marker is passed on as an argument value; evaluateCall and callHost recognise it as an
    // omitted argument.
    case ScriptNode::Kind::Missing:
        result = ScriptValue::missing();
        return true;
    case ScriptNode::Kind::Name:
        return evaluateName(node, result, error);
    case ScriptNode::Kind::Call:
        return evaluateCall(node, result, error);
    case ScriptNode::Kind::Unary: {
        ScriptValue operand;
        if (!evaluate(*node.children.front(), operand, error))
            return false;
        return scriptUnary(node.op, operand, result, error);
    }
    // A chain has one more child than operators and is folded from the left: operands 10, 4, 3
    // with two minus signs give 6, then 3. Each right operand is evaluated before its operator is
    // applied, so no operator skips its right side.
    case ScriptNode::Kind::Chain: {
        ScriptValue left;
        if (!evaluate(*node.children.front(), left, error))
            return false;
        for (size_t i = 0; i < node.ops.size(); ++i) {
            ScriptValue right;
            if (!evaluate(*node.children[i + 1], right, error))
                return false;
            ScriptValue combined;
            if (!scriptBinary(node.ops[i], left, right, combined, error))
                return false;
            left = std::move(combined);
        }
        result = std::move(left);
        return true;
    }
    }
    error = QStringLiteral("Syntax error");
    return false;
}

// The order of lookup decides which meaning wins: host variable, host function, constant,
// built-in. A name written with the Math prefix stops after the host and never reaches the
// constants or built-ins.
bool ScriptEngine::evaluateName(const ScriptNode &node, ScriptValue &result, QString &error)
{
    const QString &name = node.name;
    if (m_host) {
        if (m_host->hostVariable(name, result))
            return true;
        // A bare function name is a call without arguments; callHost fills in the defaults or
        // reports a required parameter.
        if (const ScriptFunctionInfo *function = m_host->hostFunction(name))
            return callHost(*function, node, {}, result, error);
    }
    if (node.mathMember) {
        error = QStringLiteral("Object doesn't support this property or method: 'Math.%1'").arg(name);
        return false;
    }
    if (scriptConstant(name, result))
        return true;
    if (const ScriptBuiltin *builtin = scriptBuiltin(name)) {
        if (builtin->minArgs > 0) {
            error = wrongArguments(name);
            return false;
        }
        return builtin->function({}, result, error);
    }
    error = undefined(name);
    return false;
}

// The arguments are evaluated before the name is looked up, so an error in an argument is reported
// even when the name is unknown. Unlike in evaluateName, the host's functions are tried before its
// variables, and a variable or constant used like a function is a type mismatch.
bool ScriptEngine::evaluateCall(const ScriptNode &node, ScriptValue &result, QString &error)
{
    const QString &name = node.name;
    // Every argument is evaluated, left to right, before the call.
    QList<ScriptValue> args;
    args.reserve(int(node.children.size()));
    for (const auto &child : node.children) {
        ScriptValue value;
        if (!evaluate(*child, value, error))
            return false;
        args.append(value);
    }
    if (m_host) {
        if (const ScriptFunctionInfo *function = m_host->hostFunction(name))
            return callHost(*function, node, std::move(args), result, error);
        ScriptValue variable;
        if (m_host->hostVariable(name, variable)) {
            error = QStringLiteral("Type mismatch: '%1'").arg(name);
            return false;
        }
    }
    if (node.mathMember) {
        error = QStringLiteral("Object doesn't support this property or method: 'Math.%1'").arg(name);
        return false;
    }
    if (const ScriptBuiltin *builtin = scriptBuiltin(name)) {
        if (args.size() > builtin->maxArgs) {
            error = wrongArguments(name);
            return false;
        }
        // A required argument must be present and not left out: with minArgs 2, a call whose
        // second argument is Missing fails at i = 1. Missing values in optional places go on to
        // the built-in.
        for (int i = 0; i < builtin->minArgs; ++i) {
            if (i >= args.size() || args[i].isMissing()) {
                error = wrongArguments(name);
                return false;
            }
        }
        return builtin->function(args, result, error);
    }
    ScriptValue constant;
    if (scriptConstant(name, constant)) {
        error = QStringLiteral("Type mismatch: '%1'").arg(name);
        return false;
    }
    error = undefined(name);
    return false;
}

// Takes the arguments by value because it rewrites them. After the loop there is exactly one
// argument per parameter, so the host can index them by parameter position.
bool ScriptEngine::callHost(const ScriptFunctionInfo &function, const ScriptNode &node,
                            QList<ScriptValue> args, ScriptValue &result, QString &error)
{
    Q_UNUSED(node);
    if (args.size() > function.params.size()) {
        error = wrongArguments(function.name);
        return false;
    }
    args.reserve(function.params.size());
    for (int i = 0; i < function.params.size(); ++i) {
        const ScriptParam &param = function.params[i];
        const bool omitted = i >= args.size() || args[i].isMissing();
        if (omitted) {
            if (!param.optional) {
                error = wrongArguments(function.name);
                return false;
            }
            // Parameters are handled in order, so when the list is too short its size equals i and
            // the appended default lands at index i. Defaults are used as declared, without
            // conversion.
            if (i < args.size())
                args[i] = param.defaultValue;
            else
                args.append(param.defaultValue);
            continue;
        }
        ScriptValue value;
        if (!convertArgument(args[i], param, value, error))
            return false;
        args[i] = std::move(value);
    }
    result = m_host->callHostFunction(function, args);
    // A nested evaluation may have used up the shared budget.
    if (m_budget->stepsLeft < 0) {
        error = QStringLiteral("Expression too complex");
        return false;
    }
    return true;
}
