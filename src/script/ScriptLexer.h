#pragma once

#include "script/ScriptValue.h"

#include <QString>
#include <vector>

// One token of an expression.
struct ScriptToken {
    enum class Kind { End, Number, String, Date, Name, Operator, LeftParen, RightParen, Comma, Dot };
    Kind kind = Kind::End;
    QString text;       // Name and Operator: as written
    ScriptValue value;  // Number, String, Date
    int position = 0;
};

// Splits an expression into tokens. CR, LF and TAB count as blanks; numbers always use "."
// as the decimal point; names are letters, digits and "_" starting with a letter.
class ScriptLexer
{
public:
    // False with a description on the first character that cannot start a token.
    static bool tokenize(const QString &expression, std::vector<ScriptToken> &tokens, QString &error);
};
