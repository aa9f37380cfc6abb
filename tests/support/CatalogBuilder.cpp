/*
 * Writes a test model into the program's system tables and remembers the identifiers it gets back,
 * so that later calls can name tables and fields by text. addCatalog() comes first, then
 * addField(), whose identifiers relate(), computed() and option() look up; along the way
 * m_physical collects the columns each table needs. createPhysicalTables() turns that collection
 * into real tables, so it belongs after the last field and relationship. reloadModel() then loads
 * the result into memory, where catalog() and field() find it.
 */
#include "CatalogBuilder.h"

#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {

enum { codeColumns = 2, codeOptionLists = 5, codeDesignObjects = 16 };

// One field that addCatalog() gives to each new catalog: local becomes its title, and kind is
// passed on as the column type.
struct BuiltIn {
    const char *name;
    const char *local;
    int dataType;
    int kind;
};
constexpr BuiltIn builtIns[] = {
    {"ID", "ID", 10, 3},
    {"sysCreatedBy", "Created By", 35, 3},
    {"sysCreatedOn", "Created On", 22, 3},
    {"sysModifiedBy", "Modified By", 35, 3},
    {"sysModifiedOn", "Modified On", 22, 3},
    {"sysStatus", "Record Status", 50, 1},
    {"sysOwnerID", "Record Owner", 35, 1},
};

} // namespace

// Keeps an error text that is already there, so a follow-on failure doesn't hide the first cause.
// The result is false either way, which lets callers write "return fail(...)".
bool CatalogBuilder::fail(const QString &what)
{
    if (m_error && m_error->isEmpty())
        *m_error = what;
    return false;
}

bool CatalogBuilder::run(const QStringList &statements, QString *error)
{
    for (const QString &sql : statements) {
        const SqlResult result = currentConnection().Execute(sql);
        if (!result.ok) {
            if (error)
                *error = sql + QStringLiteral(": ") + result.errorText;
            return false;
        }
    }
    return true;
}

// An empty string stands for a failed statement as well as for a missing row; callers can't tell
// the two apart.
QString CatalogBuilder::value(const QString &sql)
{
    const SqlResult result = currentConnection().Execute(sql);
    if (!result.ok || result.rowCount() == 0 || result.columnCount() == 0)
        return QString();
    return result.value(0, 0).toString();
}

bool CatalogBuilder::updateRow(int tableCode, int id, const QList<std::pair<QString, QVariant>> &values)
{
    dbTable *table = systemTableByCode(tableCode);
    if (!table)
        return fail(QStringLiteral("system table %1 is not bound").arg(tableCode));
    sqlQuery q;
    for (const auto &value : values)
        q.insertUpdateSetColumnValByName(value.first, value.second, table);
    if (q.sqlUpdateSingleRowByID(table, id) != 1)
        return fail(q.lastStatementText());
    return true;
}

bool CatalogBuilder::updatePlacement(const QString &field, const QList<std::pair<QString, QVariant>> &values)
{
    dbTable *placements = systemTableByCode(codeDesignObjects);
    if (!placements)
        return fail(QStringLiteral("the design object table is not bound"));
    sqlQuery q;
    for (const auto &value : values)
        q.insertUpdateSetColumnValByName(value.first, value.second, placements);
    // The row is found by the field's identifier together with desObjectType. The placement has to
    // exist already, as nothing is inserted here.
    q.setWhereConditionByName(placements, QStringLiteral("desObjectID"), 1, m_fieldIDs.value(field), 1);
    q.setWhereConditionByName(placements, QStringLiteral("desObjectType"), 1, 2, 1);
    if (q.sqlUpdate(placements) != 1)
        return fail(q.lastStatementText());
    return true;
}

bool CatalogBuilder::addCatalog(const QString &local, const QString &plural, const QString &dbName)
{
    sqlQuery q;
    if (q.directInsertIntoSysTables(local, plural, dbName, 1, 0, true) != 1)
        return fail(QStringLiteral("catalog row ") + dbName);
    // Has to be stored before the loop, since addField() looks up the parent table's identifier in
    // this hash.
    m_catalogIDs.insert(dbName, q.lastInsertedID());
    for (const BuiltIn &b : builtIns) {
        if (!addField(dbName, QString::fromLatin1(b.local), QString::fromLatin1(b.name), b.dataType, b.kind))
            return false;
    }
    return true;
}

bool CatalogBuilder::addField(const QString &tableName, const QString &local, const QString &colDBName, int dataType,
                              int columnType)
{
    sqlQuery q;
    const QString defaultValue = colDBName == QLatin1String("sysStatus") ? QStringLiteral("1") : QString();
    if (q.directInsertIntoSysColumns(local, colDBName, m_catalogIDs.value(tableName), dataType, columnType, defaultValue) != 1)
        return fail(QStringLiteral("field row ") + colDBName);
    m_fieldIDs.insert(tableName + QLatin1Char('.') + colDBName, q.lastInsertedID());
    // ID gets no entry, so createPhysicalTables() makes no separate column call for it. Type 40 is
    // left out too, because whether such a field has a column depends on its kind, which relate()
    // knows.
    if (colDBName != QLatin1String("ID") && dataType != 40)
        m_physical[tableName].append({colDBName, dataType});
    return true;
}

