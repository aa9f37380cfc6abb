/*
 * Holds one replaceable, program-wide reload function, built on first use; running without one
 * does nothing.
 */
#include "users/SettingsReloadHook.h"

namespace {
std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setSettingsReloadHook(std::function<void()> hook)
{
    installedHook() = std::move(hook);
}

void ReloadStoredSettings()
{
    if (installedHook())
        installedHook()();
}
