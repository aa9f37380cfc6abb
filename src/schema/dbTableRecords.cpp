// dbTable: the record operations of a catalog: deleting records with what points at them,
// writing a record's state, and the existence tests and counts.

#include "schema/dbTable.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dbDatabase.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/RecordReminderSteps.h"
#include "schema/dbColumn.h"
#include "users/CurrentUser.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// Removes a catalog's records along with the partner links, link rows and reminders other tables
// keep for them, and builds the queries behind state changes, existence tests and counts. Both
// deletions walk dbColsByID and hand relationship and date fields to shared helpers, but in
// opposite order. Deleting one record removes the record first and treats the rest as clean-up
// whose statuses are ignored. Emptying the catalog cleans up first, inside one transaction, and
// stops at the first status other than statusDone. The counts differ in the owner and row
// restrictions they put on the query before sqlGetRowCount runs.
enum {
    procDeleteSingleRecord = 7150,
    procDeleteAllDrawingObjectsFromDB = 7151,
    procDeleteAllRecords = 7152,
    procSetRecordStatus = 7153,
    procRowExistsByID = 7154,
    procRowExistsByColumnValue = 7155,
    procGetRowCount = 7156,
    procGetMenuCount = 7157,
    procGetExportableRowCount = 7158,
};

// These codes go to systemTableByCode, which can give nullptr, so each caller tests the table
// before using it.
enum { codeNtoN = 9, codeDataMenus = 11, codeDesignObjects = 16, codeAlarms = 17 };
enum { opEqual = 1, opLess = 2, opNotEqual = 6 };
enum { typeDate = 20, typeDateTime = 22, typeRelationship = 40 };
// Kind 4 is absent because that side keeps the link in its own row, and the link goes when the
// record is deleted.
enum { kindOneToOneSym = 1, kindOneToOneAsym = 2, kindOneToMany = 3, kindManyToMany = 5 };
enum { locationRecordForm = 1, dotFieldPlacement = 2 };
// GetRowCount applies rights for these two values only; another value, such as the -1 the
// recalculation passes, counts every record.
enum { accessSelect = 0, accessExport = 7 };
enum { joinAnd = 1, joinOr = 2 };

void reportUnexpected(int procNo, int line, const std::exception &ex)
{
    TraceProcedure(-procNo, 7, line, QString::fromLocal8Bit(ex.what()));
}

// The partner catalog and partner field are tested here as well, which is why clearPartnerLinks
// and deleteLinkRows use both pointers without a check of their own.
bool isRelationshipOfKinds(const dbColumn *field, std::initializer_list<int> kinds)
{
    return field->dataType == typeRelationship && std::find(kinds.begin(), kinds.end(), field->xRefType) != kinds.end()
           && field->xRefTable && field->xRefCounterColumn;
}

bool isDateField(const dbColumn *field)
{
    return field->dataType == typeDate || field->dataType == typeDateTime;
}

// Sets the partner field of a relationship to 0 in every partner record whose link meets the
// condition: equal to the record (recordID > 0), or any link at all (recordID 0).
int clearPartnerLinks(const dbColumn *field, int recordID)
{
    // With a one-to-many field and record 12, the partner rows holding 12 get 0 and stay in their
    // catalog. With recordID 0 the condition becomes "not 0", so rows without a link are not
    // written.
    sqlQuery q;
    q.insertUpdateSetColumnValue(field->xRefCounterColumn, 0);
    if (recordID > 0)
        q.setWhereCondition(field->xRefCounterColumn, opEqual, recordID, 1);
    else
        q.setWhereCondition(field->xRefCounterColumn, opNotEqual, 0, 1);
    return q.sqlUpdate(field->xRefTable);
}

