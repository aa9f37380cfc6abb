#pragma once

#include <functional>

// Redraws the main window's command bar in the toolbar style held in memory (Pref
// toolbarButtonStyle): after the preferences are saved and after the loading that follows a
// login. The program installs it at start-up; without a hook nothing is redrawn.
void setRefreshToolbarAppearanceHook(std::function<void()> hook);
// Runs the installed hook, if any.
void RunRefreshToolbarAppearance();
