#pragma once

#include <functional>

// Reads the stored settings back into memory: the global preferences (which also reload the
// current user's preferences and write his online state), then the values of the settings
// branch "Pref". The start-up hooks install the configuration loaders (LoadGlobalConfig, then
// LoadRegistryPrefs); without a hook nothing is read. The preferences dialog runs it when it
// opens, after its save and whenever it closes.
void setSettingsReloadHook(std::function<void()> hook);
// Runs the installed hook, if any.
void ReloadStoredSettings();
