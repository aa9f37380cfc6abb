#pragma once

#include <functional>

// What "Terminate Application" runs, in the error dialog and the database error dialog alike. The windowed program
// installs its orderly shutdown, which ends the process. Without a hook the process ends at
// once with exit code 1. A hook that returns (tests) lets the caller carry on.
void setShutdownHook(std::function<void()> hook);
// Runs the installed hook, or ends the process when none is installed.
void RunShutdownHook();

// What ends the process at once, without the orderly shutdown, when the user gives up after a
// critical failure (Cancel in the "Database Failure" message of the full model reload). The
// process exits with the status given; a hook installed in its place (tests) records the status
// and returns, and the caller then returns at once as well.
void setImmediateEndHook(std::function<void(int exitStatus)> hook);
// Runs the installed immediate-end hook, or ends the process with the status when none is installed.
void EndApplicationImmediately(int exitStatus);
