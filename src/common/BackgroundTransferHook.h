#pragma once

#include <functional>

// The start of the background transfer program for a direction (1 upload, 2 download), for the
// code that queues transfer tasks on the floors below the start-up code. The windowed program
// installs StartBackgroundTransfer; without a hook nothing is started and the result is -1.
void setStartBackgroundTransferHook(std::function<int(int taskType)> hook);
// Runs the installed hook: 1 the program runs or was started and told, -1 it was not.
int RunStartBackgroundTransferHook(int taskType);