// Both fields and the target catalog have to be added first, as an unknown name reads as
// identifier 0. Where two fields are each other's partner, add both and then call this once for
// each side.
bool CatalogBuilder::relate(const QString &from, int kind, const QString &toTable, const QString &partner,
                            const QString &display)
{
    const int id = m_fieldIDs.value(from);
    QList<std::pair<QString, QVariant>> values = {{QStringLiteral("xRefType"), kind},
                                                  {QStringLiteral("xTableID"), m_catalogIDs.value(toTable)},
                                                  {QStringLiteral("xCounterColumnID"), m_fieldIDs.value(partner)}};
    if (!display.isEmpty())
        values.append({QStringLiteral("xDisplayColumnID"), m_fieldIDs.value(display)});
    // "KT_Orders.KC_Customer" is split into table KT_Orders and column KC_Customer, listed with
    // storage type 10. Calling this twice for one field would list its column twice.
    if (kind == 4)
        m_physical[from.section(QLatin1Char('.'), 0, 0)].append({from.section(QLatin1Char('.'), 1), 10});
    return updateRow(codeColumns, id, values);
}

bool CatalogBuilder::computed(const QString &tableName, const QString &local, const QString &colDBName, int task,
                              int resultType, const QStringList &path)
{
    if (!addField(tableName, local, colDBName, 16, 2))
        return false;
    const QString qualified = tableName + QLatin1Char('.') + colDBName;
    // A scratch object, not part of the loaded model: it derives the storage type and the option
    // text from task and result type.
    dbColumn options;
    options.dataType = 16;
    options.optMathTask = task;
    options.optMathDataType = resultType;
    // addField() has just appended this field as the last entry, with 16 as its type. The physical
    // column needs the type that dbDataType() derives, so nothing may be appended in between.
    m_physical[tableName].last().second = options.dbDataType();
    if (!updateRow(codeColumns, m_fieldIDs.value(qualified), {{QStringLiteral("optionSet"), options.BuildOptionSet()}}))
        return false;
    // The formula lives in the field's placement: a data path of field identifiers, or an
    // expression for tasks 0 to 2.
    QString formula;
    // Expression parts are joined without a separator, so they must bring their own spaces. For
    // other tasks, steps with identifiers 21 and 9 give "21/9"; the fields on the path therefore
    // have to be added before this one is computed.
    if (task <= 2) {
        formula = path.join(QString());
    } else {
        QStringList ids;
        for (const QString &step : path)
            ids << QString::number(m_fieldIDs.value(step));
        formula = ids.join(QLatin1Char('/'));
    }
    return updatePlacement(qualified, {{QStringLiteral("mathFormula"), formula}});
}

bool CatalogBuilder::option(const QString &field, int order, const QString &text, double number)
{
    dbTable *lists = systemTableByCode(codeOptionLists);
    const int fieldID = m_fieldIDs.value(field);
    sqlQuery q;
    q.insertUpdateSetColumnValByName(QStringLiteral("parentTableID"), m_catalogIDs.value(field.section(QLatin1Char('.'), 0, 0)), lists);
    q.insertUpdateSetColumnValByName(QStringLiteral("parentColumnID"), fieldID, lists);
    q.insertUpdateSetColumnValByName(QStringLiteral("optionValue"), text, lists);
    q.insertUpdateSetColumnValByName(QStringLiteral("optionNumValue"), number, lists);
    q.insertUpdateSetColumnValByName(QStringLiteral("listOrder"), order, lists);
    if (q.sqlInsert(lists) != 1)
        return fail(q.lastStatementText());
    // The text is part of the key, so of two items with the same text in one field just the later
    // can be looked up.
    m_optionIDs.insert(field + QLatin1Char('/') + text, q.lastInsertedID());
    return true;
}

// The hash yields the tables in no fixed order, and no step here depends on one. Each catalog that
// addCatalog() completed has an entry, thanks to its built-in fields.
bool CatalogBuilder::createPhysicalTables()
{
    sqlQuery q;
    for (auto it = m_physical.cbegin(); it != m_physical.cend(); ++it) {
        if (q.sqlCreateTable(it.key()) != 1)
            return fail(q.lastStatementText());
        for (const auto &column : it.value()) {
            if (q.sqlCreateColumn(it.key(), column.first, column.second, QString(), false) != 1)
                return fail(q.lastStatementText());
        }
    }
    return true;
}

// The model's map is keyed by the identifier as decimal text, so identifier 12 is looked up as
// "12".
dbTable *CatalogBuilder::catalog(const QString &tableDBName) const
{
    return allTablesByID().value(QString::number(catalogID(tableDBName)));
}

dbColumn *CatalogBuilder::field(const QString &qualifiedName) const
{
    return allColumnsByID().value(QString::number(fieldID(qualifiedName)));
}

// Changes the loaded objects and writes nothing to the database. Names that the loaded model
// doesn't have are skipped without an error.
void CatalogBuilder::grantAll(const QStringList &tableDBNames) const
{
    for (const QString &name : tableDBNames) {
        dbTable *table = catalog(name);
        if (!table)
            continue;
        for (bool *flag : {&table->authSelectAnyUser, &table->authCreateAnyUser, &table->authUpdateAnyUser,
                           &table->authDeleteAnyUser, &table->authSelectOwner, &table->authUpdateOwner,
                           &table->authDeleteOwner})
            *flag = true;
        for (dbColumn *column : table->dbColsByID) {
            column->authOwner = 2;
            column->authAnyUser = 2;
        }
    }
}

bool CatalogBuilder::reloadModel(const QStringList &tableDBNames) const
{
    dbDatabase &db = currentDatabase();
    // The one step whose result is checked; if it fails, the remaining loads and the grants are
    // left out.
    if (db.ReloadTableStructures() != 1)
        return false;
    db.ReloadOptionLists();
    db.ReloadDesignObjects();
    db.ReloadDataMenus();
    db.ReloadTableViews();
    // Comes after the loads because it sets flags on the table and column objects that they put in
    // place.
    grantAll(tableDBNames);
    return true;
}
