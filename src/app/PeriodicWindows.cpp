/*
 * Keeps the installed windows object and answers the gate of the periodic work from it; with none
 * installed the gate stays shut.
 */
#include "app/PeriodicWindows.h"

namespace {
PeriodicWindows *installedWindows = nullptr;
}

PeriodicWindows *periodicWindows()
{
    return installedWindows;
}

void setPeriodicWindows(PeriodicWindows *windows)
{
    installedWindows = windows;
}

bool mainWindowReadyForPeriodicWork()
{
    const PeriodicWindows *windows = installedWindows;
    return windows && windows->mainWindowActivated() && windows->mainWindowEnabled();
}
