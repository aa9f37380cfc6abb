// The search index of the local database file: a full-text table per catalog with the trigram
// tokenizer, kept in step with the catalog's records by triggers.

#include "data/query/SqliteDialect.h"

#include "common/LocaleValues.h"
#include "data/query/IndexFillState.h"
#include "data/query/TrigramMatch.h"

namespace {

const QString searchSuffix = QStringLiteral("_search");

QString searchTable(const QString &table)
{
    return table + searchSuffix;
}

QString triggerName(const QString &table, const char *what)
{
    return searchTable(table) + QLatin1Char('_') + QLatin1String(what);
}

QString matchExpression(const QStringList &pieces)
{
    return TrigramMatch::expression(pieces, localeValues().interfaceCharset == 162);
}

// The text a record gives the index: its text columns one after the other, a line break
// between two; a missing value as an empty text.
QString indexedText(const QStringList &columns, const QString &row)
{
    QStringList values;
    for (const QString &column : columns)
        values << QStringLiteral("coalesce(") + row + column + QStringLiteral(", '')");
    return values.join(QStringLiteral(" || char(10) || "));
}

} // namespace

bool SqliteDialect::servesSearchPieces(const QStringList &pieces) const
{
    return !matchExpression(pieces).isEmpty();
}

QString SqliteDialect::searchNarrowing(const QString &table, const QList<SearchArm> &arms,
                                       const QString &otherArms) const
{
    // Each record is one row of the index, whatever column holds the text: arms that ask for
    // the same pieces ask once.
    QStringList expressions;
    for (const SearchArm &arm : arms) {
        const QString expression = matchExpression(arm.pieces);
        if (!expression.isEmpty() && !expressions.contains(expression))
            expressions << expression;
    }
    if (expressions.isEmpty())
        return QString();
    const QString match = expressions.size() == 1
                              ? expressions.first()
                              : QLatin1Char('(') + expressions.join(QStringLiteral(") OR (")) + QLatin1Char(')');
    QString candidates = QStringLiteral("SELECT rowid FROM ") + searchTable(table) + QStringLiteral(" WHERE ")
                         + searchTable(table) + QStringLiteral(" MATCH ") + textLiteral(match);
    if (!otherArms.isEmpty())
        candidates += QStringLiteral(" UNION ALL SELECT ") + table + QStringLiteral(".ID FROM ") + table
                      + QStringLiteral(" WHERE ") + otherArms;
    return table + QStringLiteral(".ID IN (") + candidates + QLatin1Char(')');
}

QString SqliteDialect::textColumnsStatement(const QString &table) const
{
    if (!table.isEmpty())
        return QStringLiteral("SELECT %1, name FROM pragma_table_info(%1) WHERE upper(type)='TEXT'")
            .arg(textLiteral(table));
    return QStringLiteral("SELECT m.name, c.name FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS c "
                          "WHERE m.type='table' AND upper(c.type)='TEXT'");
}

QString SqliteDialect::searchCoverageStatement() const
{
    // The columns the update trigger watches: "... AFTER UPDATE OF ID, a, b ON table ...", the
    // identifier first in triggers that follow a record whose identifier changes.
    return QStringLiteral("SELECT tbl_name, replace(substr(sql, instr(sql, 'UPDATE OF ') + 10, "
                          "instr(sql, ' ON ') - instr(sql, 'UPDATE OF ') - 10), ' ', ''), "
                          "CASE WHEN instr(sql, 'UPDATE OF ID, ') > 0 THEN 1 ELSE 0 END FROM sqlite_master "
                          "WHERE type='trigger' AND name = tbl_name || '")
           + searchSuffix + QStringLiteral("_au' AND instr(sql, 'UPDATE OF ') > 0");
}

QString SqliteDialect::searchFillStatement(const QString &table, const QStringList &columns, const QString &where)
{
    return QStringLiteral("INSERT OR REPLACE INTO ") + searchTable(table) + QStringLiteral("(rowid, words) SELECT ID, ")
           + indexedText(columns, table + QLatin1Char('.')) + QStringLiteral(" FROM ") + table + QLatin1Char(' ') + where;
}

QStringList SqliteDialect::searchIndexStatements(const QString &table, const QStringList &columns,
                                                 const QStringList &coveredNow, bool filled, bool fillLater) const
{
    const QString index = searchTable(table);
    QStringList statements;
    for (const char *what : {"ai", "ad", "au"})
        statements << QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(table, what);
    if (columns.isEmpty()) {
        statements << QStringLiteral("DROP TABLE IF EXISTS ") + index;
        return statements;
    }
    // The values already held stay while every column was covered before (a column no longer
    // covered leaves its old text there until the record is written again: the index then finds
    // a record more, which the search's own condition passes over).
    bool kept = !coveredNow.isEmpty();
    for (const QString &column : columns)
        kept = kept && (filled || coveredNow.contains(column, Qt::CaseInsensitive));
    if (!kept) {
        statements << QStringLiteral("DROP TABLE IF EXISTS ") + index
                   << QStringLiteral("CREATE VIRTUAL TABLE ") + index
                          + QStringLiteral(" USING fts5(words, tokenize='trigram', detail=none)");
        // Filled from the records now, or step by step by a worker that records how far it came.
        statements << IndexFillState::createStatement();
        if (fillLater)
            statements << IndexFillState::rowStatement(table, QString(), QString(), QStringLiteral("0"));
        else
            statements << searchFillStatement(table, columns, QString())
                       << QStringLiteral("DELETE FROM ") + IndexFillState::table() + IndexFillState::rowCondition(table, QString());
    }
    // A record's row is taken out before its text goes in, whatever the writing statement's own
    // handling of conflicts (an upsert, a replace) would make of a second row of its identifier.
    const QString write = QStringLiteral("DELETE FROM ") + index + QStringLiteral(" WHERE rowid = %1.ID; INSERT INTO ")
                          + index + QStringLiteral("(rowid, words) VALUES (new.ID, ") + indexedText(columns, QStringLiteral("new."))
                          + QStringLiteral("); END");
    const QString remove = QStringLiteral("DELETE FROM ") + index + QStringLiteral(" WHERE rowid = old.ID; ");
    // A write that sets the text columns to what they hold (a save of other fields, the stored
    // values of computed fields) leaves the index as it is; one that moves the record to another
    // identifier moves its row.
    QStringList changed{QStringLiteral("old.ID IS NOT new.ID")};
    for (const QString &column : columns)
        changed << QStringLiteral("old.") + column + QStringLiteral(" IS NOT new.") + column;
    statements << QStringLiteral("CREATE TRIGGER ") + triggerName(table, "ai") + QStringLiteral(" AFTER INSERT ON ")
                      + table + QStringLiteral(" BEGIN ") + write.arg(QStringLiteral("new"))
               << QStringLiteral("CREATE TRIGGER ") + triggerName(table, "ad") + QStringLiteral(" AFTER DELETE ON ")
                      + table + QStringLiteral(" BEGIN ") + remove + QStringLiteral("END")
               << QStringLiteral("CREATE TRIGGER ") + triggerName(table, "au") + QStringLiteral(" AFTER UPDATE OF ID, ")
                      + columns.join(QStringLiteral(", ")) + QStringLiteral(" ON ") + table + QStringLiteral(" WHEN ")
                      + changed.join(QStringLiteral(" OR ")) + QStringLiteral(" BEGIN ") + write.arg(QStringLiteral("old"));
    return statements;
}

QStringList SqliteDialect::dropSearchIndexStatements(const QString &table) const
{
    return {QStringLiteral("DROP TABLE IF EXISTS ") + searchTable(table)};
}
