#pragma once

#include "common/KeyedCollection.h"
#include "data/connection/SqlResult.h"
#include "data/connection/SqlRow.h"
#include "data/model/FieldReadRule.h"
#include "data/query/KeysetCondition.h"
#include "data/query/PageSeek.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

class BoundStatement;
class dataStore;
class dbColumn;
class dbConnection;
class dbDataSet;
class dbFilter;
class dbRecord;
class dbTable;
class SqlDialect;
class StreamedRow;

// The one builder of database statements and the one place where they are run. An instance
// serves one statement, or one select and the walk over its rows. It binds at creation to
// currentConnection() and takes its dialect from the connection's provider (1 local database
// file, 2 server database); every engine difference comes from that dialect.
//
// Results are read whole into memory, so no open read holds the database. A failed statement
// outside a transaction is repaired once per instance by a silent reconnect when the connection
// itself broke; otherwise it is reported (the statement text only for a SELECT) and logged.
// Status results: 1 done, -1 refused (a condition, filter or name that cannot be written; the
// statement is never widened), -3 a database error, 0 the text could not be assembled.
class sqlQuery
{
public:
    sqlQuery();
    ~sqlQuery();
    sqlQuery(const sqlQuery &) = delete;
    sqlQuery &operator=(const sqlQuery &) = delete;

    // Select display values: relationship display fields, file names, option lists sorted by
    // their list order, and in read rows option names and users' real names.
    bool selectNamedValues = false;
    // Selects and row counts go through the process-wide result cache.
    bool bUseCachedRecset = false;
    // True when the opened result has no further row.
    bool eofStatus = false;
    // The catalog of the statement; the by-name members use it when given no catalog.
    dbTable *defaultTable = nullptr;
    // The record that filter items ending on a relationship field compare with.
    int xFilterObjectRowID = 0;
    // A view's filter items; the first is the root of the filter tree (not owned).
    const KeyedCollection<dbFilter *> *filterList = nullptr;
    // The conditions of the view's filter items hold only in records where the current user may
    // read the fields they compare (as setReadableWhereCondition).
    bool bFilterOnReadableValues = false;
    // A relationship field's named value (its related record's title) is selected from every
    // related record; by default only where the user may read the title
    // (FieldReadRule::readableTitles), else it is empty. For the system's own computations whose
    // results are stored for every user, never for what a user is shown.
    bool bTitlesOfEveryRecord = false;
    // The hourglass is on the mouse pointer while a select, a row count or a write runs.
    bool bShowHourGlassOnQuery = true;
    // A failed statement is logged but not reported.
    bool bDisableErrorReporting = false;
    // The selects of this instance hold the write lock of the rows they read until the open
    // transaction ends (the dialect's row lock); they never use the result cache.
    bool bLockSelectedRows = false;

    // Runs the statements of this instance on another connection.
    void ConnectionObject(dbConnection *conn);
    // The dialect of the bound connection; nullptr when its provider is neither 1 nor 2.
    const SqlDialect *dialect() const;

