/*
 * Keeps one hook for the whole program; setting another replaces it, and an empty one removes it.
 */
#include "data/model/ReloadStepFault.h"

namespace {
std::function<bool(ReloadStep)> &installedHook()
{
    static std::function<bool(ReloadStep)> hook;
    return hook;
}
} // namespace

void setReloadStepFaultHook(std::function<bool(ReloadStep step)> hook)
{
    installedHook() = std::move(hook);
}

bool reloadStepFaults(ReloadStep step)
{
    // Calling an empty std::function throws, hence the test first.
    return installedHook() && installedHook()(step);
}
