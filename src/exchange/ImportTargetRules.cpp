#include "exchange/ImportTargetRules.h"

#include "data/model/dbDatabase.h"
#include "schema/dbColumn.h"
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
    if (field->displayType != displayRecordStatus && field->displayType != displayPlainValue)
        return false;
    switch (importTask) {
    case importTaskInsert:
        return insertWriteLevel == 2;
    case importTaskUpdate:
        return isID || field->authAnyUser == 2 || field->authOwner == 2;
    default:
        return false;
    }
}

bool IsImportTargetColumn(const dbColumn *field, int importTask)
{
    if (!field || importTask != importTaskInsert)
        return IsImportTargetField(field, importTask, 0);
    return IsImportTargetField(field, importTask,
                               currentDatabase().checkColumnAccessRight(field, currentUserID()));
}
