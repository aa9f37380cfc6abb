/*
 * Keeps one replaceable function and calls it on request; with none set, nothing happens.
 */
#include "common/BackupAtStartHook.h"

namespace {
std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setRunBackupAtStartHook(std::function<void()> hook)
{
    installedHook() = std::move(hook);
}

void RunBackupAtStartHook()
{
    if (installedHook())
        installedHook()();
}
