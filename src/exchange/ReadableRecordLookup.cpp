#include "exchange/ReadableRecordLookup.h"

#include "data/model/FieldReadRule.h"
#include "data/query/StreamedRow.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {

enum { opEqual = 1, joinAnd = 1 };

// The statement's conditions: the records the user may read whose field he may read and holds
// the value. False when no record can match.
bool matchReadable(sqlQuery &q, dbTable *table, dbColumn *field, const QVariant &value)
{
    if (!table || !field || !table->IDColumn || FieldReadRule::readableRows(field) == FieldReadRule::NoRows)
        return false;
    if (!FieldReadRule::restrictToReadableRecords(q, table))
        return false;
    q.setReadableWhereCondition(field, opEqual, value, joinAnd);
    return true;
}

} // namespace

QList<int> ReadableRecordLookup::FindRecords(dbTable *table, dbColumn *field, const QVariant &value, int limit)
{
    QList<int> ids;
    sqlQuery q;
    q.bShowHourGlassOnQuery = false;
    if (limit <= 0 || !matchReadable(q, table, field, value))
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
