#include "app/LoadSessionAfterLogin.h"

#include "app/GlobalConfigLoader.h"
#include "app/StartupWindows.h"
#include "common/AppRunning.h"
#include "common/BackupAtStartHook.h"
#include "common/GlobalConfig.h"
#include "common/TemplateGalleryHook.h"
#include "common/ToolbarAppearanceHook.h"
#include "common/Trace.h"
#include "common/qvApplication.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "files/LeftTransfers.h"
#include "templates/DatabaseFromFile.h"

namespace {
constexpr int procLoadSessionAfterLogin = 2119;
constexpr int backupAtStart = 33;

bool splashShown = false;
}

void LoadSessionAfterLogin()
{
    TraceProcedure(procLoadSessionAfterLogin);
    dbDatabase &db = currentDatabase();
    db.ReloadOptionLists();
    db.ReloadAllUserGroups();
    db.ReloadDataMenus();
    LoadGlobalConfig();
    db.ReloadTableViews();
    db.ReloadAccessRights();
    db.ReloadDesignObjects();
    db.ReloadUserAlarms(false);
    if (!bAppRunning())
        return;

    StartupWindows *windows = startupWindows();
    if (windows) {
        windows->startGlobalTimer();
        windows->setMainWindowCaption(currentApplication().sDisplayName());
    }
    RunRefreshToolbarAppearance();
    if (windows)
        windows->setMainWindowActivated(true);
    // The splash belongs to the start of the program, not to the logins after a restore.
    if (windows && globalConfig().showSplashOnStartUp && !splashShown) {
        splashShown = true;
        windows->showSplash();
    }
    if (currentConnection().dbProvider == 1 && globalConfig().dbAutoBackupMode == backupAtStart)
        RunBackupAtStartHook();
    // Uploads and downloads this computer left unfinished go on in the background.
    LeftTransfers::Resume();
    // The gallery of templates follows the first login into a database just made; the flag is
    // cleared first, so that a run started from the gallery does not open it again.
    if (bAppRunning() && bOpenTemplateGallery()) {
        setOpenTemplateGallery(false);
        RunTemplateGalleryHook();
    }
}
