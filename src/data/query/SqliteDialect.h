#pragma once

#include "data/query/SqlDialect.h"

class QSqlDatabase;

// The local database file (SQLite). Text compares under the collation QVNOCASE and matches LIKE
// through the like() function, both registered on every connection and never declared in the
// schema. An indexed text field sorts by the sort keys stored beside it (SortKeys), on which its
// index is; any other text sorts under the collation of the user's language
// (TextCollation::localName()), which statements name and the schema never does: every SQLite
// tool can check, repair and write the file.
//
// A catalog's search index is a full-text table of the engine's own (FTS5 with its trigram
// tokenizer) named after the table with "_search", one row per record holding its text
// columns, kept by three triggers on the table: so a record written by any tool that may write
// it, the sqlite3 shell too, is indexed as it is written, moved when its identifier changes,
// and indexed once whatever the writing statement does on a conflict (an upsert, a replace).
class SqliteDialect : public SqlDialect
{
public:
    int provider() const override { return 1; }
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
    QString textCompare(const QString &ref, const QString &op, const QString &other) const override;
    QString likeTest(const QString &ref, const QString &patternLiteral, bool negate) const override;
    QString wordDelimited(const QString &textRef) const override;
    QString sortExpression(const QString &target, bool isText) const override;
    bool keepsSortKeys() const override { return true; }
    bool sortKeepsValue(bool) const override { return true; }
    QString orderKey(const QString &target, bool isText, int direction) const override;
    QString indexKey(const QString &column, int storageType) const override;
    bool distinctListsOrderExpressions() const override { return false; }
    QString countStatement(const QString &T, const QString &F, const QString &W,
                           bool distinctRows) const override;
    QString sumStatement(const QString &R, const QString &F, const QString &W,
                         bool numericField) const override;
    bool servesSearchPieces(const QStringList &pieces) const override;
    QString searchNarrowing(const QString &table, const QList<SearchArm> &arms,
                            const QString &otherArms) const override;
    QString textColumnsStatement(const QString &table) const override;
    QString searchCoverageStatement() const override;
    QStringList searchIndexStatements(const QString &table, const QStringList &columns,
                                      const QStringList &coveredNow, bool filled, bool fillLater) const override;
    // Indexes the records of the table that `where` admits ("" every record) in its search
    // index, replacing any row they had there.
    static QString searchFillStatement(const QString &table, const QStringList &columns, const QString &where);
    QStringList dropSearchIndexStatements(const QString &table) const override;

    // Registers the collation QVNOCASE, like() with two and three arguments and isnumeric() on
    // an open SQLite connection. False with a reason when the driver gives no handle.
    static bool registerFunctions(QSqlDatabase &db, QString *error);
    // Makes every new local database connection register them.
    static void installSessionHook();
};
