/*
 * Runs the creation as a chain of steps that return 1 or a failure code, and the first failure
 * ends the chain. CreateEmptyDatabase checks the connection and the database, opens the
 * transaction and calls BuildSchema, which makes the physical tables, inserts their catalog and
 * field rows, reloads the model and only then writes through the dbTable objects of that model.
 * The IDs given to the catalog and field rows are collected in m_tableIDs and m_fieldIDs, and the
 * later steps use them to turn table codes and column names into stored references. The tables,
 * views and built-in names themselves are described in SystemSchema.
 */
#include "templates/SchemaCreator.h"

#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbDatabase.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "schema/ModelCaches.h"
#include "templates/SystemSchema.h"
#include "users/dbUser.h"
#include "values/DateTimeText.h"

namespace {

// Trace numbers, counted upward from the first, so that procWriteSeedRows is 30206. A step
// inserted in the middle would shift the numbers after it.
enum ProcNo {
    procCreateEmptyDatabase = 30201,
    procBuildSchema,
    procCreateTables,
    procWriteMetadataRows,
    procAdjustMetadataRows,
    procWriteSeedRows
};

// Key of a field in m_fieldIDs. Names such as sysCreatedOn occur in every system table, so the
// table code goes in front: code 13 and "msgText" give "13/msgtext". Lowering the name lets a view
// definition write it in any case.
QString fieldKey(int code, const QString &column)
{
    return QString::number(code) + QLatin1Char('/') + column.toLower();
}

// Sets the modification stamps of a row written for the system to "never modified", as the
// direct inserts of metadata rows leave them.
void keepUnmodified(sqlQuery &q, dbTable *table)
{
    q.insertUpdateSetColumnValByName(QStringLiteral("sysModifiedBy"), 0, table);
    q.insertUpdateSetColumnValByName(QStringLiteral("sysModifiedOn"), 0, table);
}

// Creation stamps of a row installed by the system (creator 0).
void stampInstalled(sqlQuery &q, dbTable *table)
{
    q.insertUpdateSetColumnValByName(QStringLiteral("sysCreatedBy"), 0, table);
    q.insertUpdateSetColumnValByName(QStringLiteral("sysCreatedOn"), GetNowDBDateTime(22), table);
    keepUnmodified(q, table);
}

} // namespace

// Keeps the description for lastError(), traces it and hands the result back, so that a failing
// step can leave in one statement. The trace carries the number of CreateEmptyDatabase whichever
// step failed; the passed line tells the places apart. The checks in CreateEmptyDatabase set
// m_error themselves and do not come through here.
int SchemaCreator::fail(int result, int line, const QString &description)
{
    m_error = description;
    TraceProcedure(-procCreateEmptyDatabase, result, line, description);
    return result;
}

// Every check that can refuse the database comes before the transaction, so that a refusal has
// written nothing. The build itself then runs inside that one transaction.
int SchemaCreator::CreateEmptyDatabase(const QString &adminPassword)
{
    TraceProcedure(procCreateEmptyDatabase);
    // The maps are emptied along with the error, so that a second call on the same object cannot
    // pick up IDs of rows that an earlier attempt rolled back.
    m_error.clear();
    m_tableIDs.clear();
    m_fieldIDs.clear();
    dbConnection &conn = currentConnection();
    if (!SqlDialect::forProvider(conn.dbProvider) || !conn.isAlive()) {
        m_error = QStringLiteral("No open database connection.");
        return -1;
    }
    if (conn.dbProvider == 2 && adminPassword.isEmpty()) {
        m_error = QStringLiteral("A server database needs a password for the administrator.");
        return -1;
    }
    sqlQuery probe;
    const int present = probe.directCountSystemTables();
    // A negative count means that the listing itself failed. It must not pass for "no system
    // tables", or the creation would start in a database whose content is unknown.
    if (present < 0) {
        m_error = QStringLiteral("The tables of the database could not be listed: ") + lastErrorText();
        return -3;
    }
    if (present > 0) {
        m_error = QStringLiteral("The database already holds system tables; nothing was changed.");
        return -1;
    }

    // From here on an early return leaves commit() uncalled, and the end of the scope takes back
    // the tables and rows written so far.
    TransactionScope transaction(conn);
    if (!transaction.isOpen()) {
        m_error = QStringLiteral("No transaction could be opened: ") + lastErrorText();
        return statusDatabaseError;
    }
    const int result = BuildSchema(adminPassword);
    // No text is set here, because the failing step has already left its own in m_error through
    // fail().
    if (result != statusDone)
        return result;
    if (transaction.commit() != statusDone) {
        m_error = QStringLiteral("The new tables could not be committed: ") + lastErrorText();
        return statusDatabaseError;
    }
    return statusDone;
}

