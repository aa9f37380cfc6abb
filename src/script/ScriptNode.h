#pragma once

#include "script/ScriptOperators.h"
#include "script/ScriptValue.h"

#include <QString>

#include <memory>
#include <vector>

// One node of a parsed expression. Operators of one precedence level in a row form a single
// Chain node evaluated left to right, so a long sum does not make a deep tree.
struct ScriptNode {
    enum class Kind { Literal, Name, Call, Unary, Chain, Missing };

    Kind kind = Kind::Literal;
    int position = 0;                 // offset of the node's first character in the expression
    ScriptValue value;                // Literal
    QString name;                     // Name, Call: as written
    bool mathMember = false;          // Name, Call: written as Math.name
    ScriptOp op = ScriptOp::Negate;   // Unary
    std::vector<std::unique_ptr<ScriptNode>> children;  // Call arguments, Unary operand, Chain operands
    std::vector<ScriptOp> ops;        // Chain: ops[i] joins children[i] and children[i + 1]
};
