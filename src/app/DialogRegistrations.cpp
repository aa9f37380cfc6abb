#include "app/DialogRegistrations.h"

#include "mainwindow/frmDBAlarmList.h"
#include "mainwindow/frmDBAlarmSettings.h"
#include "mainwindow/frmMsgSender.h"
#include "ui/DialogRegistry.h"

void RegisterAllDialogs()
{
    // One line a window: DialogRegistry::registerForm("frmName", factory). The factories live
    // beside their windows; this is the only place that lists them.
    DialogRegistry::registerForm(QStringLiteral("frmDBAlarmSettings"), frmDBAlarmSettings::Open);
    DialogRegistry::registerForm(QStringLiteral("frmDBAlarmList"), frmDBAlarmList::Open);
    DialogRegistry::registerForm(QStringLiteral("frmMsgSender"), frmMsgSender::Open);
}
