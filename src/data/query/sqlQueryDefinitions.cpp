// The table and column definitions of the statement builder, and the direct writes and reads of
// the metadata tables.

#include "data/query/sqlQuery.h"

#include "common/MousePointer.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/query/SchemaBatch.h"
#include "data/query/SearchIndex.h"
#include "data/query/SortKeys.h"
#include "data/query/SqlDialect.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "values/DateTimeText.h"
#include "values/StoredNumberText.h"
#include "values/numericData.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDriver>

namespace {

// Procedure numbers for TraceProcedure: passed as they are on entry, negated when a failure is
// reported. They run on from 5421 in declaration order, so procSqlCreateColumn is 5422 and
// procDirectGetRows is 5437. A new entry belongs at the end, since one placed in the middle would
// renumber all that follow. For the same reason the unused entry keeps its place.
enum ProcNo {
    procSqlCreateTable = 5421,
    procSqlCreateColumn,
    procSqlCreateIndex,
    procSqlCreateIndexByName,
    procSqlDropIndex,
    procSqlDropColumn,
    procSqlDropColumnByName,
    procSqlDropTable,
    procSqlDropAllTables,
    procDirectInsertIntoSysColumns,
    procDirectInsertIntoSysTables,
    procDirectGetMaxID,
    procDirectGetValue,
    procDirectCountSystemTables,
    procDirectExecute,
    procSqlRebuildTextIndexesUnused,
    procDirectGetRows
};

// Answers true when a name is refused, so callers return at once on true. Table and column names
// are joined into the statements without quoting, which is why this check has to come before any
// SQL is built. The first bad name is traced and ends the check; line is the caller's own, so the
// trace points at the method that was asked.
bool refuseNames(int procNo, int line, const QStringList &names)
{
    for (const QString &name : names) {
        if (!SqlDialect::isPlainName(name)) {
            TraceProcedure(-procNo, 5, line, QStringLiteral("Not a valid database name: \"%1\"").arg(name));
            return true;
        }
    }
    return false;
}

} // namespace

// Runs one statement whose rows nobody needs and turns the outcome into the codes of the schema
// members: 1 for done, -3 for a failed statement.
int sqlQuery::RunDefinition(const QString &sql)
{
    SqlResult result;
    return runStatement(sql, &result) ? 1 : -3;
}

// ---- schema members ---------------------------------------------------------------------

int sqlQuery::sqlCreateTable(const QString &tableDBName)
{
    TraceProcedure(procSqlCreateTable);
    if (refuseNames(procSqlCreateTable, __LINE__, {tableDBName}))
        return -1;
    // Without a dialect there is no wording for the statement: nothing runs and the answer is
    // still 1. The other schema members do the same, so 1 does not prove that the database was
    // changed.
    if (!m_dialect)
        return 1;
    // While a schema batch is open on the connection the table is only noted there and no
    // statement runs here. Later columns and indexes of the table find it through holdsTable.
    if (SchemaBatch *batch = SchemaBatch::openOn(conTarget)) {
        batch->addTable(tableDBName, m_dialect);
        return 1;
    }
    return RunDefinition(m_dialect->createTableStatement(tableDBName, {}));
}