// The order follows from what each step needs: catalog rows go into tables that must exist, the
// reload reads those rows, and the last two steps work on the dbTable objects that
// systemTableByCode gives after the reload. Once result is no longer 1, each remaining step is
// skipped and the first failure is returned.
int SchemaCreator::BuildSchema(const QString &adminPassword)
{
    TraceProcedure(procBuildSchema);
    int result = CreateTables();
    if (result == 1)
        result = WriteMetadataRows();
    if (result == 1 && currentDatabase().ReloadTableStructures() != 1)
        result = fail(-3, __LINE__, QStringLiteral("The new system tables could not be loaded."));
    // The codes run from 1 without a gap, so the size of the schema (19) is also its highest code.
    // A table numbered outside that run would escape this check, on which AdjustMetadataRows and
    // WriteSeedRows rely when they use the table pointers without testing them.
    for (int code = 1; result == 1 && code <= systemSchema().size(); ++code) {
        if (!systemTableByCode(code))
            result = fail(-3, __LINE__, QStringLiteral("The system table %1 is not bound.").arg(code));
    }
    if (result == 1)
        result = AdjustMetadataRows();
    if (result == 1)
        result = WriteSeedRows(adminPassword);
    return result;
}

// Makes the bare tables and columns from the description; nothing is registered in the catalogs
// yet.
int SchemaCreator::CreateTables()
{
    TraceProcedure(procCreateTables);
    sqlQuery q;
    for (const SystemTableDef &table : systemSchema()) {
        if (q.sqlCreateTable(table.dbName) != 1)
            return fail(-3, __LINE__, QStringLiteral("The table %1 could not be created.").arg(table.dbName));
        for (const SystemColumnDef &column : table.columns) {
            if (column.name == QLatin1String("ID"))
                continue;  // made with the table
            // The physical type can differ from the registered one: mathFormula is stored as long
            // text, while its field row says small text.
            if (q.sqlCreateColumn(table.dbName, column.name, column.physicalType(), QString(), false) != 1)
                return fail(-3, __LINE__,
                            QStringLiteral("The column %1.%2 could not be created.").arg(table.dbName, column.name));
        }
    }
    return 1;
}

// Uses direct inserts, since the model is loaded from these rows only after this step. A row that
// comes back without an ID counts as a failure, because fields, views and placements refer to it
// by that ID.
int SchemaCreator::WriteMetadataRows()
{
    TraceProcedure(procWriteMetadataRows);
    sqlQuery q;
    for (const SystemTableDef &table : systemSchema()) {
        if (q.directInsertIntoSysTables(table.localName, table.localNamePL, table.dbName, table.tableType, table.code,
                                        table.onDesktop) != 1
            || q.lastInsertedID() == 0)
            return fail(-3, __LINE__, QStringLiteral("The catalog row of %1 could not be written.").arg(table.dbName));
        // Kept at once, as the same query object goes on to insert the next row.
        m_tableIDs.insert(table.code, q.lastInsertedID());
    }
    // Every column is registered: the statement builder writes only registered columns. The
    // fields shown to users get their record-form placement with the field row.
    for (const SystemTableDef &table : systemSchema()) {
        for (const SystemColumnDef &column : table.columns) {
            if (q.directInsertIntoSysColumns(column.title, column.name, m_tableIDs.value(table.code), column.dataType,
                                             column.kind, column.defaultValue) != 1
                || q.lastInsertedID() == 0)
                return fail(-3, __LINE__,
                            QStringLiteral("The field row of %1.%2 could not be written.").arg(table.dbName, column.name));
            // ID and audit columns are entered as well; the default views show and sort by
            // sysCreatedOn, for example.
            m_fieldIDs.insert(fieldKey(table.code, column.name), q.lastInsertedID());
        }
    }
    return 1;
}

