/*
 * Turns expression text into a flat list of tokens in one pass from left to right. Each turn of
 * the loop skips blanks, chooses the kind of token by its first character and moves the index past
 * it, until an End token closes the list. Literals become values here, with the date and number
 * readers of the locale code doing part of the work, so a malformed literal or an overflow fails
 * before any parsing. After a failure the list still holds the tokens read so far.
 */
#include "script/ScriptLexer.h"

#include "script/ScriptConvert.h"
#include "script/ScriptLocaleText.h"

#include <cmath>

namespace {

// The no-break space, 0xA0, separates tokens like an ordinary blank.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
        || c == QLatin1Char('\n') || c == QChar(0xA0);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Letters from 0xC0 up, such as Ä, may start a name. The multiplication sign 0xD7 lies in that
// range but is kept out by isLetter.
bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c.unicode() >= 0xC0 && c.isLetter());
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || isAsciiDigit(c) || c == QLatin1Char('_');
}

}  // namespace

bool ScriptLexer::tokenize(const QString &src, std::vector<ScriptToken> &tokens, QString &error)
{
    tokens.clear();
    const int n = src.size();
    int i = 0;
    while (true) {
        while (i < n && isBlank(src[i]))
            ++i;
        // A new token has the kind End, so at the end of the text it is stored as it is, with the
        // text length as its position.
        ScriptToken token;
        token.position = i;
        if (i >= n) {
            tokens.push_back(token);
            return true;
        }
        const QChar c = src[i];
        if (c == QLatin1Char('"')) {
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                // A doubled quote stands for one quote inside the text, and a single one ends it:
                // "a""b" gives a"b.
                if (src[j] == QLatin1Char('"')) {
                    if (j + 1 < n && src[j + 1] == QLatin1Char('"')) {
                        text += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += src[j++];
            }
            if (!closed) {
                error = QStringLiteral("Unterminated string constant");
                return false;
            }
            token.kind = ScriptToken::Kind::String;
            token.value = ScriptValue::string(text);
            i = j;
        } else if (c == QLatin1Char('#')) {
            // The last argument asks for the literal form, which reads month before day under any
            // locale: #3/4/2024# is 4 March.
            const int end = src.indexOf(QLatin1Char('#'), i + 1);
            double serial = 0;
            if (end < 0 || !scriptReadDate(src.mid(i + 1, end - i - 1), serial, true)) {
                error = QStringLiteral("Syntax error");
                return false;
            }
            token.kind = ScriptToken::Kind::Date;
            token.value = ScriptValue::date(serial);
            i = end + 1;
        } else if (isAsciiDigit(c) || (c == QLatin1Char('.') && i + 1 < n && isAsciiDigit(src[i + 1]))) {
            int j = i;
            // The spelling decides the type, not the value: 2 becomes a Long, while 2.0 and 2E0
            // become Doubles.
            bool whole = true;
            while (j < n && isAsciiDigit(src[j]))
                ++j;
            if (j < n && src[j] == QLatin1Char('.')) {
                whole = false;
                ++j;
                while (j < n && isAsciiDigit(src[j]))
                    ++j;
            }
            if (j < n && (src[j] == QLatin1Char('E') || src[j] == QLatin1Char('e'))) {
                // k looks past the sign for a digit, and j moves only when there is one. 1E and
                // 1E+ are errors, not the number 1 followed by a name.
                int k = j + 1;
                if (k < n && (src[k] == QLatin1Char('+') || src[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && isAsciiDigit(src[k])) {
                    whole = false;
                    while (k < n && isAsciiDigit(src[k]))
                        ++k;
                    j = k;
                } else {
                    error = QStringLiteral("Syntax error");
                    return false;
                }
            }
            const QString digits = src.mid(i, j - i);
            bool ok = false;
            const double number = digits.toDouble(&ok);
            if (!ok || !std::isfinite(number)) {
                error = ScriptError::overflow();
                return false;
            }
            token.kind = ScriptToken::Kind::Number;
            token.value = whole ? scriptLongOrDouble(number) : ScriptValue::doubleValue(number);
            // A number may not run straight into a name: 2x is refused, not split into 2 and x.
            if (j < n && isNamePart(src[j])) {
                error = QStringLiteral("Expected end of statement");
                return false;
            }
            i = j;
        } else if (c == QLatin1Char('&') && i + 1 < n
                   && (src[i + 1].toUpper() == QLatin1Char('H') || src[i + 1].toUpper() == QLatin1Char('O'))
                   && i + 2 < n && src[i + 2].isLetterOrNumber()) {
            // Takes all letters and digits that follow, valid or not, so that &HFG fails as a
            // whole and is not read as &HF and a name G.
            int j = i + 2;
            while (j < n && src[j].isLetterOrNumber())
                ++j;
            double number = 0;
            if (!scriptReadNumber(src.mid(i, j - i), number)) {
                error = QStringLiteral("Syntax error");
                return false;
            }
            if (j < n && src[j] == QLatin1Char('&'))  // a Long type suffix
                ++j;
            token.kind = ScriptToken::Kind::Number;
            // scriptReadNumber folds these forms into the signed 32-bit range, so the cast loses
            // nothing: &HFFFFFFFF arrives as -1.
            token.value = ScriptValue::longValue(qint32(number));
            i = j;
        } else if (isNameStart(c)) {
            int j = i + 1;
            while (j < n && isNamePart(src[j]))
                ++j;
            token.kind = ScriptToken::Kind::Name;
            token.text = src.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('(')) {
            token.kind = ScriptToken::Kind::LeftParen;
            ++i;
        } else if (c == QLatin1Char(')')) {
            token.kind = ScriptToken::Kind::RightParen;
            ++i;
        } else if (c == QLatin1Char(',')) {
            token.kind = ScriptToken::Kind::Comma;
            ++i;
        } else if (c == QLatin1Char('.')) {
            token.kind = ScriptToken::Kind::Dot;
            ++i;
        } else {
            // Pairs are tried before single characters, or <= would come out as < and =. The two
            // characters must touch; with a blank between them they are two tokens.
            static const QString two[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            token.kind = ScriptToken::Kind::Operator;
            for (const QString &op : two) {
                if (src.mid(i, 2) == op)
                    token.text = op;
            }
            if (token.text.isEmpty() && QStringLiteral("+-*/\\^&=<>").contains(c))
                token.text = c;
            if (token.text.isEmpty()) {
                error = QStringLiteral("Invalid character");
                return false;
            }
            i += token.text.size();
        }
        tokens.push_back(token);
    }
}
