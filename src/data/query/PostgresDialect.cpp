#include "data/query/PostgresDialect.h"

#include "common/LocaleValues.h"
#include "data/connection/PostgresEngine.h"

QString PostgresDialect::columnType(int dataType) const
{
    switch (dataType) {
    case 1:
        return QStringLiteral("VARCHAR(%1)").arg(smallTextLimit);
    case 2:
        return QStringLiteral("TEXT");
    case 10: case 20: case 21: case 30: case 35: case 40: case 60:
        return QStringLiteral("INTEGER");
    case 11: case 16:
        return QStringLiteral("double precision");
    case 22:
        return QStringLiteral("BIGINT");
    case 25: case 50:
        return QStringLiteral("SMALLINT");
    case 61:
        return QStringLiteral("BYTEA");
    default:
        return QString();
    }
}

namespace {

// A text expression under the collation of Turkish casing when the local character set is
// Turkish (162) and the server has one; otherwise as it is.
QString cased(const QString &text)
{
    if (localeValues().interfaceCharset != 162)
        return text;
    const QString collation = PostgresEngine::turkishCollation();
    if (collation.isEmpty())
        return text;
    return QLatin1Char('(') + text + QStringLiteral(") COLLATE \"") + collation + QLatin1Char('"');
}

// A text expression under the server's ICU collation of the user's language, where it has one.
QString sortCased(const QString &text)
{
    const QString collation = PostgresEngine::sortCollation();
    if (collation.isEmpty())
        return text;
    return QLatin1Char('(') + text + QStringLiteral(") COLLATE \"") + collation + QLatin1Char('"');
}

} // namespace

QString PostgresDialect::textCompare(const QString &ref, const QString &op, const QString &other) const
{
    return QStringLiteral("lower(") + cased(ref) + QLatin1Char(')') + op + QStringLiteral("lower(") + cased(other)
           + QLatin1Char(')');
}

namespace {

// The piece of a pattern literal "'%piece%'" whose piece holds no wildcard and is long, unescaped
// (its quotes single again); false for any other pattern.
bool longContainedPiece(const QString &patternLiteral, QString *piece)
{
    constexpr qsizetype longPiece = 100;
    if (patternLiteral.size() < longPiece || !patternLiteral.startsWith(QLatin1String("'%"))
        || !patternLiteral.endsWith(QLatin1String("%'")))
        return false;
    const QString body = patternLiteral.mid(2, patternLiteral.size() - 4).replace(QStringLiteral("''"), QStringLiteral("'"));
    piece->clear();
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == QLatin1Char('\\')) {
            if (++i == body.size())
                return false;
            *piece += body.at(i);
        } else if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            return false;
        } else {
            *piece += c;
        }
    }
    return piece->size() >= longPiece;
}

} // namespace

QString PostgresDialect::likeTest(const QString &ref, const QString &patternLiteral, bool negate) const
{
    // A long piece anywhere in the text is looked for as the lower case of the piece in the lower
    // case of the text, as ILIKE compares: the server's LIKE matching would try the whole piece
    // at each place of a text that begins it over and over.
    QString piece;
    if (longContainedPiece(patternLiteral, &piece))
        return QStringLiteral("(strpos(lower(") + cased(ref) + QStringLiteral("), lower(") + cased(textLiteral(piece))
               + (negate ? QStringLiteral(")) = 0)") : QStringLiteral(")) > 0)"));
    return cased(ref) + (negate ? QStringLiteral(" NOT ILIKE ") : QStringLiteral(" ILIKE ")) + patternLiteral
           + QStringLiteral(" ESCAPE '\\'");
}

QString PostgresDialect::sortExpression(const QString &target, bool isText) const
{
    // The lower-cased text in the order of the language: its case ignored, its accents beside
    // the base letters. lower() folds by the rules of that collation (Turkish casing under the
    // Turkish one).
    return isText ? QStringLiteral("lower(") + sortCased(target) + QLatin1Char(')') : target;
}

QString PostgresDialect::orderKey(const QString &target, bool isText, int direction) const
{
    // NULL sorts as the lowest value, as on the local database file.
    QString key = sortExpression(target, isText);
    if (direction == 1)
        key += QStringLiteral(" ASC NULLS FIRST");
    else if (direction == -1)
        key += QStringLiteral(" DESC NULLS LAST");
    else
        key += QStringLiteral(" NULLS FIRST");
    return key;
}

QString PostgresDialect::indexKey(const QString &column, int storageType) const
{
    // The index must match the sort key in its NULL placement as well: ascending keys sort NULL
    // first and descending keys last, which is this index read forwards or backwards. Any other
    // placement would sort the whole catalog.
    return sortExpression(column, storageType == 1 || storageType == 2) + QStringLiteral(" NULLS FIRST");
}

QString PostgresDialect::countStatement(const QString &T, const QString &F, const QString &W,
                                        bool distinctRows) const
{
    return QStringLiteral("SELECT COUNT(*) FROM (SELECT ")
           + (distinctRows ? QStringLiteral("DISTINCT ") : QString()) + T + QStringLiteral(".ID FROM ")
           + F + QLatin1Char(' ') + W + QStringLiteral(") AS dummyMaskTableName");
}

QString PostgresDialect::sumStatement(const QString &R, const QString &F, const QString &W,
                                      bool numericField) const
{
    // Of a field that is not numeric only the values that read as numbers are summed.
    const QString item = numericField
        ? R
        : QStringLiteral("(CASE WHEN CAST(") + R
              + QStringLiteral(" AS TEXT) ~ '^\\s*[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$' "
                               "THEN CAST(CAST(")
              + R + QStringLiteral(" AS TEXT) AS NUMERIC) ELSE 0 END)");
    return QStringLiteral("SELECT SUM(dummyMaskColName) AS sumColumnValue FROM (SELECT ") + item
           + QStringLiteral(" AS dummyMaskColName FROM ") + F + QLatin1Char(' ') + W
           + QStringLiteral(") AS dummyMaskTableName");
}

