// dbTable: the schema writers that create a catalog, change its row and add fields to it.

#include "schema/dbTable.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/DeletionSteps.h"
#include "data/model/dataStore.h"
#include "data/query/SqlDialect.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"

#include <exception>
#include <utility>

namespace {

// Turns the catalog and field objects a caller has filled in into tables, columns and system-table
// rows, and takes a whole catalog away again. Each writer first checks its arguments, the names
// that will stand in schema statements and the system tables it needs, and only then writes.
// Writers with several steps pass them to inTransaction as a lambda whose status decides between
// commit and rollback. insertRow, updateRow and deleteRows carry the row work, and the identifier
// insertRow returns links the later rows to the earlier one. UpdateUserTable writes a single row
// and opens no transaction.
enum {
    procCreateNewUserTable = 7140,
    procCreateBuiltInColumn = 7141,
    procUpdateUserTable = 7142,
    procCreateUserColumnStandart = 7143,
    procCreateUserColumnOptionList = 7144,
    procCreateUserColumnXReference = 7145,
    procCountUserColumns = 7146,
    procDropTableFromDB = 7147,
};

// Each code a writer hands to the row helpers must also be in its systemTablesBound list, because
// the helpers do not test the table they look up.
enum {
    codeTables = 1,
    codeColumns = 2,
    codeOptionLists = 5,
    codeFieldSettings = 6,
    codeViews = 7,
    codeDataMenus = 11,
    codeAccessRights = 12,
    codeDesignObjects = 16,
};

// The unexpected failures of the transactional writers are reported under procedure 0.
constexpr int writerErrorProc = 0;

using ColumnValues = QList<std::pair<QString, QVariant>>;

// Both type numbers are written unchanged into the field's row. The column types used below, 1 and
// 3, lie outside the 0 and 2 that CountUserColumns counts, so built-in fields never add to that
// count.
struct BuiltInField {
    const char *name;
    const char *title;
    int dataType;
    int columnType;
};

// The built-in fields of every catalog, in the order they are made.
constexpr BuiltInField builtInFields[] = {
    {"ID", "ID", 10, 3},
    {"sysCreatedBy", "Created By", 35, 3},
    {"sysCreatedOn", "Created On", 22, 3},
    {"sysModifiedBy", "Modified By", 35, 3},
    {"sysModifiedOn", "Modified On", 22, 3},
    {"sysStatus", "Record Status", 50, 1},
    {"sysOwnerID", "Record Owner", 35, 1},
};

// False, reported, when a name that would be written as an identifier is not plain.
bool namesArePlain(int procNo, int line, const QStringList &names)
{
    // Table and column names become part of the statement text and cannot be bound like values, so
    // they are tested before any statement is built. The first unsuitable name is reported and
    // ends the check.
    for (const QString &name : names) {
        if (!SqlDialect::isPlainName(name)) {
            TraceProcedure(-procNo, 5, line, QStringLiteral("Not a valid database name: \"%1\"").arg(name));
            return false;
        }
    }
    return true;
}

// The system tables the writers need; false, reported, when one is not bound.
bool systemTablesBound(int procNo, int line, std::initializer_list<int> codes)
{
    // This runs before a transaction is begun, so a missing table costs no rollback.
    for (int code : codes) {
        if (!systemTableByCode(code)) {
            TraceProcedure(-procNo, 91, line, QStringLiteral("The system table %1 is not loaded").arg(code));
            return false;
        }
    }
    return true;
}

// Inserts one row; the new row's identifier goes to newID. 1, or the insert's status (-3 also
// when the insert gave no identifier).
int insertRow(int tableCode, const ColumnValues &values, int *newID)
{
    // The table is used without a null test; callers must have passed its code through
    // systemTablesBound first.
    dbTable *table = systemTableByCode(tableCode);
    sqlQuery insert;
    for (const auto &[column, value] : values)
        insert.insertUpdateSetColumnValByName(column, value, table);
    // A refused insert returns before newID is written, so the caller's variable, often the ID
    // member of a live object, keeps its earlier value.
    const int result = insert.sqlInsert(table);
    if (result != statusDone)
        return result;
    *newID = insert.lastInsertedID();
    return *newID > 0 ? statusDone : statusDatabaseError;
}

// Deletes the rows of a system table whose columns hold the values (all required).
int deleteRows(int tableCode, const ColumnValues &conditions)
{
    dbTable *table = systemTableByCode(tableCode);
    sqlQuery remove;
    // The first 1 is the equality operator and the last joins the condition with AND, so a row
    // must match every pair in the list.
    for (const auto &[column, value] : conditions)
        remove.setWhereConditionByName(table, column, 1, value, 1);
    return remove.sqlDelete(table);
}

// Only the listed columns are set; the others keep their stored values.
int updateRow(int tableCode, int rowID, const ColumnValues &values)
{
    dbTable *table = systemTableByCode(tableCode);
    sqlQuery update;
    for (const auto &[column, value] : values)
        update.insertUpdateSetColumnValByName(column, value, table);
    return update.sqlUpdateSingleRowByID(table, rowID);
}

// Runs the steps inside one transaction level: commits on 1, rolls back otherwise; an
// unexpected failure becomes -4. 0 when the level could not be begun.
template <typename Steps>
int inTransaction(int line, Steps steps)
{
    // The scope object ends with this function. When commit() is not reached, its end is what
    // rolls the steps back, so a step can simply return its status without undoing anything
    // itself.
    TransactionScope transaction;
    if (!transaction.isOpen())
        return 0;
    int result = statusUnexpected;
    // Exceptions are caught inside the scope's lifetime, so they end as a status and a rollback
    // and do not reach the writer's caller.
    try {
        result = steps();
    } catch (const std::exception &ex) {
        TraceProcedure(writerErrorProc, 7, line, QString::fromLocal8Bit(ex.what()));
        result = statusUnexpected;
    }
    // The commit's own status replaces the result, so a failed commit is not reported as done.
    if (result == statusDone)
        result = transaction.commit();
    return result;
}

} // namespace

