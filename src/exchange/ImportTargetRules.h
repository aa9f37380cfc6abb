#pragma once

class dbColumn;
class dbTable;

// The import's two tasks.
enum ImportTask : int {
    importTaskInsert = 4,   // create new records
    importTaskUpdate = 6    // update records found by a key field
};

// Whether a field may receive imported values under the task: a user field, the record status
// or owner field, or the identifier field; shown as record status or as a plain value; and
// writable: for new records the user's write level on the field (insertWriteLevel, 2 = write)
// decides, for updates the field's own rights (any user or owner 2) or its being the
// identifier field. No field qualifies under another task.
bool IsImportTargetField(const dbColumn *field, int importTask, int insertWriteLevel);
// The same with the current user's level on the field for a record of his own.
bool IsImportTargetColumn(const dbColumn *field, int importTask);

// Whether the catalog is offered as the destination of an import under the task: a user
// catalog; for new records one where any user may create and import records, for updates one
// where the user's import right is not none. Under another task, none.
bool IsImportTargetCatalog(const dbTable *table, int importTask, int updateImportRight);
// The same with the current user's import right on the catalog.
bool MayImportIntoCatalog(const dbTable *table, int importTask);
