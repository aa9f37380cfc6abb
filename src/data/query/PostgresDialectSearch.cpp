// The search index of the server database: a trigram index (pg_trgm) on each text column, and
// beside it an index of the pairs of letters of its lower-case text, for pieces of two letters,
// which hold no trigram: without it each such search reads every record, and a team searching
// for two letters at once keeps the server busy with little else.

#include "data/query/PostgresDialect.h"

#include "common/LocaleValues.h"
#include "data/connection/PostgresEngine.h"

namespace {

// Texts compare under the Turkish collation where the program casings are Turkish and the
// server has one (as PostgresDialect's cased() writes them), while the index reads text in the
// database's own: the letters whose lower case differs between the two, or depends on the
// letters around them, are passed over, and the pieces between them are looked for instead.
bool turkishCompare()
{
    return localeValues().interfaceCharset == 162 && !PostgresEngine::turkishCollation().isEmpty();
}

bool casedApart(QChar c)
{
    static const QString letters = QStringLiteral("Ii\u0130\u0131\u0307\u03a3\u03c3\u03c2");
    return letters.contains(c);
}

// The runs of a piece that the index reads as the comparison does.
QStringList runsOf(const QString &piece)
{
    QString clean = piece;
    clean.remove(QChar(0));
    if (!turkishCompare())
        return {clean};
    QStringList runs;
    QString run;
    for (const QChar c : std::as_const(clean)) {
        if (casedApart(c)) {
            if (!run.isEmpty())
                runs << run;
            run.clear();
        } else {
            run += c;
        }
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

// The LIKE pattern of the runs in their order; empty when none has three characters. A long run
// is looked for by its beginning: the index's work grows with the trigrams asked for, and the
// search's own condition decides among the records found.
QString runsPattern(const QStringList &pieces)
{
    constexpr qsizetype runHead = 64;
    QStringList runs;
    bool longEnough = false;
    for (const QString &piece : pieces) {
        for (QString run : runsOf(piece)) {
            if (run.size() > runHead) {
                run.truncate(runHead);
                if (run.back().isHighSurrogate())
                    run.chop(1);
            }
            runs << SqlDialect::likePatternBody(run);
            longEnough = longEnough || run.toUcs4().size() >= 3;
        }
    }
    if (!longEnough)
        return QString();
    return QStringLiteral("'%") + runs.join(QLatin1Char('%')) + QStringLiteral("%'");
}

QString trigramIndexName(const QString &table, const QString &column)
{
    return QStringLiteral("IX_") + table + QLatin1Char('_') + column + QStringLiteral("_trgm");
}

QString pairIndexName(const QString &table, const QString &column)
{
    return QStringLiteral("IX_") + table + QLatin1Char('_') + column + QStringLiteral("_pair");
}

// The pairs of letters of a column's lower-case text, as the pair index keeps them.
QString pairsOf(const QString &value)
{
    return QStringLiteral("qv_letter_pairs(lower(") + value + QStringLiteral("))");
}

// A piece the pair index finds: two ASCII letters or digits other than I and i. Whatever the
// collation the comparison lowers text by, only these same letters (and the Kelvin sign, which
// every lower case makes a k) lower to them, one character each, so a record that holds the
// piece holds its pair in the index's lower case too. The I's lower case is dotless under
// Turkish rules.
bool pairPiece(const QString &piece)
{
    if (piece.size() != 2)
        return false;
    for (const QChar c : piece) {
        const char16_t u = c.unicode();
        const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!letter || u == u'i' || u == u'I')
            return false;
    }
    return true;
}

// The pairs of the pieces the pair index finds, as an array literal; empty when none.
QString piecePairs(const QStringList &pieces)
{
    QStringList pairs;
    for (const QString &piece : pieces) {
        if (pairPiece(piece))
            pairs << QLatin1Char('\'') + piece.toLower() + QLatin1Char('\'');
    }
    if (pairs.isEmpty())
        return QString();
    return QStringLiteral("ARRAY[") + pairs.join(QLatin1Char(',')) + QStringLiteral("]::text[]");
}

} // namespace

bool PostgresDialect::servesSearchPieces(const QStringList &pieces) const
{
    return !runsPattern(pieces).isEmpty() || !piecePairs(pieces).isEmpty();
}

QString PostgresDialect::searchNarrowing(const QString &table, const QList<SearchArm> &arms,
                                         const QString &otherArms) const
{
    QStringList tests;
    for (const SearchArm &arm : arms) {
        const QString pattern = runsPattern(arm.pieces);
        const QString pairs = pattern.isEmpty() ? piecePairs(arm.pieces) : QString();
        if (!pattern.isEmpty())
            tests << table + QLatin1Char('.') + arm.column + QStringLiteral(" ILIKE ") + pattern
                         + QStringLiteral(" ESCAPE '\\'");
        else if (!pairs.isEmpty())
            tests << pairsOf(table + QLatin1Char('.') + arm.column) + QStringLiteral(" @> ") + pairs;
    }
    if (tests.isEmpty())
        return QString();
    // The other records as a list of identifiers, which the key's index reads beside the
    // trigram indexes.
    if (!otherArms.isEmpty())
        tests << table + QStringLiteral(".ID = ANY (ARRAY(SELECT ") + table + QStringLiteral(".ID FROM ") + table
                     + QStringLiteral(" WHERE ") + otherArms + QStringLiteral("))");
    return QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString PostgresDialect::searchIndexPrerequisite() const
{
    // Made only where they are missing: the server reports an extension that exists. The pairs
    // function is the program's own, in the schema of the catalogs; it names each pair once, in
    // time linear in the text (a text's characters read once, each with the next). The earlier
    // form of it took each pair by its place, which costs the text's length for every pair: it
    // is replaced, giving the same pairs, where the role may.
    const QString body = QStringLiteral(
        "qv_letter_pairs(text) RETURNS text[] LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
        "$f$ SELECT coalesce(array_agg(DISTINCT p), '{}') FROM (SELECT c || lead(c) OVER (ORDER BY n) AS p "
        "FROM unnest(string_to_array($1, NULL)) WITH ORDINALITY AS t(c, n)) AS s WHERE p IS NOT NULL $f$; ");
    return QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm') THEN "
                          "CREATE EXTENSION pg_trgm; END IF; "
                          "IF to_regprocedure('qv_letter_pairs(text)') IS NULL THEN CREATE FUNCTION ")
           + body
           + QStringLiteral("ELSIF EXISTS (SELECT 1 FROM pg_proc WHERE oid = to_regprocedure('qv_letter_pairs(text)') "
                            "AND prosrc LIKE '%generate_series%') THEN BEGIN CREATE OR REPLACE FUNCTION ")
           + body + QStringLiteral("EXCEPTION WHEN insufficient_privilege THEN NULL; END; END IF; END $$");
}

QString PostgresDialect::textColumnsStatement(const QString &table) const
{
    QString sql = QStringLiteral("SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = "
                                 "current_schema() AND data_type IN ('text', 'character varying')");
    if (!table.isEmpty())
        sql += QStringLiteral(" AND table_name = ") + textLiteral(table.toLower());
    return sql;
}

QString PostgresDialect::searchCoverageStatement() const
{
    return QStringLiteral("SELECT t.relname, string_agg(a.attname, ','), 1 FROM pg_index AS i "
                          "JOIN pg_class AS t ON t.oid = i.indrelid "
                          "JOIN pg_opclass AS o ON o.oid = i.indclass[0] "
                          "JOIN pg_attribute AS a ON a.attrelid = t.oid AND a.attnum = i.indkey[0] "
                          "JOIN pg_class AS x ON x.oid = i.indexrelid "
                          "WHERE o.opcname = 'gin_trgm_ops' AND i.indnatts = 1 AND i.indisvalid "
                          "AND t.relnamespace = to_regnamespace(current_schema()) "
                          // A column counts as covered once its pair index is there too, and
                          // an index counts once its build is complete.
                          "AND EXISTS (SELECT 1 FROM pg_class AS p JOIN pg_index AS pi ON pi.indexrelid = p.oid "
                          "WHERE p.relnamespace = x.relnamespace AND pi.indisvalid "
                          "AND p.relname = left(x.relname, length(x.relname) - 5) || '_pair') "
                          "GROUP BY t.relname");
}

QStringList PostgresDialect::searchIndexStatements(const QString &table, const QStringList &columns,
                                                   const QStringList &coveredNow, bool, bool fillLater) const
{
    // The server fills an index as it makes it.
    QStringList statements;
    for (const QString &column : coveredNow) {
        if (!columns.contains(column, Qt::CaseInsensitive) && isPlainName(trigramIndexName(table, column)))
            statements << QStringLiteral("DROP INDEX IF EXISTS ") + trigramIndexName(table, column)
                       << QStringLiteral("DROP INDEX IF EXISTS ") + pairIndexName(table, column);
    }
    for (const QString &column : columns) {
        if (fillLater)
            break;  // built beside the users by searchIndexBuildStatements
        if (!coveredNow.contains(column, Qt::CaseInsensitive) && isPlainName(trigramIndexName(table, column)))
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + trigramIndexName(table, column)
                              + QStringLiteral(" ON ") + table + QStringLiteral(" USING gin (") + column
                              + QStringLiteral(" gin_trgm_ops)")
                       << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + pairIndexName(table, column)
                              + QStringLiteral(" ON ") + table + QStringLiteral(" USING gin (") + pairsOf(column)
                              + QLatin1Char(')');
    }
    return statements;
}

QStringList PostgresDialect::searchIndexBuildStatements(const QString &table, const QStringList &columns,
                                                        const QStringList &coveredNow) const
{
    // CONCURRENTLY: the server builds each index while the team reads and writes the catalog.
    // A build that was cancelled or whose session ended leaves an index that is not valid: it is
    // dropped before the index is built again.
    QStringList statements;
    for (const QString &column : columns) {
        if (coveredNow.contains(column, Qt::CaseInsensitive) || !isPlainName(trigramIndexName(table, column))
            || !isPlainName(pairIndexName(table, column)))
            continue;
        statements << QStringLiteral("DROP INDEX CONCURRENTLY IF EXISTS ") + trigramIndexName(table, column)
                   << QStringLiteral("CREATE INDEX CONCURRENTLY ") + trigramIndexName(table, column)
                          + QStringLiteral(" ON ") + table + QStringLiteral(" USING gin (") + column
                          + QStringLiteral(" gin_trgm_ops)")
                   << QStringLiteral("DROP INDEX CONCURRENTLY IF EXISTS ") + pairIndexName(table, column)
                   << QStringLiteral("CREATE INDEX CONCURRENTLY ") + pairIndexName(table, column)
                          + QStringLiteral(" ON ") + table + QStringLiteral(" USING gin (") + pairsOf(column)
                          + QLatin1Char(')');
    }
    return statements;
}
