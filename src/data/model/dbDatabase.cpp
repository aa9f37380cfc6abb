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

constexpr int maxSkippedRowsListed = 20;

const QString catalogRowsSql = QStringLiteral("SELECT * FROM KS_sysTables ORDER BY listOrder ASC;");
const QString fieldRowsSql = QStringLiteral("SELECT * FROM KS_sysColumns ORDER BY parentTableID, ID;");

// Reads the columns of a whole result by name, without regard to case (the server engine
// gives lower-case names).
class RowReader
{
public:
    explicit RowReader(const SqlResult &result) : m_result(result)
    {
        for (int i = 0; i < result.columnNames.size(); ++i)
            m_index.insert(result.columnNames.at(i).toCaseFolded(), i);
    }
    int rowCount() const { return m_result.rowCount(); }
    bool isNull(int row, const QString &column) const
    {
        const QVariant *value = cell(row, column);
        return !value || !value->isValid() || value->isNull();
    }
    // A text column; a database null gives "".
    QString text(int row, const QString &column) const
    {
        const QVariant *value = cell(row, column);
        return value ? NullToEmpty(*value) : QString();
    }
    // A number column: the leading number of its text, 0 when there is none.
    int number(int row, const QString &column) const
    {
        // A whole number as the engine gave it reads as its text would, without the text.
        const QVariant *value = cell(row, column);
        if (value && (value->typeId() == QMetaType::LongLong || value->typeId() == QMetaType::Int)) {
            const qint64 whole = value->toLongLong();
            return whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max() ? int(whole) : 0;
        }
        return LeadingWholeNumber(value ? NullToEmpty(*value) : QString());
    }

private:
    // The cell of that row and column; nullptr outside the result.
    const QVariant *cell(int row, const QString &column) const
    {
        // The loaders ask for the same few names on every row: each spelling is folded once.
        auto at = m_bySpelling.constFind(column);
        if (at == m_bySpelling.cend())
            at = m_bySpelling.insert(column, m_index.value(column.toCaseFolded(), -1));
        if (*at < 0 || *at >= m_result.matrix.size() || row < 0)
            return nullptr;
        const QVariantList &values = m_result.matrix.at(*at);
        return row < values.size() ? &values.at(row) : nullptr;
    }
    const SqlResult &m_result;
    QHash<QString, int> m_index;
    mutable QHash<QString, int> m_bySpelling;
};

// A whole-number identifier read from a value: the integer part of its leading number.
int wholeIdentifier(const QVariant &value)
{
    return int(LookupIdentifier(NullToEmpty(value)));
}

} // namespace

dbDatabase &currentDatabase()
{
    static dbDatabase database;
    return database;
}

int dbDatabase::ReloadTableStructures()
{
    TraceProcedure(procReloadTableStructures);
    if (!bAppRunning())
        return 0;
    PushPopMousePointer(11);

    // The objects of the previous load stay alive for whoever still holds them.
    for (const auto &table : m_tables.items())
        m_retired.push_back(table);
    for (const auto &column : m_columns.items())
        m_retired.push_back(column);
    m_tables.clear();
    m_columns.clear();
    allTablesByID().Clear();
    allColumnsByID().Clear();
    // A code no row of the new load carries must not stay bound to a catalog of the old one.
    for (int code = 1; code <= 19; ++code)
        setSystemTableByCode(code, nullptr);
    columnIDList = QStringLiteral("/");
    m_skippedRows.clear();
    m_skippedFieldIDs.clear();

    dbConnection &conn = currentConnection();
    if ((conn.dbProvider != 1 && conn.dbProvider != 2) || !conn.isAlive())
        return failLoad(91, __LINE__, QStringLiteral("No open connection"), catalogRowsSql);

    const SqlResult catalogRows = conn.Execute(catalogRowsSql);
    if (!catalogRows.ok)
        return failLoad(3, __LINE__, catalogRows.errorText, catalogRowsSql);
    loadCatalogRows(catalogRows);

    const SqlResult fieldRows = conn.Execute(fieldRowsSql);
    if (!fieldRows.ok)
        return failLoad(3, __LINE__, fieldRows.errorText, fieldRowsSql);
    loadFieldRows(fieldRows);

    bindBuiltInFields();

    QString error, sql;
    if (linkRelationshipPartners(&error, &sql) != 1)
        return failLoad(3, __LINE__, error, sql);
    if (linkPrimaryFields(&error, &sql) != 1)
        return failLoad(3, __LINE__, error, sql);

    reportSkippedRows();
    PushPopMousePointer(-1);
    return 1;
}

