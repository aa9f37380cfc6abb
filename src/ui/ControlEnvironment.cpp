/*
 * Keeps one environment object, created on first use, and works out both permissions afresh from
 * its current values on each call.
 */
#include "ui/ControlEnvironment.h"

#include "common/AppRunning.h"

ControlEnvironment &controlEnvironment()
{
    static ControlEnvironment environment;
    return environment;
}

bool ControlsMayPrepare()
{
    return bAppRunning() && controlEnvironment().shownInTaskList;
}

bool WindowHooksAllowed()
{
    return ControlsMayPrepare() && !controlEnvironment().disableSubClassing;
}
