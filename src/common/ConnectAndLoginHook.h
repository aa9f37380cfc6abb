#pragma once

#include <functional>

// The connect-upgrade-login sequence that runs again after the database changed (a restore, a
// new database, changed connection settings): the start-up installs its ConnectAndLogin here,
// so that the windows below the shell can start it. Without a hook nothing runs.
void setConnectAndLoginHook(std::function<void()> hook);
// Runs the installed hook once; does nothing when none is installed.
void RunConnectAndLogin();