// Deletes the many-to-many link rows of a field: with a record, those in which the record
// stands on this field's side (as primary under this field's identifier, as secondary under
// the partner's), both orientations being tried since either field may hold the lower
// identifier; without one, every row of the relationship. The first status that is not 1.
int deleteLinkRows(const dbColumn *field, int recordID)
{
    dbTable *links = systemTableByCode(codeNtoN);
    if (!links)
        return 0;
    // Without a record the rows are found under the lower of the two field identifiers: for fields
    // 31 and 34 the condition is xNtoNColumnID = 31, whichever of the two this call was given.
    if (recordID < 1) {
        sqlQuery q;
        q.setWhereConditionByName(links, QStringLiteral("xNtoNColumnID"), opEqual,
                                  std::min(field->ID, field->xRefCounterColumn->ID), 1);
        return q.sqlDelete(links);
    }
    // For field 31 with partner 34 and record 7, the first pass deletes rows under 31 with primary
    // 7 and the second deletes rows under 34 with secondary 7. Both passes are needed, because the
    // rows are filed under only one of the two identifiers.
    const std::pair<int, const char *> sides[] = {{field->ID, "primaryTableRowID"},
                                                  {field->xRefCounterColumn->ID, "secondaryTableRowID"}};
    for (const auto &[columnID, rowColumn] : sides) {
        sqlQuery q;
        q.setWhereConditionByName(links, QStringLiteral("xNtoNColumnID"), opEqual, columnID, 1);
        q.setWhereConditionByName(links, QString::fromLatin1(rowColumn), opEqual, recordID, 1);
        const int result = q.sqlDelete(links);
        if (result != statusDone)
            return result;
    }
    return statusDone;
}

// The reminder rows of a date field, of one record or (recordID 0) of all; nullptr when the
// select failed.
std::unique_ptr<dbDataSet> reminderRows(dbTable *alarms, const dbColumn *field, int recordID)
{
    sqlQuery q;
    q.AddAllSelectableColumns(alarms);
    q.setWhereConditionByName(alarms, QStringLiteral("alrColumnID"), opEqual, field->ID, 1);
    if (recordID > 0)
        q.setWhereConditionByName(alarms, QStringLiteral("alrRecordID"), opEqual, recordID, 1);
    // A failed select gives nullptr, while a select that finds nothing still goes through
    // getFullDataSet. Callers rely on this to tell an error from a field without reminders.
    if (q.sqlSelect(alarms) != statusDone)
        return nullptr;
    return q.getFullDataSet(0, -1);
}

// Removes every user's reminders of one record on a date field: each through the reminders
// folder when it is installed (pop-up and due queue with it), else the rows alone.
void removeRecordReminders(const dbColumn *field, int recordID)
{
    dbTable *alarms = systemTableByCode(codeAlarms);
    if (!alarms)
        return;
    // The removal step is an optional hook. When it is empty, a single delete covers every row of
    // the record; when it is set, it must see each row, so the rows are selected first.
    const StoredReminderRemoval removal = storedReminderRemoval();
    if (!removal) {
        sqlQuery q;
        q.setWhereConditionByName(alarms, QStringLiteral("alrColumnID"), opEqual, field->ID, 1);
        q.setWhereConditionByName(alarms, QStringLiteral("alrRecordID"), opEqual, recordID, 1);
        q.sqlDelete(alarms);
        return;
    }
    const std::unique_ptr<dbDataSet> rows = reminderRows(alarms, field, recordID);
    if (!rows)
        return;
    // Rows of a data set are numbered from 1, and currentRowIndex has to be set before the row is
    // read or handed on.
    for (int row = 1; row <= rows->recordCount; ++row) {
        rows->currentRowIndex = row;
        removal(*rows);
    }
}

// Deletes the reminder rows of a date field for all records; their identifiers are added to
// deletedIDs. The first status that is not 1.
int deleteFieldReminders(const dbColumn *field, QList<int> *deletedIDs)
{
    dbTable *alarms = systemTableByCode(codeAlarms);
    if (!alarms)
        return statusDone;
    // The identifiers are collected before the delete, since afterwards nothing could tell which
    // reminders were removed. The caller needs them once its transaction is committed.
    const std::unique_ptr<dbDataSet> rows = reminderRows(alarms, field, 0);
    if (!rows)
        return statusDatabaseError;
    for (int row = 1; row <= rows->recordCount; ++row) {
        rows->currentRowIndex = row;
        deletedIDs->append(rows->currentRowID());
    }
    sqlQuery q;
    q.setWhereConditionByName(alarms, QStringLiteral("alrColumnID"), opEqual, field->ID, 1);
    return q.sqlDelete(alarms);
}

} // namespace

