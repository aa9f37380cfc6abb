// dbColumn: the links between records of the two catalogs of a relationship.

#include "schema/dbColumn.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"

#include <exception>

namespace {

// TraceProcedure gets these numbers as they stand on entry, and negated when a problem is
// reported.
enum {
    procAddRecordToXcontent = 7250,
    procRemoveRecordFromXcontent = 7251,
    procUpdateCounterColumnFor1to1Xref = 7252,
};

enum { codeNtoN = 9 };
enum { kindOneToMany = 3, kindManyToMany = 5 };
enum { opEqual = 1 };

// The KS_sysNtoN orientation of a pair: the field with the lower identifier names the row,
// and its record is the primary one.
struct LinkRow {
    int columnID = 0;
    int primaryRowID = 0;
    int secondaryRowID = 0;
};

// Both halves of a relationship must arrive at the same row. With fields 12 and 30, a call on
// field 12 for its record 5 and partner record 8 gives {12, 5, 8}; a call on field 30 for its
// record 8 and partner record 5 takes the second return and gives {12, 5, 8} as well. The partner
// field is read without a check, so hasPartner has to come first.
LinkRow linkRowOf(const dbColumn &field, int partnerRecordID, int ownRecordID)
{
    if (field.ID < field.xRefCounterColumn->ID)
        return {field.ID, ownRecordID, partnerRecordID};
    return {field.xRefCounterColumn->ID, partnerRecordID, ownRecordID};
}

// Sets the partner field of one partner record to the value (the record's modified stamps
// with it).
int writePartnerLink(const dbColumn &field, int partnerRecordID, int value)
{
    sqlQuery q;
    q.insertUpdateSetColumnValue(field.xRefCounterColumn, value);
    return q.sqlUpdateSingleRowByID(field.xRefTable, partnerRecordID);
}

// Both pointers are needed: the field says which column to write, the catalog which table. A
// missing one is reported under the calling method's number, and that method then returns 0.
bool hasPartner(const dbColumn &field, int procNo, int line)
{
    if (field.xRefCounterColumn && field.xRefTable)
        return true;
    TraceProcedure(-procNo, 91, line, QStringLiteral("The relationship field %1 has no partner").arg(field.ID));
    return false;
}

} // namespace

int dbColumn::addRecordToXcontent(int transferRecordID, int targetRowID)
{
    TraceProcedure(procAddRecordToXcontent);
    try {
        if (xRefType != kindOneToMany && xRefType != kindManyToMany)
            return 0;
        if (!hasPartner(*this, procAddRecordToXcontent, __LINE__))
            return 0;
        if (xRefType == kindOneToMany)
            return writePartnerLink(*this, transferRecordID, targetRowID);

        dbTable *links = systemTableByCode(codeNtoN);
        if (!links)
            return 0;
        TransactionScope transaction;
        if (!transaction.isOpen())
            return 0;
        // The removal builds its row with linkRowOf too, so it finds the pair whichever half wrote
        // it. It must stay inside the scope, or a failed insert would leave the pair unlinked.
        removeRecordFromXcontent(transferRecordID, targetRowID);
        const LinkRow row = linkRowOf(*this, transferRecordID, targetRowID);
        sqlQuery insert;
        insert.insertUpdateSetColumnValByName(QStringLiteral("xNtoNColumnID"), row.columnID, links);
        insert.insertUpdateSetColumnValByName(QStringLiteral("primaryTableRowID"), row.primaryRowID, links);
        insert.insertUpdateSetColumnValByName(QStringLiteral("secondaryTableRowID"), row.secondaryRowID, links);
        int result = insert.sqlInsert(links);
        // The commit's own status replaces that of the insert, so a successful insert alone does
        // not yet count as written.
        if (result == statusDone)
            result = transaction.commit();
        return result;
    } catch (const std::exception &ex) {
        // The scope has been left without a commit by now. The caller gets 0, the same as for
        // nothing to write; only the trace tells the two apart.
        TraceProcedure(-procAddRecordToXcontent, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

int dbColumn::removeRecordFromXcontent(int removeRecordID, int targetRowID)
{
    TraceProcedure(procRemoveRecordFromXcontent);
    try {
        if (xRefType != kindOneToMany && xRefType != kindManyToMany)
            return 0;
        if (!hasPartner(*this, procRemoveRecordFromXcontent, __LINE__))
            return 0;
        if (xRefType == kindOneToMany)
            return writePartnerLink(*this, removeRecordID, 0);

        dbTable *links = systemTableByCode(codeNtoN);
        if (!links)
            return 0;
        // All three values have to match, so the other links of either record stay.
        const LinkRow row = linkRowOf(*this, removeRecordID, targetRowID);
        sqlQuery remove;
        remove.setWhereConditionByName(links, QStringLiteral("xNtoNColumnID"), opEqual, row.columnID, 1);
        remove.setWhereConditionByName(links, QStringLiteral("primaryTableRowID"), opEqual, row.primaryRowID, 1);
        remove.setWhereConditionByName(links, QStringLiteral("secondaryTableRowID"), opEqual, row.secondaryRowID, 1);
        return remove.sqlDelete(links);
    } catch (const std::exception &ex) {
        TraceProcedure(-procRemoveRecordFromXcontent, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

int dbColumn::updateCounterColumnFor1to1Xref(int targetRowID, int counterXID)
{
    TraceProcedure(procUpdateCounterColumnFor1to1Xref);
    try {
        if (!xRefCounterColumn)
            return 0;
        // The partner field's own catalog is preferred; xRefTable stands in when that field has no
        // parent set.
        dbTable *partnerCatalog = xRefCounterColumn->parentTable ? xRefCounterColumn->parentTable : xRefTable;
        // Without an identifier field the update could not be limited to one record, so nothing is
        // written.
        if (!partnerCatalog || !partnerCatalog->IDColumn)
            return 0;
        sqlQuery q;
        q.insertUpdateSetColumnValue(xRefCounterColumn, counterXID);
        // The test for 0 is part of the update itself, so no separate read is needed before it. If
        // partner record 8 already holds 5, a call with counterXID 6 matches no row and the 5
        // stays.
        q.setWhereCondition(xRefCounterColumn, opEqual, 0, 1);
        q.setWhereCondition(partnerCatalog->IDColumn, opEqual, targetRowID, 1);
        return q.sqlUpdate(partnerCatalog);
    } catch (const std::exception &ex) {
        TraceProcedure(-procUpdateCounterColumnFor1to1Xref, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}
