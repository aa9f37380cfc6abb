/*
 * Holds one replaceable, program-wide function and hands it the user by reference; without one,
 * the call does nothing.
 */
#include "users/UserPreferencesHook.h"

namespace {
PreferencesAppliedHook &installedHook()
{
    static PreferencesAppliedHook hook;
    return hook;
}
} // namespace

void setPreferencesAppliedHook(PreferencesAppliedHook hook)
{
    installedHook() = std::move(hook);
}

void RunPreferencesAppliedHook(const dbUser &user)
{
    if (installedHook())
        installedHook()(user);
}
