/*
 * Builds the in-memory model of the database from the rows of KS_sysTables and KS_sysColumns, and
 * answers lookups on it. ReloadTableStructures drives the load in a fixed order: catalogs, then
 * fields, then the built-in fields, then two queries that run on the freshly loaded model to link
 * fields to other tables and fields. The objects are owned by shared pointers in this class, while
 * the registries by identifier get plain pointers, so old objects are retired rather than
 * destroyed on a reload. A definition that cannot be used is left out and listed for the user,
 * whereas a failed read ends the load with -3. The database version and the global preferences are
 * read and written here too, straight from configuration rows and without the model.
 */
#include "data/model/dbDatabase.h"

#include "common/AppRunning.h"
#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/ConfigRows.h"
#include "data/model/dbRecord.h"
#include "data/query/SqlDialect.h"
#include "data/query/StreamedRow.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DateTimeText.h"

#include <QHash>

#include <cmath>
#include <limits>
#include <optional>

namespace {

enum {
    procReloadTableStructures = 6101,
    procCheckColumnExistsByID = 6111,
    procGetTableObjectFromLocalName = 6112,
    procGetTableObjectFromDBName = 6113,
    procGetRecordOwnerID = 6114,
    procGetUserTableCount = 6115,
    procGetActiveUserCount = 6116,
};

// With 23 skipped rows the message lists 20 and ends with "... and 3 more.".
constexpr int maxSkippedRowsListed = 20;

// The order matters for conflicts: of two rows with one identifier the first in listOrder is kept,
// while of two rows with one tableCode the last is bound.
const QString catalogRowsSql = QStringLiteral("SELECT * FROM KS_sysTables ORDER BY listOrder ASC;");
// Sorted by identifier within a catalog, so when two fields claim the same database name the lower
// identifier is the one that stays.
const QString fieldRowsSql = QStringLiteral("SELECT * FROM KS_sysColumns ORDER BY parentTableID, ID;");

// A number column of a catalog or field row: the engine's whole number, else the leading number
// of the value's text; 0 when there is none or it does not fit in 32 bits.
int storedNumber(const StreamedRow &row, int position)
{
    // The engine's own number is tried first, which saves making and parsing text for most cells
    // of a long result.
    qint64 whole = 0;
    // The range is tested before narrowing: 2147483648 gives 0 instead of wrapping round to a
    // negative identifier.
    if (row.engineWhole(position, &whole))
        return whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max() ? int(whole) : 0;
    return LeadingWholeNumber(NullToEmpty(row.value(position)));
}

// A text column of a catalog or field row; a database null gives "".
QString storedText(const StreamedRow &row, int position)
{
    return NullToEmpty(row.value(position));
}

// The positions of the columns of a catalog row, looked up once per load.
struct CatalogColumns {
    // Looks positions up by name because the statement is a SELECT *, whose column order is the
    // table's own. The reader needs only the column names for this, not a current row.
    explicit CatalogColumns(const StreamedRow &row)
        : id(row.position(QStringLiteral("ID"))), dbName(row.position(QStringLiteral("tableDBName"))),
          localName(row.position(QStringLiteral("tableLocalName"))),
          localTitleName(row.position(QStringLiteral("tableLocalNamePL"))),
          tableType(row.position(QStringLiteral("tableType"))), optionSet(row.position(QStringLiteral("tblOptionSet"))),
          searchColumn(row.position(QStringLiteral("searchColumnID"))),
          searchCompType(row.position(QStringLiteral("searchCompType"))),
          listOrder(row.position(QStringLiteral("listOrder"))), tableCode(row.position(QStringLiteral("tableCode")))
    {
    }
    int id, dbName, localName, localTitleName, tableType, optionSet, searchColumn, searchCompType, listOrder, tableCode;
};

// The positions of the columns of a field row.
struct FieldColumns {
    explicit FieldColumns(const StreamedRow &row)
        : id(row.position(QStringLiteral("ID"))), dbName(row.position(QStringLiteral("colDBname"))),
          tableID(row.position(QStringLiteral("parentTableID"))), columnType(row.position(QStringLiteral("columnType"))),
          localName(row.position(QStringLiteral("colLocalName"))),
          defaultValue(row.position(QStringLiteral("defaultValue"))), dataType(row.position(QStringLiteral("dataType"))),
          textFilter(row.position(QStringLiteral("textFilter"))), isUnique(row.position(QStringLiteral("isUnique"))),
          xRefType(row.position(QStringLiteral("xRefType"))), optionSet(row.position(QStringLiteral("optionSet")))
    {
    }
    int id, dbName, tableID, columnType, localName, defaultValue, dataType, textFilter, isUnique, xRefType, optionSet;
};

// Streams the rows of a select through the reader, the column positions found on the first row.
template <class Columns, class Load>
SqlResult streamRows(dbConnection &conn, const QString &sql, Load load)
{
    // Both stay empty until a row arrives, so an empty result never calls load and still returns
    // the status of the select.
    std::optional<StreamedRow> reader;
    std::optional<Columns> at;
    return conn.ExecuteRows(sql, [&](const SqlRow &row) {
        if (!reader) {
            reader.emplace(row.columnNames());
            at.emplace(*reader);
        }
        // The reader gets the address of a row that belongs to this callback, so load has to copy
        // what it wants to keep before it returns.
        reader->setRow(&row);
        load(*reader, *at);
    });
}

// A whole-number identifier read from a value: the integer part of its leading number.
int wholeIdentifier(const QVariant &value)
{
    return int(LookupIdentifier(NullToEmpty(value)));
}

} // namespace

