/*
 * Holds one process-wide flag, initially on, without any locking.
 */
#include "common/AppRunning.h"

namespace {
bool running = true;
}

bool bAppRunning()
{
    return running;
}

void setAppRunning(bool on)
{
    running = on;
}