// The result is the status of deleting the record itself. It is declared outside the try block, so
// an exception during the clean-up is reported and the method still returns statusDone, while one
// thrown by the delete returns 0.
int dbTable::DeleteSingleRecord(int deleteRowID)
{
    TraceProcedure(procDeleteSingleRecord);
    int result = 0;
    try {
        {
            sqlQuery remove;
            result = remove.sqlDeleteSingleRowByID(this, deleteRowID);
        }
        // When the record was not deleted, its links and reminders must stay, so nothing further
        // is touched.
        if (result != statusDone)
            return result;
        // The statuses of the clean-up do not change the result: the record is gone.
        for (int i = 0; i < dbColsByID.Count(); ++i) {
            const dbColumn *field = dbColsByID.at(i);
            if (isRelationshipOfKinds(field, {kindOneToOneSym, kindOneToOneAsym, kindOneToMany}))
                clearPartnerLinks(field, deleteRowID);
            else if (isRelationshipOfKinds(field, {kindManyToMany}))
                deleteLinkRows(field, deleteRowID);
        }
        for (int i = 0; i < dbColsByID.Count(); ++i) {
            const dbColumn *field = dbColsByID.at(i);
            if (isDateField(field))
                removeRecordReminders(field, deleteRowID);
        }
    } catch (const std::exception &ex) {
        reportUnexpected(procDeleteSingleRecord, __LINE__, ex);
    }
    return result;
}

// The three conditions apply together: rows of this catalog, on the record form, that are not
// field placements. The placements of the fields therefore survive. Returns 0 when the system
// table is not bound or an exception is caught.
int dbTable::DeleteAllDrawingObjectsFromDB()
{
    TraceProcedure(procDeleteAllDrawingObjectsFromDB);
    try {
        dbTable *items = systemTableByCode(codeDesignObjects);
        if (!items)
            return 0;
        sqlQuery q;
        q.setWhereConditionByName(items, QStringLiteral("desTableID"), opEqual, ID, 1);
        q.setWhereConditionByName(items, QStringLiteral("displayLocation"), opEqual, int(locationRecordForm), 1);
        q.setWhereConditionByName(items, QStringLiteral("desObjectType"), opNotEqual, int(dotFieldPlacement), 1);
        return q.sqlDelete(items);
    } catch (const std::exception &ex) {
        reportUnexpected(procDeleteAllDrawingObjectsFromDB, __LINE__, ex);
        return 0;
    }
}

// Leaving before commit() drops the transaction uncommitted, so a failure in any field's clean-up
// also undoes what was done for the fields before it. The result is the first failing status, the
// commit's status, or 0 after an exception.
int dbTable::DeleteAllRecords()
{
    TraceProcedure(procDeleteAllRecords);
    try {
        QList<int> deletedReminders;
        TransactionScope transaction;
        if (!transaction.isOpen())
            return statusDatabaseError;
        int result = statusDone;
        // The loop condition tests the status as well, so a failing field ends the walk and its
        // status is what the method returns.
        for (int i = 0; i < dbColsByID.Count() && result == statusDone; ++i) {
            const dbColumn *field = dbColsByID.at(i);
            if (isRelationshipOfKinds(field, {kindOneToOneSym, kindOneToOneAsym, kindOneToMany}))
                result = clearPartnerLinks(field, 0);
            else if (isRelationshipOfKinds(field, {kindManyToMany}))
                result = deleteLinkRows(field, 0);
            else if (isDateField(field))
                result = deleteFieldReminders(field, &deletedReminders);
        }
        // The records go last, after every field has been cleaned successfully.
        if (result == statusDone) {
            sqlQuery remove;
            result = remove.sqlDelete(this);
        }
        if (result != statusDone)
            return result;
        result = transaction.commit();
        // The release runs only after a successful commit. Earlier, a rollback could bring back
        // reminder rows whose release had already been carried out.
        if (result == statusDone && !deletedReminders.isEmpty()) {
            if (const DeletedRemindersRelease release = deletedRemindersRelease())
                release(deletedReminders);
        }
        return result;
    } catch (const std::exception &ex) {
        reportUnexpected(procDeleteAllRecords, __LINE__, ex);
        return 0;
    }
}

// Writes only the status field of the one record; a catalog without such a field gives 0 and no
// statement is run.
int dbTable::SetRecordStatus(int targetRowID, int newRecState)
{
    TraceProcedure(procSetRecordStatus);
    try {
        if (!recStatusColumn)
            return 0;
        sqlQuery q;
        q.insertUpdateSetColumnValue(recStatusColumn, newRecState);
        return q.sqlUpdateSingleRowByID(this, targetRowID);
    } catch (const std::exception &ex) {
        reportUnexpected(procSetRecordStatus, __LINE__, ex);
        return 0;
    }
}

bool dbTable::rowExistsByID(int targetRecordID)
{
    TraceProcedure(procRowExistsByID);
    try {
        if (!IDColumn)
            return false;
        sqlQuery q;
        q.setWhereCondition(IDColumn, opEqual, targetRecordID, 1);
        return q.sqlGetRowCount(this) > 0;
    } catch (const std::exception &ex) {
        reportUnexpected(procRowExistsByID, __LINE__, ex);
        return false;
    }
}