dbDatabase &currentDatabase()
{
    // Constructed on the first call and shared by every caller afterwards.
    static dbDatabase database;
    return database;
}

// Hands the objects of earlier loads to a list that is never deleted, so pointers to them stay
// valid even while statics are being destroyed at exit.
void dbDatabase::KeepRetiredObjectsToTheEnd()
{
    // Held from a static, so that a check for leaks at the end still finds them.
    static auto *kept = new std::vector<std::vector<std::shared_ptr<void>>>();
    kept->push_back(std::move(m_retired));
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly
    // before a later reload appends to it.
    m_retired.clear();
}

// Returns 1 after a full load, 0 when the application is not running (nothing is touched then) and
// -3 after a failure. The registries are emptied before the connection is tested, so after -3 they
// hold only what this load had reached, not the previous model.
int dbDatabase::ReloadTableStructures()
{
    TraceProcedure(procReloadTableStructures);
    if (!bAppRunning())
        return 0;
    // Undone by the call with -1 at the end. The failure paths skip that call and rely on failLoad
    // to reset the pointer.
    PushPopMousePointer(11);

    // The objects of the previous load stay alive for whoever still holds them.
    for (const auto &table : m_tables.items())
        m_retired.push_back(table);
    for (const auto &column : m_columns.items())
        m_retired.push_back(column);
    // Must follow the two loops above: these lists may hold the last owning reference, and
    // clearing them first would destroy objects that others still point to.
    m_tables.clear();
    m_columns.clear();
    allTablesByID().Clear();
    allColumnsByID().Clear();
    // A code no row of the new load carries must not stay bound to a catalog of the old one.
    for (int code = 1; code <= 19; ++code)
        setSystemTableByCode(code, nullptr);
    // The leading slash lets every identifier stand between two slashes: after fields 12 and 15
    // the text is "/12/15/", which CheckColumnExistsByID searches.
    columnIDList = QStringLiteral("/");
    m_skippedRows.clear();
    m_skippedFieldIDs.clear();

    dbConnection &conn = currentConnection();
    if ((conn.dbProvider != 1 && conn.dbProvider != 2) || !conn.isAlive())
        return failLoad(91, __LINE__, QStringLiteral("No open connection"), catalogRowsSql);

    // Catalogs come first because a field row is accepted only if its catalog is already
    // registered.
    const SqlResult catalogRows = loadCatalogRows(conn);
    if (!catalogRows.ok)
        return failLoad(3, __LINE__, catalogRows.errorText, catalogRowsSql);

    const SqlResult fieldRows = loadFieldRows(conn);
    if (!fieldRows.ok)
        return failLoad(3, __LINE__, fieldRows.errorText, fieldRowsSql);

    // Works on memory alone, and gives the tables their identifier, status and owner fields before
    // the link steps start to query through those same table objects.
    bindBuiltInFields();

    QString error, sql;
    // Runs only when every field row has been read, since the display or counter field of a
    // relationship can belong to a catalog that comes later in the order.
    if (linkRelationshipPartners(&error, &sql) != 1)
        return failLoad(3, __LINE__, error, sql);
    if (linkPrimaryFields(&error, &sql) != 1)
        return failLoad(3, __LINE__, error, sql);

    // Reached only by a successful load; a failed one shows the message of failLoad instead, so
    // the user never gets both.
    reportSkippedRows();
    PushPopMousePointer(-1);
    return 1;
}

