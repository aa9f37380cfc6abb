#include "exchange/ReadableRecordLookup.h"

#include "data/model/FieldReadRule.h"
#include "data/query/StreamedRow.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {

enum { opEqual = 1, opNotEqual = 6, joinAnd = 1 };

// The statement's conditions: the records the user may read, other than the one left out,
// whose field he may read and holds the value. False when no record can match.
bool matchReadable(sqlQuery &q, dbTable *table, dbColumn *field, const QVariant &value, int excludeRecordID)
{
    if (!table || !field || !table->IDColumn || FieldReadRule::readableRows(field) == FieldReadRule::NoRows)
        return false;
    if (!FieldReadRule::restrictToReadableRecords(q, table))
        return false;
    if (excludeRecordID != 0)
        q.setWhereCondition(table->IDColumn, opNotEqual, excludeRecordID, joinAnd);
    q.setReadableWhereCondition(field, opEqual, value, joinAnd);
    return true;
}

} // namespace

QList<int> ReadableRecordLookup::FindRecords(dbTable *table, dbColumn *field, const QVariant &value, int limit)
{
    QList<int> ids;
    sqlQuery q;
    q.bShowHourGlassOnQuery = false;
    if (limit <= 0 || !matchReadable(q, table, field, value, 0))
        return ids;
    q.selFillColumnList(table->IDColumn);
    int idPosition = -2;
    q.sqlSelectRows(table, [&](const StreamedRow &row) {
        if (idPosition == -2)
            idPosition = row.position(table->IDColumn->colDBname);
        if (ids.size() < limit)
            ids.append(row.value(idPosition).toInt());
    });
    return ids;
}

bool ReadableRecordLookup::ValueHeldElsewhere(dbTable *table, dbColumn *field, const QVariant &value,
                                              int excludeRecordID)
{
    sqlQuery q;
    q.bShowHourGlassOnQuery = false;
    return matchReadable(q, table, field, value, excludeRecordID) && q.sqlGetRowCount(table) > 0;
}
