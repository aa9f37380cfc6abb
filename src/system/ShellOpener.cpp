/*
 * Holds the process-wide choice of opener: an installed one wins, otherwise the desktop one
 * answers.
 */
#include "system/ShellOpener.h"

#include "system/DesktopShellOpener.h"

namespace {
DesktopShellOpener desktopOpener;
ShellOpener *installed = nullptr;
}

ShellOpener &shellOpener()
{
    return installed ? *installed : desktopOpener;
}

void setShellOpener(ShellOpener *opener)
{
    installed = opener;
}
