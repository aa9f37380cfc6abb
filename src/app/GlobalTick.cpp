#include "app/GlobalTick.h"

#include "app/PeriodicJobs.h"
#include "app/PeriodicWindows.h"
#include "app/PopupPolls.h"
#include "app/StartupSettings.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/MousePointer.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/connection/dbConnection.h"

namespace {

constexpr int procGlobalTick = 2150;
constexpr qint64 counterModulus = 2147483647;
constexpr int backupPeriodic = 34;

// Held wider than the counter so that adding a step never overflows; below the modulus after
// every tick that ran to its end.
qint64 tickCounter = 0;
bool tickRunning = false;

// The jobs of scheduled tasks on the count of this tick (a nested tick that counts meanwhile
// does not change them); false when shutdown began while reminders were shown.
bool runScheduledJobs(PeriodicJobs &jobs, qint64 count)
{
    if (count % 2 == 0) {
        jobs.showDueReminders();
        if (!bAppRunning())
            return false;
    }
    if (count % 300 == 0)
        jobs.reloadUserAlarms();
    if (count % 3 == 0) {
        jobs.writeOnlineState();
        jobs.showNewMessages();
    }
    if (count % 10 == 0 && currentConnection().dbProvider == 1
        && globalConfig().dbAutoBackupMode == backupPeriodic)
        jobs.runAutoBackupTick();
    return true;
}

// Steps 3 to 6 of a tick behind the gate; false when the tick ends early.
bool runJobs(qint64 count)
{
    PeriodicJobs &jobs = periodicJobs();
    const bool pointerSwitch = mousePointerSwitch();
    setMousePointerSwitch(false);
    struct PointerSwitchBack {
        bool on;
        ~PointerSwitchBack() { setMousePointerSwitch(on); }
    } switchBack{pointerSwitch};

    if (startupSettings().EnableScheduledTasks && !runScheduledJobs(jobs, count))
        return false;
    jobs.openPendingFile();
    return true;
}

} // namespace

void GlobalTick(int step)
{
    TraceProcedure(procGlobalTick);
    tickCounter += step;
    if (tickRunning)
        return;
    tickRunning = true;
    bool ranThrough = true;
    const bool ranToEnd = TracedRun(procGlobalTick, [&ranThrough] {
        if (mainWindowReadyForPeriodicWork() && PollConnectionReady())
            ranThrough = runJobs(tickCounter);
    });
    tickRunning = false;
    if (ranToEnd && ranThrough)
        tickCounter %= counterModulus;
}

int globalTickCounter()
{
    return int(tickCounter);
}

void setGlobalTickCounter(int counter)
{
    tickCounter = counter;
}