    // ---- describing a statement ----------------------------------------------------------
    // Stores the value in the field's Value and appends the field to the set list.
    void insertUpdateSetColumnValue(dbColumn *targetColumn, const QVariant &dataValue);
    // The same by database name (in targetTable, else defaultTable); a field already listed
    // only gets the new value; an unknown name does nothing.
    void insertUpdateSetColumnValByName(const QString &sTargetColDBName, const QVariant &dataValue,
                                        dbTable *targetTable = nullptr);
    // Appends a field to the select list unless it is listed or not selectable (Binary Data,
    // or a relationship shown as a list).
    void selFillColumnList(dbColumn *selColumn);
    void selFillColumnListByName(const QString &targetColDBName, dbTable *parentTable = nullptr);
    // Select list = every selectable field of the catalog, in field order.
    void AddAllSelectableColumns(dbTable *targetTable);
    // Appends a condition; logicParam 1 joins the AND group, 2 the OR group (0 is taken as 1).
    void setWhereCondition(dbColumn *targetColumn, int compType, const QVariant &compItem, int logicParam = 1);
    // The same comparing the field with another field (a null field: with the number 0).
    void setWhereCondition(dbColumn *targetColumn, int compType, dbColumn *compColumn, int logicParam = 1);
    // A condition the user asked for (a search): it holds only in the records where the current
    // user may read the field (FieldReadRule), so a value he may not read decides nothing: the
    // condition is false in the other records, and in every record when he may read the field
    // in none.
    void setReadableWhereCondition(dbColumn *targetColumn, int compType, const QVariant &compItem, int logicParam);
    // A condition that the field equals one of the values (the first when it is the only one),
    // kept whole in its group: in the AND group it reads (f = v1 OR f = v2 ...).
    void setWhereConditionOneOf(dbColumn *targetColumn, const QVariantList &values, int logicParam = 1);
    // The same by database name; the catalog must be given and hold the field.
    void setWhereConditionByName(dbTable *parentTable, const QString &targetColumnName, int compType,
                                 const QVariant &compObject, int logicParam);
    // Appends a sort key: 1 ascending, -1 descending, any other value no keyword.
    void setSortParameter(dbColumn *targetColumn, int sortDirect);
    void setSortParameterByName(dbTable *parentTable, const QString &targetColumnName, int sortDirect);
    // A sort key the user asked for (a view's key, a header click): left out when the current
    // user may read the field in no record; where he may read it only in some records, the
    // others sort as if it were empty. A field every record lets him read sorts as it is (an
    // index still serves it).
    void setReadableSortParameter(dbColumn *targetColumn, int sortDirect);
    // Restricts the next selects and counts to the records linked to targetRowID through the
    // N-to-N relationship field xColumn.
    void setNtoNfilter(dbColumn *xColumn, int targetRowID);
    // Drops the conditions.
    void clearWhereConditions();
    // Asks the next selects and row counts for distinct rows (set when a filter tree joins
    // catalogs that can repeat a record); a text reset leaves it as it is.
    void setDistinctRows(bool on) { bDistinctRows = on; }

    // ---- reading -------------------------------------------------------------------------
    // Assembles and runs the select: all rows (reqCount 0), or at most reqCount rows after
    // skipCount, sorted and ending with the catalog's ID so that pages never overlap. A page
    // after skipped rows selects the identifiers of its records first (WHERE ID IN a select of
    // the page's identifiers), so that only its own rows are read and joined. -1 (no
    // rows, the reason in lastErrorText()) when a condition, the filter or a name cannot be
    // written: the select is refused rather than widened.
    int sqlSelect(dbTable *targetTable, int skipCount = 0, int reqCount = 0);
    // Assembles and runs the select of every row as sqlSelect does, and hands each row to
    // eachRow as the engine reads it, without holding the result (the loaders of the model read
    // this way). The row's columns are the select list (the fields' database names) in the order
    // the statement gives them; values as stored (no named values, no result cache). Results as
    // sqlSelect; after a failure the rows already handed out stay handed out.
    int sqlSelectRows(dbTable *targetTable, const std::function<void(const StreamedRow &row)> &eachRow);
    // The selects of several statements run as one, for lookups of many values at once: each
    // arm is a statement of this class with its columns and conditions on the catalog (the arms
    // of one lookup differ only in the values they compare), and every row of every arm is
    // handed to eachRow with the arm's position (from 0), the arms in order, the columns as
    // sqlSelectRows names them after the first arm's select list. The statement this one runs
    // them on gives the connection; at most a few hundred arms go to one statement. 1 done, -1
    // an arm refused (then nothing runs), -3 a database error (the rows of the statements run
    // before stay handed out), 0 no catalog.
    int sqlSelectEach(dbTable *targetTable, const QList<sqlQuery *> &arms,
                      const std::function<void(int arm, const StreamedRow &row)> &eachRow);
    // The pairs of texts (positions i < j in the list) that a text field's comparison holds
    // equal on this engine, as a condition "field equals text" compares: found by the engine
    // in one statement. 1 done, -3 a database error.
    int sqlEqualTextPairs(const QStringList &texts, QList<QPair<int, int>> *pairs);
    // Rows skipCount + 1 on of the opened select, at most reqCount (-1 all, 0 none); closes it.
    std::unique_ptr<dbDataSet> getFullDataSet(int skipCount, int reqCount);
    // The next row of the opened select, or nullptr at its end.
    std::unique_ptr<dbRecord> sqlGetNextRow();
    // Back to the first row of the opened select.
    void ResetRecordSet();
    std::unique_ptr<dbRecord> sqlSelectSingleRowByID(dbTable *targetTable, int reqRowID);
    std::unique_ptr<dbDataSet> sqlSelectSingleRowDataSetByID(dbTable *targetTable, int reqRecID);
    // One field of one record as text; retVal 1 read, 0 no such record, else the select status.
    QString sqlSelectSingleColumnByID(dbTable *targetTable, dbColumn *column, int reqRowID, int *retVal = nullptr);
    QString sqlSelectSingleColumnByID(dbTable *targetTable, const QString &colDBname, int reqRowID,
                                      int *retVal = nullptr);
    // The bytes of one field of one record; one byte 0 when it holds none or on failure.
    QByteArray sqlSelectBlobDataByID(dbTable *targetTable, dbColumn *column, int reqRowID);
    QByteArray sqlSelectBlobDataByID(dbTable *targetTable, const QString &colDBname, int reqRowID);
    // Rows under the conditions (distinct identifiers when the filter tree repeats rows); 0 and
    // the flag set on failure.
    int sqlGetRowCount(dbTable *targetTable, bool *sqlErrorFlag = nullptr);
    // The highest identifier of the catalog under the conditions; 0 when none.
    int sqlGetLastID(dbTable *targetTable);
    // The largest / smallest value of the field under the conditions, as text ("" on failure).
    QString sqlGetMaxValue(dbColumn *column, dbTable *targetTable = nullptr, bool *sqlErrorFlag = nullptr);
    QString sqlGetMaxValue(const QString &colDBname, dbTable *targetTable, bool *sqlErrorFlag = nullptr);
    QString sqlGetMinValue(dbColumn *column, dbTable *targetTable = nullptr, bool *sqlErrorFlag = nullptr);
    QString sqlGetMinValue(const QString &colDBname, dbTable *targetTable, bool *sqlErrorFlag = nullptr);
    // The sum of the field under the conditions; a field that is not numeric sums only the
    // values that read as numbers. 0 and the flag set on failure.
    double sqlGetSumValue(dbColumn *column, dbTable *targetTable = nullptr, bool *sqlErrorFlag = nullptr);
    double sqlGetSumValue(const QString &colDBname, dbTable *targetTable, bool *sqlErrorFlag = nullptr);