// Makes one dbTable for each usable row of the catalog select. An unusable row adds a line to
// m_skippedRows and the load goes on; only a failed select shows in the result.
SqlResult dbDatabase::loadCatalogRows(dbConnection &conn)
{
    return streamRows<CatalogColumns>(conn, catalogRowsSql, [this](const StreamedRow &row, const CatalogColumns &at) {
        const QString dbName = storedText(row, at.dbName);
        // Tested before the number is read, because storedNumber would turn a null into 0, which
        // looks like a real identifier.
        if (row.isNull(at.id)) {
            m_skippedRows << QStringLiteral("Catalog \"%1\": the row has no identifier.").arg(dbName);
            return;
        }
        const int id = storedNumber(row, at.id);
        if (!SqlDialect::isPlainName(dbName)) {
            // Only names the model made reach a statement as identifiers.
            m_skippedRows << QStringLiteral("Catalog %1 \"%2\": not a valid database name.").arg(id).arg(dbName);
            return;
        }
        if (allTablesByID().contains(SqlDialect::wholeNumberText(id))) {
            m_skippedRows << QStringLiteral("Catalog %1 \"%2\": the identifier is used twice.").arg(id).arg(dbName);
            return;
        }
        auto table = std::make_shared<dbTable>();
        table->ID = id;
        // A size hint left by the previous load. An identifier not seen then gives 0, so the first
        // load reserves nothing.
        if (const int fields = m_lastFieldCounts.value(id)) {
            table->dbColsByID.reserve(fields);
            table->dbColsByName.reserve(fields);
        }
        table->localName = storedText(row, at.localName);
        table->localTitleName = storedText(row, at.localTitleName);
        table->dbName = dbName;
        table->tableType = storedNumber(row, at.tableType);
        table->DecodeOptionSet(storedText(row, at.optionSet));
        table->searchColID = storedNumber(row, at.searchColumn);
        table->searchCompType = storedNumber(row, at.searchCompType);
        table->displayOrder = storedNumber(row, at.listOrder);
        // A later row with the same code replaces the binding of an earlier one.
        setSystemTableByCode(storedNumber(row, at.tableCode), table.get());
        // This list owns the table; the registry filled next and the system table binding receive
        // only its plain pointer.
        m_tables.add(table);
        allTablesByID().Add(table.get(), SqlDialect::wholeNumberText(id));
    });
}

