/*
 * Holds one process-wide flag, which reads true until setApplicationRunning first stores false.
 */
#include "data/model/ApplicationRunning.h"

namespace {
bool &runningFlag()
{
    static bool running = true;
    return running;
}
} // namespace

bool applicationRunning()
{
    return runningFlag();
}

void setApplicationRunning(bool running)
{
    runningFlag() = running;
}
