#pragma once

#include <QString>

class dbColumn;
class dbTable;

// Finding the records an import row names: by a key field's text, or a related record by the
// text of its display field. Only what the user may read is found (ReadableRecordLookup).
namespace RecordKeyLookup {

// The record a key text names: with the identifier field as key, the record of that whole
// number; else the one record whose key field equals the text. 0 when none or several do;
// matches tells which (0, 1, or 2 for several).
int FindRecordIDByKey(dbTable *table, dbColumn *keyField, const QString &keyText, int &matches);

// The related record a relationship cell names, for the field's related catalog: with
// identifiers the record of that whole number, which must exist; else the one record whose
// display field equals the text, or, when none does and autoCreate is on and the user may
// create records of the related catalog and write its display field, a new one holding the
// text. An empty text names no record (0, converted). 1 with the identifier, 0 when the text
// names no single record.
int FindRelatedRecordID(dbColumn *field, const QString &text, bool identifiers, bool autoCreate, int &recordID);
// A record of the catalog with the display field set to the text, every other plain field to
// its default and the owner to the current user; its identifier, 0 when the insert failed.
int CreateRelatedRecord(dbTable *table, dbColumn *displayField, const QString &text);

} // namespace RecordKeyLookup