// Makes one dbColumn for each usable field row and enters it in its catalog and in the global
// registry. The checks run from missing values to conflicts, and the first that fails decides the
// reason given to the user.
SqlResult dbDatabase::loadFieldRows(dbConnection &conn)
{
    // The fields of the last load tell how many to expect.
    allColumnsByID().reserve(allColumnsByID().Count() + m_lastFieldRowCount);
    int rowCount = 0;
    const SqlResult result = streamRows<FieldColumns>(conn, fieldRowsSql, [this, &rowCount](const StreamedRow &row,
                                                                                            const FieldColumns &at) {
        // Counts skipped rows as well, so the next reservation is at least as large as the number
        // of fields kept.
        ++rowCount;
        const QString dbName = storedText(row, at.dbName);
        const int id = storedNumber(row, at.id);
        const int tableID = storedNumber(row, at.tableID);
        // Records the field twice: as a line for the user, and by identifier so that
        // linkRelationshipPartners passes over it when the same row turns up in its query.
        const auto skip = [&](const QString &why) {
            // The two-text form of arg fills both places in one pass, so a "%3" inside a bad
            // database name is not taken for the place of the reason.
            m_skippedRows << QStringLiteral("Field %1 \"%2\": %3").arg(id).arg(dbName, why);
            m_skippedFieldIDs.insert(id);
        };
        if (row.isNull(at.id) || row.isNull(at.columnType) || row.isNull(at.tableID)) {
            skip(QStringLiteral("the row lacks its identifier, kind or catalog."));
            return;
        }
        // Also finds nothing when the catalog's own row was skipped, so the fields of a rejected
        // catalog are each reported here.
        dbTable *catalog = allTablesByID().value(SqlDialect::wholeNumberText(tableID));
        const QString key = SqlDialect::wholeNumberText(id);
        if (!catalog) {
            skip(QStringLiteral("its catalog %1 does not exist.").arg(tableID));
            return;
        }
        if (!SqlDialect::isPlainName(dbName)) {
            skip(QStringLiteral("not a valid database name."));
            return;
        }
        // Does not use skip: the identifier belongs to the field loaded first, and adding it to
        // m_skippedFieldIDs would cost that good field its relationship links.
        if (allColumnsByID().contains(key)) {
            m_skippedRows << QStringLiteral("Field %1 \"%2\": the identifier is used twice.").arg(id).arg(dbName);
            return;
        }
        if (dbColumn *other = catalog->dbColsByName.value(dbName)) {
            skip(QStringLiteral("catalog \"%1\" already has the field %2 \"%3\" of that database name.")
                     .arg(catalog->dbName)
                     .arg(other->ID)
                     .arg(other->colDBname));
            return;
        }
        auto column = std::make_shared<dbColumn>();
        column->ID = id;
        column->columnType = storedNumber(row, at.columnType);
        column->tableID = tableID;
        // A plain pointer back to the catalog; it stays valid over a reload because the old tables
        // are retired, not destroyed.
        column->parentTable = catalog;
        column->colLocalName = storedText(row, at.localName);
        column->colDBname = dbName;
        column->defaultValue = storedText(row, at.defaultValue);
        column->dataType = storedNumber(row, at.dataType);
        column->textFilter = storedNumber(row, at.textFilter);
        column->dupAction = storedNumber(row, at.isUnique);
        // 40 marks the relationship fields, the same value linkRelationshipPartners selects by;
        // for other data types xRefType keeps its initial value.
        if (column->dataType == 40)
            column->xRefType = storedNumber(row, at.xRefType);
        column->DecodeOptionSet(storedText(row, at.optionSet));

        // These entries belong together: the catalog's two indexes, the owning list, the global
        // registry and the identifier text. A field missing from one of them would be found by
        // some lookups and not by others.
        catalog->dbColsByID.Add(column.get(), key);
        catalog->dbColsByName.Add(column.get(), dbName);
        m_columns.add(column);
        allColumnsByID().Add(column.get(), key);
        columnIDList += key + QLatin1Char('/');
    });
    // Stored whatever the result was; these counts only size the containers of the next load, so a
    // partial count does no harm to its outcome.
    m_lastFieldRowCount = rowCount;
    m_lastFieldCounts.clear();
    for (const dbTable *catalog : allTablesByID())
        m_lastFieldCounts.insert(catalog->ID, catalog->dbColsByID.Count());
    return result;
}

// Gives each table direct pointers to its "ID", "sysStatus" and "sysOwnerID" fields.
void dbDatabase::bindBuiltInFields()
{
    for (dbColumn *column : allColumnsByID()) {
        dbTable *catalog = column->parentTable;
        if (!catalog)
            continue;
        // Name and kind must both fit, and the name in exact case: a "sysOwnerID" whose columnType
        // is not 1 stays an ordinary field, and the table is then treated as having no owner
        // field.
        if (column->colDBname == QLatin1String("ID") && (column->columnType == 3 || column->columnType == 4))
            catalog->IDColumn = column;
        else if (column->colDBname == QLatin1String("sysStatus") && column->columnType == 1)
            catalog->recStatusColumn = column;
        else if (column->colDBname == QLatin1String("sysOwnerID") && column->columnType == 1)
            catalog->recOwnerColumn = column;
    }
}

