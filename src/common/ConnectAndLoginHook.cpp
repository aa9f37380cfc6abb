#include "common/ConnectAndLoginHook.h"

namespace {
std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setConnectAndLoginHook(std::function<void()> hook)
{
    installedHook() = std::move(hook);
}

void RunConnectAndLogin()
{
    // A copy: the sequence may install another hook while it runs.
    const std::function<void()> hook = installedHook();
    if (hook)
        hook();
}