// Works out the column definition and the fill value first, so an unknown data type or an unfit
// default returns -1 before the table is touched. Then the column is added, the existing rows are
// filled, the index is made and the search index is brought up to date, in that order. The first
// of the add, fill and index steps to fail ends the method with its code.
int sqlQuery::sqlCreateColumn(const QString &targetTableName, const QString &colDBname, int columnDataType,
                              const QString &defaultValue, bool bCreateIndex)
{
    TraceProcedure(procSqlCreateColumn);
    if (refuseNames(procSqlCreateColumn, __LINE__, {targetTableName, colDBname}))
        return -1;
    if (!m_dialect)
        return 1;
    const QString definition = m_dialect->columnDefinition(columnDataType);
    if (definition.isEmpty()) {
        TraceProcedure(-procSqlCreateColumn, 5, __LINE__,
                       QStringLiteral("No column type for the data type %1").arg(columnDataType));
        return -1;
    }
    // The fill of the existing rows, from the caller's default.
    QString fill;
    // The fill is SQL text, ready to stand after the equals sign: a quoted literal for types 1 and
    // 2, a bare 1 or 0 for type 25, and NULL for type 61 whatever default was given. Other types
    // go through the number conversion.
    if (columnDataType == 1 || columnDataType == 2) {
        fill = m_dialect->textLiteral(defaultValue);
    } else if (columnDataType == 25) {
        fill = ParseBoolean(defaultValue) ? QStringLiteral("1") : QStringLiteral("0");
    } else if (columnDataType == 61) {
        fill = QStringLiteral("NULL");
    } else {
        numericData number;
        fill = number.GetSQLSafeNumericString(StoredNumberText::ToLocal(defaultValue), columnDataType);
        // An empty text means the default could not be written as a number of this type. Going on
        // would leave the UPDATE below with nothing after its equals sign.
        if (fill.isEmpty()) {
            TraceProcedure(-procSqlCreateColumn, 6, __LINE__,
                           QStringLiteral("The default \"%1\" does not fit the field %2").arg(defaultValue, colDBname));
            return -1;
        }
    }
    // A table still waiting in the schema batch holds no rows: the column joins its definition.
    SchemaBatch *batch = SchemaBatch::openOn(conTarget);
    // The fill is not used on this path. The index request goes through sqlCreateIndexByName,
    // which finds the same batch and queues the index there too.
    if (batch && batch->holdsTable(targetTableName)) {
        batch->addColumn(targetTableName, colDBname, colDBname + QLatin1Char(' ') + definition);
        if (bCreateIndex)
            return sqlCreateIndexByName(targetTableName, colDBname, columnDataType) == 1 ? 1 : -3;
        return 1;
    }
    int result = RunDefinition(QStringLiteral("ALTER TABLE ") + targetTableName + QStringLiteral(" ADD ") + colDBname
                               + QLatin1Char(' ') + definition);
    if (result != 1)
        return result;
    // There is no WHERE, so every existing row gets the value: for a type 25 column with a true
    // default the statement ends in "=1". It has to follow the ALTER TABLE, which makes the column
    // it names.
    result = RunDefinition(QStringLiteral("UPDATE ") + targetTableName + QStringLiteral(" SET ") + colDBname
                           + QLatin1Char('=') + fill);
    if (result != 1)
        return result;
    // Made after the fill, so the index is built over the final values. The -1 of a failed index
    // becomes -3 here, since by now the column exists.
    if (bCreateIndex && sqlCreateIndexByName(targetTableName, colDBname, columnDataType) != 1)
        return -3;
    // A catalog's new text field joins its search index; a field filled with a value (its
    // default) has it indexed in every record. An index that cannot be made is left as it was
    // (traced), and a search of the field reads every record.
    if ((columnDataType == 1 || columnDataType == 2) && conTarget && SearchIndex::keepsIndex(*conTarget, targetTableName))
        SearchIndex::reconcile(*conTarget, {targetTableName}, QString(), defaultValue.isEmpty());
    return 1;
}

// Takes the names and the type from the column object and leaves the work to sqlCreateIndexByName.
// A column not attached to a table has no table name to offer and gives -1.
int sqlQuery::sqlCreateIndex(dbColumn *targetColumn, bool ifMissing)
{
    TraceProcedure(procSqlCreateIndex);
    if (!targetColumn || !targetColumn->parentTable)
        return -1;
    return sqlCreateIndexByName(targetColumn->parentTable->dbName, targetColumn->colDBname,
                                targetColumn->dbDataType(), ifMissing);
}