// Reads the field table a second time, now through sqlQuery and the model just loaded, and turns
// the stored identifiers of partner table, display field and counter field into pointers. Returns
// 1, or -3 with *error set; *sql is filled only when a statement was run.
int dbDatabase::linkRelationshipPartners(QString *error, QString *sql)
{
    // Code 2 is bound by the catalog row that carries it, so a database whose catalog lacks that
    // row fails here.
    dbTable *fieldTable = systemTableByCode(2);
    dbColumn *dataTypeColumn = fieldTable ? fieldTable->GetColumnObjectFromDBName(QStringLiteral("dataType")) : nullptr;
    if (!dataTypeColumn) {
        *error = QStringLiteral("The field table or its field \"dataType\" is not registered");
        return -3;
    }
    sqlQuery q;
    // The stored values are needed, since the cells are read as identifiers below and a shown text
    // would not give a number.
    q.selectNamedValues = false;
    q.setWhereCondition(dataTypeColumn, 1, 40, 1);
    for (const QString &name : {QStringLiteral("xTableID"), QStringLiteral("xDisplayColumnID"),
                                QStringLiteral("xCounterColumnID")})
        q.selFillColumnListByName(name, fieldTable);
    std::optional<int> xTable, xDisplay, xCounter, idAt;
    const int status = q.sqlSelectRows(fieldTable, [&](const StreamedRow &row) {
        // The positions are the same for the whole result, so they are looked up once; idAt also
        // serves as the sign that this was done.
        if (!idAt) {
            idAt = row.position(QStringLiteral("ID"));
            xTable = row.position(QStringLiteral("xTableID"));
            xDisplay = row.position(QStringLiteral("xDisplayColumnID"));
            xCounter = row.position(QStringLiteral("xCounterColumnID"));
        }
        const int id = row.wholeNumber(*idAt);
        if (m_skippedFieldIDs.contains(id))
            return;  // already reported
        dbColumn *field = GetColumnByID(id, false);
        if (!field)
            return;
        field->xRefTable = GetTableByID(row.text(*xTable), false);
        // An identifier below 1 means no display field, and the pointer is left as it was; the
        // counter field follows the same rule.
        const int displayID = wholeIdentifier(row.text(*xDisplay));
        if (displayID > 0)
            field->xRefDisplayColumn = GetColumnByID(displayID, false);
        const int counterID = wholeIdentifier(row.text(*xCounter));
        if (counterID > 0)
            field->xRefCounterColumn = GetColumnByID(counterID, false);
    });
    if (status != 1) {
        *error = lastErrorText();
        *sql = q.lastStatementText();
        return -3;
    }
    return 1;
}

// Sets the primary field of each catalog from its stored primaryColumnID. It needs the complete
// field registry, and returns and reports like linkRelationshipPartners.
int dbDatabase::linkPrimaryFields(QString *error, QString *sql)
{
    dbTable *catalogTable = systemTableByCode(1);
    if (!catalogTable) {
        *error = QStringLiteral("The catalog table is not registered");
        return -3;
    }
    sqlQuery q;
    q.selFillColumnListByName(QStringLiteral("primaryColumnID"), catalogTable);
    q.selFillColumnListByName(QStringLiteral("searchColumnID"), catalogTable);
    std::optional<int> idAt, primaryAt;
    const int status = q.sqlSelectRows(catalogTable, [&](const StreamedRow &row) {
        if (!idAt) {
            idAt = row.position(QStringLiteral("ID"));
            primaryAt = row.position(QStringLiteral("primaryColumnID"));
        }
        dbTable *catalog = GetTableByID(row.wholeNumber(*idAt), false);
        if (!catalog)
            return;
        const int primaryID = row.wholeNumber(*primaryAt);
        // With primaryColumnID 0 the table picks a field itself; with 57 field 57 is looked up,
        // and there is no fall-back to the table's own choice if that field was not loaded.
        catalog->primaryColumn = primaryID < 1 ? catalog->GetOptimumDisplayColumn() : GetColumnByID(primaryID, false);
    });
    if (status != 1) {
        *error = lastErrorText();
        *sql = q.lastStatementText();
        return -3;
    }
    return 1;
}

void dbDatabase::reportSkippedRows()
{
    if (m_skippedRows.isEmpty())
        return;
    // mid returns the whole list when it is shorter than the limit, so no length test is needed
    // here.
    QStringList lines = m_skippedRows.mid(0, maxSkippedRowsListed);
    if (m_skippedRows.size() > maxSkippedRowsListed)
        lines << QStringLiteral("... and %1 more.").arg(m_skippedRows.size() - maxSkippedRowsListed);
    const QString message = QStringLiteral("Some catalog or field definitions could not be loaded and were left out:")
                            + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'))
                            + QStringLiteral("\n\nEverything else has been loaded.");
    ShowMessageBox(message, 1, 0, QStringLiteral("Database Structure"), 2, false, false);
}

