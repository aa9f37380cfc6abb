// dbDatabase: the clean-up of derived state after records or the schema changed.

#include "data/model/dbDatabase.h"

#include "common/CollectionHelpers.h"
#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <exception>

namespace {

// Numbers passed to TraceProcedure at entry and on failure. The failure traces pass the number
// negated, except on the two paths where CleanUpAllFilterSets returns -1: there it stays positive,
// because that failure is left to the caller to judge.
enum {
    procMarkTablesToRecalculate = 6151,
    procCleanUpAllFilterSets = 6152,
    procCleanUpAllMathColumns = 6153,
};

// Codes by which systemTableByCode finds the system tables that the repairs read and write.
constexpr int codeColumns = 2;
constexpr int codeFilterItems = 10;
constexpr int codeDesignObjects = 16;

// Picks computed fields (data type 16) with tasks 3 to 8. The repair in CleanUpAllMathColumns sets
// task 0 or 1, so a repaired field no longer matches here and is not repaired again.
bool readsRelatedRecords(const dbColumn *field)
{
    return field && field->dataType == 16 && field->optMathTask >= 3 && field->optMathTask <= 8;
}

// One AND/OR item of a view's filter tree.
struct OperatorItem {
    // ID is the row's own key, used to delete it; itemID is the number that the parentID of its
    // children refers to, and it is matched only together with viewID.
    int ID = 0;
    int viewID = 0;
    int itemID = 0;
    int parentID = 0;
};

// The operator items as stored now; false when the select failed.
bool readOperatorItems(dbTable *items, QList<OperatorItem> *found)
{
    sqlQuery q;
    for (const char *column : {"ID", "viewID", "itemID", "parentID"})
        q.selFillColumnListByName(QString::fromLatin1(column), items);
    q.setWhereConditionByName(items, QStringLiteral("isLogicOperator"), 1, 1, 1);
    if (q.sqlSelect(items) != 1)
        return false;
    const std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
    for (; !rows->eofStatus; rows->moveNext()) {
        OperatorItem item;
        item.ID = rows->currentRowID();
        item.viewID = LeadingWholeNumber(rows->columnValueByName(QStringLiteral("viewID")));
        item.itemID = LeadingWholeNumber(rows->columnValueByName(QStringLiteral("itemID")));
        item.parentID = LeadingWholeNumber(rows->columnValueByName(QStringLiteral("parentID")));
        found->append(item);
    }
    return true;
}

// Conditions on the children of an operator item: same view, parent = its item number.
void selectChildren(sqlQuery &q, dbTable *items, const OperatorItem &item)
{
    // The child count and the move both take their conditions from here, so the update touches
    // exactly the rows that were counted.
    q.setWhereConditionByName(items, QStringLiteral("viewID"), 1, item.viewID, 1);
    q.setWhereConditionByName(items, QStringLiteral("parentID"), 1, item.itemID, 1);
}

// Repairs one operator item with fewer than two children: its single child moves up into its
// place, then the item is deleted. 1 repaired, 0 nothing to repair, -3 a statement failed.
int repairOperatorItem(dbTable *items, const OperatorItem &item)
{
    sqlQuery count;
    selectChildren(count, items, item);
    bool failed = false;
    const int children = count.sqlGetRowCount(items, &failed);
    // Checked before the count is used: a failed count taken as zero would delete an operator that
    // still has children.
    if (failed)
        return -3;
    if (children >= 2)
        return 0;
    // Example: operator 5 under parent 2 has the single child 8. The child's parentID changes from
    // 5 to 2, so the tree stays connected once operator 5 is gone. Moving comes before deleting,
    // so that a failed move leaves the operator in place. Without children, only the delete below
    // runs.
    if (children == 1) {
        sqlQuery moveUp;
        moveUp.insertUpdateSetColumnValByName(QStringLiteral("parentID"), item.parentID, items);
        selectChildren(moveUp, items, item);
        if (moveUp.sqlUpdate(items) != 1)
            return -3;
    }
    sqlQuery remove;
    return remove.sqlDeleteSingleRowByID(items, item.ID) == 1 ? 1 : -3;
}

} // namespace

