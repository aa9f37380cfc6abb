/*
 * Turns a described query (fields, conditions, sort keys, a filter tree, an N-to-N link) into SQL
 * of the bound dialect, runs it and hands out the rows as a data set, single records, a stream or
 * one value. The set methods only collect the description. AssembleSelect then checks the names
 * and writes FROM, select list, WHERE and ORDER BY in that order, because each step leaves joins,
 * filter text and sort targets that later ones read. OpenSelect runs the text or takes a cached
 * result, which getFullDataSet or sqlGetNextRow reads afterwards. A description that cannot be
 * written sets m_refusal, and the statement is refused instead of running with less restriction.
 */
#include "data/query/sqlQuery.h"

#include "common/MousePointer.h"

#include "common/LocaleValues.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/FieldReadRule.h"
#include "data/model/NamedValues.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbRecord.h"
#include "data/query/ConditionText.h"
#include "data/query/FilterTreeText.h"
#include "data/query/KeysetCondition.h"
#include "data/query/QueryResultCache.h"
#include "data/query/RelatedDataQuery.h"
#include "data/query/SearchIndex.h"
#include "data/query/SortKeys.h"
#include "data/query/dbFilter.h"
#include "data/query/SqlDialect.h"
#include "data/query/SqliteDialect.h"
#include "data/query/StatementNames.h"
#include "data/query/StreamedRow.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "values/numericData.h"

#include <QFileInfo>
#include <QPointer>
#include <QSqlDriver>

#include <cmath>

