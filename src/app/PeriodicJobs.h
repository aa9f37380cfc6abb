#pragma once

// The jobs the global tick runs on its ticks. Each member does the program's own job; tests
// derive from the class to record which jobs ran, and install it with setPeriodicJobs.
class PeriodicJobs
{
public:
    virtual ~PeriodicJobs() = default;
    // ShowDueReminders.
    virtual void showDueReminders();
    // The current user's reminder queue reloaded when his reminder rows changed since the
    // last load (dbDatabase::ReloadUserAlarms(true)).
    virtual void reloadUserAlarms();
    // The current user's check-out time and online state written (updateUserOnlineStatusOnDB).
    virtual void writeOnlineState();
    // ShowNewMessages.
    virtual void showNewMessages();
    // RunAutoBackupTick.
    virtual void runAutoBackupTick();
    // A file remembered to be opened once it exists: opened, or forgotten after its time-out
    // (OpenFileWhenReady with no form, no path and no time-out).
    virtual void openPendingFile();
};

// The jobs the tick runs: the installed ones, else the program's own.
PeriodicJobs &periodicJobs();
// Installs jobs (not owned); nullptr brings back the program's own.
void setPeriodicJobs(PeriodicJobs *jobs);
