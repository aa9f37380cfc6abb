// The search index of the server database: a trigram index (pg_trgm) on each text column.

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

// The LIKE pattern of the runs in their order; empty when none has three characters.
QString runsPattern(const QStringList &pieces)
{
    QStringList runs;
    bool longEnough = false;
    for (const QString &piece : pieces) {
        for (const QString &run : runsOf(piece)) {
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

} // namespace

bool PostgresDialect::servesSearchPieces(const QStringList &pieces) const
{
    return !runsPattern(pieces).isEmpty();
}

QString PostgresDialect::searchNarrowing(const QString &table, const QList<SearchArm> &arms,
                                         const QString &otherArms) const
{
    QStringList tests;
    for (const SearchArm &arm : arms) {
        const QString pattern = runsPattern(arm.pieces);
        if (!pattern.isEmpty())
            tests << table + QLatin1Char('.') + arm.column + QStringLiteral(" ILIKE ") + pattern
                         + QStringLiteral(" ESCAPE '\\'");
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
    // Made only where it is missing: the server reports an extension that exists.
    return QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm') THEN "
                          "CREATE EXTENSION pg_trgm; END IF; END $$");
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
    return QStringLiteral("SELECT t.relname, string_agg(a.attname, ',') FROM pg_index AS i "
                          "JOIN pg_class AS t ON t.oid = i.indrelid "
                          "JOIN pg_opclass AS o ON o.oid = i.indclass[0] "
                          "JOIN pg_attribute AS a ON a.attrelid = t.oid AND a.attnum = i.indkey[0] "
                          "WHERE o.opcname = 'gin_trgm_ops' AND i.indnatts = 1 "
                          "AND t.relnamespace = to_regnamespace(current_schema()) GROUP BY t.relname");
}

QStringList PostgresDialect::searchIndexStatements(const QString &table, const QStringList &columns,
                                                   const QStringList &coveredNow, bool) const
{
    // The server fills an index as it makes it.
    QStringList statements;
    for (const QString &column : coveredNow) {
        if (!columns.contains(column, Qt::CaseInsensitive) && isPlainName(trigramIndexName(table, column)))
            statements << QStringLiteral("DROP INDEX IF EXISTS ") + trigramIndexName(table, column);
    }
    for (const QString &column : columns) {
        if (!coveredNow.contains(column, Qt::CaseInsensitive) && isPlainName(trigramIndexName(table, column)))
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + trigramIndexName(table, column)
                              + QStringLiteral(" ON ") + table + QStringLiteral(" USING gin (") + column
                              + QStringLiteral(" gin_trgm_ops)");
    }
    return statements;
}