namespace {

// The numbers run on from 5101, so procSqlSelect is 5113 and procBuildConditionSql 5132. An entry
// put in the middle shifts all after it and changes what their trace lines say; add new ones at
// the end. The negative of a number is passed to the trace for an error in that method.
enum ProcNo {
    procCreate = 5101,
    procConnectionObject,
    procSetColumnValue,
    procSetColumnValByName,
    procSelFillColumnList,
    procSelFillColumnListByName,
    procAddAllSelectableColumns,
    procSetWhereCondition,
    procSetWhereConditionByName,
    procSetSortParameter,
    procSetSortParameterByName,
    procSetNtoNfilter,
    procSqlSelect,
    procGetFullDataSet,
    procGetNextRow,
    procResetRecordSet,
    procSingleRowByID,
    procSingleRowDataSetByID,
    procSingleColumnByID,
    procBlobDataByID,
    procGetRowCount,
    procGetLastID,
    procAggregate,
    procGetSumValue,
    procHandleSqlError,
    procBuildNtoNFrom,
    procBuildSelectList,
    procNewJoinAlias,
    procBuildWhereClause,
    procBuildOrderByClause,
    procBuildSelectStatement,
    procBuildConditionSql
};

// Every new local database connection gets the collation and functions the statements use.
const bool sqliteHookInstalled = [] {
    // Runs once, while the static objects of the program are initialised and not when a query is
    // created, so connections opened afterwards find the hook in place.
    SqliteDialect::installSessionHook();
    return true;
}();

// A number read from a text in the C locale (what the engine's own texts are written in).
double plainNumber(const QVariant &value)
{
    // A text that is no number, the empty one included, gives 0.0, so the caller cannot tell a
    // missing value from a stored zero.
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// A row's identifier, owner or state number: the text read as a number, rounded.
int wholeNumber(const QString &text)
{
    bool ok = false;
    QString t = text.trimmed();
    t.replace(localeValues().localeDecimal, QStringLiteral("."));
    const double d = t.toDouble(&ok);
    return ok ? int(std::lround(d)) : 0;
}

} // namespace

// ---- creation and binding ---------------------------------------------------------------

sqlQuery::sqlQuery()
{
    TraceProcedure(procCreate);
    // Mentions the constant so that the compiler does not report it as unused; the hook itself was
    // installed when the constant was initialised.
    Q_UNUSED(sqliteHookInstalled);
    dbConnection &conn = currentConnection();
    // With any other provider number nothing is bound here. Without a dialect the assembling
    // methods return an empty text and sqlSelect returns 1 without running anything, until
    // ConnectionObject binds a usable connection.
    if (conn.dbProvider == 1 || conn.dbProvider == 2) {
        conTarget = &conn;
        m_dialect = SqlDialect::forProvider(conn.dbProvider);
    }
}

// The query owns the dataStore objects its set methods create. The fields in clColumns are not
// deleted, since they belong to the catalogs they were taken from.
sqlQuery::~sqlQuery()
{
    qDeleteAll(clConditions);
    qDeleteAll(clSortKeys);
}

// Connection and dialect have to change together, as the text is written for the one and run on
// the other. A null connection clears both, and runOnConnection then fails with "No database
// connection". The query keeps the bare pointer, so the connection must outlive its use here.
void sqlQuery::ConnectionObject(dbConnection *conn)
{
    TraceProcedure(procConnectionObject);
    conTarget = conn;
    m_dialect = conn ? SqlDialect::forProvider(conn->dbProvider) : nullptr;
}

const SqlDialect *sqlQuery::dialect() const
{
    return m_dialect;
}

void sqlQuery::CleanRecSetCache()
{
    QueryResultCache::clear();
}

// A null table gives a null field, which lets the callers pass on an unset defaultTable and test
// just the result.
dbColumn *sqlQuery::columnOf(dbTable *table, const QString &colDBname) const
{
    return table ? table->GetColumnObjectFromDBName(colDBname) : nullptr;
}

// ---- describing a statement -------------------------------------------------------------

void sqlQuery::insertUpdateSetColumnValue(dbColumn *targetColumn, const QVariant &dataValue)
{
    TraceProcedure(procSetColumnValue);
    if (!targetColumn)
        return;
    targetColumn->Value = dataValue;
    clColumns.append(targetColumn);
}

// Without a targetTable the name is looked up in defaultTable. A second value for the same field
// replaces the first and keeps its place in the list. An unknown name changes nothing and leaves
// no error in the trace.
void sqlQuery::insertUpdateSetColumnValByName(const QString &sTargetColDBName, const QVariant &dataValue,
                                              dbTable *targetTable)
{
    TraceProcedure(procSetColumnValByName);
    dbColumn *column = columnOf(targetTable ? targetTable : defaultTable, sTargetColDBName);
    if (!column)
        return;
    column->Value = dataValue;
    if (!clColumns.contains(column))
        clColumns.append(column);
}

// Two kinds of field are kept out of the list, by dataType 61 and displayType 3, so a caller
// cannot select them through this method. Duplicates are found by ID and not by pointer, so two
// objects of one field count as the same.
void sqlQuery::selFillColumnList(dbColumn *selColumn)
{
    TraceProcedure(procSelFillColumnList);
    if (!selColumn || selColumn->dataType == 61 || selColumn->displayType == 3)
        return;
    for (const dbColumn *listed : std::as_const(clColumns)) {
        if (listed->ID == selColumn->ID)
            return;
    }
    clColumns.append(selColumn);
}

void sqlQuery::selFillColumnListByName(const QString &targetColDBName, dbTable *parentTable)
{
    TraceProcedure(procSelFillColumnListByName);
    if (dbColumn *column = columnOf(parentTable ? parentTable : defaultTable, targetColDBName))
        selFillColumnList(column);
}

// The list is emptied before the table is tested, so a null table leaves no fields at all. Each
// field passes through selFillColumnList, which drops the kinds it does not list.
void sqlQuery::AddAllSelectableColumns(dbTable *targetTable)
{
    TraceProcedure(procAddAllSelectableColumns);
    clColumns.clear();
    if (!targetTable)
        return;
    for (dbColumn *column : targetTable->dbColsByID)
        selFillColumnList(column);
}

// A logicParam of 0 is stored as 1, the AND group; 2 puts the condition in the OR group. Any other
// number is kept here and makes BuildWhereClause refuse the statement. The column is not tested,
// unlike in setWhereConditionByName.
void sqlQuery::setWhereCondition(dbColumn *targetColumn, int compType, const QVariant &compItem, int logicParam)
{
    TraceProcedure(procSetWhereCondition);
    auto *condition = new dataStore;
    condition->condColumn = targetColumn;
    condition->condCompType = compType;
    condition->condCompValue = compItem;
    condition->condJoin = logicParam == 0 ? 1 : logicParam;
    clConditions.append(condition);
}

void sqlQuery::setWhereCondition(dbColumn *targetColumn, int compType, dbColumn *compColumn, int logicParam)
{
    TraceProcedure(procSetWhereCondition);
    auto *condition = new dataStore;
    condition->condColumn = targetColumn;
    condition->condCompType = compType;
    condition->condCompColumn = compColumn;
    // A literal 0 as the value picks this overload: a field that is not a text compares with
    // the number 0 (a text field with the empty text, as before).
    if (!compColumn && targetColumn && targetColumn->actualDataType() != 1 && targetColumn->actualDataType() != 2)
        condition->condCompValue = 0;
    condition->condJoin = logicParam == 0 ? 1 : logicParam;
    clConditions.append(condition);
}

// Relies on setWhereCondition appending exactly one condition, so that last() is the one just
// made. The flag makes BuildWhereClause wrap its text with readableOnly, which limits it to
// records where the user may read the field.
void sqlQuery::setReadableWhereCondition(dbColumn *targetColumn, int compType, const QVariant &compItem,
                                         int logicParam)
{
    setWhereCondition(targetColumn, compType, compItem, logicParam);
    clConditions.last()->condOnReadable = true;
}

// The first value goes into an ordinary condition and the others into condOrValues: 3, 5, 8 gives
// the condition value 3 and the further values 5 and 8, which BuildConditionSql joins by OR. An
// empty list still adds a condition, with an invalid value.
void sqlQuery::setWhereConditionOneOf(dbColumn *targetColumn, const QVariantList &values, int logicParam)
{
    setWhereCondition(targetColumn, 1, values.value(0), logicParam);
    clConditions.last()->condOrValues = values.mid(1);
}

void sqlQuery::setWhereConditionByName(dbTable *parentTable, const QString &targetColumnName, int compType,
                                       const QVariant &compObject, int logicParam)
{
    TraceProcedure(procSetWhereConditionByName);
    dbColumn *column = columnOf(parentTable, targetColumnName);
    if (!column) {
        TraceProcedure(-procSetWhereConditionByName, 91, __LINE__,
                       QStringLiteral("Unknown field for a condition: ") + targetColumnName);
        // Leaving the condition out would make the query read more rows than the caller asked for.
        // The flag has BuildWhereClause refuse every statement of this query until
        // clearWhereConditions is called.
        m_conditionRefused = true;
        return;
    }
    auto *condition = new dataStore;
    condition->condColumn = column;
    condition->condCompType = compType;
    condition->condCompValue = compObject;
    condition->condJoin = logicParam == 0 ? 1 : logicParam;
    clConditions.append(condition);
}

// Clears the refusal left by an unknown field name as well, so the query can be described anew.
// Fields, sort keys, the filter tree and the N-to-N link stay as they are.
void sqlQuery::clearWhereConditions()
{
    qDeleteAll(clConditions);
    clConditions.clear();
    m_conditionRefused = false;
}

// The order of the calls is the priority of the keys: the first key decides, later ones order the
// rows that are equal in it. A null field adds no key.
void sqlQuery::setSortParameter(dbColumn *targetColumn, int sortDirect)
{
    TraceProcedure(procSetSortParameter);
    if (!targetColumn)
        return;
    auto *key = new dataStore;
    key->sortColumn = targetColumn;
    key->sortDirection = sortDirect;
    clSortKeys.append(key);
}

void sqlQuery::setReadableSortParameter(dbColumn *targetColumn, int sortDirect)
{
    // A field the user may read in no record orders nothing.
    if (!targetColumn || FieldReadRule::readableRows(targetColumn) == FieldReadRule::NoRows)
        return;
    // The field is known not to be null here, so setSortParameter has appended a key and last() is
    // that key. Without the test above, last() could mark an earlier key or fail on an empty list.
    setSortParameter(targetColumn, sortDirect);
    clSortKeys.last()->sortOnReadable = true;
}

void sqlQuery::setSortParameterByName(dbTable *parentTable, const QString &targetColumnName, int sortDirect)
{
    TraceProcedure(procSetSortParameterByName);
    if (dbColumn *column = columnOf(parentTable ? parentTable : defaultTable, targetColumnName))
        setSortParameter(column, sortDirect);
}

// The link stays in force for every statement assembled afterwards; a null xColumn takes it away.
// It restricts the rows to those linked with targetRowID and is written by BuildNtoNFrom.
void sqlQuery::setNtoNfilter(dbColumn *xColumn, int targetRowID)
{
    TraceProcedure(procSetNtoNfilter);
    xNtoNColumn = xColumn;
    xNtoNRowID = targetRowID;
}

// ---- running ----------------------------------------------------------------------------

bool sqlQuery::runStatementShowingBusy(const QString &sql, SqlResult *result, const SqlRowHandler *eachRow)
{
    // The two pointer calls below have to stay a pair. The second follows the statement whether it
    // succeeded or failed, so do not put a return between them.
    if (!bShowHourGlassOnQuery)
        return runStatement(sql, result, eachRow);
    PushPopMousePointer(11);
    const bool ok = runStatement(sql, result, eachRow);
    PushPopMousePointer(-1);
    return ok;
}

bool sqlQuery::runStatement(const QString &sql, SqlResult *result, const SqlRowHandler *eachRow)
{
    return runOnConnection(sql, result, [&](bool mayReconnect) {
        return eachRow ? conTarget->ExecuteRows(sql, *eachRow, mayReconnect) : conTarget->Execute(sql, mayReconnect);
    });
}

// Keeps the text as the last statement, even when no connection is bound, and fills result in
// every case. On false the error has already been through HandleSqlError, so a caller need not
// report it again.
bool sqlQuery::runOnConnection(const QString &sql, SqlResult *result,
                               const std::function<SqlResult(bool mayReconnect)> &execute)
{
    m_lastStatement = sql;
    if (!conTarget || !m_dialect) {
        *result = SqlResult();
        result->errorText = QStringLiteral("No database connection");
        setLastErrorText(result->errorText);
        HandleSqlError(sql, *result);
        return false;
    }
    *result = ExecuteAllowingOneReconnect(execute);
    if (result->ok)
        return true;
    HandleSqlError(sql, *result);
    return false;
}

SqlResult sqlQuery::ExecuteAllowingOneReconnect(const std::function<SqlResult(bool mayReconnect)> &execute)
{
    // The connection repairs a broken connection by one reconnect when no transaction is open;
    // this instance allows that once. A reconnect shows as the driver of the connection being
    // replaced (or a connection that was closed being opened); only a statement that may
    // reconnect looks (statements inside a transaction never do).
    const bool mayReconnect = !bRetryDone && conTarget->lTransactionDepth() == 0;
    // When the statement may not reconnect, the connection is not looked at: wasAlive is simply
    // true and the driver pointer stays null, and the test after the run skips both.
    const bool wasAlive = !mayReconnect || conTarget->isAlive();
    // A QPointer becomes null by itself when its object is destroyed. A driver that was there
    // before the run and is gone after it shows that the connection was replaced meanwhile.
    QPointer<QSqlDriver> driver = mayReconnect && wasAlive ? conTarget->database().driver() : nullptr;
    SqlResult result = execute(mayReconnect);
    // A connection that was already closed uses up the one retry even if the statement then
    // failed. That keeps a query from reopening a dead connection again and again.
    if (mayReconnect && (!wasAlive || driver.isNull()))
        bRetryDone = true;
    return result;
}

void sqlQuery::HandleSqlError(const QString &sql, const SqlResult &result)
{
    // The connection has already written the error log and the last error text.
    TraceProcedure(procHandleSqlError);
    if (conTarget && conTarget->dbProvider == 1 && !QFileInfo(conTarget->getLocalDBfullPath()).isFile())
        return;  // a missing database file is not reported
    if (bDisableErrorReporting)
        return;
    // A code that is not a whole number, or is empty, is traced as -1: "1205" gives 1205, while a
    // state such as "HY000" gives -1.
    bool numeric = false;
    int errNo = result.errorCode.toInt(&numeric);
    if (!numeric)
        errNo = -1;
    // Only the text of a select goes to the trace; for any other statement an empty text takes its
    // place. The first six characters decide, so a select must start with the word itself, without
    // a blank or bracket before it.
    const bool isSelect = sql.left(6).toUpper() == QLatin1String("SELECT");
    TraceProcedure(0, errNo, 0, result.errorText, isSelect ? sql : QString());
}

// Lets go of this query's share of the result; a copy held by QueryResultCache lives on. eofStatus
// and fetchedRowCount are not touched here, so the callers set them.
void sqlQuery::closeResult()
{
    m_result.reset();
    m_resultIsEngineValues = false;
    m_resultOpen = false;
    m_resultRow = 0;
}

namespace {

// The values of a result in the system's text form, bytes kept as bytes.
std::shared_ptr<const SqlResult> asTextResult(SqlResult &&result)
{
    for (QVariantList &column : result.matrix) {
        for (QVariant &cell : column) {
            // A text stays as it is: most cells are texts, and each is left untouched.
            if (cell.typeId() != QMetaType::QString || cell.isNull())
                cell = SqlDialect::valueText(cell);
        }
    }
    // Const because OpenSelect hands the same object to QueryResultCache: several queries can read
    // it at once, and a change by one would show in all of them.
    return std::make_shared<const SqlResult>(std::move(result));
}

} // namespace

// ---- assembly ---------------------------------------------------------------------------

QString sqlQuery::ownRef(const dbColumn *column) const
{
    // The reference uses the table's own name, which fits the base table of the FROM. A joined
    // table is addressed by its alias instead, since the same table can be joined more than once.
    if (!column)
        return QString();
    const QString table = column->parentTable ? column->parentTable->dbName : QString();
    return table + QLatin1Char('.') + column->colDBname;
}

QString sqlQuery::readableOnly(const QString &text, const dbColumn *column, const QString &alias) const
{
    if (text.isEmpty() || !column)
        return text;
    // The built-in and system fields carry no rights of their own, and no search offers the
    // system's internal ones: a condition on them is the system's own (the Message Box's shared
    // view compares its owner field) and holds as written.
    if (column->columnType == 3 || column->columnType == 4)
        return text;
    const FieldReadRule::Rows rows = readableRowsKept(column, alias);
    if (rows == FieldReadRule::AllRows)
        return text;
    const dbColumn *owner = column->parentTable ? column->parentTable->recOwnerColumn : nullptr;
    // The test stays empty when the user may read the field in no record, or when the catalog has
    // no owner field to compare. Otherwise it compares the owner with the current user, through
    // the alias if the field belongs to a joined table.
    QString test;
    if (rows != FieldReadRule::NoRows && owner) {
        const QString ownerRef = alias.isEmpty() ? ownRef(owner) : alias + QLatin1Char('.') + owner->colDBname;
        test = SqlDialect::ownerTest(ownerRef, currentUserID(), rows == FieldReadRule::OwnRows);
    }
    return SqlDialect::onlyInRecords(text, test);
}

// Finds out from the conditions alone whose records the statement can return. The result is
// narrowed bit by bit: owner equal to the user (type 1) leaves OwnRows, owner different from the
// user (type 6) leaves OtherRows. A condition in the OR group proves nothing, as another
// alternative may admit other owners, and neither does one with several values.
FieldReadRule::Rows sqlQuery::ownerRowsKept(const dbTable *catalog) const
{
    const dbColumn *owner = catalog ? catalog->recOwnerColumn : nullptr;
    int kept = FieldReadRule::AllRows;
    if (!owner)
        return FieldReadRule::AllRows;
    for (const dataStore *condition : std::as_const(clConditions)) {
        // Only a plain comparison of the owner with the user in the AND group keeps rows.
        if (condition->condJoin != 1 || !condition->condColumn || condition->condColumn->ID != owner->ID
            || condition->condCompColumn || condition->condOnReadable || !condition->condOrValues.isEmpty())
            continue;
        bool whole = false;
        // toInt gives 0 for a value that is no number, and that could equal the current user's
        // identifier. The check of whole rules such a value out.
        if (condition->condCompValue.toInt(&whole) != currentUserID() || !whole)
            continue;
        if (condition->condCompType == 1)
            kept &= FieldReadRule::OwnRows;
        else if (condition->condCompType == 6)
            kept &= FieldReadRule::OtherRows;
    }
    return FieldReadRule::Rows(kept);
}

FieldReadRule::Rows sqlQuery::readableRowsKept(const dbColumn *column, const QString &alias) const
{
    const FieldReadRule::Rows rows = FieldReadRule::readableRows(column);
    // A joined table's rows are not restricted by conditions on the owner of the base catalog, so
    // with an alias the rule is returned as it stands.
    if (!alias.isEmpty() || rows == FieldReadRule::AllRows)
        return rows;
    // Where the statement keeps only the user's own records (or only the others'), the rule's
    // owner test is true (or false) in every row it reads: written out, it would only keep the
    // engine from the index of the field.
    const int kept = ownerRowsKept(column->parentTable);
    // The first test asks whether every row kept is readable, the second whether none is. If the
    // rule allows own records and a condition keeps own records, nothing kept lies outside the
    // rule and it can be dropped. If the condition keeps the others' records instead, the two
    // share nothing and the answer is NoRows.
    if ((kept & ~rows) == 0)
        return FieldReadRule::AllRows;
    if ((kept & rows) == 0)
        return FieldReadRule::NoRows;
    return rows;
}

QString sqlQuery::readableTitle(const QString &item, const dbColumn *relationship, const QString &alias) const
{
    if (bTitlesOfEveryRecord)
        return item;
    const FieldReadRule::Rows rows = FieldReadRule::readableTitles(relationship);
    if (rows == FieldReadRule::AllRows)
        return item;
    // The title is empty where the user may not read it, so that it neither shows nor decides
    // the order of a sort by the field.
    const dbColumn *owner = relationship->xRefTable->recOwnerColumn;
    // The test starts as one that is true in no record, so the title is empty when nothing may be
    // read or the related catalog has no owner field. relationship must have an xRefTable;
    // BuildSelectList checks that before it calls.
    QString test = QStringLiteral("1=0");
    if (rows != FieldReadRule::NoRows && owner)
        test = SqlDialect::ownerTest(alias + QLatin1Char('.') + owner->colDBname, currentUserID(),
                                     rows == FieldReadRule::OwnRows);
    return SqlDialect::valueInRecords(item, test);
}

bool sqlQuery::isTextColumn(const dbColumn *column) const
{
    if (!column)
        return false;
    const int type = column->dbDataType();
    return type == 1 || type == 2;
}

// Must run before each assembly. Aliases start again at 1, so the same description gives the same
// text each time, and the result cache finds its entries by that text. What the caller described,
// such as fields, conditions and keys, is left alone.
void sqlQuery::ResetStatementText()
{
    m_refusal.clear();
    aliasCount = 0;
    sSelectText.clear();
    sFromText.clear();
    sWhereText.clear();
    sOrderText.clear();
    sNtoNText.clear();
    sFilterText.clear();
    sPageFromText.clear();
    m_baseFromText.clear();
    m_fromJoins.clear();
    m_selectItems.clear();
    m_orderExpressions.clear();
    m_orderValueItems.clear();
    m_orderKeys.clear();
    m_orderKeysStored.clear();
    m_keyColumn = -1;
    m_keyPositions.clear();
    m_countColumn = -1;
}

// One counter serves all prefixes, so no number repeats within a statement: a related catalog and
// an option list joined one after the other get ks_xMask1 and ks_oMask2. Kind 0 is used for
// related catalogs, 1 for option lists, 2 for files and 4 for the N-to-N table. An unknown kind or
// a used-up counter gives an empty text and an error in the trace.
QString sqlQuery::NewJoinAlias(int kind)
{
    TraceProcedure(procNewJoinAlias);
    static const char *const prefixes[] = {"ks_xMask", "ks_oMask", "ks_bMask", "ks_fMask", "ks_nMask"};
    if (kind < 0 || kind > 4 || aliasCount >= 32767) {
        TraceProcedure(-procNewJoinAlias, 6, __LINE__, QStringLiteral("No further join alias"));
        return QString();
    }
    ++aliasCount;
    return QLatin1String(prefixes[kind]) + QString::number(aliasCount);
}

QString sqlQuery::EncloseJoinedFrom(const QString &text) const
{
    return RelatedDataQuery::encloseJoinedFrom(text);
}

// For joins the conditions need. The empty alias marks them for BuildIdentifiersFrom, which then
// takes them in every case. They are not added to sPageFromText: the outer select of a page reads
// rows already chosen, and a join to a many side would repeat them.
void sqlQuery::AppendJoin(const QString &joinText)
{
    sFromText = EncloseJoinedFrom(sFromText) + joinText;
    m_fromJoins.append({joinText, QString()});
}

// For joins that fetch something to show or sort by. They go into both FROM texts, because the
// outer select of a page reads the same select list. The alias is kept so that
// BuildIdentifiersFrom can tell whether a sort key needs the join.
void sqlQuery::AppendSelectJoin(const QString &joinText, const QString &alias)
{
    sFromText = EncloseJoinedFrom(sFromText) + joinText;
    sPageFromText = EncloseJoinedFrom(sPageFromText) + joinText;
    m_fromJoins.append({joinText, alias});
}

QString sqlQuery::BuildIdentifiersFrom() const
{
    // The joins of the conditions always; of the select list's joins those the sort keys read,
    // with the joins they in turn start from.
    auto reads = [](const QString &text, const QString &alias) {
        // The dot belongs to the search: without it ks_xMask1 would also be found in ks_xMask12,
        // and a join nobody reads would be taken.
        return text.contains(alias + QLatin1Char('.'));
    };
    QList<bool> taken(m_fromJoins.size(), false);
    for (int i = 0; i < m_fromJoins.size(); ++i)
        taken[i] = m_fromJoins.at(i).alias.isEmpty() || reads(sOrderText, m_fromJoins.at(i).alias);
    // Repeats until a pass adds nothing. If a key reads ks_xMask2 and its join starts from
    // ks_xMask1, the first is taken for the key and the second because the join text reads it.
    // Each further pass needs a new join, so the loop ends.
    for (bool grown = true; grown;) {
        grown = false;
        for (int i = 0; i < m_fromJoins.size(); ++i) {
            if (!taken.at(i))
                continue;
            for (int k = 0; k < m_fromJoins.size(); ++k) {
                if (!taken.at(k) && reads(m_fromJoins.at(i).text, m_fromJoins.at(k).alias)) {
                    taken[k] = true;
                    grown = true;
                }
            }
        }
    }
    // The joins are added in the order they were made, not in the order they were found, because a
    // join may refer only to tables that stand before it.
    QString from = m_baseFromText;
    for (int i = 0; i < m_fromJoins.size(); ++i) {
        if (taken.at(i))
            from = EncloseJoinedFrom(from) + m_fromJoins.at(i).text;
    }
    return from;
}

void sqlQuery::BuildNtoNFrom()
{
    TraceProcedure(procBuildNtoNFrom);
    const dbColumn *f = xNtoNColumn;
    if (!f || !f->xRefTable || !f->xRefCounterColumn) {
        TraceProcedure(-procBuildNtoNFrom, 91, __LINE__, QStringLiteral("Incomplete N-to-N relationship"));
        return;
    }
    const QString X = f->xRefTable->dbName;
    const QString a = NewJoinAlias(4);
    const QString rowID = QString::number(xNtoNRowID);
    // A link between two fields is stored under the lower of their two identifiers, and the row on
    // that field's side is the primary one. For field 12 with counterpart 30 and row 7 the test is
    // xNtoNColumnID = 12 and primaryTableRowID = 7. Seen from field 30, it is xNtoNColumnID = 12
    // again, but secondaryTableRowID = 7. The other row column joins the listed catalog.
    if (f->ID < f->xRefCounterColumn->ID) {
        sFromText = X + QStringLiteral(" INNER JOIN KS_sysNtoN AS ") + a + QStringLiteral(" ON ") + X
                    + QStringLiteral(".ID = ") + a + QStringLiteral(".secondaryTableRowID ");
        sNtoNText = a + QStringLiteral(".xNtoNColumnID = ") + QString::number(f->ID) + QStringLiteral(" AND ") + a
                    + QStringLiteral(".primaryTableRowID = ") + rowID;
    } else {
        sFromText = X + QStringLiteral(" INNER JOIN KS_sysNtoN AS ") + a + QStringLiteral(" ON ") + X
                    + QStringLiteral(".ID = ") + a + QStringLiteral(".primaryTableRowID ");
        sNtoNText = a + QStringLiteral(".xNtoNColumnID = ") + QString::number(f->xRefCounterColumn->ID)
                    + QStringLiteral(" AND ") + a + QStringLiteral(".secondaryTableRowID = ") + rowID;
    }
}

void sqlQuery::BuildBaseFrom(dbTable *targetTable)
{
    // The FROM of a page's outer select is the catalog alone even when a link restricts the list,
    // since the identifiers inside have already applied the link. m_baseFromText keeps the start
    // with the link, before other joins, for BuildIdentifiersFrom.
    sPageFromText = targetTable ? targetTable->dbName : QString();
    if (xNtoNColumn)
        BuildNtoNFrom();
    else
        sFromText = sPageFromText;
    m_baseFromText = sFromText;
}

void sqlQuery::OrderSelectColumns()
{
    // Relationship fields (dataType 40) come first, the others follow, both in their given order.
    // BuildSelectList depends on it: a computed field can reuse the join of a relationship only if
    // that field was handled before it. clColumns itself is reordered, because the readers match
    // result columns to it by position.
    QList<dbColumn *> ordered;
    for (dbColumn *column : std::as_const(clColumns)) {
        if (column->dataType == 40)
            ordered.append(column);
    }
    for (dbColumn *column : std::as_const(clColumns)) {
        if (column->dataType != 40)
            ordered.append(column);
    }
    clColumns = ordered;
}

// Tells the sort key of this field to order by what is shown, such as a title, instead of the
// stored number. BuildOrderByClause reads it, so the select list has to be built first. Only the
// first key of a field is changed; a field without a key is passed over.
void sqlQuery::SetSortTarget(const dbColumn *column, const QString &target, bool isText)
{
    for (dataStore *key : std::as_const(clSortKeys)) {
        if (key->sortColumn && key->sortColumn->ID == column->ID) {
            key->sortFinalTarget = target;
            m_sortTargetIsText.insert(key, isText);
            return;
        }
    }
}

QString sqlQuery::BuildFilterSql(dbFilter *item)
{
    if (!item || !filterList || !m_dialect)
        return QString();
    QList<FilterTreeItem> items;
    int position = -1;
    // Null entries are left out, so the position is counted in items and can be lower than the
    // index in filterList. It stays -1 if the item asked for is not in the list.
    for (const dbFilter *filter : *filterList) {
        if (!filter)
            continue;
        if (filter == item)
            position = int(items.size());
        FilterTreeItem node;
        node.itemIndex = filter->itemIndex;
        node.parentIndex = filter->parentIndex;
        node.isLogicOperator = filter->isLogicOperator;
        node.logicType = filter->logicType;
        node.targetColumn[0] = filter->targetColumn1;
        node.targetColumn[1] = filter->targetColumn2;
        node.targetColumn[2] = filter->targetColumn3;
        node.targetColumn[3] = filter->targetColumn4;
        node.compType = filter->compType;
        node.compValue = filter->compValue;
        items.append(node);
    }
    // The tree writes its conditions, aliases and joins through this query. Its aliases therefore
    // share the counter with the other joins, and its joins land in sFromText while the text is
    // being built.
    FilterTreeText tree(
        items, xFilterObjectRowID,
        [this](const dataStore &condition, const QString &alias, QString *failure) {
            return BuildConditionSql(condition, alias, failure);
        },
        [this](int kind) { return NewJoinAlias(kind); }, [this](const QString &join) { AppendJoin(join); });
    if (bFilterOnReadableValues) {
        tree.setReadRule([this](const QString &text, const dbColumn *field, const QString &alias) {
            return readableOnly(text, field, alias);
        });
    }
    // The read rule has to be set before this call, and failed(), failure() and joined() tell
    // about the build just done, so they are asked after it.
    const QString text = tree.BuildFilterSql(position);
    if (tree.failed())
        RefuseStatement(QStringLiteral("A condition of the filter cannot be written: ") + tree.failure());
    // A join to the many side of a relationship can repeat a record.
    if (tree.joined())
        bDistinctRows = true;
    return text;
}

QString sqlQuery::BuildSelectList(dbTable *targetTable)
{
    TraceProcedure(procBuildSelectList);
    OrderSelectColumns();
    // The filter is written before the select list's joins and its text kept for BuildWhereClause.
    // This early place also matters for bDistinctRows, which a joining filter sets and
    // BuildSelectStatement reads. Item 0 is taken as the root of the tree.
    if (filterList && !filterList->isEmpty())
        sFilterText = BuildFilterSql(filterList->at(0));

    auto listed = [this](const dbColumn *wanted) {
        for (const dbColumn *c : std::as_const(clColumns)) {
            if (c->ID == wanted->ID)
                return true;
        }
        return false;
    };
    // The identifier, status and owner are read even if nobody asked for them, because
    // sqlGetNextRow fills the record's ID, actStatus and ownerID from them. They are added at the
    // end of clColumns and stay there, so a caller sees more fields afterwards than it listed.
    bool hasID = false;
    for (const dbColumn *c : std::as_const(clColumns)) {
        if (c->colDBname == QLatin1String("ID"))
            hasID = true;
    }
    if (!hasID) {
        if (dbColumn *idColumn = targetTable->dbColsByName.value(QStringLiteral("ID")))
            clColumns.append(idColumn);
    }
    if (targetTable->recStatusColumn && !listed(targetTable->recStatusColumn))
        clColumns.append(targetTable->recStatusColumn);
    if (targetTable->recOwnerColumn && !listed(targetTable->recOwnerColumn))
        clColumns.append(targetTable->recOwnerColumn);

    QStringList items;
    // With stored values only, each item is the field's own reference and no join is made, so
    // titles, file names and option list orders are not read.
    if (!selectNamedValues) {
        for (const dbColumn *c : std::as_const(clColumns))
            items << ownRef(c);
        m_selectItems = items;
        return items.join(QStringLiteral(", "));
    }

    // The join alias of each relationship field's select-list position (from 1); a list holds
    // few.
    QList<std::pair<int, QString>> relationAlias;
    const auto aliasAt = [&relationAlias](int position) {
        for (const auto &alias : std::as_const(relationAlias)) {
            if (alias.first == position)
                return alias.second;
        }
        return QString();
    };
    // Select items that belong to no field. They are put after all fields, so that item i of the
    // list stays the value of clColumns.at(i).
    QStringList extras;
    for (int i = 0; i < clColumns.size(); ++i) {
        const dbColumn *f = clColumns.at(i);
        const QString own = ownRef(f);
        const int position = i + 1;
        if (f->dataType == 40 && f->xRefTable && f->xRefDisplayColumn) {
            // An outer join, so that a record without a related row is still listed, with a
            // missing title. The sort key gets the same expression as the select list, including
            // the read rule, so a title the user may not see cannot be inferred from the record's
            // place.
            const QString r = NewJoinAlias(0);
            const QString item = readableTitle(r + QLatin1Char('.') + f->xRefDisplayColumn->colDBname, f, r);
            AppendSelectJoin(QStringLiteral(" LEFT OUTER JOIN ") + f->xRefTable->dbName + QStringLiteral(" AS ") + r
                                 + QStringLiteral(" ON ") + r + QStringLiteral(".ID ") + QStringLiteral("= ") + own,
                             r);
            SetSortTarget(f, item, isTextColumn(f->xRefDisplayColumn));
            relationAlias.append({position, r});
            items << item;
        } else if (f->dataType == 30) {
            // The item itself is the stored number in both cases. The option list is joined only
            // if the field is a sort key, as it is needed just for listOrder, by which the options
            // sort instead of by their number.
            bool sorted = false;
            for (const dataStore *key : std::as_const(clSortKeys)) {
                if (key->sortColumn && key->sortColumn->ID == f->ID)
                    sorted = true;
            }
            if (sorted) {
                const QString r = NewJoinAlias(1);
                AppendSelectJoin(QStringLiteral(" LEFT OUTER JOIN KS_sysOptionLists AS ") + r + QStringLiteral(" ON ") + r
                                     + QStringLiteral(".ID ") + QStringLiteral("= ") + own,
                                 r);
                extras << r + QStringLiteral(".listOrder");
                SetSortTarget(f, r + QStringLiteral(".listOrder"), false);
            }
            items << own;
        } else if (f->dataType == 60) {
            // Shows and sorts by the file's name instead of its identifier. The outer join keeps
            // records without a file.
            const QString r = NewJoinAlias(2);
            const QString item = r + QStringLiteral(".fOrigFileName");
            AppendSelectJoin(QStringLiteral(" LEFT OUTER JOIN KS_sysFiles AS ") + r + QStringLiteral(" ON ") + r
                                 + QStringLiteral(".ID ") + QStringLiteral("= ") + own,
                             r);
            SetSortTarget(f, item, true);
            items << item;
        } else if (f->dataType == 16 && f->optMathTask == 3) {
            const QList<dbColumn *> path = f->GetMathXrefDataPathCols();
            const dbColumn *data = f->GetMathXrefDataColumn();
            // With an incomplete path the field's own reference is listed and no join is made. An
            // item must be added all the same, or all later values would move to the wrong field.
            if (!data || path.isEmpty() || path.contains(nullptr)) {
                items << own;
                continue;
            }
            // Position counted from 1, so 0 means that no join can be reused. A path of one step
            // whose relationship is already in the list reads from that join instead of joining
            // the same row twice.
            int shownAt = 0;
            if (path.size() == 1) {
                for (int k = 0; k < clColumns.size(); ++k) {
                    if (clColumns.at(k)->ID == path.first()->ID && !aliasAt(k + 1).isEmpty())
                        shownAt = k + 1;
                }
            }
            if (shownAt > 0) {
                items << aliasAt(shownAt) + QLatin1Char('.') + data->colDBname;
            } else {
                // Each join starts from the one before. A path p1, p2 from catalog A gives
                // ks_xMask1.ID=A.p1, then ks_xMask2.ID=ks_xMask1.p2, and the value is read from
                // ks_xMask2. The aliases in these texts are what BuildIdentifiersFrom follows back
                // to the first join.
                QString base = f->parentTable ? f->parentTable->dbName : QString();
                for (const dbColumn *p : path) {
                    const QString r = NewJoinAlias(0);
                    AppendSelectJoin(QStringLiteral(" LEFT OUTER JOIN ") + (p->xRefTable ? p->xRefTable->dbName : QString())
                                         + QStringLiteral(" AS ") + r + QStringLiteral(" ON ") + r + QStringLiteral(".ID=")
                                         + base + QLatin1Char('.') + p->colDBname,
                                     r);
                    base = r;
                }
                const QString item = base + QLatin1Char('.') + data->colDBname;
                SetSortTarget(f, item, isTextColumn(data));
                items << item;
            }
        } else {
            items << own;
        }
    }
    // The extras are counted too: BuildSelectStatement takes the size of this list as the position
    // of the next column it adds.
    m_selectItems = items + extras;
    return m_selectItems.join(QStringLiteral(", "));
}

// The groups a, b and c, d give (a AND b) AND (c OR d). The parentheses matter because AND binds
// more tightly than OR: without them d alone would admit a row. Two empty groups give an empty
// text.
QString sqlQuery::JoinConditionGroups(const QStringList &andGroup, const QStringList &orGroup)
{
    QString where;
    if (!andGroup.isEmpty())
        where = QLatin1Char('(') + andGroup.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    if (!orGroup.isEmpty()) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        where += QLatin1Char('(') + orGroup.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return where;
}

QString sqlQuery::BuildWhereClause()
{
    TraceProcedure(procBuildWhereClause);
    // A condition that cannot be written refuses the statement: left out, it would widen the
    // result. Only an operator without a text of its own is left out.
    if (m_conditionRefused)
        RefuseStatement(QStringLiteral("A condition names a field its catalog does not hold"));
    QStringList andGroup, orGroup;
    // The OR group's conditions and their texts before the readable-value rule: what the search
    // index narrows.
    QList<const dataStore *> orConditions;
    QStringList orTexts;
    for (const dataStore *condition : std::as_const(clConditions)) {
        if (condition->condJoin != 1 && condition->condJoin != 2) {
            RefuseStatement(QStringLiteral("A condition joined neither by AND nor by OR"));
            continue;
        }
        QString failure;
        QString text = BuildConditionSql(*condition, QString(), &failure);
        if (!failure.isEmpty())
            RefuseStatement(failure);
        if (text.isEmpty())
            continue;
        // The two lists are filled side by side, so text i belongs to condition i. The text is
        // taken before readableOnly wraps it, as the index needs the plain condition.
        if (condition->condJoin == 2) {
            orConditions << condition;
            orTexts << text;
        }
        if (condition->condOnReadable) {
            // A comparison of two fields needs both to be readable, so the text is wrapped once
            // for each. Otherwise the outcome would tell something about the field the user may
            // not read.
            text = readableOnly(text, condition->condColumn, QString());
            if (condition->condCompColumn)
                text = readableOnly(text, condition->condCompColumn, QString());
        }
        (condition->condJoin == 1 ? andGroup : orGroup) << text;
    }
    QString where = JoinConditionGroups(andGroup, orGroup);
    // The records the search index finds for the OR group, which alone decides among them.
    if (conTarget && m_dialect && m_refusal.isEmpty()) {
        const QString narrowed = SearchIndex::narrowing(*m_dialect, *conTarget, orConditions, orTexts);
        if (!narrowed.isEmpty())
            where += QStringLiteral(" AND ") + narrowed;
    }
    // The filter and the link each restrict further, so they are joined by AND. Both texts must
    // already be there: the link's from BuildBaseFrom, the filter's from BuildSelectList or
    // AssembleAggregateFrom.
    if (!sFilterText.isEmpty()) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        where += sFilterText;
    }
    if (!sNtoNText.isEmpty()) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        where += QLatin1Char('(') + sNtoNText + QLatin1Char(')');
    }
    return where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where;
}