    // ---- pages of a sorted list -------------------------------------------------------------
    // Selects one page of the list (the select list, conditions, filter and sort keys as for
    // sqlSelect, the identifier ending the keys): seek.take rows after seek.skip rows counted
    // from the start or the end of the order, or from a row whose sort-key values a page read
    // before (the rows after or before it). Its rows come in the list's order whichever way the
    // order was read. Results as sqlSelect; the result cache is not used. A seek from a row of
    // another order (another number of sort keys) is refused (-1).
    // With list, *list gets the list's select (as selectStatementText writes it), assembled
    // with the page's own.
    int sqlSelectPage(dbTable *targetTable, const PageSeek &seek, QString *list = nullptr);
    // The same for a turn of a list shown before: the page is read only while the list's select
    // (as selectStatementText writes it) is still listed; otherwise nothing runs and 0 comes
    // back. *list gets the list's select, which is assembled with the page's own.
    int sqlSelectPageOfList(dbTable *targetTable, const PageSeek &seek, const QString &listed, QString *list);
    // The rows of the list (its conditions and filter, as for sqlSelectPage) that come before the
    // row whose sort-key values a page read before (sortKeysOfRow): the place of that row in the
    // list's order, also when the row itself is gone. With total, the rows of the whole list are
    // counted in the same scan (for a list whose conditions read every row anyway). 1 counted;
    // -1 refused (a row of another order), -3 failed: then *before (and *total) stay -1.
    int sqlCountRowsBefore(dbTable *targetTable, const QVariantList &rowKeys, qint64 *before, qint64 *total = nullptr);
    // With bCountWithPage set, a page counted from the start of the list also counts the rows of
    // the whole list in the same scan, for countedRows(), and lies within the list: when the list
    // ends before it, the select gives the list's last page (the rows after its last whole page)
    // instead. A select of distinct rows, and a page from the end or from a row, does not count.
    bool bCountWithPage = false;
    // The rows of the whole list counted with the last page; -1 when they were not counted.
    qint64 countedRows() const { return m_countedRows; }
    // The sort-key values of a row (from 1, in the list's order) of the last page read, the
    // identifier last, as a later PageSeek from that row takes them; empty beyond its rows. They
    // outlive getFullDataSet.
    QVariantList sortKeysOfRow(int row) const;
    QVariantList firstRowSortKeys() const { return sortKeysOfRow(1); }
    QVariantList lastRowSortKeys() const
    {
        return sortKeysOfRow(m_pageKeyColumns.isEmpty() ? 0 : int(m_pageKeyColumns.first().size()));
    }
    // The select that sqlSelectPage would run, assembled without running it.
    QString pageStatementText(dbTable *targetTable, const PageSeek &seek);

