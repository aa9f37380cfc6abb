#include "common/ShutdownHook.h"

#include <cstdlib>

namespace {
std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}
}

void setShutdownHook(std::function<void()> hook)
{
    installedHook() = std::move(hook);
}

void RunShutdownHook()
{
    if (installedHook())
        installedHook()();
    else
        std::exit(EXIT_FAILURE);
}
