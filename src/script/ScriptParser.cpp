/*
 * Turns the text of one expression into a tree of ScriptNode by recursive descent. The static
 * parse call lexes the text, then a ScriptParser walks the tokens with one shared position, m_pos,
 * and descends from the loosest binding operators to the tightest: parseChain for the table
 * levels, parseNot and parseComparison in the middle, parseUnary and parsePower below them,
 * parsePrimary for the operands. Operators of one level become a flat chain node instead of nested
 * pairs. A failure is kept in m_error and passed up as nullptr or false, which ends the parse.
 */
#include "script/ScriptParser.h"

namespace {

// One operator of a level. With keyword set the text is matched against a name token in any letter
// case, otherwise against the exact text of an operator token.
struct LevelOperator {
    const char *text;
    bool keyword;
    ScriptOp op;
};

// Binary levels from the lowest: Imp, Eqv, Xor, Or, And (then Not and the comparisons),
// then &, + -, Mod, \, * /.
const std::vector<std::vector<LevelOperator>> &levels()
{
    static const std::vector<std::vector<LevelOperator>> table = {
        {{"Imp", true, ScriptOp::Imp}},
        {{"Eqv", true, ScriptOp::Eqv}},
        {{"Xor", true, ScriptOp::Xor}},
        {{"Or", true, ScriptOp::Or}},
        {{"And", true, ScriptOp::And}},
        {},  // Not, then the comparisons
        {{"&", false, ScriptOp::Concat}},
        {{"+", false, ScriptOp::Add}, {"-", false, ScriptOp::Subtract}},
        {{"Mod", true, ScriptOp::Mod}},
        {{"\\", false, ScriptOp::IntDivide}},
        {{"*", false, ScriptOp::Multiply}, {"/", false, ScriptOp::Divide}},
        {},  // unary, then ^
    };
    return table;
}

// Both constants are indexes of the empty rows in levels(). parseChain leaves the table at these
// two levels, so adding or moving a row means changing them too.
const int kNotLevel = 5;
const int kUnaryLevel = 11;

bool isKeyword(const QString &name)
{
    static const char *const words[] = {"True", "False", "Empty", "Null", "Nothing", "Not", "And",
                                        "Or", "Xor", "Eqv", "Imp", "Mod", "Is"};
    for (const char *w : words) {
        if (name.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<ScriptNode> ScriptParser::parse(const QString &expression, QString &error)
{
    if (expression.size() > kMaxLength) {
        error = QStringLiteral("Expression too long");
        return nullptr;
    }
    std::vector<ScriptToken> tokens;
    // The parser reads m_tokens[m_pos] without a bounds check and relies on the list closing with
    // an End token. Each step forward follows a check that the current token is of another kind,
    // so End is never passed.
    if (!ScriptLexer::tokenize(expression, tokens, error))
        return nullptr;
    ScriptParser parser(std::move(tokens));
    if (parser.peek().kind == ScriptToken::Kind::End) {
        error = QStringLiteral("Expected expression");
        return nullptr;
    }
    NodePtr root = parser.parseImp();
    // A complete expression followed by more tokens is an error as well: "1 2" and "1)" both yield
    // a root for the 1 and stop at the token after it. The tree is dropped so that the caller gets
    // nullptr.
    if (root && parser.peek().kind != ScriptToken::Kind::End) {
        root.reset();
        parser.m_error = parser.peek().kind == ScriptToken::Kind::RightParen
            ? QStringLiteral("Expected end of statement")
            : QStringLiteral("Expected end of statement");
    }
    if (!root)
        error = parser.m_error.isEmpty() ? QStringLiteral("Syntax error") : parser.m_error;
    return root;
}

bool ScriptParser::peekName(const char *keyword) const
{
    return peek().kind == ScriptToken::Kind::Name
        && peek().text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool ScriptParser::peekOperator(const char *text) const
{
    return peek().kind == ScriptToken::Kind::Operator && peek().text == QLatin1String(text);
}

// Keeps the first message only, since an outer method may fail again on the way up. The nullptr
// result lets a caller record the error and return in one statement.
ScriptParser::NodePtr ScriptParser::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
    return nullptr;
}

// Counts one more level of nesting, which bounds the recursion and so the use of the call stack. A
// caller that goes on must lower m_depth again itself; after an error the count no longer matters,
// because the parse is over.
bool ScriptParser::enter()
{
    if (++m_depth > kMaxNesting) {
        fail(QStringLiteral("Expression too complex"));
        return false;
    }
    return true;
}

// Adds one more operand to a run of operators of one level; the run becomes a chain node on
// its second operand, so a flat sum never nests.
void ScriptParser::appendToChain(NodePtr &chain, NodePtr &first, ScriptOp op, int position, NodePtr next)
{
    // The chain is made only when a first operator turns up, and it takes over `first`, which is
    // null from then on. There is always one child more than there are operators: 1 + 2 - 3 gives
    // the children 1, 2, 3 and the operators Add, Subtract.
    if (!chain) {
        chain = std::make_unique<ScriptNode>();
        chain->kind = ScriptNode::Kind::Chain;
        chain->position = position;
        chain->children.push_back(std::move(first));
    }
    chain->ops.push_back(op);
    chain->children.push_back(std::move(next));
}

// A prefix operator (Not, a sign) at the current token and its operand, read by `operand`.
ScriptParser::NodePtr ScriptParser::parsePrefixed(ScriptOp op, NodePtr (ScriptParser::*operand)())
{
    if (!enter())
        return nullptr;
    auto node = std::make_unique<ScriptNode>();
    node->kind = ScriptNode::Kind::Unary;
    node->op = op;
    // The position is that of the operator itself, so it is read before stepping to the operand.
    node->position = peek().position;
    ++m_pos;
    NodePtr child = (this->*operand)();
    --m_depth;
    if (!child)
        return nullptr;
    node->children.push_back(std::move(child));
    return node;
}

ScriptParser::NodePtr ScriptParser::parseImp()
{
    return parseChain(0);
}

// Reads operands of the next tighter level, joined by the operators of this one. For 1 + 2 * 3 the
// level of + reads 1, then asks the level below for its second operand and gets the whole chain 2
// * 3.
ScriptParser::NodePtr ScriptParser::parseChain(int level)
{
    if (level == kNotLevel)
        return parseNot();
    if (level == kUnaryLevel)
        return parseUnary();
    NodePtr first = parseChain(level + 1);
    if (!first)
        return nullptr;
    NodePtr chain;
    while (true) {
        const LevelOperator *found = nullptr;
        for (const LevelOperator &candidate : levels()[level]) {
            if (candidate.keyword ? peekName(candidate.text) : peekOperator(candidate.text))
                found = &candidate;
        }
        if (!found)
            break;
        const int position = peek().position;
        ++m_pos;
        NodePtr next = parseChain(level + 1);
        if (!next)
            return nullptr;
        appendToChain(chain, first, found->op, position, std::move(next));
    }
    // Without an operator the single operand goes up unchanged, so a lone literal is not wrapped
    // in a node for each level it passed.
    return chain ? std::move(chain) : std::move(first);
}

// The operand is read by parseNot again, which allows Not Not a and takes in a whole comparison:
// Not a = b is Not (a = b). After a comparison operator Not is not accepted, since the operand
// there starts at the tighter & level.
ScriptParser::NodePtr ScriptParser::parseNot()
{
    if (!peekName("Not"))
        return parseComparison();
    return parsePrefixed(ScriptOp::Not, &ScriptParser::parseNot);
}

// All comparison operators and Is share one level and run from left to right, so 1 < 2 < 3 becomes
// one chain with two Less operators.
ScriptParser::NodePtr ScriptParser::parseComparison()
{
    static const struct { const char *text; ScriptOp op; } comparisons[] = {
        {"=", ScriptOp::Equal}, {"<>", ScriptOp::NotEqual}, {"<", ScriptOp::Less},
        {">", ScriptOp::Greater}, {"<=", ScriptOp::LessEqual}, {">=", ScriptOp::GreaterEqual}};
    NodePtr first = parseChain(kNotLevel + 1);
    if (!first)
        return nullptr;
    NodePtr chain;
    while (true) {
        bool found = false;
        ScriptOp op = ScriptOp::Equal;
        // The whole token text is compared, so "<=" cannot match "<" and the order of the table
        // does not matter.
        for (const auto &c : comparisons) {
            if (peekOperator(c.text)) {
                op = c.op;
                found = true;
            }
        }
        if (!found && peekName("Is")) {
            op = ScriptOp::Is;
            found = true;
        }
        if (!found)
            break;
        const int position = peek().position;
        ++m_pos;
        NodePtr next = parseChain(kNotLevel + 1);
        if (!next)
            return nullptr;
        appendToChain(chain, first, op, position, std::move(next));
    }
    return chain ? std::move(chain) : std::move(first);
}

// A sign binds looser than ^, because its operand ends up in parsePower: -2 ^ 2 is the negation of
// 2 ^ 2.
ScriptParser::NodePtr ScriptParser::parseUnary()
{
    if (!peekOperator("-") && !peekOperator("+"))
        return parsePower();
    return parsePrefixed(peekOperator("-") ? ScriptOp::Negate : ScriptOp::Identity, &ScriptParser::parseUnary);
}

ScriptParser::NodePtr ScriptParser::parsePower()
{
    NodePtr first = parsePrimary();
    if (!first)
        return nullptr;
    NodePtr chain;
    while (peekOperator("^")) {
        const int position = peek().position;
        ++m_pos;
        // Only one operand is read here, signs included, and the loop takes the next ^. In 2 ^ -1
        // ^ 2 the sign therefore covers just the 1, and the chain has the operands 2, -1 and 2.
        NodePtr next = parsePowerOperand();
        if (!next)
            return nullptr;
        appendToChain(chain, first, ScriptOp::Power, position, std::move(next));
    }
    return chain ? std::move(chain) : std::move(first);
}

// The right operand of ^ may carry signs of its own: 2 ^ -1.
ScriptParser::NodePtr ScriptParser::parsePowerOperand()
{
    if (!peekOperator("-") && !peekOperator("+"))
        return parsePrimary();
    return parsePrefixed(peekOperator("-") ? ScriptOp::Negate : ScriptOp::Identity, &ScriptParser::parsePowerOperand);
}

ScriptParser::NodePtr ScriptParser::parsePrimary()
{
    const ScriptToken &token = peek();
    auto node = std::make_unique<ScriptNode>();
    node->position = token.position;
    switch (token.kind) {
    case ScriptToken::Kind::Number:
    case ScriptToken::Kind::String:
    case ScriptToken::Kind::Date:
        node->kind = ScriptNode::Kind::Literal;
        node->value = token.value;
        ++m_pos;
        return node;
    case ScriptToken::Kind::LeftParen: {
        if (!enter())
            return nullptr;
        ++m_pos;
        // The inside of the parentheses starts again at the loosest level. Its tree is returned as
        // it is, with no node for the parentheses; a chain inside stays a separate child of the
        // outer chain, which keeps the grouping.
        NodePtr inner = parseImp();
        --m_depth;
        if (!inner)
            return nullptr;
        if (peek().kind != ScriptToken::Kind::RightParen)
            return fail(QStringLiteral("Expected ')'"));
        ++m_pos;
        return inner;
    }
    case ScriptToken::Kind::Name:
        return parseNameOrCall();
    case ScriptToken::Kind::End:
        return fail(QStringLiteral("Expected expression"));
    default:
        return fail(QStringLiteral("Syntax error"));
    }
}

ScriptParser::NodePtr ScriptParser::parseNameOrCall()
{
    const ScriptToken token = peek();
    auto node = std::make_unique<ScriptNode>();
    node->position = token.position;
    const QString &name = token.text;
    static const struct { const char *word; ScriptValue value; } literals[] = {
        {"True", ScriptValue::boolean(true)}, {"False", ScriptValue::boolean(false)},
        {"Empty", ScriptValue::empty()}, {"Null", ScriptValue::null()},
        {"Nothing", ScriptValue::nothing()}};
    // The literal words are tried before isKeyword, so the words it still rejects below are the
    // operator words, as in "1 + And".
    for (const auto &literal : literals) {
        if (name.compare(QLatin1String(literal.word), Qt::CaseInsensitive) == 0) {
            ++m_pos;
            node->kind = ScriptNode::Kind::Literal;
            node->value = literal.value;
            return node;
        }
    }
    if (isKeyword(name))
        return fail(QStringLiteral("Expected expression"));
    ++m_pos;
    node->kind = ScriptNode::Kind::Name;
    node->name = name;
    // Math is special only when a dot follows; otherwise it is a name like any other. The node
    // then carries the member's name and the mathMember mark in place of the word Math.
    if (name.compare(QLatin1String("Math"), Qt::CaseInsensitive) == 0
        && peek().kind == ScriptToken::Kind::Dot) {
        ++m_pos;
        if (peek().kind != ScriptToken::Kind::Name)
            return fail(QStringLiteral("Expected identifier"));
        node->name = peek().text;
        node->mathMember = true;
        ++m_pos;
    }
    // The parenthesis alone makes the difference between a name and a call, so "f" stays a Name
    // while "f()" is a Call without children.
    if (peek().kind == ScriptToken::Kind::LeftParen) {
        node->kind = ScriptNode::Kind::Call;
        if (!parseArguments(*node))
            return nullptr;
    }
    return node;
}

// "( a, , c )": an empty position is an omitted argument.
bool ScriptParser::parseArguments(ScriptNode &call)
{
    if (!enter())
        return false;
    ++m_pos;  // "("
    if (peek().kind == ScriptToken::Kind::RightParen) {
        ++m_pos;
        --m_depth;
        return true;
    }
    while (true) {
        // At most 64 argument positions are taken, counting the omitted ones.
        if (call.children.size() >= 64) {
            fail(QStringLiteral("Expression too complex"));
            return false;
        }
        // A comma or the closing parenthesis where an argument should start means an omitted one.
        // "f(a,)" gets two children, a and Missing, and "f(,)" gets two Missing ones.
        if (peek().kind == ScriptToken::Kind::Comma || peek().kind == ScriptToken::Kind::RightParen) {
            auto missing = std::make_unique<ScriptNode>();
            missing->kind = ScriptNode::Kind::Missing;
            missing->position = peek().position;
            call.children.push_back(std::move(missing));
        } else {
            NodePtr argument = parseImp();
            if (!argument)
                return false;
            call.children.push_back(std::move(argument));
        }
        if (peek().kind == ScriptToken::Kind::Comma) {
            ++m_pos;
            continue;
        }
        if (peek().kind == ScriptToken::Kind::RightParen) {
            ++m_pos;
            --m_depth;
            return true;
        }
        fail(QStringLiteral("Expected ')'"));
        return false;
    }
}
