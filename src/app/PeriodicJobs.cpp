/*
 * Forwards each periodic job to the function that does the work. The members are virtual, so an
 * object installed through setPeriodicJobs replaces them for callers that go through
 * periodicJobs().
 */
#include "app/PeriodicJobs.h"

#include "app/AutoBackup.h"
#include "app/PopupPolls.h"
#include "data/model/dbDatabase.h"
#include "system/ShellServices.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

namespace {
// Not owned: whoever installs an object must remove it before destroying it.
PeriodicJobs *installedJobs = nullptr;
}

void PeriodicJobs::showDueReminders()
{
    ShowDueReminders();
}

void PeriodicJobs::reloadUserAlarms()
{
    currentDatabase().ReloadUserAlarms(true);
}

void PeriodicJobs::writeOnlineState()
{
    currentUser().updateUserOnlineStatusOnDB();
}

void PeriodicJobs::showNewMessages()
{
    ShowNewMessages();
}

void PeriodicJobs::runAutoBackupTick()
{
    RunAutoBackupTick();
}

void PeriodicJobs::openPendingFile()
{
    OpenFileWhenReady(nullptr, QString(), 0);
}

PeriodicJobs &periodicJobs()
{
    static PeriodicJobs own;
    return installedJobs ? *installedJobs : own;
}

void setPeriodicJobs(PeriodicJobs *jobs)
{
    installedJobs = jobs;
}