// Writes what the direct inserts took no argument for: the list order of a catalog and the column
// width of a field's placement. The updates are built on the dbTable objects of KS_sysTables (code
// 1) and KS_sysDesignObjects (code 16), hence the place after the reload.
int SchemaCreator::AdjustMetadataRows()
{
    TraceProcedure(procAdjustMetadataRows);
    dbTable *tables = systemTableByCode(1);
    dbTable *placements = systemTableByCode(16);
    for (const SystemTableDef &table : systemSchema()) {
        // The system catalogs are listed in the order of their plural titles.
        if (table.listOrder != 0) {
            sqlQuery q;
            q.insertUpdateSetColumnValByName(QStringLiteral("listOrder"), table.listOrder, tables);
            keepUnmodified(q, tables);
            if (q.sqlUpdateSingleRowByID(tables, m_tableIDs.value(table.code)) != 1)
                return fail(-3, __LINE__, QStringLiteral("The list order of %1 could not be written.").arg(table.dbName));
        }
        for (const SystemColumnDef &column : table.columns) {
            // Only shown fields with a width other than the usual 2000 need an update. The ID of
            // KS_sysMessages (kind 3, width 600) gets one, msgText (kind 3, width 2000) does not,
            // and the ID of KS_sysAlarms is passed over for its kind 4 despite its 600.
            if (column.kind > 3 || column.placementWidth == 2000)
                continue;
            sqlQuery q;
            // The 1 after the column name is the equality operator, so the row sought has
            // desObjectType 2 and the field's ID as desObjectID. The ID alone would not do, as a
            // design object of another type may refer to the same number.
            q.setWhereConditionByName(placements, QStringLiteral("desObjectType"), 1, 2, 1);
            q.setWhereConditionByName(placements, QStringLiteral("desObjectID"), 1,
                                      m_fieldIDs.value(fieldKey(table.code, column.name)), 1);
            q.insertUpdateSetColumnValByName(QStringLiteral("defaultColWidth"), column.placementWidth, placements);
            keepUnmodified(q, placements);
            // Updated by condition and not by row ID, because the IDs of the placement rows were
            // never collected.
            if (q.sqlUpdate(placements) != 1)
                return fail(-3, __LINE__,
                            QStringLiteral("The placement of %1.%2 could not be written.").arg(table.dbName, column.name));
        }
    }
    return 1;
}