QString sqlQuery::BuildOrderByClause(dbTable *targetTable, bool paged)
{
    TraceProcedure(procBuildOrderByClause);
    if (!m_dialect)
        return QString();
    QStringList keys;
    bool hasIDKey = false;
    // A page read backwards (from the end, or before a known row) writes every key reversed.
    const bool backwards = m_seek && m_seek->backwards();
    // Adds one key to all the parallel lists, so that index k means the same key in each; keyItems
    // and seekValues rely on that. Any direction but -1 counts as ascending. For a backwards page
    // a descending key is written ascending and the reverse, while m_orderKeys keeps the direction
    // of the list itself, from which the seek condition is built.
    auto addKey = [&](const QString &target, bool isText, int direction, bool nullable, bool storedKeys = false) {
        const int listDirection = direction == -1 ? -1 : 1;
        keys << m_dialect->orderKey(target, isText, backwards ? -listDirection : direction);
        const QString expression = m_dialect->sortExpression(target, isText);
        m_orderExpressions << expression;
        m_orderValueItems << (m_dialect->sortKeepsValue(isText) ? target : expression);
        m_orderKeys.append({expression, listDirection, nullable});
        m_orderKeysStored << storedKeys;
    };
    m_orderKeysStored.clear();
    // Holds until the first key says otherwise. With no key given, a page is ordered by the
    // identifier that the end of this method adds, which an index serves.
    m_orderIndexed = true;
    for (const dataStore *key : std::as_const(clSortKeys)) {
        const dbColumn *column = key->sortColumn;
        if (!column)
            continue;
        const bool ownID = column->colDBname == QLatin1String("ID") && column->parentTable == targetTable;
        if (ownID)
            hasIDKey = true;
        const bool hasTarget = !key->sortFinalTarget.isEmpty();
        // The first key orders by an index: the identifier, or an indexed field of the catalog
        // sorted as it is stored.
        if (m_orderKeys.isEmpty())
            m_orderIndexed = !hasTarget && column->parentTable == targetTable && (ownID || column->optUseIndex)
                             && (!key->sortOnReadable || readableRowsKept(column, QString()) == FieldReadRule::AllRows);
        QString target = hasTarget ? key->sortFinalTarget : ownRef(column);
        bool isText = hasTarget ? m_sortTargetIsText.value(key, false) : isTextColumn(column);
        // An indexed text field of the local file sorts by its stored keys where they are
        // current: bytes in the language's order, which its index holds.
        bool storedKeys = false;
        if (isText && !hasTarget && column->optUseIndex && m_dialect->keepsSortKeys() && conTarget
            && column->parentTable == targetTable) {
            const QString keyColumn = SortKeys::servingKeyColumn(*conTarget, targetTable->dbName, column->colDBname,
                                                                 m_confirmsKeys ? &m_keysToConfirm : nullptr);
            if (!keyColumn.isEmpty()) {
                // The stored keys are compared as they are, so the target no longer counts as
                // text. The storedKeys mark makes seekValues turn a text from a known row into the
                // same kind of key before the two are compared.
                target = targetTable->dbName + QLatin1Char('.') + keyColumn;
                isText = false;
                storedKeys = true;
            } else if (m_orderKeys.isEmpty()) {
                m_orderIndexed = false;  // sorted the slower way: no index holds this order
            }
        }
        // A value read from an outer join can be missing; the program's own columns never are.
        bool nullable = hasTarget;
        if (key->sortOnReadable) {
            // Where the user may not read the key, the record sorts as if it were empty.
            const FieldReadRule::Rows rows = readableRowsKept(column, QString());
            const dbColumn *owner = column->parentTable ? column->parentTable->recOwnerColumn : nullptr;
            // The key is left out altogether. If it would have been the first, m_orderKeys is
            // still empty and the next key is examined as the first one, deciding m_orderIndexed
            // anew.
            if (rows == FieldReadRule::NoRows || (rows != FieldReadRule::AllRows && !owner))
                continue;
            if (rows != FieldReadRule::AllRows) {
                target = SqlDialect::valueInRecords(
                    target, SqlDialect::ownerTest(ownRef(owner), currentUserID(), rows == FieldReadRule::OwnRows));
                // Outside the readable records the expression has no value, so the seek condition
                // must allow for a missing one even in a field that is always filled.
                nullable = true;
            }
        }
        addKey(target, isText, key->sortDirection, nullable, storedKeys);
    }
    // A page needs a unique last key, so that rows with equal keys cannot move between pages.
    if (paged && !hasIDKey && targetTable)
        addKey(targetTable->dbName + QStringLiteral(".ID"), false, 1, false);
    return keys.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + keys.join(QLatin1Char(','));
}

