#include "data/query/TrigramMatch.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>


namespace {

constexpr char32_t capitalI = U'I';
constexpr char32_t smallI = U'i';
constexpr char32_t dottedCapitalI = 0x130;
constexpr char32_t dotlessSmallI = 0x131;

// The most trigram forms asked for one trigram, and the most trigrams asked for one query:
// leaving one out only widens what the query finds.
constexpr int formsPerTrigram = 27;
constexpr int trigramsPerQuery = 32;

// The program's folding of one character (as the comparison of the local database file folds).
char32_t programFold(char32_t c, bool turkish)
{
    if (turkish && c == capitalI)
        c = dotlessSmallI;
    else if (turkish && c == dottedCapitalI)
        c = smallI;
    return QChar::toCaseFolded(c);
}

// The characters that fold alike under the program's folding but that the index may fold
// apart, found once: for each folded form that more than one character folds to, the index's
// fold of each of those characters, read from the engine's own trigram tokenizer.
class FoldForms
{
public:
    static const FoldForms &instance()
    {
        static FoldForms forms;
        return forms;
    }
    // The characters to ask the index for in place of c: one for each of the index's forms of
    // the characters the program folds as c; c alone when they are all one form.
    QList<char32_t> formsOf(char32_t c, bool turkish) const
    {
        const auto &table = turkish ? m_turkish : m_plain;
        const auto it = table.constFind(programFold(c, turkish));
        return it == table.cend() ? QList<char32_t>{c} : it.value();
    }

private:
    FoldForms()
    {
        QHash<char32_t, QList<char32_t>> plainClasses;
        for (char32_t c = 1; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
                plainClasses[folded].append(c);
        }
        QList<char32_t> characters;
        for (auto it = plainClasses.begin(); it != plainClasses.end(); ++it) {
            if (QChar::toCaseFolded(it.key()) == it.key())
                it.value().append(it.key());
            characters += it.value();
        }
        for (char32_t c : {capitalI, smallI, dottedCapitalI, dotlessSmallI}) {
            if (!characters.contains(c))
                characters.append(c);
        }
        // In code order, so that a query is written the same way in every run.
        std::sort(characters.begin(), characters.end());
        const QHash<char32_t, char32_t> indexFold = readIndexFold(characters);
        auto formsTable = [&](bool turkish) {
            QHash<char32_t, QList<char32_t>> classes;
            for (char32_t c : std::as_const(characters))
                classes[programFold(c, turkish)].append(c);
            QHash<char32_t, QList<char32_t>> forms;
            for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
                QList<char32_t> picked;
                QSet<char32_t> seen;
                for (char32_t c : it.value()) {
                    // A character the tokenizer was not asked about counts as its own form.
                    const char32_t form = indexFold.value(c, c);
                    if (!seen.contains(form)) {
                        seen.insert(form);
                        picked.append(c);
                    }
                }
                if (picked.size() > 1)
                    forms.insert(it.key(), picked);
            }
            return forms;
        };
        m_plain = formsTable(false);
        m_turkish = formsTable(true);
    }

    // The trigram tokenizer's fold of each character, read from the trigrams it makes of them
    // all in a row: the trigram at position i starts with the fold of character i. Every
    // character is its own fold when the engine cannot tell.
    static QHash<char32_t, char32_t> readIndexFold(const QList<char32_t> &characters)
    {
        QHash<char32_t, char32_t> fold;
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return fold;
        }
        std::u32string text(characters.cbegin(), characters.cend());
        text += U"..";
        const QByteArray bytes = QString::fromUcs4(text.data(), qsizetype(text.size())).toUtf8();
        sqlite3_stmt *insert = nullptr;
        sqlite3_stmt *terms = nullptr;
        if (sqlite3_exec(db,
                         "CREATE VIRTUAL TABLE f USING fts5(t, tokenize='trigram');"
                         "CREATE VIRTUAL TABLE v USING fts5vocab(f, instance);",
                         nullptr, nullptr, nullptr)
                == SQLITE_OK
            && sqlite3_prepare_v2(db, "INSERT INTO f(t) VALUES (?)", -1, &insert, nullptr) == SQLITE_OK
            && sqlite3_bind_text(insert, 1, bytes.constData(), int(bytes.size()), SQLITE_STATIC) == SQLITE_OK
            && sqlite3_step(insert) == SQLITE_DONE
            && sqlite3_prepare_v2(db, "SELECT term, offset FROM v", -1, &terms, nullptr) == SQLITE_OK) {
            while (sqlite3_step(terms) == SQLITE_ROW) {
                const int at = sqlite3_column_int(terms, 1);
                const QString term = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(terms, 0)),
                                                       sqlite3_column_bytes(terms, 0));
                const QList<uint> codes = term.toUcs4();
                if (at >= 0 && at < characters.size() && !codes.isEmpty())
                    fold.insert(characters.at(at), char32_t(codes.first()));
            }
        }
        sqlite3_finalize(insert);
        sqlite3_finalize(terms);
        sqlite3_close(db);
        return fold;
    }

    QHash<char32_t, QList<char32_t>> m_plain;
    QHash<char32_t, QList<char32_t>> m_turkish;
};

// A phrase of the query language: the text between double quotes, each quote doubled. Made
// character by character: a conversion of the whole would take a leading U+FEFF for a byte
// order mark and drop it.
QString phrase(const std::u32string &text)
{
    QString quoted;
    for (const char32_t c : text)
        quoted += QChar::fromUcs4(c);
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString TrigramMatch::expression(const QStringList &pieces, bool turkishCasing)
{
    const FoldForms &forms = FoldForms::instance();
    QStringList groups;
    for (const QString &piece : pieces) {
        QList<uint> codes = piece.toUcs4();
        codes.removeAll(0u);
        for (qsizetype start = 0; start + 3 <= codes.size() && groups.size() < trigramsPerQuery; ++start) {
            QList<std::u32string> trigrams{std::u32string()};
            for (qsizetype k = start; k < start + 3; ++k) {
                QList<std::u32string> longer;
                for (const std::u32string &head : std::as_const(trigrams)) {
                    for (char32_t form : forms.formsOf(char32_t(codes.at(k)), turkishCasing))
                        longer.append(head + form);
                }
                trigrams = longer;
            }
            if (trigrams.size() > formsPerTrigram)
                continue;
            QStringList alternatives;
            for (const std::u32string &trigram : std::as_const(trigrams))
                alternatives << phrase(trigram);
            const QString group = alternatives.size() == 1
                                      ? alternatives.first()
                                      : QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
            if (!groups.contains(group))
                groups << group;
        }
    }
    return groups.join(QStringLiteral(" AND "));
}
