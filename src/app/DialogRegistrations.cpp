#include "app/DialogRegistrations.h"

#include "ui/DialogRegistry.h"
#include "ui/frmAccessRightList.h"
#include "ui/frmAccessRightSettings.h"
#include "ui/frmDBUserGrpProperties.h"
#include "ui/frmDBUserList.h"
#include "ui/frmDBUserProperties.h"

void RegisterAllDialogs()
{
    // One line a window: DialogRegistry::registerForm("frmName", factory). The factories live
    // beside their windows; this is the only place that lists them.
    DialogRegistry::registerForm(QStringLiteral("frmDBUserList"), frmDBUserList::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmDBUserProperties"), frmDBUserProperties::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmDBUserGrpProperties"), frmDBUserGrpProperties::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmAccessRightList"), frmAccessRightList::openFromRegistry);
    DialogRegistry::registerForm(QStringLiteral("frmAccessRightSettings"), frmAccessRightSettings::openFromRegistry);
}