// The record named by excludeRecordID is left out, so a record that already holds the value does
// not count as its own duplicate. With value "A" in records 5 and 9, excluding 5 still gives true
// because of 9; with "A" in record 5 alone it gives false.
bool dbTable::rowExistsByColumnValue(dbColumn *columnInfo, const QVariant &columnValue, int excludeRecordID)
{
    TraceProcedure(procRowExistsByColumnValue);
    try {
        if (!columnInfo || !IDColumn)
            return false;
        sqlQuery q;
        q.setWhereCondition(IDColumn, opNotEqual, excludeRecordID, 1);
        q.setWhereCondition(columnInfo, opEqual, columnValue, 1);
        return q.sqlGetRowCount(this) > 0;
    } catch (const std::exception &ex) {
        reportUnexpected(procRowExistsByColumnValue, __LINE__, ex);
        return false;
    }
}

// A name that yields a null field ends as false through the null test of the other overload.
bool dbTable::rowExistsByColumnValue(const QString &columnInfo, const QVariant &columnValue, int excludeRecordID)
{
    return rowExistsByColumnValue(GetColumnObjectFromDBName(columnInfo), columnValue, excludeRecordID);
}

int dbTable::GetRowCount(int reqAccess)
{
    TraceProcedure(procGetRowCount);
    try {
        sqlQuery q;
        bool ownerRight = false;
        bool anyUserRight = false;
        const bool restricted = reqAccess == accessSelect || reqAccess == accessExport;
        if (reqAccess == accessSelect) {
            ownerRight = authSelectOwner;
            anyUserRight = authSelectAnyUser;
        } else if (reqAccess == accessExport) {
            ownerRight = authExportOwner;
            anyUserRight = authExportAnyUser;
        }
        // With both rights no owner condition is needed. With only the owner right the count
        // covers the current user's records, and with only the other right it covers everyone
        // else's. Either case needs an owner field, and without one the count is 0.
        if (restricted && ownerRight != anyUserRight) {
            if (!recOwnerColumn)
                return 0;
            q.setWhereCondition(recOwnerColumn, ownerRight ? opEqual : opNotEqual, currentUserID(), 1);
        }
        if (restricted)
            FieldReadRule::restrictToUsersOwnRows(q, this);
        return q.sqlGetRowCount(this);
    } catch (const std::exception &ex) {
        reportUnexpected(procGetRowCount, __LINE__, ex);
        return 0;
    }
}

// Adds conditions to the caller's query without running it, so a listing and GetExportableRowCount
// can share one limit. The right is read as 0 for none, 1 for own records, 3 for all, and
// otherwise for records of other users.
void dbTable::LimitToExportableRecords(sqlQuery &query) const
{
    const int right = currentDatabase().GetImportExportRight(this, accessExport);
    if (right == 0) {
        // No stored record has the identifier -1, so this condition empties the result.
        if (IDColumn)
            query.setWhereCondition(IDColumn, opEqual, -1, joinAnd);
        return;
    }
    FieldReadRule::restrictToUsersOwnRows(query, this);
    if (right == 3 || !recOwnerColumn)
        return;
    // The two owner conditions form an OR group: for user 7 with right 1 they read owner = 7 or
    // owner below 1. Records that belong to nobody are thus exportable under either partial right.
    query.setWhereCondition(recOwnerColumn, right == 1 ? opEqual : opNotEqual, currentUserID(), joinOr);
    query.setWhereCondition(recOwnerColumn, opLess, 1, joinOr);
}

int dbTable::GetExportableRowCount()
{
    TraceProcedure(procGetExportableRowCount);
    try {
        sqlQuery q;
        LimitToExportableRecords(q);
        return q.sqlGetRowCount(this);
    } catch (const std::exception &ex) {
        reportUnexpected(procGetExportableRowCount, __LINE__, ex);
        return 0;
    }
}

// Counts the stored menu rows whose parent is this catalog; menus of other catalogs that merely
// list its records are not included.
int dbTable::GetMenuCount()
{
    TraceProcedure(procGetMenuCount);
    try {
        dbTable *menus = systemTableByCode(codeDataMenus);
        if (!menus)
            return 0;
        sqlQuery q;
        q.setWhereConditionByName(menus, QStringLiteral("parentTableID"), opEqual, ID, 1);
        return q.sqlGetRowCount(menus);
    } catch (const std::exception &ex) {
        reportUnexpected(procGetMenuCount, __LINE__, ex);
        return 0;
    }
}
