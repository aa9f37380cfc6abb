#include "data/model/LogonWithdrawnHook.h"

namespace {
std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setLogonWithdrawnHook(std::function<void()> hook)
{
    installedHook() = std::move(hook);
}

void RunLogonWithdrawnHook()
{
    if (!installedHook())
        return;
    try {
        installedHook()();
    } catch (...) {
        // The rights are withdrawn whatever the windows make of it.
    }
}
