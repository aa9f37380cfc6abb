#pragma once

#include "data/connection/SqlResult.h"

#include <QString>

#include <memory>

// The process-wide cache of select results and row counts, keyed by the whole statement text.
// Only statement objects with bUseCachedRecset use it; an entry keeps the rows it had when it
// was first read until the cache is emptied.
class QueryResultCache
{
public:
    // The cached result of a select text, or nullptr.
    static std::shared_ptr<const SqlResult> findResult(const QString &statement);
    static void addResult(const QString &statement, std::shared_ptr<const SqlResult> result);
    // The cached row count of a count text, or -1.
    static int findCount(const QString &statement);
    static void addCount(const QString &statement, int count);
    // Drops every entry (when the active object is reloaded and at shutdown).
    static void clear();
    // Number of entries, results and counts together.
    static int size();
};
