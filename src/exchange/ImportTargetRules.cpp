/*
 * Decides which catalogs and fields an import may write to under the insert or update task. Both
 * questions have a plain rule that takes the user's right as an argument, and a wrapper that
 * fetches this right from the database object and passes it on. A wrapper fetches it only for the
 * task whose rule uses it, and otherwise passes 0.
 */
#include "exchange/ImportTargetRules.h"

#include "data/model/dbDatabase.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

namespace {

// Field kinds and display types that take part.
constexpr int userField = 0;
constexpr int builtInStatusOrOwner = 1;
constexpr int displayRecordStatus = 1;
constexpr int displayPlainValue = 2;

} // namespace

bool IsImportTargetField(const dbColumn *field, int importTask, int insertWriteLevel)
{
    if (!field)
        return false;
    const bool isID = field->isIDcolumn();
    if (field->columnType != userField && field->columnType != builtInStatusOrOwner && !isID)
        return false;
    // The identifier field is excused from the column type test above, but not from this one.
    if (field->displayType != displayRecordStatus && field->displayType != displayPlainValue)
        return false;
    switch (importTask) {
    case importTaskInsert:
        // The identifier field needs level 2 here as well; only the update branch admits it
        // without a write right.
        return insertWriteLevel == 2;
    case importTaskUpdate:
        return isID || field->authAnyUser == 2 || field->authOwner == 2;
    default:
        return false;
    }
}

bool IsImportTargetColumn(const dbColumn *field, int importTask)
{
    // A null field also ends here, and the rule refuses it before looking at the task.
    if (!field || importTask != importTaskInsert)
        return IsImportTargetField(field, importTask, 0);
    return IsImportTargetField(field, importTask,
                               currentDatabase().checkColumnAccessRight(field, currentUserID()));
}

bool IsImportTargetCatalog(const dbTable *table, int importTask, int updateImportRight)
{
    if (!table || table->tableType != 1)
        return false;
    switch (importTask) {
    case importTaskInsert:
        return table->authCreateAnyUser && table->authImportAnyUser;
    case importTaskUpdate:
        return updateImportRight != 0;
    default:
        return false;
    }
}

bool MayImportIntoCatalog(const dbTable *table, int importTask)
{
    constexpr int importAction = 6;
    const int right = table && importTask == importTaskUpdate ? currentDatabase().GetImportExportRight(table, importAction) : 0;
    return IsImportTargetCatalog(table, importTask, right);
}