    // ---- texts ---------------------------------------------------------------------------
    // The select that sqlSelect would run, assembled without running it.
    QString selectStatementText(dbTable *targetTable, int skipCount = 0, int reqCount = 0);
    // The count that sqlGetRowCount would run.
    QString rowCountStatementText(dbTable *targetTable);
    // The last statement text this instance assembled or ran.
    QString lastStatementText() const { return m_lastStatement; }

    // Empties the process-wide result cache.
    static void CleanRecSetCache();

    // ---- related data ----------------------------------------------------------------------
    // The value of a computed field that copies, counts, sums, averages or picks related
    // records (tasks 3 to 8), for the record of that identifier, as text: "" for record 0 (then
    // nothing runs), when no row or a null comes back, or on failure; "0" when nothing is
    // counted.
    QString sqlSelectMathRelatedData(dbColumn *computedColumn, int recordID);

    // ==== row writes =======================================================================
    // The set list (insertUpdateSetColumnValue...) gives the columns and, through each field's
    // Value, the values; only columns registered in the target table are written, each once.
    // The audit stamps sysCreatedBy/On (insert) and sysModifiedBy/On (insert and update) are
    // added from currentUserID() and currentClock() unless the caller set them or the table has
    // no such column. Values travel as literals: text quoted with every quote doubled, check
    // boxes 1/0, numbers, dates and identifiers as plain digits ("." before decimals).
    // Results: 1 done, 0 nothing to write (or no catalog), -3 a statement failed or a value
    // does not fit its field (reported; nothing is sent then). The result says that the
    // statement ran, not how many rows it touched.

    // INSERT ... RETURNING ID; the new identifier is kept on this instance (lastInsertedID(),
    // sqlGetLastID() of the same table).
    int sqlInsert(dbTable *targetTable);
    // UPDATE of the row with that identifier; conditions set before are discarded. Every set
    // column is written; a very wide update runs as several statements in one transaction.
    int sqlUpdateSingleRowByID(dbTable *targetTable, int rowID);
    // UPDATE of the rows under the conditions of this instance (every row without any).
    int sqlUpdate(dbTable *targetTable);
    // DELETE of the row with that identifier; conditions set before are discarded.
    int sqlDeleteSingleRowByID(dbTable *targetTable, int rowID);
    // DELETE of the rows under the conditions of this instance (every row without any).
    int sqlDelete(dbTable *targetTable);
    // The identifier the last sqlInsert of this instance received; 0 when none.
    int lastInsertedID() const { return m_lastInsertID; }
    // The literal a field's pending Value is written as; ok false, with the reason in why, when
    // the value does not fit the field's data type: a number too large, a value that is no
    // number (a text that does not read as one, NaN, infinity) for a number or date field, a
    // Small Text longer than SqlDialect::smallTextLimit characters.
    QString writeValueText(const dbColumn *column, bool *ok = nullptr, QString *why = nullptr) const;
    // The same rule for a value of the field in a dialect, for writers that build their own
    // rows (the copy of a database to the server).
    static QString writeValueText(const SqlDialect &dialect, const dbColumn *column, const QVariant &value,
                                  bool *ok = nullptr, QString *why = nullptr);
    // The value bound to a prepared write's marker for a value of the field: the same fit rules
    // and the same stored value as the literal of writeValueText. A text is bound as the text
    // between the literal's quotes (never null: an empty text stays empty); a number, a date or
    // a check box as the literal's digits, which the column reads as the engine reads the
    // literal; Binary Data as its bytes, or null where the literal is NULL.
    static QVariant writeValueBinding(const SqlDialect &dialect, const dbColumn *column, const QVariant &value,
                                      bool *ok = nullptr, QString *why = nullptr);

