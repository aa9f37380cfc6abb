#include "app/ShutdownApplication.h"

#include "app/InstanceLock.h"
#include "app/StartupWindows.h"
#include "common/AppRunning.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "notify/NotificationPopups.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QCoreApplication>

namespace {

constexpr int procShutdownApplication = 2120;

bool busy = false;
bool begun = false;

void savePrefWhole(const char *name, int value)
{
    SavePrefSetting(QString::fromLatin1(name), QString::number(value));
}

// The values the next start reads back: the last folders only when known, the placement only
// when the main window was loaded in this run (otherwise nothing was read to save).
void saveUserInterfaceValues(bool mainWindowWasLoaded)
{
    const EnvironmentValues &env = environmentValues();
    if (!env.lastUsedOpenDir.isEmpty())
        SavePrefSetting(QStringLiteral("lastUsedOpenDir"), env.lastUsedOpenDir);
    if (!env.lastUsedSaveDir.isEmpty())
        SavePrefSetting(QStringLiteral("lastUsedSaveDir"), env.lastUsedSaveDir);
    if (!mainWindowWasLoaded)
        return;
    savePrefWhole("initFormWidth", env.initFormWidth);
    savePrefWhole("initFormHeight", env.initFormHeight);
    savePrefWhole("initFormPosX", env.initFormPosX);
    savePrefWhole("initFormPosY", env.initFormPosY);
    savePrefWhole("initFormTVWidth", env.initFormTVWidth);
    savePrefWhole("initFormMaximized", env.initFormMaximized ? 1 : 0);
}

} // namespace

void ShutdownApplication()
{
    TraceProcedure(procShutdownApplication);
    if (busy || begun)
        return;
    setAppRunning(false);
    busy = true;
    begun = true;

    StartupWindows *windows = startupWindows();
    const bool mainWindowWasLoaded = windows && windows->mainWindowLoaded();
    if (windows)
        windows->stopGlobalTimer();
    if (mainWindowWasLoaded)
        windows->unloadMainWindow();
    if (NotificationPopups *popups = notificationPopups())
        popups->closeAll();
    if (windows)
        windows->unloadAllWindows();

    if (currentConnection().isAlive())
        currentUser().updateUserOnlineStatusOnDB();
    currentDatabase().CleanRecSetCache();
    currentConnection().DisconnectDB();
    saveUserInterfaceValues(mainWindowWasLoaded);
    ResetCurrentUser();

    busy = false;
    instanceLock().release();
    QCoreApplication::exit(0);
}

bool bShutdownBusy()
{
    return busy;
}

bool shutdownHasRun()
{
    return begun;
}