// Ends a load: resets the pointer, traces the details and tells the user. It always returns -3, so
// a caller can return its result directly; lineNo is the caller's line, which makes the trace
// point at the step that failed.
int dbDatabase::failLoad(int errNo, int lineNo, const QString &description, const QString &sql)
{
    // Comes before the message box, so the user does not face it with the busy pointer, however
    // many pushes are still open.
    ResetMousePointer();
    // The error text and the statement go to the trace only; the message shown to the user stays
    // general.
    TraceProcedure(0, errNo, lineNo, QStringLiteral("Database inconsistent - ") + description, sql);
    const QStringList lines = {QStringLiteral("Could not load structural information from database!"),
                               QStringLiteral("This might have been caused by a connection problem or data inconsistency.  "),
                               QString(), QStringLiteral("Please check connection settings."),
                               QStringLiteral("If the problem persists, contact support for detailed investigation.")};
    ShowMessageBox(lines.join(QLatin1Char('\n')), 2, 0, QStringLiteral("Critical Database Failure"), 2, false, false);
    return -3;
}

// Answers from the identifier text built by loadFieldRows, without touching the field objects.
bool dbDatabase::CheckColumnExistsByID(const QVariant &vQueryColumnID) const
{
    TraceProcedure(procCheckColumnExistsByID);
    const double value = LeadingNumber(NullToEmpty(vQueryColumnID));
    // Rejects what cannot be a field identifier: infinity and not-a-number first, then fractions
    // such as 12.5, then 0 and negatives.
    if (!std::isfinite(value) || value != std::trunc(value) || value < 1)
        return false;
    // The slashes on both sides force a whole match: "/12/" is not found in "/112/125/".
    return columnIDList.contains(QLatin1Char('/') + QString::number(qint64(value)) + QLatin1Char('/'));
}

// Takes the first table whose title or local name equals the text exactly, case included. Type 0
// accepts any type; otherwise a table with the right name but another type is passed over and the
// search goes on. Gives null when nothing fits.
dbTable *dbDatabase::GetTableObjectFromLocalName(const QString &sTableLocalName, int reqTableType) const
{
    TraceProcedure(procGetTableObjectFromLocalName);
    for (dbTable *table : allTablesByID()) {
        if (table->localTitleName != sTableLocalName && table->localName != sTableLocalName)
            continue;
        if (reqTableType == 0 || table->tableType == reqTableType)
            return table;
    }
    return nullptr;
}

dbTable *dbDatabase::GetTableObjectFromDBName(const QString &sDBname, int reqTableType) const
{
    TraceProcedure(procGetTableObjectFromDBName);
    // Same type rule as the search by local name, but names are compared through TextEquals rather
    // than by the plain operator.
    for (dbTable *table : allTablesByID()) {
        if (!TextEquals(table->dbName, sDBname))
            continue;
        if (reqTableType == 0 || table->tableType == reqTableType)
            return table;
    }
    return nullptr;
}

// Gives 0 for row 0, a null table, a table without an owner field and a failed read alike, so a
// caller cannot tell these from a record whose stored owner is 0.
int dbDatabase::GetRecordOwnerID(dbTable *targetTable, int targetRowID) const
{
    TraceProcedure(procGetRecordOwnerID);
    if (targetRowID == 0 || !targetTable || !targetTable->recOwnerColumn)
        return 0;
    sqlQuery q;
    int status = 0;
    const QString owner = q.sqlSelectSingleColumnByID(targetTable, targetTable->recOwnerColumn, targetRowID, &status);
    return status == 1 ? LeadingWholeNumber(owner) : 0;
}

int dbDatabase::GetUserTableCount() const
{
    TraceProcedure(procGetUserTableCount);
    int count = 0;
    for (const dbTable *table : allTablesByID()) {
        // Table type 1 is the one counted as a user table.
        if (table->tableType == 1)
            ++count;
    }
    return count;
}

