#pragma once

#include "script/ScriptLexer.h"
#include "script/ScriptNode.h"

#include <memory>

// Parses one expression into a tree, with VBScript's precedence (highest first): ^, unary - +,
// * /, \, Mod, + -, &, comparisons, Not, And, Or, Xor, Eqv, Imp; all left-associative.
class ScriptParser
{
public:
    // Longest expression text accepted.
    static constexpr int kMaxLength = 32000;
    // Deepest nesting of parentheses, calls and unary operators.
    static constexpr int kMaxNesting = 200;

    // The tree, or nullptr with the description of the first error.
    static std::unique_ptr<ScriptNode> parse(const QString &expression, QString &error);

private:
    explicit ScriptParser(std::vector<ScriptToken> tokens) : m_tokens(std::move(tokens)) {}

    using NodePtr = std::unique_ptr<ScriptNode>;
    NodePtr parseImp();
    NodePtr parseChain(int level);
    NodePtr parseNot();
    NodePtr parseComparison();
    NodePtr parseUnary();
    NodePtr parsePower();
    NodePtr parsePowerOperand();
    NodePtr parsePrimary();
    NodePtr parsePrefixed(ScriptOp op, NodePtr (ScriptParser::*operand)());
    static void appendToChain(NodePtr &chain, NodePtr &first, ScriptOp op, int position, NodePtr next);
    NodePtr parseNameOrCall();
    bool parseArguments(ScriptNode &call);

    const ScriptToken &peek() const { return m_tokens[m_pos]; }
    bool peekName(const char *keyword) const;
    bool peekOperator(const char *text) const;
    NodePtr fail(const QString &message);
    bool enter();

    std::vector<ScriptToken> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;
    QString m_error;
};