// The caller fills in the names, type and order beforehand; on success the object also carries its
// new ID. An unsuitable name gives statusRefused and an unbound system table gives 0, both before
// anything is written.
int dbTable::CreateNewUserTable()
{
    TraceProcedure(procCreateNewUserTable);
    if (!namesArePlain(procCreateNewUserTable, __LINE__, {dbName}))
        return statusRefused;
    if (!systemTablesBound(procCreateNewUserTable, __LINE__, {codeTables, codeColumns}))
        return 0;
    return inTransaction(__LINE__, [this] {
        sqlQuery create;
        // The table must exist first, because CreateBuiltInColumn adds columns to it. That method
        // makes no column for the ID field, so this one has to come with the table.
        int result = create.sqlCreateTable(dbName);
        if (result != statusDone)
            return result;
        // The builder adds the creation and modification stamps.
        result = insertRow(codeTables,
                           {{QStringLiteral("tableLocalName"), localName},
                            {QStringLiteral("tableLocalNamePL"), localTitleName},
                            {QStringLiteral("tableDBName"), dbName},
                            {QStringLiteral("tableType"), tableType},
                            {QStringLiteral("listOrder"), displayOrder},
                            {QStringLiteral("tblOptionSet"), BuildOptionSet()}},
                           &ID);
        // The catalog's row has to be in place before this loop, since each field's row stores the
        // ID it received as parentTableID. The status test at the top also covers a failed catalog
        // row, in which case no field is made.
        for (const BuiltInField &field : builtInFields) {
            if (result != statusDone)
                break;
            result = CreateBuiltInColumn(QString::fromLatin1(field.name), QString::fromLatin1(field.title),
                                         field.dataType, field.columnType);
        }
        return result;
    });
}