// Brings the key values of a known row into the form the present ORDER BY compares. Only a text at
// the place of a stored key is converted; a value that was already read as a key is passed on as
// it is. If the lists differ in length, the surplus values stay unchanged.
QVariantList sqlQuery::seekValues(const QVariantList &rowKeys) const
{
    QVariantList values = rowKeys;
    for (qsizetype k = 0; k < values.size() && k < m_orderKeysStored.size(); ++k) {
        if (m_orderKeysStored.at(k) && values.at(k).typeId() == QMetaType::QString)
            values[k] = SortKeys::keyOfValue(values.at(k));
    }
    return values;
}

// Puts the finished texts together in one of three shapes: a page that counts its list, a page
// that picks identifiers first, or a plain select. sSelectText, sWhereText, sOrderText and the key
// lists must belong to the same assembly. A reqCount of 0 means no page and leads to the plain
// shape.
QString sqlQuery::BuildSelectStatement(dbTable *targetTable, int skipCount, int reqCount)
{
    TraceProcedure(procBuildSelectStatement);
    if (!m_dialect)
        return QString();
    const QString head = bDistinctRows ? m_dialect->distinctHead() : QStringLiteral("SELECT ");
    // A page of sqlSelectPage reads the values of its sort keys: from a field of the same value
    // the select lists, else after the fields (and the count of the whole list with a page that
    // counts). Called when the select's items are complete.
    int keysAdded = 0;
    const auto keyItems = [&]() {
        QString added;
        // Positions count from 0 in the result. With 5 select items and two keys, one equal to
        // item 2 and one not listed, the positions become 2 and 5, keysAdded is 1, and the count
        // of a counting page stands at 6.
        m_keyColumn = int(m_selectItems.size());
        m_keyPositions.clear();
        for (int k = 0; k < m_orderKeys.size(); ++k) {
            const int listed = int(m_selectItems.indexOf(m_orderValueItems.value(k)));
            if (listed >= 0) {
                m_keyPositions << listed;
            } else {
                m_keyPositions << m_keyColumn + keysAdded++;
                added += QStringLiteral(", ") + m_orderKeys.at(k).expression;
            }
        }
        return added;
    };
    // A page from the start that counts the list picks its identifiers and counts the rows the
    // conditions admit in one scan, the windows over the identifiers and the sort keys only, then
    // reads and joins its own rows. When the list ends before the page, the same scan gives its
    // last page: the rows after its last whole page. Of distinct rows the window would count the
    // repeated ones too.
    const bool counting = m_seek && bCountWithPage && m_seek->from == PageSeek::From::Start && !bDistinctRows
                          && reqCount > 0 && targetTable;
    if (counting) {
        const QString idRef = targetTable->dbName + QStringLiteral(".ID");
        const QString counted = QStringLiteral("SELECT ") + idRef + QStringLiteral(", COUNT(*) OVER () AS ks_total");
        const QString from = QStringLiteral(" FROM ") + BuildIdentifiersFrom() + QLatin1Char(' ') + sWhereText;
        QString page;
        if (skipCount == 0) {
            // The first page: the engine keeps only the page's rows while it sorts.
            page = counted + from + QLatin1Char(' ') + sOrderText + m_dialect->pageClause(0, reqCount);
        } else {
            // A later page numbers the rows in their order, to fall back on the last page.
            const QString size = QString::number(reqCount);
            // The number of rows to pass over. For a skip of 40 and a size of 20, a list of 35
            // rows gives ((35 - 1) / 20) * 20 = 20, so rows 21 to 35 are read. The minus 1 serves
            // a list that ends exactly with a page: 40 rows also give 20 and not an empty page
            // after 40. With 41 rows the skip of 40 holds and row 41 is read.
            const QString first = QStringLiteral("(CASE WHEN ks_total > %1 THEN %1 ELSE ((ks_total - 1) / %2) * %2 END)")
                                      .arg(QString::number(skipCount), size);
            page = QStringLiteral("SELECT ks_rows.ID, ks_rows.ks_total FROM (") + counted
                   + QStringLiteral(", ROW_NUMBER() OVER (") + sOrderText + QStringLiteral(") AS ks_row") + from
                   + QStringLiteral(") AS ks_rows WHERE ks_row > ") + first + QStringLiteral(" AND ks_row <= ") + first
                   + QStringLiteral(" + ") + size;
        }
        const QString keys = keyItems();
        m_countColumn = m_keyColumn + keysAdded;
        // The order is written again outside, since the order inside a derived table does not bind
        // the outer select. The join to ks_page both limits the rows to the page and brings the
        // total, which is the same in each row.
        return QStringLiteral("SELECT ") + sSelectText + keys + QStringLiteral(", ks_page.ks_total FROM ")
               + EncloseJoinedFrom(sPageFromText) + QStringLiteral(" INNER JOIN (") + page
               + QStringLiteral(") AS ks_page ON ks_page.ID = ") + idRef + QLatin1Char(' ') + sOrderText;
    }
    if ((skipCount > 0 || (m_seek && !m_orderIndexed)) && reqCount > 0 && targetTable) {
        // A later page picks the identifiers of its records first, over the conditions and the
        // sort keys, and reads and joins only those rows: the skipped rows are passed over in the
        // order alone (an index when one serves the keys) instead of being read and joined. So
        // does every page of a list in an order no index serves: the engine sorts the
        // identifiers and keys of the catalog alone, keeping the page's, instead of reading and
        // joining every row.
        // Inside go the joins of the conditions and those the sort keys read, distinct rows and
        // the order expressions a distinct select must list; outside only the joins of the
        // select list remain, which never repeat a record.
        const QString idRef = targetTable->dbName + QStringLiteral(".ID");
        // The identifier must be the first and, if possible, the only item. A distinct select that
        // has to list its order expressions gets them added, except the identifier itself, which
        // is already there.
        QString items = idRef;
        if (bDistinctRows && m_dialect->distinctListsOrderExpressions()) {
            for (const QString &expression : std::as_const(m_orderExpressions)) {
                if (expression != idRef)
                    items += QStringLiteral(", ") + expression;
            }
        }
        QString page = head + items + QStringLiteral(" FROM ") + BuildIdentifiersFrom() + QLatin1Char(' ') + sWhereText
                       + QLatin1Char(' ') + sOrderText + m_dialect->pageClause(skipCount, reqCount);
        // IN takes one column: a page that lists its order expressions too gives its identifiers
        // through a derived table.
        if (items != idRef)
            page = QStringLiteral("SELECT dummyMaskTableName.ID FROM (") + page
                   + QStringLiteral(") AS dummyMaskTableName");
        const QString keys = m_seek ? keyItems() : QString();
        // The outer select sorts the page again, because IN gives its rows in no particular order.
        // It needs neither the conditions nor DISTINCT: the identifiers inside have settled which
        // records are read, and IN cannot repeat one.
        return QStringLiteral("SELECT ") + sSelectText + keys + QStringLiteral(" FROM ") + sPageFromText
               + QStringLiteral(" WHERE ") + idRef + QStringLiteral(" IN (") + page + QStringLiteral(") ")
               + sOrderText;
    }
    // The plain shape, for a whole list or a first page in an indexed order. Order expressions
    // added for DISTINCT are noted in m_selectItems too, so that the keys added next are counted
    // from the right position.
    QString S = sSelectText;
    if (bDistinctRows && m_dialect->distinctListsOrderExpressions()) {
        for (const QString &expression : std::as_const(m_orderExpressions)) {
            if (!m_selectItems.contains(expression)) {
                S += QStringLiteral(", ") + expression;
                m_selectItems << expression;
            }
        }
    }
    const QString keys = m_seek ? keyItems() : QString();
    return head + S + keys + QStringLiteral(" FROM ") + sFromText + QLatin1Char(' ') + sWhereText
           + QLatin1Char(' ') + sOrderText + m_dialect->pageClause(skipCount, reqCount);
}