int dbDatabase::GetActiveUserCount() const
{
    TraceProcedure(procGetActiveUserCount);
    int count = 0;
    for (const dbUser *user : allUsersByID()) {
        // Entries without a user object are passed over, so the count can be lower than the size
        // of the registry.
        if (user && user->isActive)
            ++count;
    }
    return count;
}

// ---- database version ---------------------------------------------------------------------

namespace {

constexpr int procGetDatabaseVersion = 6131;
constexpr int procSetDatabaseVersion = 6132;

// Starts with a blank because it is appended directly to a select list; counting and reading share
// it, so both look at the same rows.
const QString versionCondition = QStringLiteral(" FROM KS_sysConfig WHERE configName='databaseVersion'");

// The number of version rows; -1 when they cannot be counted.
int countVersionRows(sqlQuery &q)
{
    const QVariant count = q.directGetValue(QStringLiteral("SELECT COUNT(*)") + versionCondition);
    bool ok = false;
    // A failed query yields text that is no number, which sets ok to false; this keeps "could not
    // count" (-1) apart from "no row" (0).
    const int n = count.toString().toInt(&ok);
    return ok ? n : -1;
}

} // namespace

// Gives "?" when the version cannot be determined and "2.2.0" when the store can be read but holds
// no version row.
QString dbDatabase::GetDatabaseVersion() const
{
    TraceProcedure(procGetDatabaseVersion);
    sqlQuery q;
    // Failure is an expected answer here and is expressed by "?", so the query does not report it
    // as well.
    q.bDisableErrorReporting = true;
    const int rows = countVersionRows(q);
    if (rows < 0)
        return QStringLiteral("?");
    if (rows == 0)
        return QStringLiteral("2.2.0");
    const QVariant value = q.directGetValue(QStringLiteral("SELECT configValue") + versionCondition);
    if (!value.isValid() || value.isNull())
        return QStringLiteral("?");
    return value.toString();
}

// Writes the version row and returns 1, or -1 when there is no dialect for the provider, the rows
// cannot be counted or the statement fails.
int dbDatabase::setDatabaseVersion(const QString &sNewVersion)
{
    TraceProcedure(procSetDatabaseVersion);
    const SqlDialect *d = SqlDialect::forProvider(currentConnection().dbProvider);
    if (!d)
        return -1;
    sqlQuery q;
    q.bDisableErrorReporting = true;
    const int rows = countVersionRows(q);
    // Nothing is written on an unknown count; treating it as 0 would insert a second version row
    // beside an existing one.
    if (rows < 0)
        return -1;
    // Goes into the statement as it is, without textLiteral, so format 22 has to deliver a
    // complete SQL value.
    const QString now = GetNowDBDateTime(22);
    // No row means an insert; otherwise the update changes every row of that name, so duplicates
    // end up with the same version.
    const QString sql = rows == 0
        ? QStringLiteral("INSERT INTO KS_sysConfig (configName,configValue,sysModifiedOn) VALUES ('databaseVersion',")
              + d->textLiteral(sNewVersion) + QLatin1Char(',') + now + QLatin1Char(')')
        : QStringLiteral("UPDATE KS_sysConfig SET configValue=") + d->textLiteral(sNewVersion)
              + QStringLiteral(",sysModifiedOn=") + now + QStringLiteral(" WHERE configName='databaseVersion'");
    return q.directExecute(sql) == 1 ? 1 : -1;
}

// ---- configuration store ------------------------------------------------------------------

namespace {
constexpr int procReadGlobalPref = 6141;
constexpr int procWriteGlobalPref = 6142;
} // namespace

// Reads and writes of global preferences both pass 0 as the first argument; the two must stay
// alike for a written value to be found again.
QString dbDatabase::ReadGlobalPrefFromDB(const QString &sConfName, const QString &sDefaultValue)
{
    TraceProcedure(procReadGlobalPref);
    return ConfigRows::Read(0, sConfName, sDefaultValue, procReadGlobalPref);
}

int dbDatabase::WriteGlobalPrefToDB(const QString &sConfName, const QVariant &vConfValue)
{
    TraceProcedure(procWriteGlobalPref);
    return ConfigRows::Write(0, sConfName, vConfValue, procWriteGlobalPref);
}