// Writes the rows in the order of their references: a view before its filter item, and the group
// before the administrator who belongs to it.
int SchemaCreator::WriteSeedRows(const QString &adminPassword)
{
    TraceProcedure(procWriteSeedRows);
    dbTable *views = systemTableByCode(7);
    dbTable *filterItems = systemTableByCode(10);
    dbTable *groups = systemTableByCode(8);
    dbTable *users = systemTableByCode(4);

    // One shared default view for each system catalog with records of its own.
    for (const SystemViewDef &view : systemViews()) {
        // A view has to name a table code and display columns that systemSchema() knows, since
        // table and the result of column() are used directly. A sort or filter name missing from
        // m_fieldIDs would be stored as field 0.
        const SystemTableDef *table = systemTableDef(view.tableCode);
        QStringList shownIDs, widths, sortIDs;
        // The two lists run in parallel, the n-th width belonging to the n-th field. For the Files
        // view the widths come out as "2000,1200,1700,1800,2000,2000,2000".
        for (const QString &name : view.displayColumns) {
            shownIDs << QString::number(m_fieldIDs.value(fieldKey(view.tableCode, name)));
            widths << QString::number(table->column(name)->placementWidth);
        }
        for (const QString &key : view.sortColumns) {
            // A leading minus asks for descending order and is stored as the negated field ID. If
            // sysCreatedOn had the ID 120, "-sysCreatedOn" would give "-120" and "sysCreatedOn"
            // would give "120".
            const bool descending = key.startsWith(QLatin1Char('-'));
            const int id = m_fieldIDs.value(fieldKey(view.tableCode, descending ? key.mid(1) : key));
            sortIDs << QString::number(descending ? -id : id);
        }
        sqlQuery q;
        q.insertUpdateSetColumnValByName(QStringLiteral("viewName"), view.viewName, views);
        q.insertUpdateSetColumnValByName(QStringLiteral("viewType"), 0, views);
        q.insertUpdateSetColumnValByName(QStringLiteral("viewOrder"), 1, views);
        q.insertUpdateSetColumnValByName(QStringLiteral("globalViewID"), 0, views);
        q.insertUpdateSetColumnValByName(QStringLiteral("userID"), 0, views);
        q.insertUpdateSetColumnValByName(QStringLiteral("vwTableID"), m_tableIDs.value(view.tableCode), views);
        q.insertUpdateSetColumnValByName(QStringLiteral("vwColumnID"), 0, views);
        q.insertUpdateSetColumnValByName(QStringLiteral("vwMenuID"), 0, views);
        q.insertUpdateSetColumnValByName(QStringLiteral("isDefault"), 1, views);
        q.insertUpdateSetColumnValByName(QStringLiteral("displayColumnList"), shownIDs.join(QLatin1Char(',')), views);
        q.insertUpdateSetColumnValByName(QStringLiteral("sortColumnList"), sortIDs.join(QLatin1Char(',')), views);
        q.insertUpdateSetColumnValByName(QStringLiteral("colWidthList"), widths.join(QLatin1Char(',')), views);
        stampInstalled(q, views);
        if (q.sqlInsert(views) != 1 || q.lastInsertedID() == 0)
            return fail(-3, __LINE__, QStringLiteral("The view %1 could not be written.").arg(view.viewName));
        // A view without a filter column is finished here; of the present views only Messages goes
        // on.
        if (view.filterColumn.isEmpty())
            continue;
        // A second query object, because q still holds the ID of the view that viewID needs. The
        // filter is a single condition at the top level: item 1 with parent 0.
        sqlQuery f;
        f.insertUpdateSetColumnValByName(QStringLiteral("viewID"), q.lastInsertedID(), filterItems);
        f.insertUpdateSetColumnValByName(QStringLiteral("itemID"), 1, filterItems);
        f.insertUpdateSetColumnValByName(QStringLiteral("parentID"), 0, filterItems);
        f.insertUpdateSetColumnValByName(QStringLiteral("isLogicOperator"), 0, filterItems);
        f.insertUpdateSetColumnValByName(QStringLiteral("logicType"), 1, filterItems);
        f.insertUpdateSetColumnValByName(QStringLiteral("columnID1"),
                                         m_fieldIDs.value(fieldKey(view.tableCode, view.filterColumn)), filterItems);
        f.insertUpdateSetColumnValByName(QStringLiteral("compType"), view.filterCompType, filterItems);
        f.insertUpdateSetColumnValByName(QStringLiteral("compValue"), view.filterValue, filterItems);
        stampInstalled(f, filterItems);
        if (f.sqlInsert(filterItems) != 1)
            return fail(-3, __LINE__, QStringLiteral("The filter of the view %1 could not be written.").arg(view.viewName));
    }

    // The group has a query object of its own, whose lastInsertedID() is read again below for the
    // administrator's membership.
    sqlQuery g;
    g.insertUpdateSetColumnValByName(QStringLiteral("groupName"), builtInAdminGroupName(), groups);
    g.insertUpdateSetColumnValByName(QStringLiteral("userGroupIsActive"), 1, groups);
    g.insertUpdateSetColumnValByName(QStringLiteral("authSettings"), builtInAdminGroupRights(), groups);
    stampInstalled(g, groups);
    if (g.sqlInsert(groups) != 1 || g.lastInsertedID() == 0)
        return fail(-3, __LINE__, QStringLiteral("The built-in group could not be written."));

    sqlQuery u;
    u.insertUpdateSetColumnValByName(QStringLiteral("loginName"), builtInAdminLoginName(), users);
    u.insertUpdateSetColumnValByName(QStringLiteral("realName"), builtInAdminRealName(), users);
    // Only the hash reaches the statement. The empty password allowed for a local file takes the
    // same way.
    u.insertUpdateSetColumnValByName(QStringLiteral("loginPassword"),
                                     dbUser::HashUserPassword(adminPassword), users);
    u.insertUpdateSetColumnValByName(QStringLiteral("isActive"), 1, users);
    // Memberships are stored as text; with one group the list is just its ID, so group 1 gives
    // "1".
    u.insertUpdateSetColumnValByName(QStringLiteral("userGroupMemberships"), QString::number(g.lastInsertedID()),
                                     users);
    stampInstalled(u, users);
    // The new ID is not checked as it is for the group, because no later row refers to it.
    if (u.sqlInsert(users) != 1)
        return fail(-3, __LINE__, QStringLiteral("The administrator could not be written."));

    // The version row comes last, as an upgrade step writes it last.
    if (currentDatabase().setDatabaseVersion(currentSchemaVersion()) != 1)
        return fail(-3, __LINE__, QStringLiteral("The database version could not be written."));
    return 1;
}
