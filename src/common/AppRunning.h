#pragma once

// The one running flag of the process: on from the start of the process, switched off for good
// by the orderly shutdown (ShutdownApplication). While it is off the model's metadata reloads do
// nothing, the current user's online state is written as offline, the global tick does no work
// and controls skip their run-time preparation, so code still running while the windows unload
// reloads and redraws nothing.
bool bAppRunning();
void setAppRunning(bool running);
