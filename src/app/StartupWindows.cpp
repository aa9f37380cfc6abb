/*
 * Keeps one non-owning pointer, so installed windows must be removed here before they are deleted.
 */
#include "app/StartupWindows.h"

namespace {
StartupWindows *installedWindows = nullptr;
}

StartupWindows *startupWindows()
{
    return installedWindows;
}

void setStartupWindows(StartupWindows *windows)
{
    installedWindows = windows;
}
