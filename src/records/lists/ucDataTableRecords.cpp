// The record-list panel: deleting, linking and unlinking the records selected in its grid, and
// handing its statement over for export.

#include "records/lists/ucDataTable.h"

#include "common/MessageBox.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/connection/TransactionScope.h"
#include "data/model/FieldReadRule.h"
#include "data/query/sqlQuery.h"
#include "files/dbFile.h"
#include "records/lists/RecordListController.h"
#include "records/lists/ucDataGrid.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

#include <functional>

namespace {

enum : int {
    procDeleteSelectedRows = 13230,
    procAddSelectedRowsToXcontent = 13231,
    procRemoveSelectedRowsFromXcontent = 13232,
    procGetExportData = 13233
};

constexpr int messagesTableCode = 13;
constexpr int filesTableCode = 14;
constexpr int taskExport = 22;
constexpr int opEqual = 1;
constexpr int opNotEqual = 6;
constexpr int joinAnd = 1;

// What deleting one admitted record came to.
enum class Deletion { Deleted, NotDeleted, Failed };

// True when the record is in the catalog, neither write-protected nor discarded, and owned as
// the user's delete rights allow; never without a delete right.
bool deletionAdmitted(dbTable *table, int recordID)
{
    const bool own = table->authDeleteOwner;
    const bool others = table->authDeleteAnyUser;
    if (!own && !others)
        return false;
    sqlQuery count;
    if (dbColumn *state = table->recStatusColumn) {
        count.setWhereCondition(state, opNotEqual, 2, joinAnd);
        count.setWhereCondition(state, opNotEqual, 3, joinAnd);
    }
    if (dbColumn *owner = table->recOwnerColumn) {
        if (own && !others)
            count.setWhereCondition(owner, opEqual, currentUserID(), joinAnd);
        else if (!own && others)
            count.setWhereCondition(owner, opNotEqual, currentUserID(), joinAnd);
    }
    // A message copy or reminder of another user is not the user's to delete.
    FieldReadRule::restrictToUsersOwnRows(count, table);
    count.setWhereConditionByName(table, QStringLiteral("ID"), opEqual, recordID, joinAnd);
    return count.sqlGetRowCount(table) > 0;
}

Deletion deleteRecord(dbTable *table, int recordID)
{
    if (table->tableType == 1 || table == systemTableByCode(messagesTableCode))
        return table->DeleteSingleRecord(recordID) == statusDone ? Deletion::Deleted : Deletion::Failed;
    if (table == systemTableByCode(filesTableCode)) {
        dbFile file;
        // A file row that does not load is no longer there to delete.
        if (file.LoadPropertiesFromDB(recordID) != statusDone)
            return Deletion::NotDeleted;
        // The stored files go only once the outermost transaction has committed.
        if (file.DeleteAllReferences() != statusDone || file.DeleteFileData() != statusDone)
            return Deletion::Failed;
        return Deletion::Deleted;
    }
    return Deletion::NotDeleted;
}

} // namespace

int ucDataTable::DeleteSelectedRows()
{
    TraceProcedure(procDeleteSelectedRows);
    if (!uctDataGrid || !m_targetTable)
        return 0;
    const QList<int> selected = uctDataGrid->GetSelectedRecordList();
    if (selected.isEmpty())
        return 0;

    int deleted = 0;
    bool failed = true;
    {
        TransactionScope transaction;
        if (transaction.isOpen()) {
            bool refused = false;
            // An unexpected error counts as a failed deletion too.
            const bool ran = TracedRun(procDeleteSelectedRows, [&] {
                for (const int recordID : selected) {
                    if (!deletionAdmitted(m_targetTable, recordID))
                        continue;
                    const Deletion done = deleteRecord(m_targetTable, recordID);
                    if (done == Deletion::Failed) {
                        refused = true;
                        return;
                    }
                    if (done == Deletion::Deleted)
                        ++deleted;
                }
            });
            failed = !ran || refused;
            if (!failed && transaction.commit() != statusDone) {
                // The commit was refused and said so already: nothing was deleted.
                deleted = 0;
            }
        }
        if (failed)
            transaction.rollback();
    }
    if (failed) {
        deleted = 0;
        ShowMessageBox(QStringLiteral("Database/Connection error, could not delete selected record(s)"), 2, 0,
                       QStringLiteral("SQL Error"), 2);
    }
    setSearchFilterIsActive(false);
    uctDataGrid->noteRecordsChanged();
    uctDataGrid->ReloadDataGridContent();
    RefreshStatsBoxes();
    return deleted;
}

namespace {

// Runs the link change for every selected record until one fails; the number done.
int changeLinks(const QList<int> &selected, const std::function<int(int)> &change)
{
    int done = 0;
    for (const int recordID : selected) {
        if (change(recordID) != statusDone)
            break;
        ++done;
    }
    return done;
}

} // namespace

int ucDataTable::AddSelectedRowsToXcontent(int targetRecordID, dbColumn *targetXColumn)
{
    TraceProcedure(procAddSelectedRowsToXcontent);
    int linked = 0;
    TracedRun(procAddSelectedRowsToXcontent, [&] {
        const QList<int> selected = uctDataGrid && m_targetTable ? uctDataGrid->GetSelectedRecordList() : QList<int>();
        if (selected.isEmpty() || !targetXColumn)
            return;
        linked = changeLinks(selected, [&](int recordID) {
            return targetXColumn->addRecordToXcontent(recordID, targetRecordID);
        });
        if (RecordListController *controller = RecordListController::installed())
            controller->NotifyDataObjectsOnChange(m_targetTable, 0);
    });
    return linked;
}

int ucDataTable::RemoveSelectedRowsFromXcontent(int targetRecordID)
{
    TraceProcedure(procRemoveSelectedRowsFromXcontent);
    int unlinked = 0;
    TracedRun(procRemoveSelectedRowsFromXcontent, [&] {
        const QList<int> selected = uctDataGrid && m_targetTable ? uctDataGrid->GetSelectedRecordList() : QList<int>();
        if (selected.isEmpty() || !m_targetColumn)
            return;
        dbColumn *own = m_targetColumn;
        unlinked = changeLinks(selected, [&](int recordID) {
            return own->removeRecordFromXcontent(recordID, targetRecordID);
        });
        if (RecordListController *controller = RecordListController::installed())
            controller->NotifyDataObjectsOnChange(m_targetTable, 0);
    });
    return unlinked;
}

void ucDataTable::GetExportData(int reqScope)
{
    TraceProcedure(procGetExportData);
    if (uctDataGrid)
        uctDataGrid->ReloadDataGridContent(taskExport, reqScope);
}
