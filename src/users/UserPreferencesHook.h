#pragma once

#include <functional>

class dbUser;

// What the windows make of the logged-on user's preferences once they are loaded: the data font
// of the main window's tab strip, the backgrounds of the main window and its catalog tree, the
// controls' mouse-sensitive quick tips. The windowed program installs it; without one nothing
// is applied. ReloadUserPreferences calls it with currentUser().
using PreferencesAppliedHook = std::function<void(const dbUser &user)>;
void setPreferencesAppliedHook(PreferencesAppliedHook hook);
// Calls the installed hook, if any.
void RunPreferencesAppliedHook(const dbUser &user);