QString PostgresDialect::textOf(const QString &ref) const
{
    return QStringLiteral("CAST(") + ref + QStringLiteral(" AS TEXT)");
}

QString PostgresDialect::wordDelimited(const QString &textRef) const
{
    const QString delimiters = wordDelimiters();
    return QStringLiteral("(' ' || translate(") + textRef + QStringLiteral(", '") + delimiters + QStringLiteral("', '")
           + QString(delimiters.size(), QLatin1Char(' ')) + QStringLiteral("') || ' ')");
}

QString PostgresDialect::createTableStatement(const QString &table, const QStringList &columns) const
{
    QString columnList;
    for (const QString &column : columns)
        columnList += column + QStringLiteral(", ");
    return QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" ( ID INTEGER GENERATED BY DEFAULT AS IDENTITY, ")
           + columnList + QStringLiteral("CONSTRAINT PK_") + table + QStringLiteral(" PRIMARY KEY (ID) )");
}

QStringList PostgresDialect::dropColumnStatements(const QString &table, const QString &column) const
{
    // The column's default and indexes go with it.
    return {QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") + column};
}

QString PostgresDialect::binaryLiteral(const QByteArray &bytes) const
{
    return QStringLiteral("'\\x") + QString::fromLatin1(bytes.toHex()) + QStringLiteral("'::bytea");
}

QString PostgresDialect::binaryLength(const QString &ref) const
{
    return QStringLiteral("octet_length(") + ref + QLatin1Char(')');
}

QString PostgresDialect::ownTablesStatement() const
{
    return QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                          "AND (tablename LIKE 'ks\\_sys%' OR tablename LIKE 'kt\\_%')");
}

QString PostgresDialect::tableCountStatement(const QString &table) const
{
    return QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema() AND lower(tablename) = ")
           + textLiteral(table.toLower());
}

QString PostgresDialect::dropOwnTableStatement(const QString &table) const
{
    return QStringLiteral("DROP TABLE IF EXISTS ") + table + QStringLiteral(" CASCADE");
}

QString PostgresDialect::identityResetStatement(const QString &table) const
{
    // The identity's sequence: the next value follows the highest ID, or is 1 when there is none.
    return QStringLiteral("SELECT setval(pg_get_serial_sequence('%1','id'), COALESCE(MAX(id),1), "
                          "MAX(id) IS NOT NULL) FROM %1")
        .arg(table);
}

QString PostgresDialect::changeColumnTypeStatement(const QString &table, const QString &column, int dataType) const
{
    const QString type = columnType(dataType);
    if (type.isEmpty())
        return QString();
    return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %2::%3").arg(table, column, type);
}

QString PostgresDialect::indexNamesStatement() const
{
    return QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()");
}

QString PostgresDialect::textIndexesStatement() const
{
    // A team may sort in several languages: an index under an ICU collation serves those of its
    // language and is kept; only one made before texts sorted by the language (under the
    // database's own collation) is built again. Without an ICU collation the indexes already
    // sort as the keys do.
    if (PostgresEngine::sortCollation().isEmpty())
        return QString();
    return QStringLiteral("SELECT i.relname, t.relname, a.attname, CASE WHEN k.collprovider = 'i' THEN 1 ELSE 0 END "
                          "FROM pg_index AS x JOIN pg_class AS i ON i.oid = x.indexrelid "
                          "JOIN pg_class AS t ON t.oid = x.indrelid "
                          "JOIN pg_namespace AS n ON n.oid = t.relnamespace "
                          "JOIN pg_attribute AS a ON a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped "
                          "LEFT JOIN pg_collation AS k ON k.oid = x.indcollation[0] "
                          "WHERE n.nspname = current_schema() AND x.indnatts = 1 AND NOT x.indisunique "
                          "AND a.atttypid IN (25, 1043) AND i.relname = 'ix_' || t.relname || '_' || a.attname");
}

QString PostgresDialect::indexKeysStatement() const
{
    // The keys that are columns, by their place; an index whose first key is an expression (the
    // lower case of a text) by the columns the expression reads, in the first place.
    return QStringLiteral("SELECT ic.relname, t.relname, a.attname, k.n - 1 FROM pg_index i "
                          "JOIN pg_class ic ON ic.oid = i.indexrelid JOIN pg_class t ON t.oid = i.indrelid "
                          "JOIN pg_namespace s ON s.oid = t.relnamespace "
                          "CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, n) "
                          "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
                          "WHERE s.nspname = current_schema() "
                          "UNION ALL "
                          "SELECT ic.relname, t.relname, a.attname, 0 FROM pg_index i "
                          "JOIN pg_class ic ON ic.oid = i.indexrelid JOIN pg_class t ON t.oid = i.indrelid "
                          "JOIN pg_namespace s ON s.oid = t.relnamespace "
                          "JOIN pg_depend d ON d.classid = 'pg_class'::regclass AND d.objid = i.indexrelid "
                          "AND d.refclassid = 'pg_class'::regclass AND d.refobjid = i.indrelid AND d.refobjsubid > 0 "
                          "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = d.refobjsubid "
                          "WHERE s.nspname = current_schema() AND i.indkey[0] = 0");
}

QString PostgresDialect::systemTableCountStatement() const
{
    return QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema() AND lower(tablename) LIKE 'ks\\_sys%'");
}
