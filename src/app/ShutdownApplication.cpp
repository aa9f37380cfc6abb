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

// The values the next start reads back: the last folders only when known, the placement only
// when the main window was loaded in this run (otherwise nothing was read to save). The file is
// written once for all of them.
void saveUserInterfaceValues(bool mainWindowWasLoaded)
{
    const EnvironmentValues &env = environmentValues();
    QList<std::pair<QString, QString>> values;
    if (!env.lastUsedOpenDir.isEmpty())
        values.append({QStringLiteral("lastUsedOpenDir"), env.lastUsedOpenDir});
    if (!env.lastUsedSaveDir.isEmpty())
        values.append({QStringLiteral("lastUsedSaveDir"), env.lastUsedSaveDir});
    if (mainWindowWasLoaded) {
        const auto whole = [&values](const char *name, int value) {
            values.append({QString::fromLatin1(name), QString::number(value)});
        };
        whole("initFormWidth", env.initFormWidth);
        whole("initFormHeight", env.initFormHeight);
        whole("initFormPosX", env.initFormPosX);
        whole("initFormPosY", env.initFormPosY);
        whole("initFormTVWidth", env.initFormTVWidth);
        whole("initFormMaximized", env.initFormMaximized ? 1 : 0);
    }
    SavePrefSettings(values);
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
    // The pop-ups of reminders and messages, which the main window lets go of as it unloads.
    NotificationPopups *popups = notificationPopups();
    if (windows)
        windows->stopGlobalTimer();
    if (mainWindowWasLoaded)
        windows->unloadMainWindow();
    if (popups)
        popups->closeAll();
    if (windows)
        windows->unloadAllWindows();

    // A backup at start still being written is finished, and its schedule written.
    currentConnection().FinishDatabaseBackup();
    if (currentConnection().isAlive())
        currentUser().updateUserOnlineStatusOnDB();
    currentDatabase().CleanRecSetCache();
    currentConnection().DisconnectDB();
    saveUserInterfaceValues(mainWindowWasLoaded);
    ResetCurrentUser();
    currentDatabase().KeepRetiredObjectsToTheEnd();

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
