/*
 * Holds one process-wide shared owner of the installed aggregates; callers borrow a raw pointer,
 * null while nothing is installed.
 */
#include "script/ScriptAggregates.h"

namespace {
std::shared_ptr<ScriptAggregates> &installedAggregates()
{
    static std::shared_ptr<ScriptAggregates> aggregates;
    return aggregates;
}
} // namespace

void setScriptAggregates(std::shared_ptr<ScriptAggregates> aggregates)
{
    installedAggregates() = std::move(aggregates);
}

ScriptAggregates *scriptAggregates()
{
    return installedAggregates().get();
}
