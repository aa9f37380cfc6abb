#pragma once

#include "common/KeyedCollection.h"

#include <QVariant>

class dbColumn;
class dbDesObject;
class dbMenu;
class dbTable;
class dbView;

// The model's process-wide caches of catalogs and fields. Entries keep the order in which they
// were added, keys are the decimal text of the identifier and compare without regard to case,
// and adding a key that is already present fails. The caches do not own their objects (the
// structure load of dbDatabase does); the statement builder, the result cursor and every
// window read them directly.

// Every loaded catalog and system table, in catalog-list order.
KeyedCollection<dbTable *> &allTablesByID();

// Every loaded field (catalog fields and the fields of system tables), keyed by the decimal
// text of its identifier, in load order.
KeyedCollection<dbColumn *> &allColumnsByID();

// Every loaded design object: the record-form items and tool-box items of all catalogs, and the
// items of the report template loaded last; keyed by the decimal text of the identifier, in
// load order.
KeyedCollection<dbDesObject *> &allDesObjectsByID();

// Replaces a held model object by the cached one of the same identifier, after a reload of the
// structure. An unset reference or one not stored yet stays; false, leaving it, when the
// identifier is no longer cached.
template <class T>
bool rebindToCache(T *&ref, const KeyedCollection<T *> &cache)
{
    if (!ref || ref->ID <= 0)
        return true;
    T *current = cache.value(QString::number(ref->ID));
    if (!current)
        return false;
    ref = current;
    return true;
}

// The catalog of an identifier, given as a number or as a text read as the number it begins
// with. With bCheck an identifier below 1 or not loaded gives a new empty catalog (identifier
// 0), without a report; without it the miss is reported through the trace and gives nullptr.
// An empty catalog handed out stays valid until the process ends.
dbTable *GetTableByID(const QVariant &idOrText, bool bCheck);

// The field of an identifier, by the same rule as GetTableByID.
dbColumn *GetColumnByID(const QVariant &idOrText, bool bCheck);

// The design object of an identifier, by the same rule as GetTableByID.
dbDesObject *GetDesignObjectByID(const QVariant &idOrText, bool bCheck);
// Every loaded data menu, keyed by the decimal text of its identifier, in load order (by parent
// catalog, then list order).
KeyedCollection<dbMenu *> &allMenusByID();

// Every loaded view (shared views and the current user's own), in load order.
KeyedCollection<dbView *> &allViewsByID();

// The data menu and the view of an identifier, by the same rule as GetTableByID.
dbMenu *GetMenuByID(const QVariant &idOrText, bool bCheck);
dbView *GetViewByID(const QVariant &idOrText, bool bCheck);

// The system table bound to a table code (1 KS_sysTables ... 19 KS_sysReportSections), or
// nullptr while no catalog row carries that code. Every statement on a system table is given
// this object.
dbTable *systemTableByCode(int tableCode);
// Binds a table code to a catalog; codes outside 1 to 19 are ignored.
void setSystemTableByCode(int tableCode, dbTable *table);