    // ---- prepared row writes --------------------------------------------------------------
    // For a run of many rows on one instance (an import): with bPrepareWrites set, sqlInsert
    // and sqlUpdateSingleRowByID prepare their statement once per catalog and set of listed
    // columns, keep it on this instance and bind each call's values to it
    // (writeValueBinding), so that the engine parses it only once. Every other rule stays: the
    // columns written, the audit stamps, the refusals, the results, the error reports. An
    // update wider than one statement runs as literals. Between rows, clearSetColumns() empties
    // the set list.
    bool bPrepareWrites = false;
    // Empties the set list (the fields keep their Values).
    void clearSetColumns() { clColumns.clear(); }

    // ---- gathered inserts -------------------------------------------------------------------
    // For a bulk load that needs no new row's identifier at once and reads none of its own rows
    // before they are written: with bPrepareWrites and insertBatchRows above 1, sqlInsert checks the
    // row as always (a value that does not fit is refused at once, -3) but only gathers its
    // values and answers 1 (lastInsertedID() stays 0). FlushGatheredInserts writes the gathered
    // rows, insertBatchRows of them to a statement, and hands each row's outcome, in the order
    // gathered, to eachRow(index, written, refusal); a batch the engine refuses is written again
    // row by row, so that exactly the refused rows are reported. When eachRow answers false the
    // rows after that one are dropped unwritten. Gathered rows must be flushed before the load
    // counts them, commits or reads the catalog.
    int insertBatchRows = 0;
    using GatheredRowOutcome = std::function<bool(int index, bool written, const QString &refusal)>;
    int gatheredInsertCount() const { return int(m_gathered.size()); }
    // 1 every row handed out (written or refused), 0 when eachRow stopped the rest.
    int FlushGatheredInserts(const GatheredRowOutcome &eachRow);
    // The identifiers of the rows the flushes wrote since the last call, in no particular order
    // (a batch's engine returns them as it likes); emptied by the call.
    QList<int> takeFlushedInsertIDs() { return std::exchange(m_flushedIDs, {}); }

    // ==== table and column definitions =====================================================
    // Names must be plain (letters, digits, "_"; at most 63 characters): any other name is
    // refused with -1 and nothing is sent. Results 1 done (also when the connection has no
    // dialect), -3 a statement failed.

    // CREATE TABLE with its automatically numbered key ID only.
    int sqlCreateTable(const QString &tableDBName);
    // ALTER TABLE ... ADD the column with its engine type, plain default and NOT NULL, then
    // fills every existing row with defaultValue (a number read as StoredNumberText reads a stored
    // one); then creates the column's index when asked (on either engine; an index that cannot be
    // made fails the column, -3).
    int sqlCreateColumn(const QString &targetTableName, const QString &colDBname, int columnDataType,
                        const QString &defaultValue, bool bCreateIndex);
    // CREATE INDEX IX_<table>_<column> on the key the dialect gives the field's storage data
    // type (a text field's key sorts as its sort keys do); with ifMissing an index of that name
    // is left as it is. 1 done, -1 failed (not reported).
    int sqlCreateIndex(dbColumn *targetColumn, bool ifMissing = false);
    int sqlCreateIndexByName(const QString &sTableDBName, const QString &sColumDBName, int storageType,
                             bool ifMissing = false);
    // Drops the field's index: the one of the name IX_<table>_<column> (SqlDialect::indexName)
    // and any other whose only key is the column (one the server named otherwise, or cut). 1
    // done, -1 failed or none there (not reported).
    int sqlDropIndex(dbColumn *targetColumn);
    // The names of the indexes of the table that name the column among their keys (onlyKey:
    // whose only key it is), as the database lists them (names compared in any letter case);
    // false when the listing failed.
    bool sqlIndexesOnColumn(const QString &table, const QString &column, bool onlyKey, QStringList *names);
    // Drops the column (and first every index that names it), in one transaction.
    int sqlDropColumn(dbColumn *targetColumn);
    int sqlDropColumnByName(const QString &targetTableName, const QString &targetColumName);
    int sqlDropTable(dbTable *targetTable);
    // Server only: drops every KS_sys... and KT_... table. The local database file: nothing, 1.
    int sqlDropAllTables();

