#pragma once

#include <functional>

// What "Terminate Application" runs, in the error dialog and the database error dialog alike. The windowed program
// installs its orderly shutdown, which ends the process. Without a hook the process ends at
// once with exit code 1. A hook that returns (tests) lets the caller carry on.
void setShutdownHook(std::function<void()> hook);
// Runs the installed hook, or ends the process when none is installed.
void RunShutdownHook();