// Opens no transaction and catches nothing, so its steps belong to the level CreateNewUserTable
// has begun and a failure here undoes the whole catalog. It relies on dbName and ID being set
// already.
int dbTable::CreateBuiltInColumn(const QString &colDBname, const QString &title, int dataType, int columnType)
{
    TraceProcedure(procCreateBuiltInColumn);
    // The ID field gets its row and its placement like the others, but no column statement.
    if (colDBname != QLatin1String("ID")) {
        sqlQuery column;
        if (column.sqlCreateColumn(dbName, colDBname, dataType, QString(), false) == statusDatabaseError)
            return statusDatabaseError;
    }
    ColumnValues values = {{QStringLiteral("columnType"), columnType},
                           {QStringLiteral("parentTableID"), ID},
                           {QStringLiteral("colLocalName"), title},
                           {QStringLiteral("colDBname"), colDBname},
                           {QStringLiteral("dataType"), dataType}};
    // New records are active.
    if (colDBname == QLatin1String("sysStatus"))
        values.append({QStringLiteral("defaultValue"), QStringLiteral("1")});
    int fieldID = 0;
    const int result = insertRow(codeColumns, values, &fieldID);
    if (result != statusDone)
        return result;
    // The placement is labelled with the database name, while the user-field writers below pass
    // the field's local name.
    dbDesObject placement;
    return placement.CreateColumnDesignObject(ID, fieldID, colDBname);
}

