#include "exchange/RecordKeyLookup.h"

#include "data/query/StreamedRow.h"
#include "data/query/sqlQuery.h"
#include "exchange/UnreadableCellPolicy.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace RecordKeyLookup {

namespace {

constexpr int compareEqual = 1;

} // namespace

QList<int> FindRecordsByValue(dbTable *table, dbColumn *field, const QString &text)
{
    QList<int> ids;
    if (!table || !field || !table->IDColumn)
        return ids;
    sqlQuery q;
    q.bShowHourGlassOnQuery = false;
    q.selFillColumnList(table->IDColumn);
    if (field == table->IDColumn)
        q.setWhereCondition(field, compareEqual, QVariant(text.toInt()), 1);
    else
        q.setWhereCondition(field, compareEqual, QVariant(text), 1);
    int idPosition = -2;
    q.sqlSelectRows(table, [&](const StreamedRow &row) {
        if (idPosition == -2)
            idPosition = row.position(table->IDColumn->colDBname);
        if (ids.size() < 2)
            ids.append(row.value(idPosition).toInt());
    });
    return ids;
}

int FindRecordIDByKey(dbTable *table, dbColumn *keyField, const QString &keyText, int &matches)
{
    matches = 0;
    if (!table || !keyField)
        return 0;
    QList<int> ids;
    if (keyField == table->IDColumn) {
        const int id = IdentifierFromKeyText(keyText);
        if (id > 0)
            ids = FindRecordsByValue(table, keyField, QString::number(id));
    } else {
        ids = FindRecordsByValue(table, keyField, keyText);
    }
    matches = int(ids.size());
    return matches == 1 ? ids.first() : 0;
}

} // namespace RecordKeyLookup
