#pragma once

#include "common/KeyedCollection.h"

#include <QList>
#include <QVariant>

class dbColumn;
class dbTable;

// One row: the values read by a query, keyed by field identifier text and by field database
// name, with the record identifier, owner and activity state; or, for a save, the fields to
// write (each carrying its Value).
class dbRecord
{
public:
    int ID = 0;          // 0 or less for a row not yet stored
    int ownerID = 0;     // 0 when the owner field was not read
    int actStatus = 0;   // effective activity state; the reader sets 1 when the status was not read
    KeyedCollection<QVariant> columnValuesByID;
    KeyedCollection<QVariant> columnValuesByName;
    QList<dbColumn *> writeColumns;  // not owned

    // Writes the fields of writeColumns (each with its Value) to the catalog: with ID 0 or less
    // an insert, after which ID is the new row's identifier; else an update of the row ID. The
    // audit stamps are the statement builder's. 1 done, 0 nothing to write, -3 a statement
    // failed. No transaction of its own.
    int WriteToDatabase(dbTable *targetTable);

    void Kill() {}
};