void dbDatabase::loadCatalogRows(const SqlResult &rows)
{
    const RowReader row(rows);
    for (int r = 0; r < row.rowCount(); ++r) {
        const QString dbName = row.text(r, QStringLiteral("tableDBName"));
        if (row.isNull(r, QStringLiteral("ID"))) {
            m_skippedRows << QStringLiteral("Catalog \"%1\": the row has no identifier.").arg(dbName);
            continue;
        }
        const int id = row.number(r, QStringLiteral("ID"));
        if (!SqlDialect::isPlainName(dbName)) {
            // Only names the model made reach a statement as identifiers.
            m_skippedRows << QStringLiteral("Catalog %1 \"%2\": not a valid database name.").arg(id).arg(dbName);
            continue;
        }
        if (allTablesByID().contains(QString::number(id))) {
            m_skippedRows << QStringLiteral("Catalog %1 \"%2\": the identifier is used twice.").arg(id).arg(dbName);
            continue;
        }
        auto table = std::make_shared<dbTable>();
        table->ID = id;
        table->localName = row.text(r, QStringLiteral("tableLocalName"));
        table->localTitleName = row.text(r, QStringLiteral("tableLocalNamePL"));
        table->dbName = dbName;
        table->tableType = row.number(r, QStringLiteral("tableType"));
        table->DecodeOptionSet(row.text(r, QStringLiteral("tblOptionSet")));
        table->searchColID = row.number(r, QStringLiteral("searchColumnID"));
        table->searchCompType = row.number(r, QStringLiteral("searchCompType"));
        table->displayOrder = row.number(r, QStringLiteral("listOrder"));
        // A later row with the same code replaces the binding of an earlier one.
        setSystemTableByCode(row.number(r, QStringLiteral("tableCode")), table.get());
        m_tables.add(table);
        allTablesByID().Add(table.get(), QString::number(id));
    }
}

void dbDatabase::loadFieldRows(const SqlResult &rows)
{
    const RowReader row(rows);
    allColumnsByID().reserve(allColumnsByID().Count() + row.rowCount());
    for (int r = 0; r < row.rowCount(); ++r) {
        const QString dbName = row.text(r, QStringLiteral("colDBname"));
        const int id = row.number(r, QStringLiteral("ID"));
        const int tableID = row.number(r, QStringLiteral("parentTableID"));
        const auto skip = [&](const QString &why) {
            m_skippedRows << QStringLiteral("Field %1 \"%2\": %3").arg(id).arg(dbName, why);
            m_skippedFieldIDs.insert(id);
        };
        if (row.isNull(r, QStringLiteral("ID")) || row.isNull(r, QStringLiteral("columnType"))
            || row.isNull(r, QStringLiteral("parentTableID"))) {
            skip(QStringLiteral("the row lacks its identifier, kind or catalog."));
            continue;
        }
        dbTable *catalog = allTablesByID().value(QString::number(tableID));
        const QString key = QString::number(id);
        if (!catalog) {
            skip(QStringLiteral("its catalog %1 does not exist.").arg(tableID));
            continue;
        }
        if (!SqlDialect::isPlainName(dbName)) {
            skip(QStringLiteral("not a valid database name."));
            continue;
        }
        if (allColumnsByID().contains(key)) {
            m_skippedRows << QStringLiteral("Field %1 \"%2\": the identifier is used twice.").arg(id).arg(dbName);
            continue;
        }
        if (dbColumn *other = catalog->dbColsByName.value(dbName)) {
            skip(QStringLiteral("catalog \"%1\" already has the field %2 \"%3\" of that database name.")
                     .arg(catalog->dbName)
                     .arg(other->ID)
                     .arg(other->colDBname));
            continue;
        }
        auto column = std::make_shared<dbColumn>();
        column->ID = id;
        column->columnType = row.number(r, QStringLiteral("columnType"));
        column->tableID = tableID;
        column->parentTable = catalog;
        column->colLocalName = row.text(r, QStringLiteral("colLocalName"));
        column->colDBname = dbName;
        column->defaultValue = row.text(r, QStringLiteral("defaultValue"));
        column->dataType = row.number(r, QStringLiteral("dataType"));
        column->textFilter = row.number(r, QStringLiteral("textFilter"));
        column->dupAction = row.number(r, QStringLiteral("isUnique"));
        if (column->dataType == 40)
            column->xRefType = row.number(r, QStringLiteral("xRefType"));
        column->DecodeOptionSet(row.text(r, QStringLiteral("optionSet")));

        catalog->dbColsByID.Add(column.get(), key);
        catalog->dbColsByName.Add(column.get(), dbName);
        m_columns.add(column);
        allColumnsByID().Add(column.get(), key);
        columnIDList += key + QLatin1Char('/');
    }
}

