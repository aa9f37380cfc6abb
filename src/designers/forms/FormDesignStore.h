#pragma once

#include <QString>

#include <functional>

class dbDesObject;
class dbTable;

// Stores a catalog's record form from its design objects in memory, in one transaction: the
// stored drawings are deleted (drawings removed in the designer leave no trace in memory), every
// record-form item that is not a field placement is inserted anew (new drawings included; the
// reload after the designer closes gives them their identifiers), and every field placement of
// the catalog, on the form or off it, is updated. The writers join the transaction.
class FormDesignStore
{
public:
    // Writes one design object; 1 when written. Tests pass one that fails on purpose.
    using Writer = std::function<int(dbDesObject &object)>;

    // 1 when the whole design was stored; otherwise nothing is stored (rolled back) and message
    // says what failed.
    static int SaveFormDesign(dbTable &table, QString *message, const Writer &writer = Writer());
};
