/*
 * Holds select results and row counts in two hash tables inside one static store, made on first
 * use, so all the functions here work on the same entries until clear() empties both.
 */
#include "data/query/QueryResultCache.h"

#include <QHash>

namespace {

struct CacheStore {
    QHash<QString, std::shared_ptr<const SqlResult>> results;
    QHash<QString, int> counts;
};

CacheStore &store()
{
    static CacheStore cache;
    return cache;
}

} // namespace

std::shared_ptr<const SqlResult> QueryResultCache::findResult(const QString &statement)
{
    return store().results.value(statement);
}

void QueryResultCache::addResult(const QString &statement, std::shared_ptr<const SqlResult> result)
{
    // A text already present keeps its first result; the new one is dropped.
    if (!store().results.contains(statement))
        store().results.insert(statement, std::move(result));
}

int QueryResultCache::findCount(const QString &statement)
{
    // A count of 0 is a real entry, so a missing one is told by -1.
    return store().counts.value(statement, -1);
}

void QueryResultCache::addCount(const QString &statement, int count)
{
    if (!store().counts.contains(statement))
        store().counts.insert(statement, count);
}

void QueryResultCache::clear()
{
    store().results.clear();
    store().counts.clear();
}

int QueryResultCache::size()
{
    return int(store().results.size() + store().counts.size());
}
