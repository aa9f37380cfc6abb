#include "data/model/AccessRightsChangedHook.h"

namespace {
std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setAccessRightsChangedHook(std::function<void()> hook)
{
    installedHook() = std::move(hook);
}

void RunAccessRightsChangedHook()
{
    if (!installedHook())
        return;
    try {
        installedHook()();
    } catch (...) {
        // The rights are resolved whatever the command bar makes of them.
    }
}
