#pragma once

#include "data/model/KeyedCollection.h"

#include <QList>
#include <QVariant>

class dbColumn;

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

    void Kill() {}
};
