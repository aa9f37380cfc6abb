/*
 * Supplies the choices for a field's value. An option list column gives its stored options, a
 * small text column the values found in its table, and any other type none. Whatever fails on the
 * way, such as an unknown field or a failed query, also ends in an empty list.
 */
#include "ui/OptionListSource.h"

#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

namespace {

enum : int { procOptionListChoices = 3185 };

constexpr int smallTextType = 1;
constexpr int optionListType = 30;

} // namespace

QList<InputChoice> OptionListChoices(const QVariant &field)
{
    TraceProcedure(procOptionListChoices);
    QList<InputChoice> rows;
    // The cache is keyed by the number as text; an unknown one yields null.
    const dbColumn *column = allColumnsByID().value(QString::number(field.toInt()));
    if (!column)
        return rows;
    if (column->dataType == optionListType) {
        for (const dataStore *option : column->clOptionList)
            rows << InputChoice{option->dataValue, option->dataID};
        return rows;
    }
    if (column->dataType != smallTextType)
        return rows;
    dbTable *table = allTablesByID().value(QString::number(column->tableID));
    if (!table)
        return rows;
    sqlQuery q;
    dbColumn *valueColumn = const_cast<dbColumn *>(column);
    q.selFillColumnList(valueColumn);
    q.setSortParameter(valueColumn, 1);
    if (q.sqlSelect(table, 0, 0) != 1)
        return rows;
    while (!q.eofStatus) {
        const std::unique_ptr<dbRecord> record = q.sqlGetNextRow();
        // A missing record ends the loop, and the rows read so far are kept.
        if (!record)
            break;
        // A null value becomes an empty text.
        rows << InputChoice{NullToEmpty(record->columnValuesByName.value(column->colDBname)), record->ID};
    }
    return rows;
}

void InstallOptionListSource()
{
    frmInputBox::setOptionListHooks(OptionListChoices, nullptr);
}
