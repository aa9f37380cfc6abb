/*
 * Holds one process-wide callback, which the setter replaces and the runner calls only when one is
 * set.
 */
#include "common/ToolbarAppearanceHook.h"

namespace {
std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setRefreshToolbarAppearanceHook(std::function<void()> hook)
{
    installedHook() = std::move(hook);
}

void RunRefreshToolbarAppearance()
{
    if (installedHook())
        installedHook()();
}