QString sqlQuery::AssembleSelect(dbTable *targetTable, int skipCount, int reqCount, const PageSeek *seek, bool bound,
                                QString *list)
{
    m_pageBound.clear();
    if (list)
        list->clear();
    if (!targetTable || !m_dialect)
        return QString();
    // Starts from cleared texts and checks the names before anything is written. Once m_refusal is
    // set, the later steps are skipped and the returned statement stays empty; the caller learns
    // the reason through ReportRefusal.
    ResetStatementText();
    m_seek = seek;
    m_pageBackwards = seek && seek->backwards();
    CheckStatementNames(targetTable, clColumns, true);
    QString statement;
    if (m_refusal.isEmpty()) {
        BuildBaseFrom(targetTable);
        // The select list comes before the WHERE and the ORDER BY because it writes the filter
        // text the one includes and sets the sort targets the other uses.
        sSelectText = BuildSelectList(targetTable);
        sWhereText = BuildWhereClause();
        if (list && m_refusal.isEmpty()) {
            // The whole list in its own order, as an unpaged select without a seek writes it.
            m_seek = nullptr;
            // Writing the whole list can add order expressions to m_selectItems and fills the key
            // lists. The items are put back and the lists emptied below, or the page's own ORDER
            // BY would count its keys after those of the list.
            const QStringList items = m_selectItems;
            sOrderText = BuildOrderByClause(targetTable, false);
            *list = BuildSelectStatement(targetTable, 0, 0);
            m_selectItems = items;
            m_orderExpressions.clear();
            m_orderValueItems.clear();
            m_orderKeys.clear();
            m_keyColumn = -1;
            m_keyPositions.clear();
            m_seek = seek;
        }
        sOrderText = BuildOrderByClause(targetTable, reqCount != 0);
        // From a known row: only the rows after (or before) it in the order of the keys.
        if (seek && seek->fromRow()) {
            QString failure;
            const QString beside = KeysetCondition::build(*m_dialect, m_orderKeys, seekValues(seek->rowKeys),
                                                          seek->from != PageSeek::From::BeforeRow, &failure,
                                                          bound ? &m_pageBound : nullptr,
                                                          seek->from == PageSeek::From::AtRow);
            // Without this condition the page would begin at the wrong row, so a seek that cannot
            // be written refuses the statement. Otherwise it is joined by AND and narrows the
            // conditions already there.
            if (beside.isEmpty())
                RefuseStatement(failure);
            else
                sWhereText = (sWhereText.isEmpty() ? QStringLiteral("WHERE ") : sWhereText + QStringLiteral(" AND "))
                             + beside;
        }
        if (m_refusal.isEmpty())
            statement = BuildSelectStatement(targetTable, skipCount, reqCount);
    }
    // The seek belongs to the caller and may be gone after this call, so the pointer is not kept.
    // m_pageBackwards keeps the one fact about it that is still needed once the rows have been
    // read.
    m_seek = nullptr;
    return statement;
}

