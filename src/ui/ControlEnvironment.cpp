#include "ui/ControlEnvironment.h"

ControlEnvironment &controlEnvironment()
{
    static ControlEnvironment environment;
    return environment;
}

bool ControlsMayPrepare()
{
    const ControlEnvironment &env = controlEnvironment();
    return env.programRunning && env.shownInTaskList && !env.shutdownBegun;
}

bool WindowHooksAllowed()
{
    return ControlsMayPrepare() && !controlEnvironment().disableSubClassing;
}
