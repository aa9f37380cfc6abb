#pragma once

#include "data/query/SqlDialect.h"

// The server database (PostgreSQL): lower() and ILIKE for text, text sorted as lower() under the
// server's ICU collation of the user's language, NULLS FIRST / NULLS LAST to sort NULL as the
// lowest value, and DISTINCT selects that list their ORDER BY expressions.
//
// A catalog's search index is a GIN index of trigrams (pg_trgm) on each text column, named
// IX_<table>_<column>_trgm, with a GIN index of the pairs of letters of its lower-case text,
// IX_<table>_<column>_pair, for pieces of two letters; the server keeps both in step with every
// write itself.
class PostgresDialect : public SqlDialect
{
public:
    int provider() const override { return 2; }
    QString columnType(int dataType) const override;
    QString createTableStatement(const QString &table, const QStringList &columns) const override;
    QStringList dropColumnStatements(const QString &table, const QString &column) const override;
    QString binaryLiteral(const QByteArray &bytes) const override;
    QString binaryLength(const QString &ref) const override;
    QString systemTableCountStatement() const override;
    QString tableCountStatement(const QString &table) const override;
    QString indexNamesStatement() const override;
    QString textIndexesStatement() const override;
    QString indexKeysStatement() const override;
    QString ownTablesStatement() const override;
    QString dropOwnTableStatement(const QString &table) const override;
    QString identityResetStatement(const QString &table) const override;
    QString changeColumnTypeStatement(const QString &table, const QString &column, int dataType) const override;
    QString textCompare(const QString &ref, const QString &op, const QString &other) const override;
    QString likeTest(const QString &ref, const QString &patternLiteral, bool negate) const override;
    QString textOf(const QString &ref) const override;
    QString wordDelimited(const QString &textRef) const override;
    QString sortExpression(const QString &target, bool isText) const override;
    bool sortKeepsValue(bool isText) const override { return !isText; }
    QString orderKey(const QString &target, bool isText, int direction) const override;
    QString indexKey(const QString &column, int storageType) const override;
    bool distinctListsOrderExpressions() const override { return true; }
    QString rowLockClause() const override { return QStringLiteral(" FOR UPDATE"); }
    QString countStatement(const QString &T, const QString &F, const QString &W,
                           bool distinctRows) const override;
    QString sumStatement(const QString &R, const QString &F, const QString &W,
                         bool numericField) const override;
    bool servesSearchPieces(const QStringList &pieces) const override;
    QString searchNarrowing(const QString &table, const QList<SearchArm> &arms,
                            const QString &otherArms) const override;
    QString searchIndexPrerequisite() const override;
    QString textColumnsStatement(const QString &table) const override;
    QString searchCoverageStatement() const override;
    QStringList searchIndexStatements(const QString &table, const QStringList &columns,
                                      const QStringList &coveredNow, bool filled, bool fillLater) const override;
    QStringList searchIndexBuildStatements(const QString &table, const QStringList &columns,
                                           const QStringList &coveredNow) const override;
    QStringList dropSearchIndexStatements(const QString &) const override { return {}; }
};