// Prepares FROM and WHERE for a count, sum, minimum or maximum under the query's conditions,
// filter and link. As no select list is built, the filter is written here. The caller goes on with
// sFromText and sWhereText; an empty return means that the statement was refused or has no FROM.
QString sqlQuery::AssembleAggregateFrom(dbTable *table, const dbColumn *column)
{
    ResetStatementText();
    CheckStatementNames(table, {const_cast<dbColumn *>(column)}, true);
    if (!m_refusal.isEmpty())
        return QString();
    BuildBaseFrom(table);
    if (filterList && !filterList->isEmpty())
        sFilterText = BuildFilterSql(filterList->at(0));
    sWhereText = BuildWhereClause();
    return m_refusal.isEmpty() ? sFromText : QString();
}

QString sqlQuery::selectStatementText(dbTable *targetTable, int skipCount, int reqCount)
{
    m_lastStatement = AssembleSelect(targetTable, skipCount, reqCount);
    return m_lastStatement;
}

QString sqlQuery::rowCountStatementText(dbTable *targetTable)
{
    if (!targetTable || !m_dialect)
        return QString();
    if (AssembleAggregateFrom(targetTable).isEmpty())
        return QString();
    // bDistinctRows is read after the assembly, since a filter that joins a many side sets it
    // there. Counting without it would count such a record once for each match.
    m_lastStatement = m_dialect->countStatement(targetTable->dbName, sFromText, sWhereText, bDistinctRows);
    return m_lastStatement;
}

// Writes one condition, or the alternatives of setWhereConditionOneOf: the values 3, 5, 8 give
// three equalities joined by OR in parentheses, so that they stay together inside the AND group.
// An error in one alternative empties the whole text. failure is written only on an error, so the
// caller passes an empty string and tests it.
QString sqlQuery::BuildConditionSql(const dataStore &condition, const QString &alias, QString *failure) const
{
    TraceProcedure(procBuildConditionSql);
    if (!m_dialect)
        return QString();
    QString error;
    QString text = ConditionText::build(*m_dialect, condition, alias, &error);
    if (!condition.condOrValues.isEmpty() && !text.isEmpty()) {
        // One of several values: each equality in turn, the whole in parentheses.
        QStringList alternatives{text};
        dataStore other;
        other.condColumn = condition.condColumn;
        other.condCompType = condition.condCompType;
        for (const QVariant &value : condition.condOrValues) {
            other.condCompValue = value;
            const QString next = ConditionText::build(*m_dialect, other, alias, &error);
            if (next.isEmpty())
                break;
            alternatives << next;
        }
        text = error.isEmpty() ? QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')') : QString();
    }
    if (!error.isEmpty()) {
        TraceProcedure(-procBuildConditionSql, 91, __LINE__, error);
        if (failure)
            *failure = error;
    }
    return text;
}

void sqlQuery::RefuseStatement(const QString &reason)
{
    // The first reason is kept, as later ones often follow from it. An empty reason is replaced,
    // because an empty m_refusal would mean that nothing was refused.
    if (m_refusal.isEmpty())
        m_refusal = reason.isEmpty() ? QStringLiteral("The statement cannot be written") : reason;
}

// Returns true if the statement was refused, and the caller must then not run it. The reason stays
// in m_refusal until the next ResetStatementText.
bool sqlQuery::ReportRefusal(int procNo, int line)
{
    if (m_refusal.isEmpty())
        return false;
    setLastErrorText(m_refusal);
    TraceProcedure(-procNo, 5, line, m_refusal);
    return true;
}

// Names are written into the text and cannot be bound as values, so all that a statement can use
// are tested first. After the first bad name the && skips the other tests, and bad keeps that name
// for the message. Without selecting, the check ends before sort keys, link and filter.
void sqlQuery::CheckStatementNames(const dbTable *targetTable, const QList<dbColumn *> &columns, bool selecting)
{
    QString bad;
    bool plain = StatementNames::tableIsPlain(targetTable, &bad);
    for (const dbColumn *column : columns)
        plain = plain && StatementNames::columnIsPlain(column, &bad);
    for (const dataStore *condition : std::as_const(clConditions)) {
        plain = plain && StatementNames::columnIsPlain(condition->condColumn, &bad)
                && StatementNames::columnIsPlain(condition->condCompColumn, &bad);
    }
    if (!selecting) {
        if (!plain)
            RefuseStatement(QStringLiteral("Not a valid database name: \"%1\"").arg(bad));
        return;
    }
    for (const dataStore *key : std::as_const(clSortKeys))
        plain = plain && StatementNames::columnIsPlain(key->sortColumn, &bad);
    plain = plain && StatementNames::columnIsPlain(xNtoNColumn, &bad);
    if (filterList) {
        for (const dbFilter *item : *filterList) {
            if (!item)
                continue;
            for (const dbColumn *step : {item->targetColumn1, item->targetColumn2, item->targetColumn3, item->targetColumn4})
                plain = plain && StatementNames::columnIsPlain(step, &bad);
        }
    }
    if (!plain)
        RefuseStatement(QStringLiteral("Not a valid database name: \"%1\"").arg(bad));
}