    // Direct writes and reads of the metadata tables; always on currentConnection(), without
    // reconnect. Texts are quoted like every literal; the creator is 0 (installed by the
    // system). Failures are reported with their description.
    // The KS_sysColumns row and, for a column kind of 3 or less, its invisible record-form
    // placement in KS_sysDesignObjects; 1, or -3. The new field's identifier: lastInsertedID().
    int directInsertIntoSysColumns(const QString &sColLocalName, const QString &sColDBname, int lParentTableID,
                                   int lDataType, int lColType, const QString &sDefaultValue);
    // The KS_sysTables row with the option string "1"/"0" (desktop) + "001100000"; 1, or -3.
    // The new table's identifier: lastInsertedID().
    int directInsertIntoSysTables(const QString &sLocalName, const QString &sLocalNamePL, const QString &sDBname,
                                  int lTableType, int lTableCode, bool bDisplayOnDesktop);
    // The highest ID of the table; 0 for an empty table or on failure.
    int directGetMaxID(const QString &sTableDBName);
    // The first field of the first row of a select written by the program; invalid on failure
    // or without rows. With bDisableErrorReporting set, a failure or an empty result is not
    // reported (a probe whose failure is an answer).
    QVariant directGetValue(const QString &sQuery);
    // Every row of a select written by the program, read whole into rows; 1, or -3 (reported
    // unless bDisableErrorReporting is set).
    int directGetRows(const QString &sQuery, SqlResult &rows);
    // Runs a statement written by the program (no outside text in it); 1, or -3 (reported
    // unless bDisableErrorReporting is set).
    int directExecute(const QString &sStatement);
    // The number of the program's system tables (KS_sys...) in the database; -1 when the
    // count fails (not reported).
    int directCountSystemTables();

private:
    // ---- row writes and definitions ------------------------------------------------------
    // The UPDATE statements that write the assignments under the WHERE text.
    QStringList UpdateStatements(const dbTable *targetTable, const QStringList &names,
                                 const QStringList &values, const QString &where) const;
    QList<dbColumn *> WritableColumns(dbTable *targetTable) const;
    void AddAuditStamps(dbTable *targetTable, bool inserting);
    bool BuildWriteValues(dbTable *targetTable, QStringList *names, QStringList *values, int procNo);
    QString BuildWriteWhereText(bool *ok);
    void SetSingleRowCondition(dbTable *targetTable, int rowID);
    int RunWriteStatements(const QStringList &statements);
    // Refuses (reported) a write whose catalog or written fields have a name that is not plain.
    bool RefuseUnplainWriteNames(dbTable *targetTable, int procNo);
    int RunDefinition(const QString &sql);
    bool RunDirect(const QString &sql, SqlResult *result, int procNo, int line);
    int m_lastInsertID = 0;
    QString m_lastInsertTable;
    // The prepared writes of this instance (bPrepareWrites), one per catalog, kind and set list.
    struct PreparedWrite;
    QList<std::shared_ptr<PreparedWrite>> m_preparedWrites;
    // The prepared write of the current set list; nullptr when the write runs as literals (a
    // refusal then reported, *status its result).
    PreparedWrite *PreparedWriteFor(dbTable *targetTable, bool inserting, int procNo, int *status);
    // Binds the set fields' values to the prepared write and runs it: 1, or -3 (reported).
    int RunPreparedWrite(PreparedWrite &write, int rowID, int procNo);
    // Appends the bound values of the set fields for the prepared write to values; false
    // (reported) when a value does not fit its field.
    bool BindPreparedValues(const PreparedWrite &write, QVariantList &values, int procNo);
    // Runs the prepared statement with the values: 1, or -3 (reported).
    // An insert's new identifiers, every row it returned, are appended to newIDs when given.
    int RunBoundWrite(BoundStatement &statement, const QVariantList &values, bool inserting, dbTable *table,
                      QList<int> *newIDs = nullptr);
    // Rows gathered by sqlInsert (insertBatchRows), in order: each row's write and where its
    // bound values begin in m_gatheredValues, which holds them all, row after row.
    QList<QPair<PreparedWrite *, qsizetype>> m_gathered;
    QVariantList m_gatheredValues;
    QList<int> m_flushedIDs;

