#pragma once

#include <QList>
#include <QString>

class dbColumn;
class dbTable;

// Finding the records an import row names: by a key field's text, or a related record by the
// text of its display field.
namespace RecordKeyLookup {

// The identifiers of at most two records of the catalog whose field equals the text as the
// database compares (two mean "several").
QList<int> FindRecordsByValue(dbTable *table, dbColumn *field, const QString &text);
// The record a key text names: with the identifier field as key, the record of that whole
// number; else the one record whose key field equals the text. 0 when none or several do;
// matches tells which (0, 1, or 2 for several).
int FindRecordIDByKey(dbTable *table, dbColumn *keyField, const QString &keyText, int &matches);

} // namespace RecordKeyLookup