// Picks one of two kinds of index, on sort keys or on the column itself, and for each either
// queues it in the schema batch or makes it at once. 1 stands for made, queued, or nothing to work
// with (no dialect or connection); -1 for a refused name or a failure.
int sqlQuery::sqlCreateIndexByName(const QString &sTableDBName, const QString &sColumDBName, int storageType,
                                   bool ifMissing)
{
    TraceProcedure(procSqlCreateIndexByName);
    if (refuseNames(procSqlCreateIndexByName, __LINE__, {sTableDBName, sColumDBName}))
        return -1;
    if (!m_dialect || !conTarget)
        return 1;
    SchemaBatch *batch = SchemaBatch::openOn(conTarget);
    const bool inBatch = batch && batch->holdsTable(sTableDBName);
    // A text field of the local file is indexed on its sort keys, kept in a column beside it.
    const QString keyColumn = SortKeys::keyColumn(sColumDBName);
    // All three conditions must hold. A text field for which SortKeys gives no key column name
    // falls through to the plain index below.
    if (m_dialect->keepsSortKeys() && (storageType == 1 || storageType == 2) && !keyColumn.isEmpty()) {
        const QString name = SqlDialect::indexName(sTableDBName, sColumDBName);
        if (inBatch) {
            // The key column joins the table's definition before the index entry that relies on
            // it. The index goes in under the field's own name, not that of the key column.
            batch->addColumn(sTableDBName, keyColumn, keyColumn + QStringLiteral(" BLOB"));
            batch->addIndex(sTableDBName, sColumDBName, SortKeys::newTableStatements(sTableDBName, sColumDBName, name));
            return 1;
        }
        return SortKeys::makeIndex(*conTarget, sTableDBName, sColumDBName, name, ifMissing) == statusDone ? 1 : -1;
    }
    const QString sql = m_dialect->createIndexStatement(sTableDBName, sColumDBName, storageType, ifMissing);
    if (inBatch) {
        batch->addIndex(sTableDBName, sColumDBName, {sql});
        return 1;
    }
    // Execute is called directly here, so the statement is recorded by hand for whoever asks for
    // the last one.
    m_lastStatement = sql;
    return conTarget->Execute(sql, false).ok ? 1 : -1;
}