void dbDatabase::bindBuiltInFields()
{
    for (dbColumn *column : allColumnsByID()) {
        dbTable *catalog = column->parentTable;
        if (!catalog)
            continue;
        if (column->colDBname == QLatin1String("ID") && (column->columnType == 3 || column->columnType == 4))
            catalog->IDColumn = column;
        else if (column->colDBname == QLatin1String("sysStatus") && column->columnType == 1)
            catalog->recStatusColumn = column;
        else if (column->colDBname == QLatin1String("sysOwnerID") && column->columnType == 1)
            catalog->recOwnerColumn = column;
    }
}

int dbDatabase::linkRelationshipPartners(QString *error, QString *sql)
{
    dbTable *fieldTable = systemTableByCode(2);
    dbColumn *dataTypeColumn = fieldTable ? fieldTable->GetColumnObjectFromDBName(QStringLiteral("dataType")) : nullptr;
    if (!dataTypeColumn) {
        *error = QStringLiteral("The field table or its field \"dataType\" is not registered");
        return -3;
    }
    sqlQuery q;
    q.selectNamedValues = false;
    q.setWhereCondition(dataTypeColumn, 1, 40, 1);
    for (const QString &name : {QStringLiteral("xTableID"), QStringLiteral("xDisplayColumnID"),
                                QStringLiteral("xCounterColumnID")})
        q.selFillColumnListByName(name, fieldTable);
    if (q.sqlSelect(fieldTable) != 1) {
        *error = lastErrorText();
        *sql = q.lastStatementText();
        return -3;
    }
    while (!q.eofStatus) {
        const std::unique_ptr<dbRecord> record = q.sqlGetNextRow();
        if (!record)
            break;
        if (m_skippedFieldIDs.contains(record->ID))
            continue;  // already reported
        dbColumn *field = GetColumnByID(record->ID, false);
        if (!field)
            continue;
        field->xRefTable = GetTableByID(record->columnValuesByName.value(QStringLiteral("xTableID")), false);
        const int displayID = wholeIdentifier(record->columnValuesByName.value(QStringLiteral("xDisplayColumnID")));
        if (displayID > 0)
            field->xRefDisplayColumn = GetColumnByID(displayID, false);
        const int counterID = wholeIdentifier(record->columnValuesByName.value(QStringLiteral("xCounterColumnID")));
        if (counterID > 0)
            field->xRefCounterColumn = GetColumnByID(counterID, false);
    }
    return 1;
}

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
    if (q.sqlSelect(catalogTable) != 1) {
        *error = lastErrorText();
        *sql = q.lastStatementText();
        return -3;
    }
    while (!q.eofStatus) {
        const std::unique_ptr<dbRecord> record = q.sqlGetNextRow();
        if (!record)
            break;
        dbTable *catalog = GetTableByID(record->ID, false);
        if (!catalog)
            continue;
        const int primaryID = LeadingWholeNumber(NullToEmpty(record->columnValuesByName.value(QStringLiteral("primaryColumnID"))));
        catalog->primaryColumn = primaryID < 1 ? catalog->GetOptimumDisplayColumn() : GetColumnByID(primaryID, false);
    }
    return 1;
}

