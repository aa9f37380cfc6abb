#pragma once

#include <functional>

// The automatic backup that runs once after a login when the local database file is in use and
// the backup mode is "at start" (internal code 33): the loading after login runs it. The
// periodic work installs it; without a hook no backup runs.
void setRunBackupAtStartHook(std::function<void()> hook);
// Runs the installed hook, if any.
void RunBackupAtStartHook();