// ---- related data -----------------------------------------------------------------------

QString sqlQuery::sqlSelectMathRelatedData(dbColumn *computedColumn, int recordID)
{
    constexpr int procSelectMathRelatedData = 5193;
    TraceProcedure(procSelectMathRelatedData);
    // An identifier of 0 gives an empty text without a statement. A missing related row and a
    // failure give an empty text too, so the caller cannot tell them apart; a bad name or a path
    // that cannot be written leaves an error in the trace.
    if (recordID == 0 || !m_dialect)
        return QString();
    QString bad;
    if (!StatementNames::columnIsPlain(computedColumn, &bad)) {
        TraceProcedure(-procSelectMathRelatedData, 5, __LINE__, QStringLiteral("Not a valid database name: \"%1\"").arg(bad));
        return QString();
    }
    QString error;
    const QString sql = RelatedDataQuery::statementText(*m_dialect, computedColumn, [this] { return NewJoinAlias(0); },
                                                        &error);
    if (sql.isEmpty()) {
        TraceProcedure(-procSelectMathRelatedData, 91, __LINE__, error);
        return QString();
    }
    // The same text for every record of the field: prepared once, the record's identifier bound.
    SqlResult result;
    if (!runBoundSelect(sql, {recordID}, &result, false) || result.rowCount() == 0)
        return QString();
    return SqlDialect::valueText(result.value(0, 0)).toString();
}

// ---- reading ----------------------------------------------------------------------------

int sqlQuery::sqlSelect(dbTable *targetTable, int skipCount, int reqCount)
{
    TraceProcedure(procSqlSelect);
    defaultTable = targetTable;
    reqRowCount = reqCount;
    fetchedRowCount = 0;
    if (!m_dialect)
        return 1;  // no dialect: nothing runs
    if (!targetTable) {
        TraceProcedure(-procSqlSelect, 91, __LINE__, QStringLiteral("No catalog for the select"));
        return 0;
    }
    QString sql = AssembleSelect(targetTable, skipCount, reqCount);
    // Added after the assembly, so it stands at the very end of the text. A locking select also
    // goes past the cache below: a cached result would bring the rows without locking them in the
    // database.
    if (bLockSelectedRows && !sql.isEmpty())
        sql += m_dialect->rowLockClause();
    if (ReportRefusal(procSqlSelect, __LINE__)) {
        // Refused, never widened: no rows.
        closeResult();
        eofStatus = true;
        return statusRefused;
    }
    if (sql.isEmpty())
        return 0;
    return OpenSelect(sql, bUseCachedRecset && !bLockSelectedRows, false);
}

// Opens the result of sql for reading from its first row. The cache is looked up by the exact
// text, so two queries with the same text share one result. The old result is closed first, so a
// failure leaves none behind that could be read by mistake.
int sqlQuery::OpenSelect(const QString &sql, bool cached, bool page)
{
    m_lastStatement = sql;
    closeResult();
    if (cached) {
        if (std::shared_ptr<const SqlResult> hit = QueryResultCache::findResult(sql)) {
            m_result = hit;
            m_resultOpen = true;
            if (hit->rowCount() == 0)
                eofStatus = true;
            return 1;
        }
    }
    SqlResult raw;
    // A page's select is prepared once for the turns of its list, whether values are bound or not.
    const bool ran = page ? runBoundSelect(sql, m_pageBound, &raw) : runStatementShowingBusy(sql, &raw);
    if (!ran) {
        eofStatus = true;
        return -3;
    }
    // A page keeps the engine's values: the cursor over it reads each cell as text when it is
    // asked for, and the list reads its numbers as they are.
    m_resultIsEngineValues = page;
    if (page) {
        // Has to come before the next line, which moves raw into a const result that can no longer
        // be changed.
        TakePageExtras(raw);
        m_result = std::make_shared<const SqlResult>(std::move(raw));
    } else {
        m_result = asTextResult(std::move(raw));
    }
    m_resultOpen = true;
    if (cached)
        QueryResultCache::addResult(sql, m_result);
    if (m_result->rowCount() == 0)
        eofStatus = true;
    return 1;
}

// Hands each row to eachRow as the engine delivers it and keeps none, so a large list does not
// fill the memory. The query is left at its end without an open result: getFullDataSet and
// sqlGetNextRow have nothing to read afterwards.
int sqlQuery::sqlSelectRows(dbTable *targetTable, const std::function<void(const StreamedRow &row)> &eachRow)
{
    TraceProcedure(procSqlSelect);
    defaultTable = targetTable;
    reqRowCount = 0;
    fetchedRowCount = 0;
    closeResult();
    eofStatus = true;
    if (!m_dialect)
        return 1;  // no dialect: nothing runs
    if (!targetTable) {
        TraceProcedure(-procSqlSelect, 91, __LINE__, QStringLiteral("No catalog for the select"));
        return 0;
    }
    const QString sql = AssembleSelect(targetTable, 0, 0);
    if (ReportRefusal(procSqlSelect, __LINE__))
        return statusRefused;  // refused, never widened: no rows
    if (sql.isEmpty())
        return 0;
    // The result's columns are the select list's fields, extras of the statement after them.
    QStringList names;
    // Taken after the assembly, because AssembleSelect reorders clColumns and adds fields to it;
    // names collected earlier would not match the columns of the rows.
    names.reserve(clColumns.size());
    for (const dbColumn *column : std::as_const(clColumns))
        names << column->colDBname;
    StreamedRow reader(names);
    const SqlRowHandler handOut = [&reader, &eachRow](const SqlRow &row) {
        reader.setRow(&row);
        eachRow(reader);
        // The row is lent for the time of the call. Detaching the reader keeps it from pointing at
        // a row that no longer exists, so eachRow must copy whatever it wants to keep.
        reader.setRow(nullptr);
    };
    SqlResult result;
    return runStatementShowingBusy(sql, &result, &handOut) ? 1 : -3;
}

// Uses up the result: it is closed at the end, so a second call returns an empty data set. The
// return is not null even without a result. A negative reqCount takes all rows from skipCount on,
// and 0 takes none.
std::unique_ptr<dbDataSet> sqlQuery::getFullDataSet(int skipCount, int reqCount)
{
    TraceProcedure(procGetFullDataSet);
    auto dataSet = std::make_unique<dbDataSet>();
    dataSet->eofStatus = true;
    if (!m_resultOpen || !m_result)
        return dataSet;
    const int rows = m_result->rowCount();
    if (reqCount != 0 && m_resultRow < rows && skipCount >= 0 && skipCount < rows) {
        // skipCount is counted from the first row of the result, not from the row sqlGetNextRow
        // has reached. With 50 rows, a skip of 40 and 20 requested, 10 are available and 10 are
        // taken. The matrix is kept by column, so the same cut is made in each column.
        const int available = rows - skipCount;
        const int take = reqCount < 0 ? available : std::min(reqCount, available);
        QList<QVariantList> matrix;
        matrix.reserve(m_result->matrix.size());
        for (const QVariantList &column : m_result->matrix)
            matrix.append(column.mid(skipCount, take));
        dataSet->LoadDataMatrix(defaultTable, matrix, clColumns, selectNamedValues, m_resultIsEngineValues);
    }
    closeResult();
    eofStatus = true;
    return dataSet;
}

// Builds a record from the next row, or returns null at the end or without an open result. Result
// column i is the value of clColumns.at(i), so the list must not be changed between sqlSelect and
// the last row.
std::unique_ptr<dbRecord> sqlQuery::sqlGetNextRow()
{
    TraceProcedure(procGetNextRow);
    if (!m_resultOpen || !m_result) {
        eofStatus = true;
        return nullptr;
    }
    const int rows = m_result->rowCount();
    if (m_resultRow >= rows) {
        eofStatus = true;
        return nullptr;
    }
    auto record = std::make_unique<dbRecord>();
    // Holds for a catalog without a status field; where there is one, the loop below replaces it
    // with the effective status.
    record->actStatus = 1;
    const dbTable *table = defaultTable;
    for (int i = 0; i < clColumns.size(); ++i) {
        const dbColumn *f = clColumns.at(i);
        const QVariant cell = m_result->value(i, m_resultRow);
        QVariant value;
        if (f->dataType == 61) {
            // Contents of this type are handed out as bytes only. Any other kind of cell, a
            // missing one included, becomes an empty byte array, so the type of the value can be
            // relied on.
            value = cell.typeId() == QMetaType::QByteArray ? cell : QVariant(QByteArray());
        } else {
            const QString text = m_resultIsEngineValues ? SqlDialect::valueText(cell).toString() : cell.toString();
            value = text;
            const dbTable *owner = f->parentTable ? f->parentTable : table;
            if (f->colDBname == QLatin1String("ID"))
                record->ID = wholeNumber(text);
            if (owner && f == owner->recOwnerColumn)
                record->ownerID = wholeNumber(text);
            if (owner && f == owner->recStatusColumn)
                record->actStatus = owner->GetEffectiveActivityStatus(wholeNumber(text));
            if (selectNamedValues)
                value = NamedValueText(f, text, NamedValueReader::Row);
        }
        record->columnValuesByID.Add(value, QString::number(f->ID));
        record->columnValuesByName.Add(value, f->colDBname);
    }
    ++fetchedRowCount;
    ++m_resultRow;
    // Set together with the last row and not one call later, so a loop testing eofStatus must
    // handle the record it has just received. A reqRowCount of 0 never matches, as fetchedRowCount
    // is at least 1 here.
    if (m_resultRow >= rows || fetchedRowCount == reqRowCount)
        eofStatus = true;
    return record;
}

void sqlQuery::ResetRecordSet()
{
    TraceProcedure(procResetRecordSet);
    // Only an open result with rows can be read again. An empty or closed one keeps its eofStatus,
    // so a loop started after this call does not run on nothing.
    if (m_resultOpen && m_result && m_result->rowCount() > 0) {
        m_resultRow = 0;
        eofStatus = false;
    }
}

// Replaces the conditions set so far by the one on the identifier; a filter tree or link of the
// query still applies and can exclude the record. Null stands for a failed or refused select as
// well as for a record that was not found.
std::unique_ptr<dbRecord> sqlQuery::sqlSelectSingleRowByID(dbTable *targetTable, int reqRowID)
{
    TraceProcedure(procSingleRowByID);
    defaultTable = targetTable;
    clearWhereConditions();
    setWhereConditionByName(targetTable, QStringLiteral("ID"), 1, reqRowID, 1);
    if (sqlSelect(targetTable, 0, 0) != 1)
        return nullptr;
    return sqlGetNextRow();
}

