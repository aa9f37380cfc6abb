// The grid's part in the record-list menu: the facts its captions and "add to" items come
// from, handed to the command controller, which fits the menu to them.

#include "records/lists/ucDataGrid.h"

#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/GridMenuFacts.h"
#include "records/lists/RecordListController.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"

#include <cstdlib>

namespace {

enum : int { procPrepareGridContextMenu = 13157, procGridMenuFacts = 13158 };

// A name for a caption: "&" doubled, then upper case by the user's character set.
QString captionName(const QString &name)
{
    return UpperCaseTR(name);
}

} // namespace

// Collects the facts in stages and stops early: without a table they keep their defaults, and
// without rows the selection, the rights and the relations do.
GridMenuFacts ucDataGrid::gridMenuFacts() const
{
    TraceProcedure(procGridMenuFacts);
    GridMenuFacts facts;
    dbTable *table = targetTable;
    if (!table)
        return facts;
    facts.itemName = captionName(table->getItemName(true));
    facts.pluralName = captionName(table->getPluralName(true));
    facts.hasTargetColumn = targetColumn != nullptr;
    facts.placement = placement;
    // The owner is the field, the menu or the table itself, depending on the placement. In other
    // cases ownerTitle keeps its default.
    if (placement == 1 && targetColumn)
        facts.ownerTitle = captionName(targetColumn->getTitleName(true));
    else if (placement == 2 && targetMenu)
        facts.ownerTitle = captionName(targetMenu->getTitleName(true));
    else if (placement == 7)
        facts.ownerTitle = captionName(table->getTitleName(true));

    facts.hasRows = gridControl && rowCount(16) > 0;
    if (!facts.hasRows)
        return facts;
    facts.selectedRows = rowCount(15);
    const dbDatabase &database = currentDatabase();
    // The row rights depend on the owner of one record, so they are asked for only when exactly
    // one row is selected.
    if (facts.selectedRows == 1) {
        // A marked row holds its record ID negated: record 42 is stored as -42 while marked, and
        // the owner lookup needs 42.
        const int recordID = std::abs(gridControl->RowData(gridControl->Row()).toInt());
        const int owner = database.GetRecordOwnerID(table, recordID);
        facts.rowUpdateRight = database.checkRowAccessRight(table, 1, owner);
        facts.rowDeleteRight = database.checkRowAccessRight(table, 3, owner);
    }
    facts.catalogUpdateRight = table->authUpdateAnyUser || table->authUpdateOwner;
    // Only relation kinds 4 and 5 are listed. A column without a counter column is still added,
    // with its kind alone.
    for (dbColumn *column : table->dbColsByID) {
        if (!column || (column->xRefType != 4 && column->xRefType != 5))
            continue;
        GridMenuFacts::Relation relation;
        relation.kind = column->xRefType;
        const dbColumn *partner = column->xRefCounterColumn;
        if (partner) {
            relation.partnerFieldID = partner->ID;
            relation.partnerWritable = partner->authOwner == 2 || partner->authAnyUser == 2;
            // A partner named Orders and a table titled Customer give "Orders of Customer...".
            relation.caption = partner->colLocalName + QStringLiteral(" of ")
                               + (column->xRefTable ? column->xRefTable->getTitleName(true) : QString())
                               + QStringLiteral("...");
        }
        facts.relations << relation;
    }
    return facts;
}

void ucDataGrid::PrepareGridContextMenu(QMenu *gridMenu)
{
    TraceProcedure(procPrepareGridContextMenu);
    RecordListController *controller = RecordListController::installed();
    if (!controller || !gridMenu)
        return;
    // The permissions are refreshed first, so that the menu is fitted after they are up to date.
    controller->RefreshDataTableContextMenuPermissions();
    controller->ApplyGridContextMenu(gridMenuFacts(), gridMenu);
}