void dbDatabase::MarkTablesToRecalculate(dbTable *modTable)
{
    TraceProcedure(procMarkTablesToRecalculate);
    if (!modTable)
        return;
    try {
        // Catalogs are collected first and flagged afterwards, so a catalog with several matching
        // fields is written once.
        QList<dbTable *> flagged;
        for (dbColumn *field : allColumnsByID()) {
            if (!readsRelatedRecords(field) || !field->parentTable || flagged.contains(field->parentTable))
                continue;
            for (const dbColumn *step : field->GetMathXrefDataPathCols()) {
                // One matching step anywhere in the path is enough; steps of other relationship
                // kinds do not count, even when they lead to the changed catalog.
                if (step && step->xRefTable == modTable
                    && (step->xRefType == 3 || step->xRefType == 4 || step->xRefType == 5)) {
                    flagged.append(field->parentTable);
                    break;
                }
            }
        }
        for (dbTable *catalog : std::as_const(flagged))
            catalog->setOptRecalcRequired(true);
    } catch (const std::exception &ex) {
        TraceProcedure(-procMarkTablesToRecalculate, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
    }
}

int dbDatabase::CleanUpAllFilterSets()
{
    TraceProcedure(procCleanUpAllFilterSets);
    try {
        dbTable *items = systemTableByCode(codeFilterItems);
        if (!items) {
            TraceProcedure(procCleanUpAllFilterSets, 91, __LINE__, QStringLiteral("The filter item table is not loaded"));
            return -1;
        }
        // Each repair deletes one operator item, so there can be no more repairs than operator
        // items at the start; a scan beyond that means a delete that did not take.
        int scansLeft = -1;
        for (;;) {
            QList<OperatorItem> operators;
            if (!readOperatorItems(items, &operators))
                return -3;
            // Set on the first pass only. With 3 operators it becomes 4: three scans that each
            // repair one item and a fourth that finds nothing left. A fifth scan would find the
            // counter at 0 and end with -3.
            if (scansLeft < 0)
                scansLeft = int(operators.size()) + 1;
            if (scansLeft-- == 0) {
                TraceProcedure(-procCleanUpAllFilterSets, 3, __LINE__,
                               QStringLiteral("The filter items could not be repaired: a deleted item came back"));
                return -3;
            }
            bool repaired = false;
            for (const OperatorItem &item : std::as_const(operators)) {
                const int status = repairOperatorItem(items, item);
                // Repairs made by earlier scans are not undone here; that is left to the caller's
                // rollback.
                if (status < 0)
                    return status;
                if (status == 1) {
                    repaired = true;
                    // The list read for this scan is now out of date: the child moved up may
                    // itself be an operator with a new parentID, and deleting an empty operator
                    // leaves its parent with one child fewer. The next scan reads the rows again.
                    break;
                }
            }
            if (!repaired)
                return 1;
        }
    } catch (const std::exception &ex) {
        // Not passed to the error reporter: the caller decides what a failed repair means.
        TraceProcedure(procCleanUpAllFilterSets, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return -1;
    }
}

void dbDatabase::CleanUpAllMathColumns()
{
    TraceProcedure(procCleanUpAllMathColumns);
    try {
        dbTable *columns = systemTableByCode(codeColumns);
        dbTable *designObjects = systemTableByCode(codeDesignObjects);
        for (dbColumn *field : allColumnsByID()) {
            if (!readsRelatedRecords(field))
                continue;
            dbDesObject *placement = field->designObject();
            // The path is a list of field identifiers separated by "/". In "12/57/90", a field 57
            // that is not loaded is enough to mark the whole path as broken.
            const QStringList elements = SplitToCollection(placement ? placement->mathFormula : QString(),
                                                           QStringLiteral("/"));
            bool broken = false;
            for (const QString &element : elements) {
                if (!CheckColumnExistsByID(element)) {
                    broken = true;
                    break;
                }
            }
            if (!broken)
                continue;
            // The new result type keeps the kind of the field's physical column.
            if (field->dbDataType() == 1) {
                // Task and result type change together: 1 and 1 for a result stored as text, 0 and
                // 11 for the numeric case below.
                field->optMathTask = 1;
                field->optMathDataType = 1;
            } else {
                field->optMathTask = 0;
                field->optMathDataType = 11;
            }
            placement->mathFormula.clear();
            if (columns) {
                sqlQuery writeField;
                // The option string is built after the task and result type were changed above, so
                // the row receives the new values.
                writeField.insertUpdateSetColumnValByName(QStringLiteral("optionSet"), field->BuildOptionSet(), columns);
                writeField.sqlUpdateSingleRowByID(columns, field->ID);
            }
            if (designObjects) {
                sqlQuery writePlacement;
                writePlacement.insertUpdateSetColumnValByName(QStringLiteral("mathFormula"), QString(), designObjects);
                writePlacement.sqlUpdateSingleRowByID(designObjects, placement->ID);
            }
        }
    } catch (const std::exception &ex) {
        TraceProcedure(-procCleanUpAllMathColumns, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
    }
}