    // running
    // With eachRow the rows of a select are handed to it as they are read, not kept in result.
    bool runStatement(const QString &sql, SqlResult *result, const SqlRowHandler *eachRow = nullptr);
    // runStatement's frame around one run of the statement text sql: the last statement, the
    // missing connection, the one reconnect and the error report.
    bool runOnConnection(const QString &sql, SqlResult *result, const std::function<SqlResult(bool mayReconnect)> &execute);
    // Runs execute(mayReconnect) on the connection, allowing this instance its one silent
    // reconnect while no transaction is open.
    SqlResult ExecuteAllowingOneReconnect(const std::function<SqlResult(bool mayReconnect)> &execute);
    // runStatement with the hourglass on the pointer stack while it runs, when
    // bShowHourGlassOnQuery is set (selects, row counts and row writes).
    bool runStatementShowingBusy(const QString &sql, SqlResult *result, const SqlRowHandler *eachRow = nullptr);
    void HandleSqlError(const QString &sql, const SqlResult &result);
    void closeResult();
    dbColumn *columnOf(dbTable *table, const QString &colDBname) const;

    // assembly
    void ResetStatementText();
    void BuildNtoNFrom();
    void BuildBaseFrom(dbTable *targetTable);
    QString BuildSelectList(dbTable *targetTable);
    void OrderSelectColumns();
    void SetSortTarget(const dbColumn *column, const QString &target, bool isText);
    QString NewJoinAlias(int kind);
    QString EncloseJoinedFrom(const QString &text) const;
    void AppendJoin(const QString &joinText);
    // A join of the select list under its alias: to the FROM text and to the FROM text of a
    // later page's rows.
    void AppendSelectJoin(const QString &joinText, const QString &alias);
    // The FROM text of a later page's identifiers: the base, the joins of the conditions, and
    // the select list's joins the sort keys need.
    QString BuildIdentifiersFrom() const;
    QString BuildWhereClause();
    // The AND group and the OR group of the conditions, each in parentheses, joined by AND;
    // empty when both are empty.
    static QString JoinConditionGroups(const QStringList &andGroup, const QStringList &orGroup);
    QString BuildOrderByClause(dbTable *targetTable, bool paged);
    // A row's sort-key values for a seek in the order of now: a text read where its field was
    // sorted by the text becomes its stored key where the field sorts by keys now.
    QVariantList seekValues(const QVariantList &rowKeys) const;
    // The column of the stored sort keys a write of the field fills beside it ("" for none).
    QString writtenKeyColumn(const dbTable *targetTable, const dbColumn *column) const;
    QString BuildSelectStatement(dbTable *targetTable, int skipCount, int reqCount);
    // The select of sqlSelect, or with a seek the select of sqlSelectPage; with bound, the
    // values of the row sought stand as markers and go to m_pageBound. With list, *list gets the
    // select of the whole list (selectStatementText's), made from the same parts.
    QString AssembleSelect(dbTable *targetTable, int skipCount, int reqCount, const PageSeek *seek = nullptr,
                           bool bound = false, QString *list = nullptr);
    // sqlSelectPage up to its run; with listed, it runs only while the list is that one.
    int SelectPage(dbTable *targetTable, const PageSeek &seek, const QString *listed, QString *list);
    // After a page was read: its rows in the list's order, the sort-key values of its first and
    // last rows and the count it carried taken out of the result's extra columns.
    void TakePageExtras(SqlResult &raw);
    // Runs an assembled select and opens its result (from the result cache or into it when
    // cached): 1, or -3 with eofStatus set.
    int OpenSelect(const QString &sql, bool cached, bool page);
    // Runs a select with values bound to its markers, prepared once for all instances of the
    // connection: 1, or -3 (reported). The busy pointer shows as bShowHourGlassOnQuery says,
    // never without showsBusy.
    bool runBoundSelect(const QString &sql, const QVariantList &values, SqlResult *result, bool showsBusy = true);
    // The FROM text of an aggregate over the catalog (and the field), the WHERE text in
    // sWhereText; empty when the statement is refused.
    QString AssembleAggregateFrom(dbTable *table, const dbColumn *column = nullptr);
    QString AggregateValue(const QString &function, const QString &alias, dbColumn *column, bool *sqlErrorFlag);
    // The text of one condition (ConditionText); empty when its operator has no text, or when it
    // cannot be written (then with the reason in failure).
    QString BuildConditionSql(const dataStore &condition, const QString &alias, QString *failure = nullptr) const;
    // A statement that cannot be written as asked is refused, never widened or sent in part:
    // the first reason is kept until the next assembly.
    void RefuseStatement(const QString &reason);
    // Reports a refusal (last error text and trace); false when there is none.
    bool ReportRefusal(int procNo, int line);
    // Refuses the statement when a name it would write as an identifier is not plain: the
    // catalog's, the fields' and the conditions'; of a select also the sort keys', the N-to-N
    // field's and the filter's.
    void CheckStatementNames(const dbTable *targetTable, const QList<dbColumn *> &columns, bool selecting);
    QString m_refusal;
    // The text of the filter tree below an item of filterList (FilterTreeText); its joins go to
    // the FROM text, and a tree that joins makes the statement ask for distinct rows.
    QString BuildFilterSql(dbFilter *item);
    QString ownRef(const dbColumn *column) const;
    // The condition text held to the records where the user may read the field; the field's
    // catalog read under alias (its own name when empty).
    QString readableOnly(const QString &text, const dbColumn *column, const QString &alias) const;
    // The records of the catalog the statement's AND group keeps by their owner, as the
    // catalog's read restriction compares him with the user: his own, the others' or all.
    FieldReadRule::Rows ownerRowsKept(const dbTable *catalog) const;
    // The records in which the user may read the field among those the statement keeps (under
    // alias the field's catalog is a joined one, whose rows it does not keep).
    FieldReadRule::Rows readableRowsKept(const dbColumn *column, const QString &alias) const;
    // The select item of a relationship field's title read under the related catalog's alias:
    // empty where the user may not read the title (unless bTitlesOfEveryRecord).
    QString readableTitle(const QString &item, const dbColumn *relationship, const QString &alias) const;
    bool isTextColumn(const dbColumn *column) const;

