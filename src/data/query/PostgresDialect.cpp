#include "data/query/PostgresDialect.h"

QString PostgresDialect::textLiteral(const QString &text) const
{
    // The server's text cannot hold a NUL character.
    QString clean = text;
    clean.remove(QChar(0));
    return SqlDialect::textLiteral(clean);
}

QString PostgresDialect::columnType(int dataType) const
{
    switch (dataType) {
    case 1:
        return QStringLiteral("VARCHAR(4000)");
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

QString PostgresDialect::textCompare(const QString &ref, const QString &op, const QString &other) const
{
    return QStringLiteral("lower(") + ref + QLatin1Char(')') + op + QStringLiteral("lower(") + other
           + QLatin1Char(')');
}

QString PostgresDialect::likeTest(const QString &ref, const QString &patternLiteral, bool negate) const
{
    return ref + (negate ? QStringLiteral(" NOT ILIKE ") : QStringLiteral(" ILIKE ")) + patternLiteral
           + QStringLiteral(" ESCAPE '\\'");
}

QString PostgresDialect::sortExpression(const QString &target, bool isText) const
{
    return isText ? QStringLiteral("lower(") + target + QLatin1Char(')') : target;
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
