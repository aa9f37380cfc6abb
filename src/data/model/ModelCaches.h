#pragma once

#include "data/model/KeyedCollection.h"

class dbColumn;
class dbTable;

// Every loaded catalog and system table, keyed by the decimal text of its identifier, in load
// order. The cache does not own the catalogs.
KeyedCollection<dbTable *> &allTablesByID();

// Every loaded field (catalog fields and the fields of system tables), keyed by the decimal
// text of its identifier, in load order. The cache does not own the fields.
KeyedCollection<dbColumn *> &allColumnsByID();

// The field of that identifier. With bCheck an identifier of no loaded field gives nullptr
// without a report; without it the miss is reported.
dbColumn *GetColumnByID(int lColumnID, bool bCheck);