// Starts from the name the builder itself would give the index, then corrects it by what the
// database lists, so an index made under another name is found as well. Returns 1 when all drops
// succeeded, and -1 on a refused name, a failure or when the listing shows no index to drop.
int sqlQuery::sqlDropIndex(dbColumn *targetColumn)
{
    TraceProcedure(procSqlDropIndex);
    if (!targetColumn || !targetColumn->parentTable)
        return -1;
    const QString table = targetColumn->parentTable->dbName;
    if (refuseNames(procSqlDropIndex, __LINE__, {table, targetColumn->colDBname}))
        return -1;
    if (!m_dialect || !conTarget)
        return 1;
    const QString column = targetColumn->colDBname;
    QStringList names{SqlDialect::indexName(table, column)};
    QStringList found;
    // The flag is put back to what the caller had, not to false, so a caller that was already
    // probing quietly stays quiet.
    const bool quiet = bDisableErrorReporting;
    bDisableErrorReporting = true;
    // Asks only for indexes with this column as their sole key. One shared with other columns is
    // left alone, since dropping it would take the index from them too.
    const bool listed = sqlIndexesOnColumn(table, column, true, &found);
    bDisableErrorReporting = quiet;
    if (!listed)
        found.clear();
    // The search index of a text field (IX_<table>_<column>_trgm and _pair on the server) is not
    // the field's index: it stays.
    found.removeIf([](const QString &name) {
        return name.endsWith(QLatin1String("_trgm"), Qt::CaseInsensitive)
               || name.endsWith(QLatin1String("_pair"), Qt::CaseInsensitive);
    });
    // The built name stays first in the list throughout the loop, so names.first() is the one to
    // compare with. If it is A and the listing holds B and C, the list grows to A, B, C and A is
    // then removed as not present. If the listing holds a and B, the lower-case a counts as A, and
    // A and B remain.
    bool present = false;
    for (const QString &name : std::as_const(found)) {
        present = present || name.compare(names.first(), Qt::CaseInsensitive) == 0;
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    // Without a listing the index goes by its name alone, as before.
    if (listed && !present)
        names.removeFirst();
    // The listing worked and showed no index of the field's own.
    if (names.isEmpty())
        return -1;
    // A failed drop does not stop the loop: the remaining names are still tried, and one failure
    // is enough for -1. The sort keys are removed only after every drop has succeeded.
    int result = 1;
    for (const QString &name : std::as_const(names)) {
        const QString sql = QStringLiteral("DROP INDEX ") + name;
        m_lastStatement = sql;
        if (!conTarget->Execute(sql, false).ok)
            result = -1;
    }
    // The sort keys the index was on go with it.
    if (result == 1 && SortKeys::dropKeys(*conTarget, table, column) != statusDone)
        result = -1;
    return result;
}

// Appends to names without clearing it. False means the listing could not be read; true with
// nothing appended means that no index matched. With onlyKey set, an index counts only if the
// column is its single key. Names that are not plain are left out, because callers join them into
// DROP INDEX as they stand.
bool sqlQuery::sqlIndexesOnColumn(const QString &table, const QString &column, bool onlyKey, QStringList *names)
{
    if (!m_dialect || !conTarget)
        return false;
    SqlResult keys;
    if (!runStatement(m_dialect->indexKeysStatement(), &keys))
        return false;
    // Each index's keys: whether one is the column, and how many it has.
    QHash<QString, QPair<bool, int>> indexes;
    // A hash keeps no order, so the names are also listed as they are first met, which keeps the
    // result in the order of the listing.
    QStringList order;
    for (int row = 0; row < keys.rowCount(); ++row) {
        if (keys.value(1, row).toString().compare(table, Qt::CaseInsensitive) != 0)
            continue;
        const QString name = keys.value(0, row).toString();
        if (!indexes.contains(name))
            order << name;
        // A name met for the first time starts as (false, 0). For an index on a and b, asked about
        // b, the two rows lead to (false, 1) and then (true, 2): it is taken when onlyKey is false
        // and passed over when it is true.
        QPair<bool, int> &index = indexes[name];
        ++index.second;
        if (keys.value(2, row).toString().compare(column, Qt::CaseInsensitive) == 0)
            index.first = true;
    }
    for (const QString &name : std::as_const(order)) {
        const QPair<bool, int> &index = indexes.value(name);
        if (index.first && (!onlyKey || index.second == 1) && SqlDialect::isPlainName(name))
            names->append(name);
    }
    return true;
}

int sqlQuery::sqlDropColumn(dbColumn *targetColumn)
{
    TraceProcedure(procSqlDropColumn);
    // A missing column object gives 0, apart from the -1 of a refused name and the -3 of a failed
    // statement.
    if (!targetColumn || !targetColumn->parentTable) {
        TraceProcedure(-procSqlDropColumn, 91, __LINE__, QStringLiteral("No field to drop"));
        return 0;
    }
    return sqlDropColumnByName(targetColumn->parentTable->dbName, targetColumn->colDBname);
}

// Takes away whatever depends on the column before the column itself: search index, sort keys,
// ordinary indexes. A failure in either of the first two returns -3 with the column still in
// place.
int sqlQuery::sqlDropColumnByName(const QString &targetTableName, const QString &targetColumName)
{
    TraceProcedure(procSqlDropColumnByName);
    if (refuseNames(procSqlDropColumnByName, __LINE__, {targetTableName, targetColumName}))
        return -1;
    if (!m_dialect)
        return 1;
    // The search index stops reading the column first: the engine drops no column a trigger names.
    if (conTarget && SearchIndex::coveredColumns(*conTarget, targetTableName).contains(targetColumName.toCaseFolded())
        && SearchIndex::reconcile(*conTarget, {targetTableName}, targetColumName, true) != 1)
        return -3;
    // Its sort keys first: their trigger names the column.
    if (conTarget && SortKeys::dropKeys(*conTarget, targetTableName, targetColumName) != statusDone)
        return -3;
    // The local engine refuses to drop a column an index still names, whatever the index's
    // name: every such index goes first.
    QStringList statements;
    // Here onlyKey is false, unlike in sqlDropIndex: an index over several columns has to go too
    // if this one is among them. If the listing fails, the column drop is tried without any index
    // drops before it.
    QStringList naming;
    if (sqlIndexesOnColumn(targetTableName, targetColumName, false, &naming)) {
        for (const QString &index : std::as_const(naming))
            statements << QStringLiteral("DROP INDEX IF EXISTS ") + index;
    }
    // The index drops stand ahead of the column's own statements in one list, and that order must
    // be kept.
    return RunWriteStatements(statements + m_dialect->dropColumnStatements(targetTableName, targetColumName));
}

int sqlQuery::sqlDropTable(dbTable *targetTable)
{
    TraceProcedure(procSqlDropTable);
    if (!targetTable) {
        TraceProcedure(-procSqlDropTable, 91, __LINE__, QStringLiteral("No table to drop"));
        return 0;
    }
    if (refuseNames(procSqlDropTable, __LINE__, {targetTable->dbName}))
        return -1;
    if (!m_dialect)
        return 1;
    // The sort key and search index records are cleared only once the table is gone. A -3 can
    // therefore also come from that clean-up, after a DROP TABLE that succeeded.
    const int result = RunDefinition(QStringLiteral("DROP TABLE ") + targetTable->dbName);
    if (result == 1 && conTarget) {
        if (SortKeys::forgetTable(*conTarget, targetTable->dbName) != statusDone)
            return -3;
        return SearchIndex::dropLeftovers(*conTarget, targetTable->dbName) == 1 ? 1 : -3;
    }
    return result;
}

// Reads the list of tables first and drops them afterwards in a single run. A dialect without a
// listing statement and a database without tables both count as done.
int sqlQuery::sqlDropAllTables()
{
    TraceProcedure(procSqlDropAllTables);
    if (!m_dialect)
        return 1;
    const QString listing = m_dialect->ownTablesStatement();
    if (listing.isEmpty())
        return 1;
    SqlResult tables;
    if (!runStatement(listing, &tables))
        return -3;
    QStringList statements;
    for (int row = 0; row < tables.rowCount(); ++row) {
        const QString name = tables.value(0, row).toString();
        // The name goes into the drop statement, so a table whose name is not plain is skipped and
        // stays.
        if (SqlDialect::isPlainName(name))
            statements << m_dialect->dropOwnTableStatement(name);
    }
    if (statements.isEmpty())
        return 1;
    return RunWriteStatements(statements);
}

// ---- direct members ---------------------------------------------------------------------

bool sqlQuery::RunDirect(const QString &sql, SqlResult *result, int procNo, int line)
{
    // Recorded before the connection is looked at, so it names the last statement asked for, even
    // one that never ran. The direct members use currentConnection() and its provider, not
    // m_dialect and conTarget.
    m_lastStatement = sql;
    dbConnection &conn = currentConnection();
    if (!SqlDialect::forProvider(conn.dbProvider)) {
        TraceProcedure(-procNo, 91, line, QStringLiteral("No database connection"));
        return false;
    }
    *result = conn.Execute(sql, false);
    if (!result->ok) {
        // A quiet probe (bDisableErrorReporting) leaves the failure in the log and lastErrorText().
        if (bDisableErrorReporting)
            return false;
        // toInt gives 0 for a code that is not a number, which would read like no error, so such
        // codes are traced as -1: "23505" is traced as 23505, "42P01" as -1.
        bool numeric = false;
        int errNo = result->errorCode.toInt(&numeric);
        TraceProcedure(-procNo, numeric ? errNo : -1, line, result->errorText);
        return false;
    }
    return true;
}

// Writes the column's row, takes its new ID from the same statement and, for column types up to 3,
// writes a second row that places the field on the form. Returns 0 without a connection, -3 when
// either insert fails, otherwise 1.
int sqlQuery::directInsertIntoSysColumns(const QString &sColLocalName, const QString &sColDBname, int lParentTableID,
                                         int lDataType, int lColType, const QString &sDefaultValue)
{
    TraceProcedure(procDirectInsertIntoSysColumns);
    // Cleared first, so a failed insert cannot leave the ID of an earlier one to be taken for its
    // own.
    m_lastInsertID = 0;
    m_lastInsertTable.clear();
    const SqlDialect *d = SqlDialect::forProvider(currentConnection().dbProvider);
    if (!d) {
        TraceProcedure(-procDirectInsertIntoSysColumns, 91, __LINE__, QStringLiteral("No database connection"));
        return 0;
    }
    SqlResult result;
    // Built by joining, so that no text can be taken for a place marker.
    const QString sql = QStringLiteral("INSERT INTO KS_sysColumns (sysCreatedBy,sysCreatedOn,columnType,parentTableID,"
                                       "colLocalName,colDBname,dataType,defaultValue) VALUES (0,")
                        + GetNowDBDateTime(22) + QLatin1Char(',') + QString::number(lColType) + QLatin1Char(',')
                        + QString::number(lParentTableID) + QLatin1Char(',') + d->textLiteral(sColLocalName)
                        + QLatin1Char(',') + d->textLiteral(sColDBname) + QLatin1Char(',') + QString::number(lDataType)
                        + QLatin1Char(',') + d->textLiteral(sDefaultValue) + QStringLiteral(") RETURNING ID");
    if (!RunDirect(sql, &result, procDirectInsertIntoSysColumns, __LINE__))
        return -3;
    const int newID = result.value(0, 0).toString().toInt();
    // Set before the placement is written: if that second insert fails, the method returns -3 but
    // the ID of the column's row can still be read.
    m_lastInsertID = newID;
    m_lastInsertTable = QStringLiteral("KS_sysColumns");
    if (lColType > 3)
        return 1;
    // The field's record-form placement, invisible, with the default column width.
    const int location = lDataType == 50 ? 3 : 1;
    // Place markers will do here, since only numbers and the current time are filled in and no
    // caller's text. For new column 57 of data type 50 in table 12, the values after the time are
    // 2,57,12,3,0,2000.
    const QString placement =
        QStringLiteral("INSERT INTO KS_sysDesignObjects (sysCreatedBy,sysCreatedOn,desObjectType,desObjectID,"
                       "desTableID,displayLocation,isVisible,defaultColWidth) VALUES (0,%1,2,%2,%3,%4,0,2000)")
            .arg(GetNowDBDateTime(22))
            .arg(newID)
            .arg(lParentTableID)
            .arg(location);
    SqlResult placed;
    return RunDirect(placement, &placed, procDirectInsertIntoSysColumns, __LINE__) ? 1 : -3;
}

// Writes the table's row and keeps its new ID in m_lastInsertID, with the same return codes as
// directInsertIntoSysColumns. The primary and search columns start at 0, as the table has no
// column rows to point to yet.
int sqlQuery::directInsertIntoSysTables(const QString &sLocalName, const QString &sLocalNamePL, const QString &sDBname,
                                        int lTableType, int lTableCode, bool bDisplayOnDesktop)
{
    TraceProcedure(procDirectInsertIntoSysTables);
    m_lastInsertID = 0;
    m_lastInsertTable.clear();
    const SqlDialect *d = SqlDialect::forProvider(currentConnection().dbProvider);
    if (!d) {
        TraceProcedure(-procDirectInsertIntoSysTables, 91, __LINE__, QStringLiteral("No database connection"));
        return 0;
    }
    // Ten characters, of which only the first depends on the caller: "1001100000" when the table
    // shows on the desktop, "0001100000" when it does not.
    const QString options = (bDisplayOnDesktop ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("001100000");
    const QString sql = QStringLiteral("INSERT INTO KS_sysTables (sysCreatedBy,sysCreatedOn,tableLocalName,"
                                       "tableLocalNamePL,tableDBName,tableType,tableCode,primaryColumnID,"
                                       "searchColumnID,tblOptionSet) VALUES (0,")
                        + GetNowDBDateTime(22) + QLatin1Char(',') + d->textLiteral(sLocalName) + QLatin1Char(',')
                        + d->textLiteral(sLocalNamePL) + QLatin1Char(',') + d->textLiteral(sDBname) + QLatin1Char(',')
                        + QString::number(lTableType) + QLatin1Char(',') + QString::number(lTableCode)
                        + QStringLiteral(",0,0,") + d->textLiteral(options) + QStringLiteral(") RETURNING ID");
    SqlResult result;
    if (!RunDirect(sql, &result, procDirectInsertIntoSysTables, __LINE__))
        return -3;
    m_lastInsertID = result.value(0, 0).toString().toInt();
    m_lastInsertTable = QStringLiteral("KS_sysTables");
    return 1;
}

// Returns 0 for a refused name and a failed query as well as for an empty table, so 0 alone does
// not tell them apart.
int sqlQuery::directGetMaxID(const QString &sTableDBName)
{
    TraceProcedure(procDirectGetMaxID);
    if (refuseNames(procDirectGetMaxID, __LINE__, {sTableDBName}))
        return 0;
    SqlResult result;
    if (!RunDirect(QStringLiteral("SELECT MAX(ID) FROM ") + sTableDBName, &result, procDirectGetMaxID, __LINE__))
        return 0;
    // An empty table has no highest identifier: 0, and nothing to report.
    return result.value(0, 0).isValid() ? result.value(0, 0).toString().toInt() : 0;
}

// Gives the first column of the first row; further rows are ignored. An invalid QVariant stands
// for both a failed query and one without rows.
QVariant sqlQuery::directGetValue(const QString &sQuery)
{
    TraceProcedure(procDirectGetValue);
    SqlResult result;
    if (!RunDirect(sQuery, &result, procDirectGetValue, __LINE__))
        return QVariant();
    if (result.rowCount() == 0 || result.columnCount() == 0) {
        // A quiet probe may well find nothing, so the missing row is traced only when error
        // reporting is on.
        if (bDisableErrorReporting)
            return QVariant();
        TraceProcedure(-procDirectGetValue, 3021, __LINE__, QStringLiteral("The query returned no row"));
        return QVariant();
    }
    return result.value(0, 0);
}

// A query that finds no rows still returns 1, so the caller has to look at the row count.
int sqlQuery::directGetRows(const QString &sQuery, SqlResult &rows)
{
    TraceProcedure(procDirectGetRows);
    return RunDirect(sQuery, &rows, procDirectGetRows, __LINE__) ? 1 : -3;
}

// A probe that may fail, for instance where the tables cannot be read, so reporting is off for its
// duration and then put back as it was.
int sqlQuery::directCountSystemTables()
{
    TraceProcedure(procDirectCountSystemTables);
    const SqlDialect *d = SqlDialect::forProvider(currentConnection().dbProvider);
    if (!d)
        return -1;
    const bool quiet = bDisableErrorReporting;
    bDisableErrorReporting = true;
    const QVariant count = directGetValue(d->systemTableCountStatement());
    bDisableErrorReporting = quiet;
    bool ok = false;
    // An invalid QVariant turns into an empty text, which is no number, so ok is false and the
    // answer is -1. A 0 therefore means that the count ran and found none.
    const int n = count.toString().toInt(&ok);
    return ok ? n : -1;
}

// Whatever rows the statement returns are discarded; directGetRows hands them over.
int sqlQuery::directExecute(const QString &sStatement)
{
    TraceProcedure(procDirectExecute);
    SqlResult result;
    return RunDirect(sStatement, &result, procDirectExecute, __LINE__) ? 1 : -3;
}
