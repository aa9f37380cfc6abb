/*
 * Derives from the task number which pages, caption and help button apply, and whether the
 * database may be configured. A task number not named here gets the connection and backup pages.
 */
#include "data/model/MaintenanceTask.h"

#include "common/Trace.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

namespace {
enum : int { procMayConfigureDatabase = 4148 };
}

bool MaintenanceTask::ShowsConnectionPage(int task)
{
    return task != mdtBackupRestore && task != mdtInformation;
}

bool MaintenanceTask::ShowsBackupPage(int task)
{
    return task != mdtInformation;
}

bool MaintenanceTask::ShowsInformationPage(int task)
{
    return task == mdtInformation;
}

QString MaintenanceTask::Caption(int task)
{
    return task == mdtInformation ? QStringLiteral("Information") : QStringLiteral("Database Maintenance");
}

bool MaintenanceTask::ShowsHelpButton(int task)
{
    return task != mdtInformation;
}

bool MaintenanceTask::MayConfigureDatabase(int task)
{
    TraceProcedure(procMayConfigureDatabase);
    // Once logged in, the user's right alone decides, even for connection settings and backup; the
    // exemption below holds only before a login.
    if (bLoginSucceeded())
        return currentUser().allowDBconfig;
    if (task == mdtConnectionSettings || task == mdtBackupRestore)
        return true;
    // Before a login the current user is a fresh account without rights.
    return currentUser().allowDBconfig;
}
