/*
 * Keeps the process-wide pointer to the installed pop-ups, which its installer still owns.
 */
#include "notify/NotificationPopups.h"

namespace {
NotificationPopups *installedPopups = nullptr;
}

NotificationPopups *notificationPopups()
{
    return installedPopups;
}

void setNotificationPopups(NotificationPopups *popups)
{
    installedPopups = popups;
}