    bool bDistinctRows = false;
    dbConnection *conTarget = nullptr;
    const SqlDialect *m_dialect = nullptr;
    std::shared_ptr<const SqlResult> m_result;  // the opened result
    bool m_resultIsEngineValues = false;        // its cells as the engine gave them (a page)
    int m_resultRow = 0;
    bool m_resultOpen = false;
    int reqRowCount = 0;
    int fetchedRowCount = 0;
    QString sSelectText;
    QString sFromText;
    QString sWhereText;
    QString sOrderText;
    QString sNtoNText;
    QString sFilterText;
    QString sPageFromText;   // the catalog and the joins of the select list only
    QString m_baseFromText;  // the catalog, or its join to the N-to-N links
    struct FromJoin {
        QString text;
        QString alias;       // the alias of a select-list join; empty for a condition's join
    };
    QList<FromJoin> m_fromJoins;  // every join of sFromText, in order
    dbColumn *xNtoNColumn = nullptr;
    int xNtoNRowID = 0;
    QList<dbColumn *> clColumns;
    QList<dataStore *> clConditions;   // owned
    // A condition was asked for a field its catalog does not hold: a write by conditions then
    // refuses, since without that condition it would reach more rows than asked.
    bool m_conditionRefused = false;
    QList<dataStore *> clSortKeys;     // owned
    QHash<const dataStore *, bool> m_sortTargetIsText;
    QStringList m_selectItems;          // the items of sSelectText, extras included
    QStringList m_orderExpressions;     // what the ORDER BY keys sort by
    QStringList m_orderValueItems;      // for each key, a select item of the same value
    // The ORDER BY keys in the list's order (directions as the list reads them), for a seek.
    QList<KeysetCondition::Key> m_orderKeys;
    QList<bool> m_orderKeysStored;      // for each key: it reads a text field's stored sort keys
    bool m_orderIndexed = true;         // the first ORDER BY key is one an index serves
    const PageSeek *m_seek = nullptr;   // the page being assembled by sqlSelectPage
    bool m_pageBackwards = false;       // the page assembled last reads the order backwards
    int m_keyColumn = -1;               // result column of the first value added for the keys; -1 none
    QList<int> m_keyPositions;          // the result column of each sort key's value
    int m_countColumn = -1;             // result column of the count of the list; -1 none
    // The sort-key values of the last page's rows, a list for each key: a turn asks for those
    // of two rows only.
    QList<QVariantList> m_pageKeyColumns;
    QVariantList m_pageBound;           // the values of the markers of the page assembled last
    // A page's sort by stored keys is confirmed after its read: the fields it sorts by so.
    bool m_confirmsKeys = false;
    QStringList m_keysToConfirm;
    qint64 m_countedRows = -1;
    int aliasCount = 0;
    bool bRetryDone = false;
    QString m_lastStatement;
};
