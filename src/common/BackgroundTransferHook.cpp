/*
 * Keeps one replaceable function and hands it the direction code, answering -1 while none is set.
 */
#include "common/BackgroundTransferHook.h"

namespace {
std::function<int(int)> &installedHook()
{
    static std::function<int(int)> hook;
    return hook;
}
}

void setStartBackgroundTransferHook(std::function<int(int taskType)> hook)
{
    installedHook() = std::move(hook);
}

int RunStartBackgroundTransferHook(int taskType)
{
    return installedHook() ? installedHook()(taskType) : -1;
}
