#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

// What differs between the two database engines in the text of a statement and in reading its
// values. The statement builder asks the dialect of its connection for every engine-specific
// piece, so that no other code tests the provider. One instance per provider.
//
// Text is compared and sorted without regard to case on both engines. On the local database
// file comparisons and LIKE go through the collation QVNOCASE and the like() function
// registered on every connection (Unicode folding); on the server through lower() and ILIKE.
// Text sorts by the rules of the user's language (TextCollation) on both engines, and text
// indexes carry the same order, so that an index serves a sorted page and a page turn.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    // The dialect of a provider (1 local database file, 2 server database); nullptr otherwise.
    static const SqlDialect *forProvider(int provider);

    virtual int provider() const = 0;

    // ---- values ---------------------------------------------------------------------------
    // A text literal: the text between single quotes with every quote doubled and without NUL
    // characters; no prefix.
    virtual QString textLiteral(const QString &text) const;
    // A LIKE pattern body from a value: "\", "%" and "_" escaped with "\" (quotes doubled too),
    // to be used with likeTest().
    static QString likePatternBody(const QString &value);
    // The system's text of a value read from a result: null as "", integers as plain digits,
    // other numbers with at most 15 significant digits, no trailing zeros, no grouping and the
    // locale's decimal symbol, bytes unchanged (as a QByteArray), anything else as its text.
    static QVariant valueText(const QVariant &value);
    // A whole number as plain digits, as QString::number writes it; the texts of 0 to 9999 are
    // made once and shared (the model's keys are such identifiers).
    static QString wholeNumberText(qint64 value);

    // ---- definitions ----------------------------------------------------------------------
    // The engine's column type of a field's storage data type ("" for an unknown code).
    virtual QString columnType(int dataType) const = 0;
    // CREATE TABLE with its automatically numbered 32-bit key ID, followed by the columns given
    // (each "<name> <columnDefinition>").
    virtual QString createTableStatement(const QString &table, const QStringList &columns) const = 0;
    // What follows the column name when a column is added: the type, a plain default ('' for
    // text, 0 for numbers, none for binary data) and NOT NULL (binary data stays nullable);
    // "" for an unknown data type.
    QString columnDefinition(int dataType) const;
    // The statements that drop a column, in order; where the engine refuses to drop an indexed
    // column, the drop of its single-column index comes first.
    virtual QStringList dropColumnStatements(const QString &table, const QString &column) const = 0;
    // The name of the single-column index: "IX_", table, "_", column. A name longer than the
    // server keeps (63 characters) is cut to make room for "_" and eight hexadecimal digits of
    // a hash of the table and column names, so that two long names never become one.
    static QString indexName(const QString &table, const QString &column);
    // indexName, or, while an index of another column holds that name (taken: the names of the
    // database's indexes, compared in any letter case), the same name ending in "_2", "_3", ...
    // within the server's limit.
    static QString freeIndexName(const QString &table, const QString &column, const QStringList &taken);
    // The key of the single-column index of a field by its storage data type: a text field
    // (1, 2) is indexed on the expression its sort keys order by, in their NULL placement, so
    // that a sorted page reads the index; any other field on the column itself.
    virtual QString indexKey(const QString &column, int storageType) const = 0;
    // CREATE INDEX IX_<table>_<column> ON <table> (<indexKey>); with ifMissing "CREATE INDEX IF
    // NOT EXISTS", which leaves an index of that name as it is.
    QString createIndexStatement(const QString &table, const QString &column, int storageType,
                                 bool ifMissing = false) const;
    // The same under the name given.
    QString createNamedIndexStatement(const QString &name, const QString &table, const QString &column,
                                      int storageType, bool ifMissing = false) const;
    // The most characters a Small Text field holds (the server's column is VARCHAR of this).
    static constexpr int smallTextLimit = 4000;
    // True for a table, column or index name as the model makes it: letters, digits and "_",
    // not starting with a digit, within the 63 bytes the server keeps. No other name is ever
    // written into a statement as an identifier.
    static bool isPlainName(const QString &name);
    // A literal of binary data.
    virtual QString binaryLiteral(const QByteArray &bytes) const = 0;
    // The stored length in bytes of a binary reference (NULL for a NULL value), read without
    // fetching the data.
    virtual QString binaryLength(const QString &ref) const = 0;
    // The select listing the program's own tables (KS_sys..., KT_...) that a full drop removes;
    // "" when the engine has no such drop.
    virtual QString ownTablesStatement() const { return QString(); }
    // The select counting the program's system tables (KS_sys..., any letter case).
    virtual QString systemTableCountStatement() const = 0;
    // The select counting the tables of that (plain) name, any letter case: 1 or 0.
    virtual QString tableCountStatement(const QString &table) const = 0;
    // The select listing the names of the indexes of the open database, one a row.
    virtual QString indexNamesStatement() const = 0;
    // The select listing the single-key, not unique indexes of text columns (those the program
    // names IX_<table>_<column> among them): the index, its table, its column and 1 where the
    // index is kept as it is, 0 where it is to be built again in the order text sorts by now;
    // "" where no index is ever built again.
    virtual QString textIndexesStatement() const = 0;
    // The select listing the keys of the indexes of the open database, one key a row: the
    // index's name, its table, the key's column and the key's place (0 the first). On the
    // server a first key that is an expression of columns (the lower case of a text) is listed
    // as those columns in the first place. Names in any letter case.
    virtual QString indexKeysStatement() const = 0;
    // The statement that drops one of those tables.
    virtual QString dropOwnTableStatement(const QString &table) const;
    // After rows were written with their own identifiers: the statement that sets the table's
    // automatic numbering past its highest ID (to 1 for an empty table), so that the next
    // ordinary insert gets the next free identifier; "" where the engine numbers from the
    // highest ID by itself.
    virtual QString identityResetStatement(const QString &table) const { Q_UNUSED(table); return QString(); }
    // The statement that gives an existing column the engine type of a storage data type,
    // keeping its values; "" where the column takes values of that type as it is (the local
    // database file's columns hold any value their affinity can read).
    virtual QString changeColumnTypeStatement(const QString &table, const QString &column, int dataType) const
    {
        Q_UNUSED(table);
        Q_UNUSED(column);
        Q_UNUSED(dataType);
        return QString();
    }

    // ---- text comparison ------------------------------------------------------------------
    // ref compared with a value or another reference by a comparison operator (=, <>, <, <=,
    // >, >=), without regard to case.
    virtual QString textCompare(const QString &ref, const QString &op, const QString &other) const = 0;
    // ref LIKE the pattern (NOT LIKE with negate), without regard to case; pattern is the whole
    // pattern literal including its quotes, whose body was escaped by likePatternBody().
    virtual QString likeTest(const QString &ref, const QString &patternLiteral, bool negate) const = 0;
    // A reference that may be missing (a column of an outer join) read as "" or 0.
    virtual QString nullWrap(const QString &ref, bool isText) const;
    // A reference to a field not stored as text, read as text for a LIKE test.
    virtual QString textOf(const QString &ref) const { return ref; }
    // A text reference with each word delimiter (. , ! : ; ( ) -) read as a blank and a blank
    // added at both ends: the form in which a whole word is found as "% word %".
    virtual QString wordDelimited(const QString &textRef) const = 0;
    // The delimiters a whole word stands between, besides the blank.
    static QString wordDelimiters() { return QStringLiteral(".,!:;()-"); }

    // ---- select ---------------------------------------------------------------------------
    // The head of a select that asks for distinct rows.
    virtual QString distinctHead() const { return QStringLiteral("SELECT DISTINCT "); }
    // True when the engine sorts an indexed text field by sort keys the program stores beside
    // it (SortKeys) rather than by an index of the text in the language's collation.
    virtual bool keepsSortKeys() const { return false; }
    // The expression a sort key orders by: the target itself, or its case-folded form for text.
    virtual QString sortExpression(const QString &target, bool isText) const = 0;
    // True when that expression gives the target's own value (it only compares otherwise): a
    // page then reads the key's value from the target where the select lists it.
    virtual bool sortKeepsValue(bool isText) const = 0;
    // One ORDER BY key: the sort expression, the direction keyword (1 " ASC", -1 " DESC", other
    // no keyword) and how NULL sorts (always as the lowest value).
    virtual QString orderKey(const QString &target, bool isText, int direction) const = 0;
    // True when a DISTINCT select must also list every ORDER BY expression.
    virtual bool distinctListsOrderExpressions() const = 0;
    // The paging tail of a select: " LIMIT r" and, for a later page, " OFFSET s".
    virtual QString pageClause(int skipCount, int reqCount) const;
    // The tail of a select that holds the write lock of the rows it reads until the transaction
    // ends: " FOR UPDATE" on the server; "" on the local database file, whose outermost
    // transaction already holds the database's write lock.
    virtual QString rowLockClause() const { return QString(); }

    // ---- records a user may read ---------------------------------------------------------
    // The test that a record's owner (ownerRef, a reference to its owner field) is the user
    // (own) or another user: "ownerRef = userID" or "ownerRef <> userID".
    static QString ownerTest(const QString &ownerRef, int userID, bool own);
    // A condition that holds only in the records the row test admits: "(condition AND test)";
    // an empty test admits no record ("(1=0)").
    static QString onlyInRecords(const QString &condition, const QString &rowTest);
    // A value read only in the records the row test admits and NULL in the others (so that a
    // sort puts them together, as if the value were empty there).
    static QString valueInRecords(const QString &ref, const QString &rowTest);

    // ---- aggregates -----------------------------------------------------------------------
    // The row count over table T with FROM text F and WHERE clause W (W may be empty).
    virtual QString countStatement(const QString &T, const QString &F, const QString &W,
                                   bool distinctRows) const = 0;
    // The sum of ref R over F and W; a field that is not numeric sums only its values that read
    // as numbers. The result column is sumColumnValue.
    virtual QString sumStatement(const QString &R, const QString &F, const QString &W,
                                 bool numericField) const = 0;

    // ---- the search index ---------------------------------------------------------------------
    // The text columns of a catalog's table are indexed by their trigrams, so that a search for a
    // piece of text of three characters or more reads the index instead of every record. The
    // index only narrows the records: the search's own condition still decides which match.
    //
    // One arm of a search that the index may serve: a text column of the table and the pieces
    // of text its value contains wherever the arm holds (in the program's own letter case).
    struct SearchArm {
        QString column;
        QStringList pieces;
    };
    // True when the index finds the records that contain these pieces: one of them long enough.
    virtual bool servesSearchPieces(const QStringList &pieces) const = 0;
    // The condition on the table that holds in every record where one of the arms (each served,
    // its column covered by the index) holds, or the condition otherArms (on the table's own
    // columns; may be empty), read through the index.
    virtual QString searchNarrowing(const QString &table, const QList<SearchArm> &arms,
                                    const QString &otherArms) const = 0;
    // The statement the engine needs once before any search index ("" when none).
    virtual QString searchIndexPrerequisite() const { return QString(); }
    // The select of the text columns of a table (of every table when table is empty): the
    // table's name, the column's name.
    virtual QString textColumnsStatement(const QString &table) const = 0;
    // The select of what the search indexes cover: the table's name, its covered columns
    // separated by "," and 1 where the index is kept as this version keeps it (0: it covers
    // the columns, but what keeps it is to be made again). Names as the engine keeps them (the
    // server in lower case).
    virtual QString searchCoverageStatement() const = 0;
    // The statements that make the table's search index cover exactly these columns (none:
    // the index is dropped), given what it covers now. With filled, the records' values of
    // columns it did not cover are already in it (a column just added, empty in every record).
    // With fillLater the records already there are not read now: an index made anew is left to
    // be filled by a worker (the local file's, step by step) or built by one
    // (searchIndexBuildStatements on the server), and searches read every record until it is.
    virtual QStringList searchIndexStatements(const QString &table, const QStringList &columns,
                                              const QStringList &coveredNow, bool filled,
                                              bool fillLater = false) const = 0;
    // The statements that build the search index of the columns not covered now outside any
    // transaction, beside the users of the table (what searchIndexStatements leaves with
    // fillLater), one after the other: an index left unfinished by an earlier build goes first.
    // Empty on an engine whose index the program fills itself.
    virtual QStringList searchIndexBuildStatements(const QString &table, const QStringList &columns,
                                                   const QStringList &coveredNow) const
    {
        Q_UNUSED(table);
        Q_UNUSED(columns);
        Q_UNUSED(coveredNow);
        return {};
    }
    // What is left of the table's search index once the table itself is dropped, to drop too.
    virtual QStringList dropSearchIndexStatements(const QString &table) const = 0;
};
