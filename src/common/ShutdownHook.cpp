/*
 * Keeps two replaceable process-ending actions, each in a function-local static built on first
 * use, so a hook can be set even during static initialisation; setting an empty function brings
 * back the std::exit fallback.
 */
#include "common/ShutdownHook.h"

#include <cstdlib>

namespace {
std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}
std::function<void(int)> &immediateEndHook()
{
    static std::function<void(int)> hook;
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

void setImmediateEndHook(std::function<void(int exitStatus)> hook)
{
    immediateEndHook() = std::move(hook);
}

void EndApplicationImmediately(int exitStatus)
{
    if (immediateEndHook())
        immediateEndHook()(exitStatus);
    else
        std::exit(exitStatus);
}