void dbDatabase::reportSkippedRows()
{
    if (m_skippedRows.isEmpty())
        return;
    QStringList lines = m_skippedRows.mid(0, maxSkippedRowsListed);
    if (m_skippedRows.size() > maxSkippedRowsListed)
        lines << QStringLiteral("... and %1 more.").arg(m_skippedRows.size() - maxSkippedRowsListed);
    const QString message = QStringLiteral("Some catalog or field definitions could not be loaded and were left out:")
                            + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'))
                            + QStringLiteral("\n\nEverything else has been loaded.");
    ShowMessageBox(message, 1, 0, QStringLiteral("Database Structure"), 2, false, false);
}

int dbDatabase::failLoad(int errNo, int lineNo, const QString &description, const QString &sql)
{
    ResetMousePointer();
    TraceProcedure(0, errNo, lineNo, QStringLiteral("Database inconsistent - ") + description, sql);
    const QStringList lines = {QStringLiteral("Could not load structural information from database!"),
                               QStringLiteral("This might have been caused by a connection problem or data inconsistency.  "),
                               QString(), QStringLiteral("Please check connection settings."),
                               QStringLiteral("If the problem persists, contact support for detailed investigation.")};
    ShowMessageBox(lines.join(QLatin1Char('\n')), 2, 0, QStringLiteral("Critical Database Failure"), 2, false, false);
    return -3;
}

bool dbDatabase::CheckColumnExistsByID(const QVariant &vQueryColumnID) const
{
    TraceProcedure(procCheckColumnExistsByID);
    const double value = LeadingNumber(NullToEmpty(vQueryColumnID));
    if (!std::isfinite(value) || value != std::trunc(value) || value < 1)
        return false;
    return columnIDList.contains(QLatin1Char('/') + QString::number(qint64(value)) + QLatin1Char('/'));
}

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
    for (dbTable *table : allTablesByID()) {
        if (!TextEquals(table->dbName, sDBname))
            continue;
        if (reqTableType == 0 || table->tableType == reqTableType)
            return table;
    }
    return nullptr;
}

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
        if (user && user->isActive)
            ++count;
    }
    return count;
}

// ---- database version ---------------------------------------------------------------------

namespace {

constexpr int procGetDatabaseVersion = 6131;
constexpr int procSetDatabaseVersion = 6132;

const QString versionCondition = QStringLiteral(" FROM KS_sysConfig WHERE configName='databaseVersion'");

// The number of version rows; -1 when they cannot be counted.
int countVersionRows(sqlQuery &q)
{
    const QVariant count = q.directGetValue(QStringLiteral("SELECT COUNT(*)") + versionCondition);
    bool ok = false;
    const int n = count.toString().toInt(&ok);
    return ok ? n : -1;
}

} // namespace

QString dbDatabase::GetDatabaseVersion() const
{
    TraceProcedure(procGetDatabaseVersion);
    sqlQuery q;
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

int dbDatabase::setDatabaseVersion(const QString &sNewVersion)
{
    TraceProcedure(procSetDatabaseVersion);
    const SqlDialect *d = SqlDialect::forProvider(currentConnection().dbProvider);
    if (!d)
        return -1;
    sqlQuery q;
    q.bDisableErrorReporting = true;
    const int rows = countVersionRows(q);
    if (rows < 0)
        return -1;
    const QString now = GetNowDBDateTime(22);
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
