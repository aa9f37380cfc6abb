/*
 * Holds the process-wide lookup tables of the schema model and answers lookups by identifier. The
 * tables are function-local statics returned by reference, so each exists from its first use,
 * whatever the order in which other static objects are built. The typed getters differ only in the
 * cache and trace number they hand to one shared template, which turns the argument into a whole
 * number and then into the decimal text that serves as key. System tables go another way, through
 * an array of pointers indexed by table code.
 */
#include "schema/ModelCaches.h"

#include "common/ObjectLookup.h"
#include "common/Trace.h"
#include "data/query/SqlDialect.h"
#include "data/query/dbView.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"

#include <array>
#include <deque>
#include <memory>

namespace {

enum {
    procGetTableByID = 6901,
    procGetColumnByID = 6902,
    procGetDesignObjectByID = 6903,
    procGetMenuByID = 6904,
    procGetViewByID = 6905
};

constexpr int systemTableCodeCount = 19;

// Codes start at 1, so slot 0 is unused and the array has one element more than there are codes.
// Slots hold nullptr until bound.
std::array<dbTable *, systemTableCodeCount + 1> &systemTableBindings()
{
    static std::array<dbTable *, systemTableCodeCount + 1> bindings{};
    return bindings;
}

// The empty objects handed out for a checked miss. Callers may fill them in (a dialog's new
// field), so each one lives on until the process ends.
template <class T>
T *newEmptyObject()
{
    // There is one deque per type. The objects sit behind unique_ptr, so growth never moves an
    // object already handed out.
    static std::deque<std::unique_ptr<T>> handedOut;
    handedOut.push_back(std::make_unique<T>());
    return handedOut.back().get();
}

// The lookup rule of every Get...ByID (the same as LookupObjectByID over an object cache).
template <class T>
T *lookupInCache(const KeyedCollection<T *> &cache, const QVariant &idOrText, bool bCheck, int procNo)
{
    TraceProcedure(procNo);
    const qint64 id = LookupIdentifier(idOrText);
    // Identifiers below 1 are a miss without a search, and then take the same two ways out as an
    // identifier that is not cached.
    if (id >= 1) {
        if (T *found = cache.value(SqlDialect::wholeNumberText(id)))
            return found;
    }
    if (bCheck)
        return newEmptyObject<T>();
    TraceProcedure(-procNo, 5, 0, QStringLiteral("No object of identifier %1 is loaded").arg(id));
    return nullptr;
}

} // namespace

KeyedCollection<dbTable *> &allTablesByID()
{
    static KeyedCollection<dbTable *> tables;
    return tables;
}

KeyedCollection<dbColumn *> &allColumnsByID()
{
    static KeyedCollection<dbColumn *> columns;
    return columns;
}

KeyedCollection<dbDesObject *> &allDesObjectsByID()
{
    static KeyedCollection<dbDesObject *> designObjects;
    return designObjects;
}

dbTable *GetTableByID(const QVariant &idOrText, bool bCheck)
{
    return lookupInCache(allTablesByID(), idOrText, bCheck, procGetTableByID);
}

dbColumn *GetColumnByID(const QVariant &idOrText, bool bCheck)
{
    return lookupInCache(allColumnsByID(), idOrText, bCheck, procGetColumnByID);
}

dbDesObject *GetDesignObjectByID(const QVariant &idOrText, bool bCheck)
{
    return lookupInCache(allDesObjectsByID(), idOrText, bCheck, procGetDesignObjectByID);
}

KeyedCollection<dbMenu *> &allMenusByID()
{
    static KeyedCollection<dbMenu *> menus;
    return menus;
}

KeyedCollection<dbView *> &allViewsByID()
{
    static KeyedCollection<dbView *> views;
    return views;
}

dbMenu *GetMenuByID(const QVariant &idOrText, bool bCheck)
{
    return lookupInCache(allMenusByID(), idOrText, bCheck, procGetMenuByID);
}

dbView *GetViewByID(const QVariant &idOrText, bool bCheck)
{
    return lookupInCache(allViewsByID(), idOrText, bCheck, procGetViewByID);
}

dbTable *systemTableByCode(int tableCode)
{
    // The array's operator[] checks no bounds: code 20 would read past the end and code 0 would
    // reach the unused slot.
    if (tableCode < 1 || tableCode > systemTableCodeCount)
        return nullptr;
    return systemTableBindings()[tableCode];
}

void setSystemTableByCode(int tableCode, dbTable *table)
{
    if (tableCode < 1 || tableCode > systemTableCodeCount)
        return;
    systemTableBindings()[tableCode] = table;
}