// The status of the select is not returned. After a refused or failed statement the result is
// closed, so the data set comes back empty and at its end, just as for an unknown identifier.
std::unique_ptr<dbDataSet> sqlQuery::sqlSelectSingleRowDataSetByID(dbTable *targetTable, int reqRecID)
{
    TraceProcedure(procSingleRowDataSetByID);
    defaultTable = targetTable;
    clearWhereConditions();
    setWhereConditionByName(targetTable, QStringLiteral("ID"), 1, reqRecID, 1);
    sqlSelect(targetTable, 0, 0);
    return getFullDataSet(0, -1);
}

// retVal tells an empty value from a missing one: 1 when the record was read, 0 when there was no
// such record or no field, otherwise the status of sqlSelect. The field is added to those already
// listed, so a query used repeatedly keeps reading the earlier fields too.
QString sqlQuery::sqlSelectSingleColumnByID(dbTable *targetTable, dbColumn *column, int reqRowID, int *retVal)
{
    TraceProcedure(procSingleColumnByID);
    defaultTable = targetTable;
    int status = 0;
    QString answer;
    if (column) {
        clearWhereConditions();
        setWhereConditionByName(targetTable, QStringLiteral("ID"), 1, reqRowID, 1);
        selFillColumnList(column);
        status = sqlSelect(targetTable, 0, 0);
        if (status == 1) {
            if (std::unique_ptr<dbRecord> record = sqlGetNextRow())
                answer = record->columnValuesByID.value(QString::number(column->ID)).toString();
            else
                status = 0;
        }
    }
    if (retVal)
        *retVal = status;
    return answer;
}

QString sqlQuery::sqlSelectSingleColumnByID(dbTable *targetTable, const QString &colDBname, int reqRowID,
                                            int *retVal)
{
    return sqlSelectSingleColumnByID(targetTable, columnOf(targetTable, colDBname), reqRowID, retVal);
}

QByteArray sqlQuery::sqlSelectBlobDataByID(dbTable *targetTable, dbColumn *column, int reqRowID)
{
    TraceProcedure(procBlobDataByID);
    defaultTable = targetTable;
    // One zero byte stands for "nothing read": it is returned for a bad argument, a failed
    // statement, an unknown record and an empty content alike. A caller has to test for it and not
    // for an empty array.
    QByteArray answer(1, '\0');
    if (!targetTable || !column || !m_dialect)
        return answer;
    // Clears a refusal left by an earlier statement, so that ReportRefusal below speaks only of
    // the names tested here.
    ResetStatementText();
    QString bad;
    if (!StatementNames::tableIsPlain(targetTable, &bad) || !SqlDialect::isPlainName(column->colDBname))
        RefuseStatement(QStringLiteral("Not a valid database name: \"%1\"").arg(bad.isEmpty() ? column->colDBname : bad));
    if (ReportRefusal(procBlobDataByID, __LINE__))
        return answer;
    // Reads the one cell directly, without the query's conditions, filter or read rule. The names
    // have been tested above and the identifier is a number, so the text needs no quoting.
    const QString sql = QStringLiteral("SELECT ") + column->colDBname + QStringLiteral(" FROM ") + targetTable->dbName
                        + QStringLiteral(" WHERE ID=") + QString::number(reqRowID);
    // The content comes as bytes, not as the result's text of twice its size.
    SqlResult result;
    if (!runOnConnection(sql, &result, [&](bool mayReconnect) {
            return conTarget->ExecuteBinaryResult(sql, {}, mayReconnect);
        }))
        return answer;
    const QVariant cell = result.value(0, 0);
    if (result.rowCount() > 0 && cell.isValid()) {
        const QByteArray bytes = cell.toByteArray();
        if (!bytes.isEmpty())
            answer = bytes;
    }
    return answer;
}

QByteArray sqlQuery::sqlSelectBlobDataByID(dbTable *targetTable, const QString &colDBname, int reqRowID)
{
    return sqlSelectBlobDataByID(targetTable, columnOf(targetTable, colDBname), reqRowID);
}

// Returns 0 both for an empty list and after a failure; only sqlErrorFlag tells the difference.
// The flag is set to true on a failure and not cleared on success, so the caller has to start it
// with false. The aggregate methods below treat it the same way.
int sqlQuery::sqlGetRowCount(dbTable *targetTable, bool *sqlErrorFlag)
{
    TraceProcedure(procGetRowCount);
    if (!m_dialect)
        return 0;
    if (!targetTable) {
        TraceProcedure(-procGetRowCount, 91, __LINE__, QStringLiteral("No catalog for the row count"));
        return 0;
    }
    const QString sql = rowCountStatementText(targetTable);
    if (ReportRefusal(procGetRowCount, __LINE__) || sql.isEmpty()) {
        if (sqlErrorFlag)
            *sqlErrorFlag = true;
        return 0;
    }
    if (bUseCachedRecset) {
        // -1 means that no count is stored. A stored 0 is a valid count and is returned without
        // asking the database again.
        const int cached = QueryResultCache::findCount(sql);
        if (cached != -1)
            return cached;
    }
    // Prepared once: a list counts the same text again on every reload.
    SqlResult result;
    if (!runBoundSelect(sql, {}, &result)) {
        if (sqlErrorFlag)
            *sqlErrorFlag = true;
        return 0;
    }
    const int count = int(std::lround(plainNumber(result.value(0, 0))));
    if (bUseCachedRecset)
        QueryResultCache::addCount(sql, count);
    return count;
}

int sqlQuery::sqlGetLastID(dbTable *targetTable)
{
    TraceProcedure(procGetLastID);
    if (!targetTable)
        return 0;
    // After an insert on this instance: the identifier that insert received.
    if (m_lastInsertID > 0 && targetTable->dbName.compare(m_lastInsertTable, Qt::CaseInsensitive) == 0)
        return m_lastInsertID;
    // Without an insert into this table on this instance, the highest identifier has to do. It is
    // sought under the conditions and filter the query holds, so it is the last of the whole table
    // only if there are none.
    return wholeNumber(sqlGetMaxValue(QStringLiteral("ID"), targetTable));
}

// Reads from the field's own catalog, so a field without a parentTable gives an empty text without
// any error flag. An empty text also stands for a failure, which sqlErrorFlag marks. The alias
// only names the result column; the value is read by position.
QString sqlQuery::AggregateValue(const QString &function, const QString &alias, dbColumn *column, bool *sqlErrorFlag)
{
    TraceProcedure(procAggregate);
    if (!m_dialect || !column || !column->parentTable)
        return QString();
    dbTable *table = column->parentTable;
    if (AssembleAggregateFrom(table, column).isEmpty()) {
        ReportRefusal(procAggregate, __LINE__);
        if (sqlErrorFlag)
            *sqlErrorFlag = true;
        return QString();
    }
    const QString sql = QStringLiteral("SELECT ") + function + QLatin1Char('(') + table->dbName + QLatin1Char('.')
                        + column->colDBname + QStringLiteral(") as ") + alias + QStringLiteral(" FROM ") + sFromText
                        + QLatin1Char(' ') + sWhereText;
    SqlResult result;
    if (!runStatement(sql, &result)) {
        if (sqlErrorFlag)
            *sqlErrorFlag = true;
        return QString();
    }
    if (result.rowCount() == 0)
        return QString();
    return SqlDialect::valueText(result.value(0, 0)).toString();
}

QString sqlQuery::sqlGetMaxValue(dbColumn *column, dbTable *targetTable, bool *sqlErrorFlag)
{
    Q_UNUSED(targetTable);
    return AggregateValue(QStringLiteral("MAX"), QStringLiteral("maxColumnValue"), column, sqlErrorFlag);
}

// Here targetTable is used to look up the name. An unknown name gives a null field, for which
// AggregateValue returns an empty text without setting the flag.
QString sqlQuery::sqlGetMaxValue(const QString &colDBname, dbTable *targetTable, bool *sqlErrorFlag)
{
    return sqlGetMaxValue(columnOf(targetTable, colDBname), targetTable, sqlErrorFlag);
}

QString sqlQuery::sqlGetMinValue(dbColumn *column, dbTable *targetTable, bool *sqlErrorFlag)
{
    Q_UNUSED(targetTable);
    return AggregateValue(QStringLiteral("MIN"), QStringLiteral("minColumnValue"), column, sqlErrorFlag);
}

QString sqlQuery::sqlGetMinValue(const QString &colDBname, dbTable *targetTable, bool *sqlErrorFlag)
{
    return sqlGetMinValue(columnOf(targetTable, colDBname), targetTable, sqlErrorFlag);
}

// targetTable has no effect in this variant, as the sum runs over the field's own catalog. The
// result is 0.0 for no rows, a missing field and a failure; only the failure sets sqlErrorFlag.
double sqlQuery::sqlGetSumValue(dbColumn *column, dbTable *targetTable, bool *sqlErrorFlag)
{
    TraceProcedure(procGetSumValue);
    Q_UNUSED(targetTable);
    if (!m_dialect || !column || !column->parentTable)
        return 0.0;
    dbTable *table = column->parentTable;
    if (AssembleAggregateFrom(table, column).isEmpty()) {
        ReportRefusal(procGetSumValue, __LINE__);
        if (sqlErrorFlag)
            *sqlErrorFlag = true;
        return 0.0;
    }
    const QString R = table->dbName + QLatin1Char('.') + column->colDBname;
    const QString sql = m_dialect->sumStatement(R, sFromText, sWhereText, column->isNumeric());
    SqlResult result;
    if (!runStatement(sql, &result)) {
        if (sqlErrorFlag)
            *sqlErrorFlag = true;
        return 0.0;
    }
    // The engine's own number, not a locale text.
    const QVariant cell = result.value(0, 0);
    if (result.rowCount() == 0 || !cell.isValid())
        return 0.0;
    // A number from the driver is taken as it is. Other kinds, such as a decimal delivered as the
    // text "12.50", are read by plainNumber with a point as the decimal sign and give 12.5,
    // whatever the user's locale.
    if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::LongLong || cell.typeId() == QMetaType::Int)
        return cell.toDouble();
    return plainNumber(cell);
}

double sqlQuery::sqlGetSumValue(const QString &colDBname, dbTable *targetTable, bool *sqlErrorFlag)
{
    return sqlGetSumValue(columnOf(targetTable, colDBname), targetTable, sqlErrorFlag);
}
