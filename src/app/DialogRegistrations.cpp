#include "app/DialogRegistrations.h"

#include "ui/DialogRegistry.h"

void RegisterAllDialogs()
{
    // One line a window: DialogRegistry::registerForm("frmName", factory). The factories live
    // beside their windows; this is the only place that lists them.
}
