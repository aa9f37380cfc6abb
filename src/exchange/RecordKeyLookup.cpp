/*
 * Turns the text of an import row into a record identifier, for the row's own key or for a
 * relationship cell. Both lookups go through the finder passed in, which has to return more than
 * one entry for an ambiguous text. Exactly one match is accepted. Creating a related record is the
 * last step, reached only when the search by display text found nothing and the rights allow it.
 */
#include "exchange/RecordKeyLookup.h"

#include "data/query/sqlQuery.h"
#include "exchange/ReadableRecordLookup.h"
#include "exchange/UnreadableCellPolicy.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

#include <algorithm>

namespace RecordKeyLookup {

QList<int> FindRecordsByValue(dbTable *table, dbColumn *field, const QString &text)
{
    if (!table || !field)
        return {};
    // toInt() gives 0 for text that is no number; the functions below hand over only numbers they
    // have already found positive.
    const QVariant value = field == table->IDColumn ? QVariant(text.toInt()) : QVariant(text);
    // Two are enough to tell one match from several.
    return ReadableRecordLookup::FindRecords(table, field, value, 2);
}

int FindRecordIDByKey(dbTable *table, dbColumn *keyField, const QString &keyText, int &matches, const RecordFinder &find)
{
    matches = 0;
    if (!table || !keyField)
        return 0;
    QList<int> ids;
    if (keyField == table->IDColumn) {
        const int id = IdentifierFromKeyText(keyText);
        // The number is written out anew, so the finder gets plain digits whatever the form of the
        // key text.
        if (id > 0)
            ids = find(table, keyField, QString::number(id));
    } else {
        ids = find(table, keyField, keyText);
    }
    matches = int(ids.size());
    return matches == 1 ? ids.first() : 0;
}

bool MayCreateRelated(const dbColumn *field, bool identifiers, bool autoCreate)
{
    return field && field->xRefTable && field->xRefDisplayColumn && !identifiers && autoCreate
           && field->xRefTable->authCreateAnyUser && field->xRefDisplayColumn->authAnyUser == 2;
}

int FindRelatedRecordID(dbColumn *field, const QString &text, bool identifiers, bool autoCreate, int &recordID,
                        const RecordFinder &find, const std::function<void()> &beforeCreating, int *createdID,
                        int *matches)
{
    recordID = 0;
    if (createdID)
        *createdID = 0;
    if (matches)
        *matches = 0;
    if (!field || !field->xRefTable)
        return 0;
    // A blank cell succeeds with recordID 0, so a result of 1 alone does not mean that a record
    // was named.
    if (text.trimmed().isEmpty())
        return 1;
    dbTable *related = field->xRefTable;
    if (identifiers) {
        const int id = IdentifierFromKeyText(text);
        if (id <= 0 || find(related, related->IDColumn, QString::number(id)).size() != 1)
            return 0;
        if (matches)
            *matches = 1;
        recordID = id;
        return 1;
    }
    dbColumn *display = field->xRefDisplayColumn;
    if (!display)
        return 0;
    const QList<int> ids = find(related, display, text);
    // A caller's finder may return more than two; the cap keeps the count within 0 to 2.
    if (matches)
        *matches = int(std::min<qsizetype>(ids.size(), 2));
    if (ids.size() == 1) {
        recordID = ids.first();
        return 1;
    }
    // Several matches also stop here, so an ambiguous text never adds another record with the same
    // text.
    if (!ids.isEmpty() || !MayCreateRelated(field, identifiers, autoCreate))
        return 0;
    // Called after all refusals, directly before the insert, so it does not run for a cell that
    // creates nothing.
    if (beforeCreating)
        beforeCreating();
    recordID = CreateRelatedRecord(related, display, text);
    if (createdID)
        *createdID = recordID;
    return recordID > 0 ? 1 : 0;
}

int CreateRelatedRecord(dbTable *table, dbColumn *displayField, const QString &text)
{
    if (!table || !displayField)
        return 0;
    sqlQuery q;
    q.bShowHourGlassOnQuery = false;
    q.bDisableErrorReporting = true;
    q.insertUpdateSetColumnValue(displayField, text);
    for (int i = 0; i < table->dbColsByID.Count(); ++i) {
        dbColumn *column = table->dbColsByID.at(i);
        // The display field already has its text, which a default set here would compete with.
        if (!column || column == displayField || column == table->IDColumn)
            continue;
        if ((column->columnType != 0 && column->columnType != 1)
            || (column->displayType != 1 && column->displayType != 2))
            continue;
        if (column == table->recOwnerColumn)
            q.insertUpdateSetColumnValue(column, currentUserID());
        else
            q.insertUpdateSetColumnValue(column, column->defaultValue);
    }
    if (q.sqlInsert(table) != 1)
        return 0;
    return q.lastInsertedID();
}

} // namespace RecordKeyLookup