// Saves the object's current settings over its row in the system table. The display order written
// at creation is not among the columns, so the stored order stays as it is. An exception gives 0
// here, not the statusUnexpected of the transactional writers.
int dbTable::UpdateUserTable()
{
    TraceProcedure(procUpdateUserTable);
    if (!namesArePlain(procUpdateUserTable, __LINE__, {dbName}))
        return statusRefused;
    if (!systemTablesBound(procUpdateUserTable, __LINE__, {codeTables}))
        return 0;
    try {
        // A catalog without a primary field stores 0 as primaryColumnID.
        return updateRow(codeTables, ID,
                         {{QStringLiteral("tableLocalName"), localName},
                          {QStringLiteral("tableLocalNamePL"), localTitleName},
                          {QStringLiteral("tableDBName"), dbName},
                          {QStringLiteral("tableType"), tableType},
                          {QStringLiteral("tblOptionSet"), BuildOptionSet()},
                          {QStringLiteral("primaryColumnID"), primaryColumn ? primaryColumn->ID : 0},
                          {QStringLiteral("searchColumnID"), searchColID},
                          {QStringLiteral("searchCompType"), searchCompType}});
    } catch (const std::exception &ex) {
        TraceProcedure(-procUpdateUserTable, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

// Adds one field that needs neither option rows nor a partner: its row, its column, then its
// placement. The field object is changed on the way, receiving its new ID and, for a computed
// field, its column type.
int dbTable::CreateUserColumnStandart(dbColumn *vNewColumn, dbDesObject *vNewDesObject)
{
    TraceProcedure(procCreateUserColumnStandart);
    if (!vNewColumn || !vNewDesObject) {
        TraceProcedure(-procCreateUserColumnStandart, 91, __LINE__, QStringLiteral("No field or placement to create"));
        return statusRefused;
    }
    if (!namesArePlain(procCreateUserColumnStandart, __LINE__, {dbName, vNewColumn->colDBname}))
        return statusRefused;
    if (!systemTablesBound(procCreateUserColumnStandart, __LINE__, {codeColumns}))
        return 0;
    return inTransaction(__LINE__, [&] {
        dbColumn &field = *vNewColumn;
        // Data type 16 is a computed field. Its column type is forced to 2 whatever the caller
        // set, and CountUserColumns counts that type together with 0.
        if (field.dataType == 16)
            field.columnType = 2;
        // The field's row comes before its column: the catalog's search index, which a new text
        // column joins, then knows a computed field and leaves it out (every recalculation writes
        // its values again).
        const int previousID = field.ID;
        int result = insertRow(codeColumns,
                               {{QStringLiteral("columnType"), field.columnType},
                                {QStringLiteral("parentTableID"), ID},
                                {QStringLiteral("colLocalName"), field.colLocalName},
                                {QStringLiteral("colDBname"), field.colDBname},
                                {QStringLiteral("dataType"), field.dataType},
                                {QStringLiteral("textFilter"), field.textFilter},
                                {QStringLiteral("defaultValue"), field.defaultValue},
                                {QStringLiteral("isUnique"), field.dupAction},
                                {QStringLiteral("optionSet"), field.BuildOptionSet()}},
                               &field.ID);
        if (result != statusDone)
            return result;
        sqlQuery column;
        // The row above records dataType, whereas the column is created with dbDataType(), so the
        // declared type and the type used for storage are passed separately.
        result = column.sqlCreateColumn(dbName, field.colDBname, field.dbDataType(), field.defaultValue, field.optUseIndex);
        // insertRow has already put the new identifier into the field object, and a rollback
        // undoes only the database, so the earlier value is put back by hand.
        if (result != statusDone) {
            field.ID = previousID;  // the row goes with the rolled-back transaction
            return result;
        }
        return vNewDesObject->CreateColumnDesignObject(ID, field.ID, field.colLocalName);
    });
}

// Adds a field whose values come from a list. The steps depend on one another: the options need
// the field's ID, and the field's default needs the ID of an option, so the field's row is written
// once without a default and updated at the end.
int dbTable::CreateUserColumnOptionList(dbColumn *vNewColumn, dbDesObject *vNewDesObject,
                                        const QList<dataStore *> &clOptions)
{
    TraceProcedure(procCreateUserColumnOptionList);
    if (!vNewColumn || !vNewDesObject) {
        TraceProcedure(-procCreateUserColumnOptionList, 91, __LINE__, QStringLiteral("No field or placement to create"));
        return statusRefused;
    }
    if (!namesArePlain(procCreateUserColumnOptionList, __LINE__, {dbName, vNewColumn->colDBname}))
        return statusRefused;
    if (!systemTablesBound(procCreateUserColumnOptionList, __LINE__, {codeColumns, codeOptionLists}))
        return 0;
    return inTransaction(__LINE__, [&] {
        dbColumn &field = *vNewColumn;
        sqlQuery column;
        // Column and row both use data type 30 whatever the field object says, and neither an
        // index nor a column default is requested.
        int result = column.sqlCreateColumn(dbName, field.colDBname, 30, QString(), false);
        if (result != statusDone)
            return result;
        result = insertRow(codeColumns,
                           {{QStringLiteral("columnType"), 0},
                            {QStringLiteral("parentTableID"), ID},
                            {QStringLiteral("colLocalName"), field.colLocalName},
                            {QStringLiteral("colDBname"), field.colDBname},
                            {QStringLiteral("dataType"), 30},
                            {QStringLiteral("optionSet"), field.BuildOptionSet()}},
                           &field.ID);
        if (result != statusDone)
            return result;
        int defaultOptionID = 0;
        int position = 0;
        // Null entries are skipped without using up a position: for "Low", null, "High" the stored
        // listOrder values are 1 and 2.
        for (const dataStore *entry : clOptions) {
            if (!entry)
                continue;
            // Each option starts from 0 and receives its own identifier, which is kept only when
            // the entry is marked as default.
            int optionID = 0;
            result = insertRow(codeOptionLists,
                               {{QStringLiteral("parentTableID"), ID},
                                {QStringLiteral("parentColumnID"), field.ID},
                                {QStringLiteral("optionValue"), entry->dataValue},
                                {QStringLiteral("optionNumValue"), entry->dataNumValue},
                                {QStringLiteral("listOrder"), ++position}},
                               &optionID);
            if (result != statusDone)
                return result;
            // A later default entry replaces an earlier one.
            if (entry->dataIsDefault)
                defaultOptionID = optionID;
        }
        // The default is stored as the option's identifier in text form. If the second option was
        // inserted as 41 and marked as default, the field gets "41"; with no marked entry, or an
        // empty list, it gets "0".
        result = updateRow(codeColumns, field.ID, {{QStringLiteral("defaultValue"), QString::number(defaultOptionID)}});
        if (result != statusDone)
            return result;
        return vNewDesObject->CreateColumnDesignObject(ID, field.ID, field.colLocalName);
    });
}

// Creates both ends of a relationship in one transaction, so neither field can remain without its
// partner. The catalogs come from the two fields' parentTable members, not from this object, and
// both xRefType values must be set by the caller so that they match.
int dbTable::CreateUserColumnXReference(dbColumn *vFirstColumn, dbColumn *vSecondColumn, dbDesObject *vNewDesObject)
{
    TraceProcedure(procCreateUserColumnXReference);
    if (!vFirstColumn || !vSecondColumn || !vNewDesObject || !vFirstColumn->parentTable
        || !vSecondColumn->parentTable || !vFirstColumn->xRefTable || !vSecondColumn->xRefTable) {
        TraceProcedure(-procCreateUserColumnXReference, 91, __LINE__,
                       QStringLiteral("A relationship needs both fields, their catalogs and a placement"));
        return statusRefused;
    }
    dbColumn &first = *vFirstColumn;
    dbColumn &second = *vSecondColumn;
    // All four names are tested although at most one table and column pair reaches a schema
    // statement, because which pair it is depends on the kind.
    if (!namesArePlain(procCreateUserColumnXReference, __LINE__,
                       {first.parentTable->dbName, first.colDBname, second.parentTable->dbName, second.colDBname}))
        return statusRefused;
    if (!systemTablesBound(procCreateUserColumnXReference, __LINE__, {codeColumns}))
        return 0;
    return inTransaction(__LINE__, [&] {
        // The link column lies on the "many" side (kind 4), which also names the partner field
        // to show; kinds 1, 2 and 5 have no column.
        int result = statusDone;
        int firstDisplayID = 0;
        int secondDisplayID = 0;
        sqlQuery column;
        const dbColumn *linkField = nullptr;
        // If the first field is kind 3, the second is the "many" side and its catalog gets the
        // column; if the first is kind 4, it holds the column itself. For the other kinds
        // linkField stays null and both display identifiers stay 0.
        if (first.xRefType == 3) {
            linkField = &second;
            secondDisplayID = second.xRefDisplayColumn ? second.xRefDisplayColumn->ID : 0;
        } else if (first.xRefType == 4) {
            linkField = &first;
            firstDisplayID = first.xRefDisplayColumn ? first.xRefDisplayColumn->ID : 0;
        }
        // Type 40 marks a relationship, both for this column and in the rows below.
        if (linkField) {
            result = column.sqlCreateColumn(linkField->parentTable->dbName, linkField->colDBname, 40, QString(), false);
            if (result != statusDone)
                return result;
            // A record's related list, and the counts and sums over it, find the records of the
            // "many" side by this column. Without the index the field still works, only slower.
            if (column.sqlCreateIndexByName(linkField->parentTable->dbName, linkField->colDBname, 40) != statusDone)
                TraceProcedure(-procCreateUserColumnXReference, 3, __LINE__,
                               QStringLiteral("No index on the relationship column ") + linkField->colDBname);
        }
        // Builds the row for either end without the partner's identifier, because the first row is
        // written before the second field has one. The xRefTable pointers were tested on entry, so
        // they can be read here.
        const auto rowOf = [](const dbColumn &field, int displayID) {
            return ColumnValues{{QStringLiteral("columnType"), 0},
                                {QStringLiteral("parentTableID"), field.parentTable->ID},
                                {QStringLiteral("colLocalName"), field.colLocalName},
                                {QStringLiteral("colDBname"), field.colDBname},
                                {QStringLiteral("dataType"), 40},
                                {QStringLiteral("defaultValue"), QStringLiteral("0")},
                                {QStringLiteral("xRefType"), field.xRefType},
                                {QStringLiteral("xTableID"), field.xRefTable->ID},
                                {QStringLiteral("xDisplayColumnID"), displayID},
                                {QStringLiteral("optionSet"), field.BuildOptionSet()}};
        };
        // The two rows refer to each other, which takes three writes. If the first insert gives
        // 31, the second row is stored with xCounterColumnID 31 and receives, say, 32; the update
        // then writes 32 into row 31.
        result = insertRow(codeColumns, rowOf(first, firstDisplayID), &first.ID);
        if (result != statusDone)
            return result;
        ColumnValues secondRow = rowOf(second, secondDisplayID);
        secondRow.append({QStringLiteral("xCounterColumnID"), first.ID});
        result = insertRow(codeColumns, secondRow, &second.ID);
        if (result != statusDone)
            return result;
        result = updateRow(codeColumns, first.ID, {{QStringLiteral("xCounterColumnID"), second.ID}});
        if (result != statusDone)
            return result;
        // The one placement object is written twice, a new row each time, with its own width.
        result = vNewDesObject->CreateColumnDesignObject(first.parentTable->ID, first.ID, first.colLocalName);
        if (result != statusDone)
            return result;
        // Each placement goes to the form of the field's own catalog, so the two calls pass
        // different table identifiers.
        return vNewDesObject->CreateColumnDesignObject(second.parentTable->ID, second.ID, second.colLocalName);
    });
}

// Counts the loaded field objects, not the rows in the database. Type 0 is what the option-list
// and relationship writers store and type 2 is a computed field; the built-in types 1 and 3 are
// left out, as are null entries.
int dbTable::CountUserColumns() const
{
    TraceProcedure(procCountUserColumns);
    int count = 0;
    for (const dbColumn *field : dbColsByID) {
        if (field && (field->columnType == 0 || field->columnType == 2))
            ++count;
    }
    return count;
}

// Removes the catalog's records and table together with the rows that describe it in the system
// tables. Each step runs only while the result is still statusDone, so the first failure skips
// everything after it and the transaction is rolled back with that status.
int dbTable::DropTableFromDB()
{
    TraceProcedure(procDropTableFromDB);
    // The type is tested before anything else, so a catalog of another type is refused without
    // touching the database.
    if (tableType != 1) {
        TraceProcedure(-procDropTableFromDB, 5, __LINE__, QStringLiteral("Only a user catalog can be deleted"));
        return statusRefused;
    }
    if (!namesArePlain(procDropTableFromDB, __LINE__, {dbName}))
        return statusRefused;
    // The views and data menus are deleted through their own classes, not through deleteRows, yet
    // their tables are required here too, so that a missing one is found before the first
    // deletion.
    if (!systemTablesBound(procDropTableFromDB, __LINE__,
                           {codeTables, codeColumns, codeFieldSettings, codeViews, codeDataMenus, codeAccessRights,
                            codeDesignObjects}))
        return 0;
    return inTransaction(__LINE__, [this] {
        int result = deleteRows(codeColumns, {{QStringLiteral("parentTableID"), ID}});
        // The data menus the catalog shows, and those of other catalogs that list its records.
        if (result == statusDone) {
            // The matching menus are gathered first and deleted in a second loop, so a deletion
            // that alters the list of loaded menus cannot disturb the walk over it. A menu
            // matching both conditions is still added once.
            QList<dbMenu *> menus;
            for (dbMenu *menu : allMenusByID()) {
                if (menu && (menu->parentTableID == ID || menu->dataTableID == ID))
                    menus.append(menu);
            }
            for (dbMenu *menu : std::as_const(menus)) {
                // A failed menu deletion leaves the loop with its status in result, and the tests
                // below then skip the remaining steps.
                result = menu->DeleteMenuFromDB();
                if (result != statusDone)
                    break;
            }
        }
        if (result == statusDone)
            result = deleteRows(codeFieldSettings, {{QStringLiteral("parentTableID"), ID}});
        if (result == statusDone) {
            // The catalog's own row is addressed by its identifier, unlike the dependent rows,
            // which are found by a column that refers to it.
            sqlQuery row;
            result = row.sqlDeleteSingleRowByID(systemTableByCode(codeTables), ID);
        }
        // Every user's views of the catalog, not only those loaded for the current user.
        if (result == statusDone)
            result = dbView::DeleteViewsWhere(QStringLiteral("vwTableID"), {ID});
        // The catalog's directives, and those left on its record-status and owner fields.
        if (result == statusDone)
            result = deleteRows(codeAccessRights, {{QStringLiteral("authTableID"), ID}});
        if (result == statusDone)
            result = deleteRows(codeDesignObjects, {{QStringLiteral("desTableID"), ID}});
        // What other folders keep of the catalog: its report templates.
        if (result == statusDone)
            result = RunDeletionSteps(DeletedObject::Catalog, ID);
        // The table itself is dropped last, once every row describing the catalog has been removed
        // and the other folders' deletion steps have succeeded.
        if (result == statusDone) {
            sqlQuery drop;
            result = drop.sqlDropTable(this);
        }
        return result;
    });
}
