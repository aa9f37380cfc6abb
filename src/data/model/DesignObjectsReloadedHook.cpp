#include "data/model/DesignObjectsReloadedHook.h"

namespace {
std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setDesignObjectsReloadedHook(std::function<void()> hook)
{
    installedHook() = std::move(hook);
}

void RunDesignObjectsReloadedHook()
{
    if (!installedHook())
        return;
    try {
        installedHook()();
    } catch (...) {
        // The design objects are loaded whatever the hook makes of them.
    }
}
