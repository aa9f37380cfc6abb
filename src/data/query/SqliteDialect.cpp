#include "data/query/SqliteDialect.h"

#include "common/LocaleValues.h"
#include "data/connection/SqliteEngine.h"
#include "data/connection/TextCollation.h"
#include "data/query/SortKeys.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char collationName[] = "QVNOCASE";

bool turkishCasing()
{
    return localeValues().interfaceCharset == 162;
}

// Unicode case folding; with Turkish casing the dotted and dotless i fold apart.
QString foldText(QString text)
{
    if (turkishCasing()) {
        for (QChar &c : text) {
            if (c == QLatin1Char('I'))
                c = QChar(0x0131);
            else if (c == QChar(0x0130))
                c = QLatin1Char('i');
        }
    }
    return text.toCaseFolded();
}

// UTF-8 bytes of the engine as text, a leading byte-order mark kept as the character it is.
QString utf8Text(const char *bytes, int n)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, n));
}

bool isAscii(const unsigned char *s, int n)
{
    for (int i = 0; i < n; ++i) {
        if (s[i] >= 0x80)
            return false;
    }
    return true;
}

unsigned char asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

int collate(void *, int n1, const void *p1, int n2, const void *p2)
{
    const auto *a = static_cast<const unsigned char *>(p1);
    const auto *b = static_cast<const unsigned char *>(p2);
    if (!turkishCasing() && isAscii(a, n1) && isAscii(b, n2)) {
        const int n = std::min(n1, n2);
        for (int i = 0; i < n; ++i) {
            const unsigned char x = asciiLower(a[i]);
            const unsigned char y = asciiLower(b[i]);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    }
    const QString fa = foldText(utf8Text(reinterpret_cast<const char *>(a), n1));
    const QString fb = foldText(utf8Text(reinterpret_cast<const char *>(b), n2));
    const int c = fa.compare(fb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString argText(sqlite3_value *v)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return utf8Text(text, sqlite3_value_bytes(v));
}

// A LIKE pattern whose only wildcard is "%" (an escaped "%" or "_" is a literal) taken apart
// into its literal pieces, folded, each with the table of its linear search (Knuth, Morris and
// Pratt): the pattern matches where its pieces stand in the text in their order, each after the
// one before, the first at the start and the last at the end unless a "%" stands there. A long
// piece searched in long texts then costs no more than reading them. Made once a statement.
template <typename Char>
struct PatternPieces {
    bool handled = false;  // false for a pattern with a "_" wildcard
    bool leading = false;
    bool trailing = false;
    std::vector<std::vector<Char>> pieces;
    std::vector<std::vector<qsizetype>> borders;
};

template <typename Char>
PatternPieces<Char> patternPieces(const Char *pattern, qsizetype np, int escape)
{
    PatternPieces<Char> made;
    made.pieces.emplace_back();
    made.leading = np > 0 && pattern[0] == Char('%');
    for (qsizetype p = 0; p < np; ++p) {
        const Char c = pattern[p];
        made.trailing = false;
        if (escape >= 0 && int(c) == escape && p + 1 < np) {
            made.pieces.back().push_back(pattern[++p]);
        } else if (c == Char('%')) {
            made.pieces.emplace_back();
            made.trailing = true;
        } else if (c == Char('_')) {
            return made;
        } else {
            made.pieces.back().push_back(c);
        }
    }
    for (const std::vector<Char> &piece : made.pieces) {
        std::vector<qsizetype> border(piece.size(), 0);
        for (qsizetype i = 1, k = 0; i < qsizetype(piece.size()); ++i) {
            while (k > 0 && piece[size_t(i)] != piece[size_t(k)])
                k = border[size_t(k - 1)];
            if (piece[size_t(i)] == piece[size_t(k)])
                ++k;
            border[size_t(i)] = k;
        }
        made.borders.push_back(std::move(border));
    }
    made.handled = true;
    return made;
}

// Whether the text, each of its characters folded by fold, matches the pattern's pieces.
template <typename Char, typename Fold>
bool piecesMatch(const PatternPieces<Char> &pattern, const Char *text, qsizetype nt, Fold fold)
{
    const auto equalAt = [&](const std::vector<Char> &piece, qsizetype at) {
        for (qsizetype i = 0; i < qsizetype(piece.size()); ++i) {
            if (fold(text[at + i]) != piece[size_t(i)])
                return false;
        }
        return true;
    };
    const qsizetype last = qsizetype(pattern.pieces.size()) - 1;
    if (last == 0)
        return qsizetype(pattern.pieces.front().size()) == nt && equalAt(pattern.pieces.front(), 0);
    qsizetype at = 0;
    for (qsizetype p = 0; p <= last; ++p) {
        const std::vector<Char> &piece = pattern.pieces[size_t(p)];
        const std::vector<qsizetype> &border = pattern.borders[size_t(p)];
        const qsizetype m = qsizetype(piece.size());
        if (p == 0 && !pattern.leading) {
            if (m > nt || !equalAt(piece, 0))
                return false;
            at = m;
        } else if (p == last && !pattern.trailing) {
            return m <= nt - at && equalAt(piece, nt - m);
        } else if (m > 0) {
            qsizetype k = 0, i = at;
            for (; i < nt && k < m; ++i) {
                const Char c = fold(text[i]);
                while (k > 0 && c != piece[size_t(k)])
                    k = border[size_t(k - 1)];
                if (c == piece[size_t(k)])
                    ++k;
            }
            if (k < m)
                return false;
            at = i;
        }
    }
    return true;
}

// A pattern long enough that the matching below could take the pattern's length times the
// text's: such a pattern is matched by its pieces where it can be.
constexpr qsizetype longPattern = 32;

// The pieces of one statement's long pattern, kept with its arguments between rows.
struct LongPattern {
    QByteArray source;
    int escape = -1;
    bool turkish = false;
    bool asciiMade = false, unicodeMade = false;
    PatternPieces<char> ascii;
    PatternPieces<char16_t> unicode;
};

// LIKE matching of folded texts: "%" any run, "_" one character, escape before a literal.
bool likeMatch(const QString &pattern, const QString &text, QChar escape)
{

    qsizetype p = 0, t = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            QChar pc = pattern.at(p);
            if (!escape.isNull() && pc == escape && p + 1 < pattern.size()) {
                if (pattern.at(p + 1) == text.at(t)) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == QLatin1Char('%')) {
                starP = p++;
                starT = t;
                continue;
            } else if (pc == QLatin1Char('_') || pc == text.at(t)) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP + 1;
        t = ++starT;
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

// likeMatch of ASCII texts, their letters folded as they come: what likeMatch gives for the
// folded texts, without making them (a search compares every row of a catalog). escape -1:
// none.
bool asciiLikeMatch(const unsigned char *pattern, int np, const unsigned char *text, int nt, int escape)
{

    int p = 0, t = 0, starP = -1, starT = 0;
    while (t < nt) {
        if (p < np) {
            const int pc = pattern[p];
            if (escape >= 0 && asciiLower(static_cast<unsigned char>(pc)) == escape && p + 1 < np) {
                if (asciiLower(pattern[p + 1]) == asciiLower(text[t])) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == '%') {
                starP = p++;
                starT = t;
                continue;
            } else if (pc == '_' || asciiLower(static_cast<unsigned char>(pc)) == asciiLower(text[t])) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP + 1;
        t = ++starT;
    }
    while (p < np && pattern[p] == '%')
        ++p;
    return p == np;
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    // The escape character, read without making a text of it on every row where it is ASCII,
    // as the program's own is.
    QChar escape;
    if (argc == 3) {
        const auto *e = sqlite3_value_text(argv[2]);
        if (sqlite3_value_bytes(argv[2]) == 1 && e[0] < 0x80) {
            escape = QLatin1Char(char(e[0]));
        } else {
            const QString text = argText(argv[2]);
            if (text.size() != 1) {
                sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = text.at(0);
        }
    }
    // like(pattern, value): the operator "value LIKE pattern" calls it in this order.
    const auto *pattern = sqlite3_value_text(argv[0]);
    const int np = sqlite3_value_bytes(argv[0]);
    const auto *text = sqlite3_value_text(argv[1]);
    const int nt = sqlite3_value_bytes(argv[1]);
    const bool turkish = turkishCasing();
    const int e = escape.isNull() ? -1 : int(escape.unicode());
    // A long pattern is taken apart once for the statement's rows.
    LongPattern *pieces = nullptr;
    if (np > longPattern) {
        pieces = static_cast<LongPattern *>(sqlite3_get_auxdata(ctx, 0));
        const QByteArrayView source(reinterpret_cast<const char *>(pattern), np);
        if (!pieces || pieces->escape != e || pieces->turkish != turkish || pieces->source != source) {
            pieces = new LongPattern;
            pieces->source = source.toByteArray();
            pieces->escape = e;
            pieces->turkish = turkish;
            sqlite3_set_auxdata(ctx, 0, pieces, [](void *made) { delete static_cast<LongPattern *>(made); });
            pieces = static_cast<LongPattern *>(sqlite3_get_auxdata(ctx, 0));
        }
    }
    // ASCII folds to ASCII, but for the Turkish capital I.
    if (!turkish && escape.unicode() < 0x80 && isAscii(pattern, np) && isAscii(text, nt)) {
        if (pieces) {
            if (!pieces->asciiMade) {
                std::string folded(reinterpret_cast<const char *>(pattern), size_t(np));
                for (char &c : folded)
                    c = char(asciiLower(static_cast<unsigned char>(c)));
                pieces->ascii = patternPieces(folded.data(), qsizetype(folded.size()),
                                              e >= 0 ? int(asciiLower(static_cast<unsigned char>(e))) : -1);
                pieces->asciiMade = true;
            }
            if (pieces->ascii.handled) {
                const bool match = piecesMatch(pieces->ascii, reinterpret_cast<const char *>(text), nt, [](char c) {
                    return char(asciiLower(static_cast<unsigned char>(c)));
                });
                sqlite3_result_int(ctx, match ? 1 : 0);
                return;
            }
        }
        sqlite3_result_int(ctx, asciiLikeMatch(pattern, np, text, nt, e) ? 1 : 0);
        return;
    }
    const QString foldedText = foldText(argText(argv[1]));
    if (pieces) {
        if (!pieces->unicodeMade) {
            const QString folded = foldText(argText(argv[0]));
            pieces->unicode = patternPieces(reinterpret_cast<const char16_t *>(folded.utf16()), folded.size(), e);
            pieces->unicodeMade = true;
        }
        if (pieces->unicode.handled) {
            const bool match = piecesMatch(pieces->unicode, reinterpret_cast<const char16_t *>(foldedText.utf16()),
                                           foldedText.size(), [](char16_t c) { return c; });
            sqlite3_result_int(ctx, match ? 1 : 0);
            return;
        }
    }
    const bool match = likeMatch(foldText(argText(argv[0])), foldedText, escape);
    sqlite3_result_int(ctx, match ? 1 : 0);
}

// True when a text reads as a number: blanks, a sign, digits with an optional decimal point,
// an optional exponent, blanks.
bool numberText(const char *s, int n)
{
    int i = 0;
    auto blank = [&](int k) { return k < n && (s[k] == ' ' || s[k] == '\t' || s[k] == '\r' || s[k] == '\n'); };
    auto digit = [&](int k) { return k < n && s[k] >= '0' && s[k] <= '9'; };
    while (blank(i))
        ++i;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    int digits = 0;
    while (digit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == '.') {
        ++i;
        while (digit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        int k = i + 1;
        if (k < n && (s[k] == '+' || s[k] == '-'))
            ++k;
        if (!digit(k))
            return false;
        while (digit(k))
            ++k;
        i = k;
    }
    while (blank(i))
        ++i;
    return i == n;
}

void isNumericFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_int(ctx, 1);
        return;
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        sqlite3_result_int(ctx, numberText(text, sqlite3_value_bytes(argv[0])) ? 1 : 0);
        return;
    }
    default:
        sqlite3_result_int(ctx, 0);
    }
}

} // namespace

bool SqliteDialect::registerFunctions(QSqlDatabase &db, QString *error)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3 *connection = nullptr;
    if (handle.isValid() && std::strcmp(handle.typeName(), "sqlite3*") == 0)
        connection = *static_cast<sqlite3 *const *>(handle.data());
    if (!connection) {
        if (error)
            *error = QStringLiteral("The database driver gives no SQLite handle");
        return false;
    }
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_collation_v2(connection, collationName, SQLITE_UTF8, nullptr, collate, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(connection, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(connection, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(connection, "isnumeric", 1, flags, nullptr, isNumericFunction, nullptr,
                                        nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(connection));
        return false;
    }
    return true;
}

void SqliteDialect::installSessionHook()
{
    SqliteEngine::addSessionHook(&SqliteDialect::registerFunctions);
}

QString SqliteDialect::columnType(int dataType) const
{
    switch (dataType) {
    case 1: case 2:
        return QStringLiteral("TEXT");
    case 10: case 20: case 21: case 22: case 25: case 30: case 35: case 40: case 50: case 60:
        return QStringLiteral("INTEGER");
    case 11: case 16:
        return QStringLiteral("REAL");
    case 61:
        return QStringLiteral("BLOB");
    default:
        return QString();
    }
}

QString SqliteDialect::textCompare(const QString &ref, const QString &op, const QString &other) const
{
    return ref + op + other + QStringLiteral(" COLLATE ") + QLatin1String(collationName);
}

QString SqliteDialect::likeTest(const QString &ref, const QString &patternLiteral, bool negate) const
{
    return ref + (negate ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + patternLiteral
           + QStringLiteral(" ESCAPE '\\'");
}

QString SqliteDialect::sortExpression(const QString &target, bool isText) const
{
    // The collation of the user's language, which an index declares: a sorted page then reads
    // the index instead of sorting the catalog.
    return isText ? target + QStringLiteral(" COLLATE ") + TextCollation::localName() : target;
}

QString SqliteDialect::orderKey(const QString &target, bool isText, int direction) const
{
    QString key = sortExpression(target, isText);
    if (direction == 1)
        key += QStringLiteral(" ASC");
    else if (direction == -1)
        key += QStringLiteral(" DESC");
    return key;
}

QString SqliteDialect::indexKey(const QString &column, int storageType) const
{
    // A text field is indexed on its stored sort keys (SortKeys), which compare as bytes; no
    // index ever names a collation of the program's.
    if (storageType == 1 || storageType == 2) {
        const QString key = SortKeys::keyColumn(column);
        return key.isEmpty() ? column : key;
    }
    return column;
}

QString SqliteDialect::countStatement(const QString &T, const QString &F, const QString &W,
                                      bool distinctRows) const
{
    if (distinctRows)
        return QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT ") + T + QStringLiteral(".ID FROM ") + F
               + QLatin1Char(' ') + W + QStringLiteral(") AS dummyMaskTableName");
    return QStringLiteral("SELECT COUNT(*) FROM ") + F + QLatin1Char(' ') + W;
}

QString SqliteDialect::sumStatement(const QString &R, const QString &F, const QString &W,
                                    bool numericField) const
{
    // Of a field that is not numeric only the values that read as numbers are summed.
    const QString item = numericField
        ? R
        : QStringLiteral("CASE WHEN isnumeric(") + R + QStringLiteral(")=1 THEN CAST(trim(") + R
              + QStringLiteral(") AS REAL) ELSE 0 END");
    return QStringLiteral("SELECT SUM(") + item + QStringLiteral(") AS sumColumnValue FROM ") + F
           + QLatin1Char(' ') + W;
}

QString SqliteDialect::wordDelimited(const QString &textRef) const
{
    QString text = textRef;
    for (const QChar c : wordDelimiters())
        text = QStringLiteral("replace(") + text + QStringLiteral(", '") + c + QStringLiteral("', ' ')");
    return QStringLiteral("(' ' || ") + text + QStringLiteral(" || ' ')");
}

QString SqliteDialect::createTableStatement(const QString &table, const QStringList &columns) const
{
    QString columnList;
    for (const QString &column : columns)
        columnList += QStringLiteral(", ") + column;
    // Only INTEGER PRIMARY KEY makes the key the row identifier; AUTOINCREMENT never reuses one.
    return QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" ( ID INTEGER CONSTRAINT pk_ID PRIMARY KEY AUTOINCREMENT")
           + columnList + QStringLiteral(" )");
}

QStringList SqliteDialect::dropColumnStatements(const QString &table, const QString &column) const
{
    // The engine refuses to drop a column that an index still names.
    return {QStringLiteral("DROP INDEX IF EXISTS ") + indexName(table, column),
            QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") + column};
}

QString SqliteDialect::binaryLiteral(const QByteArray &bytes) const
{
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
}

QString SqliteDialect::binaryLength(const QString &ref) const
{
    // length() of a blob counts its bytes and does not load them.
    return QStringLiteral("length(") + ref + QLatin1Char(')');
}

QString SqliteDialect::tableCountStatement(const QString &table) const
{
    return QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND lower(name) = ") + textLiteral(table.toLower());
}

QString SqliteDialect::indexNamesStatement() const
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'");
}

QString SqliteDialect::textIndexesStatement() const
{
    // Text indexes are on the stored sort keys, which SortKeys makes again where their rules
    // changed: no index is ever built again for an order.
    return QString();
}

QString SqliteDialect::indexKeysStatement() const
{
    // An index on a text field's sort keys is listed as on the field.
    return QStringLiteral("SELECT m.name, m.tbl_name, CASE WHEN k.name LIKE 'sysSort\\_%' ESCAPE '\\' "
                          "THEN substr(k.name, 9) ELSE k.name END, k.seqno FROM sqlite_master AS m "
                          "JOIN pragma_index_info(m.name) AS k WHERE m.type='index'");
}

QString SqliteDialect::systemTableCountStatement() const
{
    return QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND lower(name) LIKE 'ks\\_sys%' ESCAPE '\\'");
}
