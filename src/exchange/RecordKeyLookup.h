#pragma once

#include <QList>
#include <QString>

#include <functional>

class dbColumn;
class dbTable;

// Finding the records an import row names: by a key field's text, or a related record by the
// text of its display field. Only what the user may read is found (ReadableRecordLookup).
namespace RecordKeyLookup {

// At most two records of the catalog whose field equals the text (two mean "several"); the
// text is a whole number for the identifier field. The lookup of the rules below; a run that
// looks up many rows at once gives its own, which answers as this one would.
QList<int> FindRecordsByValue(dbTable *table, dbColumn *field, const QString &text);
using RecordFinder = std::function<QList<int>(dbTable *table, dbColumn *field, const QString &text)>;

// The record a key text names: with the identifier field as key, the record of that whole
// number; else the one record whose key field equals the text. 0 when none or several do;
// matches tells which (0, 1, or 2 for several).
int FindRecordIDByKey(dbTable *table, dbColumn *keyField, const QString &keyText, int &matches,
                      const RecordFinder &find = FindRecordsByValue);

// The related record a relationship cell names, for the field's related catalog: with
// identifiers the record of that whole number, which must exist; else the one record whose
// display field equals the text, or, when none does and autoCreate is on and the user may
// create records of the related catalog and write its display field, a new one holding the
// text (beforeCreating is called first, createdID set to it). An empty text names no record
// (0, converted). 1 with the identifier, 0 when the text names no single record; matches
// tells how many the text named (0, 1, or 2 for several).
int FindRelatedRecordID(dbColumn *field, const QString &text, bool identifiers, bool autoCreate, int &recordID,
                        const RecordFinder &find = FindRecordsByValue, const std::function<void()> &beforeCreating = {},
                        int *createdID = nullptr, int *matches = nullptr);
// Whether a relationship cell that names no record may make one in the field's related catalog:
// the run asks for it and the user may create its records and write its display field.
bool MayCreateRelated(const dbColumn *field, bool identifiers, bool autoCreate);
// A record of the catalog with the display field set to the text, every other plain field to
// its default and the owner to the current user; its identifier, 0 when the insert failed.
int CreateRelatedRecord(dbTable *table, dbColumn *displayField, const QString &text);

} // namespace RecordKeyLookup
